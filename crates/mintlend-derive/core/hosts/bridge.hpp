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

#include "tokens/error.hpp"
#include "tokens/token.hpp"
#include "tokens/vector.hpp"

namespace mintlend::hosts {

inline constexpr std::uint32_t kBridgeMagic = 0x314C544Du;  // "MTL1"
inline constexpr std::size_t kHeaderSize = 8;
inline constexpr std::size_t kRecordHeaderSize = 12;

// A buffer or a token stream that does not have the form above.
class BridgeError : public tokens::Error {
 public:
  using tokens::Error::Error;
};

// Bytes viewed, not owned: a pointer and a size, or any container of
// bytes with data() and size() (a Vector; in tests a std::vector).
class ByteView {
 public:
  constexpr ByteView() = default;
  constexpr ByteView(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  template <class C>
    requires requires(const C& c) {
      static_cast<const std::uint8_t*>(c.data());
      static_cast<std::size_t>(c.size());
    }
  constexpr ByteView(const C& c) : data_(c.data()), size_(c.size()) {}  // NOLINT(google-explicit-constructor)

  constexpr const std::uint8_t* data() const { return data_; }
  constexpr std::size_t size() const { return size_; }
  constexpr std::uint8_t operator[](std::size_t i) const { return data_[i]; }
  constexpr ByteView subview(std::size_t pos, std::size_t n) const { return ByteView(data_ + pos, n); }

 private:
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

// Fails with BridgeError when the stream's groups do not nest within it or
// a text is longer than the format allows.
tokens::Vector<std::uint8_t> encode_tokens(const tokens::TokenStream& stream);

// `span_count` is the size of the host's span table, at most
// Span::kMaxInputs: input spans and located spans must name an entry of
// it. Throws BridgeError.
tokens::TokenStream decode_tokens(ByteView bytes, std::uint32_t span_count);

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool is_valid_utf8(ByteView text);

enum class Status : std::int32_t { Ok = 0, Abort = 1, InternalError = 2 };

struct Outcome {
  Status status = Status::InternalError;
  // Ok: the encoded output tokens. Otherwise: the message, UTF-8.
  tokens::Vector<std::uint8_t> bytes;
};

using DeriveEntry = tokens::TokenStream (*)(const tokens::TokenStream&);

// Decodes the input, runs `entry` on it and encodes its result. An abort
// of the derive becomes Status::Abort with its message; any other failure,
// a broken input buffer included, becomes Status::InternalError.
Outcome run_derive(ByteView input, std::uint32_t span_count, DeriveEntry entry) noexcept;

}  // namespace mintlend::hosts
