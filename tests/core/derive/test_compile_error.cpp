/*
 * Checks how a derive error turns into tokens: the message becomes a ::core::compile_error! call
 * whose spans carry the start and the end of the place it complains about. The first tests look at
 * the flat token list by index, so they depend on the order in which the call is written. The
 * later ones check the string literal that carries the message, its escapes and that it lexes back
 * as one token.
 */
#include "derive/compile_error.hpp"

#include <gtest/gtest.h>

#include "test_expand_support.hpp"

namespace mintlend::testing {
namespace {

TEST(CompileError, EightTreesWithStartAndEndSpans) {
  derive::CompileError error(Span::input(3), Span::input(7), "bad thing");
  TokenStream out = error.to_compile_error();
  EXPECT_TRUE(same_tokens(out, "::core::compile_error! { \"bad thing\" }"));
  // The flat list also holds the literal inside the braces, which the tree count leaves out: 0 and
  // 1 are the leading ::, 2 is core, 3 and 4 the second ::, 5 compile_error, 6 the !, 7 the braces
  // and 8 the message.
  ASSERT_EQ(out.size(), 9u);
  EXPECT_EQ(out.tree_count(), 8u);
  // The leading `::` with mixed-site hygiene, so that `::core` resolves in
  // a 2015 crate too; at the start span all the same.
  EXPECT_EQ(out[0].span, Span::mixed_site_located_at(Span::input(3)));
  EXPECT_EQ(out[1].span, Span::mixed_site_located_at(Span::input(3)));
  for (std::size_t i = 2; i < 7; ++i) EXPECT_EQ(out[i].span, Span::input(3)) << i;
  EXPECT_EQ(out[7].span, Span::input(7));
  EXPECT_EQ(out[8].span, Span::input(7));
  EXPECT_EQ(out[0].spacing, Spacing::Joint);
  EXPECT_EQ(out[1].spacing, Spacing::Alone);
  EXPECT_EQ(out[3].spacing, Spacing::Joint);
  EXPECT_EQ(out[4].spacing, Spacing::Alone);
  EXPECT_EQ(out[6].spacing, Spacing::Alone);
}

TEST(CompileError, MessagesFollowOneAnother) {
  derive::CompileError error(Span::input(1), "first");
  error.combine(derive::CompileError(Span::input(2), "second"));
  TokenStream out = error.to_compile_error();
  EXPECT_TRUE(same_tokens(out, "::core::compile_error! { \"first\" } ::core::compile_error! { \"second\" }"));
  // Two messages of nine tokens each, so the second call starts at index 9 with its own spans.
  ASSERT_EQ(out.size(), 18u);
  EXPECT_EQ(out[0].span, Span::mixed_site_located_at(Span::input(1)));
  EXPECT_EQ(out[2].span, Span::input(1));
  EXPECT_EQ(out[9].span, Span::mixed_site_located_at(Span::input(2)));
  EXPECT_EQ(out[10].span, Span::mixed_site_located_at(Span::input(2)));
  EXPECT_EQ(out[11].span, Span::input(2));
  EXPECT_EQ(out[17].span, Span::input(2));
}

// A message at the call site (a parse error at the end of the input): the
// leading `::` is the mixed site itself, the rest the call site.
TEST(CompileError, AtTheCallSite) {
  TokenStream out = derive::CompileError(Span::call_site(), "unexpected end of input").to_compile_error();
  ASSERT_EQ(out.size(), 9u);
  EXPECT_EQ(out[0].span, Span::mixed_site());
  EXPECT_EQ(out[1].span, Span::mixed_site());
  for (std::size_t i = 2; i < 9; ++i) EXPECT_TRUE(out[i].span.is_call_site()) << i;
}

TEST(CompileError, NoMessagesNoTokens) { EXPECT_TRUE(derive::CompileError().to_compile_error().empty()); }

// text is the raw message, literal the Rust source expected for it, quotes included. A control
// byte such as 0x01 becomes an escape, while the two UTF-8 bytes of an accented letter pass
// through unchanged.
struct LiteralCase {
  const char* text;
  const char* literal;
};

class StringLiteral : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(StringLiteral, ValueIsTheMessage) {
  EXPECT_EQ(derive::string_literal(GetParam().text), GetParam().literal);
}

INSTANTIATE_TEST_SUITE_P(
    CompileError, StringLiteral,
    ::testing::Values(LiteralCase{"", "\"\""},
                      LiteralCase{"#[mintlend(may_borrow(A, B, C, D)]` [x] {y}",
                                  "\"#[mintlend(may_borrow(A, B, C, D)]` [x] {y}\""},
                      LiteralCase{"say \"hi\"", "\"say \\\"hi\\\"\""}, LiteralCase{"a\\b", "\"a\\\\b\""},
                      LiteralCase{"line\nnext\ttab\r", "\"line\\nnext\\ttab\\r\""},
                      LiteralCase{"nul\x01", "\"nul\\u{1}\""}, LiteralCase{"caf\xc3\xa9", "\"caf\xc3\xa9\""}));

// The literal lexes back as one string literal token.
TEST(CompileError, LiteralLexesAsOneToken) {
  TokenStream lexed = lex(std::string(derive::string_literal("odd \"quote\" and \\ and `#[x]`")));
  ASSERT_EQ(lexed.size(), 1u);
  EXPECT_TRUE(lexed[0].is_literal());
}

}  // namespace
}  // namespace mintlend::testing
