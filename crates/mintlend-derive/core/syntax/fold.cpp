// Default hooks of Fold: every one hands its node to the shared descent.

#include "syntax/fold.hpp"

#include <cstring>

#include "syntax/descend.hpp"

namespace mintlend::syntax {

namespace {

// Routes each child that a descent meets to the Fold hook of its kind.
struct FoldHooks {
  template <class T>
  using Node = T;

  Fold& fold;

  // Children behind a Ptr and in a List are shared: each is folded as a
  // copy, and the Ptr is re-pointed (the List edited) only where the copy
  // came out different, so unchanged subtrees stay shared. The copy starts
  // byte for byte equal to its original, so a child no hook touched always
  // compares equal.
  template <class T>
  static void copy_of(T& copy, const T& original) {
    std::memcpy(static_cast<void*>(&copy), static_cast<const void*>(&original), sizeof(T));
  }
  template <class T>
  static bool changed(const T& copy, const T& original) {
    return std::memcmp(static_cast<const void*>(&copy), static_cast<const void*>(&original), sizeof(T)) != 0;
  }
  template <class T>
  void at(Ptr<T>& child, void (FoldHooks::*hook)(T&)) {
    T copy = *child;
    copy_of(copy, *child);
    (this->*hook)(copy);
    if (changed(copy, *child)) child = Ptr<T>(copy);
  }
  template <class T>
  void each(List<T>& children, void (FoldHooks::*hook)(T&)) {
    T* edited = nullptr;
    for (std::size_t i = 0; i < children.size(); ++i) {
      T copy = children[i];
      copy_of(copy, children[i]);
      (this->*hook)(copy);
      if (!changed(copy, children[i])) continue;
      if (edited == nullptr) edited = children.edit();
      copy_of(edited[i], copy);
    }
  }

  void lifetime(Lifetime& node) { fold.fold_lifetime(node); }
  void path(Path& node) { fold.fold_path(node); }
  void path_segment(PathSegment& node) { fold.fold_path_segment(node); }
  void generic_argument(GenericArgument& node) { fold.fold_generic_argument(node); }
  void angle_bracketed_args(AngleBracketedArgs& node) { fold.fold_angle_bracketed_args(node); }
  void assoc_type(AssocType& node) { fold.fold_assoc_type(node); }
  void assoc_const(AssocConst& node) { fold.fold_assoc_const(node); }
  void constraint(Constraint& node) { fold.fold_constraint(node); }
  void parenthesized_args(ParenthesizedArgs& node) { fold.fold_parenthesized_args(node); }
  void return_type(ReturnType& node) { fold.fold_return_type(node); }
  void qself(QSelf& node) { fold.fold_qself(node); }
  void macro(Macro& node) { fold.fold_macro(node); }
  void attribute(Attribute& node) { fold.fold_attribute(node); }
  void visibility(Visibility& node) { fold.fold_visibility(node); }
  void type(Type& node) { fold.fold_type(node); }
  void type_path(TypePath& node) { fold.fold_type_path(node); }
  void type_reference(TypeReference& node) { fold.fold_type_reference(node); }
  void type_ptr(TypePtr& node) { fold.fold_type_ptr(node); }
  void type_slice(TypeSlice& node) { fold.fold_type_slice(node); }
  void type_array(TypeArray& node) { fold.fold_type_array(node); }
  void type_tuple(TypeTuple& node) { fold.fold_type_tuple(node); }
  void type_paren(TypeParen& node) { fold.fold_type_paren(node); }
  void type_group(TypeGroup& node) { fold.fold_type_group(node); }
  void type_trait_object(TypeTraitObject& node) { fold.fold_type_trait_object(node); }
  void type_impl_trait(TypeImplTrait& node) { fold.fold_type_impl_trait(node); }
  void type_bare_fn(TypeBareFn& node) { fold.fold_type_bare_fn(node); }
  void bare_fn_arg(BareFnArg& node) { fold.fold_bare_fn_arg(node); }
  void type_macro(TypeMacro& node) { fold.fold_type_macro(node); }
  void type_param_bound(TypeParamBound& node) { fold.fold_type_param_bound(node); }
  void trait_bound(TraitBound& node) { fold.fold_trait_bound(node); }
  void precise_capture(PreciseCapture& node) { fold.fold_precise_capture(node); }
  void captured_param(CapturedParam& node) { descend::captured_param(*this, node); }
  void bound_lifetimes(BoundLifetimes& node) { fold.fold_bound_lifetimes(node); }
  void generic_param(GenericParam& node) { fold.fold_generic_param(node); }
  void lifetime_param(LifetimeParam& node) { fold.fold_lifetime_param(node); }
  void type_param(TypeParam& node) { fold.fold_type_param(node); }
  void const_param(ConstParam& node) { fold.fold_const_param(node); }
  void generics(Generics& node) { fold.fold_generics(node); }
  void where_clause(WhereClause& node) { fold.fold_where_clause(node); }
  void where_predicate(WherePredicate& node) { fold.fold_where_predicate(node); }
  void field(Field& node) { fold.fold_field(node); }
  void fields(Fields& node) { fold.fold_fields(node); }
  void variant(Variant& node) { fold.fold_variant(node); }
  void derive_input(DeriveInput& node) { fold.fold_derive_input(node); }
  void pat(Pat& node) { fold.fold_pat(node); }
  void pat_ident(PatIdent& node) { fold.fold_pat_ident(node); }
  void pat_rest(PatRest& node) { fold.fold_pat_rest(node); }
  void pat_path(PatPath& node) { fold.fold_pat_path(node); }
  void pat_range(PatRange& node) { fold.fold_pat_range(node); }
  void pat_tuple(PatTuple& node) { fold.fold_pat_tuple(node); }
  void pat_tuple_struct(PatTupleStruct& node) { fold.fold_pat_tuple_struct(node); }
  void pat_struct(PatStruct& node) { fold.fold_pat_struct(node); }
  void field_pat(FieldPat& node) { fold.fold_field_pat(node); }
  void pat_slice(PatSlice& node) { fold.fold_pat_slice(node); }
  void pat_reference(PatReference& node) { fold.fold_pat_reference(node); }
  void pat_box(PatBox& node) { fold.fold_pat_box(node); }
  void pat_or(PatOr& node) { fold.fold_pat_or(node); }
  void pat_paren(PatParen& node) { fold.fold_pat_paren(node); }
  void pat_macro(PatMacro& node) { fold.fold_pat_macro(node); }
  void pat_group(PatGroup& node) { fold.fold_pat_group(node); }
  void pat_const(PatConst& node) { fold.fold_pat_const(node); }
  void pat_type(PatType& node) { fold.fold_pat_type(node); }
  void block(Block& node) { fold.fold_block(node); }
  void stmt(Stmt& node) { fold.fold_stmt(node); }
  void local(Local& node) { fold.fold_local(node); }
  void stmt_macro(StmtMacro& node) { fold.fold_stmt_macro(node); }
  void expr(Expr& node) { fold.fold_expr(node); }
  void label(Label& node) { fold.fold_label(node); }
  void label_use(Lifetime& node) { fold.fold_label_use(node); }
  void expr_array(ExprArray& node) { fold.fold_expr_array(node); }
  void expr_assign(ExprAssign& node) { fold.fold_expr_assign(node); }
  void expr_async(ExprAsync& node) { fold.fold_expr_async(node); }
  void expr_await(ExprAwait& node) { fold.fold_expr_await(node); }
  void expr_binary(ExprBinary& node) { fold.fold_expr_binary(node); }
  void expr_block(ExprBlock& node) { fold.fold_expr_block(node); }
  void expr_break(ExprBreak& node) { fold.fold_expr_break(node); }
  void expr_call(ExprCall& node) { fold.fold_expr_call(node); }
  void expr_cast(ExprCast& node) { fold.fold_expr_cast(node); }
  void expr_closure(ExprClosure& node) { fold.fold_expr_closure(node); }
  void closure_param(ClosureParam& node) { fold.fold_closure_param(node); }
  void expr_const(ExprConst& node) { fold.fold_expr_const(node); }
  void expr_continue(ExprContinue& node) { fold.fold_expr_continue(node); }
  void expr_field(ExprField& node) { fold.fold_expr_field(node); }
  void expr_for_loop(ExprForLoop& node) { fold.fold_expr_for_loop(node); }
  void expr_group(ExprGroup& node) { fold.fold_expr_group(node); }
  void expr_if(ExprIf& node) { fold.fold_expr_if(node); }
  void expr_index(ExprIndex& node) { fold.fold_expr_index(node); }
  void expr_let(ExprLet& node) { fold.fold_expr_let(node); }
  void expr_loop(ExprLoop& node) { fold.fold_expr_loop(node); }
  void expr_macro(ExprMacro& node) { fold.fold_expr_macro(node); }
  void expr_match(ExprMatch& node) { fold.fold_expr_match(node); }
  void arm(Arm& node) { fold.fold_arm(node); }
  void expr_method_call(ExprMethodCall& node) { fold.fold_expr_method_call(node); }
  void expr_paren(ExprParen& node) { fold.fold_expr_paren(node); }
  void expr_path(ExprPath& node) { fold.fold_expr_path(node); }
  void expr_range(ExprRange& node) { fold.fold_expr_range(node); }
  void expr_raw_addr(ExprRawAddr& node) { fold.fold_expr_raw_addr(node); }
  void expr_reference(ExprReference& node) { fold.fold_expr_reference(node); }
  void expr_repeat(ExprRepeat& node) { fold.fold_expr_repeat(node); }
  void expr_return(ExprReturn& node) { fold.fold_expr_return(node); }
  void expr_struct(ExprStruct& node) { fold.fold_expr_struct(node); }
  void field_value(FieldValue& node) { fold.fold_field_value(node); }
  void expr_try(ExprTry& node) { fold.fold_expr_try(node); }
  void expr_try_block(ExprTryBlock& node) { fold.fold_expr_try_block(node); }
  void expr_tuple(ExprTuple& node) { fold.fold_expr_tuple(node); }
  void expr_unary(ExprUnary& node) { fold.fold_expr_unary(node); }
  void expr_unsafe(ExprUnsafe& node) { fold.fold_expr_unsafe(node); }
  void expr_while(ExprWhile& node) { fold.fold_expr_while(node); }
  void expr_yield(ExprYield& node) { fold.fold_expr_yield(node); }
  void item(Item& node) { fold.fold_item(node); }
  void item_fn(ItemFn& node) { fold.fold_item_fn(node); }
  void signature(Signature& node) { fold.fold_signature(node); }
  void fn_arg(FnArg& node) { fold.fold_fn_arg(node); }
  void receiver(Receiver& node) { fold.fold_receiver(node); }
  void fn_arg_typed(FnArgTyped& node) { fold.fold_fn_arg_typed(node); }
  void variadic(Variadic& node) { fold.fold_variadic(node); }
  void item_data(ItemData& node) { fold.fold_item_data(node); }
  void item_const(ItemConst& node) { fold.fold_item_const(node); }
  void item_static(ItemStatic& node) { fold.fold_item_static(node); }
  void item_type(ItemType& node) { fold.fold_item_type(node); }
  void item_trait(ItemTrait& node) { fold.fold_item_trait(node); }
  void item_trait_alias(ItemTraitAlias& node) { fold.fold_item_trait_alias(node); }
  void item_impl(ItemImpl& node) { fold.fold_item_impl(node); }
  void item_mod(ItemMod& node) { fold.fold_item_mod(node); }
  void item_use(ItemUse& node) { fold.fold_item_use(node); }
  void item_extern_crate(ItemExternCrate& node) { fold.fold_item_extern_crate(node); }
  void item_foreign_mod(ItemForeignMod& node) { fold.fold_item_foreign_mod(node); }
  void item_macro(ItemMacro& node) { fold.fold_item_macro(node); }
};

}  // namespace

void Fold::fold_lifetime(Lifetime& node) {
  FoldHooks hooks{*this};
  descend::lifetime(hooks, node);
}
void Fold::fold_path(Path& node) {
  FoldHooks hooks{*this};
  descend::path(hooks, node);
}
void Fold::fold_path_segment(PathSegment& node) {
  FoldHooks hooks{*this};
  descend::path_segment(hooks, node);
}
void Fold::fold_generic_argument(GenericArgument& node) {
  FoldHooks hooks{*this};
  descend::generic_argument(hooks, node);
}
void Fold::fold_angle_bracketed_args(AngleBracketedArgs& node) {
  FoldHooks hooks{*this};
  descend::angle_bracketed_args(hooks, node);
}
void Fold::fold_assoc_type(AssocType& node) {
  FoldHooks hooks{*this};
  descend::assoc_type(hooks, node);
}
void Fold::fold_assoc_const(AssocConst& node) {
  FoldHooks hooks{*this};
  descend::assoc_const(hooks, node);
}
void Fold::fold_constraint(Constraint& node) {
  FoldHooks hooks{*this};
  descend::constraint(hooks, node);
}
void Fold::fold_parenthesized_args(ParenthesizedArgs& node) {
  FoldHooks hooks{*this};
  descend::parenthesized_args(hooks, node);
}
void Fold::fold_return_type(ReturnType& node) {
  FoldHooks hooks{*this};
  descend::return_type(hooks, node);
}
void Fold::fold_qself(QSelf& node) {
  FoldHooks hooks{*this};
  descend::qself(hooks, node);
}
void Fold::fold_macro(Macro& node) {
  FoldHooks hooks{*this};
  descend::macro(hooks, node);
}
void Fold::fold_attribute(Attribute& node) {
  FoldHooks hooks{*this};
  descend::attribute(hooks, node);
}
void Fold::fold_visibility(Visibility& node) {
  FoldHooks hooks{*this};
  descend::visibility(hooks, node);
}
void Fold::fold_type(Type& node) {
  FoldHooks hooks{*this};
  descend::type(hooks, node);
}
void Fold::fold_type_path(TypePath& node) {
  FoldHooks hooks{*this};
  descend::type_path(hooks, node);
}
void Fold::fold_type_reference(TypeReference& node) {
  FoldHooks hooks{*this};
  descend::type_reference(hooks, node);
}
void Fold::fold_type_ptr(TypePtr& node) {
  FoldHooks hooks{*this};
  descend::type_ptr(hooks, node);
}
void Fold::fold_type_slice(TypeSlice& node) {
  FoldHooks hooks{*this};
  descend::type_slice(hooks, node);
}
void Fold::fold_type_array(TypeArray& node) {
  FoldHooks hooks{*this};
  descend::type_array(hooks, node);
}
void Fold::fold_type_tuple(TypeTuple& node) {
  FoldHooks hooks{*this};
  descend::type_tuple(hooks, node);
}
void Fold::fold_type_paren(TypeParen& node) {
  FoldHooks hooks{*this};
  descend::type_paren(hooks, node);
}
void Fold::fold_type_group(TypeGroup& node) {
  FoldHooks hooks{*this};
  descend::type_group(hooks, node);
}
void Fold::fold_type_trait_object(TypeTraitObject& node) {
  FoldHooks hooks{*this};
  descend::type_trait_object(hooks, node);
}
void Fold::fold_type_impl_trait(TypeImplTrait& node) {
  FoldHooks hooks{*this};
  descend::type_impl_trait(hooks, node);
}
void Fold::fold_type_bare_fn(TypeBareFn& node) {
  FoldHooks hooks{*this};
  descend::type_bare_fn(hooks, node);
}
void Fold::fold_bare_fn_arg(BareFnArg& node) {
  FoldHooks hooks{*this};
  descend::bare_fn_arg(hooks, node);
}
void Fold::fold_type_macro(TypeMacro& node) {
  FoldHooks hooks{*this};
  descend::type_macro(hooks, node);
}
void Fold::fold_type_param_bound(TypeParamBound& node) {
  FoldHooks hooks{*this};
  descend::type_param_bound(hooks, node);
}
void Fold::fold_trait_bound(TraitBound& node) {
  FoldHooks hooks{*this};
  descend::trait_bound(hooks, node);
}
void Fold::fold_precise_capture(PreciseCapture& node) {
  FoldHooks hooks{*this};
  descend::precise_capture(hooks, node);
}
void Fold::fold_bound_lifetimes(BoundLifetimes& node) {
  FoldHooks hooks{*this};
  descend::bound_lifetimes(hooks, node);
}
void Fold::fold_generic_param(GenericParam& node) {
  FoldHooks hooks{*this};
  descend::generic_param(hooks, node);
}
void Fold::fold_lifetime_param(LifetimeParam& node) {
  FoldHooks hooks{*this};
  descend::lifetime_param(hooks, node);
}
void Fold::fold_type_param(TypeParam& node) {
  FoldHooks hooks{*this};
  descend::type_param(hooks, node);
}
void Fold::fold_const_param(ConstParam& node) {
  FoldHooks hooks{*this};
  descend::const_param(hooks, node);
}
void Fold::fold_generics(Generics& node) {
  FoldHooks hooks{*this};
  descend::generics(hooks, node);
}
void Fold::fold_where_clause(WhereClause& node) {
  FoldHooks hooks{*this};
  descend::where_clause(hooks, node);
}
void Fold::fold_where_predicate(WherePredicate& node) {
  FoldHooks hooks{*this};
  descend::where_predicate(hooks, node);
}
void Fold::fold_field(Field& node) {
  FoldHooks hooks{*this};
  descend::field(hooks, node);
}
void Fold::fold_fields(Fields& node) {
  FoldHooks hooks{*this};
  descend::fields(hooks, node);
}
void Fold::fold_variant(Variant& node) {
  FoldHooks hooks{*this};
  descend::variant(hooks, node);
}
void Fold::fold_derive_input(DeriveInput& node) {
  FoldHooks hooks{*this};
  descend::derive_input(hooks, node);
}
void Fold::fold_pat(Pat& node) {
  FoldHooks hooks{*this};
  descend::pat(hooks, node);
}
void Fold::fold_pat_ident(PatIdent& node) {
  FoldHooks hooks{*this};
  descend::pat_ident(hooks, node);
}
void Fold::fold_pat_rest(PatRest& node) {
  FoldHooks hooks{*this};
  descend::pat_rest(hooks, node);
}
void Fold::fold_pat_path(PatPath& node) {
  FoldHooks hooks{*this};
  descend::pat_path(hooks, node);
}
void Fold::fold_pat_range(PatRange& node) {
  FoldHooks hooks{*this};
  descend::pat_range(hooks, node);
}
void Fold::fold_pat_tuple(PatTuple& node) {
  FoldHooks hooks{*this};
  descend::pat_tuple(hooks, node);
}
void Fold::fold_pat_tuple_struct(PatTupleStruct& node) {
  FoldHooks hooks{*this};
  descend::pat_tuple_struct(hooks, node);
}
void Fold::fold_pat_struct(PatStruct& node) {
  FoldHooks hooks{*this};
  descend::pat_struct(hooks, node);
}
void Fold::fold_field_pat(FieldPat& node) {
  FoldHooks hooks{*this};
  descend::field_pat(hooks, node);
}
void Fold::fold_pat_slice(PatSlice& node) {
  FoldHooks hooks{*this};
  descend::pat_slice(hooks, node);
}
void Fold::fold_pat_reference(PatReference& node) {
  FoldHooks hooks{*this};
  descend::pat_reference(hooks, node);
}
void Fold::fold_pat_box(PatBox& node) {
  FoldHooks hooks{*this};
  descend::pat_box(hooks, node);
}
void Fold::fold_pat_or(PatOr& node) {
  FoldHooks hooks{*this};
  descend::pat_or(hooks, node);
}
void Fold::fold_pat_paren(PatParen& node) {
  FoldHooks hooks{*this};
  descend::pat_paren(hooks, node);
}
void Fold::fold_pat_macro(PatMacro& node) {
  FoldHooks hooks{*this};
  descend::pat_macro(hooks, node);
}
void Fold::fold_pat_group(PatGroup& node) {
  FoldHooks hooks{*this};
  descend::pat_group(hooks, node);
}
void Fold::fold_pat_const(PatConst& node) {
  FoldHooks hooks{*this};
  descend::pat_const(hooks, node);
}
void Fold::fold_pat_type(PatType& node) {
  FoldHooks hooks{*this};
  descend::pat_type(hooks, node);
}
void Fold::fold_block(Block& node) {
  FoldHooks hooks{*this};
  descend::block(hooks, node);
}
void Fold::fold_stmt(Stmt& node) {
  FoldHooks hooks{*this};
  descend::stmt(hooks, node);
}
void Fold::fold_local(Local& node) {
  FoldHooks hooks{*this};
  descend::local(hooks, node);
}
void Fold::fold_stmt_macro(StmtMacro& node) {
  FoldHooks hooks{*this};
  descend::stmt_macro(hooks, node);
}
void Fold::fold_expr(Expr& node) {
  FoldHooks hooks{*this};
  descend::expr(hooks, node);
}
void Fold::fold_label(Label& node) {
  FoldHooks hooks{*this};
  descend::label(hooks, node);
}
void Fold::fold_label_use(Lifetime& node) { fold_lifetime(node); }
void Fold::fold_expr_array(ExprArray& node) {
  FoldHooks hooks{*this};
  descend::expr_array(hooks, node);
}
void Fold::fold_expr_assign(ExprAssign& node) {
  FoldHooks hooks{*this};
  descend::expr_assign(hooks, node);
}
void Fold::fold_expr_async(ExprAsync& node) {
  FoldHooks hooks{*this};
  descend::expr_async(hooks, node);
}
void Fold::fold_expr_await(ExprAwait& node) {
  FoldHooks hooks{*this};
  descend::expr_await(hooks, node);
}
void Fold::fold_expr_binary(ExprBinary& node) {
  FoldHooks hooks{*this};
  descend::expr_binary(hooks, node);
}
void Fold::fold_expr_block(ExprBlock& node) {
  FoldHooks hooks{*this};
  descend::expr_block(hooks, node);
}
void Fold::fold_expr_break(ExprBreak& node) {
  FoldHooks hooks{*this};
  descend::expr_break(hooks, node);
}
void Fold::fold_expr_call(ExprCall& node) {
  FoldHooks hooks{*this};
  descend::expr_call(hooks, node);
}
void Fold::fold_expr_cast(ExprCast& node) {
  FoldHooks hooks{*this};
  descend::expr_cast(hooks, node);
}
void Fold::fold_expr_closure(ExprClosure& node) {
  FoldHooks hooks{*this};
  descend::expr_closure(hooks, node);
}
void Fold::fold_closure_param(ClosureParam& node) {
  FoldHooks hooks{*this};
  descend::closure_param(hooks, node);
}
void Fold::fold_expr_const(ExprConst& node) {
  FoldHooks hooks{*this};
  descend::expr_const(hooks, node);
}
void Fold::fold_expr_continue(ExprContinue& node) {
  FoldHooks hooks{*this};
  descend::expr_continue(hooks, node);
}
void Fold::fold_expr_field(ExprField& node) {
  FoldHooks hooks{*this};
  descend::expr_field(hooks, node);
}
void Fold::fold_expr_for_loop(ExprForLoop& node) {
  FoldHooks hooks{*this};
  descend::expr_for_loop(hooks, node);
}
void Fold::fold_expr_group(ExprGroup& node) {
  FoldHooks hooks{*this};
  descend::expr_group(hooks, node);
}
void Fold::fold_expr_if(ExprIf& node) {
  FoldHooks hooks{*this};
  descend::expr_if(hooks, node);
}
void Fold::fold_expr_index(ExprIndex& node) {
  FoldHooks hooks{*this};
  descend::expr_index(hooks, node);
}
void Fold::fold_expr_let(ExprLet& node) {
  FoldHooks hooks{*this};
  descend::expr_let(hooks, node);
}
void Fold::fold_expr_loop(ExprLoop& node) {
  FoldHooks hooks{*this};
  descend::expr_loop(hooks, node);
}
void Fold::fold_expr_macro(ExprMacro& node) {
  FoldHooks hooks{*this};
  descend::expr_macro(hooks, node);
}
void Fold::fold_expr_match(ExprMatch& node) {
  FoldHooks hooks{*this};
  descend::expr_match(hooks, node);
}
void Fold::fold_arm(Arm& node) {
  FoldHooks hooks{*this};
  descend::arm(hooks, node);
}
void Fold::fold_expr_method_call(ExprMethodCall& node) {
  FoldHooks hooks{*this};
  descend::expr_method_call(hooks, node);
}
void Fold::fold_expr_paren(ExprParen& node) {
  FoldHooks hooks{*this};
  descend::expr_paren(hooks, node);
}
void Fold::fold_expr_path(ExprPath& node) {
  FoldHooks hooks{*this};
  descend::expr_path(hooks, node);
}
void Fold::fold_expr_range(ExprRange& node) {
  FoldHooks hooks{*this};
  descend::expr_range(hooks, node);
}
void Fold::fold_expr_raw_addr(ExprRawAddr& node) {
  FoldHooks hooks{*this};
  descend::expr_raw_addr(hooks, node);
}
void Fold::fold_expr_reference(ExprReference& node) {
  FoldHooks hooks{*this};
  descend::expr_reference(hooks, node);
}
void Fold::fold_expr_repeat(ExprRepeat& node) {
  FoldHooks hooks{*this};
  descend::expr_repeat(hooks, node);
}
void Fold::fold_expr_return(ExprReturn& node) {
  FoldHooks hooks{*this};
  descend::expr_return(hooks, node);
}
void Fold::fold_expr_struct(ExprStruct& node) {
  FoldHooks hooks{*this};
  descend::expr_struct(hooks, node);
}
void Fold::fold_field_value(FieldValue& node) {
  FoldHooks hooks{*this};
  descend::field_value(hooks, node);
}
void Fold::fold_expr_try(ExprTry& node) {
  FoldHooks hooks{*this};
  descend::expr_try(hooks, node);
}
void Fold::fold_expr_try_block(ExprTryBlock& node) {
  FoldHooks hooks{*this};
  descend::expr_try_block(hooks, node);
}
void Fold::fold_expr_tuple(ExprTuple& node) {
  FoldHooks hooks{*this};
  descend::expr_tuple(hooks, node);
}
void Fold::fold_expr_unary(ExprUnary& node) {
  FoldHooks hooks{*this};
  descend::expr_unary(hooks, node);
}
void Fold::fold_expr_unsafe(ExprUnsafe& node) {
  FoldHooks hooks{*this};
  descend::expr_unsafe(hooks, node);
}
void Fold::fold_expr_while(ExprWhile& node) {
  FoldHooks hooks{*this};
  descend::expr_while(hooks, node);
}
void Fold::fold_expr_yield(ExprYield& node) {
  FoldHooks hooks{*this};
  descend::expr_yield(hooks, node);
}
void Fold::fold_item(Item& node) {
  FoldHooks hooks{*this};
  descend::item(hooks, node);
}
void Fold::fold_item_fn(ItemFn& node) {
  FoldHooks hooks{*this};
  descend::item_fn(hooks, node);
}
void Fold::fold_signature(Signature& node) {
  FoldHooks hooks{*this};
  descend::signature(hooks, node);
}
void Fold::fold_fn_arg(FnArg& node) {
  FoldHooks hooks{*this};
  descend::fn_arg(hooks, node);
}
void Fold::fold_receiver(Receiver& node) {
  FoldHooks hooks{*this};
  descend::receiver(hooks, node);
}
void Fold::fold_fn_arg_typed(FnArgTyped& node) {
  FoldHooks hooks{*this};
  descend::fn_arg_typed(hooks, node);
}
void Fold::fold_variadic(Variadic& node) {
  FoldHooks hooks{*this};
  descend::variadic(hooks, node);
}
void Fold::fold_item_data(ItemData& node) {
  FoldHooks hooks{*this};
  descend::item_data(hooks, node);
}
void Fold::fold_item_const(ItemConst& node) {
  FoldHooks hooks{*this};
  descend::item_const(hooks, node);
}
void Fold::fold_item_static(ItemStatic& node) {
  FoldHooks hooks{*this};
  descend::item_static(hooks, node);
}
void Fold::fold_item_type(ItemType& node) {
  FoldHooks hooks{*this};
  descend::item_type(hooks, node);
}
void Fold::fold_item_trait(ItemTrait& node) {
  FoldHooks hooks{*this};
  descend::item_trait(hooks, node);
}
void Fold::fold_item_trait_alias(ItemTraitAlias& node) {
  FoldHooks hooks{*this};
  descend::item_trait_alias(hooks, node);
}
void Fold::fold_item_impl(ItemImpl& node) {
  FoldHooks hooks{*this};
  descend::item_impl(hooks, node);
}
void Fold::fold_item_mod(ItemMod& node) {
  FoldHooks hooks{*this};
  descend::item_mod(hooks, node);
}
void Fold::fold_item_use(ItemUse& node) {
  FoldHooks hooks{*this};
  descend::item_use(hooks, node);
}
void Fold::fold_item_extern_crate(ItemExternCrate& node) {
  FoldHooks hooks{*this};
  descend::item_extern_crate(hooks, node);
}
void Fold::fold_item_foreign_mod(ItemForeignMod& node) {
  FoldHooks hooks{*this};
  descend::item_foreign_mod(hooks, node);
}
void Fold::fold_item_macro(ItemMacro& node) {
  FoldHooks hooks{*this};
  descend::item_macro(hooks, node);
}

}  // namespace mintlend::syntax
