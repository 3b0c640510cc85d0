// Items: functions, structs/enums/unions, type aliases, consts, statics,
// traits, impls, modules, `use`, `extern crate`, extern blocks and macros.
// The same structs serve inside traits, impls and extern blocks (a
// function without a body, a const without a value, a type with bounds).
#pragma once


#include "syntax/data.hpp"
#include "syntax/statements.hpp"

namespace mintlend::syntax {

struct Item;
struct UseTree;

// `self`, `mut self`, `&self`, `&'a mut self`, `self: Ptr<Self>`, `mut self: T`.
struct Receiver {
  List<Attribute> attrs;
  Optional<Token> and_token;
  Optional<Lifetime> lifetime;
  Optional<Token> ref_mut;  // `&mut self`
  Optional<Token> mut_kw;   // `mut self`
  Token self_kw;
  Optional<Token> colon;
  Optional<Ptr<Type>> ty;  // present exactly when colon is
};
// `#[attr] pat: Type`
struct FnArgTyped {
  List<Attribute> attrs;
  Ptr<Pat> pat;
  Token colon;
  Ptr<Type> ty;
};
#define MINTLEND_FN_ARG_KINDS(X, A) X(A, Receiver, Receiver) X(A, Typed, FnArgTyped)
enum class FnArgKind : std::uint8_t { MINTLEND_FN_ARG_KINDS(MINTLEND_KIND_ENUMERATOR, _) };
struct FnArgNode {
  MINTLEND_TAGGED_UNION(FnArgNode, FnArgKind, MINTLEND_FN_ARG_KINDS, Receiver)
};
MINTLEND_FN_ARG_KINDS(MINTLEND_GET_IF, FnArgNode)
struct FnArg {
  FnArgNode node;
};
// `...` or `args: ...` at the end of a foreign function's parameters.
struct Variadic {
  List<Attribute> attrs;
  Optional<Ptr<Pat>> pat;
  Optional<Token> colon;
  Token dots[3];
  Optional<Token> comma;
};

// `const async unsafe extern "C" fn name<T>(args) -> R where …`
struct Signature {
  Optional<Token> const_kw;
  Optional<Token> async_kw;
  Optional<Token> unsafe_kw;  // `unsafe`, or `safe` in extern blocks
  Optional<Abi> abi;
  Token fn_kw;
  Ident ident;
  Generics generics;  // the where clause after the return type sits here
  GroupToken paren;
  Punctuated<FnArg> inputs;
  Optional<Variadic> variadic;
  ReturnType output;
};

struct ItemFn {
  List<Attribute> attrs;
  Visibility vis;
  Optional<Token> default_kw;
  Signature sig;
  Optional<Ptr<Block>> body;  // absent in traits and extern blocks…
  Optional<Token> semi;       // …which end with `;` instead
};

// `struct`, `enum` and `union` items: the derive input's shape.
struct ItemData {
  DeriveInput input;
};

// `const NAME: T = expr;`, `const _: T = expr;`; in traits the value may be absent.
struct ItemConst {
  List<Attribute> attrs;
  Visibility vis;
  Optional<Token> default_kw;
  Token const_kw;
  Ident ident;  // name or `_`
  Generics generics;
  Token colon;
  Ptr<Type> ty;
  Optional<Token> eq;
  Optional<Ptr<Expr>> value;
  Token semi;
};

// `static mut NAME: T = expr;`; in extern blocks with `safe`/`unsafe` and no value.
struct ItemStatic {
  List<Attribute> attrs;
  Visibility vis;
  Optional<Token> safety;  // `safe` or `unsafe`
  Token static_kw;
  Optional<Token> mut_kw;
  Ident ident;
  Token colon;
  Ptr<Type> ty;
  Optional<Token> eq;
  Optional<Ptr<Expr>> value;
  Token semi;
};

// `type Name<T>: Bounds where … = Type where …;` Bounds and a missing type
// occur in traits and extern blocks; the where clause may precede `=`
// (held in generics) or follow the type.
struct ItemType {
  List<Attribute> attrs;
  Visibility vis;
  Optional<Token> default_kw;
  Token type_kw;
  Ident ident;
  Generics generics;
  Optional<Token> colon;
  Punctuated<TypeParamBound> bounds;
  Optional<Token> eq;
  Optional<Ptr<Type>> ty;
  Optional<WhereClause> where_after;
  Token semi;
};

// `unsafe auto trait Name<T>: Super + 'a where … { items }`
struct ItemTrait {
  List<Attribute> attrs;
  Visibility vis;
  Optional<Token> unsafe_kw;
  Optional<Token> auto_kw;
  Token trait_kw;
  Ident ident;
  Generics generics;
  Optional<Token> colon;
  Punctuated<TypeParamBound> supertraits;
  GroupToken brace;
  List<Attribute> inner_attrs;
  List<Item> items;
};

// `trait Name<T> = Bounds where …;`
struct ItemTraitAlias {
  List<Attribute> attrs;
  Visibility vis;
  Token trait_kw;
  Ident ident;
  Generics generics;
  Token eq;
  Punctuated<TypeParamBound> bounds;
  Optional<WhereClause> where_clause;
  Token semi;
};

// `unsafe impl<T> const !Trait for Type where … { items }`
struct ItemImpl {
  List<Attribute> attrs;
  Optional<Token> default_kw;
  Optional<Token> unsafe_kw;
  Token impl_kw;
  Generics generics;  // the where clause after the self type sits here
  Optional<Token> const_kw;
  Optional<Token> negation;  // `!`
  Optional<Path> trait_path;
  Optional<Token> for_kw;
  Ptr<Type> self_ty;
  GroupToken brace;
  List<Attribute> inner_attrs;
  List<Item> items;
};

// `mod name;` or `mod name { items }`
struct ItemMod {
  List<Attribute> attrs;
  Visibility vis;
  Optional<Token> unsafe_kw;
  Token mod_kw;
  Ident ident;
  Optional<GroupToken> brace;
  List<Attribute> inner_attrs;
  List<Item> items;
  Optional<Token> semi;
};

// `a::b`, `a as b`, `*`, `{a, b::c}`, each optionally after `::`.
struct UsePath {
  Ident ident;
  Punct2 colon2;
  Ptr<UseTree> tree;
};
struct UseName {
  Ident ident;
};
struct UseRename {
  Ident ident;
  Token as_kw;
  Ident rename;  // name or `_`
};
struct UseGlob {
  Token star;
};
struct UseGroup {
  GroupToken brace;
  Punctuated<UseTree> items;
};
#define MINTLEND_USE_TREE_KINDS(X, A) \
  X(A, Name, UseName) X(A, Path, UsePath) X(A, Rename, UseRename) X(A, Glob, UseGlob) X(A, Group, UseGroup)
enum class UseTreeKind : std::uint8_t { MINTLEND_USE_TREE_KINDS(MINTLEND_KIND_ENUMERATOR, _) };
struct UseTreeNode {
  MINTLEND_TAGGED_UNION(UseTreeNode, UseTreeKind, MINTLEND_USE_TREE_KINDS, UseName)
};
MINTLEND_USE_TREE_KINDS(MINTLEND_GET_IF, UseTreeNode)
struct UseTree {
  Optional<Punct2> leading_colon;
  UseTreeNode node;
};
struct ItemUse {
  List<Attribute> attrs;
  Visibility vis;
  Token use_kw;
  UseTree tree;
  Token semi;
};

// `extern crate name as rename;`
struct ItemExternCrate {
  List<Attribute> attrs;
  Visibility vis;
  Token extern_kw;
  Token crate_kw;
  Ident ident;
  Optional<Token> as_kw;
  Optional<Ident> rename;
  Token semi;
};

// `unsafe extern "C" { items }`
struct ItemForeignMod {
  List<Attribute> attrs;
  Optional<Token> unsafe_kw;
  Abi abi;
  GroupToken brace;
  List<Attribute> inner_attrs;
  List<Item> items;
};

// `m!(…);`, `m! { … }`, and `macro_rules! name { … }` (ident present).
struct ItemMacro {
  List<Attribute> attrs;
  Macro mac;  // path, `!`, delimiter and tokens
  Optional<Ident> ident;  // printed between `!` and the group
  Optional<Token> semi;
};

struct ItemVerbatim {  // tokens kept without structure
  TokenStream tokens;
};

#define MINTLEND_ITEM_KINDS(X, A)                                                                          \
  X(A, Fn, ItemFn) X(A, Data, ItemData) X(A, Const, ItemConst) X(A, Static, ItemStatic) X(A, Type, ItemType) \
  X(A, Trait, ItemTrait) X(A, TraitAlias, ItemTraitAlias) X(A, Impl, ItemImpl) X(A, Mod, ItemMod)            \
  X(A, Use, ItemUse) X(A, ExternCrate, ItemExternCrate) X(A, ForeignMod, ItemForeignMod)                     \
  X(A, Macro, ItemMacro) X(A, Verbatim, ItemVerbatim)
enum class ItemKind : std::uint8_t { MINTLEND_ITEM_KINDS(MINTLEND_KIND_ENUMERATOR, _) };
struct ItemNode {
  MINTLEND_TAGGED_UNION(ItemNode, ItemKind, MINTLEND_ITEM_KINDS, ItemVerbatim)
};
MINTLEND_ITEM_KINDS(MINTLEND_GET_IF, ItemNode)
struct Item {
  ItemNode node;
};

// Whether an item starts at the cursor (outer attributes already read):
// statements use this to tell items from expressions.
bool peek_item_start(const Cursor& cursor);
// The item at the cursor, outer attributes included.
Item parse_item(Cursor& cursor);
// Items up to the end of the cursor.
List<Item> parse_items(Cursor& cursor);

void print(const Item& node, TokenStream& out);
void print(const UseTree& node, TokenStream& out);
void print(const FnArg& node, TokenStream& out);
void print(const Signature& node, TokenStream& out);

}  // namespace mintlend::syntax
