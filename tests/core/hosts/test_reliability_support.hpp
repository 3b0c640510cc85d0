// Helpers of the reliability tests: running the derive on a thread with a
// small, guarded stack and measuring how much of it was used; running it
// through the C ABI as the proc-macro does.
#pragma once

#include "corpus.hpp"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "derive/entry.hpp"
#include "hosts/bridge.hpp"
#include "hosts/c_abi.h"
#include "tokens/token.hpp"

namespace mintlend::testing {

// Runs `body` on a thread whose stack is exactly `stack_bytes` above a
// PROT_NONE guard page, so that an overflow faults instead of writing over
// the heap. Returns the bytes of stack the thread touched (its TLS
// included), found by painting the stack beforehand. Exceptions from
// `body` are rethrown here.
inline std::size_t run_on_small_stack(std::size_t stack_bytes, const std::function<void()>& body) {
  constexpr std::uint8_t kPaint = 0xA5;
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  stack_bytes = (stack_bytes + page - 1) / page * page;
  void* mapping = mmap(nullptr, stack_bytes + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) throw std::runtime_error("mmap failed");
  auto* guard = static_cast<std::uint8_t*>(mapping);
  std::uint8_t* stack = guard + page;
  mprotect(guard, page, PROT_NONE);
  std::memset(stack, kPaint, stack_bytes);

  struct Job {
    const std::function<void()>* body;
    std::exception_ptr error;
  } job{&body, nullptr};
  auto trampoline = [](void* arg) -> void* {
    auto* j = static_cast<Job*>(arg);
    try {
      (*j->body)();
    } catch (...) {
      j->error = std::current_exception();
    }
    return nullptr;
  };

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstack(&attr, stack, stack_bytes);
  pthread_t thread;
  int created = pthread_create(&thread, &attr, trampoline, &job);
  pthread_attr_destroy(&attr);
  if (created != 0) {
    munmap(mapping, stack_bytes + page);
    throw std::runtime_error("pthread_create failed");
  }
  pthread_join(thread, nullptr);

  std::size_t untouched = 0;
  while (untouched < stack_bytes && stack[untouched] == kPaint) ++untouched;
  munmap(mapping, stack_bytes + page);
  if (job.error) std::rethrow_exception(job.error);
  return stack_bytes - untouched;
}

// What the proc-macro host gets back from the C ABI.
struct AbiResult {
  int32_t status = -1;
  std::vector<std::uint8_t> bytes;

  std::string message() const { return std::string(bytes.begin(), bytes.end()); }
};

inline AbiResult derive_through_abi(const std::vector<std::uint8_t>& encoded, std::uint32_t span_count) {
  mintlend_output out{};
  AbiResult result;
  result.status = mintlend_derive(encoded.data(), encoded.size(), span_count, &out);
  result.bytes.assign(out.data, out.data + out.len);
  mintlend_output_free(&out);
  return result;
}

// encode → C ABI → decode; nullopt when the derive aborted.
inline std::optional<tokens::TokenStream> derive_through_bridge(const tokens::TokenStream& input,
                                                                std::uint32_t span_count) {
  AbiResult result = derive_through_abi(hosts::encode_tokens(input), span_count);
  if (result.status == MINTLEND_STATUS_ABORT) return std::nullopt;
  if (result.status != MINTLEND_STATUS_OK) throw std::runtime_error("C ABI internal error: " + result.message());
  return hosts::decode_tokens(result.bytes, span_count);
}

// The direct call, with an abort as nullopt.
inline std::optional<tokens::TokenStream> derive_directly(const tokens::TokenStream& input) {
  try {
    return derive::ml_derive(input);
  } catch (const derive::DeriveAbort&) {
    return std::nullopt;
  }
}

// Index of the first `compile_error` identifier, or npos.
inline std::size_t find_compile_error(const tokens::TokenStream& out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i].is_ident("compile_error")) return i;
  }
  return static_cast<std::size_t>(-1);
}

}  // namespace mintlend::testing

namespace mintlend::testing {

// The "src" strings of a JSON-lines corpus file (one object a line).
inline std::vector<std::string> corpus_sources(const std::string& path) {
  std::vector<std::string> sources;
  for (CorpusItem& item : read_corpus(path)) sources.push_back(std::move(item.src));
  return sources;
}

}  // namespace mintlend::testing
