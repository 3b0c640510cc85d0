// Paths: `a::b::<T>::C<'a, X = u8>`, `Fn(A) -> B`, qualified self `<Q as Tr>::X`.
#pragma once

#include <variant>

#include "syntax/box.hpp"
#include "syntax/common.hpp"

namespace mintlend::syntax {

struct Type;
struct Expr;
struct TypeParamBound;
struct AngleBracketedArgs;

// `-> Type`, or nothing (default return).
struct ReturnType {
  std::optional<Punct2> arrow;
  std::optional<Box<Type>> ty;  // present exactly when arrow is
};

// `Name<…> = Type`
struct AssocType {
  Ident ident;
  std::optional<Box<AngleBracketedArgs>> generics;
  Token eq;
  Box<Type> ty;
};

// `Name<…> = expr`
struct AssocConst {
  Ident ident;
  std::optional<Box<AngleBracketedArgs>> generics;
  Token eq;
  Box<Expr> value;
};

// `Name<…>: Bound + Bound`
struct Constraint {
  Ident ident;
  std::optional<Box<AngleBracketedArgs>> generics;
  Token colon;
  Punctuated<TypeParamBound> bounds;  // separators are `+`
};

// A const argument is an expression: a literal, `-1`, a block `{ N + 1 }`,
// or (ambiguous with a type) a bare path, which parses as a type.
struct GenericArgument {
  std::variant<Lifetime, Box<Type>, Box<Expr>, AssocType, AssocConst, Constraint> node;
};

// `<A, B>`, or `::<A, B>` in expression paths.
struct AngleBracketedArgs {
  std::optional<Punct2> colon2;  // turbofish `::`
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

struct PathSegment {
  Ident ident;  // keywords `self`, `Self`, `super`, `crate` are identifiers here
  std::variant<std::monostate, AngleBracketedArgs, ParenthesizedArgs> arguments;

  bool has_arguments() const { return arguments.index() != 0; }
};

struct Path {
  std::optional<Punct2> leading_colon;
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
  Box<Type> ty;
  std::optional<Token> as_kw;
  std::size_t position = 0;
  Token gt;
};

}  // namespace mintlend::syntax
