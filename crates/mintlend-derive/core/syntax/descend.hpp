// The default descents of Visit and Fold, written once. Each function
// takes a hook table `H` and a node, and hands the node's children, in
// source order, to the table's hooks. `H::Node<T>` is `const T` for the
// read-only traversal and `T` for the rewriting one, so one body serves
// both and the two traversals cannot drift apart.
//
// Private to visit.cpp and fold.cpp.
#pragma once

#include <type_traits>
#include <variant>

#include "syntax/data.hpp"
#include "syntax/expressions.hpp"
#include "syntax/items.hpp"

namespace mintlend::syntax::descend {

template <class H, class T>
using N = typename H::template Node<T>;

template <class T, class U>
inline constexpr bool is = std::is_same_v<std::remove_cvref_t<U>, T>;

template <class H, class List>
void each_type(H& h, List& list) {
  for (auto& item : list.items) h.type(item);
}
template <class H, class List>
void each_bound(H& h, List& bounds) {
  for (auto& bound : bounds.items) h.type_param_bound(bound);
}
template <class H, class List>
void each_lifetime(H& h, List& list) {
  for (auto& lifetime : list.items) h.lifetime(lifetime);
}
template <class H, class Vec>
void each_attribute(H& h, Vec& attrs) {
  for (auto& attr : attrs) h.attribute(attr);
}

// ---- paths ------------------------------------------------------------

// A lifetime is a leaf: its hook sees it whole.
template <class H>
void lifetime(H&, N<H, Lifetime>&) {}

template <class H>
void path(H& h, N<H, Path>& n) {
  for (auto& segment : n.segments.items) h.path_segment(segment);
}

template <class H>
void path_segment(H& h, N<H, PathSegment>& n) {
  std::visit(
      [&](auto& args) {
        if constexpr (is<AngleBracketedArgs, decltype(args)>) {
          h.angle_bracketed_args(args);
        } else if constexpr (is<ParenthesizedArgs, decltype(args)>) {
          h.parenthesized_args(args);
        }
      },
      n.arguments);
}

template <class H>
void angle_bracketed_args(H& h, N<H, AngleBracketedArgs>& n) {
  for (auto& arg : n.args.items) h.generic_argument(arg);
}

template <class H>
void generic_argument(H& h, N<H, GenericArgument>& n) {
  std::visit(
      [&](auto& arg) {
        using A = decltype(arg);
        if constexpr (is<Lifetime, A>) {
          h.lifetime(arg);
        } else if constexpr (is<Box<Type>, A>) {
          h.type(*arg);
        } else if constexpr (is<Box<Expr>, A>) {
          h.expr(*arg);
        } else if constexpr (is<AssocType, A>) {
          h.assoc_type(arg);
        } else if constexpr (is<AssocConst, A>) {
          h.assoc_const(arg);
        } else {
          static_assert(is<Constraint, A>);
          h.constraint(arg);
        }
      },
      n.node);
}

template <class H>
void assoc_type(H& h, N<H, AssocType>& n) {
  if (n.generics) h.angle_bracketed_args(**n.generics);
  h.type(*n.ty);
}

template <class H>
void assoc_const(H& h, N<H, AssocConst>& n) {
  if (n.generics) h.angle_bracketed_args(**n.generics);
  h.expr(*n.value);
}

template <class H>
void constraint(H& h, N<H, Constraint>& n) {
  if (n.generics) h.angle_bracketed_args(**n.generics);
  each_bound(h, n.bounds);
}

template <class H>
void parenthesized_args(H& h, N<H, ParenthesizedArgs>& n) {
  each_type(h, n.inputs);
  h.return_type(n.output);
}

template <class H>
void return_type(H& h, N<H, ReturnType>& n) {
  if (n.ty) h.type(**n.ty);
}

template <class H>
void qself(H& h, N<H, QSelf>& n) {
  h.type(*n.ty);
}

// A macro's tokens are kept as written; only its path is a syntax node.
template <class H>
void macro(H& h, N<H, Macro>& n) {
  h.path(n.path);
}

// Attribute contents are token trees, never entered.
template <class H>
void attribute(H& h, N<H, Attribute>& n) {
  h.path(n.path);
}

template <class H>
void visibility(H& h, N<H, Visibility>& n) {
  if (n.path) h.path(*n.path);
}

// ---- types --------------------------------------------------------------

template <class H>
void type(H& h, N<H, Type>& n) {
  std::visit(
      [&](auto& t) {
        using T = decltype(t);
        if constexpr (is<TypePath, T>) {
          h.type_path(t);
        } else if constexpr (is<TypeReference, T>) {
          h.type_reference(t);
        } else if constexpr (is<TypePtr, T>) {
          h.type_ptr(t);
        } else if constexpr (is<TypeSlice, T>) {
          h.type_slice(t);
        } else if constexpr (is<TypeArray, T>) {
          h.type_array(t);
        } else if constexpr (is<TypeTuple, T>) {
          h.type_tuple(t);
        } else if constexpr (is<TypeParen, T>) {
          h.type_paren(t);
        } else if constexpr (is<TypeGroup, T>) {
          h.type_group(t);
        } else if constexpr (is<TypeTraitObject, T>) {
          h.type_trait_object(t);
        } else if constexpr (is<TypeImplTrait, T>) {
          h.type_impl_trait(t);
        } else if constexpr (is<TypeBareFn, T>) {
          h.type_bare_fn(t);
        } else if constexpr (is<TypeMacro, T>) {
          h.type_macro(t);
        } else {
          // `!`, `_` and verbatim tokens hold nothing the hooks see.
          static_assert(is<TypeNever, T> || is<TypeInfer, T> || is<TypeVerbatim, T>);
        }
      },
      n.node);
}

// The path of a type is not handed to the `path` hook: that hook is for
// paths that are not types. The qualified self comes first, as written.
template <class H>
void type_path(H& h, N<H, TypePath>& n) {
  if (n.qself) h.qself(*n.qself);
  for (auto& segment : n.path.segments.items) h.path_segment(segment);
}

template <class H>
void type_reference(H& h, N<H, TypeReference>& n) {
  if (n.lifetime) h.lifetime(*n.lifetime);
  h.type(*n.elem);
}

template <class H>
void type_ptr(H& h, N<H, TypePtr>& n) {
  h.type(*n.elem);
}

template <class H>
void type_slice(H& h, N<H, TypeSlice>& n) {
  h.type(*n.elem);
}

template <class H>
void type_array(H& h, N<H, TypeArray>& n) {
  h.type(*n.elem);
  h.expr(*n.len);
}

template <class H>
void type_tuple(H& h, N<H, TypeTuple>& n) {
  each_type(h, n.elems);
}

template <class H>
void type_paren(H& h, N<H, TypeParen>& n) {
  h.type(*n.elem);
}

template <class H>
void type_group(H& h, N<H, TypeGroup>& n) {
  h.type(*n.elem);
}

template <class H>
void type_trait_object(H& h, N<H, TypeTraitObject>& n) {
  each_bound(h, n.bounds);
}

template <class H>
void type_impl_trait(H& h, N<H, TypeImplTrait>& n) {
  each_bound(h, n.bounds);
}

template <class H>
void type_bare_fn(H& h, N<H, TypeBareFn>& n) {
  if (n.lifetimes) h.bound_lifetimes(**n.lifetimes);
  for (auto& arg : n.inputs.items) h.bare_fn_arg(arg);
  if (n.variadic) each_attribute(h, n.variadic->attrs);
  h.return_type(n.output);
}

template <class H>
void bare_fn_arg(H& h, N<H, BareFnArg>& n) {
  each_attribute(h, n.attrs);
  h.type(*n.ty);
}

template <class H>
void type_macro(H& h, N<H, TypeMacro>& n) {
  h.macro(n.mac);
}

// ---- generics -------------------------------------------------------------

template <class H>
void type_param_bound(H& h, N<H, TypeParamBound>& n) {
  std::visit(
      [&](auto& b) {
        using B = decltype(b);
        if constexpr (is<TraitBound, B>) {
          h.trait_bound(b);
        } else if constexpr (is<Lifetime, B>) {
          h.lifetime(b);
        } else if constexpr (is<PreciseCapture, B>) {
          h.precise_capture(b);
        } else {
          static_assert(is<TypeVerbatim, B>);
        }
      },
      n.node);
}

// The trait path is a path, not a type. The modifiers hold no node, so
// the binder comes before the path whichever side of them it was written.
template <class H>
void trait_bound(H& h, N<H, TraitBound>& n) {
  if (n.lifetimes) h.bound_lifetimes(*n.lifetimes);
  h.path(n.path);
}

// `use<'a, T>`: the identifiers name parameters, they are not types.
template <class H>
void precise_capture(H& h, N<H, PreciseCapture>& n) {
  for (auto& param : n.params.items) {
    if (auto* lifetime = std::get_if<Lifetime>(&param.node)) h.lifetime(*lifetime);
  }
}

template <class H>
void bound_lifetimes(H& h, N<H, BoundLifetimes>& n) {
  for (auto& param : n.params.items) h.generic_param(param);
}

template <class H>
void generic_param(H& h, N<H, GenericParam>& n) {
  std::visit(
      [&](auto& p) {
        using P = decltype(p);
        if constexpr (is<LifetimeParam, P>) {
          h.lifetime_param(p);
        } else if constexpr (is<TypeParam, P>) {
          h.type_param(p);
        } else {
          static_assert(is<ConstParam, P>);
          h.const_param(p);
        }
      },
      n.node);
}

template <class H>
void lifetime_param(H& h, N<H, LifetimeParam>& n) {
  each_attribute(h, n.attrs);
  h.lifetime(n.lifetime);
  each_lifetime(h, n.bounds);
}

template <class H>
void type_param(H& h, N<H, TypeParam>& n) {
  each_attribute(h, n.attrs);
  each_bound(h, n.bounds);
  if (n.default_type) h.type(**n.default_type);
}

template <class H>
void const_param(H& h, N<H, ConstParam>& n) {
  each_attribute(h, n.attrs);
  h.type(*n.ty);
  if (n.default_value) h.expr(**n.default_value);
}

// The `<…>` list. The where clause is not next to it in every item (a
// function writes it after the return type, a tuple struct after its
// fields), so each holder reaches it where it is written.
template <class H>
void generics(H& h, N<H, Generics>& n) {
  for (auto& param : n.params.items) h.generic_param(param);
}

template <class H>
void where_of(H& h, N<H, Generics>& n) {
  if (n.where_clause) h.where_clause(*n.where_clause);
}

template <class H>
void where_clause(H& h, N<H, WhereClause>& n) {
  for (auto& predicate : n.predicates.items) h.where_predicate(predicate);
}

template <class H>
void where_predicate(H& h, N<H, WherePredicate>& n) {
  std::visit(
      [&](auto& p) {
        if constexpr (is<PredicateLifetime, decltype(p)>) {
          h.lifetime(p.lifetime);
          each_lifetime(h, p.bounds);
        } else {
          if (p.lifetimes) h.bound_lifetimes(*p.lifetimes);
          h.type(*p.bounded_ty);
          each_bound(h, p.bounds);
        }
      },
      n.node);
}

// ---- data -----------------------------------------------------------------

template <class H>
void field(H& h, N<H, Field>& n) {
  each_attribute(h, n.attrs);
  h.visibility(n.vis);
  h.type(n.ty);
  if (n.default_value) h.expr(**n.default_value);
}

template <class H>
void fields(H& h, N<H, Fields>& n) {
  for (auto& f : n.fields.items) h.field(f);
}

template <class H>
void variant(H& h, N<H, Variant>& n) {
  each_attribute(h, n.attrs);
  h.visibility(n.vis);
  h.fields(n.fields);
  if (n.discriminant) h.expr(**n.discriminant);
}

template <class H>
void derive_input(H& h, N<H, DeriveInput>& n) {
  each_attribute(h, n.attrs);
  h.visibility(n.vis);
  h.generics(n.generics);
  std::visit(
      [&](auto& data) {
        using D = decltype(data);
        if constexpr (is<DataEnum, D>) {
          where_of(h, n.generics);
          for (auto& v : data.variants.items) h.variant(v);
        } else if (data.fields.kind == FieldsKind::Unnamed) {
          h.fields(data.fields);  // `struct S<T>(T) where …;`
          where_of(h, n.generics);
        } else {
          where_of(h, n.generics);
          h.fields(data.fields);
        }
      },
      n.data);
}

// ---- patterns ---------------------------------------------------------------

// A path in value position (pattern, expression): the qualified self is a
// type; the path itself is not.
template <class H, class QSelfOpt>
void value_path(H& h, QSelfOpt& qself, N<H, Path>& p) {
  if (qself) h.qself(*qself);
  h.path(p);
}

template <class H, class List>
void each_pat(H& h, List& list) {
  for (auto& item : list.items) h.pat(item);
}

template <class H>
void pat(H& h, N<H, Pat>& n) {
  std::visit(
      [&](auto& p) {
        using P = decltype(p);
        if constexpr (is<PatIdent, P>) {
          h.pat_ident(p);
        } else if constexpr (is<PatRest, P>) {
          h.pat_rest(p);
        } else if constexpr (is<PatPath, P>) {
          h.pat_path(p);
        } else if constexpr (is<PatRange, P>) {
          h.pat_range(p);
        } else if constexpr (is<PatTuple, P>) {
          h.pat_tuple(p);
        } else if constexpr (is<PatTupleStruct, P>) {
          h.pat_tuple_struct(p);
        } else if constexpr (is<PatStruct, P>) {
          h.pat_struct(p);
        } else if constexpr (is<PatSlice, P>) {
          h.pat_slice(p);
        } else if constexpr (is<PatReference, P>) {
          h.pat_reference(p);
        } else if constexpr (is<PatBox, P>) {
          h.pat_box(p);
        } else if constexpr (is<PatOr, P>) {
          h.pat_or(p);
        } else if constexpr (is<PatParen, P>) {
          h.pat_paren(p);
        } else if constexpr (is<PatMacro, P>) {
          h.pat_macro(p);
        } else if constexpr (is<PatGroup, P>) {
          h.pat_group(p);
        } else if constexpr (is<PatConst, P>) {
          h.pat_const(p);
        } else if constexpr (is<PatType, P>) {
          h.pat_type(p);
        } else {
          static_assert(is<PatWild, P> || is<PatLit, P> || is<PatVerbatim, P>);
        }
      },
      n.node);
}

template <class H>
void pat_ident(H& h, N<H, PatIdent>& n) {
  if (n.subpat) h.pat(**n.subpat);
}
template <class H>
void pat_rest(H& h, N<H, PatRest>& n) {
  each_attribute(h, n.attrs);
}
template <class H>
void pat_path(H& h, N<H, PatPath>& n) {
  value_path(h, n.qself, n.path);
}
template <class H>
void pat_range(H& h, N<H, PatRange>& n) {
  if (n.start) h.pat(**n.start);
  if (n.end) h.pat(**n.end);
}
template <class H>
void pat_tuple(H& h, N<H, PatTuple>& n) {
  each_pat(h, n.elems);
}
template <class H>
void pat_tuple_struct(H& h, N<H, PatTupleStruct>& n) {
  value_path(h, n.qself, n.path);
  each_pat(h, n.elems);
}
template <class H>
void pat_struct(H& h, N<H, PatStruct>& n) {
  value_path(h, n.qself, n.path);
  for (auto& f : n.fields.items) h.field_pat(f);
  if (n.rest) h.pat_rest(*n.rest);
}
template <class H>
void field_pat(H& h, N<H, FieldPat>& n) {
  each_attribute(h, n.attrs);
  h.pat(*n.pat);
}
template <class H>
void pat_slice(H& h, N<H, PatSlice>& n) {
  each_pat(h, n.elems);
}
template <class H>
void pat_reference(H& h, N<H, PatReference>& n) {
  h.pat(*n.pat);
}
template <class H>
void pat_box(H& h, N<H, PatBox>& n) {
  h.pat(*n.pat);
}
template <class H>
void pat_or(H& h, N<H, PatOr>& n) {
  each_pat(h, n.cases);
}
template <class H>
void pat_paren(H& h, N<H, PatParen>& n) {
  h.pat(*n.pat);
}
template <class H>
void pat_macro(H& h, N<H, PatMacro>& n) {
  h.macro(n.mac);
}
template <class H>
void pat_group(H& h, N<H, PatGroup>& n) {
  h.pat(*n.pat);
}
template <class H>
void pat_const(H& h, N<H, PatConst>& n) {
  h.block(*n.block);
}
template <class H>
void pat_type(H& h, N<H, PatType>& n) {
  h.pat(*n.pat);
  h.type(*n.ty);
}

// ---- statements ---------------------------------------------------------------

template <class H>
void block(H& h, N<H, Block>& n) {
  each_attribute(h, n.inner_attrs);
  for (auto& s : n.stmts) h.stmt(s);
}

template <class H>
void stmt(H& h, N<H, Stmt>& n) {
  std::visit(
      [&](auto& s) {
        using S = decltype(s);
        if constexpr (is<Local, S>) {
          h.local(s);
        } else if constexpr (is<StmtItem, S>) {
          h.item(*s.item);
        } else if constexpr (is<StmtExpr, S>) {
          h.expr(*s.expr);
        } else if constexpr (is<StmtMacro, S>) {
          h.stmt_macro(s);
        } else {
          static_assert(is<StmtEmpty, S>);
        }
      },
      n.node);
}

template <class H>
void local(H& h, N<H, Local>& n) {
  each_attribute(h, n.attrs);
  h.pat(n.pat);
  if (n.init) {
    h.expr(*n.init->expr);
    if (n.init->diverge) h.block(**n.init->diverge);
  }
}

template <class H>
void stmt_macro(H& h, N<H, StmtMacro>& n) {
  each_attribute(h, n.attrs);
  h.macro(n.mac);
}

// ---- expressions ------------------------------------------------------------

template <class H, class List>
void each_expr(H& h, List& list) {
  for (auto& item : list.items) h.expr(item);
}
template <class H, class Opt>
void maybe_expr(H& h, Opt& e) {
  if (e) h.expr(**e);
}
template <class H, class Opt>
void maybe_label(H& h, Opt& label) {
  if (label) h.label(*label);
}

template <class H>
void expr(H& h, N<H, Expr>& n) {
  each_attribute(h, n.attrs);
  std::visit(
      [&](auto& e) {
        using E = decltype(e);
        if constexpr (is<ExprPath, E>) {
          h.expr_path(e);
        } else if constexpr (is<ExprArray, E>) {
          h.expr_array(e);
        } else if constexpr (is<ExprAssign, E>) {
          h.expr_assign(e);
        } else if constexpr (is<ExprAsync, E>) {
          h.expr_async(e);
        } else if constexpr (is<ExprAwait, E>) {
          h.expr_await(e);
        } else if constexpr (is<ExprBinary, E>) {
          h.expr_binary(e);
        } else if constexpr (is<ExprBlock, E>) {
          h.expr_block(e);
        } else if constexpr (is<ExprBreak, E>) {
          h.expr_break(e);
        } else if constexpr (is<ExprCall, E>) {
          h.expr_call(e);
        } else if constexpr (is<ExprCast, E>) {
          h.expr_cast(e);
        } else if constexpr (is<ExprClosure, E>) {
          h.expr_closure(e);
        } else if constexpr (is<ExprConst, E>) {
          h.expr_const(e);
        } else if constexpr (is<ExprContinue, E>) {
          h.expr_continue(e);
        } else if constexpr (is<ExprField, E>) {
          h.expr_field(e);
        } else if constexpr (is<ExprForLoop, E>) {
          h.expr_for_loop(e);
        } else if constexpr (is<ExprGroup, E>) {
          h.expr_group(e);
        } else if constexpr (is<ExprIf, E>) {
          h.expr_if(e);
        } else if constexpr (is<ExprIndex, E>) {
          h.expr_index(e);
        } else if constexpr (is<ExprLet, E>) {
          h.expr_let(e);
        } else if constexpr (is<ExprLoop, E>) {
          h.expr_loop(e);
        } else if constexpr (is<ExprMacro, E>) {
          h.expr_macro(e);
        } else if constexpr (is<ExprMatch, E>) {
          h.expr_match(e);
        } else if constexpr (is<ExprMethodCall, E>) {
          h.expr_method_call(e);
        } else if constexpr (is<ExprParen, E>) {
          h.expr_paren(e);
        } else if constexpr (is<ExprRange, E>) {
          h.expr_range(e);
        } else if constexpr (is<ExprRawAddr, E>) {
          h.expr_raw_addr(e);
        } else if constexpr (is<ExprReference, E>) {
          h.expr_reference(e);
        } else if constexpr (is<ExprRepeat, E>) {
          h.expr_repeat(e);
        } else if constexpr (is<ExprReturn, E>) {
          h.expr_return(e);
        } else if constexpr (is<ExprStruct, E>) {
          h.expr_struct(e);
        } else if constexpr (is<ExprTry, E>) {
          h.expr_try(e);
        } else if constexpr (is<ExprTryBlock, E>) {
          h.expr_try_block(e);
        } else if constexpr (is<ExprTuple, E>) {
          h.expr_tuple(e);
        } else if constexpr (is<ExprUnary, E>) {
          h.expr_unary(e);
        } else if constexpr (is<ExprUnsafe, E>) {
          h.expr_unsafe(e);
        } else if constexpr (is<ExprWhile, E>) {
          h.expr_while(e);
        } else if constexpr (is<ExprYield, E>) {
          h.expr_yield(e);
        } else {
          static_assert(is<ExprLit, E> || is<ExprInfer, E> || is<ExprVerbatim, E>);
        }
      },
      n.node);
}

template <class H>
void label(H& h, N<H, Label>& n) {
  h.lifetime(n.name);
}
template <class H>
void expr_array(H& h, N<H, ExprArray>& n) {
  each_expr(h, n.elems);
}
template <class H>
void expr_assign(H& h, N<H, ExprAssign>& n) {
  h.expr(*n.left);
  h.expr(*n.right);
}
template <class H>
void expr_async(H& h, N<H, ExprAsync>& n) {
  h.block(*n.block);
}
template <class H>
void expr_await(H& h, N<H, ExprAwait>& n) {
  h.expr(*n.base);
}
template <class H>
void expr_binary(H& h, N<H, ExprBinary>& n) {
  h.expr(*n.left);
  h.expr(*n.right);
}
template <class H>
void expr_block(H& h, N<H, ExprBlock>& n) {
  maybe_label(h, n.label);
  h.block(*n.block);
}
template <class H>
void expr_break(H& h, N<H, ExprBreak>& n) {
  if (n.label) h.label_use(*n.label);
  maybe_expr(h, n.expr);
}
template <class H>
void expr_call(H& h, N<H, ExprCall>& n) {
  h.expr(*n.func);
  each_expr(h, n.args);
}
template <class H>
void expr_cast(H& h, N<H, ExprCast>& n) {
  h.expr(*n.expr);
  h.type(*n.ty);
}
template <class H>
void expr_closure(H& h, N<H, ExprClosure>& n) {
  if (n.lifetimes) h.bound_lifetimes(*n.lifetimes);
  for (auto& param : n.inputs.items) h.closure_param(param);
  h.return_type(n.output);
  h.expr(*n.body);
}
template <class H>
void closure_param(H& h, N<H, ClosureParam>& n) {
  each_attribute(h, n.attrs);
  h.pat(*n.pat);
  if (n.ty) h.type(**n.ty);
}
template <class H>
void expr_const(H& h, N<H, ExprConst>& n) {
  h.block(*n.block);
}
template <class H>
void expr_continue(H& h, N<H, ExprContinue>& n) {
  if (n.label) h.label_use(*n.label);
}
template <class H>
void expr_field(H& h, N<H, ExprField>& n) {
  h.expr(*n.base);
}
template <class H>
void expr_for_loop(H& h, N<H, ExprForLoop>& n) {
  maybe_label(h, n.label);
  h.pat(*n.pat);
  h.expr(*n.expr);
  h.block(*n.body);
}
template <class H>
void expr_group(H& h, N<H, ExprGroup>& n) {
  h.expr(*n.expr);
}
template <class H>
void expr_if(H& h, N<H, ExprIf>& n) {
  h.expr(*n.cond);
  h.block(*n.then_branch);
  maybe_expr(h, n.else_branch);
}
template <class H>
void expr_index(H& h, N<H, ExprIndex>& n) {
  h.expr(*n.expr);
  h.expr(*n.index);
}
template <class H>
void expr_let(H& h, N<H, ExprLet>& n) {
  h.pat(*n.pat);
  h.expr(*n.expr);
}
template <class H>
void expr_loop(H& h, N<H, ExprLoop>& n) {
  maybe_label(h, n.label);
  h.block(*n.body);
}
template <class H>
void expr_macro(H& h, N<H, ExprMacro>& n) {
  h.macro(n.mac);
}
template <class H>
void expr_match(H& h, N<H, ExprMatch>& n) {
  h.expr(*n.expr);
  each_attribute(h, n.inner_attrs);
  for (auto& a : n.arms) h.arm(a);
}
template <class H>
void arm(H& h, N<H, Arm>& n) {
  each_attribute(h, n.attrs);
  h.pat(*n.pat);
  if (n.guard) h.expr(*n.guard->cond);
  h.expr(*n.body);
}
template <class H>
void expr_method_call(H& h, N<H, ExprMethodCall>& n) {
  h.expr(*n.receiver);
  if (n.turbofish) h.angle_bracketed_args(*n.turbofish);
  each_expr(h, n.args);
}
template <class H>
void expr_paren(H& h, N<H, ExprParen>& n) {
  h.expr(*n.expr);
}
template <class H>
void expr_path(H& h, N<H, ExprPath>& n) {
  value_path(h, n.qself, n.path);
}
template <class H>
void expr_range(H& h, N<H, ExprRange>& n) {
  maybe_expr(h, n.start);
  maybe_expr(h, n.end);
}
template <class H>
void expr_raw_addr(H& h, N<H, ExprRawAddr>& n) {
  h.expr(*n.expr);
}
template <class H>
void expr_reference(H& h, N<H, ExprReference>& n) {
  h.expr(*n.expr);
}
template <class H>
void expr_repeat(H& h, N<H, ExprRepeat>& n) {
  h.expr(*n.expr);
  h.expr(*n.len);
}
template <class H>
void expr_return(H& h, N<H, ExprReturn>& n) {
  maybe_expr(h, n.expr);
}
template <class H>
void expr_struct(H& h, N<H, ExprStruct>& n) {
  value_path(h, n.qself, n.path);
  for (auto& f : n.fields.items) h.field_value(f);
  maybe_expr(h, n.rest);
}
// The shorthand `S { a }` holds the path `a` as its value; it is walked
// like any other value, and holds no type or lifetime.
template <class H>
void field_value(H& h, N<H, FieldValue>& n) {
  each_attribute(h, n.attrs);
  h.expr(*n.expr);
}
template <class H>
void expr_try(H& h, N<H, ExprTry>& n) {
  h.expr(*n.expr);
}
template <class H>
void expr_try_block(H& h, N<H, ExprTryBlock>& n) {
  h.block(*n.block);
}
template <class H>
void expr_tuple(H& h, N<H, ExprTuple>& n) {
  each_expr(h, n.elems);
}
template <class H>
void expr_unary(H& h, N<H, ExprUnary>& n) {
  h.expr(*n.expr);
}
template <class H>
void expr_unsafe(H& h, N<H, ExprUnsafe>& n) {
  h.block(*n.block);
}
template <class H>
void expr_while(H& h, N<H, ExprWhile>& n) {
  maybe_label(h, n.label);
  h.expr(*n.cond);
  h.block(*n.body);
}
template <class H>
void expr_yield(H& h, N<H, ExprYield>& n) {
  maybe_expr(h, n.expr);
}

// ---- items ------------------------------------------------------------------

template <class H, class Vec>
void each_item(H& h, Vec& items) {
  for (auto& i : items) h.item(i);
}

template <class H>
void item(H& h, N<H, Item>& n) {
  std::visit(
      [&](auto& i) {
        using I = decltype(i);
        if constexpr (is<ItemFn, I>) {
          h.item_fn(i);
        } else if constexpr (is<ItemData, I>) {
          h.item_data(i);
        } else if constexpr (is<ItemConst, I>) {
          h.item_const(i);
        } else if constexpr (is<ItemStatic, I>) {
          h.item_static(i);
        } else if constexpr (is<ItemType, I>) {
          h.item_type(i);
        } else if constexpr (is<ItemTrait, I>) {
          h.item_trait(i);
        } else if constexpr (is<ItemTraitAlias, I>) {
          h.item_trait_alias(i);
        } else if constexpr (is<ItemImpl, I>) {
          h.item_impl(i);
        } else if constexpr (is<ItemMod, I>) {
          h.item_mod(i);
        } else if constexpr (is<ItemUse, I>) {
          h.item_use(i);
        } else if constexpr (is<ItemExternCrate, I>) {
          h.item_extern_crate(i);
        } else if constexpr (is<ItemForeignMod, I>) {
          h.item_foreign_mod(i);
        } else if constexpr (is<ItemMacro, I>) {
          h.item_macro(i);
        } else {
          static_assert(is<ItemVerbatim, I>);
        }
      },
      n.node);
}

template <class H>
void item_fn(H& h, N<H, ItemFn>& n) {
  each_attribute(h, n.attrs);
  h.visibility(n.vis);
  h.signature(n.sig);
  if (n.body) h.block(**n.body);
}
template <class H>
void signature(H& h, N<H, Signature>& n) {
  h.generics(n.generics);
  for (auto& arg : n.inputs.items) h.fn_arg(arg);
  if (n.variadic) h.variadic(*n.variadic);
  h.return_type(n.output);
  where_of(h, n.generics);
}
template <class H>
void fn_arg(H& h, N<H, FnArg>& n) {
  std::visit(
      [&](auto& a) {
        if constexpr (is<Receiver, decltype(a)>) {
          h.receiver(a);
        } else {
          h.fn_arg_typed(a);
        }
      },
      n.node);
}
template <class H>
void receiver(H& h, N<H, Receiver>& n) {
  each_attribute(h, n.attrs);
  if (n.lifetime) h.lifetime(*n.lifetime);
  if (n.ty) h.type(**n.ty);
}
template <class H>
void fn_arg_typed(H& h, N<H, FnArgTyped>& n) {
  each_attribute(h, n.attrs);
  h.pat(*n.pat);
  h.type(*n.ty);
}
template <class H>
void variadic(H& h, N<H, Variadic>& n) {
  each_attribute(h, n.attrs);
  if (n.pat) h.pat(**n.pat);
}
template <class H>
void item_data(H& h, N<H, ItemData>& n) {
  h.derive_input(n.input);
}
template <class H>
void item_const(H& h, N<H, ItemConst>& n) {
  each_attribute(h, n.attrs);
  h.visibility(n.vis);
  h.generics(n.generics);
  h.type(*n.ty);
  maybe_expr(h, n.value);
  where_of(h, n.generics);  // `const C<T>: T = v where …;`
}
template <class H>
void item_static(H& h, N<H, ItemStatic>& n) {
  each_attribute(h, n.attrs);
  h.visibility(n.vis);
  h.type(*n.ty);
  maybe_expr(h, n.value);
}
template <class H>
void item_type(H& h, N<H, ItemType>& n) {
  each_attribute(h, n.attrs);
  h.visibility(n.vis);
  h.generics(n.generics);
  each_bound(h, n.bounds);
  where_of(h, n.generics);
  if (n.ty) h.type(**n.ty);
  if (n.where_after) h.where_clause(*n.where_after);
}
template <class H>
void item_trait(H& h, N<H, ItemTrait>& n) {
  each_attribute(h, n.attrs);
  h.visibility(n.vis);
  h.generics(n.generics);
  each_bound(h, n.supertraits);
  where_of(h, n.generics);
  each_attribute(h, n.inner_attrs);
  each_item(h, n.items);
}
template <class H>
void item_trait_alias(H& h, N<H, ItemTraitAlias>& n) {
  each_attribute(h, n.attrs);
  h.visibility(n.vis);
  h.generics(n.generics);
  each_bound(h, n.bounds);
  where_of(h, n.generics);
  if (n.where_clause) h.where_clause(*n.where_clause);
}
template <class H>
void item_impl(H& h, N<H, ItemImpl>& n) {
  each_attribute(h, n.attrs);
  h.generics(n.generics);
  if (n.trait_path) h.path(*n.trait_path);
  h.type(*n.self_ty);
  where_of(h, n.generics);
  each_attribute(h, n.inner_attrs);
  each_item(h, n.items);
}
template <class H>
void item_mod(H& h, N<H, ItemMod>& n) {
  each_attribute(h, n.attrs);
  h.visibility(n.vis);
  each_attribute(h, n.inner_attrs);
  each_item(h, n.items);
}
// Use trees name items; they hold no type and no lifetime.
template <class H>
void item_use(H& h, N<H, ItemUse>& n) {
  each_attribute(h, n.attrs);
  h.visibility(n.vis);
}
template <class H>
void item_extern_crate(H& h, N<H, ItemExternCrate>& n) {
  each_attribute(h, n.attrs);
  h.visibility(n.vis);
}
template <class H>
void item_foreign_mod(H& h, N<H, ItemForeignMod>& n) {
  each_attribute(h, n.attrs);
  each_attribute(h, n.inner_attrs);
  each_item(h, n.items);
}
template <class H>
void item_macro(H& h, N<H, ItemMacro>& n) {
  each_attribute(h, n.attrs);
  h.macro(n.mac);
}

}  // namespace mintlend::syntax::descend
