// Tests that read the shared corpus or Debian's crate sources, which a
// contributor's clone may not have.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "corpus.hpp"

namespace mintlend::testing {

// The corpus sits beside the repository (`../shared/corpus`) on the
// project's machines and in CI, not in a contributor's clone: the tests that
// read it skip without it, saying what they need. CI sets
// MINTLEND_REQUIRE_CORPUS=1, so that there a missing corpus fails instead of
// passing unread.
inline std::string corpus_dir() {
  return std::filesystem::path(MINTLEND_SHARED_DIR "/corpus").lexically_normal().string();
}
inline std::string corpus_file(const std::string& name) { return corpus_dir() + "/" + name; }

inline bool corpus_required() {
  const char* value = std::getenv("MINTLEND_REQUIRE_CORPUS");
  return value != nullptr && std::string(value) == "1";
}

// Empty when every path (a file or a folder) exists; otherwise what is
// missing and how to get it.
inline std::string missing_inputs(std::initializer_list<std::string> paths) {
  for (const std::string& path : paths) {
    std::error_code error;
    if (std::filesystem::exists(path, error)) continue;
    if (path.starts_with(corpus_dir())) {
      return "needs " + path +
             ": the project's shared corpus, which sits beside the repository as ../shared/corpus";
    }
    return "needs " + path + ": Debian's crate sources, installed by scripts/install-corpus-crates";
  }
  return {};
}

}  // namespace mintlend::testing

// In a test body: skip (or, where the corpus is required, fail) unless every
// path can be read.
#define MINTLEND_NEEDS_FILES(...)                                                             \
  do {                                                                                        \
    const std::string mintlend_missing_ = ::mintlend::testing::missing_inputs({__VA_ARGS__}); \
    if (!mintlend_missing_.empty()) {                                                         \
      if (::mintlend::testing::corpus_required()) FAIL() << mintlend_missing_;                \
      GTEST_SKIP() << mintlend_missing_;                                                      \
    }                                                                                         \
  } while (false)
