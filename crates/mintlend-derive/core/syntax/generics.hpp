// Generic parameters, bounds, `for<…>` binders and where clauses.
#pragma once

#include "syntax/types.hpp"

namespace mintlend::syntax {

struct GenericParam;

// `for<'a, 'b>` (binders may also declare type and const parameters).
struct BoundLifetimes {
  Token for_kw;
  Token lt;
  Punctuated<GenericParam> params;
  Token gt;
};

// The modifier tokens of a trait bound, as written: none, `?`, `!`,
// `~const`, `const`, `async`, or a combination (`const ?`...).
struct TraitBoundModifier {
  std::vector<Token> tokens;

  bool is_maybe() const { return tokens.size() == 1 && tokens[0].is_punct('?'); }
};

struct TraitBound {
  std::optional<GroupToken> paren;  // `(?Sized)`
  // rustc takes the binder before or after the modifiers; the printer
  // writes them back in the order they were written.
  bool binder_after_modifier = false;
  std::optional<BoundLifetimes> lifetimes;
  TraitBoundModifier modifier;
  Path path;
};

struct CapturedParam {  // an entry of `use<'a, T>`
  std::variant<Lifetime, Ident> node;
};
struct PreciseCapture {  // `use<'a, T>`
  Token use_kw;
  Token lt;
  Punctuated<CapturedParam> params;
  Token gt;
};

struct TypeParamBound {
  std::variant<TraitBound, Lifetime, PreciseCapture, TypeVerbatim> node;
};

struct LifetimeParam {  // `#[attr] 'a: 'b + 'c`
  std::vector<Attribute> attrs;
  Lifetime lifetime;
  std::optional<Token> colon;
  Punctuated<Lifetime> bounds;  // separators `+`
};
struct TypeParam {  // `#[attr] T: Bound + 'a = Default`
  std::vector<Attribute> attrs;
  Ident ident;
  std::optional<Token> colon;
  Punctuated<TypeParamBound> bounds;  // separators `+`
  std::optional<Token> eq;
  std::optional<Box<Type>> default_type;
};
struct ConstParam {  // `#[attr] const N: usize = 3`
  std::vector<Attribute> attrs;
  Token const_kw;
  Ident ident;
  Token colon;
  Box<Type> ty;
  std::optional<Token> eq;
  std::optional<Box<Expr>> default_value;
};

struct GenericParam {
  std::variant<LifetimeParam, TypeParam, ConstParam> node;
};

struct PredicateLifetime {  // `'a: 'b + 'c`
  Lifetime lifetime;
  Token colon;
  Punctuated<Lifetime> bounds;
};
struct PredicateType {  // `for<'a> T: Bound + 'a`
  std::optional<BoundLifetimes> lifetimes;
  Box<Type> bounded_ty;
  Token colon;
  Punctuated<TypeParamBound> bounds;
};
struct WherePredicate {
  std::variant<PredicateLifetime, PredicateType> node;
};

struct WhereClause {
  Token where_kw;
  Punctuated<WherePredicate> predicates;
};

struct Generics {
  std::optional<Token> lt;  // absent when the item writes no `<…>`
  Punctuated<GenericParam> params;
  std::optional<Token> gt;
  std::optional<WhereClause> where_clause;
};

}  // namespace mintlend::syntax
