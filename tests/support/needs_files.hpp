// Tests that read the shared corpus or Debian's crate sources, which a
// contributor's clone may not have.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "corpus.hpp"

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
