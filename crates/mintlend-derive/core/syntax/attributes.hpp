// Attributes: `#[path]`, `#[path(tokens)]` (any delimiter), `#[path = value]`,
// and inner `#![…]`. Contents are kept as token trees.
#pragma once

#include "syntax/common.hpp"
#include "syntax/paths.hpp"

namespace mintlend::syntax {

enum class AttrStyle : std::uint8_t { Outer, Inner };
// Verbatim: any other tokens after the path (`#[inert <T>]`), which only
// macro-generated code writes; they are kept as written.
enum class AttrKind : std::uint8_t { Word, List, NameValue, Verbatim };

struct Attribute {
  Token pound;
  Optional<Token> bang;  // inner attributes
  GroupToken bracket;         // the `[…]` around the attribute
  Optional<Token> unsafe_kw;  // `#[unsafe(no_mangle)]`: path and args sit in `paren`
  Optional<GroupToken> unsafe_paren;
  // `#[$m]` with `$m:meta`: macro_rules! hands the contents over in one
  // invisible group, which the path and arguments sit in.
  Optional<GroupToken> meta_group;
  Path path;
  AttrKind kind = AttrKind::Word;
  GroupToken list_delim;  // List: the delimiter of the contents
  Token eq;               // NameValue: the `=`
  // List: the tokens between the delimiters. NameValue: the tokens after `=`.
  // Verbatim: the tokens after the path.
  TokenStream tokens;

  AttrStyle style() const { return bang ? AttrStyle::Inner : AttrStyle::Outer; }
};

}  // namespace mintlend::syntax
