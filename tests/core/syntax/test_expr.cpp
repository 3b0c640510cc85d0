// Expressions: the whole grammar round-trips; binary operators follow
// Rust's precedence and associativity (checked against hand-written
// groupings); struct literals are refused in `if`/`while`/`match`/`for`
// heads; block-like expressions end a statement at their `}`.
#include "test_syntax_support.hpp"

namespace mintlend::syntax_tests {
namespace {

using namespace syntax;
using testing::node_as;

// Parses short Rust expressions and checks the resulting trees from several sides. Most tests send
// source text through round_trip and then look at the tree that comes back: its shape as grouped()
// spells it with parentheses, its kind, or one child picked out with node_as. Refused input goes
// through parse_error_of instead, which yields a message and a position to compare. Where text may
// legitimately follow the expression, the test drives parse_stmt_expr with a cursor of its own. No
// test shares state with another.
std::string tokens_text(const TokenStream& ts) { return render(ts); }

// The expression with every operator application parenthesised.
std::string grouped(const Expr& e) {
  // Recursion follows the tree, so the parentheses show what the parser built and not what the
  // source said. Postfix forms add none of their own: `a? + b` gives `(a? + b)`. Parentheses in
  // the source are a node too, so `(a + b) * c` gives `(((a + b)) * c)`: one pair from the inner
  // sum, one from the Paren node, one from the product.
  const ExprNode& n = e.node;
  switch (n.kind) {
    // Compound assignments arrive here as well, since the Assign case can print only a plain ` =
    // `. That is how `a += b -= c` becomes `(a += (b -= c))`.
    case ExprKind::Binary: {
      std::string op;
      // An operator is held as a token sequence; joining the texts without spaces makes `<<=` come
      // out as one word however it is split.
      for (const Token& t : n.as_Binary.op.tokens) op += t.text;
      return "(" + grouped(*n.as_Binary.left) + " " + op + " " + grouped(*n.as_Binary.right) + ")";
    }
    case ExprKind::Assign:
      return "(" + grouped(*n.as_Assign.left) + " = " + grouped(*n.as_Assign.right) + ")";
    case ExprKind::Unary:
      return "(" + std::string(n.as_Unary.op.text) + grouped(*n.as_Unary.expr) + ")";
    case ExprKind::Reference:
      // The std::string is needed: adding the literal `"(&"` to the `const char*` from the
      // conditional would be pointer plus pointer, which does not compile. For `&&a` this case
      // runs twice and gives `(&(&a))`.
      return std::string("(&") + (n.as_Reference.mut_kw ? "mut " : "") + grouped(*n.as_Reference.expr) + ")";
    case ExprKind::Cast:
      return "(" + grouped(*n.as_Cast.expr) + " as " + tokens_text(to_tokens(*n.as_Cast.ty)) + ")";
    case ExprKind::Range: {
      const ExprRange& r = n.as_Range;
      std::string s = "(";
      // Either end may be absent, so each is tested first. The first `*` opens the optional and
      // the second follows the owned child. With both missing, `..` prints as `(..)`.
      if (r.start) s += grouped(**r.start);
      s += r.limits.is_closed() ? "..=" : "..";
      if (r.end) s += grouped(**r.end);
      return s + ")";
    }
    case ExprKind::Let:
      return "(let " + tokens_text(to_tokens(*n.as_Let.pat)) + " = " + grouped(*n.as_Let.expr) + ")";
    case ExprKind::Try:
      return grouped(*n.as_Try.expr) + "?";
    case ExprKind::Field:
      return grouped(*n.as_Field.base) + "." + tokens_text(to_tokens(n.as_Field.member));
    case ExprKind::MethodCall: {
      const ExprMethodCall& m = n.as_MethodCall;
      std::string s = grouped(*m.receiver) + "." + std::string(m.method.text) + "(";
      for (std::size_t i = 0; i < m.args.items.size(); ++i) s += (i ? ", " : "") + grouped(m.args.items[i]);
      return s + ")";
    }
    case ExprKind::Call: {
      const ExprCall& c = n.as_Call;
      std::string s = grouped(*c.func) + "(";
      for (std::size_t i = 0; i < c.args.items.size(); ++i) s += (i ? ", " : "") + grouped(c.args.items[i]);
      return s + ")";
    }
    case ExprKind::Index:
      return grouped(*n.as_Index.expr) + "[" + grouped(*n.as_Index.index) + "]";
    case ExprKind::Paren:
      // Keeps the written parentheses visible, so a case can tell `(a + b) * c` from a product
      // whose left side was grouped by precedence alone.
      return "(" + grouped(*n.as_Paren.expr) + ")";
    case ExprKind::Await:
      return grouped(*n.as_Await.base) + ".await";
    case ExprKind::Closure: {
      const ExprClosure& c = n.as_Closure;
      std::string s = "(|";
      // Prints the parameter patterns and then the body; `move`, `async` and a return type are
      // left out, so a grouping cannot be used to check them.
      for (std::size_t i = 0; i < c.inputs.items.size(); ++i)
        s += (i ? ", " : "") + tokens_text(to_tokens(*c.inputs.items[i].pat));
      return s + "| " + grouped(*c.body) + ")";
    }
    case ExprKind::Return:
      // A bare `return` gets no parentheses because it has no operand to group. With one, the
      // operand is the whole following expression: `return a + b` gives `(return (a + b))`.
      return n.as_Return.expr ? "(return " + grouped(**n.as_Return.expr) + ")" : "return";
    case ExprKind::Break:
      // The label is not printed: `break 'a x` would show as `(break x)`.
      return n.as_Break.expr ? "(break " + grouped(**n.as_Break.expr) + ")" : "break";
    // The remaining kinds are listed one by one with no default label, so a compiler that checks
    // switches over enums can warn when a new kind is not handled here.
    case ExprKind::Lit:
    case ExprKind::Path:
    case ExprKind::Array:
    case ExprKind::Async:
    case ExprKind::Block:
    case ExprKind::Const:
    case ExprKind::Continue:
    case ExprKind::ForLoop:
    case ExprKind::Group:
    case ExprKind::If:
    case ExprKind::Infer:
    case ExprKind::Loop:
    case ExprKind::Macro:
    case ExprKind::Match:
    case ExprKind::RawAddr:
    case ExprKind::Repeat:
    case ExprKind::Struct:
    case ExprKind::TryBlock:
    case ExprKind::Tuple:
    case ExprKind::Unsafe:
    case ExprKind::While:
    case ExprKind::Yield:
    case ExprKind::Verbatim:
      break;
  }
  // Falls back to the plain tokens, so operators nested inside such a form, as in `[a + b]`, are
  // not parenthesised. The spacing is that of render, which is why a path is expected as `usize ::
  // MAX`.
  return tokens_text(to_tokens(e));
}

struct PrecedenceCase {
  const char* text;
  // Must match the output of grouped() character for character, spaces included.
  const char* grouping;
};

// Rust differs from C++ in places: `&`, `^` and `|` bind tighter than comparisons, so `a & b == c`
// is `((a & b) == c)`. A cast binds tighter than `*`, so `1 + 2 as u8 * 3` is `(1 + ((2 as u8) *
// 3))`. Comparisons appear here only unchained.
TEST(ExprPrecedence, MatchesTheRustReference) {
  const PrecedenceCase cases[] = {
      {"a + b * c", "(a + (b * c))"},
      {"a * b + c", "((a * b) + c)"},
      {"a - b - c", "((a - b) - c)"},
      {"a / b % c * d", "(((a / b) % c) * d)"},
      {"a + b << c", "((a + b) << c)"},
      {"a << b >> c", "((a << b) >> c)"},
      {"a & b << c", "(a & (b << c))"},
      {"a ^ b & c", "(a ^ (b & c))"},
      {"a | b ^ c", "(a | (b ^ c))"},
      {"a == b | c", "(a == (b | c))"},
      {"a & b == c", "((a & b) == c)"},
      {"a < b && c >= d", "((a < b) && (c >= d))"},
      {"a <= b || c != d", "((a <= b) || (c != d))"},
      {"a || b && c", "(a || (b && c))"},
      {"a && b || c && d", "((a && b) || (c && d))"},
      {"a..b || c", "(a..(b || c))"},
      {"a..=b + 1", "(a..=(b + 1))"},
      {"..a + b", "(..(a + b))"},
      {"a..", "(a..)"},
      {"..", "(..)"},
      {"..=b", "(..=b)"},
      {"x = a..b", "(x = (a..b))"},
      {"a = b = c", "(a = (b = c))"},
      {"a += b -= c", "(a += (b -= c))"},
      {"a <<= b >> c", "(a <<= (b >> c))"},
      {"a >>= b", "(a >>= b)"},
      {"a &= b && c", "(a &= (b && c))"},
      {"a |= b | c", "(a |= (b | c))"},
      {"a = b || c", "(a = (b || c))"},
      {"-a * b", "((-a) * b)"},
      {"-a as u8", "((-a) as u8)"},
      {"a as u8 as usize", "((a as u8) as usize)"},
      {"1 + 2 as u8 * 3", "(1 + ((2 as u8) * 3))"},
      {"a as usize > b", "((a as usize) > b)"},
      {"!a.b()", "(!a.b())"},
      {"*a[0]", "(*a[0])"},
      {"&a + b", "((&a) + b)"},
      {"&mut a.b", "(&mut a.b)"},
      {"&&a", "(&(&a))"},
      {"a && &b", "(a && (&b))"},
      {"a & &b", "(a & (&b))"},
      {"a - -b", "(a - (-b))"},
      {"**&&3usize", "(*(*(&(&3usize))))"},
      {"a? + b", "(a? + b)"},
      {"f(a + b) * c", "(f((a + b)) * c)"},
      {"x.f(1).g + 2", "(x.f(1).g + 2)"},
      {"(a + b) * c", "(((a + b)) * c)"},
      {"a.await? * 2", "(a.await? * 2)"},
      {"|x| x + 1", "(|x| (x + 1))"},
      {"return a + b", "(return (a + b))"},
      {"break a = b", "(break (a = b))"},
      {"t.0.1 + t.2", "(t.0.1 + t.2)"},
      {"1 << 100 >> 98", "((1 << 100) >> 98)"},
      {"usize::MAX >> 62", "(usize :: MAX >> 62)"},
  };
  for (const PrecedenceCase& c : cases) {
    SCOPED_TRACE(c.text);
    Expr e = round_trip(c.text, expr_of);
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, and the trace names the text
    // that failed.
    EXPECT_EQ(grouped(e), c.grouping);
  }
}

// The value matched by a `let` ends before `&&` and `||` but still takes a comparison. So `a`
// alone belongs to the first `let`, `&& b` joins it from outside, and the second `let` takes all
// of `d == e`. If the value ran on, the whole condition would be a single Let node.
TEST(ExprPrecedence, LetChainsStopBeforeLazyBooleans) {
  tokens::LexedSource lexed = lex_or_fail("if let Some(x) = a && b || let c = d == e {}");
  Expr e = parse_expr(lexed.tokens);
  EXPECT_EQ(to_tokens(e), lexed.tokens);
  // Refers into the tree owned by `e`, so `e` has to stay alive while `cond` is used.
  const auto& cond = *node_as<ExprIf>(e.node).cond;
  EXPECT_EQ(grouped(cond), "(((let Some (x) = a) && b) || (let c = (d == e)))");
}

// Checks only that each form is accepted and prints back; a wrong grouping could still pass here,
// which is why the shape is checked in the precedence tests. The last row puts block-like
// expressions inside blocks, where `{ if a {} - 1 }` is a statement followed by the value `-1`.
TEST(ExprSyntax, WholeGrammarRoundTrips) {
  const char* cases[] = {
      "1", "-1", "true", "'x'", "b\"\\x00\"", "r#\"a\"#", "1.5f64", "2.5E1",
      "a::b::<T>::c", "<T as Tr>::C", "<[u8]>::len", "<u32>::BITS", "Self::X", "crate::f", "super::x", "self",
      "::core::mem::size_of::<Option<&'static str>>()",
      "f()", "f(a, b,)", "x.f::<u8, Vec<u8>>(a)", "x.0", "x.0.1", "x.a.b", "a[1][2]", "x?", "x.await",
      "(a, b)", "(a,)", "()", "(a)", "[1, 2, 3]", "[1]", "[]", "[0u8; 4]", "[x; N + 1]",
      "S { a: 1, b, ..base }", "S { a, .. }", "S { 0: x, 1: y }", "S {}", "<T as Tr>::Assoc { x: 1 }",
      "{ 1 }", "'a: { break 'a 1 }", "unsafe { f() }", "async { 1 }", "async move { x }", "const { N }",
      "try { 1 }",
      "if a { 1 } else if b { 2 } else { 3 }", "if let Some(x) = y { x } else { 0 }",
      "while x < 3 { x += 1; }", "'outer: while let Some(x) = it.next() { continue 'outer; }",
      "for x in 0..10 { s += x; }", "'l: for (a, b) in v.iter() {}", "loop { break; }", "'a: loop { break 'a 3; }",
      "match x { 0 => 1, 1 | 2 if y => { 2 } _ => 3 }", "match x { #![allow(unused)] #[cfg(a)] A => {} }",
      "match (1usize, Some(2usize)) { (a, Some(b)) if a < b => a + b, (_, None) => 0, (ref a, Some(_)) => *a }",
      "|| 1", "|x| x", "|x: u8, y| -> u8 { x + y }", "move |x| move |y| x + y", "async || 1", "async move |x| x",
      "for<'a> |x: &'a u8| -> &'a u8 { x }", "static || 1", "|(a, b): (u8, u8), [c, _]: [u8; 2]| a + b + c",
      "|#[attr] x| x",
      "&raw const x", "&raw mut x", "&raw", "&mut x", "&x", "*x", "!x", "-x",
      "return", "return 1", "break", "break 'a", "break 'a x", "continue", "continue 'a", "yield", "yield 1",
      "m!()", "m![1, 2]", "a::m! { x }", "three!() + three![]",
      "#[cfg(a)] x", "f(#[a] 1, #[b] 2)", "[#[a] 1]",
      "_", "x = _",
      "\"héllo\\\"\\\\\".len()", "c\"abc\".count_bytes()", "cr\"x\\y\".to_bytes().len()",
      "unsafe { core::mem::transmute::<[u8; 4], u32>([1, 0, 0, 0]) } as usize",
      "match 3usize { 0..2 => 1, 2.. => 3 }", "match 3usize { ..=2 => 1, _ => 3 }",
      "{ let x: usize = 3; let (y, z): (usize, usize) = (1, 2); y + z + x }",
      "{ let Some(x): Option<usize> = Some(2) else { panic!() }; x }",
      "{ #![allow(unused)] 3 }", "{ #[allow(unused)] let x = 1; x }",
      "{ struct G<T>(T); impl<T: Copy> G<T> where T: Clone { const N: usize = 2; } G::<u8>::N }",
      "{ fn f<'x>(x: &'x u8) -> impl Sized + use<'x> { x } 1 }",
      "{ if a {} - 1 }", "{ match x {}.len() }", "{ {} * 1 }", "{ loop {} x }", "{ unsafe {} (1) }",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    round_trip(text, expr_of);
  }
}

// Pairs forms that start alike and are told apart by a later token. The comma turns `(a)` into a
// tuple, `;` turns an array into a repeat, and `&raw` is a plain reference to a name `raw` unless
// `const` or `mut` and an operand follow.
TEST(ExprSyntax, KindsOfAmbiguousForms) {
  const std::pair<const char*, const char*> cases[] = {
      {"(a)", "paren"}, {"(a,)", "tuple"}, {"[a; 2]", "repeat"}, {"[a, 2]", "array"}, {"a.b()", "method_call"},
      {"a.b", "field"}, {"(a.b)()", "call"}, {"a::<u8>", "path"}, {"a < b", "binary"}, {"S {}", "struct"},
      {"&raw", "reference"}, {"&raw const x", "raw_addr"}, {"'a: {}", "block"}, {"_", "infer"},
      {"x.await", "await"}, {"true", "lit"}, {"m!{}", "macro"}, {"async {}", "async"}, {"async || {}", "closure"},
      {"const {}", "const"}, {"try {}", "try_block"}, {"0..", "range"},
  };
  for (const auto& [text, kind] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(kind_of(round_trip(text, expr_of)), kind);
  }
}

// In a head, the `{` after a path opens the body: `if x == S {}` compares `x` with `S` and has an
// empty body. Inside parentheses or call arguments the brace is no longer ambiguous, so `f(S {})`
// keeps its struct literal, and a struct pattern after `let` is unaffected.
TEST(ExprSyntax, StructLiteralsAreNotTakenInConditionHeads) {
  const std::pair<const char*, const char*> cases[] = {
      {"if x == S {}", "x == S"},
      {"while x {}", "x"},
      {"match S { _ => 1 }", "S"},
      {"if (S {}) == s {}", "(S {}) == s"},
      {"if x == (S { a: 1 }) {}", "x == (S {a : 1})"},
      {"if let S { a } = s {}", "let S {a} = s"},
      {"if f(S {}) {}", "f (S {})"},
  };
  for (const auto& [text, cond] : cases) {
    SCOPED_TRACE(text);
    Expr e = round_trip(text, expr_of);
    // A node holds one kind, so at most one of the three lookups below sets this pointer. It
    // points into `e`.
    const Expr* head = nullptr;
    if (auto* i = e.node.get_if<ExprIf>()) head = i->cond.operator->();
    if (auto* w = e.node.get_if<ExprWhile>()) head = w->cond.operator->();
    if (auto* m = e.node.get_if<ExprMatch>()) head = m->expr.operator->();
    // Has to be an ASSERT because the next line dereferences the pointer. It leaves the whole
    // test, so later cases do not run after such a failure.
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(render(to_tokens(*head)), cond);
  }
  Expr f = round_trip("for x in v {}", expr_of);
  EXPECT_EQ(render(to_tokens(*node_as<ExprForLoop>(f.node).expr)), "v");
  // A range may lack its end, so the parser must see that the `{` starts the loop body and not an
  // end value; the head is then just `0 ..`.
  Expr r = round_trip("for i in 0.. {}", expr_of);
  EXPECT_EQ(render(to_tokens(*node_as<ExprForLoop>(r.node).expr)), "0 ..");
}

TEST(ExprSyntax, BlockLikeExpressionsEndAStatement) {
  struct Case {
    const char* text;
    const char* expr;  // what parse_stmt_expr takes
    // The expected answer of expr_is_block_like for the expression taken. It is false once a
    // postfix is attached, as in `match x {}.len() + 1`, and false for an assignment even if its
    // value ends in `}`.
    bool block_like;
  };
  const Case cases[] = {
      {"if a {} - 1", "if a {}", true},
      {"match x {} (1)", "match x {}", true},
      {"{} * 1", "{}", true},
      {"loop {} x", "loop {}", true},
      {"unsafe {} [1]", "unsafe {}", true},
      {"'a: {} x", "'a : {}", true},
      {"match x {}.len() + 1", "match x {} . len () + 1", false},
      {"{ 1 }? + 1", "{1} ? + 1", false},
      {"a + b; c", "a + b", false},
      {"m! {} x", "m ! {}", true},
      {"x = if a { 1 } else { 2 }; y", "x = if a {1} else {2}", false},
  };
  // After a closing brace, `-`, `*`, `(` and `[` begin the next statement, while `.` and `?` carry
  // the expression on. Once it is carried on, ordinary operators apply again, so `{ 1 }? + 1` is
  // taken whole.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    tokens::LexedSource lexed = lex_or_fail(c.text);
    // Each case gets a fresh budget, so depth used by one cannot count against the next.
    DepthBudget budget;
    Cursor cur(lexed.tokens, budget);
    // Leaves the rest of the tokens to the caller. The whole-input route would not do here, as it
    // refuses leftovers: `1 2` fails there with an unexpected token.
    Expr e = parse_stmt_expr(cur);
    EXPECT_EQ(render(to_tokens(e)), c.expr);
    EXPECT_EQ(expr_is_block_like(e), c.block_like);
  }
}

// A shorthand field still has an expression, the path `a`, so code that walks field values needs
// no special case. The flag is what keeps the printer from writing `a: a`, which would break the
// round trip.
TEST(ExprSyntax, FieldValueShorthandPrintsOnlyTheName) {
  Expr e = round_trip("S { a, b: 2 }", expr_of);
  const auto& s = node_as<ExprStruct>(e.node);
  ASSERT_EQ(s.fields.size(), 2u);
  EXPECT_TRUE(s.fields.items[0].is_shorthand());
  EXPECT_EQ(render(to_tokens(*s.fields.items[0].expr)), "a");
  EXPECT_FALSE(s.fields.items[1].is_shorthand());
}

// Rust source has no spelling for a group without delimiters, so the stream is built by hand. Such
// a group must act like parentheses: the left operand of `*` is the whole `1 + 2`. If the parser
// looked through it, the product would bind to the `2` alone.
TEST(ExprSyntax, InvisibleGroupHoldsAnExpression) {
  TokenStream inner;
  inner.push_literal("1");
  inner.push_punct('+');
  inner.push_literal("2");
  TokenStream ts;
  ts.push_group(Delimiter::None, inner, Span::input(3));
  ts.push_punct('*');
  ts.push_literal("3");
  Expr e = parse_expr(ts);
  EXPECT_EQ(to_tokens(e), ts);
  EXPECT_EQ(kind_of(*node_as<ExprBinary>(e.node).left), "group");
}

struct ErrorCase {
  const char* text;
  const char* message;
  // Line and column, with lines counted from 1 and columns from 0: in `(1 2)` the `2` is at `1:3`.
  // Input that ends at the top level is reported at the `call site`, but an end inside a group is
  // reported at its opening delimiter, so `S { a: }` gives `1:2`.
  const char* at;
};

// `a ... b` is refused at its first dot, which shows that `...` is not read as a range `..`
// followed by a stray dot.
TEST(ExprSyntax, ErrorsAtTheOffendingToken) {
  const ErrorCase cases[] = {
      {"", "unexpected end of input, expected expression", "call site"},
      {"1 +", "unexpected end of input, expected expression", "call site"},
      {"(1 2)", "expected `,`, found `2`", "1:3"},
      {"f(1 2)", "expected `,`, found `2`", "1:4"},
      {"a.", "unexpected end of input, expected field, method or `await` after `.`", "call site"},
      {"a.f::<u8>", "unexpected end of input, expected `(`", "call site"},
      {"if a", "unexpected end of input, expected `{`", "call site"},
      {"match x { 1 2 }", "expected `=>`, found `2`", "1:12"},
      {"match x { 1 => 2 3 => 4 }", "expected `,` or `}`, found `3`", "1:17"},
      {"S { a: }", "unexpected end of input, expected expression", "1:2"},
      {"1 2", "unexpected token `2`", "1:2"},
      {"'a: x", "expected `loop`, `while`, `for` or `{` after a label, found `x`", "1:4"},
      {"struct", "expected expression, found `struct`", "1:0"},
      {"a ... b", "unexpected token `.`", "1:2"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.text);
    auto [message, at] = parse_error_of(c.text, expr_of);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(at, c.at);
  }
}

TEST(ExprSyntax, DeepNestingIsAParseErrorNotACrash) {
  // Each pair drives a different kind of nesting. Prefix forms such as `-` and `a = ` nest without
  // a closer, so their second string is empty.
  const std::pair<std::string, std::string> shapes[] = {
      {"(", ")"}, {"-", ""}, {"[", "]"}, {"{", "}"}, {"f(", ")"}, {"a = ", ""}, {"|x| ", ""}, {"if a { ", " }"},
      {"&", ""}, {"!", ""}};
  for (const auto& [open, close] : shapes) {
    SCOPED_TRACE(open);
    std::string text;
    for (int i = 0; i < 3000; ++i) text += open;
    text += "1";
    // Closers keep the brackets balanced, so the depth is what gets reported and not a missing
    // delimiter.
    for (int i = 0; i < 3000; ++i) text += close;
    auto [message, at] = parse_error_of(text, expr_of);
    EXPECT_EQ(message, "nesting too deep for derive(MintLend)");
  }
  // An operator or method chain makes the tree one level deeper per link:
  // chains of ordinary length parse, a chain of thousands is refused like
  // any other deep nesting (printing and destroying the tree recurse over it).
  for (const char* link : {" + 1", ".f()", "?", "[0]", " as u8"}) {
    SCOPED_TRACE(link);
    std::string chain = "x";
    for (int i = 0; i < 100; ++i) chain += link;
    round_trip(chain, expr_of);
    std::string long_chain = "x";
    for (int i = 0; i < 5000; ++i) long_chain += link;
    // The two lengths only bracket the limit: 100 links must pass and 5000 must fail. The limit
    // can be moved between them without touching this test.
    EXPECT_EQ(parse_error_of(long_chain, expr_of).first, "nesting too deep for derive(MintLend)");
  }
}

}  // namespace
}  // namespace mintlend::syntax_tests
