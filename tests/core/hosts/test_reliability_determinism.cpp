// The derive's output depends on its input only: every corpus item derived
// twice in one process, with the heap in another state the second time,
// gives the same bytes, and so does the road through the C ABI.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "needs_files.hpp"
#include "text_output.hpp"
#include "test_reliability_support.hpp"
#include "tokens/arena.hpp"
#include "tokens/lexer.hpp"
#include "tokens/print.hpp"

namespace mintlend::testing {
namespace {

using tokens::LexedSource;
using tokens::TokenStream;

struct Item {
  TokenStream tokens;
  std::uint32_t span_count = 0;
};

std::vector<Item> corpus_items() {
  std::vector<Item> items;
  for (const char* file : {"items.jsonl", "tricky.jsonl"}) {
    for (const std::string& src : corpus_sources(corpus_file(file))) {
      tokens::LexResult lexed = tokens::lex(src);
      if (lexed.ok()) {
        items.push_back(Item{lexed.source.tokens, static_cast<std::uint32_t>(lexed.source.spans.size())});
      } else {
        ADD_FAILURE() << "corpus item does not lex: " << src.substr(0, 200);
      }
    }
  }
  return items;
}

// The bytes of a result: the bridge encoding (kinds, spacing, delimiters,
// spans, texts), or a marker for an abort.
std::vector<std::uint8_t> bytes_of(const std::optional<TokenStream>& out) {
  if (!out) return {0xAB, 0x0B};
  return hosts::encode_tokens(*out);
}

// Leaves the heap fragmented: many live blocks of scattered sizes, every
// other one freed, so that the next run's nodes land elsewhere.
std::vector<std::unique_ptr<std::uint8_t[]>> scramble_heap() {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> size(1, 4096);
  std::vector<std::unique_ptr<std::uint8_t[]>> blocks;
  for (int k = 0; k < 50'000; ++k) {
    std::size_t n = size(random);
    blocks.push_back(std::make_unique<std::uint8_t[]>(n));
    blocks.back()[n - 1] = static_cast<std::uint8_t>(k);
  }
  for (std::size_t k = 0; k < blocks.size(); k += 2) blocks[k].reset();
  return blocks;
}

TEST(ReliabilityDeterminism, CorpusOutputsAreIdenticalAcrossRunsAndHosts) {
  MINTLEND_NEEDS_FILES(corpus_file("items.jsonl"), corpus_file("tricky.jsonl"));
  // The lexed items live through the test; each derive gets an arena of
  // its own, as a host gives it, and its result is taken out as bytes.
  tokens::ArenaScope corpus_arena;
  std::vector<Item> items = corpus_items();
  ASSERT_GT(items.size(), 100u);

  std::vector<std::vector<std::uint8_t>> first;
  first.reserve(items.size());
  for (const Item& item : items) {
    tokens::ArenaScope arena;
    first.push_back(bytes_of(derive_directly(item.tokens)));
  }

  auto held = scramble_heap();
  std::size_t differing = 0;
  // Backwards, so that no call sees the heap its first run saw.
  for (std::size_t k = items.size(); k-- > 0;) {
    tokens::ArenaScope arena;
    // And every node at another offset in its arena than the first time.
    (void)arena.arena().allocate(1 + k % 251, 1);
    std::vector<std::uint8_t> second = bytes_of(derive_directly(items[k].tokens));
    if (second != first[k] && differing++ < 5) {
      ADD_FAILURE() << "second run differs for " << tokens::to_display_string(items[k].tokens).substr(0, 300);
    }
  }
  EXPECT_EQ(differing, 0u);

  differing = 0;
  for (std::size_t k = 0; k < items.size(); ++k) {
    tokens::ArenaScope arena;
    std::vector<std::uint8_t> bridged = bytes_of(derive_through_bridge(items[k].tokens, items[k].span_count));
    if (bridged != first[k] && differing++ < 5) {
      ADD_FAILURE() << "C ABI output differs for " << tokens::to_display_string(items[k].tokens).substr(0, 300);
    }
  }
  EXPECT_EQ(differing, 0u);
}

}  // namespace
}  // namespace mintlend::testing
