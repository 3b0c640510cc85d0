// Items: functions, structs/enums/unions, type aliases, consts, statics,
// traits, impls, modules, `use`, `extern crate`, extern blocks and macros.
// The same structs serve inside traits, impls and extern blocks (a
// function without a body, a const without a value, a type with bounds).
#pragma once

#include <variant>

#include "syntax/data.hpp"
#include "syntax/statements.hpp"

namespace mintlend::syntax {

struct Item;
struct UseTree;

// `self`, `mut self`, `&self`, `&'a mut self`, `self: Box<Self>`, `mut self: T`.
struct Receiver {
  std::vector<Attribute> attrs;
  std::optional<Token> and_token;
  std::optional<Lifetime> lifetime;
  std::optional<Token> ref_mut;  // `&mut self`
  std::optional<Token> mut_kw;   // `mut self`
  Token self_kw;
  std::optional<Token> colon;
  std::optional<Box<Type>> ty;  // present exactly when colon is
};
// `#[attr] pat: Type`
struct FnArgTyped {
  std::vector<Attribute> attrs;
  Box<Pat> pat;
  Token colon;
  Box<Type> ty;
};
struct FnArg {
  std::variant<Receiver, FnArgTyped> node;
};
// `...` or `args: ...` at the end of a foreign function's parameters.
struct Variadic {
  std::vector<Attribute> attrs;
  std::optional<Box<Pat>> pat;
  std::optional<Token> colon;
  Token dots[3];
  std::optional<Token> comma;
};

// `const async unsafe extern "C" fn name<T>(args) -> R where …`
struct Signature {
  std::optional<Token> const_kw;
  std::optional<Token> async_kw;
  std::optional<Token> unsafe_kw;  // `unsafe`, or `safe` in extern blocks
  std::optional<Abi> abi;
  Token fn_kw;
  Ident ident;
  Generics generics;  // the where clause after the return type sits here
  GroupToken paren;
  Punctuated<FnArg> inputs;
  std::optional<Variadic> variadic;
  ReturnType output;
};

struct ItemFn {
  std::vector<Attribute> attrs;
  Visibility vis;
  std::optional<Token> default_kw;
  Signature sig;
  std::optional<Box<Block>> body;  // absent in traits and extern blocks…
  std::optional<Token> semi;       // …which end with `;` instead
};

// `struct`, `enum` and `union` items: the derive input's shape.
struct ItemData {
  DeriveInput input;
};

// `const NAME: T = expr;`, `const _: T = expr;`; in traits the value may be absent.
struct ItemConst {
  std::vector<Attribute> attrs;
  Visibility vis;
  std::optional<Token> default_kw;
  Token const_kw;
  Ident ident;  // name or `_`
  Generics generics;
  Token colon;
  Box<Type> ty;
  std::optional<Token> eq;
  std::optional<Box<Expr>> value;
  Token semi;
};

// `static mut NAME: T = expr;`; in extern blocks with `safe`/`unsafe` and no value.
struct ItemStatic {
  std::vector<Attribute> attrs;
  Visibility vis;
  std::optional<Token> safety;  // `safe` or `unsafe`
  Token static_kw;
  std::optional<Token> mut_kw;
  Ident ident;
  Token colon;
  Box<Type> ty;
  std::optional<Token> eq;
  std::optional<Box<Expr>> value;
  Token semi;
};

// `type Name<T>: Bounds where … = Type where …;` Bounds and a missing type
// occur in traits and extern blocks; the where clause may precede `=`
// (held in generics) or follow the type.
struct ItemType {
  std::vector<Attribute> attrs;
  Visibility vis;
  std::optional<Token> default_kw;
  Token type_kw;
  Ident ident;
  Generics generics;
  std::optional<Token> colon;
  Punctuated<TypeParamBound> bounds;
  std::optional<Token> eq;
  std::optional<Box<Type>> ty;
  std::optional<WhereClause> where_after;
  Token semi;
};

// `unsafe auto trait Name<T>: Super + 'a where … { items }`
struct ItemTrait {
  std::vector<Attribute> attrs;
  Visibility vis;
  std::optional<Token> unsafe_kw;
  std::optional<Token> auto_kw;
  Token trait_kw;
  Ident ident;
  Generics generics;
  std::optional<Token> colon;
  Punctuated<TypeParamBound> supertraits;
  GroupToken brace;
  std::vector<Attribute> inner_attrs;
  std::vector<Item> items;
};

// `trait Name<T> = Bounds where …;`
struct ItemTraitAlias {
  std::vector<Attribute> attrs;
  Visibility vis;
  Token trait_kw;
  Ident ident;
  Generics generics;
  Token eq;
  Punctuated<TypeParamBound> bounds;
  std::optional<WhereClause> where_clause;
  Token semi;
};

// `unsafe impl<T> const !Trait for Type where … { items }`
struct ItemImpl {
  std::vector<Attribute> attrs;
  std::optional<Token> default_kw;
  std::optional<Token> unsafe_kw;
  Token impl_kw;
  Generics generics;  // the where clause after the self type sits here
  std::optional<Token> const_kw;
  std::optional<Token> negation;  // `!`
  std::optional<Path> trait_path;
  std::optional<Token> for_kw;
  Box<Type> self_ty;
  GroupToken brace;
  std::vector<Attribute> inner_attrs;
  std::vector<Item> items;
};

// `mod name;` or `mod name { items }`
struct ItemMod {
  std::vector<Attribute> attrs;
  Visibility vis;
  std::optional<Token> unsafe_kw;
  Token mod_kw;
  Ident ident;
  std::optional<GroupToken> brace;
  std::vector<Attribute> inner_attrs;
  std::vector<Item> items;
  std::optional<Token> semi;
};

// `a::b`, `a as b`, `*`, `{a, b::c}`, each optionally after `::`.
struct UsePath {
  Ident ident;
  Punct2 colon2;
  Box<UseTree> tree;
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
struct UseTree {
  std::optional<Punct2> leading_colon;
  // UseName first: a default tree must not build a chain of boxed trees.
  std::variant<UseName, UsePath, UseRename, UseGlob, UseGroup> node;
};
struct ItemUse {
  std::vector<Attribute> attrs;
  Visibility vis;
  Token use_kw;
  UseTree tree;
  Token semi;
};

// `extern crate name as rename;`
struct ItemExternCrate {
  std::vector<Attribute> attrs;
  Visibility vis;
  Token extern_kw;
  Token crate_kw;
  Ident ident;
  std::optional<Token> as_kw;
  std::optional<Ident> rename;
  Token semi;
};

// `unsafe extern "C" { items }`
struct ItemForeignMod {
  std::vector<Attribute> attrs;
  std::optional<Token> unsafe_kw;
  Abi abi;
  GroupToken brace;
  std::vector<Attribute> inner_attrs;
  std::vector<Item> items;
};

// `m!(…);`, `m! { … }`, and `macro_rules! name { … }` (ident present).
struct ItemMacro {
  std::vector<Attribute> attrs;
  Macro mac;  // path, `!`, delimiter and tokens
  std::optional<Ident> ident;  // printed between `!` and the group
  std::optional<Token> semi;
};

struct ItemVerbatim {  // tokens kept without structure
  TokenStream tokens;
};

struct Item {
  std::variant<ItemFn, ItemData, ItemConst, ItemStatic, ItemType, ItemTrait, ItemTraitAlias, ItemImpl, ItemMod,
               ItemUse, ItemExternCrate, ItemForeignMod, ItemMacro, ItemVerbatim>
      node;
};

// Whether an item starts at the cursor (outer attributes already read):
// statements use this to tell items from expressions.
bool peek_item_start(const Cursor& cursor);
// The item at the cursor, outer attributes included.
Item parse_item(Cursor& cursor);
// Items up to the end of the cursor.
std::vector<Item> parse_items(Cursor& cursor);

void print(const Item& node, TokenStream& out);
void print(const UseTree& node, TokenStream& out);
void print(const FnArg& node, TokenStream& out);
void print(const Signature& node, TokenStream& out);

}  // namespace mintlend::syntax
