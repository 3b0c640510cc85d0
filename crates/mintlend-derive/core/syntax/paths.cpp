// Paths: segments, generic arguments (`<…>`, `::<…>`, `(…) -> R`),
// qualified selves, macro invocations after a path; and the token-level
// helpers every parser shares.
#include "syntax/paths.hpp"

#include "syntax/ast.hpp"
#include "syntax/keywords.hpp"
#include "syntax/parsers.hpp"
#include "syntax/print_internal.hpp"

namespace mintlend::syntax {

// ---- token helpers ---------------------------------------------------------

void Cursor::error(String message) const { throw ParseError(static_cast<String&&>(message), span()); }
void Cursor::error_at(String message, Span at) const { throw ParseError(static_cast<String&&>(message), at); }
void Cursor::fail_at_end() const { error("unexpected end of input"); }
// Lowers the shared depth count by one before throwing, because a ParseError need not end the
// parse: parse_invisible_group in patterns.cpp catches one and carries on with the same budget, so
// the count must be right after a failure too.
void Cursor::fail_too_deep() const {
  --budget_->depth;
  error("nesting too deep for derive(MintLend)");
}

// The cursor sees a whole group as one token, so a group is named by its opening delimiter alone;
// only the other tokens are quoted by their text.
String describe_current(const Cursor& c) {
  const Token* t = c.peek();
  if (!t) return "end of input";
  if (t->is_group()) {
    switch (t->delimiter) {
      case Delimiter::Parenthesis: return "`(`";
      case Delimiter::Brace: return "`{`";
      case Delimiter::Bracket: return "`[`";
      case Delimiter::None: return "an invisible group";
    }
  }
  return "`" + String(t->text) + "`";
}

void fail_expected(const Cursor& c, const String& what) {
  // End of input gets its own wording, so the message does not read "found end of input". error()
  // throws, so the line below runs only when there is a token to describe.
  if (c.eof()) c.error("unexpected end of input, expected " + what);
  c.error("expected " + what + ", found " + describe_current(c));
}

Ident parse_any_ident(Cursor& c) {
  const Token* t = c.peek();
  if (!t || !t->is_ident()) fail_expected(c, "identifier");
  const Token& tok = c.next();
  return Ident{tok.text, tok.span};
}

Ident parse_ident(Cursor& c) {
  const Token* t = c.peek();
  // Only the keyword case is refused here. End of input and tokens that are not identifiers fall
  // through to parse_any_ident, which reports them as "expected identifier".
  if (t && t->is_ident() && is_keyword(t->text, c.edition()))
    c.error("expected identifier, found keyword `" + String(t->text) + "`");
  return parse_any_ident(c);
}

// A lifetime is two tokens, the apostrophe at n and the name at n + 1. Any identifier token will
// do as the name, keywords included, so `'static` passes.
bool peek_lifetime(const Cursor& c, std::size_t n) {
  const Token* t = c.peek(n);
  if (!t || !t->is_punct('\'')) return false;
  const Token* name = c.peek(n + 1);
  return name && name->is_ident();
}

Lifetime parse_lifetime(Cursor& c) {
  if (!peek_lifetime(c)) fail_expected(c, "lifetime");
  Lifetime lt;
  lt.apostrophe = c.next();
  const Token& name = c.next();
  lt.name = Ident{name.text, name.span};
  return lt;
}

Token expect_punct(Cursor& c, char ch) {
  // Looks at a single punct, even one written together with the next. The `>>` that closes two
  // argument lists is therefore taken as two separate `>`.
  if (!c.peek_punct(ch)) fail_expected(c, String("`") + ch + "`");
  return c.next();
}

Token expect_keyword(Cursor& c, StringView word) {
  if (!c.peek_ident(word)) fail_expected(c, "`" + String(word) + "`");
  return c.next();
}

Punct2 expect_punct2(Cursor& c, StringView op) {
  if (!c.peek_op(op)) fail_expected(c, "`" + String(op) + "`");
  Punct2 p;
  p.first = c.next();
  p.second = c.next();
  return p;
}

TokenStream take_rest(Cursor& c) {
  TokenStream out;
  const TokenStream& s = c.stream();
  // The slice is cut before the cursor moves, since it starts at the current position. Running c
  // to its end afterwards marks the tokens as consumed, so a later expect_end passes.
  out.tokens = s.tokens.slice(c.position(), c.end_position() - c.position());
  while (!c.eof()) c.next();
  return out;
}

void expect_end(const Cursor& c) {
  if (!c.eof()) c.error("unexpected token " + describe_current(c));
}

// ---- paths -----------------------------------------------------------------

bool peek_path_start(const Cursor& c) {
  const Token* t = c.peek();
  if (!t) return false;
  // Most keywords cannot start a path, but those that may stand as a segment, such as `self` or
  // `crate`, are let through.
  if (t->is_ident()) return !is_keyword(t->text, c.edition()) || is_path_segment_keyword(t->text);
  if (c.peek_op("::")) return true;
  return t->is_punct('<');
}

namespace {

bool peek_turbofish(const Cursor& c) {
  // `::` takes up offsets 0 and 1, so the `<` of a turbofish is at offset 2.
  return c.peek_op("::") && c.peek_punct('<', 2);
}

// Whether `::` at the cursor continues the path with another segment.
bool peek_segment_separator(const Cursor& c, PathStyle style) {
  // Looks past the `::` without reading it. When something other than a segment follows, as in
  // `a::{b}` or `a::*`, the path ends before the `::` and the caller finds it untouched.
  if (!c.peek_op("::")) return false;
  const Token* t = c.peek(2);
  if (!t) return false;
  // This test has to accept the same identifiers as parse_path_segment. If it were looser, the
  // loop in parse_path_continuation would read the `::` and then fail on the segment.
  if (t->is_ident())
    return style == PathStyle::Mod || !is_keyword(t->text, c.edition()) || is_path_segment_keyword(t->text);
  return false;
}

// The caller must have seen the parenthesis group, as the current token is dereferenced unchecked.
// Its span is copied before enter_group, which leaves c after the group, where the `->` is looked
// for.
ParenthesizedArgs parse_parenthesized_args(Cursor& c) {
  auto guard = c.nest();
  ParenthesizedArgs args;
  const Token& g = *c.peek();
  args.paren = GroupToken{g.delimiter, g.span};
  Cursor inner = c.enter_group();
  while (!inner.eof()) {
    args.inputs.items.push_back(parse_type(inner));
    // Stopping here after a type means no trailing comma: `(A, B)` gives two inputs and one
    // separator, `(A, B,)` two of each. Printing relies on that difference.
    if (inner.eof()) break;
    args.inputs.separators.push_back(expect_punct(inner, ','));
  }
  args.output = parse_return_type(c, false);
  return args;
}

PathSegment parse_path_segment(Cursor& c, PathStyle style) {
  PathSegment seg;
  const Token* t = c.peek();
  // Mod style returns before looking for arguments, so the parentheses in `#[derive(Debug)]` are
  // left for the attribute parser.
  if (style == PathStyle::Mod) {
    seg.ident = parse_any_ident(c);
    return seg;
  }
  // parse_ident would refuse these words as keywords, so they are read with parse_any_ident.
  if (t && t->is_ident() && is_path_segment_keyword(t->text)) {
    seg.ident = parse_any_ident(c);
  } else {
    seg.ident = parse_ident(c);
  }
  if (peek_turbofish(c)) {
    Punct2 colon2 = expect_punct2(c, "::");
    seg.arguments = Ptr<AngleBracketedArgs>(parse_angle_bracketed_args(c, colon2));
  } else if (style == PathStyle::Type && c.peek_punct('<') && !c.peek_op("<=")) {
    // A bare `<` opens arguments in Type style only; in an expression `a < b` has to remain a
    // comparison. Passing none records that no `::` was written.
    seg.arguments = Ptr<AngleBracketedArgs>(parse_angle_bracketed_args(c, none));
  } else if (style == PathStyle::Type && c.peek_group(Delimiter::Parenthesis)) {
    seg.arguments = Ptr<ParenthesizedArgs>(parse_parenthesized_args(c));
  }
  return seg;
}

}  // namespace

// Expects path to hold its first segment already. Each round adds a separator and then a segment,
// so separators[i] is the `::` that follows items[i], which print_qpath depends on.
void parse_path_continuation(Cursor& c, PathStyle style, Path& path) {
  while (peek_segment_separator(c, style)) {
    path.segments.separators.push_back(expect_punct2(c, "::"));
    path.segments.items.push_back(parse_path_segment(c, style));
  }
}

namespace {

// Appends one segment and every `::segment` after it.
void parse_path_segments(Cursor& c, PathStyle style, Path& path) {
  path.segments.items.push_back(parse_path_segment(c, style));
  parse_path_continuation(c, style, path);
}

bool is_const_argument_start(const Cursor& c) {
  const Token* t = c.peek();
  if (!t) return false;
  // `true` and `false` are identifier tokens and have to be named. A bare name such as `N` is not
  // counted, since syntax alone cannot tell it from a type.
  return t->is_literal() || t->is_punct('-') || t->is_group(Delimiter::Brace) || t->is_ident("true") ||
         t->is_ident("false");
}

GenericArgument parse_generic_argument(Cursor& c) {
  auto guard = c.nest();
  GenericArgument arg;
  if (peek_lifetime(c)) {
    // `'a + Send` is a bare trait object (old code), not a lifetime.
    Cursor after = c;
    // Read on a copy, so that if a `+` follows, c still stands at the apostrophe and the
    // parse_type at the end of the function gets all of `'a + Send`.
    parse_lifetime(after);
    if (!after.peek_punct('+')) {
      arg.node = parse_lifetime(c);
      return arg;
    }
  }
  if (is_const_argument_start(c)) {
    arg.node = Ptr<Expr>(parse_const_argument(c));
    return arg;
  }
  const Token* t = c.peek();
  // Keywords such as `Self`, `fn` and `crate` cannot be the name in `Name = T`, so they go
  // straight to parse_type at the end.
  if (t && t->is_ident() && !is_keyword(t->text, c.edition())) {
    // `Name = T`, `Name<…> = T`, `Name: Bound`, or a type that starts with
    // `Name<…>`: the name and its arguments are read once either way.
    Cursor ahead = c;
    Ident ident = parse_any_ident(ahead);
    if (!ahead.peek_punct('<') || ahead.peek_op("<=")) {
      // Both tests rule out the two-character operators: `:` is also the first half of the `::` in
      // `a::B`, which is a type and not a constraint.
      bool assoc = (ahead.peek_punct('=') && !ahead.peek_op("==")) || (ahead.peek_punct(':') && !ahead.peek_op("::"));
      if (!assoc) {
        arg.node = Ptr<Type>(parse_type(c));
        return arg;
      }
    }
    // Commits to the name; from here on c is not rewound. Trying `Name<…>` as a binding first and
    // then again as a type would parse the arguments twice at each level, 2^n times for n nested
    // lists.
    c = ahead;
    Optional<Ptr<AngleBracketedArgs>> generics;
    if (c.peek_punct('<') && !c.peek_op("<=")) {
      generics = Ptr<AngleBracketedArgs>(parse_angle_bracketed_args(c, none));
    }
    if (c.peek_punct('=') && !c.peek_op("==")) {
      Token eq = c.next();
      // `N = 3` and `N = { M + 1 }` become an AssocConst. `N = M` becomes an AssocType, because a
      // bare path is read as a type.
      if (is_const_argument_start(c)) {
        AssocConst ac{ident, generics, eq, Ptr<Expr>(parse_const_argument(c))};
        arg.node = ac;
      } else {
        AssocType at{ident, generics, eq, Ptr<Type>(parse_type(c))};
        arg.node = at;
      }
      return arg;
    }
    if (c.peek_punct(':') && !c.peek_op("::")) {
      Token colon = c.next();
      Constraint con{ident, generics, colon, parse_bounds(c)};
      arg.node = con;
      return arg;
    }
    // A type path whose first segment is `Name<…>`.
    Path path;
    // Only a name with `<…>` gets this far: without it, the name was followed by `=` or `:` and
    // has returned above. The segment is rebuilt by hand from what was read, and `Name<T>::Item`
    // or `Name<T> + Send` is picked up from there.
    PathSegment first;
    first.ident = ident;
    if (generics) first.arguments = *generics;
    path.segments.items.push_back(first);
    parse_path_continuation(c, PathStyle::Type, path);
    arg.node = Ptr<Type>(parse_type_after_path(c, path, true));
    return arg;
  }
  arg.node = Ptr<Type>(parse_type(c));
  return arg;
}

}  // namespace

AngleBracketedArgs parse_angle_bracketed_args(Cursor& c, Optional<Punct2> colon2) {
  auto guard = c.nest();
  AngleBracketedArgs args;
  args.colon2 = colon2;
  args.lt = expect_punct(c, '<');
  // `>` is matched one punct at a time: in `Vec<Vec<u8>>` the inner call takes the first and the
  // outer call the second. An empty `<>` and a comma before the `>` are both accepted.
  while (!c.peek_punct('>')) {
    args.args.items.push_back(parse_generic_argument(c));
    if (c.peek_punct(',')) {
      args.args.separators.push_back(c.next());
    } else if (!c.peek_punct('>')) {
      fail_expected(c, "`,` or `>`");
    }
  }
  args.gt = c.next();
  return args;
}

Expr parse_const_argument(Cursor& c) {
  auto guard = c.nest();
  const Token* t = c.peek();
  if (!t) fail_expected(c, "const argument");
  if (t->is_literal() || t->is_ident("true") || t->is_ident("false")) return Expr(ExprLit{c.next()});
  // The minus must be followed by a literal: `-1` becomes an ExprUnary around an ExprLit, while
  // `-N` fails and has to be written `{ -N }`.
  if (t->is_punct('-')) {
    ExprUnary neg;
    neg.op = c.next();
    const Token* lit = c.peek();
    if (!lit || !lit->is_literal()) fail_expected(c, "literal");
    neg.expr = Expr(ExprLit{c.next()});
    return Expr(neg);
  }
  if (t->is_group(Delimiter::Brace)) {
    ExprBlock block;
    block.block = parse_block(c);
    return Expr(block);
  }
  ExprPath path;
  parse_qpath(c, PathStyle::Expr, path.qself, path.path);
  return Expr(path);
}

Path parse_path(Cursor& c, PathStyle style) {
  auto guard = c.nest();
  Path path;
  if (c.peek_op("::")) path.leading_colon = Ptr<Punct2>(expect_punct2(c, "::"));
  parse_path_segments(c, style, path);
  return path;
}

void parse_qpath(Cursor& c, PathStyle style, Optional<QSelf>& qself, Path& path) {
  auto guard = c.nest();
  // Without a `<` this is a plain path and qself is left as the caller passed it, so callers hand
  // in an empty one.
  if (!c.peek_punct('<')) {
    path = parse_path(c, style);
    return;
  }
  QSelf q;
  q.lt = c.next();
  q.ty = parse_type(c);
  if (c.peek_ident("as")) {
    q.as_kw = c.next();
    // The trait path is read in Type style whatever style was asked for, because inside `<… as …>`
    // arguments need no turbofish: `<T as Tr<u8>>::f` is valid in an expression.
    path = parse_path(c, PathStyle::Type);
    // Marks where the trait ends in the joined segment list. For `<T as a::B>::C` it is 2: `a` and
    // `B` are the trait, and `C` is added after them below.
    q.position = path.segments.items.size();
  }
  q.gt = expect_punct(c, '>');
  // parse_path yields at least one segment, so 0 can only mean that there was no `as`. The `::`
  // after `>` has no segment before it then and is kept in leading_colon, where print_qpath looks
  // for it.
  if (q.position == 0) {
    path.leading_colon = Ptr<Punct2>(expect_punct2(c, "::"));
  } else {
    path.segments.separators.push_back(expect_punct2(c, "::"));
  }
  parse_path_segments(c, style, path);
  qself = q;
}

Macro parse_macro_after_path(Cursor& c, Path path) {
  Macro mac;
  mac.path = path;
  mac.bang = expect_punct(c, '!');
  const Token* g = c.peek();
  // An invisible group comes from macro expansion and is not a delimiter someone wrote, so it does
  // not count as a macro body.
  if (!g || !g->is_group() || g->delimiter == Delimiter::None) fail_expected(c, "`(`, `[` or `{`");
  mac.delim = GroupToken{g->delimiter, g->span};
  // The body is kept as unparsed tokens. It is fetched by the position of the group, so this has
  // to come before next() steps past it.
  mac.tokens = c.stream().group_contents(c.position());
  c.next();
  return mac;
}

// ---- printing --------------------------------------------------------------

using namespace printing;

void print(const Lifetime& node, TokenStream& out) {
  out.push(node.apostrophe);
  ident(node.name, out);
}

void print(const Path& node, TokenStream& out) {
  punct2(node.leading_colon, out);
  punctuated(node.segments, out);
}

void print(const PathSegment& node, TokenStream& out) {
  ident(node.ident, out);
  switch (node.arguments.kind) {
    case PathArgumentsKind::None:
      break;
    case PathArgumentsKind::AngleBracketed:
      print(*node.arguments.as_AngleBracketed, out);
      break;
    case PathArgumentsKind::Parenthesized:
      print(*node.arguments.as_Parenthesized, out);
      break;
  }
}

void print(const AngleBracketedArgs& node, TokenStream& out) {
  punct2(node.colon2, out);
  token(node.lt, out);
  punctuated(node.args, out);
  token(node.gt, out);
}

void print(const ParenthesizedArgs& node, TokenStream& out) {
  group(node.paren, out, [&] { punctuated(node.inputs, out); });
  print(node.output, out);
}

void print(const ReturnType& node, TokenStream& out) {
  // A missing arrow stands for the default return type and prints nothing, so `Fn(A)` does not
  // turn into `Fn(A) -> ()`.
  if (!node.arrow) return;
  punct2(*node.arrow, out);
  if (node.ty) print(**node.ty, out);
}

void print(const GenericArgument& node, TokenStream& out) {
  // The `Name<…>` of an associated type, const or constraint.
  auto name = [&](const Ident& id, const Optional<Ptr<AngleBracketedArgs>>& generics) {
    ident(id, out);
    if (generics) print(**generics, out);
  };
  const GenericArgumentNode& arg = node.node;
  switch (arg.kind) {
    case GenericArgumentKind::Lifetime:
      print(arg.as_Lifetime, out);
      break;
    case GenericArgumentKind::Type:
      print(*arg.as_Type, out);
      break;
    case GenericArgumentKind::Const:
      print(*arg.as_Const, out);
      break;
    case GenericArgumentKind::AssocType: {
      const AssocType& at = arg.as_AssocType;
      name(at.ident, at.generics);
      token(at.eq, out);
      print(*at.ty, out);
      break;
    }
    case GenericArgumentKind::AssocConst: {
      const AssocConst& ac = arg.as_AssocConst;
      name(ac.ident, ac.generics);
      token(ac.eq, out);
      print(*ac.value, out);
      break;
    }
    case GenericArgumentKind::Constraint: {
      const Constraint& con = arg.as_Constraint;
      name(con.ident, con.generics);
      token(con.colon, out);
      punctuated(con.bounds, out);
      break;
    }
  }
}

// Undoes parse_qpath. For `<T as a::B>::C` the position is 2: the first loop prints `a::B`, then
// come `>` and separators[1], and the last loop prints `C`.
void print_qpath(const Optional<QSelf>& qself, const Path& path, TokenStream& out) {
  if (!qself) {
    print(path, out);
    return;
  }
  const QSelf& q = *qself;
  token(q.lt, out);
  print(*q.ty, out);
  const auto& segs = path.segments;
  std::size_t pos = q.position;
  if (q.as_kw) {
    token(*q.as_kw, out);
    // With an `as`, leading_colon belongs to the trait path, as in `<T as ::a::B>::C`, and is
    // printed inside the brackets.
    punct2(path.leading_colon, out);
    for (std::size_t i = 0; i < pos && i < segs.items.size(); ++i) {
      print(segs.items[i], out);
      // The separator after the last trait segment is held back, because in the source it stands
      // after the `>`.
      if (i + 1 < pos) punct2(segs.separators[i], out);
    }
  }
  token(q.gt, out);
  if (pos == 0) {
    // Without an `as`, leading_colon holds the `::` that follows the `>`, as in `<T>::X`.
    punct2(path.leading_colon, out);
  } else if (pos - 1 < segs.separators.size()) {
    punct2(segs.separators[pos - 1], out);
  }
  for (std::size_t i = pos; i < segs.items.size(); ++i) {
    print(segs.items[i], out);
    if (i < segs.separators.size()) punct2(segs.separators[i], out);
  }
}

void print(const Macro& node, TokenStream& out) {
  print(node.path, out);
  token(node.bang, out);
  out.push_group(node.delim.delimiter, node.tokens, node.delim.span);
}

}  // namespace mintlend::syntax
