#include "derive/replace_lifetime.hpp"

#include <utility>

namespace mintlend::derive {

using syntax::Lifetime;
using syntax::Type;
using syntax::TypePath;
using tokens::Span;
using tokens::Spacing;
using tokens::Token;

Lifetime custom_lt(std::string_view text) {
  // The two callers pass fixed texts; a missing apostrophe is tolerated
  // rather than read as part of the name.
  if (!text.empty() && text.front() == '\'') text.remove_prefix(1);
  Lifetime lifetime;
  lifetime.apostrophe = Token::punct('\'', Spacing::Joint, Span::call_site());
  lifetime.name = syntax::Ident{std::string(text), Span::call_site()};
  return lifetime;
}

void ReplaceLifetime::fold_lifetime(Lifetime& node) { node = replacement_; }

Type replace_lifetime(const Type& ty, Lifetime lifetime) {
  ReplaceLifetime rewriter(std::move(lifetime));
  Type copy = ty;
  rewriter.fold_type(copy);
  return copy;
}

void ReplaceLifetimeAndTy::fold_lifetime(Lifetime& node) { node = replacement_; }

void ReplaceLifetimeAndTy::fold_type_path(TypePath& node) {
  // Only a bare name can be the parameter itself: `T::Assoc` and
  // `<T as Tr>::X` name something else, and `T<u8>` is not the parameter.
  const syntax::Ident* name = node.qself ? nullptr : node.path.as_bare_ident();
  const syntax::Ident* fresh = name != nullptr ? params_.fresh_for(name->text) : nullptr;
  if (fresh == nullptr) {
    Fold::fold_type_path(node);
    return;
  }
  // The companion alone, with its own span; the new path has nothing
  // inside it to traverse.
  TypePath replacement;
  replacement.path.segments.items.push_back(syntax::PathSegment{*fresh, {}});
  node = std::move(replacement);
}

Type replace_lifetime_and_type(const Type& ty, Lifetime lifetime, const ParamMap& params) {
  ReplaceLifetimeAndTy rewriter(std::move(lifetime), params);
  Type copy = ty;
  rewriter.fold_type(copy);
  return copy;
}

}  // namespace mintlend::derive
