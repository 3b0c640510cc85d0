// Rust editions: what the lexer (reserved prefixes, guarded strings) and
// the parser (which words are keywords) read differently.
#pragma once

#include <cstdint>

#include "tokens/optional.hpp"
#include "tokens/string_view.hpp"

namespace mintlend::tokens {

enum class Edition : std::uint8_t { Rust2015, Rust2018, Rust2021, Rust2024 };

// What a source is read as when nobody says: the edition Cargo gives a
// new crate.
inline constexpr Edition kDefaultEdition = Edition::Rust2021;

// "2015", "2018", "2021", "2024", as Cargo.toml and rustc's --edition write it.
inline constexpr Optional<Edition> edition_from_name(StringView name) {
  if (name == "2015") return Edition::Rust2015;
  if (name == "2018") return Edition::Rust2018;
  if (name == "2021") return Edition::Rust2021;
  if (name == "2024") return Edition::Rust2024;
  return none;
}

}  // namespace mintlend::tokens
