// Types, one struct per kind, as in the Rust reference.
#pragma once

#include "syntax/attributes.hpp"
#include "syntax/paths.hpp"

namespace mintlend::syntax {

struct BoundLifetimes;

struct Macro {
  Path path;
  Token bang;
  GroupToken delim;
  TokenStream tokens;  // kept exactly as written, never parsed
};

struct TypeReference {  // `&'a mut T`
  Token and_token;
  std::optional<Lifetime> lifetime;
  std::optional<Token> mut_kw;
  Box<Type> elem;
};
struct TypePtr {  // `*const T`, `*mut T`
  Token star;
  Token const_or_mut;
  Box<Type> elem;
};
struct TypeSlice {  // `[T]`
  GroupToken bracket;
  Box<Type> elem;
};
struct TypeArray {  // `[T; N]`
  GroupToken bracket;
  Box<Type> elem;
  Token semi;
  Box<Expr> len;
};
struct TypeTuple {  // `()`, `(A,)`, `(A, B)`
  GroupToken paren;
  Punctuated<Type> elems;
};
struct TypeParen {  // `(T)`
  GroupToken paren;
  Box<Type> elem;
};
struct TypeGroup {  // a type inside an invisible group, as macro_rules! passes `$t:ty`
  GroupToken group;  // delimiter None
  Box<Type> elem;
};
struct TypePath {  // `a::B<T>`, `<Q as Tr>::X`
  std::optional<QSelf> qself;
  Path path;
};
struct TypeTraitObject {  // `dyn A + 'a`, or bare `A + 'a` in old code
  std::optional<Token> dyn_kw;
  Punctuated<TypeParamBound> bounds;  // separators `+`
};
struct TypeImplTrait {  // `impl A + 'a`
  Token impl_kw;
  Punctuated<TypeParamBound> bounds;
};
struct Abi {  // `extern`, `extern "C"`
  Token extern_kw;
  std::optional<Token> name;  // string literal
};
struct BareFnArg {
  std::vector<Attribute> attrs;
  std::optional<Ident> name;  // identifier or `_`
  std::optional<Token> colon;
  Box<Type> ty;
};
struct BareVariadic {  // `...` or `name: ...`
  std::vector<Attribute> attrs;
  std::optional<Ident> name;
  std::optional<Token> colon;
  Token dots[3];
  std::optional<Token> comma;
};
struct TypeBareFn {  // `for<'a> unsafe extern "C" fn(x: A, ...) -> R`
  std::optional<Box<BoundLifetimes>> lifetimes;
  std::optional<Token> unsafe_kw;
  std::optional<Abi> abi;
  Token fn_kw;
  GroupToken paren;
  Punctuated<BareFnArg> inputs;
  std::optional<BareVariadic> variadic;
  ReturnType output;
};
struct TypeMacro {
  Macro mac;
};
struct TypeNever {
  Token bang;
};
struct TypeInfer {
  Token underscore;
};
struct TypeVerbatim {  // tokens the parser keeps without structure
  TokenStream tokens;
};

struct Type {
  std::variant<TypePath, TypeReference, TypePtr, TypeSlice, TypeArray, TypeTuple, TypeParen, TypeGroup,
               TypeTraitObject, TypeImplTrait, TypeBareFn, TypeMacro, TypeNever, TypeInfer, TypeVerbatim>
      node;
};

}  // namespace mintlend::syntax
