// Checks shared by the fuzz targets. A broken property prints what broke
// and aborts, which libFuzzer reports as a finding with the input saved.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "derive/entry.hpp"
#include "hosts/bridge.hpp"
#include "hosts/c_abi.h"
#include "syntax/ast.hpp"
#include "syntax/file.hpp"
#include "syntax/parse.hpp"
#include "syntax/print.hpp"
#include "tokens/print.hpp"
#include "tokens/token.hpp"

namespace mintlend::fuzz {

[[noreturn]] inline void finding(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "\n*** property broken: %s\n%s\n", what, detail.c_str());
  std::abort();
}

inline std::string describe(const tokens::TokenStream& stream) {
  std::string out = tokens::to_display_string(stream);
  return out.size() > 4000 ? out.substr(0, 4000) + " ..." : out;
}

// The derive's result: its tokens, or nothing when it aborted (a union).
// Any other exception escapes and is a finding.
inline std::optional<tokens::TokenStream> derive_directly(const tokens::TokenStream& input) {
  try {
    return derive::ml_derive(input);
  } catch (const derive::DeriveAbort&) {
    return std::nullopt;
  }
}

// A derive input prints back to exactly its tokens (spans and spacing
// included), and printing the re-parsed print gives the same tokens again.
inline void check_round_trip(const tokens::TokenStream& input) {
  std::optional<syntax::DeriveInput> item;
  try {
    item = syntax::parse_derive_input(input);
  } catch (const syntax::ParseError&) {
    return;
  }
  tokens::TokenStream printed = syntax::to_tokens(*item);
  if (printed != input) {
    finding("printing a parsed derive input does not give back its tokens",
            "input:   " + describe(input) + "\nprinted: " + describe(printed));
  }
  syntax::DeriveInput reparsed;
  try {
    reparsed = syntax::parse_derive_input(printed);
  } catch (const syntax::ParseError& error) {
    finding("the printed derive input does not parse again", error.message());
  }
  if (syntax::to_tokens(reparsed) != printed) finding("re-parsing the printed tokens prints other tokens");
}

// A whole file read in `edition` prints back to exactly its tokens.
inline void check_file_round_trip(const tokens::TokenStream& input, tokens::Edition edition) {
  std::optional<syntax::File> file;
  try {
    file = syntax::parse_file(input, edition);
  } catch (const syntax::ParseError&) {
    return;
  }
  tokens::TokenStream printed;
  syntax::print(*file, printed);
  if (printed != input) {
    finding("printing a parsed file does not give back its tokens",
            "input:   " + describe(input) + "\nprinted: " + describe(printed));
  }
}

// The same input through the C ABI (encode, mintlend_derive, decode) gives
// the same outcome as the direct call.
inline void check_through_bridge(const tokens::TokenStream& input, std::uint32_t span_count,
                                 const std::optional<tokens::TokenStream>& direct) {
  std::vector<std::uint8_t> encoded = hosts::encode_tokens(input);
  mintlend_output out{};
  int32_t status = mintlend_derive(encoded.data(), encoded.size(), span_count, &out);
  std::vector<std::uint8_t> bytes(out.data, out.data + out.len);
  mintlend_output_free(&out);
  if (!direct) {
    if (status != MINTLEND_STATUS_ABORT) finding("an abort did not come back as the abort status");
    return;
  }
  if (status != MINTLEND_STATUS_OK) {
    finding("the C ABI failed where the direct call succeeded", std::string(bytes.begin(), bytes.end()));
  }
  tokens::TokenStream decoded;
  try {
    // Output spans name input spans only: the same table must do.
    decoded = hosts::decode_tokens(bytes, span_count);
  } catch (const hosts::BridgeError& error) {
    finding("the derive's output does not decode", error.what());
  }
  if (decoded != *direct) {
    finding("the C ABI gave other tokens than the direct call",
            "direct: " + describe(*direct) + "\nbridge: " + describe(decoded));
  }
}

}  // namespace mintlend::fuzz
