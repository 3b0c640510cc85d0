#include "derive/refused_fields.hpp"

#include "derive/helper_attrs.hpp"
#include "derive/type_visitor.hpp"
#include "syntax/ast.hpp"

namespace mintlend::derive {

namespace {

// What the source side renames in a type, lifetimes aside: a may-borrow
// parameter (its companion stands there) or `Self` (the source item type).
class SourceSideRenames : public ItemNamesUsed {
 public:
  explicit SourceSideRenames(const ParamMap& params) : ItemNamesUsed(params) {}

  void visit_type_path(const syntax::TypePath& node) override {
    const syntax::Ident* name = node.qself ? nullptr : node.path.as_bare_ident();
    if (name != nullptr && *name == "Self") self = true;
    ItemNamesUsed::visit_type_path(node);
  }

  bool self = false;
};

bool renamed_on_source_side(const syntax::Type& ty, const ParamMap& params) {
  SourceSideRenames names(params);
  names.visit_type(ty);
  return names.may_borrow || names.self;
}

}  // namespace

CompileError refused_fields(const structure::VariantView& view, const ParamMap& params) {
  CompileError refused;
  bool has_may_borrow = false;
  for (const ParamMapEntry& entry : params) has_may_borrow = has_may_borrow || entry.fresh.has_value();
  if (!has_may_borrow) return refused;
  for (const structure::VariantInfo& variant : view.variants) {
    for (const structure::BindingInfo& binding : variant.bindings) {
      const syntax::Field& field = *binding.field;
      const syntax::Attribute* clone = find_attr(field.attrs, "clone");
      if (clone != nullptr && renamed_on_source_side(field.ty, params)) {
        refused.combine(CompileError(clone->pound.span, std::string(kCloneOfMayBorrowMessage)));
      }
    }
  }
  return refused;
}

}  // namespace mintlend::derive
