#include "hosts/c_abi.h"

#include <cstdlib>

#include "derive/entry.hpp"
#include "hosts/bridge.hpp"
#include "tokens/arena.hpp"

extern "C" int32_t mintlend_derive(const uint8_t* input, size_t input_len, uint32_t span_count,
                                   mintlend_output* out) noexcept {
  if (out == nullptr) return MINTLEND_STATUS_INTERNAL_ERROR;
  *out = mintlend_output{nullptr, 0, nullptr};
  if (input == nullptr && input_len != 0) return MINTLEND_STATUS_INTERNAL_ERROR;

  mintlend::hosts::Outcome outcome;
  {
    // Everything the call builds, from the decoded input to the derive's
    // tokens, lives in this arena and goes with it; the output has been
    // encoded into outcome.bytes (its own storage) by then.
    mintlend::tokens::ArenaScope scope;
    outcome = mintlend::hosts::run_derive({input, input_len}, span_count, &mintlend::derive::ml_derive);
  }
  // The buffer (from malloc) goes to the caller, who hands it back to
  // mintlend_output_free.
  std::size_t len = outcome.bytes.size();
  std::uint8_t* owned = outcome.bytes.release();
  out->data = owned;
  out->len = owned != nullptr ? len : 0;
  out->owner = owned;
  return static_cast<int32_t>(outcome.status);
}

extern "C" void mintlend_output_free(mintlend_output* out) noexcept {
  if (out == nullptr) return;
  void* owned = out->owner;
  *out = mintlend_output{nullptr, 0, nullptr};
  std::free(owned);  // NOLINT(cppcoreguidelines-no-malloc)
}
