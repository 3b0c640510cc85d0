// Expressions, one struct per kind, covering the whole Rust expression
// grammar. Array lengths, const arguments, const defaults and
// discriminants are expressions, and through blocks and closures they can
// hold patterns, statements and items; those nodes live with their own
// categories and are held here through Box / std::vector.
//
// Expr's special members are defined out of line (expressions.cpp), so a
// translation unit that only holds or destroys an Expr needs none of the
// pattern, statement or item headers.
#pragma once

#include <type_traits>
#include <variant>

#include "syntax/generics.hpp"
#include "syntax/types.hpp"

namespace mintlend::syntax {

struct Pat;
struct Stmt;
struct Item;
struct Block;

// `'a:` before a loop or a block.
struct Label {
  Lifetime name;
  Token colon;
};

// A binary operator with its puncts as written (`+`, `&&` is two puncts,
// `<<=` three).
enum class BinaryOp : std::uint8_t {
  Add, Sub, Mul, Div, Rem,
  And, Or,                       // `&&` `||`
  BitXor, BitAnd, BitOr, Shl, Shr,
  Eq, Lt, Le, Ne, Ge, Gt,
  AddAssign, SubAssign, MulAssign, DivAssign, RemAssign,
  BitXorAssign, BitAndAssign, BitOrAssign, ShlAssign, ShrAssign,
};
struct BinOp {
  BinaryOp kind = BinaryOp::Add;
  std::vector<Token> tokens;
};

// A field name after `.` or in a struct literal: an identifier, or a tuple
// index literal. A float literal such as `0.1` after the dot (as in
// `t.0.1`) is kept as the one token it was written as: two indices.
struct Member {
  std::variant<Ident, Token> node;
};

struct ExprArray {  // `[a, b]`
  GroupToken bracket;
  Punctuated<Expr> elems;
};
struct ExprAssign {  // `a = b`
  Box<Expr> left;
  Token eq;
  Box<Expr> right;
};
struct ExprAsync {  // `async { … }`, `async move { … }`
  Token async_kw;
  std::optional<Token> move_kw;
  Box<Block> block;
};
struct ExprAwait {  // `fut.await`
  Box<Expr> base;
  Token dot;
  Token await_kw;
};
struct ExprBinary {  // `a + b`, `a += b`
  Box<Expr> left;
  BinOp op;
  Box<Expr> right;
};
struct ExprBlock {  // `'a: { … }`
  std::optional<Label> label;
  Box<Block> block;
};
struct ExprBreak {  // `break 'a value`
  Token break_kw;
  std::optional<Lifetime> label;
  std::optional<Box<Expr>> expr;
};
struct ExprCall {  // `f(a, b)`
  Box<Expr> func;
  GroupToken paren;
  Punctuated<Expr> args;
};
struct ExprCast {  // `x as T`
  Box<Expr> expr;
  Token as_kw;
  Box<Type> ty;
};
struct ClosureParam {  // `#[attr] pat: Type`
  std::vector<Attribute> attrs;
  Box<Pat> pat;
  std::optional<Token> colon;
  std::optional<Box<Type>> ty;  // present exactly when colon is
};
struct ExprClosure {  // `for<'a> static async move |a, b: T| -> R { … }`
  std::optional<BoundLifetimes> lifetimes;
  std::optional<Token> const_kw;
  std::optional<Token> static_kw;
  std::optional<Token> async_kw;
  std::optional<Token> move_kw;
  Token or1;  // `||` with no parameters is two puncts: or1 and or2
  Punctuated<ClosureParam> inputs;
  Token or2;
  ReturnType output;
  Box<Expr> body;
};
struct ExprConst {  // `const { … }`
  Token const_kw;
  Box<Block> block;
};
struct ExprContinue {  // `continue 'a`
  Token continue_kw;
  std::optional<Lifetime> label;
};
struct ExprField {  // `a.b`, `t.0`
  Box<Expr> base;
  Token dot;
  Member member;
};
struct ExprForLoop {  // `'a: for pat in expr { … }`
  std::optional<Label> label;
  Token for_kw;
  Box<Pat> pat;
  Token in_kw;
  Box<Expr> expr;
  Box<Block> body;
};
struct ExprGroup {  // an expression in an invisible group (`$e:expr`)
  GroupToken group;
  Box<Expr> expr;
};
struct ExprIf {  // `if cond { … } else …`; the else branch is an ExprIf or an ExprBlock
  Token if_kw;
  Box<Expr> cond;
  Box<Block> then_branch;
  std::optional<Token> else_kw;
  std::optional<Box<Expr>> else_branch;
};
struct ExprIndex {  // `a[i]`
  Box<Expr> expr;
  GroupToken bracket;
  Box<Expr> index;
};
struct ExprInfer {  // `_`
  Token underscore;
};
struct ExprLet {  // `let pat = expr` in `if`/`while` conditions and chains
  Token let_kw;
  Box<Pat> pat;
  Token eq;
  Box<Expr> expr;
};
struct ExprLit {  // a literal token, or the identifier `true` / `false`
  Token lit;
};
struct ExprLoop {  // `'a: loop { … }`
  std::optional<Label> label;
  Token loop_kw;
  Box<Block> body;
};
struct ExprMacro {  // `m!(…)`
  Macro mac;
};
struct Guard {  // `if cond` of a match arm
  Token if_kw;
  Box<Expr> cond;
};
struct Arm {
  std::vector<Attribute> attrs;
  Box<Pat> pat;
  std::optional<Guard> guard;
  Punct2 fat_arrow;
  Box<Expr> body;
  std::optional<Token> comma;
};
struct ExprMatch {  // `match x { #![attr] p if g => e, … }`
  Token match_kw;
  Box<Expr> expr;
  GroupToken brace;
  std::vector<Attribute> inner_attrs;
  std::vector<Arm> arms;
};
struct ExprMethodCall {  // `x.f::<T>(a)`
  Box<Expr> receiver;
  Token dot;
  Ident method;
  std::optional<AngleBracketedArgs> turbofish;
  GroupToken paren;
  Punctuated<Expr> args;
};
struct ExprParen {  // `(e)`
  GroupToken paren;
  Box<Expr> expr;
};
struct ExprPath {  // `a::b::<T>`, `<T as Tr>::C`
  std::optional<QSelf> qself;
  Path path;
};
// `..` (two puncts), `..=` (three); `...` is not an expression operator.
struct RangeLimits {
  std::vector<Token> tokens;
  bool is_closed() const { return tokens.size() == 3; }
};
struct ExprRange {  // `a..b`, `a..`, `..b`, `..`, `a..=b`, `..=b`
  std::optional<Box<Expr>> start;
  RangeLimits limits;
  std::optional<Box<Expr>> end;
};
struct ExprRawAddr {  // `&raw const x`, `&raw mut x`
  Token and_token;
  Token raw_kw;
  Token const_or_mut;
  Box<Expr> expr;
};
struct ExprReference {  // `&x`, `&mut x`
  Token and_token;
  std::optional<Token> mut_kw;
  Box<Expr> expr;
};
struct ExprRepeat {  // `[x; n]`
  GroupToken bracket;
  Box<Expr> expr;
  Token semi;
  Box<Expr> len;
};
struct ExprReturn {  // `return`, `return x`
  Token return_kw;
  std::optional<Box<Expr>> expr;
};
struct FieldValue {  // `name: expr`, `0: expr`, or the shorthand `name`
  std::vector<Attribute> attrs;
  Member member;
  std::optional<Token> colon;
  Box<Expr> expr;  // for the shorthand, a path of the name (not printed)

  bool is_shorthand() const { return !colon; }
};
struct ExprStruct {  // `S { a: 1, b, ..base }`, `S { a, .. }`
  std::optional<QSelf> qself;
  Path path;
  GroupToken brace;
  Punctuated<FieldValue> fields;
  std::optional<Punct2> dot2;
  std::optional<Box<Expr>> rest;  // the base after `..`, if written
};
struct ExprTry {  // `x?`
  Box<Expr> expr;
  Token question;
};
struct ExprTryBlock {  // `try { … }`
  Token try_kw;
  Box<Block> block;
};
struct ExprTuple {  // `()`, `(a,)`, `(a, b)`
  GroupToken paren;
  Punctuated<Expr> elems;
};
struct ExprUnary {  // `*x`, `!x`, `-x`
  Token op;
  Box<Expr> expr;
};
struct ExprUnsafe {  // `unsafe { … }`
  Token unsafe_kw;
  Box<Block> block;
};
struct ExprWhile {  // `'a: while cond { … }`
  std::optional<Label> label;
  Token while_kw;
  Box<Expr> cond;
  Box<Block> body;
};
struct ExprYield {  // `yield`, `yield x`
  Token yield_kw;
  std::optional<Box<Expr>> expr;
};
struct ExprVerbatim {  // tokens kept without structure
  TokenStream tokens;
};

struct Expr {
  // Outer attributes written before the expression (`#[cfg(x)] a`).
  std::vector<Attribute> attrs;
  std::variant<ExprLit, ExprPath, ExprArray, ExprAssign, ExprAsync, ExprAwait, ExprBinary, ExprBlock, ExprBreak,
               ExprCall, ExprCast, ExprClosure, ExprConst, ExprContinue, ExprField, ExprForLoop, ExprGroup, ExprIf,
               ExprIndex, ExprInfer, ExprLet, ExprLoop, ExprMacro, ExprMatch, ExprMethodCall, ExprParen, ExprRange,
               ExprRawAddr, ExprReference, ExprRepeat, ExprReturn, ExprStruct, ExprTry, ExprTryBlock, ExprTuple,
               ExprUnary, ExprUnsafe, ExprWhile, ExprYield, ExprVerbatim>
      node;

  Expr();
  template <class Kind, class = std::enable_if_t<!std::is_same_v<std::decay_t<Kind>, Expr>>>
  Expr(Kind kind) : node(std::move(kind)) {}  // NOLINT(google-explicit-constructor)
  Expr(const Expr& other);
  Expr(Expr&& other) noexcept;
  Expr& operator=(const Expr& other);
  Expr& operator=(Expr&& other) noexcept;
  ~Expr();
};

}  // namespace mintlend::syntax
