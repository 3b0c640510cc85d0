// Arbitrary bytes through the C ABI: the first four bytes are the span
// table size, the rest is the token buffer. The decoder must refuse
// garbage with the internal-error status; whatever it accepts must derive
// without a crash, and an Ok output must decode again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "hosts/bridge.hpp"
#include "hosts/c_abi.h"
#include "fuzz_support.hpp"
#include "tokens/arena.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mintlend;
  if (size < 4) return 0;
  std::uint32_t span_count;
  std::memcpy(&span_count, data, 4);
  // An exact copy, so reads past the buffer hit the sanitizer's red zone.
  std::vector<std::uint8_t> buffer(data + 4, data + size);
  mintlend_output out{};
  int32_t status = mintlend_derive(buffer.empty() ? nullptr : buffer.data(), buffer.size(), span_count, &out);
  if (status != MINTLEND_STATUS_OK && status != MINTLEND_STATUS_ABORT && status != MINTLEND_STATUS_INTERNAL_ERROR) {
    fuzz::finding("unknown status");
  }
  std::vector<std::uint8_t> bytes(out.data, out.data + out.len);
  mintlend_output_free(&out);
  mintlend_output_free(&out);  // twice is allowed
  if (status == MINTLEND_STATUS_OK) {
    try {
      tokens::ArenaScope scope;
      hosts::decode_tokens(bytes, span_count);
    } catch (const hosts::BridgeError& error) {
      fuzz::finding("an Ok output does not decode", error.what());
    }
  } else if (bytes.empty()) {
    fuzz::finding("a failure came back without its message");
  }
  return 0;
}
