// A whole source file: its inner attributes (`#![…]`) and its items.
#pragma once

#include "syntax/items.hpp"
#include "syntax/parse.hpp"

namespace mintlend::syntax {

struct File {
  List<Attribute> attrs;  // inner attributes at the top of the file
  List<Item> items;
};

// Parses a whole file (a `#!` shebang line is the lexer's business), read
// as `edition` (see parse.hpp). Throws ParseError on failure.
File parse_file(const TokenStream& input, MaybeEdition edition = none);

void print(const File& node, TokenStream& out);

}  // namespace mintlend::syntax
