// Printing syntax nodes back to tokens. Printing a parsed node gives back
// its input tokens: same texts, spacing, delimiters and spans.
#pragma once

#include "syntax/data.hpp"

namespace mintlend::syntax {

void print(const Lifetime& node, TokenStream& out);
void print(const Attribute& node, TokenStream& out);
void print(const Path& node, TokenStream& out);
void print(const PathSegment& node, TokenStream& out);
void print(const GenericArgument& node, TokenStream& out);
void print(const AngleBracketedArgs& node, TokenStream& out);
void print(const ParenthesizedArgs& node, TokenStream& out);
void print(const ReturnType& node, TokenStream& out);
void print(const Macro& node, TokenStream& out);
// A path with its qualified self: `<Q as Tr>::X`.
void print_qpath(const Optional<QSelf>& qself, const Path& path, TokenStream& out);
void print(const Type& node, TokenStream& out);
void print(const TypeParamBound& node, TokenStream& out);
void print(const TraitBound& node, TokenStream& out);
void print(const BoundLifetimes& node, TokenStream& out);
void print(const GenericParam& node, TokenStream& out);
void print(const TypeParam& node, TokenStream& out);
void print(const LifetimeParam& node, TokenStream& out);
void print(const ConstParam& node, TokenStream& out);
void print(const WherePredicate& node, TokenStream& out);
void print(const Generics& node, TokenStream& out);  // `<…>` only; the where clause apart
void print(const WhereClause& node, TokenStream& out);
void print(const Visibility& node, TokenStream& out);
void print(const Field& node, TokenStream& out);
void print(const Fields& node, TokenStream& out);
void print(const Variant& node, TokenStream& out);
void print(const DeriveInput& node, TokenStream& out);
void print(const Expr& node, TokenStream& out);
void print(const Label& node, TokenStream& out);
void print(const Member& node, TokenStream& out);

template <class Node>
TokenStream to_tokens(const Node& node) {
  TokenStream out;
  print(node, out);
  return out;
}

}  // namespace mintlend::syntax
