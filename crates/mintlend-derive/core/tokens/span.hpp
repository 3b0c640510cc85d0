// Spans are small opaque handles owned by the host. The core never looks
// inside an input span; it only copies it, compares it, and asks for the
// call site or for call-site hygiene located at an input span.
#pragma once

#include <cstdint>

namespace mintlend::tokens {

class Span {
 public:
  constexpr Span() = default;

  // The span of the derive invocation.
  static constexpr Span call_site() { return Span{0}; }

  // The k-th entry of the host's span table.
  static constexpr Span input(std::uint32_t index) { return Span{index + 1}; }

  // Call-site hygiene located at `at` (rustc: Span::call_site().located_at(at)).
  // Located at the call site is the call site itself.
  static constexpr Span call_site_located_at(Span at) {
    if (at.raw_ == 0) return call_site();
    return Span{at.raw_ | kLocatedBit};
  }

  constexpr bool is_call_site() const { return raw_ == 0; }
  constexpr bool is_input() const { return raw_ != 0 && (raw_ & kLocatedBit) == 0; }
  constexpr bool is_located() const { return (raw_ & kLocatedBit) != 0; }

  // For input and located spans: the index into the host's span table.
  constexpr std::uint32_t input_index() const { return (raw_ & ~kLocatedBit) - 1; }

  // The wire form used by the bridge; from_raw(s.raw()) == s.
  constexpr std::uint32_t raw() const { return raw_; }
  static constexpr Span from_raw(std::uint32_t raw) { return Span{raw}; }

  friend constexpr bool operator==(Span, Span) = default;

 private:
  static constexpr std::uint32_t kLocatedBit = 0x80000000u;
  constexpr explicit Span(std::uint32_t raw) : raw_(raw) {}
  std::uint32_t raw_ = 0;
};

}  // namespace mintlend::tokens
