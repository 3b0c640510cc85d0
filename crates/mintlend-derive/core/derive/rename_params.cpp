#include "derive/rename_params.hpp"

namespace mintlend::derive {

void RenameParams::fold_lifetime(syntax::Lifetime& node) {
  if (lifetime_name_ && node.name.text == *lifetime_name_) node = replacement_;
}

void RenameParams::rename_leading_param(syntax::Path& path) const {
  if (companions_ == nullptr || path.leading_colon || path.segments.items.empty()) return;
  syntax::PathSegment& first = path.segments.items.front();
  // `T<u8>` cannot be the parameter; `T` and `T::Assoc` are.
  if (first.has_arguments()) return;
  if (const syntax::Ident* fresh = companions_->fresh_for(first.ident.text)) first.ident = *fresh;
}

void RenameParams::fold_type_path(syntax::TypePath& node) {
  // With a qualified self the path starts with a trait, not a parameter;
  // the self type is reached through the descent.
  if (!node.qself) rename_leading_param(node.path);
  Fold::fold_type_path(node);
}

void RenameParams::fold_expr_path(syntax::ExprPath& node) {
  // A value path such as `T::LEN` inside an array length or a const argument.
  if (!node.qself && node.path.segments.items.size() > 1) rename_leading_param(node.path);
  Fold::fold_expr_path(node);
}

}  // namespace mintlend::derive
