// Blocks and statements: which statement kinds a block's contents split
// into, exact round trips, and refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "syntax/items.hpp"
#include "syntax/parsers.hpp"
#include "syntax/print.hpp"
#include "syntax/statements.hpp"
#include "test_syntax_support.hpp"
#include "tokens/lexer.hpp"

using namespace mintlend;
using namespace mintlend::syntax;

namespace {

using mintlend::testing::checked_at;
using mintlend::testing::node_as;
using syntax_tests::lex_ok;

// The braces belong to the text, as parse_block reads the group itself. expect_end then refuses
// anything written after the closing brace.
Block parse_whole_block(const TokenStream& tokens) {
  DepthBudget budget;
  Cursor c(tokens, budget);
  Block block = parse_block(c);
  expect_end(c);
  return block;
}

// One letter per statement: L let, I item, E expression with `;`,
// V expression without `;`, M macro, ; empty.
std::string shape(const Block& block) {
  // Both E and V come from StmtKind::Expr and differ only in whether a semicolon was stored.
  // `as_Expr` is read only under that kind.
  std::string s;
  for (const Stmt& stmt : block.stmts) {
    switch (stmt.node.kind) {
      case StmtKind::Local: s += 'L'; break;
      case StmtKind::Item: s += 'I'; break;
      case StmtKind::Expr: s += stmt.node.as_Expr.semi ? 'E' : 'V'; break;
      case StmtKind::Macro: s += 'M'; break;
      case StmtKind::Empty: s += ';'; break;
    }
  }
  return s;
}

struct BlockCase {
  const char* text;
  const char* shape;
};

TEST(Statements, BlocksSplitIntoStatementsAndPrintBack) {
  // The shapes pin down where a statement ends. `if a { b() } c` is two statements because the
  // `if` ends at its brace, yet `.to_string()` or `?` after the brace continues the same
  // expression. Likewise `vec![1, 2].len();` is an expression, not a macro statement. In `;; a;;`
  // the first semicolon after `a` belongs to it, giving `;;E;`.
  const BlockCase cases[] = {
      {"{}", ""},
      {"{ 1 }", "V"},
      {"{ a; b }", "EV"},
      {"{ let x; }", "L"},
      {"{ let x: u8; }", "L"},
      {"{ let (a, mut b): (u8, u8) = (1, 2); }", "L"},
      {"{ let Some(x) = opt else { return; }; }", "L"},
      {"{ let Ok(x) | Err(x) = r; }", "L"},
      {"{ #[allow(unused)] let x = 1; }", "L"},
      {"{ let x = if a { 1 } else { 2 }; x }", "LV"},
      {"{ if a { b() } c }", "VV"},
      {"{ match x { _ => {} } loop { break; } while c {} for i in 0..3 {} }", "VVVV"},
      {"{ unsafe { f() } { inner } 'outer: loop {} }", "VVV"},
      {"{ if a { 1 } else { 2 }.to_string(); }", "E"},
      {"{ match x { _ => v }? ; }", "E"},
      {"{ println!(\"{}\", x); }", "M"},
      {"{ m! { a b } m!(x) }", "MM"},
      {"{ vec![1, 2].len(); }", "E"},
      {"{ a::b!(c); }", "M"},
      {"{ x == y!(z) }", "V"},
      {"{ fn helper() {} struct S; impl S {} use a::b; helper() }", "IIIIV"},
      {"{ #[derive(Clone)] struct S; }", "I"},
      {"{ const N: usize = 3; static S: u8 = 0; }", "II"},
      {"{ const { assert!(true) }; }", "E"},
      {"{ macro_rules! m { () => {} } m!() }", "IM"},
      {"{ ;; a;; }", ";;E;"},
      {"{ #![allow(unused)] x }", "V"},
      {"{ #[cfg(x)] f(); #[cfg(y)] { g() } }", "EV"},
      {"{ return; }", "E"},
      {"{ break 'a }", "V"},
      {"{ async move { x.await } }", "V"},
      {"{ let f = |a: u8, (b, c)| a + b; }", "L"},
      {"{ union::f(); }", "E"},
      {"{ let union = 1; union }", "LV"},
      {"{ unsafe fn u() {} unsafe { u() } }", "IV"},
      {"{ let x = S { a: 1 }; }", "L"},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.text);
    TokenStream input = lex_ok(c.text);
    try {
      Block block = parse_whole_block(input);
      EXPECT_EQ(shape(block), c.shape);
      // Covers what the shape can't show, such as the inner attribute in `{ #![allow(unused)] x
      // }`, whose shape is just `V`.
      EXPECT_EQ(to_tokens(block), input);
    } catch (const ParseError& e) {
      ADD_FAILURE() << "parse error: " << e.message();
    }
  }
}

TEST(Statements, LetPiecesLandWhereWritten) {
  Block block = parse_whole_block(lex_ok("{ let Some(v): Option<u8> = get() else { panic!() }; }"));
  const auto& local = node_as<Local>(checked_at(block.stmts, 0).node);
  // The type annotation wraps the pattern: the local holds a PatType, and `Some(v)` sits inside
  // it.
  const auto& typed = node_as<PatType>(local.pat.node);
  EXPECT_TRUE(typed.pat->node.holds<PatTupleStruct>());
  ASSERT_TRUE(local.init);
  EXPECT_TRUE(local.init->else_kw);
  // `diverge` is the block after `else`. It is asserted because the next line dereferences it to
  // count its one statement, the panic.
  ASSERT_TRUE(local.init->diverge);
  EXPECT_EQ((*local.init->diverge)->stmts.size(), 1u);

  Block inner = parse_whole_block(lex_ok("{ #![deny(warnings)] }"));
  EXPECT_EQ(inner.inner_attrs.size(), 1u);
}

TEST(Statements, MalformedBlocksAreRefused) {
  // Several rows are near misses of accepted blocks. `{ a b }` lacks the separator that an `if`
  // wouldn't need, `{ let x = 1 }` lacks the semicolon that a final expression may omit, and `{
  // #[attr] }` has an outer attribute with no statement to attach to, while `#![...]` may stand
  // alone.
  for (const char* text : {"{ a b }", "{ let }", "{ let x = ; }", "{ let x = 1 }", "{ f() g() }",
                           "{ let x = 1 else ; }", "{ #[attr] }"}) {
    SCOPED_TRACE(text);
    TokenStream input = lex_ok(text);
    EXPECT_THROW(parse_whole_block(input), ParseError);
  }
}

TEST(Statements, DeeplyNestedBlocksAreAnErrorNotACrash) {
  std::string text;
  // Five thousand empty blocks, one inside the other. The text lexes, so the ParseError has to
  // come from the parser's limit on depth.
  for (int i = 0; i < 5000; ++i) text += "{";
  for (int i = 0; i < 5000; ++i) text += "}";
  TokenStream input = lex_ok(text);
  EXPECT_THROW(parse_whole_block(input), ParseError);
}

}  // namespace
