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
  List<Token> tokens;

  bool is_maybe() const { return tokens.size() == 1 && tokens[0].is_punct('?'); }
};

struct TraitBound {
  Optional<GroupToken> paren;  // `(?Sized)`
  // rustc takes the binder before or after the modifiers; the printer
  // writes them back in the order they were written.
  bool binder_after_modifier = false;
  Optional<BoundLifetimes> lifetimes;
  TraitBoundModifier modifier;
  Path path;
};

#define MINTLEND_CAPTURED_PARAM_KINDS(X, A) X(A, Lifetime, Lifetime) X(A, Ident, Ident)
enum class CapturedParamKind : std::uint8_t { MINTLEND_CAPTURED_PARAM_KINDS(MINTLEND_KIND_ENUMERATOR, _) };
struct CapturedParamNode {
  MINTLEND_TAGGED_UNION(CapturedParamNode, CapturedParamKind, MINTLEND_CAPTURED_PARAM_KINDS, Lifetime)
};
MINTLEND_CAPTURED_PARAM_KINDS(MINTLEND_GET_IF, CapturedParamNode)
struct CapturedParam {  // an entry of `use<'a, T>`
  CapturedParamNode node;
};
struct PreciseCapture {  // `use<'a, T>`
  Token use_kw;
  Token lt;
  Punctuated<CapturedParam> params;
  Token gt;
};

#define MINTLEND_TYPE_PARAM_BOUND_KINDS(X, A) \
  X(A, Trait, TraitBound) X(A, Lifetime, Lifetime) X(A, PreciseCapture, PreciseCapture) X(A, Verbatim, TypeVerbatim)
enum class TypeParamBoundKind : std::uint8_t { MINTLEND_TYPE_PARAM_BOUND_KINDS(MINTLEND_KIND_ENUMERATOR, _) };
struct TypeParamBoundNode {
  MINTLEND_TAGGED_UNION(TypeParamBoundNode, TypeParamBoundKind, MINTLEND_TYPE_PARAM_BOUND_KINDS, TraitBound)
};
MINTLEND_TYPE_PARAM_BOUND_KINDS(MINTLEND_GET_IF, TypeParamBoundNode)
struct TypeParamBound {
  TypeParamBoundNode node;
};

struct LifetimeParam {  // `#[attr] 'a: 'b + 'c`
  List<Attribute> attrs;
  Lifetime lifetime;
  Optional<Token> colon;
  Punctuated<Lifetime> bounds;  // separators `+`
};
struct TypeParam {  // `#[attr] T: Bound + 'a = Default`
  List<Attribute> attrs;
  Ident ident;
  Optional<Token> colon;
  Punctuated<TypeParamBound> bounds;  // separators `+`
  Optional<Token> eq;
  Optional<Ptr<Type>> default_type;
};
struct ConstParam {  // `#[attr] const N: usize = 3`
  List<Attribute> attrs;
  Token const_kw;
  Ident ident;
  Token colon;
  Ptr<Type> ty;
  Optional<Token> eq;
  Optional<Ptr<Expr>> default_value;
};

#define MINTLEND_GENERIC_PARAM_KINDS(X, A) X(A, Lifetime, LifetimeParam) X(A, Type, TypeParam) X(A, Const, ConstParam)
enum class GenericParamKind : std::uint8_t { MINTLEND_GENERIC_PARAM_KINDS(MINTLEND_KIND_ENUMERATOR, _) };
struct GenericParamNode {
  MINTLEND_TAGGED_UNION(GenericParamNode, GenericParamKind, MINTLEND_GENERIC_PARAM_KINDS, LifetimeParam)
};
MINTLEND_GENERIC_PARAM_KINDS(MINTLEND_GET_IF, GenericParamNode)
struct GenericParam {
  GenericParamNode node;
};

struct PredicateLifetime {  // `'a: 'b + 'c`
  Lifetime lifetime;
  Token colon;
  Punctuated<Lifetime> bounds;
};
struct PredicateType {  // `for<'a> T: Bound + 'a`
  Optional<BoundLifetimes> lifetimes;
  Ptr<Type> bounded_ty;
  Token colon;
  Punctuated<TypeParamBound> bounds;
};
#define MINTLEND_WHERE_PREDICATE_KINDS(X, A) X(A, Lifetime, PredicateLifetime) X(A, Type, PredicateType)
enum class WherePredicateKind : std::uint8_t { MINTLEND_WHERE_PREDICATE_KINDS(MINTLEND_KIND_ENUMERATOR, _) };
struct WherePredicateNode {
  MINTLEND_TAGGED_UNION(WherePredicateNode, WherePredicateKind, MINTLEND_WHERE_PREDICATE_KINDS, PredicateLifetime)
};
MINTLEND_WHERE_PREDICATE_KINDS(MINTLEND_GET_IF, WherePredicateNode)
struct WherePredicate {
  WherePredicateNode node;
};

struct WhereClause {
  Token where_kw;
  Punctuated<WherePredicate> predicates;
};

struct Generics {
  Optional<Token> lt;  // absent when the item writes no `<…>`
  Punctuated<GenericParam> params;
  Optional<Token> gt;
  Optional<WhereClause> where_clause;
};

}  // namespace mintlend::syntax
