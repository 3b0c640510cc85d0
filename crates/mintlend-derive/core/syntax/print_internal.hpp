// Small helpers shared by the printers of every category.
#pragma once


#include "syntax/print.hpp"

namespace mintlend::syntax::printing {

// Appends tokens, identifiers, groups, separated lists and attributes to an output stream, with
// overloads that skip absent optional parts so callers need not test them.
inline void token(const Token& t, TokenStream& out) { out.push(t); }
inline void token(const Optional<Token>& t, TokenStream& out) {
  if (t) out.push(*t);
}
inline void ident(const Ident& id, TokenStream& out) { out.push(Token::ident(id.text, id.span)); }
inline void punct2(const Punct2& p, TokenStream& out) {
  out.push(p.first);
  out.push(p.second);
}
inline void punct2(const Optional<Punct2>& p, TokenStream& out) {
  if (p) punct2(*p, out);
}
// Two dereferences: one for the optional, one for the pointer.
inline void punct2(const Optional<Ptr<Punct2>>& p, TokenStream& out) {
  if (p) punct2(**p, out);
}

// Writes `body` inside a group with the delimiter and span of `g`.
template <class Body>
void group(const GroupToken& g, TokenStream& out, Body&& body) {
  // `body` must write to the same `out`, between open and close, for its tokens to land inside the
  // group.
  std::size_t h = out.open_group(g.delimiter, g.span);
  body();
  out.close_group(h);
}

// `each` prints one item; its separator follows if there is one, which keeps a trailing separator.
template <class T, class P, class Fn>
void punctuated(const Punctuated<T, P>& list, TokenStream& out, Fn&& each) {
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    each(list.items[i]);
    if (i < list.separators.size()) {
      // Chosen at compile time, because two-punct separators such as `::` need both halves pushed.
      if constexpr (tokens::is_same<P, Punct2>) {
        punct2(list.separators[i], out);
      } else {
        token(list.separators[i], out);
      }
    }
  }
}
template <class T, class P>
void punctuated(const Punctuated<T, P>& list, TokenStream& out) {
  // Uses the print overload for the item type.
  punctuated(list, out, [&](const T& item) { print(item, out); });
}

inline void attributes(const List<Attribute>& attrs, TokenStream& out) {
  for (const Attribute& a : attrs) print(a, out);
}

}  // namespace mintlend::syntax::printing
