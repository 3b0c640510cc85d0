/*
 * Collects compile errors for fields whose types differ between the two sides of the
 * implementation in more than lifetimes. For each field, refused_fields either checks a `clone`
 * mark against the whole type or walks the type with ReferenceToItem. Both routes ask
 * renamed_on_source_side, which runs SourceSideRenames over a type. Errors are combined, so one
 * run can report several fields, at most one each.
 */
#include "derive/refused_fields.hpp"

#include "derive/field_conversion.hpp"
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
    // The base visitor must still run: it is what sets may_borrow.
    ItemNamesUsed::visit_type_path(node);
  }

  bool self = false;
};

bool renamed_on_source_side(const syntax::Type& ty, const ParamMap& params) {
  SourceSideRenames names(params);
  names.visit_type(ty);
  return names.may_borrow || names.self;
}

// The first shared reference to a type that holds the item's own and that
// the source side renames; the descent stops there.
class ReferenceToItem : public syntax::Visit {
 public:
  ReferenceToItem(const syntax::Ident& item_name, const ParamMap& params)
      : item_name_(item_name), params_(params) {}

  void visit_type_reference(const syntax::TypeReference& node) override {
    if (found != nullptr) return;
    // A `&mut` is not refused itself, but its target is still searched: with T may-borrow in item
    // Node, `&mut &Node<T>` reports the inner `&`.
    if (!node.mut_kw && mentions_item_type(*node.elem, item_name_) &&
        renamed_on_source_side(*node.elem, params_)) {
      found = &node.and_token;
      return;
    }
    Visit::visit_type_reference(node);
  }

  const tokens::Token* found = nullptr;

 private:
  const syntax::Ident& item_name_;
  const ParamMap& params_;
};

}  // namespace

CompileError refused_fields(const structure::VariantView& view, const ParamMap& params) {
  CompileError refused;
  bool has_may_borrow = false;
  for (const ParamMapEntry& entry : params) has_may_borrow = has_may_borrow || entry.fresh.has_value();
  // Without a companion, `Self` differs between the sides in lifetimes alone, so nothing is
  // refused.
  if (!has_may_borrow) return refused;
  for (const structure::VariantInfo& variant : view.variants) {
    // For an enum, the type to look for is the enum, not the variant.
    const syntax::Ident& item_name = variant.enum_name != nullptr ? *variant.enum_name : *variant.name;
    for (const structure::BindingInfo& binding : variant.bindings) {
      const syntax::Field& field = *binding.field;
      if (const syntax::Attribute* clone = find_attr(field.attrs, "clone")) {
        if (renamed_on_source_side(field.ty, params)) {
          refused.combine(CompileError(clone->pound.span, kCloneOfMayBorrowMessage));
        }
        // A `clone` field skips the reference search, even when it raised no error.
        continue;
      }
      ReferenceToItem reference(item_name, params);
      reference.visit_type(field.ty);
      if (reference.found != nullptr) {
        refused.combine(CompileError(reference.found->span, kReferenceToItemMessage));
      }
    }
  }
  return refused;
}

}  // namespace mintlend::derive
