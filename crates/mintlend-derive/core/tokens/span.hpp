// Spans are small opaque handles owned by the host. The core never looks
// inside an input span; it only copies it, compares it, and asks for the
// call site, or for call-site or mixed-site hygiene located at an input
// span.
#pragma once

#include <cstdint>

namespace mintlend::tokens {

class Span {
 public:
  // The most entries a host's span table may have: the top two bits of a
  // handle say its hygiene, the rest is the index plus one.
  static constexpr std::uint32_t kMaxInputs = 0x3FFFFFFFu;

  constexpr Span() = default;

  // The span of the derive invocation.
  static constexpr Span call_site() { return Span{0}; }

  // rustc's Span::mixed_site(): at the call site, with local names resolved
  // at the macro's definition, and so are paths, in the derive's edition.
  static constexpr Span mixed_site() { return Span{kMixedBit}; }

  // The k-th entry of the host's span table.
  static constexpr Span input(std::uint32_t index) { return Span{index + 1}; }

  // Call-site hygiene located at `at` (rustc: Span::call_site().located_at(at)).
  // Located at the call site is the call site itself.
  static constexpr Span call_site_located_at(Span at) {
    if ((at.raw_ & kIndexMask) == 0) return call_site();
    return Span{(at.raw_ & kIndexMask) | kLocatedBit};
  }

  // Mixed-site hygiene located at `at` (rustc: Span::mixed_site().located_at(at)).
  // Located at the call site is the mixed site itself.
  static constexpr Span mixed_site_located_at(Span at) { return Span{(at.raw_ & kIndexMask) | kMixedBit}; }

  constexpr bool is_call_site() const { return raw_ == 0; }
  constexpr bool is_input() const { return raw_ != 0 && (raw_ & ~kIndexMask) == 0; }
  // Call-site hygiene located at an input span.
  constexpr bool is_located() const { return (raw_ & ~kIndexMask) == kLocatedBit; }
  // Mixed-site hygiene: the mixed site itself, or located at an input span.
  constexpr bool is_mixed_site() const { return (raw_ & ~kIndexMask) == kMixedBit; }
  // Whether the span is at an input span, whatever its hygiene.
  constexpr bool has_input_location() const { return (raw_ & kIndexMask) != 0; }

  // For input and located spans: the index into the host's span table.
  constexpr std::uint32_t input_index() const { return (raw_ & kIndexMask) - 1; }

  // The wire form used by the bridge; from_raw(s.raw()) == s.
  constexpr std::uint32_t raw() const { return raw_; }
  static constexpr Span from_raw(std::uint32_t raw) { return Span{raw}; }

  friend constexpr bool operator==(Span, Span) = default;

 private:
  static constexpr std::uint32_t kLocatedBit = 0x80000000u;
  static constexpr std::uint32_t kMixedBit = 0x40000000u;
  static constexpr std::uint32_t kIndexMask = 0x3FFFFFFFu;
  constexpr explicit Span(std::uint32_t raw) : raw_(raw) {}
  std::uint32_t raw_ = 0;
};

}  // namespace mintlend::tokens
