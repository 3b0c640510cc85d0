// The token buffer that crosses the C ABI, and the one derive call around
// it. Both directions use the same form, in native byte order (both sides
// live in one process):
//
//   header:  u32 magic (kBridgeMagic), u32 token count
//   token:   u8 kind     0 ident, 1 punct, 2 literal, 3 group
//            u8 detail   punct: 0 alone, 1 joint; group: 0 (), 1 {}, 2 [], 3 none; else 0
//            u16 zero
//            u32 span    Span::raw(): 0 call site, k+1 input span k,
//                        (k+1) | 0x80000000 call site located at input span k,
//                        (k+1) | 0x40000000 mixed site located at input span k,
//                        0x40000000 the mixed site itself
//            u32 size    group: tokens in its contents (nested ones included);
//                        otherwise: the length of the UTF-8 text that follows
//            text        ident, punct, literal: `size` bytes
//
// The records are the tokens of a tokens::TokenStream in order, so a
// group's contents follow it. The decoder trusts nothing: every length,
// nesting, kind, span index and text is checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "tokens/token.hpp"

namespace mintlend::hosts {

inline constexpr std::uint32_t kBridgeMagic = 0x314C544Du;  // "MTL1"
inline constexpr std::size_t kHeaderSize = 8;
inline constexpr std::size_t kRecordHeaderSize = 12;

// A buffer or a token stream that does not have the form above.
class BridgeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Fails with BridgeError when the stream's groups do not nest within it or
// a text is longer than the format allows.
std::vector<std::uint8_t> encode_tokens(const tokens::TokenStream& stream);

// `span_count` is the size of the host's span table, at most
// Span::kMaxInputs: input spans and located spans must name an entry of
// it. Throws BridgeError.
tokens::TokenStream decode_tokens(std::span<const std::uint8_t> bytes, std::uint32_t span_count);

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool is_valid_utf8(std::span<const std::uint8_t> text);

enum class Status : std::int32_t { Ok = 0, Abort = 1, InternalError = 2 };

struct Outcome {
  Status status = Status::InternalError;
  // Ok: the encoded output tokens. Otherwise: the message, UTF-8.
  std::vector<std::uint8_t> bytes;
};

using DeriveEntry = tokens::TokenStream (*)(const tokens::TokenStream&);

// Decodes the input, runs `entry` on it and encodes its result. An abort
// of the derive becomes Status::Abort with its message; any other failure,
// a broken input buffer included, becomes Status::InternalError.
Outcome run_derive(std::span<const std::uint8_t> input, std::uint32_t span_count, DeriveEntry entry) noexcept;

}  // namespace mintlend::hosts
