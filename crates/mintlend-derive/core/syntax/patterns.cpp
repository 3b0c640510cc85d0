// Parsing and printing of patterns.
#include "syntax/patterns.hpp"

#include "syntax/cursor.hpp"
#include "syntax/items.hpp"
#include "syntax/keywords.hpp"
#include "syntax/parsers.hpp"
#include "syntax/print.hpp"

namespace mintlend::syntax {

namespace {

// The parser of each kind is called from one place; kept out of it
// (MINTLEND_NOINLINE), the dispatcher does not grow into one function
// holding them all, which is most of this unit's compile time at -O1.

bool is_path_start(const Cursor& c) {
  const Token* t = c.peek();
  if (!t) return false;
  // Accepts keywords as well. One that cannot be a path segment is refused later by parse_ident,
  // with a message that names it.
  if (t->is_ident()) return true;
  if (c.peek_op("::")) return true;
  return t->is_punct('<') && !c.peek_op("<=") && !c.peek_op("<<");
}

// Whether the cursor is at a range operator `..=`, `...` or `..`; returns
// the number of puncts it takes (0 if none).
std::size_t range_limits_width(const Cursor& c) {
  // The three-character operators are tested first, since both begin with `..`: the other order
  // would return 2 for `..=` and leave the `=` behind.
  if (c.peek_op("..=") || c.peek_op("...")) return 3;
  if (c.peek_op("..")) return 2;
  return 0;
}

// Whether a range bound starts at the cursor (after `..`, where the bound
// is optional).
bool is_range_bound_start(const Cursor& c) {
  const Token* t = c.peek();
  if (!t) return false;
  if (t->is_literal()) return true;
  if (t->is_punct('-')) return true;
  if (t->is_group(Delimiter::None)) return true;
  if (t->is_ident()) {
    // `x.. if guard =>` and `x.. =>` have no end bound.
    return !t->is_ident("if");
  }
  if (c.peek_op("::")) return true;
  return t->is_punct('<') && !c.peek_op("<=");
}

Pat parse_range_bound(Cursor& c);

// After the start bound (already parsed), reads the limits and the end.
Pat finish_range(Cursor& c, Optional<Ptr<Pat>> start) {
  // The cursor must be at the range operator. start is none for a range open on the left, such as
  // `..=5`.
  PatRange range;
  range.start = start;
  std::size_t width = range_limits_width(c);
  for (std::size_t k = 0; k < width; ++k) range.limits.push_back(c.next());
  // `..=` and `...` need an end, so `1..=` fails in parse_range_bound. After `..` the end is
  // optional: `1..5` has one, while in `[1.., x]` the comma cannot start a bound and end stays
  // unset.
  if (width == 3 || is_range_bound_start(c)) range.end = Ptr<Pat>(parse_range_bound(c));
  return Pat{range};
}

PatLit parse_lit(Cursor& c) {
  PatLit lit;
  // The minus is kept apart from the literal, because the two are separate tokens and are printed
  // back as such.
  if (c.peek_punct('-')) lit.minus = c.next();
  const Token* t = c.peek();
  if (!t || !(t->is_literal() || t->is_ident("true") || t->is_ident("false"))) c.error("expected a literal");
  lit.lit = c.next();
  return lit;
}

MINTLEND_NOINLINE Pat parse_invisible_group(Cursor& c) {
  // Remembered before enter_group moves c past the group; both the span and the verbatim copy
  // below are looked up by this position.
  std::size_t start = c.position();
  Cursor inner = c.enter_group();
  PatGroup group;
  group.group = GroupToken{Delimiter::None, c.stream()[start].span};
  try {
    Cursor attempt = inner;
    Pat pat = parse_pat(attempt);
    // The pattern must use up the whole group. For a group holding `1 + 2`, parse_pat reads `1`
    // and stops at `+`, so the result is dropped and the group is kept verbatim, just as when
    // parse_pat throws.
    if (attempt.eof()) {
      group.pat = Ptr<Pat>(pat);
      return Pat{group};
    }
  } catch (const ParseError&) {
  }
  // A fragment that is not a pattern by itself (an expression passed as
  // `$e:expr`, say): kept as written.
  PatVerbatim verbatim;
  // c is already past the group, so start is what still finds it. Copying from there keeps the
  // group and its contents together.
  verbatim.tokens.append_tree(c.stream(), start);
  return Pat{verbatim};
}

MINTLEND_NOINLINE Pat parse_const_block(Cursor& c) {
  PatConst pc;
  pc.const_kw = c.next();
  if (!c.peek_group(Delimiter::Brace)) c.error("expected `{` after `const`");
  pc.block = Ptr<Block>(parse_block(c));
  return Pat{pc};
}

Pat parse_range_bound(Cursor& c) {
  const Token* t = c.peek();
  if (!t) c.error("expected a range bound");
  if (t->is_literal() || t->is_punct('-') || t->is_ident("true") || t->is_ident("false")) {
    return Pat{parse_lit(c)};
  }
  // Tested before the path case, where `const` would be refused as a keyword.
  if (t->is_ident("const") && c.peek_group(Delimiter::Brace, 1)) return parse_const_block(c);
  if (t->is_group(Delimiter::None)) return parse_invisible_group(c);
  // A name used as a bound refers to a constant and never binds, so even a lone `MAX` becomes a
  // PatPath here and not a PatIdent.
  PatPath path;
  parse_qpath(c, PathStyle::Expr, path.qself, path.path);
  return Pat{path};
}

// `( elems )` or `[ elems ]` contents: patterns separated by commas.
Punctuated<Pat> parse_pat_list(Cursor& inner) {
  Punctuated<Pat> list;
  while (!inner.eof()) {
    list.items.push_back(parse_pat(inner));
    // Ending right after a pattern means no trailing comma. parse_paren needs that to tell `(x)`
    // from `(x,)`.
    if (inner.eof()) break;
    if (!inner.peek_punct(',')) inner.error("expected `,`");
    list.separators.push_back(inner.next());
  }
  return list;
}

MINTLEND_NOINLINE Pat parse_paren(Cursor& c) {
  const Token& open = *c.peek();
  GroupToken paren{Delimiter::Parenthesis, open.span};
  Cursor inner = c.enter_group();
  Punctuated<Pat> elems = parse_pat_list(inner);
  // `(..)` is a tuple pattern that skips all elements, although it has one element and no comma.
  bool is_rest = elems.items.size() == 1 && elems.items[0].node.holds<PatRest>();
  // Only `(x)` is mere grouping. `(x,)` has a trailing comma, `()` has no elements and `(..)` is a
  // lone rest, so all three become a PatTuple.
  if (elems.items.size() == 1 && !elems.trailing() && !is_rest) {
    PatParen p;
    p.paren = paren;
    p.pat = Ptr<Pat>(elems.items[0]);
    return Pat{p};
  }
  PatTuple t;
  t.paren = paren;
  t.elems = elems;
  return Pat{t};
}

MINTLEND_NOINLINE Pat parse_slice(Cursor& c) {
  PatSlice s;
  s.bracket = GroupToken{Delimiter::Bracket, c.peek()->span};
  Cursor inner = c.enter_group();
  s.elems = parse_pat_list(inner);
  return Pat{s};
}

MINTLEND_NOINLINE void parse_struct_fields(Cursor& inner, PatStruct& s) {
  while (!inner.eof()) {
    // Attributes are read before it is known what they belong to; they go to the `..` or to the
    // field, whichever follows.
    List<Attribute> attrs = parse_outer_attributes(inner);
    if (inner.peek_op("..") && !inner.peek_op("..=") && !inner.peek_op("...")) {
      PatRest rest;
      rest.attrs = attrs;
      rest.dots.first = inner.next();
      rest.dots.second = inner.next();
      s.rest = rest;
      // `..` has to come last, and not even a comma may follow it.
      if (!inner.eof()) inner.error("expected `}` after `..`");
      return;
    }
    FieldPat field;
    field.attrs = attrs;
    const Token* t = inner.peek();
    // True for `x: pat` and `0: pat`. The last part rules out a name followed by `::`, whose first
    // colon is joined to a second one.
    bool member_first = t && (t->is_ident() || t->is_literal()) && inner.peek_punct(':', 1) &&
                        !(inner.peek(1)->is_joint() && inner.peek_punct(':', 2));
    if (member_first) {
      field.member = inner.next();
      field.colon = inner.next();
      // After `name:` a full pattern is allowed, so `x: 1 | 2` covers both alternatives.
      field.pat = Ptr<Pat>(parse_pat(inner));
    } else {
      // The shorthand, such as `x`, `ref x` or `mut x`: member and colon stay unset and the
      // binding itself names the field.
      field.pat = Ptr<Pat>(parse_pat_no_top_alt(inner));
    }
    s.fields.items.push_back(field);
    if (inner.eof()) break;
    if (!inner.peek_punct(',')) inner.error("expected `,` in struct pattern");
    s.fields.separators.push_back(inner.next());
  }
}

// A pattern that starts with a path: a path, a tuple struct, a struct, a
// macro, or the start of a range.
MINTLEND_NOINLINE Pat parse_path_pattern(Cursor& c) {
  Optional<QSelf> qself;
  Path path;
  // Expr style takes generic arguments only after `::`, as in `Foo::<T> { .. }`.
  parse_qpath(c, PathStyle::Expr, qself, path);
  // `!=` is not a macro call, and a path with a qualified self cannot name a macro, so neither
  // goes this way.
  if (!qself && c.peek_punct('!') && !c.peek_op("!=")) {
    PatMacro m;
    m.mac = parse_macro_after_path(c, path);
    return Pat{m};
  }
  if (c.peek_group(Delimiter::Parenthesis)) {
    PatTupleStruct ts;
    ts.qself = qself;
    ts.path = path;
    ts.paren = GroupToken{Delimiter::Parenthesis, c.peek()->span};
    Cursor inner = c.enter_group();
    ts.elems = parse_pat_list(inner);
    return Pat{ts};
  }
  if (c.peek_group(Delimiter::Brace)) {
    PatStruct s;
    s.qself = qself;
    s.path = path;
    s.brace = GroupToken{Delimiter::Brace, c.peek()->span};
    Cursor inner = c.enter_group();
    parse_struct_fields(inner, s);
    return Pat{s};
  }
  PatPath p;
  p.qself = qself;
  p.path = path;
  // The path read so far may be the lower bound of a range, as in `i32::MIN..=0`; it is then
  // wrapped as the start.
  if (range_limits_width(c)) return finish_range(c, Ptr<Pat>(Pat{p}));
  return Pat{p};
}

MINTLEND_NOINLINE Pat parse_ident_pattern(Cursor& c) {
  PatIdent id;
  // The order is fixed: `ref mut x` is accepted, whereas in `mut ref x` the `ref` would have to be
  // the name and is refused as a keyword.
  if (c.peek_ident("ref")) id.ref_kw = c.next();
  if (c.peek_ident("mut")) id.mut_kw = c.next();
  const Token* t = c.peek();
  if (!t || !t->is_ident()) c.error("expected an identifier in pattern");
  // `self` binds in a parameter list (`mut self: Box<Self>`).
  if (is_keyword(t->text, c.edition()) && !t->is_ident("self"))
    c.error("expected identifier, found keyword `" + String(t->text) + "`");
  const Token& name = c.next();
  id.ident = Ident{name.text, name.span};
  if (c.peek_punct('@')) {
    id.at = c.next();
    // No top-level `|` here, because `@` binds tighter: `x @ 1 | 2` means `(x @ 1) | 2`, and the
    // rest is left for parse_pat.
    id.subpat = Ptr<Pat>(parse_pat_no_top_alt(c));
  }
  return Pat{id};
}

// These words cannot be bound, so they are sent to the path parser even when they stand alone.
// `self` is left out because it can be a binding; `self::X` is still a path through the `::` after
// it.
bool is_path_keyword(const Token& t) {
  return t.is_ident("Self") || t.is_ident("crate") || t.is_ident("super");
}

}  // namespace

Pat parse_pat_no_top_alt(Cursor& c) {
  auto guard = c.nest();
  const Token* t = c.peek();
  if (!t) c.error("expected a pattern");

  if (t->is_group(Delimiter::None)) {
    Pat group = parse_invisible_group(c);
    // A macro fragment can be the lower bound of a range, as in `$lo..=9`, so the operator is
    // looked for after the group too.
    if (range_limits_width(c)) return finish_range(c, Ptr<Pat>(group));
    return group;
  }
  // The underscore is accepted both as an identifier and as a punct, whichever way the token
  // source delivers it.
  if (t->is_ident("_") || t->is_punct('_')) {
    PatWild w;
    w.underscore = c.next();
    return Pat{w};
  }
  if (c.peek_op("..")) {
    if (c.peek_op("..=") || c.peek_op("...")) return finish_range(c, none);
    // `..` alone is a rest pattern; `..5` a half-open range.
    Cursor after = c;
    after.next();
    after.next();
    const Token* n = after.peek();
    if (n && (n->is_literal() || n->is_punct('-'))) return finish_range(c, none);
    PatRest rest;
    rest.dots.first = c.next();
    rest.dots.second = c.next();
    return Pat{rest};
  }
  if (t->is_punct('&')) {
    PatReference r;
    // Takes one `&` at a time, so `&&x` becomes a reference to a reference through the recursive
    // call. In `&mut x` the `mut` belongs to the reference and not to the binding.
    r.and_token = c.next();
    if (c.peek_ident("mut")) r.mut_kw = c.next();
    r.pat = Ptr<Pat>(parse_pat_no_top_alt(c));
    return Pat{r};
  }
  if (t->is_group(Delimiter::Parenthesis)) return parse_paren(c);
  if (t->is_group(Delimiter::Bracket)) return parse_slice(c);
  if (t->is_literal() || t->is_punct('-') || t->is_ident("true") || t->is_ident("false")) {
    Pat lit{parse_lit(c)};
    if (range_limits_width(c)) return finish_range(c, Ptr<Pat>(lit));
    return lit;
  }
  // Must come before the identifier branch below: there, the brace after `const` would make it
  // look like a struct pattern with a keyword for its path.
  if (t->is_ident("const") && c.peek_group(Delimiter::Brace, 1)) {
    Pat block = parse_const_block(c);
    if (range_limits_width(c)) return finish_range(c, Ptr<Pat>(block));
    return block;
  }
  // `box` counts as an operator only when something it can apply to follows. At the end of input,
  // or before `,` or `@`, it is treated like any other identifier.
  if (t->is_ident("box") && c.peek(1) && !c.peek_punct(',', 1) && !c.peek_punct('@', 1)) {
    PatBox b;
    b.box_kw = c.next();
    b.pat = Ptr<Pat>(parse_pat_no_top_alt(c));
    return Pat{b};
  }
  if (t->is_ident("ref") || (t->is_ident("mut") && c.peek(1) && c.peek(1)->is_ident())) {
    return parse_ident_pattern(c);
  }
  if (t->is_ident() && !is_path_keyword(*t)) {
    // A lone identifier binds; followed by `::`, `(`, `{` or `!` it starts a path.
    bool path_follows = c.peek_op("::") || false;
    if (!path_follows) {
      Cursor after = c;
      after.next();
      // A range operator also makes the name a path: in `LOW..=HIGH` the first name is a constant,
      // and only parse_path_pattern goes on to finish_range.
      path_follows = after.peek_op("::") || after.peek_group(Delimiter::Parenthesis) ||
                     after.peek_group(Delimiter::Brace) || (after.peek_punct('!') && !after.peek_op("!=")) ||
                     range_limits_width(after) != 0;
    }
    // A lone `None` ends up here as a PatIdent too; syntax alone cannot tell a constant or unit
    // variant from a new binding.
    if (!path_follows) return parse_ident_pattern(c);
  }
  if (is_path_start(c)) return parse_path_pattern(c);
  c.error("expected a pattern");
}

// The depth guard is parse_pat_no_top_alt's: every nesting passes through it.
Pat parse_pat(Cursor& c) {
  Optional<Token> leading;
  // `||` and `|=` are operators of their own, so a bar that starts one of them is not an
  // alternative and is left unread.
  if (c.peek_punct('|') && !c.peek_op("||") && !c.peek_op("|=")) leading = c.next();
  Pat first = parse_pat_no_top_alt(c);
  // A single pattern is returned without a PatOr around it. With a leading bar, as in `| A`, it is
  // still wrapped, with one case, so that the bar is not lost in printing.
  if (!leading && !(c.peek_punct('|') && !c.peek_op("||") && !c.peek_op("|="))) return first;
  PatOr alt;
  alt.leading_vert = leading;
  alt.cases.items.push_back(first);
  while (c.peek_punct('|') && !c.peek_op("||") && !c.peek_op("|=")) {
    alt.cases.separators.push_back(c.next());
    alt.cases.items.push_back(parse_pat_no_top_alt(c));
  }
  return Pat{alt};
}

// ---- printing ----------------------------------------------------------

namespace {

void put(const Token& t, TokenStream& out) { out.push(t); }
void put(const Optional<Token>& t, TokenStream& out) {
  if (t) out.push(*t);
}

template <class T>
void put_list(const Punctuated<T>& list, TokenStream& out) {
  // separators[i] follows items[i]. If there are as many separators as items, the last one is a
  // trailing comma and is printed as well, which keeps `(x,)` a tuple.
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    print(list.items[i], out);
    if (i < list.separators.size()) out.push(list.separators[i]);
  }
}

void put_pat_attrs(const List<Attribute>& attrs, TokenStream& out) {
  for (const Attribute& a : attrs) print(a, out);
}

// One overload for each pattern kind, writing the tokens in source order. Nested patterns go back
// through print(), which picks the overload from the kind.
struct PatPrinter {
  TokenStream& out;

  void operator()(const PatIdent& p) {
    put(p.ref_kw, out);
    put(p.mut_kw, out);
    out.push(Token::ident(p.ident.text, p.ident.span));
    put(p.at, out);
    if (p.subpat) print(**p.subpat, out);
  }
  void operator()(const PatWild& p) { put(p.underscore, out); }
  void operator()(const PatRest& p) {
    put_pat_attrs(p.attrs, out);
    put(p.dots.first, out);
    put(p.dots.second, out);
  }
  void operator()(const PatLit& p) {
    put(p.minus, out);
    put(p.lit, out);
  }
  void operator()(const PatPath& p) { print_qpath(p.qself, p.path, out); }
  void operator()(const PatRange& p) {
    if (p.start) print(**p.start, out);
    for (const Token& t : p.limits) put(t, out);
    if (p.end) print(**p.end, out);
  }
  void operator()(const PatTuple& p) {
    // open_group returns a handle that close_group needs; what is pushed between the two calls
    // becomes the contents of the group.
    std::size_t h = out.open_group(p.paren.delimiter, p.paren.span);
    put_list(p.elems, out);
    out.close_group(h);
  }
  void operator()(const PatTupleStruct& p) {
    print_qpath(p.qself, p.path, out);
    std::size_t h = out.open_group(p.paren.delimiter, p.paren.span);
    put_list(p.elems, out);
    out.close_group(h);
  }
  void operator()(const PatStruct& p) {
    print_qpath(p.qself, p.path, out);
    std::size_t h = out.open_group(p.brace.delimiter, p.brace.span);
    put_list(p.fields, out);
    // The `..` is not an element of fields. The comma in front of it is the trailing separator of
    // fields, so it has been printed already.
    if (p.rest) (*this)(*p.rest);
    out.close_group(h);
  }
  void operator()(const PatSlice& p) {
    std::size_t h = out.open_group(p.bracket.delimiter, p.bracket.span);
    put_list(p.elems, out);
    out.close_group(h);
  }
  void operator()(const PatReference& p) {
    put(p.and_token, out);
    put(p.mut_kw, out);
    print(*p.pat, out);
  }
  void operator()(const PatBox& p) {
    put(p.box_kw, out);
    print(*p.pat, out);
  }
  void operator()(const PatOr& p) {
    put(p.leading_vert, out);
    put_list(p.cases, out);
  }
  void operator()(const PatParen& p) {
    std::size_t h = out.open_group(p.paren.delimiter, p.paren.span);
    print(*p.pat, out);
    out.close_group(h);
  }
  void operator()(const PatMacro& p) { print(p.mac, out); }
  // The invisible delimiters are written out again, so the fragment stays a single unit when the
  // output is parsed once more.
  void operator()(const PatGroup& p) {
    std::size_t h = out.open_group(p.group.delimiter, p.group.span);
    print(*p.pat, out);
    out.close_group(h);
  }
  void operator()(const PatConst& p) {
    put(p.const_kw, out);
    print(*p.block, out);
  }
  void operator()(const PatType& p) {
    print(*p.pat, out);
    put(p.colon, out);
    print(*p.ty, out);
  }
  void operator()(const PatVerbatim& p) { out.append(p.tokens); }
};

}  // namespace

void print(const Pat& node, TokenStream& out) {
  PatPrinter printer{out};
  const PatNode& p = node.node;
  // Each case reads the union member that matches the kind; reading another one would be undefined
  // behaviour. There is no default, so a new kind needs a case here and an overload in PatPrinter,
  // or it would print nothing.
  switch (p.kind) {
    case PatKind::Ident:
      printer(p.as_Ident);
      break;
    case PatKind::Wild:
      printer(p.as_Wild);
      break;
    case PatKind::Rest:
      printer(p.as_Rest);
      break;
    case PatKind::Lit:
      printer(p.as_Lit);
      break;
    case PatKind::Path:
      printer(p.as_Path);
      break;
    case PatKind::Range:
      printer(p.as_Range);
      break;
    case PatKind::Tuple:
      printer(p.as_Tuple);
      break;
    case PatKind::TupleStruct:
      printer(p.as_TupleStruct);
      break;
    case PatKind::Struct:
      printer(p.as_Struct);
      break;
    case PatKind::Slice:
      printer(p.as_Slice);
      break;
    case PatKind::Reference:
      printer(p.as_Reference);
      break;
    case PatKind::Box:
      printer(p.as_Box);
      break;
    case PatKind::Or:
      printer(p.as_Or);
      break;
    case PatKind::Paren:
      printer(p.as_Paren);
      break;
    case PatKind::Macro:
      printer(p.as_Macro);
      break;
    case PatKind::Group:
      printer(p.as_Group);
      break;
    case PatKind::Const:
      printer(p.as_Const);
      break;
    case PatKind::Type:
      printer(p.as_Type);
      break;
    case PatKind::Verbatim:
      printer(p.as_Verbatim);
      break;
  }
}

void print(const FieldPat& node, TokenStream& out) {
  put_pat_attrs(node.attrs, out);
  // For a shorthand field, member and colon are empty and print nothing, which leaves just the
  // pattern.
  put(node.member, out);
  put(node.colon, out);
  print(*node.pat, out);
}

}  // namespace mintlend::syntax
