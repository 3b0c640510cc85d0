// Rust keywords of the 2021 edition: the strict ones and the reserved ones.
// Weak keywords (`union`, `macro_rules`, `raw`, `safe`, `default`, `auto`)
// are identifiers wherever the grammar does not look for them, so they are
// not listed here.
#pragma once

#include <array>
#include <string_view>

namespace mintlend::syntax {

inline constexpr std::array<std::string_view, 39> kStrictKeywords = {
    "as",    "async", "await", "break", "const", "continue", "crate",  "dyn",  "else",  "enum",
    "extern", "false", "fn",   "for",   "if",    "impl",     "in",     "let",  "loop",  "match",
    "mod",   "move",  "mut",   "pub",   "ref",   "return",   "self",   "Self", "static", "struct",
    "super", "trait", "true",  "type",  "unsafe", "use",     "where",  "while", "_"};

inline constexpr std::array<std::string_view, 12> kReservedKeywords = {
    "abstract", "become", "box", "do", "final", "macro", "override", "priv", "typeof", "unsized", "virtual",
    "yield"};

// `try` is reserved since the 2018 edition.
inline constexpr std::string_view kReservedTry = "try";

inline constexpr bool is_strict_keyword(std::string_view word) {
  for (std::string_view k : kStrictKeywords)
    if (k == word) return true;
  return false;
}

inline constexpr bool is_reserved_keyword(std::string_view word) {
  if (word == kReservedTry) return true;
  for (std::string_view k : kReservedKeywords)
    if (k == word) return true;
  return false;
}

// A raw identifier (`r#type`) is never a keyword.
inline constexpr bool is_keyword(std::string_view word) {
  return is_strict_keyword(word) || is_reserved_keyword(word);
}

// Keywords since the 2018 edition only: crates of the 2015 edition use
// them as names (`dyn: [Param; 26]`), and rustc hands such names to a
// derive as identifiers, so where only a name can stand they are accepted.
inline constexpr bool is_edition_2018_keyword(std::string_view word) {
  return word == "async" || word == "await" || word == "dyn" || word == "try";
}

// Keywords that may stand as path segments.
inline constexpr bool is_path_segment_keyword(std::string_view word) {
  return word == "self" || word == "Self" || word == "super" || word == "crate";
}

}  // namespace mintlend::syntax
