// Patterns: the kind each form parses to, exact round trips, and refusals.
#include <gtest/gtest.h>

#include <string>

#include "syntax/items.hpp"
#include "syntax/parsers.hpp"
#include "syntax/patterns.hpp"
#include "syntax/print.hpp"
#include "test_syntax_support.hpp"
#include "tokens/lexer.hpp"

using namespace mintlend;
using namespace mintlend::syntax;

namespace {

using mintlend::testing::node_as;
using syntax_tests::lex_ok;

// Gives each parse its own DepthBudget and then demands the end of the tokens, so a form that
// matches only the front of the text throws instead of passing. Callers also hand in temporaries
// and read the tree afterwards, so the returned Pat has to stay usable once the token stream
// argument is gone.
Pat parse_whole_pat(const TokenStream& tokens) {
  DepthBudget budget;
  Cursor c(tokens, budget);
  Pat pat = parse_pat(c);
  expect_end(c);
  return pat;
}

struct PatCase {
  const char* text;
  PatKind kind;
};

// Turns a node type into its PatKind value, so the rows below name the type they expect and the
// same type serves for `holds` and `node_as` elsewhere.
template <class T>
PatKind kind_of() {
  return mintlend::testing::kind_holding<T, PatNode>();
}

TEST(Patterns, EachFormParsesToItsKindAndPrintsBack) {
  const PatCase cases[] = {
      {"x", kind_of<PatIdent>()},
      {"ref x", kind_of<PatIdent>()},
      {"mut x", kind_of<PatIdent>()},
      {"ref mut x", kind_of<PatIdent>()},
      {"x @ Some(_)", kind_of<PatIdent>()},
      {"whole @ ..", kind_of<PatIdent>()},
      {"r#type", kind_of<PatIdent>()},
      {"_", kind_of<PatWild>()},
      {"..", kind_of<PatRest>()},
      {"1", kind_of<PatLit>()},
      {"-1", kind_of<PatLit>()},
      {"-1.5e3", kind_of<PatLit>()},
      {"b'a'", kind_of<PatLit>()},
      {"\"text\"", kind_of<PatLit>()},
      {"true", kind_of<PatLit>()},
      {"1..=9", kind_of<PatRange>()},
      {"'a'..='z'", kind_of<PatRange>()},
      {"-5..0", kind_of<PatRange>()},
      {"0..", kind_of<PatRange>()},
      {"..=9", kind_of<PatRange>()},
      {"1...9", kind_of<PatRange>()},
      {"MIN..=MAX", kind_of<PatRange>()},
      {"i32::MIN..=-1", kind_of<PatRange>()},
      {"<T as Tr>::LOW..=Self::HIGH", kind_of<PatRange>()},
      {"a::b::C", kind_of<PatPath>()},
      {"::std::option::Option::None", kind_of<PatPath>()},
      {"<T as Trait>::CONST", kind_of<PatPath>()},
      {"Self", kind_of<PatPath>()},
      {"crate::A", kind_of<PatPath>()},
      {"Foo::<u8>::BAR", kind_of<PatPath>()},
      {"()", kind_of<PatTuple>()},
      {"(a,)", kind_of<PatTuple>()},
      {"(a, .., b)", kind_of<PatTuple>()},
      {"(..)", kind_of<PatTuple>()},
      {"Some(x)", kind_of<PatTupleStruct>()},
      {"Self(a, b)", kind_of<PatTupleStruct>()},
      {"<T>::Variant(a, ..)", kind_of<PatTupleStruct>()},
      {"S { a, ref mut b, c: 1, .. }", kind_of<PatStruct>()},
      {"S { 0: x, 1: ref y }", kind_of<PatStruct>()},
      {"S { #[cfg(x)] a, #[cfg(y)] .. }", kind_of<PatStruct>()},
      {"S { box b, }", kind_of<PatStruct>()},
      {"S {}", kind_of<PatStruct>()},
      {"[a, b @ .., c]", kind_of<PatSlice>()},
      {"[]", kind_of<PatSlice>()},
      {"&x", kind_of<PatReference>()},
      {"&mut x", kind_of<PatReference>()},
      {"&&x", kind_of<PatReference>()},
      {"&(a, b)", kind_of<PatReference>()},
      {"box x", kind_of<PatBox>()},
      {"A | B", kind_of<PatOr>()},
      {"| A | B", kind_of<PatOr>()},
      {"Some(1 | 2) | None", kind_of<PatOr>()},
      {"(x)", kind_of<PatParen>()},
      {"(A | B)", kind_of<PatParen>()},
      {"m!(a, b)", kind_of<PatMacro>()},
      {"a::m![x]", kind_of<PatMacro>()},
      {"const { N + 1 }", kind_of<PatConst>()},
  };
  for (const PatCase& c : cases) {
    SCOPED_TRACE(c.text);
    TokenStream input = lex_ok(c.text);
    // A ParseError is caught per row and recorded as a failure, so one refused form doesn't hide
    // the results of the rows after it.
    try {
      Pat pat = parse_whole_pat(input);
      EXPECT_EQ(pat.node.kind, c.kind);
      // The kind alone would miss a dropped token: `| A | B` and `A | B` are both PatOr, and
      // `(a,)` is a tuple with or without its comma in the tree. Comparing the whole stream makes
      // the tree account for each of them.
      EXPECT_EQ(to_tokens(pat), input);
    } catch (const ParseError& e) {
      ADD_FAILURE() << "parse error: " << e.message();
    }
  }
}

TEST(Patterns, StructureOfBindingsAndStructFields) {
  Pat bound = parse_whole_pat(lex_ok("ref mut whole @ [first, ..]"));
  const auto& id = node_as<PatIdent>(bound.node);
  EXPECT_TRUE(id.ref_kw && id.mut_kw && id.at);
  EXPECT_EQ(id.ident, "whole");
  // Asserted, not expected, because the next line dereferences the subpattern.
  ASSERT_TRUE(id.subpat);
  EXPECT_TRUE((*id.subpat)->node.holds<PatSlice>());

  Pat st = parse_whole_pat(lex_ok("Point { x: 0, ref y, .. }"));
  const auto& s = node_as<PatStruct>(st.node);
  // Two fields, not three: the `..` is kept apart in `rest`. The comma written before it still
  // belongs to the field list, which is why `trailing()` holds below.
  ASSERT_EQ(s.fields.size(), 2u);
  EXPECT_FALSE(s.fields.items[0].is_shorthand());
  EXPECT_EQ(s.fields.items[0].member->text, "x");
  EXPECT_TRUE(s.fields.items[1].is_shorthand());
  EXPECT_TRUE(s.fields.trailing());
  EXPECT_TRUE(s.rest);

  Pat range = parse_whole_pat(lex_ok("0..=9"));
  const auto& r = node_as<PatRange>(range.node);
  EXPECT_TRUE(r.is_inclusive());
  EXPECT_TRUE(r.start && r.end);

  Pat half = parse_whole_pat(lex_ok("5.."));
  // An open range is still a PatRange, with its missing bound left empty rather than filled in.
  EXPECT_FALSE(node_as<PatRange>(half.node).end);
}

TEST(Patterns, InvisibleGroupsFromMacroFragments) {
  // `$p:pat` reaches us as a None-delimited group.
  TokenStream inner = lex_ok("Some(x)");
  TokenStream input;
  input.push_group(Delimiter::None, inner, Span::input(7));
  Pat pat = parse_whole_pat(input);
  EXPECT_TRUE(pat.node.holds<PatGroup>());
  EXPECT_EQ(to_tokens(pat), input);

  // A fragment that is no pattern is kept as written.
  TokenStream expr;
  // Inside the group a pattern parse could take `a` but would leave `+ b` over. The expected
  // result is a PatVerbatim holding the group, not a ParseError.
  expr.push_group(Delimiter::None, lex_ok("a + b"));
  Pat verbatim = parse_whole_pat(expr);
  EXPECT_TRUE(verbatim.node.holds<PatVerbatim>());
  EXPECT_EQ(to_tokens(verbatim), expr);
}

TEST(Patterns, MalformedPatternsAreRefused) {
  // Each text lexes, since lex_ok runs outside EXPECT_THROW, so the refusal has to come from the
  // parser. The rows cover a field after `..`, a missing or doubled comma, and operators with
  // nothing after them. `1 ..= ` fails although `0..` is accepted above, because an inclusive
  // range needs its end.
  for (const char* text : {"S { .., a }", "(a b)", "[a,, b]", "&", "x @", "A |", "S { a: }", "1 ..= "}) {
    SCOPED_TRACE(text);
    TokenStream input = lex_ok(text);
    EXPECT_THROW(parse_whole_pat(input), ParseError);
  }
}

TEST(Patterns, DeepNestingIsAnErrorNotACrash) {
  std::string text;
  // Each round adds a reference and a parenthesis, so 5000 rounds nest 10000 patterns. The parser
  // has to give up with a ParseError before its recursion exhausts the stack.
  for (int i = 0; i < 5000; ++i) text += "&(";
  text += "x";
  for (int i = 0; i < 5000; ++i) text += ")";
  TokenStream input = lex_ok(text);
  EXPECT_THROW(parse_whole_pat(input), ParseError);
}

}  // namespace
