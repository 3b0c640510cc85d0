#include "derive/replace_lifetime.hpp"


namespace mintlend::derive {

using syntax::Lifetime;
using syntax::Type;
using tokens::Span;
using tokens::Spacing;
using tokens::Token;

Lifetime custom_lt(tokens::StringView text) {
  // The two callers pass fixed texts; a missing apostrophe is tolerated
  // rather than read as part of the name.
  if (!text.empty() && text.front() == '\'') text.remove_prefix(1);
  Lifetime lifetime;
  lifetime.apostrophe = Token::punct('\'', Spacing::Joint, Span::call_site());
  lifetime.name = syntax::Ident{tokens::Text::unowned(text), Span::call_site()};
  return lifetime;
}

const ParamMapEntry* leading_param(const syntax::Path& path, const ParamMap& params) {
  if (path.leading_colon || path.segments.items.empty()) return nullptr;
  const syntax::PathSegment& first = path.segments.items.front();
  if (first.has_arguments()) return nullptr;
  return params.find(first.ident.text);
}

bool is_item_lifetime_at(const tokens::List<Token>& tokens, std::size_t k, const ParamMap& params) {
  return k + 1 < tokens.size() && tokens[k].is_punct('\'') && tokens[k].is_joint() &&
         tokens[k + 1].kind == tokens::TokenKind::Ident && params.is_item_lifetime(tokens[k + 1].text);
}

void ReplaceLifetime::fold_lifetime(Lifetime& node) {
  // rustc refuses a binder lifetime that shadows the item's, so a name
  // match is always the item's parameter.
  if (params_.is_item_lifetime(node.name.text)) node = replacement_;
}


void ReplaceLifetime::fold_type_macro(syntax::TypeMacro& node) {
  Fold::fold_type_macro(node);
  // The tokens are shared with the tree the node was copied from: the
  // first change gives the node its own.
  tokens::List<Token>& tokens = node.mac.tokens.tokens;
  Token* edited = nullptr;
  for (std::size_t k = 0; k + 1 < tokens.size(); ++k) {
    if (is_item_lifetime_at(tokens, k, params_)) {
      if (edited == nullptr) edited = tokens.edit();
      edited[k] = replacement_.apostrophe;
      edited[k + 1] = Token::ident(replacement_.name.text, replacement_.name.span);
    }
  }
}

void ReplaceLifetime::fold_type_trait_object(syntax::TypeTraitObject& node) {
  Fold::fold_type_trait_object(node);
  if (!node.dyn_kw) node.dyn_kw = Token::ident("dyn");
}

Type replace_lifetime(const Type& ty, Lifetime lifetime, const ParamMap& params) {
  ReplaceLifetime rewriter(lifetime, params);
  Type copy = ty;
  rewriter.fold_type(copy);
  return copy;
}

void ReplaceLifetimeAndTy::rename_leading_param(syntax::Path& path) const {
  const ParamMapEntry* entry = leading_param(path, params_);
  // The segments are shared with the tree the path was copied from.
  if (entry != nullptr && entry->fresh) path.segments.items.edit()[0].ident = *entry->fresh;
}

void ReplaceLifetimeAndTy::fold_type_path(syntax::TypePath& node) {
  // With a qualified self the path starts with a trait, not a parameter;
  // the self type is reached through the descent.
  if (!node.qself) rename_leading_param(node.path);
  Fold::fold_type_path(node);
}

void ReplaceLifetimeAndTy::fold_expr_path(syntax::ExprPath& node) {
  // A value path such as `T::LEN`; a one-segment value path is a value,
  // not the parameter.
  if (!node.qself && node.path.segments.items.size() > 1) rename_leading_param(node.path);
  Fold::fold_expr_path(node);
}

bool is_self_type(const syntax::TypePath& node) {
  const syntax::Ident* name = node.qself ? nullptr : node.path.as_bare_ident();
  return name != nullptr && *name == "Self";
}

void ReplaceSelf::fold_type_path(syntax::TypePath& node) {
  if (is_self_type(node)) {
    node = self_type_.node.as_Path;
    return;
  }
  Fold::fold_type_path(node);
}

Type replace_lifetime_and_type(const Type& ty, Lifetime lifetime, const ParamMap& params) {
  ReplaceLifetimeAndTy rewriter(lifetime, params);
  Type copy = ty;
  rewriter.fold_type(copy);
  return copy;
}

}  // namespace mintlend::derive
