// Pieces every syntax category uses: identifiers, lifetimes, the
// delimiters of groups, and punctuated lists.
#pragma once


#include "syntax/kinds.hpp"
#include "syntax/ptr.hpp"
#include "tokens/optional.hpp"
#include "tokens/string.hpp"
#include "tokens/token.hpp"
#include "tokens/vector.hpp"

namespace mintlend::syntax {

using tokens::Delimiter;
using tokens::List;
using tokens::none;
using tokens::Optional;
using tokens::String;
using tokens::StringView;
using tokens::Vector;
using tokens::Text;
using tokens::Spacing;
using tokens::Span;
using tokens::Token;
using tokens::TokenStream;

// A name with its span. Two identifiers are equal when their printed texts
// are equal (`r#` included); spans never take part.
struct Ident {
  Text text;
  Span span;

  bool is_raw() const { return text.size() > 2 && text[0] == 'r' && text[1] == '#'; }
  friend bool operator==(const Ident& a, const Ident& b) { return a.text == b.text; }
  friend bool operator==(const Ident& a, StringView word) { return a.text == word; }
};

// `'name`: an apostrophe punct (joint) and an identifier, each with its span.
struct Lifetime {
  Token apostrophe = Token::punct('\'', Spacing::Joint);
  Ident name;
};

// The delimiter of a group that the tree holds as structure: its kind and
// the group's span. Printing writes a group around the node's contents.
struct GroupToken {
  Delimiter delimiter = Delimiter::Parenthesis;
  Span span;
};

// A list with separators, kept as written: separators.size() is either
// items.size() - 1 or, with a trailing separator, items.size().
// P is Token for single-character separators.
template <class T, class P = Token>
struct Punctuated {
  List<T> items;
  List<P> separators;

  bool empty() const { return items.empty(); }
  std::size_t size() const { return items.size(); }
  bool trailing() const { return !items.empty() && separators.size() == items.size(); }
};

// A two-character operator written as two puncts, the first joint: `::`, `->`, `=>`.
struct Punct2 {
  Token first;
  Token second;
};

}  // namespace mintlend::syntax
