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
  Optional<Lifetime> lifetime;
  Optional<Token> mut_kw;
  Ptr<Type> elem;
};
struct TypePtr {  // `*const T`, `*mut T`
  Token star;
  Token const_or_mut;
  Ptr<Type> elem;
};
struct TypeSlice {  // `[T]`
  GroupToken bracket;
  Ptr<Type> elem;
};
struct TypeArray {  // `[T; N]`
  GroupToken bracket;
  Ptr<Type> elem;
  Token semi;
  Ptr<Expr> len;
};
struct TypeTuple {  // `()`, `(A,)`, `(A, B)`
  GroupToken paren;
  Punctuated<Type> elems;
};
struct TypeParen {  // `(T)`
  GroupToken paren;
  Ptr<Type> elem;
};
struct TypeGroup {  // a type inside an invisible group, as macro_rules! passes `$t:ty`
  GroupToken group;  // delimiter None
  Ptr<Type> elem;
};
struct TypePath {  // `a::B<T>`, `<Q as Tr>::X`
  Optional<QSelf> qself;
  Path path;
};
struct TypeTraitObject {  // `dyn A + 'a`, or bare `A + 'a` in old code
  Optional<Token> dyn_kw;
  Punctuated<TypeParamBound> bounds;  // separators `+`
};
struct TypeImplTrait {  // `impl A + 'a`
  Token impl_kw;
  Punctuated<TypeParamBound> bounds;
};
struct Abi {  // `extern`, `extern "C"`
  Token extern_kw;
  Optional<Token> name;  // string literal
};
struct BareFnArg {
  List<Attribute> attrs;
  Optional<Ident> name;  // identifier or `_`
  Optional<Token> colon;
  Ptr<Type> ty;
};
struct BareVariadic {  // `...` or `name: ...`
  List<Attribute> attrs;
  Optional<Ident> name;
  Optional<Token> colon;
  Token dots[3];
  Optional<Token> comma;
};
struct TypeBareFn {  // `for<'a> unsafe extern "C" fn(x: A, ...) -> R`
  Optional<Ptr<BoundLifetimes>> lifetimes;
  Optional<Token> unsafe_kw;
  Optional<Abi> abi;
  Token fn_kw;
  GroupToken paren;
  Punctuated<BareFnArg> inputs;
  Optional<BareVariadic> variadic;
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

#define MINTLEND_TYPE_KINDS(X, A)                                                                         \
  X(A, Path, TypePath) X(A, Reference, TypeReference) X(A, Ptr, TypePtr) X(A, Slice, TypeSlice)           \
  X(A, Array, TypeArray) X(A, Tuple, TypeTuple) X(A, Paren, TypeParen) X(A, Group, TypeGroup)             \
  X(A, TraitObject, TypeTraitObject) X(A, ImplTrait, TypeImplTrait) X(A, BareFn, Ptr<TypeBareFn>)         \
  X(A, Macro, TypeMacro) X(A, Never, TypeNever) X(A, Infer, TypeInfer) X(A, Verbatim, TypeVerbatim)
// A bare function type is rare and the largest kind by far: behind a Ptr,
// so that every type (and every field, which holds one) stays small.
enum class TypeKind : std::uint8_t { MINTLEND_TYPE_KINDS(MINTLEND_KIND_ENUMERATOR, _) };
struct TypeNode {
  MINTLEND_TAGGED_UNION(TypeNode, TypeKind, MINTLEND_TYPE_KINDS, TypePath)
};
MINTLEND_TYPE_KINDS(MINTLEND_GET_IF, TypeNode)

struct Type {
  TypeNode node;
};

}  // namespace mintlend::syntax
