// Tagged unions for the node categories. A category (types, expressions,
// patterns…) lists its kinds once, as an X-macro of (Kind, NodeStruct)
// pairs; these macros turn the list into a kind enum, a union of the node
// structs, a converting constructor per kind and `get_if<T>()`. Code
// dispatches with `switch (node.kind)`.
//
//   #define MINTLEND_TYPE_KINDS(X, A) X(A, Path, TypePath) X(A, Reference, TypeReference) …
//   enum class TypeKind : std::uint8_t { MINTLEND_TYPE_KINDS(MINTLEND_KIND_ENUMERATOR, _) };
//   struct TypeNode { MINTLEND_TAGGED_UNION(TypeNode, TypeKind, MINTLEND_TYPE_KINDS, TypePath) };
//   MINTLEND_TYPE_KINDS(MINTLEND_GET_IF, TypeNode)   // after the struct, at namespace scope
//
// Every node struct is trivially copyable and trivially destructible, so
// the union needs no special members of its own.
#pragma once

#include <new>

#include "tokens/traits.hpp"


#define MINTLEND_KIND_ENUMERATOR(A, Kind, Node) Kind,
#define MINTLEND_KIND_MEMBER(A, Kind, Node) Node as_##Kind;
#define MINTLEND_KIND_CONSTRUCTOR(Name, Kind, Node) \
  Name(const Node& value) : kind(Kind##_kind_), as_##Kind(value) {}  // NOLINT(google-explicit-constructor)
#define MINTLEND_KIND_CONSTANT(Name, Kind, Node) static constexpr KindEnum Kind##_kind_ = KindEnum::Kind;

#define MINTLEND_TAGGED_UNION(Name, KindEnumName, LIST, First) \
  using KindEnum = KindEnumName;                                \
  LIST(MINTLEND_KIND_CONSTANT, Name)                            \
  KindEnum kind;                                                \
  union {                                                       \
    LIST(MINTLEND_KIND_MEMBER, Name)                            \
  };                                                            \
  Name() : Name(First{}) {}                                     \
  LIST(MINTLEND_KIND_CONSTRUCTOR, Name)                         \
  /* Setting a kind copies the node once, into place: through the   */ \
  /* converting constructor and the copy it would be copied twice    */ \
  /* (into a temporary union, then into place), and nodes are large. */ \
  template <class T>                                            \
    requires(!::mintlend::tokens::is_same<T, Name> && requires(const T& value) { Name(value); }) \
  Name& operator=(const T& value) {                             \
    return *new (this) Name(value);                             \
  }                                                             \
  template <class T>                                            \
  const T* get_if() const;                                      \
  template <class T>                                            \
  T* get_if() {                                                 \
    return const_cast<T*>(static_cast<const Name&>(*this).template get_if<T>()); \
  }                                                             \
  template <class T>                                            \
  bool holds() const {                                          \
    return get_if<T>() != nullptr;                              \
  }

#define MINTLEND_GET_IF(Name, Kind, Node)                           \
  template <>                                                        \
  inline const Node* Name::get_if<Node>() const {                    \
    return kind == KindEnum::Kind ? &as_##Kind : nullptr;            \
  }
