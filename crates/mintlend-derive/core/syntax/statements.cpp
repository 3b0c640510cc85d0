// Parsing and printing of blocks and statements.
#include "syntax/statements.hpp"

#include "syntax/expressions.hpp"
#include "syntax/items.hpp"
#include "syntax/keywords.hpp"
#include "syntax/parsers.hpp"
#include "syntax/print.hpp"

namespace mintlend::syntax {

namespace {

// Parses brace blocks into statement lists and prints them back as tokens. parse_block enters the
// group and parse_block_contents loops over it, calling parse_stmt, which tries `let`, then an
// item, then a macro statement, and finally an expression. Outer attributes are read before that
// choice, so the cursor is rewound for items and expressions, whose parsers read them again.
// Printing mirrors this structure, with StmtPrinter handling each kind.
Local parse_local(Cursor& c, List<Attribute> attrs) {
  Local local;
  local.attrs = attrs;
  local.let_kw = c.next();
  Pat pat = parse_pat(c);
  // A single `:` starts a type, which wraps the pattern already parsed in a PatType; `::` does not
  // count.
  if (c.peek_punct(':') && !c.peek_op("::")) {
    PatType typed;
    typed.pat = Ptr<Pat>(pat);
    typed.colon = c.next();
    typed.ty = Ptr<Type>(parse_type(c));
    local.pat = Pat{typed};
  } else {
    local.pat = pat;
  }
  if (c.peek_punct('=') && !c.peek_op("==") && !c.peek_op("=>")) {
    LocalInit init;
    init.eq = c.next();
    init.expr = Ptr<Expr>(parse_expr(c));
    if (c.peek_ident("else")) {
      init.else_kw = c.next();
      // Checked here so that the error mentions the `let`; parse_block would report only a missing
      // brace.
      if (!c.peek_group(Delimiter::Brace)) c.error("expected `{` after `else` in `let`");
      init.diverge = Ptr<Block>(parse_block(c));
    }
    local.init = init;
  }
  local.semi = expect_punct(c, ';');
  return local;
}

// `path! group` in statement position is a macro statement when it ends
// there (`;`, a brace group, or the end of the block); otherwise it starts
// an expression such as `vec![1].len()` and the caller parses that.
Optional<StmtMacro> try_parse_macro_stmt(Cursor& c, const List<Attribute>& attrs) {
  const Token* t = c.peek();
  if (!t || !(t->is_ident() || c.peek_op("::"))) return none;
  // A keyword cannot name a macro (`try!` from 2018 on).
  if (t->is_ident() && is_keyword(t->text, c.edition()) && !is_path_segment_keyword(t->text))
    return none;
  // All reading is done on a copy, and `c` moves only on success. Each `none`, including the one
  // after a caught error, leaves the caller's cursor where it was.
  Cursor attempt = c;
  try {
    Path path = parse_path(attempt, PathStyle::Mod);
    if (!attempt.peek_punct('!') || attempt.peek_op("!=")) return none;
    Cursor after_bang = attempt;
    after_bang.next();
    const Token* g = after_bang.peek();
    if (!g || !g->is_group() || g->is_group(Delimiter::None)) return none;
    Macro mac = parse_macro_after_path(attempt, path);
    bool is_brace = mac.delim.delimiter == Delimiter::Brace;
    // After `vec![1]` in `vec![1].len()` comes a dot, so this is no statement. A brace group ends
    // the statement whatever follows.
    if (!is_brace && !attempt.peek_punct(';') && !attempt.eof()) return none;
    StmtMacro stmt;
    stmt.attrs = attrs;
    stmt.mac = mac;
    if (attempt.peek_punct(';')) stmt.semi = attempt.next();
    c = attempt;
    return stmt;
  } catch (const ParseError&) {
    return none;
  }
}

// No depth guard of its own: every way back into a statement passes
// through parse_block, which holds one.
Stmt parse_stmt(Cursor& c) {
  // Saved before the attributes so that the item and expression branches can start over from them.
  Cursor start = c;
  List<Attribute> attrs = parse_outer_attributes(c);
  if (c.peek_ident("let")) return Stmt{parse_local(c, attrs)};
  if (peek_item_start(c)) {
    c = start;
    return Stmt{StmtItem{Ptr<Item>(parse_item(c))}};
  }
  if (auto mac = try_parse_macro_stmt(c, attrs)) return Stmt{*mac};
  // The expression parser reads the outer attributes itself.
  c = start;
  StmtExpr stmt;
  stmt.expr = Ptr<Expr>(parse_stmt_expr(c));
  if (c.peek_punct(';')) {
    stmt.semi = c.next();
  } else if (!c.eof() && !expr_is_block_like(*stmt.expr)) {
    c.error("expected `;` after expression, found " + describe_current(c));
  }
  return Stmt{stmt};
}

}  // namespace

void parse_block_contents(Cursor& c, Block& block) {
  block.inner_attrs = parse_inner_attributes(c);
  while (!c.eof()) {
    // A stray `;` becomes its own statement, so `;;` prints back unchanged.
    if (c.peek_punct(';')) {
      block.stmts.push_back(Stmt{StmtEmpty{c.next()}});
      continue;
    }
    block.stmts.push_back(parse_stmt(c));
  }
}

Block parse_block(Cursor& c) {
  // Limits nesting depth for statements too, since blocks inside them return here.
  auto guard = c.nest();
  if (!c.peek_group(Delimiter::Brace)) c.error("expected `{`, found " + describe_current(c));
  Block block;
  // The span is read before enter_group moves the cursor past the braces.
  block.brace = GroupToken{Delimiter::Brace, c.peek()->span};
  Cursor inner = c.enter_group();
  parse_block_contents(inner, block);
  return block;
}

// ---- printing ----------------------------------------------------------

namespace {

void put_stmt_attrs(const List<Attribute>& attrs, TokenStream& out) {
  for (const Attribute& a : attrs) print(a, out);
}

struct StmtPrinter {
  TokenStream& out;

  void operator()(const Local& s) {
    put_stmt_attrs(s.attrs, out);
    out.push(s.let_kw);
    print(s.pat, out);
    if (s.init) {
      out.push(s.init->eq);
      print(*s.init->expr, out);
      // `else` and its block are set together by the parser, so both print or neither does.
      if (s.init->else_kw) out.push(*s.init->else_kw);
      if (s.init->diverge) print(**s.init->diverge, out);
    }
    out.push(s.semi);
  }
  void operator()(const StmtItem& s) { print(*s.item, out); }
  void operator()(const StmtExpr& s) {
    // The expression prints its own outer attributes, unlike `let` and macro statements.
    print(*s.expr, out);
    if (s.semi) out.push(*s.semi);
  }
  void operator()(const StmtMacro& s) {
    put_stmt_attrs(s.attrs, out);
    print(s.mac, out);
    if (s.semi) out.push(*s.semi);
  }
  void operator()(const StmtEmpty& s) { out.push(s.semi); }
};

}  // namespace

void print(const Stmt& node, TokenStream& out) {
  StmtPrinter printer{out};
  const StmtNode& s = node.node;
  // Only the member named by `kind` may be read; a new kind needs a case here and a StmtPrinter
  // overload.
  switch (s.kind) {
    case StmtKind::Local:
      printer(s.as_Local);
      break;
    case StmtKind::Item:
      printer(s.as_Item);
      break;
    case StmtKind::Expr:
      printer(s.as_Expr);
      break;
    case StmtKind::Macro:
      printer(s.as_Macro);
      break;
    case StmtKind::Empty:
      printer(s.as_Empty);
      break;
  }
}

void print(const Block& node, TokenStream& out) {
  std::size_t h = out.open_group(node.brace.delimiter, node.brace.span);
  // Inner attributes go first inside the braces, where the parser expects them.
  put_stmt_attrs(node.inner_attrs, out);
  for (const Stmt& s : node.stmts) print(s, out);
  out.close_group(h);
}

}  // namespace mintlend::syntax
