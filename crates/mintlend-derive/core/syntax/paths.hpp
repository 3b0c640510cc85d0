// Paths: `a::b::<T>::C<'a, X = u8>`, `Fn(A) -> B`, qualified self `<Q as Tr>::X`.
#pragma once


#include "syntax/ptr.hpp"
#include "syntax/common.hpp"

namespace mintlend::syntax {

struct Type;
struct Expr;
struct TypeParamBound;
struct AngleBracketedArgs;

// `-> Type`, or nothing (default return).
struct ReturnType {
  Optional<Punct2> arrow;
  Optional<Ptr<Type>> ty;  // present exactly when arrow is
};

// `Name<…> = Type`
struct AssocType {
  Ident ident;
  Optional<Ptr<AngleBracketedArgs>> generics;
  Token eq;
  Ptr<Type> ty;
};

// `Name<…> = expr`
struct AssocConst {
  Ident ident;
  Optional<Ptr<AngleBracketedArgs>> generics;
  Token eq;
  Ptr<Expr> value;
};

// `Name<…>: Bound + Bound`
struct Constraint {
  Ident ident;
  Optional<Ptr<AngleBracketedArgs>> generics;
  Token colon;
  Punctuated<TypeParamBound> bounds;  // separators are `+`
};

// A const argument is an expression: a literal, `-1`, a block `{ N + 1 }`,
// or (ambiguous with a type) a bare path, which parses as a type.
#define MINTLEND_GENERIC_ARGUMENT_KINDS(X, A) \
  X(A, Lifetime, Lifetime) X(A, Type, Ptr<Type>) X(A, Const, Ptr<Expr>) X(A, AssocType, AssocType) \
  X(A, AssocConst, AssocConst) X(A, Constraint, Constraint)
enum class GenericArgumentKind : std::uint8_t { MINTLEND_GENERIC_ARGUMENT_KINDS(MINTLEND_KIND_ENUMERATOR, _) };
struct GenericArgumentNode {
  MINTLEND_TAGGED_UNION(GenericArgumentNode, GenericArgumentKind, MINTLEND_GENERIC_ARGUMENT_KINDS, Lifetime)
};
MINTLEND_GENERIC_ARGUMENT_KINDS(MINTLEND_GET_IF, GenericArgumentNode)

struct GenericArgument {
  GenericArgumentNode node;
};

// `<A, B>`, or `::<A, B>` in expression paths.
struct AngleBracketedArgs {
  Optional<Punct2> colon2;  // turbofish `::`
  Token lt;
  Punctuated<GenericArgument> args;
  Token gt;
};

// `(A, B) -> C` on a segment (`Fn(A, B) -> C`).
struct ParenthesizedArgs {
  GroupToken paren;
  Punctuated<Type> inputs;
  ReturnType output;
};

struct NoArguments {};
// The arguments sit behind a Ptr: most segments have none, and a segment
// is then small (every path holds a list of them).
#define MINTLEND_PATH_ARGUMENTS_KINDS(X, A)                                    \
  X(A, None, NoArguments) X(A, AngleBracketed, Ptr<AngleBracketedArgs>) \
  X(A, Parenthesized, Ptr<ParenthesizedArgs>)
enum class PathArgumentsKind : std::uint8_t { MINTLEND_PATH_ARGUMENTS_KINDS(MINTLEND_KIND_ENUMERATOR, _) };
struct PathArguments {
  MINTLEND_TAGGED_UNION(PathArguments, PathArgumentsKind, MINTLEND_PATH_ARGUMENTS_KINDS, NoArguments)
};
MINTLEND_PATH_ARGUMENTS_KINDS(MINTLEND_GET_IF, PathArguments)

struct PathSegment {
  Ident ident;  // keywords `self`, `Self`, `super`, `crate` are identifiers here
  PathArguments arguments;

  bool has_arguments() const { return arguments.kind != PathArgumentsKind::None; }
};

struct Path {
  // Rare, and two tokens: behind a Ptr, so that every path is small.
  Optional<Ptr<Punct2>> leading_colon;
  Punctuated<PathSegment, Punct2> segments;

  // One identifier: no leading `::`, one segment, no arguments.
  const Ident* as_bare_ident() const {
    if (leading_colon || segments.items.size() != 1 || segments.items[0].has_arguments()) return nullptr;
    return &segments.items[0].ident;
  }
};

// The `<Q as Tr>` of `<Q as Tr>::X`: the first `position` segments of the
// accompanying path belong to the trait (`Tr`); with no `as`, position is 0.
struct QSelf {
  Token lt;
  Ptr<Type> ty;
  Optional<Token> as_kw;
  std::size_t position = 0;
  Token gt;
};

}  // namespace mintlend::syntax
