/*
 * Gives token text storage that outlasts the caller's buffer, in a static byte table or an arena,
 * and steps through flat token lists by group size.
 */
#include "tokens/token.hpp"

#include <cstring>

#include "tokens/arena.hpp"

namespace mintlend::tokens {

namespace {

// Every byte value once, so that a one-character punct's text is static.
constexpr struct CharTable {
  char chars[256];
  constexpr CharTable() : chars() {
    for (int i = 0; i < 256; ++i) chars[i] = static_cast<char>(i);
  }
} kChars;

}  // namespace

// The cast keeps a negative char from indexing before the table: '\xFF' picks entry 255.
Text punct_text(char ch) { return Text::unowned(StringView(&kChars.chars[static_cast<unsigned char>(ch)], 1)); }

Text Text::copy(StringView text) { return copy(text, current_arena()); }

Text Text::copy(StringView text, Arena& arena) {
  if (text.empty()) return {};
  auto* memory = static_cast<char*>(arena.allocate(text.size(), 1));
  std::memcpy(memory, text.data(), text.size());
  return unowned(StringView(memory, text.size()));
}

std::size_t TokenStream::tree_count() const {
  std::size_t n = 0;
  // Group contents are jumped over: in `a (b c) d`, i goes 0, 1, 4, 5, which counts 3.
  for (std::size_t i = 0; i < tokens.size(); i = next_sibling(i)) ++n;
  return n;
}

TokenStream TokenStream::group_contents(std::size_t i) const {
  TokenStream out;
  out.tokens = tokens.slice(i + 1, tokens[i].group_size);
  return out;
}

}  // namespace mintlend::tokens
