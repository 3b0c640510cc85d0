// Generic parameters, bounds, `for<…>` binders and where clauses.
#include "syntax/generics.hpp"

#include "syntax/ast.hpp"
#include "syntax/keywords.hpp"
#include "syntax/parsers.hpp"
#include "syntax/print_internal.hpp"

namespace mintlend::syntax {

namespace {

// Reads generic parameter lists, bounds, binders and where clauses from a Cursor into nodes, and
// writes such nodes back as tokens. The peek functions leave the cursor where it is; the parse
// functions advance it past what they take. Bounds of type parameters and of type predicates go
// through parse_bounds, then parse_type_param_bound, then parse_trait_bound; a binder found there
// leads back to parse_generic_param. Nodes keep their keywords and punctuation, so each print
// function must follow the order its parser read them in. parse_generics does not read a where
// clause: the caller parses it, stores it and prints it.
bool peek_single_colon(const Cursor& c) { return c.peek_punct(':') && !c.peek_op("::"); }
// A default starts at a lone `=`. `==` and `=>` share that first character, so they are ruled out
// and leave the parameter without a default.
bool peek_single_eq(const Cursor& c) { return c.peek_punct('=') && !c.peek_op("==") && !c.peek_op("=>"); }

// `'b + 'c` after the colon of a lifetime parameter or predicate.
Punctuated<Lifetime> parse_lifetime_bounds(Cursor& c) {
  Punctuated<Lifetime> bounds;
  // Zero bounds are accepted, as in `'a:`. For `'b + 'c` the result is two items and one
  // separator; for `'b +` it is one of each, because the loop ends when no lifetime follows.
  while (peek_lifetime(c)) {
    bounds.items.push_back(parse_lifetime(c));
    if (!c.peek_punct('+')) break;
    bounds.separators.push_back(parse_bound_separator(c));
  }
  return bounds;
}

// `async Fn()`. In 2015 `async` is a name (`T: async`); for tokens of no
// known edition it is the modifier when a path follows.
bool peek_async_modifier(const Cursor& c) {
  if (!c.peek_ident("async")) return false;
  if (has_2018_keywords(c.edition())) return true;
  if (c.edition() == EditionMode::Rust2015) return false;
  // The look-ahead runs on a copy, so `c` still stands on `async`. `async Fn()` has a name next
  // and counts as modified; in `async + Send` the `+` makes `async` the bound itself.
  Cursor after = c;
  after.next();
  const Token* t = after.peek();
  return t && (t->is_ident() || after.peek_op("::"));
}

bool is_modifier_start(const Cursor& c) {
  if (c.peek_punct('?') || c.peek_punct('!')) return true;
  // `~` counts only together with `const`, because parse_trait_bound takes two tokens whenever it
  // sees `~`.
  if (c.peek_punct('~') && c.peek_ident("const", 1)) return true;
  return c.peek_ident("const") || peek_async_modifier(c);
}

}  // namespace

bool peek_bound_start(const Cursor& c) {
  const Token* t = c.peek();
  // False ends a bound list without an error, so `T: = u8` is a parameter with a colon and no
  // bounds. True says only that a bound may start here; the parse can still fail.
  if (!t) return false;
  if (peek_lifetime(c)) return true;
  if (t->is_punct('?') || t->is_punct('~') || t->is_punct('!')) return true;
  if (t->is_group(Delimiter::Parenthesis)) return true;
  if (c.peek_op("::")) return true;
  if (t->is_ident()) {
    // These words are tested before the keyword check below, which would turn them away in
    // editions where they are reserved.
    if (t->is_ident("for") || t->is_ident("const") || t->is_ident("async") || t->is_ident("use")) return true;
    // A keyword such as `where` ends the list, while keywords that can be a path segment may begin
    // a trait path.
    return !is_keyword(t->text, c.edition()) || is_path_segment_keyword(t->text);
  }
  return false;
}

TraitBound parse_trait_bound(Cursor& c, const Optional<BoundLifetimes>& binder) {
  TraitBound bound;
  bound.lifetimes = binder;
  // A binder handed in by the caller wins, and a `for` in front of the modifiers is then not read
  // here.
  if (!bound.lifetimes && c.peek_ident("for")) bound.lifetimes = parse_bound_lifetimes(c);
  while (is_modifier_start(c)) {
    // `~const` adds two tokens to the list and the other modifiers one each, so `~const ?Sized`
    // leaves three.
    if (c.peek_punct('~')) bound.modifier.tokens.push_back(c.next());
    bound.modifier.tokens.push_back(c.next());
  }
  // Reached with `for` only after at least one modifier, as in `const for<'a> Tr<'a>`. The flag
  // makes the printer put the binder back behind the modifiers.
  if (!bound.lifetimes && !bound.modifier.tokens.empty() && c.peek_ident("for")) {
    bound.lifetimes = parse_bound_lifetimes(c);
    bound.binder_after_modifier = true;
  }
  bound.path = parse_path(c, PathStyle::Type);
  return bound;
}

namespace {

PreciseCapture parse_precise_capture(Cursor& c) {
  PreciseCapture capture;
  // The caller has already seen `use` followed by `<`. An empty `use<>` and a trailing comma both
  // pass the loop below.
  capture.use_kw = c.next();
  capture.lt = expect_punct(c, '<');
  while (!c.peek_punct('>')) {
    CapturedParam param;
    if (peek_lifetime(c)) {
      param.node = parse_lifetime(c);
    } else {
      // Type and const parameters both land here as plain names; the node does not tell them
      // apart.
      param.node = parse_any_ident(c);
    }
    capture.params.items.push_back(param);
    if (c.peek_punct(',')) {
      capture.params.separators.push_back(c.next());
    } else if (!c.peek_punct('>')) {
      fail_expected(c, "`,` or `>`");
    }
  }
  capture.gt = c.next();
  return capture;
}

}  // namespace

TypeParamBound parse_type_param_bound(Cursor& c) {
  auto guard = c.nest();
  TypeParamBound bound;
  if (peek_lifetime(c)) {
    bound.node = parse_lifetime(c);
  } else if (c.peek_ident("use") && c.peek_punct('<', 1)) {
    bound.node = parse_precise_capture(c);
  } else if (const Token* t = c.peek(); t && t->is_group(Delimiter::Parenthesis)) {
    // The delimiter and span are copied before enter_group moves the cursor past the group.
    GroupToken paren{t->delimiter, t->span};
    Cursor inner = c.enter_group();
    TraitBound trait = parse_trait_bound(inner, none);
    // The parentheses must hold exactly one trait bound, so `(A + B)` fails at the `+`.
    expect_end(inner);
    trait.paren = paren;
    bound.node = trait;
  } else {
    if (!peek_bound_start(c)) fail_expected(c, "bound");
    bound.node = parse_trait_bound(c, none);
  }
  return bound;
}

Punctuated<TypeParamBound> parse_bounds(Cursor& c) {
  Punctuated<TypeParamBound> bounds;
  // `A + B` gives two items and one separator. After a trailing `+` the next test fails and the
  // list ends with as many separators as items.
  while (peek_bound_start(c)) {
    bounds.items.push_back(parse_type_param_bound(c));
    if (!c.peek_punct('+')) break;
    bounds.separators.push_back(parse_bound_separator(c));
  }
  return bounds;
}

Token parse_bound_separator(Cursor& c) {
  Token plus = expect_punct(c, '+');
  // `A + + B` has no bound between its separators; a trailing `+` ends
  // the list without one.
  if (c.peek_punct('+')) fail_expected(c, "bound");
  return plus;
}

BoundLifetimes parse_bound_lifetimes(Cursor& c) {
  auto guard = c.nest();
  BoundLifetimes binder;
  binder.for_kw = expect_keyword(c, "for");
  binder.lt = expect_punct(c, '<');
  while (!c.peek_punct('>')) {
    // Using the general parameter parser lets a binder declare types and consts as well as
    // lifetimes; their bounds can hold further binders.
    binder.params.items.push_back(parse_generic_param(c));
    if (c.peek_punct(',')) {
      binder.params.separators.push_back(c.next());
    } else if (!c.peek_punct('>')) {
      fail_expected(c, "`,` or `>`");
    }
  }
  binder.gt = c.next();
  return binder;
}

TypeParam parse_type_param_node(Cursor& c) {
  TypeParam param;
  param.attrs = parse_outer_attributes(c);
  param.ident = parse_ident(c);
  if (peek_single_colon(c)) {
    param.colon = c.next();
    param.bounds = parse_bounds(c);
  }
  if (peek_single_eq(c)) {
    param.eq = c.next();
    param.default_type = Ptr<Type>(parse_type(c));
  }
  return param;
}

GenericParam parse_generic_param(Cursor& c) {
  auto guard = c.nest();
  GenericParam param;
  // Attributes come before the token that tells the kinds apart, so they are read on a copy. The
  // lifetime and const branches adopt that copy; the type branch leaves `c` in front of the
  // attributes, since parse_type_param_node reads them itself.
  Cursor ahead = c;
  List<Attribute> attrs = parse_outer_attributes(ahead);
  if (peek_lifetime(ahead)) {
    c = ahead;
    LifetimeParam lp;
    lp.attrs = attrs;
    lp.lifetime = parse_lifetime(c);
    if (peek_single_colon(c)) {
      lp.colon = c.next();
      lp.bounds = parse_lifetime_bounds(c);
    }
    param.node = lp;
  } else if (ahead.peek_ident("const")) {
    c = ahead;
    ConstParam cp;
    cp.attrs = attrs;
    cp.const_kw = c.next();
    cp.ident = parse_ident(c);
    cp.colon = expect_punct(c, ':');
    cp.ty = parse_type(c);
    if (peek_single_eq(c)) {
      cp.eq = c.next();
      // A const argument is narrower than a full expression, which could take the closing `>` of
      // `<const N: usize = 3>` for a comparison.
      cp.default_value = Ptr<Expr>(parse_const_argument(c));
    }
    param.node = cp;
  } else {
    param.node = parse_type_param_node(c);
  }
  return param;
}

Generics parse_generics(Cursor& c) {
  auto guard = c.nest();
  Generics generics;
  // No `<` is not an error: the result has neither bracket. `<>` differs from it by having both
  // and no parameters, and is printed back that way.
  if (!c.peek_punct('<')) return generics;
  generics.lt = c.next();
  while (!c.peek_punct('>')) {
    generics.params.items.push_back(parse_generic_param(c));
    if (c.peek_punct(',')) {
      generics.params.separators.push_back(c.next());
    } else if (!c.peek_punct('>')) {
      fail_expected(c, "`,` or `>`");
    }
  }
  generics.gt = c.next();
  return generics;
}

WherePredicate parse_where_predicate_node(Cursor& c) {
  auto guard = c.nest();
  WherePredicate pred;
  if (peek_lifetime(c)) {
    PredicateLifetime pl;
    pl.lifetime = parse_lifetime(c);
    pl.colon = expect_punct(c, ':');
    pl.bounds = parse_lifetime_bounds(c);
    pred.node = pl;
    return pred;
  }
  PredicateType pt;
  // Read ahead of the type so that the binder belongs to the whole predicate and its lifetimes can
  // be used on both sides of the colon.
  if (c.peek_ident("for")) pt.lifetimes = parse_bound_lifetimes(c);
  pt.bounded_ty = parse_type(c);
  pt.colon = expect_punct(c, ':');
  pt.bounds = parse_bounds(c);
  pred.node = pt;
  return pred;
}

Optional<WhereClause> parse_where_clause(Cursor& c) {
  if (!c.peek_ident("where")) return none;
  WhereClause clause;
  clause.where_kw = c.next();
  // `{`, `;` and `=` are what may follow a clause in an item. Testing them before each predicate
  // admits a bare `where {` and a trailing comma, as in `where T: A, {`.
  while (!c.eof() && !c.peek_group(Delimiter::Brace) && !c.peek_punct(';') && !c.peek_punct('=')) {
    clause.predicates.items.push_back(parse_where_predicate_node(c));
    // Without a comma the clause is over; whatever stands there is left for the caller to accept
    // or refuse.
    if (!c.peek_punct(',')) break;
    clause.predicates.separators.push_back(c.next());
  }
  return clause;
}

// ---- printing --------------------------------------------------------------

using namespace printing;

void print(const TraitBound& node, TokenStream& out) {
  // Shared by both forms, so a parenthesised bound has the same token order inside its group as a
  // bare one.
  auto body = [&] {
    if (node.lifetimes && !node.binder_after_modifier) print(*node.lifetimes, out);
    for (const Token& t : node.modifier.tokens) token(t, out);
    if (node.lifetimes && node.binder_after_modifier) print(*node.lifetimes, out);
    print(node.path, out);
  };
  if (node.paren) {
    group(*node.paren, out, body);
  } else {
    body();
  }
}

void print(const TypeParamBound& node, TokenStream& out) {
  const TypeParamBoundNode& b = node.node;
  switch (b.kind) {
    case TypeParamBoundKind::Trait:
      print(b.as_Trait, out);
      break;
    case TypeParamBoundKind::Lifetime:
      print(b.as_Lifetime, out);
      break;
    case TypeParamBoundKind::PreciseCapture: {
      const PreciseCapture& capture = b.as_PreciseCapture;
      token(capture.use_kw, out);
      token(capture.lt, out);
      punctuated(capture.params, out, [&](const CapturedParam& p) {
        switch (p.node.kind) {
          case CapturedParamKind::Lifetime:
            print(p.node.as_Lifetime, out);
            break;
          case CapturedParamKind::Ident:
            ident(p.node.as_Ident, out);
            break;
        }
      });
      token(capture.gt, out);
      break;
    }
    case TypeParamBoundKind::Verbatim:
      out.append(b.as_Verbatim.tokens);
      break;
  }
}

void print(const BoundLifetimes& node, TokenStream& out) {
  token(node.for_kw, out);
  token(node.lt, out);
  punctuated(node.params, out);
  token(node.gt, out);
}

void print(const LifetimeParam& node, TokenStream& out) {
  attributes(node.attrs, out);
  print(node.lifetime, out);
  token(node.colon, out);
  punctuated(node.bounds, out);
}

void print(const TypeParam& node, TokenStream& out) {
  attributes(node.attrs, out);
  ident(node.ident, out);
  token(node.colon, out);
  punctuated(node.bounds, out);
  token(node.eq, out);
  // The first `*` opens the Optional and the second the Ptr, hence the test before it.
  if (node.default_type) print(**node.default_type, out);
}

void print(const ConstParam& node, TokenStream& out) {
  attributes(node.attrs, out);
  token(node.const_kw, out);
  ident(node.ident, out);
  token(node.colon, out);
  print(*node.ty, out);
  token(node.eq, out);
  if (node.default_value) print(**node.default_value, out);
}

void print(const GenericParam& node, TokenStream& out) {
  switch (node.node.kind) {
    case GenericParamKind::Lifetime:
      print(node.node.as_Lifetime, out);
      break;
    case GenericParamKind::Type:
      print(node.node.as_Type, out);
      break;
    case GenericParamKind::Const:
      print(node.node.as_Const, out);
      break;
  }
}

void print(const WherePredicate& node, TokenStream& out) {
  if (const auto* pl = node.node.get_if<PredicateLifetime>()) {
    print(pl->lifetime, out);
    token(pl->colon, out);
    punctuated(pl->bounds, out);
    return;
  }
  // There are two kinds of predicate, so one that is not a lifetime predicate must be this one. A
  // third kind would need its own test above.
  const PredicateType& pt = node.node.as_Type;
  if (pt.lifetimes) print(*pt.lifetimes, out);
  print(*pt.bounded_ty, out);
  token(pt.colon, out);
  punctuated(pt.bounds, out);
}

void print(const Generics& node, TokenStream& out) {
  // The where clause is left out on purpose: in a function it comes after the return type, so
  // whoever prints the item has to write it.
  token(node.lt, out);
  punctuated(node.params, out);
  token(node.gt, out);
}

void print(const WhereClause& node, TokenStream& out) {
  token(node.where_kw, out);
  punctuated(node.predicates, out);
}

}  // namespace mintlend::syntax
