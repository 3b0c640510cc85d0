// Expressions, one struct per kind, covering the whole Rust expression
// grammar. Array lengths, const arguments, const defaults and
// discriminants are expressions, and through blocks and closures they can
// hold patterns, statements and items; those nodes live with their own
// categories and are held here through Ptr and List, so this header needs
// only their declarations.
#pragma once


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
  List<Token> tokens;
};

// A field name after `.` or in a struct literal: an identifier, or a tuple
// index literal. A float literal such as `0.1` after the dot (as in
// `t.0.1`) is kept as the one token it was written as: two indices.
#define MINTLEND_MEMBER_KINDS(X, A) X(A, Named, Ident) X(A, Index, Token)
enum class MemberKind : std::uint8_t { MINTLEND_MEMBER_KINDS(MINTLEND_KIND_ENUMERATOR, _) };
struct MemberNode {
  MINTLEND_TAGGED_UNION(MemberNode, MemberKind, MINTLEND_MEMBER_KINDS, Ident)
};
MINTLEND_MEMBER_KINDS(MINTLEND_GET_IF, MemberNode)
struct Member {
  MemberNode node;
};

struct ExprArray {  // `[a, b]`
  GroupToken bracket;
  Punctuated<Expr> elems;
};
struct ExprAssign {  // `a = b`
  Ptr<Expr> left;
  Token eq;
  Ptr<Expr> right;
};
struct ExprAsync {  // `async { … }`, `async move { … }`
  Token async_kw;
  Optional<Token> move_kw;
  Ptr<Block> block;
};
struct ExprAwait {  // `fut.await`
  Ptr<Expr> base;
  Token dot;
  Token await_kw;
};
struct ExprBinary {  // `a + b`, `a += b`
  Ptr<Expr> left;
  BinOp op;
  Ptr<Expr> right;
};
struct ExprBlock {  // `'a: { … }`
  Optional<Label> label;
  Ptr<Block> block;
};
struct ExprBreak {  // `break 'a value`
  Token break_kw;
  Optional<Lifetime> label;
  Optional<Ptr<Expr>> expr;
};
struct ExprCall {  // `f(a, b)`
  Ptr<Expr> func;
  GroupToken paren;
  Punctuated<Expr> args;
};
struct ExprCast {  // `x as T`
  Ptr<Expr> expr;
  Token as_kw;
  Ptr<Type> ty;
};
struct ClosureParam {  // `#[attr] pat: Type`
  List<Attribute> attrs;
  Ptr<Pat> pat;
  Optional<Token> colon;
  Optional<Ptr<Type>> ty;  // present exactly when colon is
};
struct ExprClosure {  // `for<'a> static async move |a, b: T| -> R { … }`
  Optional<BoundLifetimes> lifetimes;
  Optional<Token> const_kw;
  Optional<Token> static_kw;
  Optional<Token> async_kw;
  Optional<Token> move_kw;
  Token or1;  // `||` with no parameters is two puncts: or1 and or2
  Punctuated<ClosureParam> inputs;
  Token or2;
  ReturnType output;
  Ptr<Expr> body;
};
struct ExprConst {  // `const { … }`
  Token const_kw;
  Ptr<Block> block;
};
struct ExprContinue {  // `continue 'a`
  Token continue_kw;
  Optional<Lifetime> label;
};
struct ExprField {  // `a.b`, `t.0`
  Ptr<Expr> base;
  Token dot;
  Member member;
};
struct ExprForLoop {  // `'a: for pat in expr { … }`
  Optional<Label> label;
  Token for_kw;
  Ptr<Pat> pat;
  Token in_kw;
  Ptr<Expr> expr;
  Ptr<Block> body;
};
struct ExprGroup {  // an expression in an invisible group (`$e:expr`)
  GroupToken group;
  Ptr<Expr> expr;
};
struct ExprIf {  // `if cond { … } else …`; the else branch is an ExprIf or an ExprBlock
  Token if_kw;
  Ptr<Expr> cond;
  Ptr<Block> then_branch;
  Optional<Token> else_kw;
  Optional<Ptr<Expr>> else_branch;
};
struct ExprIndex {  // `a[i]`
  Ptr<Expr> expr;
  GroupToken bracket;
  Ptr<Expr> index;
};
struct ExprInfer {  // `_`
  Token underscore;
};
struct ExprLet {  // `let pat = expr` in `if`/`while` conditions and chains
  Token let_kw;
  Ptr<Pat> pat;
  Token eq;
  Ptr<Expr> expr;
};
struct ExprLit {  // a literal token, or the identifier `true` / `false`
  Token lit;
};
struct ExprLoop {  // `'a: loop { … }`
  Optional<Label> label;
  Token loop_kw;
  Ptr<Block> body;
};
struct ExprMacro {  // `m!(…)`
  Macro mac;
};
struct Guard {  // `if cond` of a match arm
  Token if_kw;
  Ptr<Expr> cond;
};
struct Arm {
  List<Attribute> attrs;
  Ptr<Pat> pat;
  Optional<Guard> guard;
  Punct2 fat_arrow;
  Ptr<Expr> body;
  Optional<Token> comma;
};
struct ExprMatch {  // `match x { #![attr] p if g => e, … }`
  Token match_kw;
  Ptr<Expr> expr;
  GroupToken brace;
  List<Attribute> inner_attrs;
  List<Arm> arms;
};
struct ExprMethodCall {  // `x.f::<T>(a)`
  Ptr<Expr> receiver;
  Token dot;
  Ident method;
  Optional<AngleBracketedArgs> turbofish;
  GroupToken paren;
  Punctuated<Expr> args;
};
struct ExprParen {  // `(e)`
  GroupToken paren;
  Ptr<Expr> expr;
};
struct ExprPath {  // `a::b::<T>`, `<T as Tr>::C`
  Optional<QSelf> qself;
  Path path;
};
// `..` (two puncts), `..=` (three); `...` is not an expression operator.
struct RangeLimits {
  List<Token> tokens;
  bool is_closed() const { return tokens.size() == 3; }
};
struct ExprRange {  // `a..b`, `a..`, `..b`, `..`, `a..=b`, `..=b`
  Optional<Ptr<Expr>> start;
  RangeLimits limits;
  Optional<Ptr<Expr>> end;
};
struct ExprRawAddr {  // `&raw const x`, `&raw mut x`
  Token and_token;
  Token raw_kw;
  Token const_or_mut;
  Ptr<Expr> expr;
};
struct ExprReference {  // `&x`, `&mut x`
  Token and_token;
  Optional<Token> mut_kw;
  Ptr<Expr> expr;
};
struct ExprRepeat {  // `[x; n]`
  GroupToken bracket;
  Ptr<Expr> expr;
  Token semi;
  Ptr<Expr> len;
};
struct ExprReturn {  // `return`, `return x`
  Token return_kw;
  Optional<Ptr<Expr>> expr;
};
struct FieldValue {  // `name: expr`, `0: expr`, or the shorthand `name`
  List<Attribute> attrs;
  Member member;
  Optional<Token> colon;
  Ptr<Expr> expr;  // for the shorthand, a path of the name (not printed)

  bool is_shorthand() const { return !colon; }
};
struct ExprStruct {  // `S { a: 1, b, ..base }`, `S { a, .. }`
  Optional<QSelf> qself;
  Path path;
  GroupToken brace;
  Punctuated<FieldValue> fields;
  Optional<Punct2> dot2;
  Optional<Ptr<Expr>> rest;  // the base after `..`, if written
};
struct ExprTry {  // `x?`
  Ptr<Expr> expr;
  Token question;
};
struct ExprTryBlock {  // `try { … }`
  Token try_kw;
  Ptr<Block> block;
};
struct ExprTuple {  // `()`, `(a,)`, `(a, b)`
  GroupToken paren;
  Punctuated<Expr> elems;
};
struct ExprUnary {  // `*x`, `!x`, `-x`
  Token op;
  Ptr<Expr> expr;
};
struct ExprUnsafe {  // `unsafe { … }`
  Token unsafe_kw;
  Ptr<Block> block;
};
struct ExprWhile {  // `'a: while cond { … }`
  Optional<Label> label;
  Token while_kw;
  Ptr<Expr> cond;
  Ptr<Block> body;
};
struct ExprYield {  // `yield`, `yield x`
  Token yield_kw;
  Optional<Ptr<Expr>> expr;
};
struct ExprVerbatim {  // tokens kept without structure
  TokenStream tokens;
};

#define MINTLEND_EXPR_KINDS(X, A)                                                                           \
  X(A, Lit, ExprLit) X(A, Path, ExprPath) X(A, Array, ExprArray) X(A, Assign, ExprAssign)                   \
  X(A, Async, ExprAsync) X(A, Await, ExprAwait) X(A, Binary, ExprBinary) X(A, Block, ExprBlock)             \
  X(A, Break, ExprBreak) X(A, Call, ExprCall) X(A, Cast, ExprCast) X(A, Closure, ExprClosure)               \
  X(A, Const, ExprConst) X(A, Continue, ExprContinue) X(A, Field, ExprField) X(A, ForLoop, ExprForLoop)     \
  X(A, Group, ExprGroup) X(A, If, ExprIf) X(A, Index, ExprIndex) X(A, Infer, ExprInfer) X(A, Let, ExprLet)  \
  X(A, Loop, ExprLoop) X(A, Macro, ExprMacro) X(A, Match, ExprMatch) X(A, MethodCall, ExprMethodCall)       \
  X(A, Paren, ExprParen) X(A, Range, ExprRange) X(A, RawAddr, ExprRawAddr) X(A, Reference, ExprReference)   \
  X(A, Repeat, ExprRepeat) X(A, Return, ExprReturn) X(A, Struct, ExprStruct) X(A, Try, ExprTry)             \
  X(A, TryBlock, ExprTryBlock) X(A, Tuple, ExprTuple) X(A, Unary, ExprUnary) X(A, Unsafe, ExprUnsafe)       \
  X(A, While, ExprWhile) X(A, Yield, ExprYield) X(A, Verbatim, ExprVerbatim)
enum class ExprKind : std::uint8_t { MINTLEND_EXPR_KINDS(MINTLEND_KIND_ENUMERATOR, _) };
struct ExprNode {
  MINTLEND_TAGGED_UNION(ExprNode, ExprKind, MINTLEND_EXPR_KINDS, ExprLit)
};
MINTLEND_EXPR_KINDS(MINTLEND_GET_IF, ExprNode)

struct Expr {
  // Outer attributes written before the expression (`#[cfg(x)] a`).
  List<Attribute> attrs;
  ExprNode node;

  Expr() = default;
  template <class Kind>
    requires(!tokens::is_same<Kind, Expr>)
  Expr(const Kind& kind) : node(kind) {}  // NOLINT(google-explicit-constructor)
};

}  // namespace mintlend::syntax
