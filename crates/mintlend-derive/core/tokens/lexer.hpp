// A lexer of Rust source text into a token stream, for hosts that have no
// rustc to hand them tokens: the expand command and the tests.
// It produces what a derive would receive from rustc for the same text:
// doc comments become `#[doc = "..."]` attributes, lifetimes are a joint `'`
// followed by an identifier, and punctuation is one token per character,
// joint when rustc would glue it to the next one.
#pragma once

#include <cstdint>

#include "tokens/edition.hpp"
#include "tokens/optional.hpp"
#include "tokens/string.hpp"
#include "tokens/token.hpp"

namespace mintlend::tokens {

// A position in the source: line 1-based, column 0-based and counted in
// Unicode scalar values, as rustc's proc_macro spans report them.
struct LineColumn {
  std::uint32_t line = 1;
  std::uint32_t column = 0;

  friend bool operator==(const LineColumn&, const LineColumn&) = default;
};

// The message is in the arena the tokens would have gone to.
struct LexError {
  Text message;
  LineColumn at;
};

// The tokens, and the span table their input spans index: the token whose
// span is Span::input(k) starts at spans[k].
struct LexedSource {
  TokenStream tokens;
  List<LineColumn> spans;
};

// The edition decides what rustc's lexer reserves: from 2021 on, an
// identifier glued to `#`, `"` or `'` is an unknown prefix (an error),
// `c"…"` is a C string and `'r#a` a raw lifetime; before 2021 the prefix is
// an identifier of its own (`k#x` is `k`, `#`, `x`). From 2024 on `#"…"#`
// (guarded strings) and `##` are reserved too.
//
// The tokens and their texts (one copy of the source) go into the current
// arena (tokens/arena.hpp), or into `arena` when one is given.
struct LexResult {
  LexedSource source;               // meaningful when ok()
  Optional<LexError> error;

  bool ok() const { return !error; }
};
LexResult lex(StringView source, Edition edition = kDefaultEdition);
LexResult lex(StringView source, Edition edition, Arena& arena);

// The UTF-8 encoding of the scalar value `c` in out[0..n), n returned.
std::size_t encode_utf8(char32_t c, char out[4]);
// Appends the UTF-8 encoding of the scalar value `c`.
void append_utf8(String& out, char32_t c);

// "L:C".
String to_string(LineColumn at);

// The text escaped like Rust's `str::escape_debug`, which is how rustc
// writes a doc comment's text into its `doc` literal (without the quotes).
// Invalid UTF-8 is written as U+FFFD.
String escape_debug(StringView utf8);

}  // namespace mintlend::tokens
