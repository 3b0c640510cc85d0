// The children of every node kind, written once: what the default hooks of
// Visit and Fold descend into, in source order, and which hook each child
// goes to. visit.cpp and fold.cpp each expand these lists into their
// descents, so the two traversals cannot drift apart.
//
// `MINTLEND_CHILDREN_<Node>(C)` lists the children of one node struct as
// `C(shape, member, …)` entries, where the shape says how the child is held
// and reached:
//
//   C(One, member, hook)     a child held in the node itself, handed to `hook`
//   C(Opt, member, hook)     a Optional child, when present
//   C(Ptr, member, hook)     a child behind a Ptr
//   C(OptPtr, member, hook)  a Optional<Ptr<…>>, when present
//   C(Each, member, hook)    every element of a List, in order
//   C(Walk, member)          a part without a hook of its own (OptWalk, OptPtrWalk,
//                            EachWalk likewise): its own list of children is walked
//   C(Switch, member, Union) a tagged union: `MINTLEND_CASES_<Union>(K)` gives
//                            each kind as `K(Kind, One, hook)`, `K(Kind, Ptr,
//                            hook)`, `K(Kind, Walk)`, or `K(Kind, None)` for a
//                            kind that holds nothing the hooks see; every kind
//                            is listed (-Wswitch checks it)
//   C(Let, name, predicate)  `name` = predicate(node), read once, before the
//                            children are folded; C(If, name, shape, member,
//                            hook) and C(Unless, …) reach a child only when it
//                            holds (does not hold)
//
// `member` may be a path into the node (`path.segments.items`). A hook
// named `h` is Visit::visit_h and Fold::fold_h. Every node with a hook is
// in MINTLEND_HOOKED_NODES, every part without one in MINTLEND_WALKED_PARTS.
// Macro tokens, attribute contents and verbatim tokens are never children.
//
// Private to visit.cpp and fold.cpp.
#pragma once

#include "syntax/data.hpp"
#include "syntax/expressions.hpp"
#include "syntax/items.hpp"

// clang-format off

// The shapes that choose which children are reached are the same in both
// traversals; `P` is a traversal's prefix for its shape macros
// (MINTLEND_VISIT_ or MINTLEND_FOLD_), which reach the children.
#define MINTLEND_SHAPE_None(obj, member, ...)
#define MINTLEND_SHAPE_Switch(P, obj, member, Union)     \
  {                                                      \
    auto& of = obj.member;                               \
    switch (of.kind) { MINTLEND_CASES_##Union(P##CASE) } \
  }
#define MINTLEND_SHAPE_CASE(P, Kind, shape, ...) \
  case decltype(of.kind)::Kind: P##shape(of, as_##Kind, __VA_ARGS__) break;
#define MINTLEND_SHAPE_Let(obj, name, predicate) const bool name = predicate(obj);
#define MINTLEND_SHAPE_If(P, obj, name, shape, ...) \
  if (name) {                                      \
    P##shape(obj, __VA_ARGS__)                     \
  }
#define MINTLEND_SHAPE_Unless(P, obj, name, shape, ...) \
  if (!name) {                                         \
    P##shape(obj, __VA_ARGS__)                         \
  }
// ---- paths ------------------------------------------------------------------

// A lifetime is a leaf: its hook sees it whole.
#define MINTLEND_CHILDREN_Lifetime(C)
#define MINTLEND_CHILDREN_Path(C) C(Each, segments.items, path_segment)
#define MINTLEND_CHILDREN_PathSegment(C) C(Switch, arguments, PathArguments)
#define MINTLEND_CASES_PathArguments(K) \
  K(None, None) K(AngleBracketed, Ptr, angle_bracketed_args) K(Parenthesized, Ptr, parenthesized_args)
#define MINTLEND_CHILDREN_AngleBracketedArgs(C) C(Each, args.items, generic_argument)
#define MINTLEND_CHILDREN_GenericArgument(C) C(Switch, node, GenericArgumentNode)
#define MINTLEND_CASES_GenericArgumentNode(K)                                                     \
  K(Lifetime, One, lifetime) K(Type, Ptr, type) K(Const, Ptr, expr) K(AssocType, One, assoc_type) \
  K(AssocConst, One, assoc_const) K(Constraint, One, constraint)
#define MINTLEND_CHILDREN_AssocType(C) C(OptPtr, generics, angle_bracketed_args) C(Ptr, ty, type)
#define MINTLEND_CHILDREN_AssocConst(C) C(OptPtr, generics, angle_bracketed_args) C(Ptr, value, expr)
#define MINTLEND_CHILDREN_Constraint(C) \
  C(OptPtr, generics, angle_bracketed_args) C(Each, bounds.items, type_param_bound)
#define MINTLEND_CHILDREN_ParenthesizedArgs(C) C(Each, inputs.items, type) C(One, output, return_type)
#define MINTLEND_CHILDREN_ReturnType(C) C(OptPtr, ty, type)
#define MINTLEND_CHILDREN_QSelf(C) C(Ptr, ty, type)
// A macro's tokens are kept as written; only its path is a syntax node.
#define MINTLEND_CHILDREN_Macro(C) C(One, path, path)
// Attribute contents are token trees, never entered.
#define MINTLEND_CHILDREN_Attribute(C) C(One, path, path)
#define MINTLEND_CHILDREN_Visibility(C) C(OptPtrWalk, restriction)
#define MINTLEND_CHILDREN_VisRestriction(C) C(One, path, path)

// ---- types ------------------------------------------------------------------

// `!`, `_` and verbatim tokens hold nothing the hooks see.
#define MINTLEND_CHILDREN_Type(C) C(Switch, node, TypeNode)
#define MINTLEND_CASES_TypeNode(K)                                                                          \
  K(Path, One, type_path) K(Reference, One, type_reference) K(Ptr, One, type_ptr) K(Slice, One, type_slice) \
  K(Array, One, type_array) K(Tuple, One, type_tuple) K(Paren, One, type_paren) K(Group, One, type_group)   \
  K(TraitObject, One, type_trait_object) K(ImplTrait, One, type_impl_trait) K(BareFn, Ptr, type_bare_fn)    \
  K(Macro, One, type_macro) K(Never, None) K(Infer, None) K(Verbatim, None)
// The path of a type is not handed to the `path` hook: that hook is for
// paths that are not types. The qualified self comes first, as written.
#define MINTLEND_CHILDREN_TypePath(C) C(Opt, qself, qself) C(Each, path.segments.items, path_segment)
#define MINTLEND_CHILDREN_TypeReference(C) C(Opt, lifetime, lifetime) C(Ptr, elem, type)
#define MINTLEND_CHILDREN_TypePtr(C) C(Ptr, elem, type)
#define MINTLEND_CHILDREN_TypeSlice(C) C(Ptr, elem, type)
#define MINTLEND_CHILDREN_TypeArray(C) C(Ptr, elem, type) C(Ptr, len, expr)
#define MINTLEND_CHILDREN_TypeTuple(C) C(Each, elems.items, type)
#define MINTLEND_CHILDREN_TypeParen(C) C(Ptr, elem, type)
#define MINTLEND_CHILDREN_TypeGroup(C) C(Ptr, elem, type)
#define MINTLEND_CHILDREN_TypeTraitObject(C) C(Each, bounds.items, type_param_bound)
#define MINTLEND_CHILDREN_TypeImplTrait(C) C(Each, bounds.items, type_param_bound)
#define MINTLEND_CHILDREN_TypeBareFn(C)                                                         \
  C(OptPtr, lifetimes, bound_lifetimes) C(Each, inputs.items, bare_fn_arg) C(OptWalk, variadic) \
  C(One, output, return_type)
#define MINTLEND_CHILDREN_BareVariadic(C) C(Each, attrs, attribute)
#define MINTLEND_CHILDREN_BareFnArg(C) C(Each, attrs, attribute) C(Ptr, ty, type)
#define MINTLEND_CHILDREN_TypeMacro(C) C(One, mac, macro)

// ---- generics ---------------------------------------------------------------

#define MINTLEND_CHILDREN_TypeParamBound(C) C(Switch, node, TypeParamBoundNode)
#define MINTLEND_CASES_TypeParamBoundNode(K)                                                    \
  K(Trait, One, trait_bound) K(Lifetime, One, lifetime) K(PreciseCapture, One, precise_capture) \
  K(Verbatim, None)
// The trait path is a path, not a type. The modifiers hold no node, so
// the binder comes before the path whichever side of them it was written.
#define MINTLEND_CHILDREN_TraitBound(C) C(Opt, lifetimes, bound_lifetimes) C(One, path, path)
// `use<'a, T>`: the identifiers name parameters, they are not types.
#define MINTLEND_CHILDREN_PreciseCapture(C) C(EachWalk, params.items)
#define MINTLEND_CHILDREN_CapturedParam(C) C(Switch, node, CapturedParamNode)
#define MINTLEND_CASES_CapturedParamNode(K) K(Lifetime, One, lifetime) K(Ident, None)
#define MINTLEND_CHILDREN_BoundLifetimes(C) C(Each, params.items, generic_param)
#define MINTLEND_CHILDREN_GenericParam(C) C(Switch, node, GenericParamNode)
#define MINTLEND_CASES_GenericParamNode(K) \
  K(Lifetime, One, lifetime_param) K(Type, One, type_param) K(Const, One, const_param)
#define MINTLEND_CHILDREN_LifetimeParam(C) \
  C(Each, attrs, attribute) C(One, lifetime, lifetime) C(Each, bounds.items, lifetime)
#define MINTLEND_CHILDREN_TypeParam(C) \
  C(Each, attrs, attribute) C(Each, bounds.items, type_param_bound) C(OptPtr, default_type, type)
#define MINTLEND_CHILDREN_ConstParam(C) \
  C(Each, attrs, attribute) C(Ptr, ty, type) C(OptPtr, default_value, expr)
// The `<…>` list. The where clause is not next to it in every item (a
// function writes it after the return type, a tuple struct after its
// fields), so each holder reaches `generics.where_clause` where it is
// written.
#define MINTLEND_CHILDREN_Generics(C) C(Each, params.items, generic_param)
#define MINTLEND_CHILDREN_WhereClause(C) C(Each, predicates.items, where_predicate)
#define MINTLEND_CHILDREN_WherePredicate(C) C(Switch, node, WherePredicateNode)
#define MINTLEND_CASES_WherePredicateNode(K) K(Lifetime, Walk) K(Type, Walk)
#define MINTLEND_CHILDREN_PredicateLifetime(C) C(One, lifetime, lifetime) C(Each, bounds.items, lifetime)
#define MINTLEND_CHILDREN_PredicateType(C) \
  C(Opt, lifetimes, bound_lifetimes) C(Ptr, bounded_ty, type) C(Each, bounds.items, type_param_bound)

// ---- data -------------------------------------------------------------------

#define MINTLEND_CHILDREN_Field(C) \
  C(Each, attrs, attribute) C(One, vis, visibility) C(One, ty, type) C(OptPtr, default_value, expr)
#define MINTLEND_CHILDREN_Fields(C) C(Each, fields.items, field)
#define MINTLEND_CHILDREN_Variant(C) \
  C(Each, attrs, attribute) C(One, vis, visibility) C(One, fields, fields) C(OptPtrWalk, discriminant)
#define MINTLEND_CHILDREN_Discriminant(C) C(Ptr, value, expr)
// The where clause of a tuple struct comes after its fields
// (`struct S<T>(T) where …;`), everywhere else before them.
#define MINTLEND_CHILDREN_DeriveInput(C)                                                    \
  C(Each, attrs, attribute) C(One, vis, visibility) C(One, generics, generics)              \
  C(Let, where_last, where_after_fields)                                                    \
  C(Unless, where_last, Opt, generics.where_clause, where_clause) C(Switch, data, DataNode) \
  C(If, where_last, Opt, generics.where_clause, where_clause)
#define MINTLEND_CASES_DataNode(K) K(Struct, Walk) K(Enum, Walk) K(Union, Walk)
#define MINTLEND_CHILDREN_DataStruct(C) C(One, fields, fields)
#define MINTLEND_CHILDREN_DataEnum(C) C(Each, variants.items, variant)
#define MINTLEND_CHILDREN_DataUnion(C) C(One, fields, fields)

namespace mintlend::syntax {

// Whether the where clause is written after the fields: a tuple struct's.
inline bool where_after_fields(const DeriveInput& node) {
  switch (node.data.kind) {
    case DataKind::Struct:
      return node.data.as_Struct.fields.kind == FieldsKind::Unnamed;
    case DataKind::Union:
      return node.data.as_Union.fields.kind == FieldsKind::Unnamed;
    case DataKind::Enum:
      break;
  }
  return false;
}

}  // namespace mintlend::syntax

// ---- patterns ---------------------------------------------------------------

// A path in value position (pattern, expression): the qualified self is a
// type; the path itself is not.
#define MINTLEND_CHILDREN_Pat(C) C(Switch, node, PatNode)
#define MINTLEND_CASES_PatNode(K)                                                                           \
  K(Ident, One, pat_ident) K(Wild, None) K(Rest, One, pat_rest) K(Lit, None) K(Path, One, pat_path)         \
  K(Range, One, pat_range) K(Tuple, One, pat_tuple) K(TupleStruct, One, pat_tuple_struct)                   \
  K(Struct, One, pat_struct) K(Slice, One, pat_slice) K(Reference, One, pat_reference) K(Box, One, pat_box) \
  K(Or, One, pat_or) K(Paren, One, pat_paren) K(Macro, One, pat_macro) K(Group, One, pat_group)             \
  K(Const, One, pat_const) K(Type, One, pat_type) K(Verbatim, None)
#define MINTLEND_CHILDREN_PatIdent(C) C(OptPtr, subpat, pat)
#define MINTLEND_CHILDREN_PatRest(C) C(Each, attrs, attribute)
#define MINTLEND_CHILDREN_PatPath(C) C(Opt, qself, qself) C(One, path, path)
#define MINTLEND_CHILDREN_PatRange(C) C(OptPtr, start, pat) C(OptPtr, end, pat)
#define MINTLEND_CHILDREN_PatTuple(C) C(Each, elems.items, pat)
#define MINTLEND_CHILDREN_PatTupleStruct(C) \
  C(Opt, qself, qself) C(One, path, path) C(Each, elems.items, pat)
#define MINTLEND_CHILDREN_PatStruct(C) \
  C(Opt, qself, qself) C(One, path, path) C(Each, fields.items, field_pat) C(Opt, rest, pat_rest)
#define MINTLEND_CHILDREN_FieldPat(C) C(Each, attrs, attribute) C(Ptr, pat, pat)
#define MINTLEND_CHILDREN_PatSlice(C) C(Each, elems.items, pat)
#define MINTLEND_CHILDREN_PatReference(C) C(Ptr, pat, pat)
#define MINTLEND_CHILDREN_PatBox(C) C(Ptr, pat, pat)
#define MINTLEND_CHILDREN_PatOr(C) C(Each, cases.items, pat)
#define MINTLEND_CHILDREN_PatParen(C) C(Ptr, pat, pat)
#define MINTLEND_CHILDREN_PatMacro(C) C(One, mac, macro)
#define MINTLEND_CHILDREN_PatGroup(C) C(Ptr, pat, pat)
#define MINTLEND_CHILDREN_PatConst(C) C(Ptr, block, block)
#define MINTLEND_CHILDREN_PatType(C) C(Ptr, pat, pat) C(Ptr, ty, type)

// ---- statements -------------------------------------------------------------

#define MINTLEND_CHILDREN_Block(C) C(Each, inner_attrs, attribute) C(Each, stmts, stmt)
#define MINTLEND_CHILDREN_Stmt(C) C(Switch, node, StmtNode)
#define MINTLEND_CASES_StmtNode(K) \
  K(Local, One, local) K(Item, Walk) K(Expr, Walk) K(Macro, One, stmt_macro) K(Empty, None)
#define MINTLEND_CHILDREN_StmtItem(C) C(Ptr, item, item)
#define MINTLEND_CHILDREN_StmtExpr(C) C(Ptr, expr, expr)
#define MINTLEND_CHILDREN_Local(C) C(Each, attrs, attribute) C(One, pat, pat) C(OptWalk, init)
#define MINTLEND_CHILDREN_LocalInit(C) C(Ptr, expr, expr) C(OptPtr, diverge, block)
#define MINTLEND_CHILDREN_StmtMacro(C) C(Each, attrs, attribute) C(One, mac, macro)

// ---- expressions ------------------------------------------------------------

#define MINTLEND_CHILDREN_Expr(C) C(Each, attrs, attribute) C(Switch, node, ExprNode)
#define MINTLEND_CASES_ExprNode(K)                                                                          \
  K(Lit, None) K(Path, One, expr_path) K(Array, One, expr_array) K(Assign, One, expr_assign)                \
  K(Async, One, expr_async) K(Await, One, expr_await) K(Binary, One, expr_binary) K(Block, One, expr_block) \
  K(Break, One, expr_break) K(Call, One, expr_call) K(Cast, One, expr_cast) K(Closure, One, expr_closure)   \
  K(Const, One, expr_const) K(Continue, One, expr_continue) K(Field, One, expr_field)                       \
  K(ForLoop, One, expr_for_loop) K(Group, One, expr_group) K(If, One, expr_if) K(Index, One, expr_index)    \
  K(Infer, None) K(Let, One, expr_let) K(Loop, One, expr_loop) K(Macro, One, expr_macro)                    \
  K(Match, One, expr_match) K(MethodCall, One, expr_method_call) K(Paren, One, expr_paren)                  \
  K(Range, One, expr_range) K(RawAddr, One, expr_raw_addr) K(Reference, One, expr_reference)                \
  K(Repeat, One, expr_repeat) K(Return, One, expr_return) K(Struct, One, expr_struct) K(Try, One, expr_try) \
  K(TryBlock, One, expr_try_block) K(Tuple, One, expr_tuple) K(Unary, One, expr_unary)                      \
  K(Unsafe, One, expr_unsafe) K(While, One, expr_while) K(Yield, One, expr_yield) K(Verbatim, None)
#define MINTLEND_CHILDREN_Label(C) C(One, name, lifetime)
#define MINTLEND_CHILDREN_ExprArray(C) C(Each, elems.items, expr)
#define MINTLEND_CHILDREN_ExprAssign(C) C(Ptr, left, expr) C(Ptr, right, expr)
#define MINTLEND_CHILDREN_ExprAsync(C) C(Ptr, block, block)
#define MINTLEND_CHILDREN_ExprAwait(C) C(Ptr, base, expr)
#define MINTLEND_CHILDREN_ExprBinary(C) C(Ptr, left, expr) C(Ptr, right, expr)
#define MINTLEND_CHILDREN_ExprBlock(C) C(Opt, label, label) C(Ptr, block, block)
// The label of `break 'a` and `continue 'a` goes to its own hook.
#define MINTLEND_CHILDREN_ExprBreak(C) C(Opt, label, label_use) C(OptPtr, expr, expr)
#define MINTLEND_CHILDREN_ExprCall(C) C(Ptr, func, expr) C(Each, args.items, expr)
#define MINTLEND_CHILDREN_ExprCast(C) C(Ptr, expr, expr) C(Ptr, ty, type)
#define MINTLEND_CHILDREN_ExprClosure(C)                                                              \
  C(Opt, lifetimes, bound_lifetimes) C(Each, inputs.items, closure_param) C(One, output, return_type) \
  C(Ptr, body, expr)
#define MINTLEND_CHILDREN_ClosureParam(C) C(Each, attrs, attribute) C(Ptr, pat, pat) C(OptPtr, ty, type)
#define MINTLEND_CHILDREN_ExprConst(C) C(Ptr, block, block)
#define MINTLEND_CHILDREN_ExprContinue(C) C(Opt, label, label_use)
#define MINTLEND_CHILDREN_ExprField(C) C(Ptr, base, expr)
#define MINTLEND_CHILDREN_ExprForLoop(C) \
  C(Opt, label, label) C(Ptr, pat, pat) C(Ptr, expr, expr) C(Ptr, body, block)
#define MINTLEND_CHILDREN_ExprGroup(C) C(Ptr, expr, expr)
#define MINTLEND_CHILDREN_ExprIf(C) \
  C(Ptr, cond, expr) C(Ptr, then_branch, block) C(OptPtr, else_branch, expr)
#define MINTLEND_CHILDREN_ExprIndex(C) C(Ptr, expr, expr) C(Ptr, index, expr)
#define MINTLEND_CHILDREN_ExprLet(C) C(Ptr, pat, pat) C(Ptr, expr, expr)
#define MINTLEND_CHILDREN_ExprLoop(C) C(Opt, label, label) C(Ptr, body, block)
#define MINTLEND_CHILDREN_ExprMacro(C) C(One, mac, macro)
#define MINTLEND_CHILDREN_ExprMatch(C) \
  C(Ptr, expr, expr) C(Each, inner_attrs, attribute) C(Each, arms, arm)
#define MINTLEND_CHILDREN_Arm(C) \
  C(Each, attrs, attribute) C(Ptr, pat, pat) C(OptWalk, guard) C(Ptr, body, expr)
#define MINTLEND_CHILDREN_Guard(C) C(Ptr, cond, expr)
#define MINTLEND_CHILDREN_ExprMethodCall(C) \
  C(Ptr, receiver, expr) C(Opt, turbofish, angle_bracketed_args) C(Each, args.items, expr)
#define MINTLEND_CHILDREN_ExprParen(C) C(Ptr, expr, expr)
#define MINTLEND_CHILDREN_ExprPath(C) C(Opt, qself, qself) C(One, path, path)
#define MINTLEND_CHILDREN_ExprRange(C) C(OptPtr, start, expr) C(OptPtr, end, expr)
#define MINTLEND_CHILDREN_ExprRawAddr(C) C(Ptr, expr, expr)
#define MINTLEND_CHILDREN_ExprReference(C) C(Ptr, expr, expr)
#define MINTLEND_CHILDREN_ExprRepeat(C) C(Ptr, expr, expr) C(Ptr, len, expr)
#define MINTLEND_CHILDREN_ExprReturn(C) C(OptPtr, expr, expr)
#define MINTLEND_CHILDREN_ExprStruct(C) \
  C(Opt, qself, qself) C(One, path, path) C(Each, fields.items, field_value) C(OptPtr, rest, expr)
// The shorthand `S { a }` holds the path `a` as its value; it is walked
// like any other value, and holds no type or lifetime.
#define MINTLEND_CHILDREN_FieldValue(C) C(Each, attrs, attribute) C(Ptr, expr, expr)
#define MINTLEND_CHILDREN_ExprTry(C) C(Ptr, expr, expr)
#define MINTLEND_CHILDREN_ExprTryBlock(C) C(Ptr, block, block)
#define MINTLEND_CHILDREN_ExprTuple(C) C(Each, elems.items, expr)
#define MINTLEND_CHILDREN_ExprUnary(C) C(Ptr, expr, expr)
#define MINTLEND_CHILDREN_ExprUnsafe(C) C(Ptr, block, block)
#define MINTLEND_CHILDREN_ExprWhile(C) C(Opt, label, label) C(Ptr, cond, expr) C(Ptr, body, block)
#define MINTLEND_CHILDREN_ExprYield(C) C(OptPtr, expr, expr)

// ---- items ------------------------------------------------------------------

#define MINTLEND_CHILDREN_Item(C) C(Switch, node, ItemNode)
#define MINTLEND_CASES_ItemNode(K)                                                                      \
  K(Fn, One, item_fn) K(Data, One, item_data) K(Const, One, item_const) K(Static, One, item_static)     \
  K(Type, One, item_type) K(Trait, One, item_trait) K(TraitAlias, One, item_trait_alias)                \
  K(Impl, One, item_impl) K(Mod, One, item_mod) K(Use, One, item_use)                                   \
  K(ExternCrate, One, item_extern_crate) K(ForeignMod, One, item_foreign_mod) K(Macro, One, item_macro) \
  K(Verbatim, None)
#define MINTLEND_CHILDREN_ItemFn(C) \
  C(Each, attrs, attribute) C(One, vis, visibility) C(One, sig, signature) C(OptPtr, body, block)
#define MINTLEND_CHILDREN_Signature(C)                                                \
  C(One, generics, generics) C(Each, inputs.items, fn_arg) C(Opt, variadic, variadic) \
  C(One, output, return_type) C(Opt, generics.where_clause, where_clause)
#define MINTLEND_CHILDREN_FnArg(C) C(Switch, node, FnArgNode)
#define MINTLEND_CASES_FnArgNode(K) K(Receiver, One, receiver) K(Typed, One, fn_arg_typed)
#define MINTLEND_CHILDREN_Receiver(C) \
  C(Each, attrs, attribute) C(Opt, lifetime, lifetime) C(OptPtr, ty, type)
#define MINTLEND_CHILDREN_FnArgTyped(C) C(Each, attrs, attribute) C(Ptr, pat, pat) C(Ptr, ty, type)
#define MINTLEND_CHILDREN_Variadic(C) C(Each, attrs, attribute) C(OptPtr, pat, pat)
#define MINTLEND_CHILDREN_ItemData(C) C(One, input, derive_input)
// `const C<T>: T = v where …;`
#define MINTLEND_CHILDREN_ItemConst(C)                                                          \
  C(Each, attrs, attribute) C(One, vis, visibility) C(One, generics, generics) C(Ptr, ty, type) \
  C(OptPtr, value, expr) C(Opt, generics.where_clause, where_clause)
#define MINTLEND_CHILDREN_ItemStatic(C) \
  C(Each, attrs, attribute) C(One, vis, visibility) C(Ptr, ty, type) C(OptPtr, value, expr)
#define MINTLEND_CHILDREN_ItemType(C)                                                                     \
  C(Each, attrs, attribute) C(One, vis, visibility) C(One, generics, generics)                            \
  C(Each, bounds.items, type_param_bound) C(Opt, generics.where_clause, where_clause) C(OptPtr, ty, type) \
  C(Opt, where_after, where_clause)
#define MINTLEND_CHILDREN_ItemTrait(C)                                                     \
  C(Each, attrs, attribute) C(One, vis, visibility) C(One, generics, generics)             \
  C(Each, supertraits.items, type_param_bound) C(Opt, generics.where_clause, where_clause) \
  C(Each, inner_attrs, attribute) C(Each, items, item)
#define MINTLEND_CHILDREN_ItemTraitAlias(C)                                           \
  C(Each, attrs, attribute) C(One, vis, visibility) C(One, generics, generics)        \
  C(Each, bounds.items, type_param_bound) C(Opt, generics.where_clause, where_clause) \
  C(Opt, where_clause, where_clause)
#define MINTLEND_CHILDREN_ItemImpl(C)                                                                 \
  C(Each, attrs, attribute) C(One, generics, generics) C(Opt, trait_path, path) C(Ptr, self_ty, type) \
  C(Opt, generics.where_clause, where_clause) C(Each, inner_attrs, attribute) C(Each, items, item)
#define MINTLEND_CHILDREN_ItemMod(C) \
  C(Each, attrs, attribute) C(One, vis, visibility) C(Each, inner_attrs, attribute) C(Each, items, item)
// Use trees name items; they hold no type and no lifetime.
#define MINTLEND_CHILDREN_ItemUse(C) C(Each, attrs, attribute) C(One, vis, visibility)
#define MINTLEND_CHILDREN_ItemExternCrate(C) C(Each, attrs, attribute) C(One, vis, visibility)
#define MINTLEND_CHILDREN_ItemForeignMod(C) \
  C(Each, attrs, attribute) C(Each, inner_attrs, attribute) C(Each, items, item)
#define MINTLEND_CHILDREN_ItemMacro(C) C(Each, attrs, attribute) C(One, mac, macro)

// ---- the nodes --------------------------------------------------------------

// Every node with a hook of its own, as (struct, hook). The label of
// `break` and `continue` is a Lifetime with a hook of its own
// (label_use), which by default is the lifetime hook; it has no entry.
#define MINTLEND_HOOKED_NODES(X)                                                                         \
  X(Lifetime, lifetime) X(Path, path) X(PathSegment, path_segment) X(GenericArgument, generic_argument)  \
  X(AngleBracketedArgs, angle_bracketed_args) X(AssocType, assoc_type) X(AssocConst, assoc_const)        \
  X(Constraint, constraint) X(ParenthesizedArgs, parenthesized_args) X(ReturnType, return_type)          \
  X(QSelf, qself) X(Macro, macro) X(Attribute, attribute) X(Visibility, visibility)                      \
  X(Type, type) X(TypePath, type_path) X(TypeReference, type_reference) X(TypePtr, type_ptr)             \
  X(TypeSlice, type_slice) X(TypeArray, type_array) X(TypeTuple, type_tuple) X(TypeParen, type_paren)    \
  X(TypeGroup, type_group) X(TypeTraitObject, type_trait_object) X(TypeImplTrait, type_impl_trait)       \
  X(TypeBareFn, type_bare_fn) X(BareFnArg, bare_fn_arg) X(TypeMacro, type_macro)                         \
  X(TypeParamBound, type_param_bound) X(TraitBound, trait_bound) X(PreciseCapture, precise_capture)      \
  X(BoundLifetimes, bound_lifetimes) X(GenericParam, generic_param) X(LifetimeParam, lifetime_param)     \
  X(TypeParam, type_param) X(ConstParam, const_param) X(Generics, generics) X(WhereClause, where_clause) \
  X(WherePredicate, where_predicate)                                                                     \
  X(Field, field) X(Fields, fields) X(Variant, variant) X(DeriveInput, derive_input)                     \
  X(Pat, pat) X(PatIdent, pat_ident) X(PatRest, pat_rest) X(PatPath, pat_path) X(PatRange, pat_range)    \
  X(PatTuple, pat_tuple) X(PatTupleStruct, pat_tuple_struct) X(PatStruct, pat_struct)                    \
  X(FieldPat, field_pat) X(PatSlice, pat_slice) X(PatReference, pat_reference) X(PatBox, pat_box)        \
  X(PatOr, pat_or) X(PatParen, pat_paren) X(PatMacro, pat_macro) X(PatGroup, pat_group)                  \
  X(PatConst, pat_const) X(PatType, pat_type)                                                            \
  X(Block, block) X(Stmt, stmt) X(Local, local) X(StmtMacro, stmt_macro)                                 \
  X(Expr, expr) X(Label, label) X(ExprArray, expr_array) X(ExprAssign, expr_assign)                      \
  X(ExprAsync, expr_async) X(ExprAwait, expr_await) X(ExprBinary, expr_binary) X(ExprBlock, expr_block)  \
  X(ExprBreak, expr_break) X(ExprCall, expr_call) X(ExprCast, expr_cast) X(ExprClosure, expr_closure)    \
  X(ClosureParam, closure_param) X(ExprConst, expr_const) X(ExprContinue, expr_continue)                 \
  X(ExprField, expr_field) X(ExprForLoop, expr_for_loop) X(ExprGroup, expr_group) X(ExprIf, expr_if)     \
  X(ExprIndex, expr_index) X(ExprLet, expr_let) X(ExprLoop, expr_loop) X(ExprMacro, expr_macro)          \
  X(ExprMatch, expr_match) X(Arm, arm) X(ExprMethodCall, expr_method_call) X(ExprParen, expr_paren)      \
  X(ExprPath, expr_path) X(ExprRange, expr_range) X(ExprRawAddr, expr_raw_addr)                          \
  X(ExprReference, expr_reference) X(ExprRepeat, expr_repeat) X(ExprReturn, expr_return)                 \
  X(ExprStruct, expr_struct) X(FieldValue, field_value) X(ExprTry, expr_try)                             \
  X(ExprTryBlock, expr_try_block) X(ExprTuple, expr_tuple) X(ExprUnary, expr_unary)                      \
  X(ExprUnsafe, expr_unsafe) X(ExprWhile, expr_while) X(ExprYield, expr_yield)                           \
  X(Item, item) X(ItemFn, item_fn) X(Signature, signature) X(FnArg, fn_arg) X(Receiver, receiver)        \
  X(FnArgTyped, fn_arg_typed) X(Variadic, variadic) X(ItemData, item_data) X(ItemConst, item_const)      \
  X(ItemStatic, item_static) X(ItemType, item_type) X(ItemTrait, item_trait)                             \
  X(ItemTraitAlias, item_trait_alias) X(ItemImpl, item_impl) X(ItemMod, item_mod) X(ItemUse, item_use)   \
  X(ItemExternCrate, item_extern_crate) X(ItemForeignMod, item_foreign_mod) X(ItemMacro, item_macro)

// The parts that have children but no hook: their children are reached
// from the node that holds them.
#define MINTLEND_WALKED_PARTS(X)                                                                   \
  X(VisRestriction) X(Discriminant) X(BareVariadic) X(CapturedParam) X(PredicateLifetime) X(PredicateType) X(DataStruct) X(DataEnum) \
  X(DataUnion) X(StmtItem) X(StmtExpr) X(LocalInit) X(Guard)

// clang-format on
