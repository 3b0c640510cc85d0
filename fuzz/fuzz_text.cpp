// Arbitrary bytes as Rust source: lexed like the expand command does, then
// derived. Never a crash, a hang or a sanitizer report; inputs that parse
// as a derive input also round-trip through the printer, and the C ABI
// agrees with the direct call. The bytes are also lexed and parsed as a
// whole file in several editions, which must round-trip too.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.hpp"
#include "tokens/arena.hpp"
#include "tokens/lexer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mintlend;
  std::string_view source(reinterpret_cast<const char*>(data), size);
  // Everything of this input goes with it, as with a call through the C ABI.
  tokens::ArenaScope scope;
  tokens::LexResult lexed = tokens::lex(source);
  if (!lexed.ok()) return 0;
  const tokens::LexedSource& ok = lexed.source;
  std::optional<tokens::TokenStream> output = fuzz::derive_directly(ok.tokens);
  fuzz::check_round_trip(ok.tokens);
  fuzz::check_through_bridge(ok.tokens, static_cast<std::uint32_t>(ok.spans.size()), output);
  // The editions' lexers and keywords, on the same bytes read as a file.
  for (tokens::Edition edition :
       {tokens::Edition::Rust2015, tokens::Edition::Rust2021, tokens::Edition::Rust2024}) {
    tokens::LexResult other = tokens::lex(source, edition);
    if (other.ok()) fuzz::check_file_round_trip(other.source.tokens, edition);
  }
  return 0;
}
