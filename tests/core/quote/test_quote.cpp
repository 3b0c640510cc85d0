/*
 * Checks how a template written as source text turns into a token stream. Constructing a Template
 * parses the text and notes its `#name` holes; expand() then matches arguments to those holes by
 * name, and expand_into() appends the same result to a stream the caller already holds. The tests
 * compare results through shape(), which shows texts, joint marks and nesting but no spans, so
 * spans and group sizes are asserted separately by token index. The last tests cover rejected
 * templates and arguments, and the small helpers that write operators, lifetimes and separated
 * lists.
 */
#include "quote/quote.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "text_output.hpp"

namespace mintlend::quote {
namespace {

// A compact form of a stream: identifiers and literals as written, puncts
// with `~` when joint, groups as their delimiters around their contents.
std::string shape(const TokenStream& ts, std::size_t begin, std::size_t end) {
  std::string out;
  // A group is stored as one token followed by its contents, and next_sibling() steps past those
  // contents. For `( a ) b`, the group sits at 0 with group_size 1, so the walk goes from 0 to 2.
  // Stepping by one would print `a` twice, since the recursion below already writes it.
  for (std::size_t i = begin; i < end; i = ts.next_sibling(i)) {
    if (!out.empty()) out += ' ';
    const Token& t = ts[i];
    if (t.is_group()) {
      // The last alternative, for a group that is none of the three bracket kinds, prints
      // guillemets so that an invisible group still shows in the expected text.
      const char* open = t.delimiter == Delimiter::Parenthesis ? "(" : t.delimiter == Delimiter::Brace ? "{" : t.delimiter == Delimiter::Bracket ? "[" : "«";
      const char* close = t.delimiter == Delimiter::Parenthesis ? ")" : t.delimiter == Delimiter::Brace ? "}" : t.delimiter == Delimiter::Bracket ? "]" : "»";
      std::string inner = shape(ts, i + 1, i + 1 + t.group_size);
      // An empty group prints without inner spaces, so `()` and `( y )` are the two forms that
      // expected strings use.
      out += std::string(open) + (inner.empty() ? "" : " " + inner + " ") + close;
    } else {
      out += t.text;
      if (t.is_joint()) out += '~';
    }
  }
  return out;
}
std::string shape(const TokenStream& ts) { return shape(ts, 0, ts.size()); }

struct FixedCase {
  const char* source;
  const char* expected;
};

class FixedTokens : public ::testing::TestWithParam<FixedCase> {};

// With no holes there are no arguments, so what comes out is the template's own tokens, and each
// must carry the call-site span.
TEST_P(FixedTokens, SpacingFollowsTheTokenWritingRules) {
  Template t(GetParam().source);
  TokenStream out = t.expand({});
  EXPECT_EQ(shape(out), GetParam().expected);
  for (const Token& token : out.tokens) EXPECT_TRUE(token.span.is_call_site()) << token.text;
}

// Joint marks follow the operator, not mere adjacency in the source. The first half of `::`, `=>`,
// `->` and `>>` is joint, as is a lifetime's apostrophe, while `&'ml` and `,>` leave `&` and `,`
// alone. In `>>::` the second `>` is alone although a colon touches it, and `+=` comes out as two
// alone puncts.
INSTANTIATE_TEST_SUITE_P(
    Quote, FixedTokens,
    ::testing::Values(FixedCase{"mintlend::MintLend", "mintlend :~ : MintLend"},
                      FixedCase{"A => B", "A =~ > B"},
                      FixedCase{"fn f() -> Self", "fn f () -~ > Self"},
                      FixedCase{"X<Y<Z>> for", "X < Y < Z >~ > for"},
                      FixedCase{">>::mint_lend", ">~ > :~ : mint_lend"},
                      FixedCase{"&'ml Self", "& '~ ml Self"},
                      FixedCase{"impl<'ml, 'ml_inner,>", "impl < '~ ml , '~ ml_inner , >"},
                      FixedCase{"*this", "* this"},
                      FixedCase{"this.clone()", "this . clone ()"},
                      FixedCase{"a: b, c += d", "a : b , c + = d"},
                      FixedCase{"{ [ ( ) ] }", "{ [ () ] }"},
                      FixedCase{"match *this { }", "match * this {}"},
                      FixedCase{"", ""}));

TEST(Quote, HolesTakeTheirTokensWithTheirSpans) {
  Template t("impl<#params> X for #name { fn f() { #body } }");
  // Holes are listed in the order the template mentions them, including one nested two groups
  // deep.
  std::vector<std::string> holes(t.holes().begin(), t.holes().end());
  EXPECT_EQ(holes, (std::vector<std::string>{"params", "name", "body"}));

  syntax::Ident name{"Pair", Span::input(4)};
  TokenStream params;
  params.push_ident("T", Span::input(7));
  params.push_punct(',', Spacing::Alone, Span::input(8));
  params.push_ident("U", Span::input(9));
  TokenStream body;
  body.push_punct('*');
  body.push_ident("x", Span::input(11));

  // The arguments mix token streams with a syntax::Ident, and both kinds are accepted in one call.
  TokenStream out = t.expand({{"params", params}, {"name", name}, {"body", body}});
  EXPECT_EQ(shape(out), "impl < T , U > X for Pair { fn f () { * x } }");
  // The count is flat: a group adds one token for itself plus its contents, and its closing
  // delimiter adds none. The outer brace is token 9 and its contents are tokens 10 to 15, which
  // gives the size 6 checked below.
  ASSERT_EQ(out.size(), 16u);
  EXPECT_EQ(out[2].span, Span::input(7));
  EXPECT_EQ(out[4].span, Span::input(9));
  EXPECT_TRUE(out[5].span.is_call_site());  // `>` from the template
  EXPECT_EQ(out[8].span, Span::input(4));
  // Group sizes cover the interpolated contents.
  EXPECT_EQ(out[9].group_size, 6u);
  EXPECT_EQ(out[13].group_size, 2u);
}

// One argument serves both places, and both copies keep the input span.
TEST(Quote, ARepeatedHoleIsFilledEachTime) {
  Template t("#n<#n>");
  syntax::Ident n{"S", Span::input(0)};
  TokenStream out = t.expand({{"n", n}});
  EXPECT_EQ(shape(out), "S < S >");
  EXPECT_EQ(out[0].span, Span::input(0));
  EXPECT_EQ(out[2].span, Span::input(0));
}

// Only the hole vanishes; the template's punctuation around it stays, so the comma after `'ml`
// remains directly before `>`.
TEST(Quote, AnEmptyHoleLeavesNothing) {
  Template t("impl<'ml, #params> S<#args>");
  TokenStream out = t.expand({{"params", TokenStream{}}, {"args", TokenStream{}}});
  EXPECT_EQ(shape(out), "impl < '~ ml , > S < >");
}

// A lifetime is two tokens, apostrophe and name, each with its own span. Token 0 is the template's
// `&`, so they land at 1 and 2.
TEST(Quote, LifetimeArgumentsKeepBothSpans) {
  syntax::Lifetime lt;
  lt.apostrophe = Token::punct('\'', Spacing::Joint, Span::input(2));
  lt.name = syntax::Ident{"a", Span::input(3)};
  TokenStream out = Template("&#lt u8").expand({{"lt", lt}});
  EXPECT_EQ(shape(out), "& '~ a u8");
  EXPECT_EQ(out[1].span, Span::input(2));
  EXPECT_EQ(out[2].span, Span::input(3));
}

// Expanding into a stream appends to it: inside a group the caller holds
// open, with group sizes counted from the new tokens, and without
// disturbing a copy of the stream taken before.
TEST(Quote, ExpandIntoAppendsAfterWhatTheStreamHolds) {
  Template t("f(#x) [#x, g { #x }]");
  TokenStream x;
  x.push_ident("y", Span::input(1));
  for (std::size_t before : {0u, 1u, 5u}) {
    SCOPED_TRACE(before);
    TokenStream out;
    for (std::size_t k = 0; k < before; ++k) out.push_ident("a");
    // The copy is taken before the group opens, so if later writes reached storage shared with it,
    // its size or its texts would change.
    const TokenStream earlier = out;
    std::size_t open = out.open_group(Delimiter::Brace);
    t.expand_into(out, {{"x", x}});
    out.close_group(open);
    EXPECT_EQ(shape(out, before, out.size()), "{ f ( y ) [ y , g { y } ] }");
    // For five earlier tokens the stream ends at 15: the brace is at index 5 and the nine tokens
    // after it are its contents, 15 - 5 - 1.
    EXPECT_EQ(out[before].group_size, out.size() - before - 1);
    EXPECT_EQ(earlier.size(), before);
    for (const Token& token : earlier.tokens) EXPECT_EQ(token.text, "a");
  }
}

TEST(Quote, MisuseIsAProgrammingError) {
  EXPECT_THROW(Template("( ]"), tokens::InternalError);
  EXPECT_THROW(Template("{"), tokens::InternalError);
  EXPECT_THROW(Template("}"), tokens::InternalError);
  EXPECT_THROW(Template("# x"), tokens::InternalError);
  EXPECT_THROW(Template("\"str\""), tokens::InternalError);
  // An expansion keeps its holes and open groups on the stack: the
  // template's limits are checked when it is made, the limits themselves allowed.
  auto holes = [](std::size_t n) {
    // The names are numbered to be distinct, since a repeated hole takes a single argument.
    std::string source;
    for (std::size_t k = 0; k < n; ++k) source += " #h" + std::to_string(k);
    return source;
  };
  // Each pair of parentheses becomes one group token, so `((()))` expands to three tokens and the
  // size equals the depth.
  auto nested = [](std::size_t n) { return std::string(n, '(') + std::string(n, ')'); };
  EXPECT_EQ(Template(holes(Template::kMaxHoles)).holes().size(), Template::kMaxHoles);
  EXPECT_THROW(Template(holes(Template::kMaxHoles + 1)), tokens::InternalError);
  EXPECT_EQ(Template(nested(Template::kMaxDepth)).expand({}).size(), Template::kMaxDepth);
  EXPECT_THROW(Template(nested(Template::kMaxDepth + 1)), tokens::InternalError);
  Template t("#a #b");
  // The arguments must match the holes exactly: leaving out `b` throws, and so does a surplus `c`.
  EXPECT_THROW(t.expand({{"a", TokenStream{}}}), tokens::InternalError);
  EXPECT_THROW(t.expand({{"a", TokenStream{}}, {"b", TokenStream{}}, {"c", TokenStream{}}}), tokens::InternalError);
}

TEST(Quote, HelpersWriteCallSiteTokens) {
  TokenStream out;
  push_op(out, "::");
  push_lifetime(out, "ml");
  push_op(out, "=>");
  EXPECT_EQ(shape(out), ":~ : '~ ml =~ >");

  tokens::Vector<TokenStream> items(3, TokenStream{});
  items[0].push_ident("a");
  items[1].push_ident("b");
  items[2].push_ident("c");
  EXPECT_EQ(shape(join(items, ',')), "a , b , c");
  // The third argument asks for a separator after the last item too. With no items nothing is
  // written, even then.
  EXPECT_EQ(shape(join(items, ',', true)), "a , b , c ,");
  EXPECT_EQ(shape(join({}, ',', true)), "");
}

}  // namespace
}  // namespace mintlend::quote
