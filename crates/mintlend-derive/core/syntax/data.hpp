// The derive input: a struct, enum or union with its attributes,
// visibility, name, generics and fields.
#pragma once

#include "syntax/generics.hpp"

namespace mintlend::syntax {

// The `(crate)`, `(self)`, `(super)` or `(in path)` after `pub`.
struct VisRestriction {
  GroupToken paren;
  Optional<Token> in_kw;
  Path path;  // `crate`, `self`, `super` or the path after `in`
};

// `pub`, `pub(crate)`, `pub(self)`, `pub(super)`, `pub(in path)`, the old
// `crate`, or nothing.
struct Visibility {
  Optional<Token> pub_kw;  // or the `crate` keyword of the old form
  // Rare, and large: held apart, so that every field and variant, which
  // has a visibility, stays small.
  Optional<Ptr<VisRestriction>> restriction;
  // `$v:vis` from macro_rules!: the visibility (possibly empty) sits in an
  // invisible group.
  Optional<GroupToken> group;

  bool is_inherited() const { return !pub_kw; }
};

struct Field {
  List<Attribute> attrs;
  Visibility vis;
  Optional<Token> unsafe_kw;  // `unsafe` fields
  Optional<Ident> ident;  // named fields only
  Optional<Token> colon;
  Type ty;
  Optional<Token> eq;  // default field values `a: u8 = 3`
  Optional<Ptr<Expr>> default_value;
};

enum class FieldsKind : std::uint8_t { Named, Unnamed, Unit };

struct Fields {
  FieldsKind kind = FieldsKind::Unit;
  GroupToken delim;  // braces (named) or parentheses (unnamed)
  Punctuated<Field> fields;
};

// `= expr` after a variant.
struct Discriminant {
  Token eq;
  Ptr<Expr> value;
};

struct Variant {
  List<Attribute> attrs;
  Visibility vis;
  Ident ident;
  Fields fields;
  // Behind a Ptr: an enum may have tens of thousands of variants, most
  // without one.
  Optional<Ptr<Discriminant>> discriminant;
};

struct DataStruct {
  Token struct_kw;
  Fields fields;
  Optional<Token> semi;  // unit and tuple structs
};
struct DataEnum {
  Token enum_kw;
  GroupToken brace;
  Punctuated<Variant> variants;
};
struct DataUnion {
  Token union_kw;
  Fields fields;  // always named
};

#define MINTLEND_DATA_KINDS(X, A) X(A, Struct, DataStruct) X(A, Enum, DataEnum) X(A, Union, DataUnion)
enum class DataKind : std::uint8_t { MINTLEND_DATA_KINDS(MINTLEND_KIND_ENUMERATOR, _) };
struct DataNode {
  MINTLEND_TAGGED_UNION(DataNode, DataKind, MINTLEND_DATA_KINDS, DataStruct)
};
MINTLEND_DATA_KINDS(MINTLEND_GET_IF, DataNode)

struct DeriveInput {
  List<Attribute> attrs;
  Visibility vis;
  Ident ident;
  Generics generics;
  DataNode data;
};

}  // namespace mintlend::syntax

// Array lengths, const arguments and discriminants are expressions: the
// derive input is complete with them.
#include "syntax/expressions.hpp"
