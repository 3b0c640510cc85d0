// Attributes: `#[path]`, `#[path(…)]`, `#[path = value]`, `#![…]`,
// `#[unsafe(path …)]`. The contents after the path stay token trees.
#include "syntax/attributes.hpp"

#include "syntax/ast.hpp"
#include "syntax/parsers.hpp"
#include "syntax/print_internal.hpp"

namespace mintlend::syntax {

namespace {

// Path and arguments of the contents of `[…]` (or of `unsafe(…)`).
void parse_attribute_meta(Cursor& inner, Attribute& attr) {
  // What follows the path picks the kind: nothing is Word, one visible group at the end is List,
  // `=` is NameValue, and the rest is Verbatim.
  attr.path = parse_path(inner, PathStyle::Mod);
  if (inner.eof()) {
    attr.kind = AttrKind::Word;
    return;
  }
  if (const Token* t = inner.peek(); t->is_group() && t->delimiter != Delimiter::None) {
    attr.kind = AttrKind::List;
    attr.list_delim = GroupToken{t->delimiter, t->span};
    // Looks past the group on a copy, so `inner` still stands at it. In `a(b) c` something
    // follows, and the code falls through to Verbatim, which takes `(b) c` whole.
    Cursor after = inner;
    after.next();
    if (after.eof()) {
      // Must come before next(), because the contents are found from the group's own position.
      attr.tokens = inner.stream().group_contents(inner.position());
      inner.next();
      return;
    }
  }
  if (inner.peek_punct('=')) {
    attr.kind = AttrKind::NameValue;
    attr.eq = inner.next();
    if (inner.eof()) inner.error("unexpected end of input, expected a value after `=`");
    attr.tokens = take_rest(inner);
    return;
  }
  attr.kind = AttrKind::Verbatim;
  attr.tokens = take_rest(inner);
}

Attribute parse_attribute(Cursor& c, bool inner_style) {
  auto guard = c.nest();
  Attribute attr;
  attr.pound = expect_punct(c, '#');
  if (inner_style) attr.bang = expect_punct(c, '!');
  const Token* g = c.peek();
  if (!g || !g->is_group(Delimiter::Bracket)) c.error("expected `[`, found " + describe_current(c));
  attr.bracket = GroupToken{g->delimiter, g->span};
  // Also moves `c` past the brackets; the loops that call parse_attribute rely on this to reach
  // the next attribute.
  Cursor inner = c.enter_group();
  // Without parentheses after it, `unsafe` is left to parse_path like other contents.
  if (inner.peek_ident("unsafe") && inner.peek_group(Delimiter::Parenthesis, 1)) {
    attr.unsafe_kw = inner.next();
    const Token* p = inner.peek();
    attr.unsafe_paren = GroupToken{p->delimiter, p->span};
    Cursor args = inner.enter_group();
    parse_attribute_meta(args, attr);
    expect_end(inner);
    return attr;
  }
  // An invisible group, as a macro_rules fragment can produce, is unwrapped only when it is the
  // whole content. It is recorded so that print can write it again.
  if (const Token* t = inner.peek(); t && t->is_group(Delimiter::None) && !inner.peek(1)) {
    attr.meta_group = GroupToken{t->delimiter, t->span};
    Cursor meta = inner.enter_group();
    parse_attribute_meta(meta, attr);
    return attr;
  }
  parse_attribute_meta(inner, attr);
  return attr;
}

}  // namespace

bool peek_outer_attribute(const Cursor& c) { return c.peek_punct('#') && c.peek_group(Delimiter::Bracket, 1); }

bool peek_inner_attribute(const Cursor& c) {
  return c.peek_punct('#') && c.peek_punct('!', 1) && c.peek_group(Delimiter::Bracket, 2);
}

List<Attribute> parse_outer_attributes(Cursor& c) {
  List<Attribute> attrs;
  // Counted first, so that the list is made once at its size: a long doc
  // comment is an attribute a line, and an attribute is large.
  std::size_t count = 0;
  // Walks a copy of the cursor, two steps an attribute: the `#` and its bracket group. Three doc
  // lines are six tokens and give a count of 3.
  for (Cursor ahead = c; peek_outer_attribute(ahead); ahead.next(), ahead.next()) ++count;
  if (count == 0) return attrs;
  attrs.reserve(count);
  while (peek_outer_attribute(c)) attrs.push_back(parse_attribute(c, false));
  return attrs;
}

List<Attribute> parse_inner_attributes(Cursor& c) {
  List<Attribute> attrs;
  while (peek_inner_attribute(c)) attrs.push_back(parse_attribute(c, true));
  return attrs;
}

using namespace printing;

void print(const Attribute& node, TokenStream& out) {
  token(node.pound, out);
  token(node.bang, out);
  // Written once as a lambda because the same contents may stand directly in the brackets, inside
  // `unsafe(…)` or inside an invisible group.
  auto meta = [&] {
    print(node.path, out);
    switch (node.kind) {
      case AttrKind::Word:
        break;
      case AttrKind::List:
        // The group is rebuilt from its stored delimiter and span, since `tokens` holds just its
        // contents.
        out.push_group(node.list_delim.delimiter, node.tokens, node.list_delim.span);
        break;
      case AttrKind::NameValue:
        token(node.eq, out);
        out.append(node.tokens);
        break;
      case AttrKind::Verbatim:
        out.append(node.tokens);
        break;
    }
  };
  group(node.bracket, out, [&] {
    // Follows the parser's order of cases; it sets either the `unsafe` pair or meta_group, not
    // both.
    if (node.unsafe_kw && node.unsafe_paren) {
      token(*node.unsafe_kw, out);
      group(*node.unsafe_paren, out, meta);
    } else if (node.meta_group) {
      group(*node.meta_group, out, meta);
    } else {
      meta();
    }
  });
}

}  // namespace mintlend::syntax
