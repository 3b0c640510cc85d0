// Printing syntax nodes back to tokens. Printing a parsed node gives back
// its input tokens: same texts, spacing, delimiters and spans.
#pragma once

#include "syntax/data.hpp"

namespace mintlend::syntax {

void print(const Lifetime& node, TokenStream& out);
void print(const Attribute& node, TokenStream& out);
void print(const Path& node, TokenStream& out);
void print(const Type& node, TokenStream& out);
void print(const TypeParamBound& node, TokenStream& out);
void print(const GenericParam& node, TokenStream& out);
void print(const TypeParam& node, TokenStream& out);
void print(const WherePredicate& node, TokenStream& out);
void print(const Generics& node, TokenStream& out);  // `<…>` only; the where clause apart
void print(const WhereClause& node, TokenStream& out);
void print(const Visibility& node, TokenStream& out);
void print(const DeriveInput& node, TokenStream& out);

template <class Node>
TokenStream to_tokens(const Node& node) {
  TokenStream out;
  print(node, out);
  return out;
}

}  // namespace mintlend::syntax
