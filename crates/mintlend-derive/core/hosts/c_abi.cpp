#include "hosts/c_abi.h"

#include <utility>
#include <vector>

#include "derive/entry.hpp"
#include "hosts/bridge.hpp"
#include "tokens/arena.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

}  // namespace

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
  try {
    // The buffer's owner goes to the caller, who hands it back to
    // mintlend_output_free; plain new and delete keep <memory> out of the
    // build.
    Bytes* owned = new Bytes(std::move(outcome.bytes));  // NOLINT(cppcoreguidelines-owning-memory)
    out->data = owned->data();
    out->len = owned->size();
    out->owner = owned;
  } catch (...) {
    // Out of memory: the status goes back without its buffer.
  }
  return static_cast<int32_t>(outcome.status);
}

extern "C" void mintlend_output_free(mintlend_output* out) noexcept {
  if (out == nullptr) return;
  Bytes* owned = static_cast<Bytes*>(out->owner);
  *out = mintlend_output{nullptr, 0, nullptr};
  delete owned;  // NOLINT(cppcoreguidelines-owning-memory)
}
