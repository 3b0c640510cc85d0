// Read-only traversal: one overridable hook per node kind; each default
// hook descends into the node's children in source order (see
// children.hpp). Macro tokens, attribute contents and verbatim tokens are
// never entered. Every type written as a path goes to visit_type_path;
// paths that are not types (trait paths of bounds, macro paths, value
// paths in patterns and expressions) go to visit_path.
#pragma once

#include "syntax/data.hpp"
#include "syntax/expressions.hpp"
#include "syntax/items.hpp"

namespace mintlend::syntax {

class Visit {
 public:
  virtual ~Visit() = default;

  virtual void visit_lifetime(const Lifetime& node);  // every lifetime: written lifetimes, binder declarations, labels
  virtual void visit_path(const Path& node);  // paths that are not types: trait paths, macro paths, value paths
  virtual void visit_path_segment(const PathSegment& node);
  virtual void visit_generic_argument(const GenericArgument& node);
  virtual void visit_angle_bracketed_args(const AngleBracketedArgs& node);
  virtual void visit_assoc_type(const AssocType& node);
  virtual void visit_assoc_const(const AssocConst& node);
  virtual void visit_constraint(const Constraint& node);
  virtual void visit_parenthesized_args(const ParenthesizedArgs& node);
  virtual void visit_return_type(const ReturnType& node);
  virtual void visit_qself(const QSelf& node);
  virtual void visit_macro(const Macro& node);  // the path only; the tokens stay as written
  virtual void visit_attribute(const Attribute& node);  // the path only; the contents stay as written
  virtual void visit_visibility(const Visibility& node);

  virtual void visit_type(const Type& node);  // dispatches on the kind
  virtual void visit_type_path(const TypePath& node);  // every type written as a path
  virtual void visit_type_reference(const TypeReference& node);
  virtual void visit_type_ptr(const TypePtr& node);
  virtual void visit_type_slice(const TypeSlice& node);
  virtual void visit_type_array(const TypeArray& node);
  virtual void visit_type_tuple(const TypeTuple& node);
  virtual void visit_type_paren(const TypeParen& node);
  virtual void visit_type_group(const TypeGroup& node);
  virtual void visit_type_trait_object(const TypeTraitObject& node);
  virtual void visit_type_impl_trait(const TypeImplTrait& node);
  virtual void visit_type_bare_fn(const TypeBareFn& node);
  virtual void visit_bare_fn_arg(const BareFnArg& node);
  virtual void visit_type_macro(const TypeMacro& node);

  virtual void visit_type_param_bound(const TypeParamBound& node);
  virtual void visit_trait_bound(const TraitBound& node);
  virtual void visit_precise_capture(const PreciseCapture& node);
  virtual void visit_bound_lifetimes(const BoundLifetimes& node);
  virtual void visit_generic_param(const GenericParam& node);
  virtual void visit_lifetime_param(const LifetimeParam& node);
  virtual void visit_type_param(const TypeParam& node);
  virtual void visit_const_param(const ConstParam& node);
  virtual void visit_generics(const Generics& node);  // the `<…>` list only; a where clause is reached where it is written
  virtual void visit_where_clause(const WhereClause& node);
  virtual void visit_where_predicate(const WherePredicate& node);

  virtual void visit_field(const Field& node);
  virtual void visit_fields(const Fields& node);
  virtual void visit_variant(const Variant& node);
  virtual void visit_derive_input(const DeriveInput& node);

  virtual void visit_pat(const Pat& node);  // dispatches on the kind
  virtual void visit_pat_ident(const PatIdent& node);
  virtual void visit_pat_rest(const PatRest& node);
  virtual void visit_pat_path(const PatPath& node);
  virtual void visit_pat_range(const PatRange& node);
  virtual void visit_pat_tuple(const PatTuple& node);
  virtual void visit_pat_tuple_struct(const PatTupleStruct& node);
  virtual void visit_pat_struct(const PatStruct& node);
  virtual void visit_field_pat(const FieldPat& node);
  virtual void visit_pat_slice(const PatSlice& node);
  virtual void visit_pat_reference(const PatReference& node);
  virtual void visit_pat_box(const PatBox& node);
  virtual void visit_pat_or(const PatOr& node);
  virtual void visit_pat_paren(const PatParen& node);
  virtual void visit_pat_macro(const PatMacro& node);
  virtual void visit_pat_group(const PatGroup& node);
  virtual void visit_pat_const(const PatConst& node);
  virtual void visit_pat_type(const PatType& node);

  virtual void visit_block(const Block& node);
  virtual void visit_stmt(const Stmt& node);  // dispatches on the kind
  virtual void visit_local(const Local& node);
  virtual void visit_stmt_macro(const StmtMacro& node);

  virtual void visit_expr(const Expr& node);  // dispatches on the kind
  virtual void visit_label(const Label& node);
  virtual void visit_label_use(const Lifetime& node);  // the label of `break 'a` and `continue 'a`; by default a lifetime
  virtual void visit_expr_array(const ExprArray& node);
  virtual void visit_expr_assign(const ExprAssign& node);
  virtual void visit_expr_async(const ExprAsync& node);
  virtual void visit_expr_await(const ExprAwait& node);
  virtual void visit_expr_binary(const ExprBinary& node);
  virtual void visit_expr_block(const ExprBlock& node);
  virtual void visit_expr_break(const ExprBreak& node);
  virtual void visit_expr_call(const ExprCall& node);
  virtual void visit_expr_cast(const ExprCast& node);
  virtual void visit_expr_closure(const ExprClosure& node);
  virtual void visit_closure_param(const ClosureParam& node);
  virtual void visit_expr_const(const ExprConst& node);
  virtual void visit_expr_continue(const ExprContinue& node);
  virtual void visit_expr_field(const ExprField& node);
  virtual void visit_expr_for_loop(const ExprForLoop& node);
  virtual void visit_expr_group(const ExprGroup& node);
  virtual void visit_expr_if(const ExprIf& node);
  virtual void visit_expr_index(const ExprIndex& node);
  virtual void visit_expr_let(const ExprLet& node);
  virtual void visit_expr_loop(const ExprLoop& node);
  virtual void visit_expr_macro(const ExprMacro& node);
  virtual void visit_expr_match(const ExprMatch& node);
  virtual void visit_arm(const Arm& node);
  virtual void visit_expr_method_call(const ExprMethodCall& node);
  virtual void visit_expr_paren(const ExprParen& node);
  virtual void visit_expr_path(const ExprPath& node);  // a value path: its qualified self is a type, its path is not
  virtual void visit_expr_range(const ExprRange& node);
  virtual void visit_expr_raw_addr(const ExprRawAddr& node);
  virtual void visit_expr_reference(const ExprReference& node);
  virtual void visit_expr_repeat(const ExprRepeat& node);
  virtual void visit_expr_return(const ExprReturn& node);
  virtual void visit_expr_struct(const ExprStruct& node);
  virtual void visit_field_value(const FieldValue& node);
  virtual void visit_expr_try(const ExprTry& node);
  virtual void visit_expr_try_block(const ExprTryBlock& node);
  virtual void visit_expr_tuple(const ExprTuple& node);
  virtual void visit_expr_unary(const ExprUnary& node);
  virtual void visit_expr_unsafe(const ExprUnsafe& node);
  virtual void visit_expr_while(const ExprWhile& node);
  virtual void visit_expr_yield(const ExprYield& node);

  virtual void visit_item(const Item& node);  // dispatches on the kind
  virtual void visit_item_fn(const ItemFn& node);
  virtual void visit_signature(const Signature& node);
  virtual void visit_fn_arg(const FnArg& node);
  virtual void visit_receiver(const Receiver& node);
  virtual void visit_fn_arg_typed(const FnArgTyped& node);
  virtual void visit_variadic(const Variadic& node);
  virtual void visit_item_data(const ItemData& node);
  virtual void visit_item_const(const ItemConst& node);
  virtual void visit_item_static(const ItemStatic& node);
  virtual void visit_item_type(const ItemType& node);
  virtual void visit_item_trait(const ItemTrait& node);
  virtual void visit_item_trait_alias(const ItemTraitAlias& node);
  virtual void visit_item_impl(const ItemImpl& node);
  virtual void visit_item_mod(const ItemMod& node);
  virtual void visit_item_use(const ItemUse& node);
  virtual void visit_item_extern_crate(const ItemExternCrate& node);
  virtual void visit_item_foreign_mod(const ItemForeignMod& node);
  virtual void visit_item_macro(const ItemMacro& node);
};

}  // namespace mintlend::syntax
