// Expressions: the whole grammar with Rust's precedence and associativity.
// Binary operators go through precedence climbing; operators arrive as one
// punct per character (`&&`, `<<=`, `..=` are several joint puncts).
#include "syntax/expressions.hpp"


#include "syntax/ast.hpp"
#include "syntax/keywords.hpp"
#include "syntax/parsers.hpp"
#include "syntax/print_internal.hpp"

namespace mintlend::syntax {

namespace {

// Lowest to highest binding.
enum class Prec : int { Any, Assign, Range, Or, And, Compare, BitOr, BitXor, BitAnd, Shift, Arith, Term, Cast };

// Chooses the helper in `binary_rhs` that builds the node. `=` has a class of its own because it
// becomes an `ExprAssign`, while `+=` and the other compound forms become an `ExprBinary` like
// `+`.
enum class OpClass : std::uint8_t { Binary, Assign, CompoundAssign, Range, Cast };

// What `peek_operator` found at the cursor, with nothing consumed yet. `kind` has a meaning for
// Binary and CompoundAssign only. `width` tells `binary_op` how many tokens to take off the
// cursor.
struct OpInfo {
  OpClass cls;
  BinaryOp kind;
  Prec prec;
  std::size_t width;  // puncts it takes
};

// A row of the operator table. The rows for `..`, `..=` and `=` carry `BinaryOp::Add` as a filler,
// which `binary_rhs` does not look at for those classes.
struct OpSpelling {
  StringView text;
  OpClass cls;
  BinaryOp kind;
  Prec prec;
};

// Longest spellings first, so `<<=` wins over `<<` and `<`.
constexpr OpSpelling kOps[] = {
    {"<<=", OpClass::CompoundAssign, BinaryOp::ShlAssign, Prec::Assign},
    {">>=", OpClass::CompoundAssign, BinaryOp::ShrAssign, Prec::Assign},
    {"..=", OpClass::Range, BinaryOp::Add, Prec::Range},
    {"..", OpClass::Range, BinaryOp::Add, Prec::Range},
    {"&&", OpClass::Binary, BinaryOp::And, Prec::And},
    {"||", OpClass::Binary, BinaryOp::Or, Prec::Or},
    {"==", OpClass::Binary, BinaryOp::Eq, Prec::Compare},
    {"!=", OpClass::Binary, BinaryOp::Ne, Prec::Compare},
    {"<=", OpClass::Binary, BinaryOp::Le, Prec::Compare},
    {">=", OpClass::Binary, BinaryOp::Ge, Prec::Compare},
    {"<<", OpClass::Binary, BinaryOp::Shl, Prec::Shift},
    {">>", OpClass::Binary, BinaryOp::Shr, Prec::Shift},
    {"+=", OpClass::CompoundAssign, BinaryOp::AddAssign, Prec::Assign},
    {"-=", OpClass::CompoundAssign, BinaryOp::SubAssign, Prec::Assign},
    {"*=", OpClass::CompoundAssign, BinaryOp::MulAssign, Prec::Assign},
    {"/=", OpClass::CompoundAssign, BinaryOp::DivAssign, Prec::Assign},
    {"%=", OpClass::CompoundAssign, BinaryOp::RemAssign, Prec::Assign},
    {"^=", OpClass::CompoundAssign, BinaryOp::BitXorAssign, Prec::Assign},
    {"&=", OpClass::CompoundAssign, BinaryOp::BitAndAssign, Prec::Assign},
    {"|=", OpClass::CompoundAssign, BinaryOp::BitOrAssign, Prec::Assign},
    {"+", OpClass::Binary, BinaryOp::Add, Prec::Arith},
    {"-", OpClass::Binary, BinaryOp::Sub, Prec::Arith},
    {"*", OpClass::Binary, BinaryOp::Mul, Prec::Term},
    {"/", OpClass::Binary, BinaryOp::Div, Prec::Term},
    {"%", OpClass::Binary, BinaryOp::Rem, Prec::Term},
    {"^", OpClass::Binary, BinaryOp::BitXor, Prec::BitXor},
    {"&", OpClass::Binary, BinaryOp::BitAnd, Prec::BitAnd},
    {"|", OpClass::Binary, BinaryOp::BitOr, Prec::BitOr},
    {"<", OpClass::Binary, BinaryOp::Lt, Prec::Compare},
    {">", OpClass::Binary, BinaryOp::Gt, Prec::Compare},
    {"=", OpClass::Assign, BinaryOp::Add, Prec::Assign},
};

// Gives none at the end of input, at a group, at a literal and at an identifier other than `as`.
// That is how the operator loop learns that the expression is over.
Optional<OpInfo> peek_operator(const Cursor& c) {
  // `as` is an identifier token, so it has to be tested before the punct check below, which would
  // turn it away.
  if (c.peek_ident("as")) return OpInfo{OpClass::Cast, BinaryOp::Add, Prec::Cast, 1};
  const Token* t = c.peek();
  if (!t || !t->is_punct()) return none;
  // `=>` ends a match arm's pattern or guard, `...` is no expression operator.
  if (c.peek_op("=>") || c.peek_op("...")) return none;
  // The first matching row wins, so the table order decides: `a <= b` must meet `<=` before `<`.
  // As operators come as one punct per character, the length of the spelling is also the token
  // count, 3 for `<<=`.
  for (const OpSpelling& op : kOps) {
    if (c.peek_op(op.text)) return OpInfo{op.cls, op.kind, op.prec, op.text.size()};
  }
  return none;
}

// Whether an expression may start at the cursor (for the optional operand
// of `..`, `break`, `return`, `yield`).
bool can_begin_expr(const Cursor& c, bool allow_struct) {
  const Token* t = c.peek();
  if (!t) return false;
  // Where struct literals are barred, a brace belongs to the construct around the expression. In
  // `for i in 0.. {` it opens the loop body, so the range has no end.
  if (t->is_group(Delimiter::Brace)) return allow_struct;
  if (t->is_group() || t->is_literal()) return true;
  // These three words continue an enclosing construct and cannot be an operand. Other keywords
  // pass here, and `primary` decides what they are or fails on them.
  if (t->is_ident()) return !(t->is_ident("as") || t->is_ident("else") || t->is_ident("in"));
  if (c.peek_op("=>")) return false;
  // Both need two puncts to count. A lone `.` or `:` goes on to the switch and is refused there.
  if (c.peek_op("..") || c.peek_op("::")) return true;
  // Starts of negation, not, dereference, reference, closure, qualified path, attribute and label.
  // A token with empty text maps to `\0` and so ends up in the default case.
  switch (t->text.empty() ? '\0' : t->text[0]) {
    case '-': case '!': case '*': case '&': case '|': case '<': case '#': case '\'':
      return true;
    default:
      return false;
  }
}

// Holds nothing but a reference, so each step moves the caller's cursor. `allow_struct` travels as
// an argument instead of being state: the contents of a group are read with `parse_expr`, which
// sets it back to true, so `if (S {} == x) {` works although `if S {} == x {` does not.
struct Parser {
  Cursor& c;

  Expr expr(bool allow_struct) { return binary(allow_struct, Prec::Any); }

  // Precedence climbing: an operand, then every operator binding at least
  // as tightly as `min`. Recursion passes through `primary`, `prefix`,
  // `range_from` or a chain of `binary_rhs`/`postfix`, which hold the
  // nesting guards.
  Expr binary(bool allow_struct, Prec min) {
    // A leading `..` has no left operand, so it is caught before `unary`, which does not know it.
    // `..=` comes this way too and is told apart in `range_from`.
    Expr e = c.peek_op("..") ? range_from(none, allow_struct) : unary(allow_struct);
    binary_rhs(e, allow_struct, min);
    return e;
  }

  // The caller must have peeked the operator first, as nothing is checked here. The single tokens
  // are kept, so that printing can give back the operator just as it was read.
  List<Token> take(std::size_t n) {
    List<Token> tokens;
    for (std::size_t i = 0; i < n; ++i) tokens.push_back(c.next());
    return tokens;
  }

  // Shared by `..b` and `a..b`. The end is read one level above Range, which is Or: `0..n + 1`
  // ends at `n + 1`, while in `a..b..c` the second `..` is left to the operator loop, which gives
  // `(a..b)..c`.
  [[gnu::noinline]] Expr range_from(Optional<Ptr<Expr>> start, bool allow_struct) {
    // A run such as `.. .. ..` goes from here to `binary` and back without passing `primary`, so
    // the guard there would not count it.
    auto guard = c.nest();
    ExprRange range;
    range.start = start;
    range.limits.tokens = take(c.peek_op("..=") ? 3 : 2);
    // With no operand after the dots `end` stays empty, as in `v[a..]`.
    if (can_begin_expr(c, allow_struct)) {
      range.end = Ptr<Expr>(binary(allow_struct, static_cast<Prec>(static_cast<int>(Prec::Range) + 1)));
    }
    return Expr(range);
  }

  // The operator loop. Every node it folds in makes the tree one level
  // deeper, so each holds a nesting guard until the whole chain is built:
  // the depth of the finished tree stays within the limit, and printing,
  // traversing or destroying it recurses no deeper than parsing did.
  //
  // `lhs` becomes the whole chain, built in place (an Expr is large).
  void binary_rhs(Expr& lhs, bool allow_struct, Prec min) {
    Cursor::DepthChain chain(c);
    for (;;) {
      Optional<OpInfo> op = peek_operator(c);
      // An operator that binds too loosely is left on the cursor for an outer call. In `a * b + c`
      // the right side of `*` is read with Cast as its minimum, stops at `+`, and the outer loop
      // then folds `+` around `a * b`.
      if (!op || op->prec < min) return;
      // Taken before the helper runs, so the new level already counts while the right operand is
      // parsed.
      chain.add(c);
      switch (op->cls) {
        case OpClass::Cast:
          cast(lhs);
          break;
        case OpClass::Range:
          range_after(lhs, allow_struct);
          break;
        case OpClass::Assign:
          assign(lhs, allow_struct);
          break;
        case OpClass::CompoundAssign:
          binary_op(lhs, *op, allow_struct, Prec::Assign);  // right-associative
          break;
        case OpClass::Binary:
          // One level up makes the operator left-associative. For `a - b - c` Arith is 10, so the
          // right side needs at least 11: it stops at the second `-`, and the loop builds `(a - b)
          // - c`. The highest binary level is Term, so the sum does not go past Cast.
          binary_op(lhs, *op, allow_struct, static_cast<Prec>(static_cast<int>(op->prec) + 1));
          break;
      }
    }
  }

  // The helpers below replace `lhs` by the node they build around it; they
  // stay out of line so their nodes do not sit in the loop's frame.
  [[gnu::noinline]] void cast(Expr& lhs) {
    ExprCast node;
    node.expr = lhs;
    node.as_kw = c.next();
    // A type with bounds would claim a following `+`. Without them `a as T + b` leaves the `+` to
    // the operator loop and becomes `(a as T) + b`.
    node.ty = parse_type_no_bounds(c);
    lhs = Expr(node);
  }

  // The finished left side becomes the start, and from there on the rules for the end are those of
  // a leading `..`.
  [[gnu::noinline]] void range_after(Expr& lhs, bool allow_struct) {
    lhs = range_from(Ptr<Expr>(lhs), allow_struct);
  }

  // The right side is read at Assign itself, not one above, so the recursive call takes the next
  // `=` too: `a = b = c` becomes `a = (b = c)`.
  [[gnu::noinline]] void assign(Expr& lhs, bool allow_struct) {
    ExprAssign node;
    node.left = lhs;
    node.eq = c.next();
    node.right = binary(allow_struct, Prec::Assign);  // right-associative
    lhs = Expr(node);
  }

  // `rhs_min` alone settles associativity, and the caller chooses it. The order of the steps
  // matters: `lhs` is stored before it is overwritten, and the operator tokens are taken before
  // the right operand is read.
  [[gnu::noinline]] void binary_op(Expr& lhs, const OpInfo& op, bool allow_struct, Prec rhs_min) {
    ExprBinary node;
    node.left = lhs;
    node.op = BinOp{op.kind, take(op.width)};
    node.right = binary(allow_struct, rhs_min);
    lhs = Expr(node);
  }

  // Reads one operand with its attributes, prefix operators and postfix chain. Attributes found
  // here belong to this operand alone: in `#[a] x + y` they land on `x`, not on the sum.
  Expr unary(bool allow_struct) {
    List<Attribute> attrs = parse_outer_attributes(c);
    bool is_prefix = c.peek_punct('&') || c.peek_punct('*') || c.peek_punct('!') || c.peek_punct('-');
    Expr e = is_prefix ? prefix(allow_struct) : postfix_primary(allow_struct);
    if (!attrs.empty()) {
      // Attributes read here stand further left in the source than those the operand may already
      // carry, so they go first. `print` writes the list in this order.
      attrs.append(e.attrs);
      e.attrs = attrs;
    }
    return e;
  }

  // The operand is another `unary`, not a `binary`, so a prefix binds tighter than a binary
  // operator or a cast and looser than a postfix: `-a * b` is `(-a) * b`, but `-a.f()` is
  // `-(a.f())`. The guard counts runs like `!!!x`, which come back here before reaching `primary`.
  [[gnu::noinline]] Expr prefix(bool allow_struct) {
    auto guard = c.nest();
    if (!c.peek_punct('&')) {
      ExprUnary node;
      node.op = c.next();
      node.expr = unary(allow_struct);
      return Expr(node);
    }
    // One `&` is taken at a time. In `&&x` the second one is seen by the nested `unary`, which
    // gives a reference to a reference.
    Token and_token = c.next();
    // `raw` is an ordinary name unless `const` or `mut` comes right after it. `&raw const x` takes
    // a raw address, while `&raw` and `&raw.x` borrow a variable of that name.
    if (c.peek_ident("raw") && (c.peek_ident("const", 1) || c.peek_ident("mut", 1))) {
      ExprRawAddr node;
      node.and_token = and_token;
      node.raw_kw = c.next();
      node.const_or_mut = c.next();
      node.expr = unary(allow_struct);
      return Expr(node);
    }
    ExprReference node;
    node.and_token = and_token;
    if (c.peek_ident("mut")) node.mut_kw = c.next();
    node.expr = unary(allow_struct);
    return Expr(node);
  }

  // Reads to the end of the group, so callers need no end check. The counts tell whether there was
  // a trailing comma: `a, b` gives 2 items and 1 separator, `a, b,` gives 2 and 2, and an empty
  // group gives none of either.
  Punctuated<Expr> comma_list(Cursor& inner) {
    Punctuated<Expr> list;
    while (!inner.eof()) {
      list.items.push_back(parse_expr(inner));
      if (inner.eof()) break;
      list.separators.push_back(expect_punct(inner, ','));
    }
    return list;
  }

  // Postfix operators, in a loop; like the binary operators each level of
  // the chain holds a guard.
  Expr postfix_primary(bool allow_struct) {
    Expr e = primary(allow_struct);
    postfix(e);
    return e;
  }

  // Wraps `e` in place, from the inside out: `f(x)[0]?` becomes a call, then an index around it,
  // then a try around both. The first token that fits no case stays on the cursor. `stmt_expr`
  // also calls this to carry on after a block.
  void postfix(Expr& e) {
    Cursor::DepthChain chain(c);
    auto hold = [&] { chain.add(c); };
    for (;;) {
      const Token* t = c.peek();
      if (!t) return;
      if (t->is_punct('?')) {
        hold();
        try_op(e);
      } else if (t->is_punct('.') && !c.peek_op("..")) {
        // Only a single dot gets here. The two dots of `a..b` are left for the operator loop to
        // read as a range.
        hold();
        dot(e);
      } else if (t->is_group(Delimiter::Parenthesis)) {
        hold();
        call(e);
      } else if (t->is_group(Delimiter::Bracket)) {
        hold();
        index(e);
      } else {
        return;
      }
    }
  }

  [[gnu::noinline]] void try_op(Expr& e) {
    ExprTry node;
    node.expr = e;
    node.question = c.next();
    e = Expr(node);
  }

  // Tells apart `.await`, a tuple index, a method call and a named field, in that order. `await`
  // comes first because it is an identifier and would otherwise be taken as a field name.
  [[gnu::noinline]] void dot(Expr& e) {
    Token dot_token = c.next();
    const Token* t = c.peek();
    if (t && t->is_ident("await") && await_is_keyword()) {
      ExprAwait node;
      node.base = e;
      node.dot = dot_token;
      node.await_kw = c.next();
      e = Expr(node);
      return;
    }
    // A tuple index such as the `0` in `t.0`. The literal is kept as one token, whatever its text,
    // and printed back unchanged.
    if (t && t->is_literal()) {
      ExprField node;
      node.base = e;
      node.dot = dot_token;
      node.member.node = c.next();
      e = Expr(node);
      return;
    }
    if (!t || !t->is_ident()) fail_expected(c, "field, method or `await` after `.`");
    Ident name = parse_any_ident(c);
    // The call has to be recognised here. If `x.f` were returned as a field, `postfix` would see
    // the parentheses next and build a call of a field's value, which Rust writes as `(x.f)(1)`.
    if (c.peek_op("::") || c.peek_group(Delimiter::Parenthesis)) {
      method_call(e, dot_token, name);
      return;
    }
    ExprField node;
    node.base = e;
    node.dot = dot_token;
    node.member.node = name;
    e = Expr(node);
  }

  // After a turbofish the parentheses are required, because a field takes no generic arguments:
  // `x.f::<T>` alone fails with "expected `(`".
  [[gnu::noinline]] void method_call(Expr& receiver, Token dot_token, Ident name) {
    ExprMethodCall node;
    node.receiver = receiver;
    node.dot = dot_token;
    node.method = name;
    if (c.peek_op("::")) {
      Punct2 colon2 = expect_punct2(c, "::");
      node.turbofish = parse_angle_bracketed_args(c, colon2);
    }
    const Token* g = c.peek();
    if (!g || !g->is_group(Delimiter::Parenthesis)) fail_expected(c, "`(`");
    // Delimiter and span come from the group token itself, so they are read before `enter_group`
    // steps into it. The other group readers keep the same order.
    node.paren = GroupToken{g->delimiter, g->span};
    Cursor inner = c.enter_group();
    node.args = comma_list(inner);
    receiver = Expr(node);
  }

  // `postfix` calls this only with a parenthesised group at the cursor, so the peeked token is
  // used without a null check. `index` relies on the same for its bracket.
  [[gnu::noinline]] void call(Expr& func) {
    ExprCall node;
    node.func = func;
    const Token& g = *c.peek();
    node.paren = GroupToken{g.delimiter, g.span};
    Cursor inner = c.enter_group();
    node.args = comma_list(inner);
    func = Expr(node);
  }

  // Takes exactly one expression: `expect_end` rejects `a[1, 2]`. The index is read with
  // `parse_expr`, so a struct literal is allowed inside the brackets even in the head of an `if`.
  [[gnu::noinline]] void index(Expr& base) {
    ExprIndex node;
    node.expr = base;
    const Token& g = *c.peek();
    node.bracket = GroupToken{g.delimiter, g.span};
    Cursor inner = c.enter_group();
    node.index = parse_expr(inner);
    expect_end(inner);
    base = Expr(node);
  }

  Ptr<Block> block() {
    if (!c.peek_group(Delimiter::Brace)) fail_expected(c, "`{`");
    return Ptr<Block>(parse_block(c));
  }

  // An `else if` calls this method directly and not through `primary`, so it needs a guard of its
  // own to bound long chains. A plain `else` block is wrapped in an `ExprBlock`, which lets
  // `else_branch` hold either form.
  [[gnu::noinline]] Expr if_expr() {
    auto guard = c.nest();
    ExprIf e;
    e.if_kw = c.next();
    // No struct literal here: in `if x == y {` the brace must open the body and not fields of a
    // struct `y`.
    e.cond = expr(false);
    e.then_branch = block();
    if (c.peek_ident("else")) {
      e.else_kw = c.next();
      if (c.peek_ident("if")) {
        e.else_branch = Ptr<Expr>(if_expr());
      } else {
        ExprBlock b;
        b.block = block();
        e.else_branch = Ptr<Expr>(Expr(b));
      }
    }
    return Expr(e);
  }

  [[gnu::noinline]] Expr match_expr() {
    ExprMatch m;
    m.match_kw = c.next();
    m.expr = expr(false);
    const Token* g = c.peek();
    if (!g || !g->is_group(Delimiter::Brace)) fail_expected(c, "`{`");
    m.brace = GroupToken{g->delimiter, g->span};
    Cursor inner = c.enter_group();
    m.inner_attrs = parse_inner_attributes(inner);
    while (!inner.eof()) {
      Arm arm;
      arm.attrs = parse_outer_attributes(inner);
      arm.pat = parse_pat(inner);
      if (inner.peek_ident("if")) {
        Guard gd;
        gd.if_kw = inner.next();
        // The guard ends before `=>` because `peek_operator` refuses it; otherwise its `=` would
        // be read as an assignment. Struct literals are fine, since the braces around the arms
        // already set them apart.
        gd.cond = parse_expr(inner);
        arm.guard = gd;
      }
      arm.fat_arrow = expect_punct2(inner, "=>");
      // Read by statement rules, so that a block body ends at its brace. In `A => {} &b => 1` a
      // plain expression parser would take `&` as an operator and swallow the next pattern.
      arm.body = parse_stmt_expr(inner);
      // The comma may be missing after the last arm and after a block-like body. Anywhere else,
      // two arms without a comma between them are an error.
      if (inner.peek_punct(',')) {
        arm.comma = inner.next();
      } else if (!inner.eof() && !expr_is_block_like(*arm.body)) {
        fail_expected(inner, "`,` or `}`");
      }
      m.arms.push_back(arm);
    }
    return Expr(m);
  }

  // The optional words are accepted in this order only. `primary` may send a word here after
  // little or no look at what follows; if no closure comes, expecting the `|` is what fails.
  [[gnu::noinline]] Expr closure(bool allow_struct) {
    ExprClosure cl;
    if (c.peek_ident("for")) cl.lifetimes = parse_bound_lifetimes(c);
    if (c.peek_ident("const")) cl.const_kw = c.next();
    if (c.peek_ident("static")) cl.static_kw = c.next();
    if (c.peek_ident("async")) cl.async_kw = c.next();
    if (c.peek_ident("move")) cl.move_kw = c.next();
    cl.or1 = expect_punct(c, '|');
    // `||` arrives as two puncts, so an empty parameter list is simply a second `|` right after
    // the first.
    if (c.peek_punct('|')) {
      cl.or2 = c.next();
    } else {
      for (;;) {
        ClosureParam param;
        param.attrs = parse_outer_attributes(c);
        // A top-level `|` in the pattern would be ambiguous with the one that closes the list. In
        // `|a| b` the pattern must stop after `a`.
        param.pat = parse_pat_no_top_alt(c);
        if (c.peek_punct(':') && !c.peek_op("::")) {
          param.colon = c.next();
          param.ty = Ptr<Type>(parse_type(c));
        }
        cl.inputs.items.push_back(param);
        if (c.peek_punct('|')) break;
        cl.inputs.separators.push_back(expect_punct(c, ','));
        // Allows a trailing comma, as in `|a, b,|`. Both exits of the loop have a `|` at the
        // cursor, which is what lets the line after it take the token unchecked.
        if (c.peek_punct('|')) break;
      }
      cl.or2 = c.next();
    }
    // With a written return type the body must be a block. Without one it is a whole expression
    // reaching as far right as it can: `|x| x + 1` has the body `x + 1`.
    if (c.peek_op("->")) {
      cl.output = parse_return_type(c, false);
      ExprBlock body;
      body.block = block();
      cl.body = Expr(body);
    } else {
      cl.body = expr(allow_struct);
    }
    return Expr(cl);
  }

  // `loop`, `while`, `for` or a block, after an optional label.
  [[gnu::noinline]] Expr labeled(const Optional<Label>& label) {
    // Without a label `primary` comes here only for a brace or one of the three loop words, so the
    // failure at the end is met only after a label.
    if (c.peek_ident("loop")) {
      ExprLoop e;
      e.label = label;
      e.loop_kw = c.next();
      e.body = block();
      return Expr(e);
    }
    if (c.peek_ident("while")) {
      ExprWhile e;
      e.label = label;
      e.while_kw = c.next();
      e.cond = expr(false);
      e.body = block();
      return Expr(e);
    }
    if (c.peek_ident("for")) {
      ExprForLoop e;
      e.label = label;
      e.for_kw = c.next();
      e.pat = parse_pat(c);
      e.in_kw = expect_keyword(c, "in");
      // The brace after the iterated expression is the loop body, so struct literals are off, as
      // in the condition of `while`.
      e.expr = expr(false);
      e.body = block();
      return Expr(e);
    }
    if (c.peek_group(Delimiter::Brace)) {
      ExprBlock e;
      e.label = label;
      e.block = block();
      return Expr(e);
    }
    fail_expected(c, "`loop`, `while`, `for` or `{` after a label");
  }

  Expr path_expr(bool allow_struct) {
    ExprPath p;
    parse_qpath(c, PathStyle::Expr, p.qself, p.path);
    // A single `!` after a path makes it a macro call; in `a != b` it is part of an operator. A
    // path with a qualified self type cannot name a macro. This test precedes the struct one, so
    // `m! {}` is a macro even where struct literals are barred.
    if (!p.qself && c.peek_punct('!') && !c.peek_op("!=")) {
      return Expr(ExprMacro{parse_macro_after_path(c, p.path)});
    }
    if (allow_struct && c.peek_group(Delimiter::Brace)) return struct_literal(p);
    return Expr(p);
  }

  // `path_expr` has already seen the brace, so `g` is used without a check.
  [[gnu::noinline]] Expr struct_literal(const ExprPath& p) {
    ExprStruct s;
    s.qself = p.qself;
    s.path = p.path;
    const Token* g = c.peek();
    s.brace = GroupToken{g->delimiter, g->span};
    Cursor inner = c.enter_group();
    while (!inner.eof()) {
      if (inner.peek_op("..")) {
        s.dot2 = expect_punct2(inner, "..");
        // `S { a, ..base }` fills `rest`, while `S { a, .. }` leaves it empty. Nothing may follow,
        // not even a comma: `expect_end` rejects `..base,`.
        if (!inner.eof()) s.rest = Ptr<Expr>(parse_expr(inner));
        expect_end(inner);
        break;
      }
      FieldValue fv;
      fv.attrs = parse_outer_attributes(inner);
      const Token* t = inner.peek();
      // Tuple structs can be built by index, as in `S { 0: x }`.
      if (t && t->is_literal()) {
        fv.member.node = inner.next();
      } else {
        fv.member.node = parse_any_ident(inner);
      }
      if (inner.peek_punct(':') && !inner.peek_op("::")) {
        fv.colon = inner.next();
        fv.expr = parse_expr(inner);
      } else if (const Ident* name = fv.member.node.get_if<Ident>()) {
        // The shorthand `S { a }` gets a path expression `a` as its value, so users of the tree
        // find one in either form. `colon` stays empty and marks that the value was not written.
        ExprPath shorthand;
        PathSegment seg;
        seg.ident = *name;
        shorthand.path.segments.items.push_back(seg);
        fv.expr = Expr(shorthand);
      } else {
        fail_expected(inner, "`:`");
      }
      s.fields.items.push_back(fv);
      if (inner.eof()) break;
      s.fields.separators.push_back(expect_punct(inner, ','));
    }
    return Expr(s);
  }

  // The operand starts at the lowest precedence, so `return a + b` returns the whole sum. When
  // none can begin, as before `;` or at the end of a group, it is left empty.
  Optional<Ptr<Expr>> optional_operand(bool allow_struct) {
    if (!can_begin_expr(c, allow_struct)) return none;
    return Ptr<Expr>(expr(allow_struct));
  }

  // Such groups come from macro substitution and hold their contents together without visible
  // parentheses. With `1 + 2` in the group, `$a * 2` stays a product of the sum. The node is kept
  // so that printing restores the group.
  [[gnu::noinline]] Expr invisible_group() {
    const Token& t = *c.peek();
    ExprGroup node;
    node.group = GroupToken{t.delimiter, t.span};
    Cursor inner = c.enter_group();
    node.expr = parse_expr(inner);
    expect_end(inner);
    return Expr(node);
  }

  // The comma decides: `()` is an empty tuple, `(a)` a parenthesised expression, and `(a,)` a
  // tuple with 1 item and 1 separator.
  [[gnu::noinline]] Expr paren_or_tuple() {
    const Token& t = *c.peek();
    GroupToken paren{t.delimiter, t.span};
    Cursor inner = c.enter_group();
    if (inner.eof()) return Expr(ExprTuple{paren, {}});
    Expr first = parse_expr(inner);
    if (inner.eof()) return Expr(ExprParen{paren, Ptr<Expr>(first)});
    ExprTuple tuple{paren, {}};
    tuple.elems.items.push_back(first);
    tuple.elems.separators.push_back(expect_punct(inner, ','));
    append(tuple.elems, comma_list(inner));
    return Expr(tuple);
  }

  // `to` must end in a separator, or be empty, when this is called. Otherwise items and separators
  // would no longer alternate.
  static void append(Punctuated<Expr>& to, const Punctuated<Expr>& rest) {
    to.items.append(rest.items);
    to.separators.append(rest.separators);
  }

  // A `;` after the first element means a repeat, `[x; n]`, with exactly one length. Unlike in
  // parentheses, one element without a comma is still a list: `[a]` is an array.
  [[gnu::noinline]] Expr array_or_repeat() {
    const Token& t = *c.peek();
    GroupToken bracket{t.delimiter, t.span};
    Cursor inner = c.enter_group();
    if (inner.eof()) return Expr(ExprArray{bracket, {}});
    Expr first = parse_expr(inner);
    if (inner.peek_punct(';')) {
      ExprRepeat node;
      node.bracket = bracket;
      node.expr = first;
      node.semi = inner.next();
      node.len = parse_expr(inner);
      expect_end(inner);
      return Expr(node);
    }
    ExprArray array{bracket, {}};
    array.elems.items.push_back(first);
    if (!inner.eof()) {
      array.elems.separators.push_back(expect_punct(inner, ','));
      append(array.elems, comma_list(inner));
    }
    return Expr(array);
  }

  [[gnu::noinline]] Expr unsafe_block() {
    ExprUnsafe node;
    node.unsafe_kw = c.next();
    node.block = block();
    return Expr(node);
  }

  [[gnu::noinline]] Expr async_block() {
    ExprAsync node;
    node.async_kw = c.next();
    if (c.peek_ident("move")) node.move_kw = c.next();
    node.block = block();
    return Expr(node);
  }

  [[gnu::noinline]] Expr const_block() {
    ExprConst node;
    node.const_kw = c.next();
    node.block = block();
    return Expr(node);
  }

  [[gnu::noinline]] Expr try_block() {
    ExprTryBlock node;
    node.try_kw = c.next();
    node.block = block();
    return Expr(node);
  }

  // Once the scrutinee has stopped, control goes back to an outer operator loop. In `let P = a &&
  // b` that loop folds `&&` around the finished `let`, giving `(let P = a) && b`.
  [[gnu::noinline]] Expr let_expr(bool allow_struct) {
    ExprLet node;
    node.let_kw = c.next();
    node.pat = parse_pat(c);
    node.eq = expect_punct(c, '=');
    // The scrutinee stops before `&&` and `||`, which chain `let`s.
    node.expr = binary(allow_struct, Prec::Compare);
    return Expr(node);
  }

  [[gnu::noinline]] Expr break_expr(bool allow_struct) {
    ExprBreak node;
    node.break_kw = c.next();
    // The label comes before the value, as in `break 'a x`. Were it left on the cursor, the
    // operand would take the lifetime as the label of a new loop or block.
    if (peek_lifetime(c)) node.label = parse_lifetime(c);
    node.expr = optional_operand(allow_struct);
    return Expr(node);
  }

  [[gnu::noinline]] Expr continue_expr() {
    ExprContinue node;
    node.continue_kw = c.next();
    if (peek_lifetime(c)) node.label = parse_lifetime(c);
    return Expr(node);
  }

  [[gnu::noinline]] Expr return_expr(bool allow_struct) {
    ExprReturn node;
    node.return_kw = c.next();
    node.expr = optional_operand(allow_struct);
    return Expr(node);
  }

  [[gnu::noinline]] Expr yield_expr(bool allow_struct) {
    ExprYield node;
    node.yield_kw = c.next();
    node.expr = optional_operand(allow_struct);
    return Expr(node);
  }

  // An operand. Each kind is read by a function of its own, kept out of
  // line, so that the frames on every level of recursion stay small.
  Expr primary(bool allow_struct) {
    // Groups and most nested constructs lead back here, so this guard counts the greater part of
    // the nesting.
    auto guard = c.nest();
    const Token* t = c.peek();
    if (!t) fail_expected(c, "expression");
    if (t->is_group(Delimiter::None)) return invisible_group();
    if (t->is_group(Delimiter::Parenthesis)) return paren_or_tuple();
    if (t->is_group(Delimiter::Bracket)) return array_or_repeat();
    if (t->is_group(Delimiter::Brace)) return labeled(none);
    if (t->is_literal()) return Expr(ExprLit{c.next()});
    if (t->is_punct('|')) return closure(allow_struct);
    if (peek_lifetime(c)) return labeled(parse_label(c));
    if (t->is_punct('<') || c.peek_op("::")) return path_expr(allow_struct);
    // Accepts `_` in either token form, as punctuation or as an identifier. It is tested before
    // the words, where it would have to pass for a path.
    if (t->is_punct('_') || t->is_ident("_")) return Expr(ExprInfer{c.next()});
    if (!t->is_ident()) fail_expected(c, "expression");

    StringView word = t->text;
    // These two reach the parser as identifiers and are turned into literals here; otherwise they
    // would become paths.
    if (word == "true" || word == "false") return Expr(ExprLit{c.next()});
    if (word == "if") return if_expr();
    if (word == "match") return match_expr();
    if (word == "loop" || word == "while") return labeled(none);
    // `for<'a> |x| x` is a closure with bound lifetimes, and a `for` without `<` is a loop.
    if (word == "for") return c.peek_punct('<', 1) ? closure(allow_struct) : labeled(none);
    if (word == "unsafe") return unsafe_block();
    if (word == "async" && async_is_keyword()) {
      // Looks past the word, and past a `move`, for the brace of a block. `async move {` is a
      // block, and `async move |x|` goes to `closure`.
      bool block_follows =
          c.peek_group(Delimiter::Brace, 1) || (c.peek_ident("move", 1) && c.peek_group(Delimiter::Brace, 2));
      return block_follows ? async_block() : closure(allow_struct);
    }
    if (word == "const") return c.peek_group(Delimiter::Brace, 1) ? const_block() : closure(allow_struct);
    if (word == "static" || word == "move") return closure(allow_struct);
    // `async` or `try` that fails its keyword test is not an error: it runs on to the path case
    // below and is read as a name, as in `try!(x)`.
    if (word == "try" && peek_try_block()) return try_block();
    if (word == "let") return let_expr(allow_struct);
    if (word == "break") return break_expr(allow_struct);
    if (word == "continue") return continue_expr();
    if (word == "return") return return_expr(allow_struct);
    if (word == "yield") return yield_expr(allow_struct);
    if (peek_path_start(c)) return path_expr(allow_struct);
    fail_expected(c, "expression");
  }

  // Must agree with `primary` on which starts lead to a block-like expression, because `stmt_expr`
  // stops after one. `async` is left out: such a block is read as an ordinary expression, and
  // `expr_is_block_like` answers false for it as well.
  bool peek_block_like_start() const {
    const Token* t = c.peek();
    if (!t) return false;
    if (t->is_group(Delimiter::Brace)) return true;
    if (peek_lifetime(c)) return true;
    if (!t->is_ident()) return false;
    StringView w = t->text;
    if (w == "if" || w == "match" || w == "loop" || w == "while") return true;
    if (w == "for") return !c.peek_punct('<', 1);
    if (w == "unsafe" || w == "const") return c.peek_group(Delimiter::Brace, 1);
    if (w == "try") return peek_try_block();
    return false;
  }

  // The words that are keywords from 2018 on, at the cursor. In 2015 they
  // are names. For tokens of no known edition the keyword reading is
  // taken where the tokens after the word make it one (and is rustc's
  // reading of any 2018 source): `async {`, `async move`, `async |…|`,
  // `try {`, and `.await` unless a call follows (`x.await()` is a method).
  bool async_is_keyword() const {
    if (c.edition() != EditionMode::Any) return has_2018_keywords(c.edition());
    return c.peek_group(Delimiter::Brace, 1) || c.peek_ident("move", 1) || c.peek_punct('|', 1);
  }
  bool peek_try_block() const {
    return c.edition() != EditionMode::Rust2015 && c.peek_group(Delimiter::Brace, 1);
  }
  // At the `await` after a `.`.
  bool await_is_keyword() const {
    if (c.edition() != EditionMode::Any) return has_2018_keywords(c.edition());
    // A copy of the cursor looks past `await`, so the real one does not move. Both `x.await()` and
    // `x.await::<T>()` then count as method calls.
    Cursor after = c;
    after.next();
    return !after.peek_group(Delimiter::Parenthesis) && !after.peek_op("::");
  }

  // Reads an expression where a statement or match arm may end with it. A block-like start ends at
  // its brace, so that in `match x {} -1` the `-1` is left over and is not subtracted.
  Expr stmt_expr() {
    List<Attribute> attrs = parse_outer_attributes(c);
    Expr e;
    if (peek_block_like_start()) {
      e = primary(true);
      // Only `.` or `?` continues a block here. `postfix` is not called without this test, since
      // it would take a following `(` or `[` as a call or index. Once resumed, all operators are
      // open again: `match x {}.f() + 1` is one sum.
      if ((c.peek_punct('.') && !c.peek_op("..")) || c.peek_punct('?')) {
        postfix(e);
        binary_rhs(e, true, Prec::Any);
      }
    } else {
      e = expr(true);
    }
    if (!attrs.empty()) {
      // The attributes were read before the expression began, so they sit on the whole of it:
      // `#[a] x + y` marks the sum here, but only `x` in `unary`.
      attrs.append(e.attrs);
      e.attrs = attrs;
    }
    return e;
  }
};

}  // namespace

// Stops at the first token that cannot continue the expression and does not check that input is
// used up. Callers reading a whole group follow it with `expect_end` or a separator.
Expr parse_expr(Cursor& c) { return Parser{c}.expr(true); }
Expr parse_expr_no_struct(Cursor& c) { return Parser{c}.expr(false); }
Expr parse_stmt_expr(Cursor& c) { return Parser{c}.stmt_expr(); }

Label parse_label(Cursor& c) {
  Label label;
  label.name = parse_lifetime(c);
  label.colon = expect_punct(c, ':');
  return label;
}

// Tells `match_expr` whether an arm may go without its comma. The kind is tested before the union
// member is read, as only the member for that kind is valid.
bool expr_is_block_like(const Expr& e) {
  switch (e.node.kind) {
    case ExprKind::Macro:
      // A macro counts by its delimiter: `m! {}` ends like a block, while `m!()` and `m![]` need a
      // comma.
      return e.node.as_Macro.mac.delim.delimiter == Delimiter::Brace;
    case ExprKind::Block:
    case ExprKind::If:
    case ExprKind::Match:
    case ExprKind::Loop:
    case ExprKind::While:
    case ExprKind::ForLoop:
    case ExprKind::Unsafe:
    case ExprKind::Const:
    case ExprKind::TryBlock:
      return true;
    // The remaining kinds are written out with no default, so a compiler that checks enum switches
    // can point here when a kind is added.
    case ExprKind::Lit:
    case ExprKind::Path:
    case ExprKind::Array:
    case ExprKind::Assign:
    case ExprKind::Async:
    case ExprKind::Await:
    case ExprKind::Binary:
    case ExprKind::Break:
    case ExprKind::Call:
    case ExprKind::Cast:
    case ExprKind::Closure:
    case ExprKind::Continue:
    case ExprKind::Field:
    case ExprKind::Group:
    case ExprKind::Index:
    case ExprKind::Infer:
    case ExprKind::Let:
    case ExprKind::MethodCall:
    case ExprKind::Paren:
    case ExprKind::Range:
    case ExprKind::RawAddr:
    case ExprKind::Reference:
    case ExprKind::Repeat:
    case ExprKind::Return:
    case ExprKind::Struct:
    case ExprKind::Try:
    case ExprKind::Tuple:
    case ExprKind::Unary:
    case ExprKind::Yield:
    case ExprKind::Verbatim:
      return false;
  }
  return false;
}

// ---- printing --------------------------------------------------------------

using namespace printing;

void print(const Label& node, TokenStream& out) {
  print(node.name, out);
  token(node.colon, out);
}

// A member is either a name or the index literal of a tuple field, and each is printed as it was
// read.
void print(const Member& node, TokenStream& out) {
  switch (node.node.kind) {
    case MemberKind::Named:
      ident(node.node.as_Named, out);
      break;
    case MemberKind::Index:
      token(node.node.as_Index, out);
      break;
  }
}

namespace {

void print_label(const Optional<Label>& label, TokenStream& out) {
  if (label) print(*label, out);
}

void print_opt(const Optional<Ptr<Expr>>& e, TokenStream& out) {
  if (e) print(**e, out);
}

}  // namespace

// Writes the tokens back in source order and adds no parentheses. A parsed tree keeps them as
// Paren nodes. Code that builds trees by hand must do the same: a product whose left side is a
// bare sum of 1 and 2 would print as `1 + 2 * 3`.
void print(const Expr& node, TokenStream& out) {
  attributes(node.attrs, out);
  switch (node.node.kind) {
    case ExprKind::Lit: {
      const ExprLit& e = node.node.as_Lit;
      token(e.lit, out);
      break;
    }
    case ExprKind::Path: {
      const ExprPath& e = node.node.as_Path;
      print_qpath(e.qself, e.path, out);
      break;
    }
    case ExprKind::Array: {
      const ExprArray& e = node.node.as_Array;
      group(e.bracket, out, [&] { punctuated(e.elems, out); });
      break;
    }
    case ExprKind::Assign: {
      const ExprAssign& e = node.node.as_Assign;
      print(*e.left, out);
      token(e.eq, out);
      print(*e.right, out);
      break;
    }
    case ExprKind::Async: {
      const ExprAsync& e = node.node.as_Async;
      token(e.async_kw, out);
      token(e.move_kw, out);
      print(*e.block, out);
      break;
    }
    case ExprKind::Await: {
      const ExprAwait& e = node.node.as_Await;
      print(*e.base, out);
      token(e.dot, out);
      token(e.await_kw, out);
      break;
    }
    case ExprKind::Binary: {
      const ExprBinary& e = node.node.as_Binary;
      print(*e.left, out);
      // The stored tokens are printed, not a spelling derived from the operator kind, so changing
      // `kind` alone would not change the output.
      for (const Token& t : e.op.tokens) token(t, out);
      print(*e.right, out);
      break;
    }
    case ExprKind::Block: {
      const ExprBlock& e = node.node.as_Block;
      print_label(e.label, out);
      print(*e.block, out);
      break;
    }
    case ExprKind::Break: {
      const ExprBreak& e = node.node.as_Break;
      token(e.break_kw, out);
      // A label used by `break` or `continue` is a bare lifetime without the colon, so it does not
      // go through `print_label`, which writes the form `'a:`.
      if (e.label) print(*e.label, out);
      print_opt(e.expr, out);
      break;
    }
    case ExprKind::Call: {
      const ExprCall& e = node.node.as_Call;
      print(*e.func, out);
      group(e.paren, out, [&] { punctuated(e.args, out); });
      break;
    }
    case ExprKind::Cast: {
      const ExprCast& e = node.node.as_Cast;
      print(*e.expr, out);
      token(e.as_kw, out);
      print(*e.ty, out);
      break;
    }
    case ExprKind::Closure: {
      const ExprClosure& e = node.node.as_Closure;
      // The prefix words follow the order in which `closure` reads them. Another order would give
      // tokens that this parser does not accept.
      if (e.lifetimes) print(*e.lifetimes, out);
      token(e.const_kw, out);
      token(e.static_kw, out);
      token(e.async_kw, out);
      token(e.move_kw, out);
      token(e.or1, out);
      punctuated(e.inputs, out, [&](const ClosureParam& p) {
        attributes(p.attrs, out);
        print(*p.pat, out);
        token(p.colon, out);
        if (p.ty) print(**p.ty, out);
      });
      token(e.or2, out);
      print(e.output, out);
      print(*e.body, out);
      break;
    }
    case ExprKind::Const: {
      const ExprConst& e = node.node.as_Const;
      token(e.const_kw, out);
      print(*e.block, out);
      break;
    }
    case ExprKind::Continue: {
      const ExprContinue& e = node.node.as_Continue;
      token(e.continue_kw, out);
      if (e.label) print(*e.label, out);
      break;
    }
    case ExprKind::Field: {
      const ExprField& e = node.node.as_Field;
      print(*e.base, out);
      token(e.dot, out);
      print(e.member, out);
      break;
    }
    case ExprKind::ForLoop: {
      const ExprForLoop& e = node.node.as_ForLoop;
      print_label(e.label, out);
      token(e.for_kw, out);
      print(*e.pat, out);
      token(e.in_kw, out);
      print(*e.expr, out);
      print(*e.body, out);
      break;
    }
    case ExprKind::Group: {
      const ExprGroup& e = node.node.as_Group;
      // The group is written out again, so a substituted expression keeps its binding when the
      // output is parsed anew.
      group(e.group, out, [&] { print(*e.expr, out); });
      break;
    }
    case ExprKind::If: {
      const ExprIf& e = node.node.as_If;
      token(e.if_kw, out);
      print(*e.cond, out);
      print(*e.then_branch, out);
      // `if_expr` sets the keyword and the branch together, so either both are printed or neither
      // is.
      token(e.else_kw, out);
      print_opt(e.else_branch, out);
      break;
    }
    case ExprKind::Index: {
      const ExprIndex& e = node.node.as_Index;
      print(*e.expr, out);
      group(e.bracket, out, [&] { print(*e.index, out); });
      break;
    }
    case ExprKind::Infer: {
      const ExprInfer& e = node.node.as_Infer;
      token(e.underscore, out);
      break;
    }
    case ExprKind::Let: {
      const ExprLet& e = node.node.as_Let;
      token(e.let_kw, out);
      print(*e.pat, out);
      token(e.eq, out);
      print(*e.expr, out);
      break;
    }
    case ExprKind::Loop: {
      const ExprLoop& e = node.node.as_Loop;
      print_label(e.label, out);
      token(e.loop_kw, out);
      print(*e.body, out);
      break;
    }
    case ExprKind::Macro: {
      const ExprMacro& e = node.node.as_Macro;
      print(e.mac, out);
      break;
    }
    case ExprKind::Match: {
      const ExprMatch& e = node.node.as_Match;
      token(e.match_kw, out);
      print(*e.expr, out);
      group(e.brace, out, [&] {
        // Inner attributes belong inside the braces ahead of the arms, which is where `match_expr`
        // reads them.
        attributes(e.inner_attrs, out);
        for (const Arm& arm : e.arms) {
          attributes(arm.attrs, out);
          print(*arm.pat, out);
          if (arm.guard) {
            token(arm.guard->if_kw, out);
            print(*arm.guard->cond, out);
          }
          punct2(arm.fat_arrow, out);
          print(*arm.body, out);
          token(arm.comma, out);
        }
      });
      break;
    }
    case ExprKind::MethodCall: {
      const ExprMethodCall& e = node.node.as_MethodCall;
      print(*e.receiver, out);
      token(e.dot, out);
      ident(e.method, out);
      if (e.turbofish) print(*e.turbofish, out);
      group(e.paren, out, [&] { punctuated(e.args, out); });
      break;
    }
    case ExprKind::Paren: {
      const ExprParen& e = node.node.as_Paren;
      group(e.paren, out, [&] { print(*e.expr, out); });
      break;
    }
    case ExprKind::Range: {
      const ExprRange& e = node.node.as_Range;
      // Either end may be missing, and a bare `..` prints its dots alone.
      print_opt(e.start, out);
      for (const Token& t : e.limits.tokens) token(t, out);
      print_opt(e.end, out);
      break;
    }
    case ExprKind::RawAddr: {
      const ExprRawAddr& e = node.node.as_RawAddr;
      token(e.and_token, out);
      token(e.raw_kw, out);
      token(e.const_or_mut, out);
      print(*e.expr, out);
      break;
    }
    case ExprKind::Reference: {
      const ExprReference& e = node.node.as_Reference;
      token(e.and_token, out);
      token(e.mut_kw, out);
      print(*e.expr, out);
      break;
    }
    case ExprKind::Repeat: {
      const ExprRepeat& e = node.node.as_Repeat;
      group(e.bracket, out, [&] {
        print(*e.expr, out);
        token(e.semi, out);
        print(*e.len, out);
      });
      break;
    }
    case ExprKind::Return: {
      const ExprReturn& e = node.node.as_Return;
      token(e.return_kw, out);
      print_opt(e.expr, out);
      break;
    }
    case ExprKind::Struct: {
      const ExprStruct& e = node.node.as_Struct;
      print_qpath(e.qself, e.path, out);
      group(e.brace, out, [&] {
        punctuated(e.fields, out, [&](const FieldValue& fv) {
          attributes(fv.attrs, out);
          print(fv.member, out);
          // For a shorthand field only the name is printed. The value made up by `struct_literal`
          // must be skipped, or `S { a }` would come out as `S { a a }`.
          if (fv.colon) {
            token(*fv.colon, out);
            print(*fv.expr, out);
          }
        });
        punct2(e.dot2, out);
        print_opt(e.rest, out);
      });
      break;
    }
    case ExprKind::Try: {
      const ExprTry& e = node.node.as_Try;
      print(*e.expr, out);
      token(e.question, out);
      break;
    }
    case ExprKind::TryBlock: {
      const ExprTryBlock& e = node.node.as_TryBlock;
      token(e.try_kw, out);
      print(*e.block, out);
      break;
    }
    case ExprKind::Tuple: {
      const ExprTuple& e = node.node.as_Tuple;
      // Separators are printed with the elements, so the comma of `(a,)` survives and the output
      // is not read as a parenthesised `a`.
      group(e.paren, out, [&] { punctuated(e.elems, out); });
      break;
    }
    case ExprKind::Unary: {
      const ExprUnary& e = node.node.as_Unary;
      token(e.op, out);
      print(*e.expr, out);
      break;
    }
    case ExprKind::Unsafe: {
      const ExprUnsafe& e = node.node.as_Unsafe;
      token(e.unsafe_kw, out);
      print(*e.block, out);
      break;
    }
    case ExprKind::While: {
      const ExprWhile& e = node.node.as_While;
      print_label(e.label, out);
      token(e.while_kw, out);
      print(*e.cond, out);
      print(*e.body, out);
      break;
    }
    case ExprKind::Yield: {
      const ExprYield& e = node.node.as_Yield;
      token(e.yield_kw, out);
      print_opt(e.expr, out);
      break;
    }
    case ExprKind::Verbatim:
      // Raw tokens are passed on as they are. `Parser` does not build this kind itself.
      out.append(node.node.as_Verbatim.tokens);
      break;
  }
}

}  // namespace mintlend::syntax
