// Rust keywords of the 2021 edition: the strict ones and the reserved ones;
// and how other editions, and tokens of no known edition, differ from them.
// Weak keywords (`union`, `macro_rules`, `raw`, `safe`, `default`, `auto`)
// are identifiers wherever the grammar does not look for them, so they are
// not listed here.
#pragma once

#include <cstdint>

#include "tokens/edition.hpp"
#include "tokens/text.hpp"

namespace mintlend::syntax {

using tokens::StringView;

inline constexpr StringView kStrictKeywords[39] = {
    "as",    "async", "await", "break", "const", "continue", "crate",  "dyn",  "else",  "enum",
    "extern", "false", "fn",   "for",   "if",    "impl",     "in",     "let",  "loop",  "match",
    "mod",   "move",  "mut",   "pub",   "ref",   "return",   "self",   "Self", "static", "struct",
    "super", "trait", "true",  "type",  "unsafe", "use",     "where",  "while", "_"};

inline constexpr StringView kReservedKeywords[12] = {
    "abstract", "become", "box", "do", "final", "macro", "override", "priv", "typeof", "unsized", "virtual",
    "yield"};

// `try` is reserved since the 2018 edition.
inline constexpr StringView kReservedTry = "try";

inline constexpr bool is_strict_keyword(StringView word) {
  for (StringView k : kStrictKeywords)
    if (k == word) return true;
  return false;
}

inline constexpr bool is_reserved_keyword(StringView word) {
  if (word == kReservedTry) return true;
  for (StringView k : kReservedKeywords)
    if (k == word) return true;
  return false;
}

// A raw identifier (`r#type`) is never a keyword.
//
// Asked of every identifier the parser meets, so it dispatches on the
// length and the first letter and compares a word with at most three
// keywords, instead of scanning both lists.
inline constexpr bool is_keyword(StringView word) {
  const auto is = [word](StringView keyword) { return tokens::same_chars(word, keyword); };
  switch (word.size()) {
    case 1:
      return word[0] == '_';
    case 2:
      return is("as") || is("do") || is("fn") || is("if") || is("in");
    case 3:
      switch (word[0]) {
        case 'b': return is("box");
        case 'd': return is("dyn");
        case 'f': return is("for");
        case 'l': return is("let");
        case 'm': return is("mod") || is("mut");
        case 'p': return is("pub");
        case 'r': return is("ref");
        case 't': return is("try");
        case 'u': return is("use");
        default: return false;
      }
    case 4:
      switch (word[0]) {
        case 'S': return is("Self");
        case 'e': return is("else") || is("enum");
        case 'i': return is("impl");
        case 'l': return is("loop");
        case 'm': return is("move");
        case 'p': return is("priv");
        case 's': return is("self");
        case 't': return is("true") || is("type");
        default: return false;
      }
    case 5:
      switch (word[0]) {
        case 'a': return is("async") || is("await");
        case 'b': return is("break");
        case 'c': return is("const") || is("crate");
        case 'f': return is("false") || is("final");
        case 'm': return is("macro") || is("match");
        case 's': return is("super");
        case 't': return is("trait");
        case 'w': return is("where") || is("while");
        case 'y': return is("yield");
        default: return false;
      }
    case 6:
      switch (word[0]) {
        case 'b': return is("become");
        case 'e': return is("extern");
        case 'r': return is("return");
        case 's': return is("static") || is("struct");
        case 't': return is("typeof");
        case 'u': return is("unsafe");
        default: return false;
      }
    case 7:
      return is("unsized") || is("virtual");
    case 8:
      return is("abstract") || is("continue") || is("override");
    default:
      return false;
  }
}

namespace keywords_internal {
// The lists above stay the reference: every word in them must be found by
// the dispatch in is_keyword.
inline constexpr bool is_keyword_covers_the_lists() {
  for (StringView k : kStrictKeywords)
    if (!is_keyword(k)) return false;
  for (StringView k : kReservedKeywords)
    if (!is_keyword(k)) return false;
  return is_keyword(kReservedTry);
}
static_assert(is_keyword_covers_the_lists(), "is_keyword misses a listed keyword");
}  // namespace keywords_internal

// Keywords since the 2018 edition only: crates of the 2015 edition use
// them as names (`dyn: [Param; 26]`).
inline constexpr bool is_edition_2018_keyword(StringView word) {
  using tokens::same_chars;
  return same_chars(word, "async") || same_chars(word, "await") || same_chars(word, "dyn") || same_chars(word, "try");
}

// Which words a parse reads as keywords. `Any` is for tokens that rustc
// hands a derive: they carry no edition, and rustc has accepted the item
// in its own, so a word that is a keyword in some editions only (`async`,
// `await`, `dyn`, `try`, `gen`) is a name wherever a name can stand, and a
// keyword only where the tokens around it make it one (`async {`,
// `try {`, `.await`, `dyn Trait`).
enum class EditionMode : std::uint8_t { Rust2015, Rust2018, Rust2021, Rust2024, Any };

inline constexpr EditionMode edition_mode(Optional<tokens::Edition> edition) {
  if (!edition) return EditionMode::Any;
  switch (*edition) {
    case tokens::Edition::Rust2015: return EditionMode::Rust2015;
    case tokens::Edition::Rust2018: return EditionMode::Rust2018;
    case tokens::Edition::Rust2021: return EditionMode::Rust2021;
    case tokens::Edition::Rust2024: return EditionMode::Rust2024;
  }
  return EditionMode::Any;
}

// Whether the 2018 keywords (`async`, `await`, `dyn`, `try`) are keywords
// wherever they stand.
inline constexpr bool has_2018_keywords(EditionMode mode) {
  return mode != EditionMode::Rust2015 && mode != EditionMode::Any;
}

// A keyword (strict or reserved) of the mode: one that can never be a name.
inline constexpr bool is_keyword(StringView word, EditionMode mode) {
  if (mode == EditionMode::Rust2024 && tokens::same_chars(word, "gen")) return true;
  if (!has_2018_keywords(mode) && is_edition_2018_keyword(word)) return false;
  return is_keyword(word);
}

// Keywords that may stand as path segments.
inline constexpr bool is_path_segment_keyword(StringView word) {
  using tokens::same_chars;
  return same_chars(word, "self") || same_chars(word, "Self") || same_chars(word, "super") || same_chars(word, "crate");
}

}  // namespace mintlend::syntax
