// Every struct, enum and union of the shared corpus (items.jsonl: real
// crates; tricky.jsonl: hand-written hard cases) parses as a derive input
// and prints back to exactly its lexed tokens.
//
// Items written inside a macro call's body may hold macro_rules!
// fragments (`$name`, `$($x)*`), which no derive ever receives as such;
// those that fail to parse and contain `$` are counted as skipped.
#include <filesystem>
#include <string>
#include <vector>

#include "needs_files.hpp"
#include "test_syntax_support.hpp"
#include "tokens/arena.hpp"

namespace mintlend::syntax_tests {
namespace {

namespace fs = std::filesystem;

struct Counts {
  std::size_t total = 0, parsed = 0, round_tripped = 0, skipped_fragments = 0, failed = 0;
  std::vector<std::string> failures;
};

void run_file(const fs::path& file, Counts& counts) {
  std::vector<testing::CorpusItem> items;
  try {
    items = testing::read_corpus(file.string());
  } catch (const std::exception& e) {
    FAIL() << e.what();
  }
  for (const testing::CorpusItem& item : items) {
    ++counts.total;
    tokens::ArenaScope arena;  // one item's tokens and tree at a time
    tokens::LexResult lexed_or = tokens::lex(item.src);
    if (!lexed_or.ok()) {
      ++counts.failed;
      counts.failures.push_back(item.id + ": lex: " + lexed_or.error->message);
      continue;
    }
    const tokens::LexedSource& lexed = lexed_or.source;
    std::string detail;
    try {
      syntax::DeriveInput input = syntax::parse_derive_input(lexed.tokens);
      ++counts.parsed;
      std::string diff = first_difference(lexed.tokens, syntax::to_tokens(input));
      if (diff.empty()) {
        ++counts.round_tripped;
        continue;
      }
      detail = "round trip: " + diff;
    } catch (const syntax::ParseError& e) {
      if (item.in_macro && item.src.find('$') != std::string::npos) {
        ++counts.skipped_fragments;
        continue;
      }
      detail = where(lexed, e.start()) + ": " + e.message();
    }
    ++counts.failed;
    counts.failures.push_back(item.id + ": " + detail);
  }
}

void report(const char* name, const Counts& c) {
  std::printf("[corpus %s] items %zu, parsed %zu, round-tripped %zu, skipped ($ fragments) %zu, failed %zu\n", name,
              c.total, c.parsed, c.round_tripped, c.skipped_fragments, c.failed);
  std::size_t shown = 0;
  for (const std::string& f : c.failures) {
    if (++shown > 25) break;
    ADD_FAILURE() << f;
  }
  EXPECT_EQ(c.failed, 0u);
}

TEST(CorpusItems, RealCratesParseAndRoundTrip) {
  MINTLEND_NEEDS_FILES(testing::corpus_file("items.jsonl"));
  Counts counts;
  run_file(testing::corpus_file("items.jsonl"), counts);
  EXPECT_GT(counts.total, 1000u);
  report("items", counts);
}

TEST(CorpusItems, TrickyItemsParseAndRoundTrip) {
  MINTLEND_NEEDS_FILES(testing::corpus_file("tricky.jsonl"));
  Counts counts;
  run_file(testing::corpus_file("tricky.jsonl"), counts);
  EXPECT_GT(counts.total, 100u);
  report("tricky", counts);
}

}  // namespace
}  // namespace mintlend::syntax_tests
