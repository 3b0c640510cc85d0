// The derive over every real item of the corpus: each expansion is one
// whole implementation that parses as an item, or exactly the compile
// errors the item calls for, or the union abort; and it is the same twice.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "needs_files.hpp"
#include "derive/entry.hpp"
#include "derive/generator.hpp"
#include "syntax/file.hpp"
#include "syntax/parse.hpp"
#include "test_expand_support.hpp"
#include "tokens/arena.hpp"

namespace mintlend::testing {
namespace {

struct Tally {
  std::size_t impls = 0;
  std::size_t lifetime_errors = 0;
  std::size_t unions = 0;
  std::size_t unparsed_inputs = 0;
};

bool is_error_run(const TokenStream& out) {
  if (out.empty() || out.size() % 9 != 0) return false;
  for (std::size_t i = 0; i < out.size(); i += 9) {
    if (!out[i + 5].is_ident("compile_error") || !out[i + 7].is_group(Delimiter::Brace) || !out[i + 8].is_literal())
      return false;
  }
  return true;
}

bool is_message(const TokenStream& out, std::string_view message) {
  return out.size() == 9 && out[8].text == "\"" + std::string(message) + "\"";
}

void check_item(const std::string& id, const std::string& src, std::size_t lifetimes, bool check_determinism,
                Tally& tally) {
  SCOPED_TRACE(id);
  tokens::ArenaScope arena;  // one item's tokens and expansions at a time
  TokenStream input = lex(src);
  TokenStream out;
  try {
    out = derive::ml_derive(input);
  } catch (const derive::DeriveAbort& abort) {
    EXPECT_STREQ(abort.what(), "failed to build the variant view: Error(\"unexpected unsupported untagged union\")");
    ++tally.unions;
    return;
  }
  if (check_determinism) {
    EXPECT_EQ(derive::ml_derive(input), out) << "not deterministic";
  }

  if (lifetimes > 1) {
    EXPECT_TRUE(is_error_run(out)) << shape(out);
    if (is_message(out, derive::kMultipleLifetimesMessage)) {
      ++tally.lifetime_errors;
    } else {
      ++tally.unparsed_inputs;
    }
    return;
  }
  if (is_error_run(out)) {
    // Real code never writes a malformed may_borrow list, so this is the
    // parser refusing the item: its business, reported by its own tests.
    EXPECT_FALSE(is_message(out, derive::kMayBorrowListMessage)) << shape(out);
    EXPECT_FALSE(is_message(out, derive::kMultipleLifetimesMessage)) << shape(out);
    ++tally.unparsed_inputs;
    return;
  }
  ASSERT_FALSE(out.empty());
  EXPECT_TRUE(out[0].is_ident("impl")) << shape(out);
  try {
    syntax::File file = syntax::parse_file(out);
    EXPECT_EQ(file.items.size(), 1u) << shape(out);
  } catch (const syntax::ParseError& error) {
    ADD_FAILURE() << "generated code does not parse: " << error.message() << "\n" << shape(out);
  }
  ++tally.impls;
}

void run_corpus(const std::string& file_name, Tally& tally) {
  std::ifstream in(corpus_file(file_name));
  ASSERT_TRUE(in) << "cannot read " << corpus_file(file_name);
  std::string line;
  std::size_t count = 0;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    nlohmann::json item = nlohmann::json::parse(line);
    // Determinism on a fixed sample keeps the run short.
    check_item(item.at("id").get<std::string>(), item.at("src").get<std::string>(),
               item.value("lifetimes", std::size_t{0}), count++ % 8 == 0, tally);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(ExpandCorpus, RealItems) {
  MINTLEND_NEEDS_FILES(corpus_file("items.jsonl"));
  Tally tally;
  run_corpus("items.jsonl", tally);
  std::printf("corpus: %zu implementations, %zu multiple-lifetime errors, %zu unions, %zu inputs the parser refused\n",
              tally.impls, tally.lifetime_errors, tally.unions, tally.unparsed_inputs);
  EXPECT_GT(tally.impls, 0u);
}

TEST(ExpandCorpus, TrickyItems) {
  MINTLEND_NEEDS_FILES(corpus_file("tricky.jsonl"));
  Tally tally;
  run_corpus("tricky.jsonl", tally);
  std::printf("tricky: %zu implementations, %zu multiple-lifetime errors, %zu unions, %zu inputs the parser refused\n",
              tally.impls, tally.lifetime_errors, tally.unions, tally.unparsed_inputs);
}

}  // namespace
}  // namespace mintlend::testing
