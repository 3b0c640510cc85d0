// Default hooks of Visit: every one hands its node to the shared descent.

#include "syntax/visit.hpp"

#include "syntax/descend.hpp"

namespace mintlend::syntax {

namespace {

// Routes each child that a descent meets to the Visit hook of its kind.
struct VisitHooks {
  template <class T>
  using Node = const T;

  Visit& visit;

  // Children behind a Ptr and in a List are read where they are.
  template <class T>
  void at(const Ptr<T>& child, void (VisitHooks::*hook)(const T&)) {
    (this->*hook)(*child);
  }
  template <class T>
  void each(const List<T>& children, void (VisitHooks::*hook)(const T&)) {
    for (const T& child : children) (this->*hook)(child);
  }

  void lifetime(const Lifetime& node) { visit.visit_lifetime(node); }
  void path(const Path& node) { visit.visit_path(node); }
  void path_segment(const PathSegment& node) { visit.visit_path_segment(node); }
  void generic_argument(const GenericArgument& node) { visit.visit_generic_argument(node); }
  void angle_bracketed_args(const AngleBracketedArgs& node) { visit.visit_angle_bracketed_args(node); }
  void assoc_type(const AssocType& node) { visit.visit_assoc_type(node); }
  void assoc_const(const AssocConst& node) { visit.visit_assoc_const(node); }
  void constraint(const Constraint& node) { visit.visit_constraint(node); }
  void parenthesized_args(const ParenthesizedArgs& node) { visit.visit_parenthesized_args(node); }
  void return_type(const ReturnType& node) { visit.visit_return_type(node); }
  void qself(const QSelf& node) { visit.visit_qself(node); }
  void macro(const Macro& node) { visit.visit_macro(node); }
  void attribute(const Attribute& node) { visit.visit_attribute(node); }
  void visibility(const Visibility& node) { visit.visit_visibility(node); }
  void type(const Type& node) { visit.visit_type(node); }
  void type_path(const TypePath& node) { visit.visit_type_path(node); }
  void type_reference(const TypeReference& node) { visit.visit_type_reference(node); }
  void type_ptr(const TypePtr& node) { visit.visit_type_ptr(node); }
  void type_slice(const TypeSlice& node) { visit.visit_type_slice(node); }
  void type_array(const TypeArray& node) { visit.visit_type_array(node); }
  void type_tuple(const TypeTuple& node) { visit.visit_type_tuple(node); }
  void type_paren(const TypeParen& node) { visit.visit_type_paren(node); }
  void type_group(const TypeGroup& node) { visit.visit_type_group(node); }
  void type_trait_object(const TypeTraitObject& node) { visit.visit_type_trait_object(node); }
  void type_impl_trait(const TypeImplTrait& node) { visit.visit_type_impl_trait(node); }
  void type_bare_fn(const TypeBareFn& node) { visit.visit_type_bare_fn(node); }
  void bare_fn_arg(const BareFnArg& node) { visit.visit_bare_fn_arg(node); }
  void type_macro(const TypeMacro& node) { visit.visit_type_macro(node); }
  void type_param_bound(const TypeParamBound& node) { visit.visit_type_param_bound(node); }
  void trait_bound(const TraitBound& node) { visit.visit_trait_bound(node); }
  void precise_capture(const PreciseCapture& node) { visit.visit_precise_capture(node); }
  void captured_param(const CapturedParam& node) { descend::captured_param(*this, node); }
  void bound_lifetimes(const BoundLifetimes& node) { visit.visit_bound_lifetimes(node); }
  void generic_param(const GenericParam& node) { visit.visit_generic_param(node); }
  void lifetime_param(const LifetimeParam& node) { visit.visit_lifetime_param(node); }
  void type_param(const TypeParam& node) { visit.visit_type_param(node); }
  void const_param(const ConstParam& node) { visit.visit_const_param(node); }
  void generics(const Generics& node) { visit.visit_generics(node); }
  void where_clause(const WhereClause& node) { visit.visit_where_clause(node); }
  void where_predicate(const WherePredicate& node) { visit.visit_where_predicate(node); }
  void field(const Field& node) { visit.visit_field(node); }
  void fields(const Fields& node) { visit.visit_fields(node); }
  void variant(const Variant& node) { visit.visit_variant(node); }
  void derive_input(const DeriveInput& node) { visit.visit_derive_input(node); }
  void pat(const Pat& node) { visit.visit_pat(node); }
  void pat_ident(const PatIdent& node) { visit.visit_pat_ident(node); }
  void pat_rest(const PatRest& node) { visit.visit_pat_rest(node); }
  void pat_path(const PatPath& node) { visit.visit_pat_path(node); }
  void pat_range(const PatRange& node) { visit.visit_pat_range(node); }
  void pat_tuple(const PatTuple& node) { visit.visit_pat_tuple(node); }
  void pat_tuple_struct(const PatTupleStruct& node) { visit.visit_pat_tuple_struct(node); }
  void pat_struct(const PatStruct& node) { visit.visit_pat_struct(node); }
  void field_pat(const FieldPat& node) { visit.visit_field_pat(node); }
  void pat_slice(const PatSlice& node) { visit.visit_pat_slice(node); }
  void pat_reference(const PatReference& node) { visit.visit_pat_reference(node); }
  void pat_box(const PatBox& node) { visit.visit_pat_box(node); }
  void pat_or(const PatOr& node) { visit.visit_pat_or(node); }
  void pat_paren(const PatParen& node) { visit.visit_pat_paren(node); }
  void pat_macro(const PatMacro& node) { visit.visit_pat_macro(node); }
  void pat_group(const PatGroup& node) { visit.visit_pat_group(node); }
  void pat_const(const PatConst& node) { visit.visit_pat_const(node); }
  void pat_type(const PatType& node) { visit.visit_pat_type(node); }
  void block(const Block& node) { visit.visit_block(node); }
  void stmt(const Stmt& node) { visit.visit_stmt(node); }
  void local(const Local& node) { visit.visit_local(node); }
  void stmt_macro(const StmtMacro& node) { visit.visit_stmt_macro(node); }
  void expr(const Expr& node) { visit.visit_expr(node); }
  void label(const Label& node) { visit.visit_label(node); }
  void label_use(const Lifetime& node) { visit.visit_label_use(node); }
  void expr_array(const ExprArray& node) { visit.visit_expr_array(node); }
  void expr_assign(const ExprAssign& node) { visit.visit_expr_assign(node); }
  void expr_async(const ExprAsync& node) { visit.visit_expr_async(node); }
  void expr_await(const ExprAwait& node) { visit.visit_expr_await(node); }
  void expr_binary(const ExprBinary& node) { visit.visit_expr_binary(node); }
  void expr_block(const ExprBlock& node) { visit.visit_expr_block(node); }
  void expr_break(const ExprBreak& node) { visit.visit_expr_break(node); }
  void expr_call(const ExprCall& node) { visit.visit_expr_call(node); }
  void expr_cast(const ExprCast& node) { visit.visit_expr_cast(node); }
  void expr_closure(const ExprClosure& node) { visit.visit_expr_closure(node); }
  void closure_param(const ClosureParam& node) { visit.visit_closure_param(node); }
  void expr_const(const ExprConst& node) { visit.visit_expr_const(node); }
  void expr_continue(const ExprContinue& node) { visit.visit_expr_continue(node); }
  void expr_field(const ExprField& node) { visit.visit_expr_field(node); }
  void expr_for_loop(const ExprForLoop& node) { visit.visit_expr_for_loop(node); }
  void expr_group(const ExprGroup& node) { visit.visit_expr_group(node); }
  void expr_if(const ExprIf& node) { visit.visit_expr_if(node); }
  void expr_index(const ExprIndex& node) { visit.visit_expr_index(node); }
  void expr_let(const ExprLet& node) { visit.visit_expr_let(node); }
  void expr_loop(const ExprLoop& node) { visit.visit_expr_loop(node); }
  void expr_macro(const ExprMacro& node) { visit.visit_expr_macro(node); }
  void expr_match(const ExprMatch& node) { visit.visit_expr_match(node); }
  void arm(const Arm& node) { visit.visit_arm(node); }
  void expr_method_call(const ExprMethodCall& node) { visit.visit_expr_method_call(node); }
  void expr_paren(const ExprParen& node) { visit.visit_expr_paren(node); }
  void expr_path(const ExprPath& node) { visit.visit_expr_path(node); }
  void expr_range(const ExprRange& node) { visit.visit_expr_range(node); }
  void expr_raw_addr(const ExprRawAddr& node) { visit.visit_expr_raw_addr(node); }
  void expr_reference(const ExprReference& node) { visit.visit_expr_reference(node); }
  void expr_repeat(const ExprRepeat& node) { visit.visit_expr_repeat(node); }
  void expr_return(const ExprReturn& node) { visit.visit_expr_return(node); }
  void expr_struct(const ExprStruct& node) { visit.visit_expr_struct(node); }
  void field_value(const FieldValue& node) { visit.visit_field_value(node); }
  void expr_try(const ExprTry& node) { visit.visit_expr_try(node); }
  void expr_try_block(const ExprTryBlock& node) { visit.visit_expr_try_block(node); }
  void expr_tuple(const ExprTuple& node) { visit.visit_expr_tuple(node); }
  void expr_unary(const ExprUnary& node) { visit.visit_expr_unary(node); }
  void expr_unsafe(const ExprUnsafe& node) { visit.visit_expr_unsafe(node); }
  void expr_while(const ExprWhile& node) { visit.visit_expr_while(node); }
  void expr_yield(const ExprYield& node) { visit.visit_expr_yield(node); }
  void item(const Item& node) { visit.visit_item(node); }
  void item_fn(const ItemFn& node) { visit.visit_item_fn(node); }
  void signature(const Signature& node) { visit.visit_signature(node); }
  void fn_arg(const FnArg& node) { visit.visit_fn_arg(node); }
  void receiver(const Receiver& node) { visit.visit_receiver(node); }
  void fn_arg_typed(const FnArgTyped& node) { visit.visit_fn_arg_typed(node); }
  void variadic(const Variadic& node) { visit.visit_variadic(node); }
  void item_data(const ItemData& node) { visit.visit_item_data(node); }
  void item_const(const ItemConst& node) { visit.visit_item_const(node); }
  void item_static(const ItemStatic& node) { visit.visit_item_static(node); }
  void item_type(const ItemType& node) { visit.visit_item_type(node); }
  void item_trait(const ItemTrait& node) { visit.visit_item_trait(node); }
  void item_trait_alias(const ItemTraitAlias& node) { visit.visit_item_trait_alias(node); }
  void item_impl(const ItemImpl& node) { visit.visit_item_impl(node); }
  void item_mod(const ItemMod& node) { visit.visit_item_mod(node); }
  void item_use(const ItemUse& node) { visit.visit_item_use(node); }
  void item_extern_crate(const ItemExternCrate& node) { visit.visit_item_extern_crate(node); }
  void item_foreign_mod(const ItemForeignMod& node) { visit.visit_item_foreign_mod(node); }
  void item_macro(const ItemMacro& node) { visit.visit_item_macro(node); }
};

}  // namespace

void Visit::visit_lifetime(const Lifetime& node) {
  VisitHooks hooks{*this};
  descend::lifetime(hooks, node);
}
void Visit::visit_path(const Path& node) {
  VisitHooks hooks{*this};
  descend::path(hooks, node);
}
void Visit::visit_path_segment(const PathSegment& node) {
  VisitHooks hooks{*this};
  descend::path_segment(hooks, node);
}
void Visit::visit_generic_argument(const GenericArgument& node) {
  VisitHooks hooks{*this};
  descend::generic_argument(hooks, node);
}
void Visit::visit_angle_bracketed_args(const AngleBracketedArgs& node) {
  VisitHooks hooks{*this};
  descend::angle_bracketed_args(hooks, node);
}
void Visit::visit_assoc_type(const AssocType& node) {
  VisitHooks hooks{*this};
  descend::assoc_type(hooks, node);
}
void Visit::visit_assoc_const(const AssocConst& node) {
  VisitHooks hooks{*this};
  descend::assoc_const(hooks, node);
}
void Visit::visit_constraint(const Constraint& node) {
  VisitHooks hooks{*this};
  descend::constraint(hooks, node);
}
void Visit::visit_parenthesized_args(const ParenthesizedArgs& node) {
  VisitHooks hooks{*this};
  descend::parenthesized_args(hooks, node);
}
void Visit::visit_return_type(const ReturnType& node) {
  VisitHooks hooks{*this};
  descend::return_type(hooks, node);
}
void Visit::visit_qself(const QSelf& node) {
  VisitHooks hooks{*this};
  descend::qself(hooks, node);
}
void Visit::visit_macro(const Macro& node) {
  VisitHooks hooks{*this};
  descend::macro(hooks, node);
}
void Visit::visit_attribute(const Attribute& node) {
  VisitHooks hooks{*this};
  descend::attribute(hooks, node);
}
void Visit::visit_visibility(const Visibility& node) {
  VisitHooks hooks{*this};
  descend::visibility(hooks, node);
}
void Visit::visit_type(const Type& node) {
  VisitHooks hooks{*this};
  descend::type(hooks, node);
}
void Visit::visit_type_path(const TypePath& node) {
  VisitHooks hooks{*this};
  descend::type_path(hooks, node);
}
void Visit::visit_type_reference(const TypeReference& node) {
  VisitHooks hooks{*this};
  descend::type_reference(hooks, node);
}
void Visit::visit_type_ptr(const TypePtr& node) {
  VisitHooks hooks{*this};
  descend::type_ptr(hooks, node);
}
void Visit::visit_type_slice(const TypeSlice& node) {
  VisitHooks hooks{*this};
  descend::type_slice(hooks, node);
}
void Visit::visit_type_array(const TypeArray& node) {
  VisitHooks hooks{*this};
  descend::type_array(hooks, node);
}
void Visit::visit_type_tuple(const TypeTuple& node) {
  VisitHooks hooks{*this};
  descend::type_tuple(hooks, node);
}
void Visit::visit_type_paren(const TypeParen& node) {
  VisitHooks hooks{*this};
  descend::type_paren(hooks, node);
}
void Visit::visit_type_group(const TypeGroup& node) {
  VisitHooks hooks{*this};
  descend::type_group(hooks, node);
}
void Visit::visit_type_trait_object(const TypeTraitObject& node) {
  VisitHooks hooks{*this};
  descend::type_trait_object(hooks, node);
}
void Visit::visit_type_impl_trait(const TypeImplTrait& node) {
  VisitHooks hooks{*this};
  descend::type_impl_trait(hooks, node);
}
void Visit::visit_type_bare_fn(const TypeBareFn& node) {
  VisitHooks hooks{*this};
  descend::type_bare_fn(hooks, node);
}
void Visit::visit_bare_fn_arg(const BareFnArg& node) {
  VisitHooks hooks{*this};
  descend::bare_fn_arg(hooks, node);
}
void Visit::visit_type_macro(const TypeMacro& node) {
  VisitHooks hooks{*this};
  descend::type_macro(hooks, node);
}
void Visit::visit_type_param_bound(const TypeParamBound& node) {
  VisitHooks hooks{*this};
  descend::type_param_bound(hooks, node);
}
void Visit::visit_trait_bound(const TraitBound& node) {
  VisitHooks hooks{*this};
  descend::trait_bound(hooks, node);
}
void Visit::visit_precise_capture(const PreciseCapture& node) {
  VisitHooks hooks{*this};
  descend::precise_capture(hooks, node);
}
void Visit::visit_bound_lifetimes(const BoundLifetimes& node) {
  VisitHooks hooks{*this};
  descend::bound_lifetimes(hooks, node);
}
void Visit::visit_generic_param(const GenericParam& node) {
  VisitHooks hooks{*this};
  descend::generic_param(hooks, node);
}
void Visit::visit_lifetime_param(const LifetimeParam& node) {
  VisitHooks hooks{*this};
  descend::lifetime_param(hooks, node);
}
void Visit::visit_type_param(const TypeParam& node) {
  VisitHooks hooks{*this};
  descend::type_param(hooks, node);
}
void Visit::visit_const_param(const ConstParam& node) {
  VisitHooks hooks{*this};
  descend::const_param(hooks, node);
}
void Visit::visit_generics(const Generics& node) {
  VisitHooks hooks{*this};
  descend::generics(hooks, node);
}
void Visit::visit_where_clause(const WhereClause& node) {
  VisitHooks hooks{*this};
  descend::where_clause(hooks, node);
}
void Visit::visit_where_predicate(const WherePredicate& node) {
  VisitHooks hooks{*this};
  descend::where_predicate(hooks, node);
}
void Visit::visit_field(const Field& node) {
  VisitHooks hooks{*this};
  descend::field(hooks, node);
}
void Visit::visit_fields(const Fields& node) {
  VisitHooks hooks{*this};
  descend::fields(hooks, node);
}
void Visit::visit_variant(const Variant& node) {
  VisitHooks hooks{*this};
  descend::variant(hooks, node);
}
void Visit::visit_derive_input(const DeriveInput& node) {
  VisitHooks hooks{*this};
  descend::derive_input(hooks, node);
}
void Visit::visit_pat(const Pat& node) {
  VisitHooks hooks{*this};
  descend::pat(hooks, node);
}
void Visit::visit_pat_ident(const PatIdent& node) {
  VisitHooks hooks{*this};
  descend::pat_ident(hooks, node);
}
void Visit::visit_pat_rest(const PatRest& node) {
  VisitHooks hooks{*this};
  descend::pat_rest(hooks, node);
}
void Visit::visit_pat_path(const PatPath& node) {
  VisitHooks hooks{*this};
  descend::pat_path(hooks, node);
}
void Visit::visit_pat_range(const PatRange& node) {
  VisitHooks hooks{*this};
  descend::pat_range(hooks, node);
}
void Visit::visit_pat_tuple(const PatTuple& node) {
  VisitHooks hooks{*this};
  descend::pat_tuple(hooks, node);
}
void Visit::visit_pat_tuple_struct(const PatTupleStruct& node) {
  VisitHooks hooks{*this};
  descend::pat_tuple_struct(hooks, node);
}
void Visit::visit_pat_struct(const PatStruct& node) {
  VisitHooks hooks{*this};
  descend::pat_struct(hooks, node);
}
void Visit::visit_field_pat(const FieldPat& node) {
  VisitHooks hooks{*this};
  descend::field_pat(hooks, node);
}
void Visit::visit_pat_slice(const PatSlice& node) {
  VisitHooks hooks{*this};
  descend::pat_slice(hooks, node);
}
void Visit::visit_pat_reference(const PatReference& node) {
  VisitHooks hooks{*this};
  descend::pat_reference(hooks, node);
}
void Visit::visit_pat_box(const PatBox& node) {
  VisitHooks hooks{*this};
  descend::pat_box(hooks, node);
}
void Visit::visit_pat_or(const PatOr& node) {
  VisitHooks hooks{*this};
  descend::pat_or(hooks, node);
}
void Visit::visit_pat_paren(const PatParen& node) {
  VisitHooks hooks{*this};
  descend::pat_paren(hooks, node);
}
void Visit::visit_pat_macro(const PatMacro& node) {
  VisitHooks hooks{*this};
  descend::pat_macro(hooks, node);
}
void Visit::visit_pat_group(const PatGroup& node) {
  VisitHooks hooks{*this};
  descend::pat_group(hooks, node);
}
void Visit::visit_pat_const(const PatConst& node) {
  VisitHooks hooks{*this};
  descend::pat_const(hooks, node);
}
void Visit::visit_pat_type(const PatType& node) {
  VisitHooks hooks{*this};
  descend::pat_type(hooks, node);
}
void Visit::visit_block(const Block& node) {
  VisitHooks hooks{*this};
  descend::block(hooks, node);
}
void Visit::visit_stmt(const Stmt& node) {
  VisitHooks hooks{*this};
  descend::stmt(hooks, node);
}
void Visit::visit_local(const Local& node) {
  VisitHooks hooks{*this};
  descend::local(hooks, node);
}
void Visit::visit_stmt_macro(const StmtMacro& node) {
  VisitHooks hooks{*this};
  descend::stmt_macro(hooks, node);
}
void Visit::visit_expr(const Expr& node) {
  VisitHooks hooks{*this};
  descend::expr(hooks, node);
}
void Visit::visit_label(const Label& node) {
  VisitHooks hooks{*this};
  descend::label(hooks, node);
}
void Visit::visit_label_use(const Lifetime& node) { visit_lifetime(node); }
void Visit::visit_expr_array(const ExprArray& node) {
  VisitHooks hooks{*this};
  descend::expr_array(hooks, node);
}
void Visit::visit_expr_assign(const ExprAssign& node) {
  VisitHooks hooks{*this};
  descend::expr_assign(hooks, node);
}
void Visit::visit_expr_async(const ExprAsync& node) {
  VisitHooks hooks{*this};
  descend::expr_async(hooks, node);
}
void Visit::visit_expr_await(const ExprAwait& node) {
  VisitHooks hooks{*this};
  descend::expr_await(hooks, node);
}
void Visit::visit_expr_binary(const ExprBinary& node) {
  VisitHooks hooks{*this};
  descend::expr_binary(hooks, node);
}
void Visit::visit_expr_block(const ExprBlock& node) {
  VisitHooks hooks{*this};
  descend::expr_block(hooks, node);
}
void Visit::visit_expr_break(const ExprBreak& node) {
  VisitHooks hooks{*this};
  descend::expr_break(hooks, node);
}
void Visit::visit_expr_call(const ExprCall& node) {
  VisitHooks hooks{*this};
  descend::expr_call(hooks, node);
}
void Visit::visit_expr_cast(const ExprCast& node) {
  VisitHooks hooks{*this};
  descend::expr_cast(hooks, node);
}
void Visit::visit_expr_closure(const ExprClosure& node) {
  VisitHooks hooks{*this};
  descend::expr_closure(hooks, node);
}
void Visit::visit_closure_param(const ClosureParam& node) {
  VisitHooks hooks{*this};
  descend::closure_param(hooks, node);
}
void Visit::visit_expr_const(const ExprConst& node) {
  VisitHooks hooks{*this};
  descend::expr_const(hooks, node);
}
void Visit::visit_expr_continue(const ExprContinue& node) {
  VisitHooks hooks{*this};
  descend::expr_continue(hooks, node);
}
void Visit::visit_expr_field(const ExprField& node) {
  VisitHooks hooks{*this};
  descend::expr_field(hooks, node);
}
void Visit::visit_expr_for_loop(const ExprForLoop& node) {
  VisitHooks hooks{*this};
  descend::expr_for_loop(hooks, node);
}
void Visit::visit_expr_group(const ExprGroup& node) {
  VisitHooks hooks{*this};
  descend::expr_group(hooks, node);
}
void Visit::visit_expr_if(const ExprIf& node) {
  VisitHooks hooks{*this};
  descend::expr_if(hooks, node);
}
void Visit::visit_expr_index(const ExprIndex& node) {
  VisitHooks hooks{*this};
  descend::expr_index(hooks, node);
}
void Visit::visit_expr_let(const ExprLet& node) {
  VisitHooks hooks{*this};
  descend::expr_let(hooks, node);
}
void Visit::visit_expr_loop(const ExprLoop& node) {
  VisitHooks hooks{*this};
  descend::expr_loop(hooks, node);
}
void Visit::visit_expr_macro(const ExprMacro& node) {
  VisitHooks hooks{*this};
  descend::expr_macro(hooks, node);
}
void Visit::visit_expr_match(const ExprMatch& node) {
  VisitHooks hooks{*this};
  descend::expr_match(hooks, node);
}
void Visit::visit_arm(const Arm& node) {
  VisitHooks hooks{*this};
  descend::arm(hooks, node);
}
void Visit::visit_expr_method_call(const ExprMethodCall& node) {
  VisitHooks hooks{*this};
  descend::expr_method_call(hooks, node);
}
void Visit::visit_expr_paren(const ExprParen& node) {
  VisitHooks hooks{*this};
  descend::expr_paren(hooks, node);
}
void Visit::visit_expr_path(const ExprPath& node) {
  VisitHooks hooks{*this};
  descend::expr_path(hooks, node);
}
void Visit::visit_expr_range(const ExprRange& node) {
  VisitHooks hooks{*this};
  descend::expr_range(hooks, node);
}
void Visit::visit_expr_raw_addr(const ExprRawAddr& node) {
  VisitHooks hooks{*this};
  descend::expr_raw_addr(hooks, node);
}
void Visit::visit_expr_reference(const ExprReference& node) {
  VisitHooks hooks{*this};
  descend::expr_reference(hooks, node);
}
void Visit::visit_expr_repeat(const ExprRepeat& node) {
  VisitHooks hooks{*this};
  descend::expr_repeat(hooks, node);
}
void Visit::visit_expr_return(const ExprReturn& node) {
  VisitHooks hooks{*this};
  descend::expr_return(hooks, node);
}
void Visit::visit_expr_struct(const ExprStruct& node) {
  VisitHooks hooks{*this};
  descend::expr_struct(hooks, node);
}
void Visit::visit_field_value(const FieldValue& node) {
  VisitHooks hooks{*this};
  descend::field_value(hooks, node);
}
void Visit::visit_expr_try(const ExprTry& node) {
  VisitHooks hooks{*this};
  descend::expr_try(hooks, node);
}
void Visit::visit_expr_try_block(const ExprTryBlock& node) {
  VisitHooks hooks{*this};
  descend::expr_try_block(hooks, node);
}
void Visit::visit_expr_tuple(const ExprTuple& node) {
  VisitHooks hooks{*this};
  descend::expr_tuple(hooks, node);
}
void Visit::visit_expr_unary(const ExprUnary& node) {
  VisitHooks hooks{*this};
  descend::expr_unary(hooks, node);
}
void Visit::visit_expr_unsafe(const ExprUnsafe& node) {
  VisitHooks hooks{*this};
  descend::expr_unsafe(hooks, node);
}
void Visit::visit_expr_while(const ExprWhile& node) {
  VisitHooks hooks{*this};
  descend::expr_while(hooks, node);
}
void Visit::visit_expr_yield(const ExprYield& node) {
  VisitHooks hooks{*this};
  descend::expr_yield(hooks, node);
}
void Visit::visit_item(const Item& node) {
  VisitHooks hooks{*this};
  descend::item(hooks, node);
}
void Visit::visit_item_fn(const ItemFn& node) {
  VisitHooks hooks{*this};
  descend::item_fn(hooks, node);
}
void Visit::visit_signature(const Signature& node) {
  VisitHooks hooks{*this};
  descend::signature(hooks, node);
}
void Visit::visit_fn_arg(const FnArg& node) {
  VisitHooks hooks{*this};
  descend::fn_arg(hooks, node);
}
void Visit::visit_receiver(const Receiver& node) {
  VisitHooks hooks{*this};
  descend::receiver(hooks, node);
}
void Visit::visit_fn_arg_typed(const FnArgTyped& node) {
  VisitHooks hooks{*this};
  descend::fn_arg_typed(hooks, node);
}
void Visit::visit_variadic(const Variadic& node) {
  VisitHooks hooks{*this};
  descend::variadic(hooks, node);
}
void Visit::visit_item_data(const ItemData& node) {
  VisitHooks hooks{*this};
  descend::item_data(hooks, node);
}
void Visit::visit_item_const(const ItemConst& node) {
  VisitHooks hooks{*this};
  descend::item_const(hooks, node);
}
void Visit::visit_item_static(const ItemStatic& node) {
  VisitHooks hooks{*this};
  descend::item_static(hooks, node);
}
void Visit::visit_item_type(const ItemType& node) {
  VisitHooks hooks{*this};
  descend::item_type(hooks, node);
}
void Visit::visit_item_trait(const ItemTrait& node) {
  VisitHooks hooks{*this};
  descend::item_trait(hooks, node);
}
void Visit::visit_item_trait_alias(const ItemTraitAlias& node) {
  VisitHooks hooks{*this};
  descend::item_trait_alias(hooks, node);
}
void Visit::visit_item_impl(const ItemImpl& node) {
  VisitHooks hooks{*this};
  descend::item_impl(hooks, node);
}
void Visit::visit_item_mod(const ItemMod& node) {
  VisitHooks hooks{*this};
  descend::item_mod(hooks, node);
}
void Visit::visit_item_use(const ItemUse& node) {
  VisitHooks hooks{*this};
  descend::item_use(hooks, node);
}
void Visit::visit_item_extern_crate(const ItemExternCrate& node) {
  VisitHooks hooks{*this};
  descend::item_extern_crate(hooks, node);
}
void Visit::visit_item_foreign_mod(const ItemForeignMod& node) {
  VisitHooks hooks{*this};
  descend::item_foreign_mod(hooks, node);
}
void Visit::visit_item_macro(const ItemMacro& node) {
  VisitHooks hooks{*this};
  descend::item_macro(hooks, node);
}

}  // namespace mintlend::syntax
