#include "derive/type_visitor.hpp"

#include "derive/replace_lifetime.hpp"

namespace mintlend::derive {

void TypeVisitor::visit_lifetime(const syntax::Lifetime& node) {
  // Only the item's lifetime ties the field to the source: `'static`, and
  // the lifetimes a `for<…>` binder declares, do not.
  if (params_.is_item_lifetime(node.name.text)) saw_borrow_ = true;
}

void TypeVisitor::visit_type_path(const syntax::TypePath& node) {
  // The parameter itself (`T`) or a projection of it (`T::Assoc`); in a
  // qualified path (`<T as Tr>::X`) the self type is reached by the
  // descent below.
  if (const ParamMapEntry* entry = node.qself ? nullptr : leading_param(node.path, params_)) {
    saw_type_param_ = true;
    if (entry->fresh) saw_borrow_ = true;
  }
  // `Self` is the item with all of its parameters.
  if (is_self_type(node)) {
    if (!params_.empty()) saw_type_param_ = true;
    if (params_.item_lifetime()) saw_borrow_ = true;
    for (const ParamMapEntry& entry : params_) saw_borrow_ = saw_borrow_ || entry.fresh.has_value();
  }
  Visit::visit_type_path(node);
}


void TypeVisitor::visit_type_macro(const syntax::TypeMacro& node) {
  Visit::visit_type_macro(node);
  const tokens::List<tokens::Token>& tokens = node.mac.tokens.tokens;
  for (std::size_t k = 0; k < tokens.size(); ++k) saw_borrow_ = saw_borrow_ || is_item_lifetime_at(tokens, k, params_);
}

ParameterUse check_type_for_parameters(const syntax::Type& ty, const ParamMap& params) {
  TypeVisitor visitor(params);
  visitor.visit_type(ty);
  return {visitor.saw_type_param(), visitor.saw_borrow()};
}

void ItemNamesUsed::visit_lifetime(const syntax::Lifetime& node) {
  if (params_.is_item_lifetime(node.name.text)) lifetime = true;
}

void ItemNamesUsed::visit_type_macro(const syntax::TypeMacro& node) {
  Visit::visit_type_macro(node);
  const tokens::List<tokens::Token>& tokens = node.mac.tokens.tokens;
  for (std::size_t k = 0; k < tokens.size(); ++k) lifetime = lifetime || is_item_lifetime_at(tokens, k, params_);
}

void ItemNamesUsed::visit_type_path(const syntax::TypePath& node) {
  if (!node.qself) note_path(node.path);
  Visit::visit_type_path(node);
}

void ItemNamesUsed::visit_expr_path(const syntax::ExprPath& node) {
  if (!node.qself && node.path.segments.items.size() > 1) note_path(node.path);
  Visit::visit_expr_path(node);
}

void ItemNamesUsed::note_path(const syntax::Path& path) {
  const ParamMapEntry* entry = leading_param(path, params_);
  if (entry != nullptr && entry->fresh) may_borrow = true;
}

bool mentions_item_lifetime(const syntax::Type& ty, const ParamMap& params) {
  // As the detector sees it: `Self` stands for the item at its lifetime.
  if (!params.item_lifetime()) return false;
  ParamMap lifetime_only;
  lifetime_only.set_item_lifetime(*params.item_lifetime());
  return check_type_for_parameters(ty, lifetime_only).saw_borrow;
}

}  // namespace mintlend::derive
