// Rewriting traversal: one overridable hook per node kind; each hook works
// on a node value its caller owns, and each default hook descends into the
// node's children in source order (see children.hpp) and keeps every token
// and span as it was. Children behind a Ptr or in a List are shared with
// other trees and never changed in place: the default descent folds a copy
// of each and re-points the Ptr (or edits the List) only where the copy
// came out different, so `Type copy = ty; fold_type(copy);` leaves `ty` as
// it was and unchanged subtrees stay shared. A hook that itself changes
// something behind a Ptr does the same (copy, change, `node.elem =
// Ptr<Type>(copy)`); macro tokens are changed through `tokens.edit()`.
// Macro tokens, attribute contents and verbatim tokens are never entered.
// Every type written as a path goes to fold_type_path; paths that are not
// types go to fold_path.
#pragma once

#include "syntax/data.hpp"
#include "syntax/expressions.hpp"
#include "syntax/items.hpp"

namespace mintlend::syntax {

class Fold {
 public:
  virtual ~Fold() = default;

  virtual void fold_lifetime(Lifetime& node);  // every lifetime: written lifetimes, binder declarations, labels
  virtual void fold_path(Path& node);  // paths that are not types: trait paths, macro paths, value paths
  virtual void fold_path_segment(PathSegment& node);
  virtual void fold_generic_argument(GenericArgument& node);
  virtual void fold_angle_bracketed_args(AngleBracketedArgs& node);
  virtual void fold_assoc_type(AssocType& node);
  virtual void fold_assoc_const(AssocConst& node);
  virtual void fold_constraint(Constraint& node);
  virtual void fold_parenthesized_args(ParenthesizedArgs& node);
  virtual void fold_return_type(ReturnType& node);
  virtual void fold_qself(QSelf& node);
  virtual void fold_macro(Macro& node);  // the path only; the tokens stay as written
  virtual void fold_attribute(Attribute& node);  // the path only; the contents stay as written
  virtual void fold_visibility(Visibility& node);

  virtual void fold_type(Type& node);  // dispatches on the kind
  virtual void fold_type_path(TypePath& node);  // every type written as a path
  virtual void fold_type_reference(TypeReference& node);
  virtual void fold_type_ptr(TypePtr& node);
  virtual void fold_type_slice(TypeSlice& node);
  virtual void fold_type_array(TypeArray& node);
  virtual void fold_type_tuple(TypeTuple& node);
  virtual void fold_type_paren(TypeParen& node);
  virtual void fold_type_group(TypeGroup& node);
  virtual void fold_type_trait_object(TypeTraitObject& node);
  virtual void fold_type_impl_trait(TypeImplTrait& node);
  virtual void fold_type_bare_fn(TypeBareFn& node);
  virtual void fold_bare_fn_arg(BareFnArg& node);
  virtual void fold_type_macro(TypeMacro& node);

  virtual void fold_type_param_bound(TypeParamBound& node);
  virtual void fold_trait_bound(TraitBound& node);
  virtual void fold_precise_capture(PreciseCapture& node);
  virtual void fold_bound_lifetimes(BoundLifetimes& node);
  virtual void fold_generic_param(GenericParam& node);
  virtual void fold_lifetime_param(LifetimeParam& node);
  virtual void fold_type_param(TypeParam& node);
  virtual void fold_const_param(ConstParam& node);
  virtual void fold_generics(Generics& node);  // the `<…>` list only; a where clause is reached where it is written
  virtual void fold_where_clause(WhereClause& node);
  virtual void fold_where_predicate(WherePredicate& node);

  virtual void fold_field(Field& node);
  virtual void fold_fields(Fields& node);
  virtual void fold_variant(Variant& node);
  virtual void fold_derive_input(DeriveInput& node);

  virtual void fold_pat(Pat& node);  // dispatches on the kind
  virtual void fold_pat_ident(PatIdent& node);
  virtual void fold_pat_rest(PatRest& node);
  virtual void fold_pat_path(PatPath& node);
  virtual void fold_pat_range(PatRange& node);
  virtual void fold_pat_tuple(PatTuple& node);
  virtual void fold_pat_tuple_struct(PatTupleStruct& node);
  virtual void fold_pat_struct(PatStruct& node);
  virtual void fold_field_pat(FieldPat& node);
  virtual void fold_pat_slice(PatSlice& node);
  virtual void fold_pat_reference(PatReference& node);
  virtual void fold_pat_box(PatBox& node);
  virtual void fold_pat_or(PatOr& node);
  virtual void fold_pat_paren(PatParen& node);
  virtual void fold_pat_macro(PatMacro& node);
  virtual void fold_pat_group(PatGroup& node);
  virtual void fold_pat_const(PatConst& node);
  virtual void fold_pat_type(PatType& node);

  virtual void fold_block(Block& node);
  virtual void fold_stmt(Stmt& node);  // dispatches on the kind
  virtual void fold_local(Local& node);
  virtual void fold_stmt_macro(StmtMacro& node);

  virtual void fold_expr(Expr& node);  // dispatches on the kind
  virtual void fold_label(Label& node);
  virtual void fold_label_use(Lifetime& node);  // the label of `break 'a` and `continue 'a`; by default a lifetime
  virtual void fold_expr_array(ExprArray& node);
  virtual void fold_expr_assign(ExprAssign& node);
  virtual void fold_expr_async(ExprAsync& node);
  virtual void fold_expr_await(ExprAwait& node);
  virtual void fold_expr_binary(ExprBinary& node);
  virtual void fold_expr_block(ExprBlock& node);
  virtual void fold_expr_break(ExprBreak& node);
  virtual void fold_expr_call(ExprCall& node);
  virtual void fold_expr_cast(ExprCast& node);
  virtual void fold_expr_closure(ExprClosure& node);
  virtual void fold_closure_param(ClosureParam& node);
  virtual void fold_expr_const(ExprConst& node);
  virtual void fold_expr_continue(ExprContinue& node);
  virtual void fold_expr_field(ExprField& node);
  virtual void fold_expr_for_loop(ExprForLoop& node);
  virtual void fold_expr_group(ExprGroup& node);
  virtual void fold_expr_if(ExprIf& node);
  virtual void fold_expr_index(ExprIndex& node);
  virtual void fold_expr_let(ExprLet& node);
  virtual void fold_expr_loop(ExprLoop& node);
  virtual void fold_expr_macro(ExprMacro& node);
  virtual void fold_expr_match(ExprMatch& node);
  virtual void fold_arm(Arm& node);
  virtual void fold_expr_method_call(ExprMethodCall& node);
  virtual void fold_expr_paren(ExprParen& node);
  virtual void fold_expr_path(ExprPath& node);  // a value path: its qualified self is a type, its path is not
  virtual void fold_expr_range(ExprRange& node);
  virtual void fold_expr_raw_addr(ExprRawAddr& node);
  virtual void fold_expr_reference(ExprReference& node);
  virtual void fold_expr_repeat(ExprRepeat& node);
  virtual void fold_expr_return(ExprReturn& node);
  virtual void fold_expr_struct(ExprStruct& node);
  virtual void fold_field_value(FieldValue& node);
  virtual void fold_expr_try(ExprTry& node);
  virtual void fold_expr_try_block(ExprTryBlock& node);
  virtual void fold_expr_tuple(ExprTuple& node);
  virtual void fold_expr_unary(ExprUnary& node);
  virtual void fold_expr_unsafe(ExprUnsafe& node);
  virtual void fold_expr_while(ExprWhile& node);
  virtual void fold_expr_yield(ExprYield& node);

  virtual void fold_item(Item& node);  // dispatches on the kind
  virtual void fold_item_fn(ItemFn& node);
  virtual void fold_signature(Signature& node);
  virtual void fold_fn_arg(FnArg& node);
  virtual void fold_receiver(Receiver& node);
  virtual void fold_fn_arg_typed(FnArgTyped& node);
  virtual void fold_variadic(Variadic& node);
  virtual void fold_item_data(ItemData& node);
  virtual void fold_item_const(ItemConst& node);
  virtual void fold_item_static(ItemStatic& node);
  virtual void fold_item_type(ItemType& node);
  virtual void fold_item_trait(ItemTrait& node);
  virtual void fold_item_trait_alias(ItemTraitAlias& node);
  virtual void fold_item_impl(ItemImpl& node);
  virtual void fold_item_mod(ItemMod& node);
  virtual void fold_item_use(ItemUse& node);
  virtual void fold_item_extern_crate(ItemExternCrate& node);
  virtual void fold_item_foreign_mod(ItemForeignMod& node);
  virtual void fold_item_macro(ItemMacro& node);
};

}  // namespace mintlend::syntax
