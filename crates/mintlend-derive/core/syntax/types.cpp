// Types: every kind of the Rust reference, parsed from one-character
// puncts (`&&T` is two references, `->` two puncts), and printed back.
#include "syntax/types.hpp"

#include "syntax/ast.hpp"
#include "syntax/keywords.hpp"
#include "syntax/parsers.hpp"
#include "syntax/print_internal.hpp"

namespace mintlend::syntax {

namespace {

// Once one of these three words is seen the caller commits to `parse_bare_fn`, which demands `fn`
// after the optional qualifiers. A leading `for<…>` is not recognised here, because it can also
// open a trait bound.
bool peek_bare_fn_start(const Cursor& c) {
  return c.peek_ident("fn") || c.peek_ident("unsafe") || c.peek_ident("extern");
}

// Accepts `_` as an identifier token or as a punct, so both spellings of the token lead to
// TypeInfer. Null, at the end of input, gives false.
bool is_underscore(const Token* t) { return t && (t->is_ident("_") || t->is_punct('_')); }

// Whether `dyn` at the cursor starts a trait object. From 2018 on it
// always does. In 2015 it is a name unless what follows can start a bound
// and cannot continue a path (rustc's rule: a path start, a lifetime, `?`,
// `for` or `(`, but not `::` or `<`). Tokens of no known edition take the
// 2018 reading where both readings are valid (`dyn ::a::Tr`) and the 2015
// one where only it is (`dyn`, `dyn<T>`, `dyn!()`, `dyn + Tr`).
bool peek_dyn_trait_object(const Cursor& c) {
  if (!c.peek_ident("dyn")) return false;
  if (has_2018_keywords(c.edition())) return true;
  // Lookahead runs on a copy, so `c` still stands at `dyn` whichever way the answer falls; on
  // false the caller can go on to read `dyn` as a path.
  Cursor after = c;
  after.next();
  const Token* t = after.peek();
  if (!t) return false;
  // A `$bound:path` fragment of macro_rules!.
  if (t->is_group(Delimiter::None)) return true;
  if (c.edition() == EditionMode::Rust2015) {
    if (peek_lifetime(after) || t->is_punct('?') || t->is_ident("for") || t->is_group(Delimiter::Parenthesis))
      return true;
    // `dyn Tr` is accepted, while `dyn as` is not, since `as` is a keyword that cannot be a path
    // segment. `dyn ::a::Tr` also ends here with false, as `:` is no identifier, and is then read
    // as the path `dyn::a::Tr`.
    return t->is_ident() && (!is_keyword(t->text, c.edition()) || is_path_segment_keyword(t->text));
  }
  // `dyn!(…)` is a call of a macro named `dyn`. It is ruled out before the bound test, so the `!`
  // is never considered as the start of a bound.
  if (t->is_punct('!') && after.peek(1) && after.peek(1)->is_group()) return false;
  return peek_bound_start(after);
}

// The `for<…>` binder arrives already parsed, because the caller must read it before it can tell a
// function pointer from a bound. Qualifiers are taken in the fixed order `unsafe`, `extern "abi"`,
// `fn`; another order fails at `expect_keyword`.
TypeBareFn parse_bare_fn(Cursor& c, const Optional<BoundLifetimes>& lifetimes) {
  TypeBareFn f;
  if (lifetimes) f.lifetimes = Ptr<BoundLifetimes>(*lifetimes);
  if (c.peek_ident("unsafe")) f.unsafe_kw = c.next();
  if (c.peek_ident("extern")) {
    Abi abi;
    abi.extern_kw = c.next();
    if (const Token* t = c.peek(); t && t->is_literal()) abi.name = c.next();
    f.abi = abi;
  }
  f.fn_kw = expect_keyword(c, "fn");
  const Token* g = c.peek();
  if (!g || !g->is_group(Delimiter::Parenthesis)) fail_expected(c, "`(`");
  f.paren = GroupToken{g->delimiter, g->span};
  Cursor inner = c.enter_group();
  while (!inner.eof()) {
    List<Attribute> attrs = parse_outer_attributes(inner);
    Optional<Ident> name;
    Optional<Token> colon;
    const Token* t = inner.peek();
    const Token* after = inner.peek(1);
    // A name counts only when a single `:` follows. In `a::B` the first colon is joint and a
    // second one follows, so `a` is left to `parse_type` as the start of a path; in `a: B` it
    // becomes the argument's name.
    if (t && t->is_ident() && after && after->is_punct(':') && !(after->is_joint() && inner.peek_punct(':', 2))) {
      name = parse_any_ident(inner);
      colon = inner.next();
    }
    // Tested only after attributes and name, since `args: ...` may carry both, and before
    // `parse_type`, which would reject the dots.
    if (inner.peek_op("...")) {
      BareVariadic v;
      v.attrs = attrs;
      v.name = name;
      v.colon = colon;
      for (Token& dot : v.dots) dot = inner.next();
      if (inner.peek_punct(',')) v.comma = inner.next();
      // The variadic must come last: after `...` and one optional comma, anything left in the
      // parentheses is an error.
      expect_end(inner);
      f.variadic = v;
      break;
    }
    BareFnArg arg;
    arg.attrs = attrs;
    arg.name = name;
    arg.colon = colon;
    arg.ty = parse_type(inner);
    f.inputs.items.push_back(arg);
    // A trailing comma ends the loop through its condition, a missing one ends it here. So `fn(A,
    // B)` stores two items and one separator, `fn(A, B,)` two of each, which lets printing restore
    // the comma.
    if (inner.eof()) break;
    f.inputs.separators.push_back(expect_punct(inner, ','));
  }
  // The return type takes no `+`: in `fn() -> A + B` the `+ B` stays unread for whoever called.
  f.output = parse_return_type(c, false);
  return f;
}

// The rest of a bound list once its first bound is known.
void parse_more_bounds(Cursor& c, Punctuated<TypeParamBound>& bounds, bool allow_plus) {
  // With `allow_plus` false a `+` is not an error; it stays at the cursor for the caller.
  // Otherwise the rest is parsed as its own list and appended: for `A + B + C`, `bounds` enters
  // with A, gains one `+`, then B and C with the `+` between them, ending with three items and two
  // separators.
  if (!allow_plus || !c.peek_punct('+')) return;
  bounds.separators.push_back(parse_bound_separator(c));
  Punctuated<TypeParamBound> rest = parse_bounds(c);
  bounds.items.append(rest.items);
  bounds.separators.append(rest.separators);
}

Punctuated<TypeParamBound> parse_object_bounds(Cursor& c, bool allow_plus) {
  Punctuated<TypeParamBound> bounds;
  bounds.items.push_back(parse_type_param_bound(c));
  parse_more_bounds(c, bounds, allow_plus);
  return bounds;
}

// Dispatches on the first token, and the order of the tests matters: words such as `fn`, `for`,
// `dyn` and `impl` must be tried before the general path case at the end. `allow_plus` governs
// only a `+` at this level; types inside a delimited group go through `parse_type` and may hold
// bounds again, as in `&(dyn A + B)`.
Type parse_type_impl(Cursor& c, bool allow_plus) {
  // Held until the function returns, so each level of a nested type keeps its own guard while its
  // children are parsed.
  auto guard = c.nest();
  const Token* t = c.peek();
  if (!t) fail_expected(c, "type");
  Type ty;
  if (t->is_group(Delimiter::None)) {
    TypeGroup g;
    g.group = GroupToken{t->delimiter, t->span};
    Cursor inner = c.enter_group();
    g.elem = parse_type(inner);
    expect_end(inner);
    ty.node = g;
    return ty;
  }
  if (t->is_group(Delimiter::Parenthesis)) {
    GroupToken paren{t->delimiter, t->span};
    Cursor inner = c.enter_group();
    if (inner.eof()) {
      ty.node = TypeTuple{paren, {}};
      return ty;
    }
    Type first = parse_type(inner);
    // The comma, not the number of elements, makes a tuple: `(A)` ends here as TypeParen, while
    // `(A,)` goes on to a TypeTuple with one item and one separator.
    if (inner.eof()) {
      ty.node = TypeParen{paren, Ptr<Type>(first)};
      return ty;
    }
    TypeTuple tuple{paren, {}};
    tuple.elems.items.push_back(first);
    tuple.elems.separators.push_back(expect_punct(inner, ','));
    while (!inner.eof()) {
      tuple.elems.items.push_back(parse_type(inner));
      if (inner.eof()) break;
      tuple.elems.separators.push_back(expect_punct(inner, ','));
    }
    ty.node = tuple;
    return ty;
  }
  if (t->is_group(Delimiter::Bracket)) {
    GroupToken bracket{t->delimiter, t->span};
    Cursor inner = c.enter_group();
    Type elem = parse_type(inner);
    // `[T]` ends after the element; anything further must be `; len`, with an expression that
    // reaches the closing bracket.
    if (inner.eof()) {
      ty.node = TypeSlice{bracket, Ptr<Type>(elem)};
      return ty;
    }
    TypeArray array;
    array.bracket = bracket;
    array.elem = elem;
    array.semi = expect_punct(inner, ';');
    array.len = parse_expr(inner);
    expect_end(inner);
    ty.node = array;
    return ty;
  }
  if (t->is_punct('&')) {
    TypeReference ref;
    ref.and_token = c.next();
    if (peek_lifetime(c)) ref.lifetime = parse_lifetime(c);
    if (c.peek_ident("mut")) ref.mut_kw = c.next();
    // `&&T` recurses here, one reference for each `&`. Bounds are excluded, so `&A + B` yields the
    // reference `&A` and leaves `+ B` unread.
    ref.elem = parse_type_no_bounds(c);
    ty.node = ref;
    return ty;
  }
  if (t->is_punct('*')) {
    TypePtr ptr;
    ptr.star = c.next();
    if (!c.peek_ident("const") && !c.peek_ident("mut")) fail_expected(c, "`const` or `mut`");
    ptr.const_or_mut = c.next();
    ptr.elem = parse_type_no_bounds(c);
    ty.node = ptr;
    return ty;
  }
  if (t->is_punct('!')) {
    ty.node = TypeNever{c.next()};
    return ty;
  }
  if (is_underscore(t)) {
    ty.node = TypeInfer{c.next()};
    return ty;
  }
  if (t->is_punct('<')) {
    TypePath path;
    parse_qpath(c, PathStyle::Type, path.qself, path.path);
    ty.node = path;
    return ty;
  }
  if (peek_bare_fn_start(c)) {
    ty.node = Ptr<TypeBareFn>(parse_bare_fn(c, none));
    return ty;
  }
  // The binder is read once and handed on to whichever construct follows, so neither branch has to
  // back up.
  if (t->is_ident("for")) {
    // `for<'a> fn(…)` or a bound `for<'a> Tr<'a>` written as a type.
    BoundLifetimes binder = parse_bound_lifetimes(c);
    if (peek_bare_fn_start(c)) {
      ty.node = Ptr<TypeBareFn>(parse_bare_fn(c, binder));
      return ty;
    }
    TypeTraitObject object;
    object.bounds.items.push_back(TypeParamBound{parse_trait_bound(c, binder)});
    parse_more_bounds(c, object.bounds, allow_plus);
    ty.node = object;
    return ty;
  }
  // On false, `dyn` falls through to the path case below and is read as an ordinary name.
  if (peek_dyn_trait_object(c)) {
    TypeTraitObject object;
    object.dyn_kw = c.next();
    object.bounds = parse_object_bounds(c, allow_plus);
    ty.node = object;
    return ty;
  }
  if (t->is_ident("impl")) {
    TypeImplTrait impl;
    impl.impl_kw = c.next();
    impl.bounds = parse_object_bounds(c, allow_plus);
    ty.node = impl;
    return ty;
  }
  if (t->is_punct('?') || t->is_punct('~') || peek_lifetime(c)) {
    // A bare bound list in type position (`?Sized + Tr`, `'a + Tr` in old code).
    TypeTraitObject object;
    // `dyn_kw` stays unset, which keeps this bare list apart from `dyn …` when printed.
    object.bounds = parse_object_bounds(c, allow_plus);
    ty.node = object;
    return ty;
  }
  if (peek_path_start(c)) return parse_type_after_path(c, parse_path(c, PathStyle::Type), allow_plus);
  fail_expected(c, "type");
}

}  // namespace

// For a path that has already been consumed; the next token decides between macro, bare bound list
// and plain path. In `T != x` the `!` belongs to an operator, so `T` stays a path and `!=` is left
// at the cursor.
Type parse_type_after_path(Cursor& c, Path path, bool allow_plus) {
  Type ty;
  {
    if (c.peek_punct('!') && !c.peek_op("!=")) {
      ty.node = TypeMacro{parse_macro_after_path(c, path)};
      return ty;
    }
    if (allow_plus && c.peek_punct('+')) {
      TypeTraitObject object;
      // The path just read turns out to be the first bound: `A + B` becomes a TypeTraitObject
      // without `dyn`, with A as a TraitBound and B appended by `parse_more_bounds`.
      TraitBound first;
      first.path = path;
      object.bounds.items.push_back(TypeParamBound{first});
      parse_more_bounds(c, object.bounds, true);
      ty.node = object;
      return ty;
    }
    ty.node = TypePath{none, path};
    return ty;
  }
}

Type parse_type(Cursor& c) { return parse_type_impl(c, true); }
Type parse_type_no_bounds(Cursor& c) { return parse_type_impl(c, false); }

ReturnType parse_return_type(Cursor& c, bool allow_plus) {
  ReturnType r;
  // Without `->` nothing is consumed and the default ReturnType is returned, so callers need not
  // look ahead.
  if (!c.peek_op("->")) return r;
  r.arrow = expect_punct2(c, "->");
  r.ty = Ptr<Type>(allow_plus ? parse_type(c) : parse_type_no_bounds(c));
  return r;
}

// ---- printing --------------------------------------------------------------

using namespace printing;

namespace {

void print_abi(const Abi& abi, TokenStream& out) {
  token(abi.extern_kw, out);
  token(abi.name, out);
}

// Writes the parts in the order `parse_bare_fn` reads them; the two must change together or the
// round trip breaks.
void print_bare_fn(const TypeBareFn& f, TokenStream& out) {
  if (f.lifetimes) print(**f.lifetimes, out);
  token(f.unsafe_kw, out);
  if (f.abi) print_abi(*f.abi, out);
  token(f.fn_kw, out);
  group(f.paren, out, [&] {
    punctuated(f.inputs, out, [&](const BareFnArg& arg) {
      attributes(arg.attrs, out);
      if (arg.name) ident(*arg.name, out);
      token(arg.colon, out);
      print(*arg.ty, out);
    });
    // The comma before `...` is already among the separators of `inputs`: `fn(A, ...)` holds one
    // item and one separator, so only the variadic's own trailing comma is written here.
    if (f.variadic) {
      const BareVariadic& v = *f.variadic;
      attributes(v.attrs, out);
      if (v.name) ident(*v.name, out);
      token(v.colon, out);
      for (const Token& dot : v.dots) token(dot, out);
      token(v.comma, out);
    }
  });
  print(f.output, out);
}

}  // namespace

// Each case may read only the union member that matches `kind`. There is no default case, so a
// kind added without a case here would print nothing.
void print(const Type& node, TokenStream& out) {
  const TypeNode& ty = node.node;
  switch (ty.kind) {
    case TypeKind::Path:
      print_qpath(ty.as_Path.qself, ty.as_Path.path, out);
      break;
    case TypeKind::Reference: {
      const TypeReference& ref = ty.as_Reference;
      token(ref.and_token, out);
      if (ref.lifetime) print(*ref.lifetime, out);
      token(ref.mut_kw, out);
      print(*ref.elem, out);
      break;
    }
    case TypeKind::Ptr:
      token(ty.as_Ptr.star, out);
      token(ty.as_Ptr.const_or_mut, out);
      print(*ty.as_Ptr.elem, out);
      break;
    case TypeKind::Slice:
      group(ty.as_Slice.bracket, out, [&] { print(*ty.as_Slice.elem, out); });
      break;
    case TypeKind::Array:
      group(ty.as_Array.bracket, out, [&] {
        print(*ty.as_Array.elem, out);
        token(ty.as_Array.semi, out);
        print(*ty.as_Array.len, out);
      });
      break;
    case TypeKind::Tuple:
      group(ty.as_Tuple.paren, out, [&] { punctuated(ty.as_Tuple.elems, out); });
      break;
    case TypeKind::Paren:
      group(ty.as_Paren.paren, out, [&] { print(*ty.as_Paren.elem, out); });
      break;
    // The invisible group is written out again rather than flattened, so its content stays one
    // unit for the next parser.
    case TypeKind::Group:
      group(ty.as_Group.group, out, [&] { print(*ty.as_Group.elem, out); });
      break;
    // Serves `dyn A + B` and the old `A + B` alike; only `dyn_kw` differs.
    case TypeKind::TraitObject:
      token(ty.as_TraitObject.dyn_kw, out);
      punctuated(ty.as_TraitObject.bounds, out);
      break;
    case TypeKind::ImplTrait:
      token(ty.as_ImplTrait.impl_kw, out);
      punctuated(ty.as_ImplTrait.bounds, out);
      break;
    case TypeKind::BareFn:
      print_bare_fn(*ty.as_BareFn, out);
      break;
    case TypeKind::Macro:
      print(ty.as_Macro.mac, out);
      break;
    case TypeKind::Never:
      token(ty.as_Never.bang, out);
      break;
    case TypeKind::Infer:
      token(ty.as_Infer.underscore, out);
      break;
    case TypeKind::Verbatim:
      out.append(ty.as_Verbatim.tokens);
      break;
  }
}

}  // namespace mintlend::syntax
