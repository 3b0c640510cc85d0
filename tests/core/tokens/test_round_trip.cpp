// Lexing the display form of lexed text gives back the same tokens (kinds,
// texts, spacing, delimiters; spans aside): the printer loses nothing that
// the lexer reads. rustc's display form is not reversible for every stream
// (`0 . 1` prints as `0.1`, one float), but it is for the code people write,
// which the corpus check covers.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "needs_files.hpp"
#include "token_description.hpp"
#include "tokens/arena.hpp"
#include "tokens/lexer.hpp"
#include "tokens/print.hpp"

namespace mintlend::tokens {
namespace {

// The stream without its spans.
TokenStream without_spans(TokenStream s) {
  Token* tokens = s.tokens.edit();
  for (std::size_t i = 0; i < s.size(); ++i) tokens[i].span = Span::call_site();
  return s;
}

// Empty when `source` round-trips, else what went wrong.
std::string round_trip_failure(const std::string& source) {
  LexResult first = lex(source);
  if (!first.ok()) return "lex error: " + first.error->message + " at " + to_string(first.error->at);
  const TokenStream& tokens = first.source.tokens;
  std::string display = to_display_string(tokens);
  LexResult second = lex(display);
  if (!second.ok()) {
    return "display does not lex: " + second.error->message + " at " + to_string(second.error->at) + "\n" +
           display;
  }
  const TokenStream& again = second.source.tokens;
  if (without_spans(tokens) == without_spans(again)) return {};
  return "tokens differ:\n  " + testing::describe(tokens) + "\n  " + testing::describe(again);
}

TEST(RoundTrip, Table) {
  const std::vector<std::string> sources = {
      "impl<'ml, T> a::B<'ml, S<T>> for S<T> where T: Copy + 'static { fn f(this: &'ml Self) -> Self { *this } }",
      "#[derive(Debug)] /// doc \"quoted\" \\ 'x'\npub(crate) struct S<'a, T: ?Sized + 'a, const N: usize = 3> where [T; N]: Sized { a: &'a T, b: [u8; N], }",
      "enum E { A = 1 << 3, B(u8, (i8, i16)), C { x: fn(u8) -> u8 }, D = -1isize as _, }",
      "x.0.1 1..2 1..=2 a..b ..= ... 1. 2.5e-3f32 0x1F_u8 b'\\'' br#\"a\"b\"# c\"x\" cr\"y\"",
      "'a 'static '_ 'r#fn 'a' '\\n' '\\u{1F600}' r#match r#a $x $crate #![inner] //! inner doc\n/** block\n * doc */",
      "a::<b>::c -> => >>= <<= != == && || += -= *= /= %= ^= &= |= :: ; , ? ~ @",
      "m!{ a b } m![x] m!(y) f(x)(y) [x][0] {x}.y (a).b",
      "struct T(#[mintlend(clone)] String, Box<dyn Fn(&str) -> Option<&'static str> + Send>);",
      "union U { a: u8, b: f32 } type A = for<'a> fn(&'a u8) -> &'a u8; const X: [u8; { let a = 1; a + 1 }] = [0; 2];",
      "é日本 ünï \"é☃\" /// é ☃ \x01\n x",
  };
  for (const std::string& source : sources) EXPECT_EQ(round_trip_failure(source), "") << source;
}

TEST(RoundTrip, CorpusItems) {
  MINTLEND_NEEDS_FILES(mintlend::testing::corpus_file("tricky.jsonl"), mintlend::testing::corpus_file("items.jsonl"));
  for (const char* file : {"tricky.jsonl", "items.jsonl"}) {
    std::ifstream in(mintlend::testing::corpus_file(file));
    ASSERT_TRUE(in) << "cannot read " << mintlend::testing::corpus_file(file);
    std::string line;
    while (std::getline(in, line)) {
      nlohmann::json item = nlohmann::json::parse(line);
      ArenaScope arena;  // one item's tokens at a time
      std::string source = item.at("src").get<std::string>();
      std::string failure = round_trip_failure(source);
      EXPECT_EQ(failure, "") << item.at("id").get<std::string>();
    }
  }
}

// Random text made of token fragments: the lexer either fails with a
// position inside the text or gives well-formed groups, and printing never
// fails.
TEST(RoundTrip, RandomTextIsHandled) {
  const std::vector<std::string> fragments = {
      "a", "r#b", "'c", "'d'", "1", "2.5", "0x", "1e", "\"s\"", "\"", "'", "(", ")", "[", "]", "{", "}", ".", ":",
      "=", ">", "<", "#", "!", "$", "/// d\n", "//! e\n", "/* c */", "/*", "*/", " ", "\n", "//x\n", "-", "&", "é",
      "b'x'", "br\"y\"", "r#\"z\"#", "\\", "\r", "\xff", "\t", "_", "c\"", "r#", "0b2",
  };
  std::mt19937 random(12345);
  std::uniform_int_distribution<std::size_t> pick(0, fragments.size() - 1);
  std::uniform_int_distribution<int> length(0, 40);
  for (int round = 0; round < 5000; ++round) {
    std::string source;
    for (int k = length(random); k > 0; --k) source += fragments[pick(random)];
    ArenaScope arena;  // one text's tokens at a time
    LexResult result = lex(source);
    if (!result.ok()) {
      EXPECT_FALSE(result.error->message.empty());
      EXPECT_GE(result.error->at.line, 1u);
      continue;
    }
    const LexedSource& lexed = result.source;
    ASSERT_EQ(lexed.spans.size(), lexed.tokens.size());
    for (std::size_t i = 0; i < lexed.tokens.size(); ++i) {
      const Token& t = lexed.tokens[i];
      ASSERT_LE(i + 1 + t.group_size, lexed.tokens.size()) << source;
      EXPECT_NE(t.delimiter == Delimiter::None && t.is_group(), true) << source;
      EXPECT_EQ(t.span, Span::input(static_cast<std::uint32_t>(i)));
    }
    (void)to_display_string(lexed.tokens);
    (void)to_span_string(lexed.tokens, lexed.spans);
  }
}

}  // namespace
}  // namespace mintlend::tokens
