// The default descents of Visit and Fold, written once. Each function
// takes a hook table `H` and a node, and hands the node's children, in
// source order, to the table's hooks. `H::Node<T>` is `const T` for the
// read-only traversal and `T` for the rewriting one, so one body serves
// both and the two traversals cannot drift apart. A child behind a Ptr or
// in a List goes through `h.at(ptr, &H::hook)` / `h.each(list, &H::hook)`:
// the read-only table reads it where it is, the rewriting one folds a copy
// and keeps it only if it changed.
//
// Private to visit.cpp and fold.cpp.
#pragma once

#include "syntax/data.hpp"
#include "syntax/expressions.hpp"
#include "syntax/items.hpp"

namespace mintlend::syntax::descend {

// The type a descent takes for a node of type T. With `Node<T>` as `const T`, `N<H, Path>&` is
// `const Path&`; with `T` it is `Path&`. The compiler cannot deduce H through this alias, so it
// comes from the `H& h` argument, which each descent therefore keeps.
template <class H, class T>
using N = typename H::template Node<T>;

// `List` is deduced with its constness, so one helper serves both traversals; within these helpers
// the name hides the `List<T>` of the syntax namespace. Just `items` is handed on: the commas stay
// in `separators`, which no hook sees, so a table that changed the number of items would have to
// keep the two in step.
template <class H, class List>
void each_type(H& h, List& list) {
  h.each(list.items, &H::type);
}
// For lists joined by `+`. In `Clone + 'a` both entries go to the same hook, and type_param_bound
// then sorts traits from lifetimes.
template <class H, class List>
void each_bound(H& h, List& bounds) {
  h.each(bounds.items, &H::type_param_bound);
}
template <class H, class List>
void each_lifetime(H& h, List& list) {
  h.each(list.items, &H::lifetime);
}
// Attributes have no separators between them, so the list is passed as it is, without `.items`.
template <class H, class Vec>
void each_attribute(H& h, Vec& attrs) {
  h.each(attrs, &H::attribute);
}

// ---- paths ------------------------------------------------------------

// A lifetime is a leaf: its hook sees it whole.
template <class H>
void lifetime(H&, N<H, Lifetime>&) {}

// For `a::b<T>` the path_segment hook runs for `a`, then for `b`. The leading `::` and the segment
// names get no hook of their own, so a table that cares about names has to read them in its path
// or path_segment hook.
template <class H>
void path(H& h, N<H, Path>& n) {
  h.each(n.segments.items, &H::path_segment);
}

// Types nested in a path are reached from here. `Vec<T>` goes from path_segment to
// angle_bracketed_args, then generic_argument, then the type hook with `T`; a table whose hook
// stops at one of these steps cuts off what lies below it.
template <class H>
void path_segment(H& h, N<H, PathSegment>& n) {
  // `kind` says which `as_…` member is in use, so a member is read only under its own case. The
  // switches here have no default label: a kind added later without a case is passed over silently
  // at run time, and it takes a compiler's switch warning to point it out.
  switch (n.arguments.kind) {
    case PathArgumentsKind::None:
      break;
    case PathArgumentsKind::AngleBracketed:
      h.angle_bracketed_args(n.arguments.as_AngleBracketed);
      break;
    case PathArgumentsKind::Parenthesized:
      h.parenthesized_args(n.arguments.as_Parenthesized);
      break;
  }
}

template <class H>
void angle_bracketed_args(H& h, N<H, AngleBracketedArgs>& n) {
  h.each(n.args.items, &H::generic_argument);
}

// Lifetimes, associated items and constraints lie inline in the node and go straight to their
// hooks; types and const expressions are behind a pointer and go through `at`.
template <class H>
void generic_argument(H& h, N<H, GenericArgument>& n) {
  switch (n.node.kind) {
    case GenericArgumentKind::Lifetime:
      h.lifetime(n.node.as_Lifetime);
      break;
    case GenericArgumentKind::Type:
      h.at(n.node.as_Type, &H::type);
      break;
    case GenericArgumentKind::Const:
      h.at(n.node.as_Const, &H::expr);
      break;
    case GenericArgumentKind::AssocType:
      h.assoc_type(n.node.as_AssocType);
      break;
    case GenericArgumentKind::AssocConst:
      h.assoc_const(n.node.as_AssocConst);
      break;
    case GenericArgumentKind::Constraint:
      h.constraint(n.node.as_Constraint);
      break;
  }
}

// `Item<'a> = T`: the arguments `<'a>` come first, then `T`. The name `Item` is not handed to a
// hook; it is neither a type nor a path here.
template <class H>
void assoc_type(H& h, N<H, AssocType>& n) {
  if (n.generics) h.at(*n.generics, &H::angle_bracketed_args);
  h.at(n.ty, &H::type);
}

template <class H>
void assoc_const(H& h, N<H, AssocConst>& n) {
  if (n.generics) h.at(*n.generics, &H::angle_bracketed_args);
  h.at(n.value, &H::expr);
}

// `Item: Clone + 'a` differs from `Item = T` in having bounds where the other has a type, so its
// entries reach type_param_bound and not, directly, the type hook.
template <class H>
void constraint(H& h, N<H, Constraint>& n) {
  if (n.generics) h.at(*n.generics, &H::angle_bracketed_args);
  each_bound(h, n.bounds);
}

// `Fn(A, B) -> C` gives the type hook `A` and `B`, then `C` by way of return_type.
template <class H>
void parenthesized_args(H& h, N<H, ParenthesizedArgs>& n) {
  each_type(h, n.inputs);
  h.return_type(n.output);
}

// Callers invoke this hook whether or not a type was written. Without `-> T`, `ty` is empty and
// the descent ends here, so a table's return_type hook must test `ty` before reading it.
template <class H>
void return_type(H& h, N<H, ReturnType>& n) {
  if (n.ty) h.at(*n.ty, &H::type);
}

// The type inside the angle brackets: `T` in `<T as Trait>::Out`. It goes to the type hook even
// when the path after it is in value position.
template <class H>
void qself(H& h, N<H, QSelf>& n) {
  h.at(n.ty, &H::type);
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
  auto& t = n.node;
  // Reading through `auto&` keeps the node's constness, so the hooks below receive `const`
  // alternatives in the read-only traversal and writable ones in the other.
  switch (t.kind) {
    case TypeKind::Path: h.type_path(t.as_Path); break;
    case TypeKind::Reference: h.type_reference(t.as_Reference); break;
    case TypeKind::Ptr: h.type_ptr(t.as_Ptr); break;
    case TypeKind::Slice: h.type_slice(t.as_Slice); break;
    case TypeKind::Array: h.type_array(t.as_Array); break;
    case TypeKind::Tuple: h.type_tuple(t.as_Tuple); break;
    case TypeKind::Paren: h.type_paren(t.as_Paren); break;
    case TypeKind::Group: h.type_group(t.as_Group); break;
    case TypeKind::TraitObject: h.type_trait_object(t.as_TraitObject); break;
    case TypeKind::ImplTrait: h.type_impl_trait(t.as_ImplTrait); break;
    case TypeKind::BareFn: h.type_bare_fn(t.as_BareFn); break;
    case TypeKind::Macro: h.type_macro(t.as_Macro); break;
    // `!`, `_` and verbatim tokens hold nothing the hooks see.
    case TypeKind::Never:
    case TypeKind::Infer:
    case TypeKind::Verbatim:
      break;
  }
}

// The path of a type is not handed to the `path` hook: that hook is for
// paths that are not types. The qualified self comes first, as written.
template <class H>
void type_path(H& h, N<H, TypePath>& n) {
  if (n.qself) h.qself(*n.qself);
  h.each(n.path.segments.items, &H::path_segment);
}

template <class H>
void type_reference(H& h, N<H, TypeReference>& n) {
  if (n.lifetime) h.lifetime(*n.lifetime);
  h.at(n.elem, &H::type);
}

template <class H>
void type_ptr(H& h, N<H, TypePtr>& n) {
  h.at(n.elem, &H::type);
}

template <class H>
void type_slice(H& h, N<H, TypeSlice>& n) {
  h.at(n.elem, &H::type);
}

// The length is an expression, so walking a type can lead into expressions and, through their
// blocks, into statements and items. A table that wants types alone has to stop this in its expr
// hook.
template <class H>
void type_array(H& h, N<H, TypeArray>& n) {
  h.at(n.elem, &H::type);
  h.at(n.len, &H::expr);
}

template <class H>
void type_tuple(H& h, N<H, TypeTuple>& n) {
  each_type(h, n.elems);
}

// Parentheses are a level of their own: for `(T)` the type hook runs once with the whole and again
// with `T`. The same holds for type_group, so a hook that looks for a certain kind of type must be
// ready to meet a wrapper first.
template <class H>
void type_paren(H& h, N<H, TypeParen>& n) {
  h.at(n.elem, &H::type);
}

template <class H>
void type_group(H& h, N<H, TypeGroup>& n) {
  h.at(n.elem, &H::type);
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
  // The binder is behind a pointer here, hence `at`; trait_bound and where_predicate hold theirs
  // inline and call the hook directly.
  if (n.lifetimes) h.at(*n.lifetimes, &H::bound_lifetimes);
  h.each(n.inputs.items, &H::bare_fn_arg);
  // The `...` of a function pointer type has no pattern to walk, so its attributes are handed on
  // directly and the variadic hook, which signature uses, is not called.
  if (n.variadic) each_attribute(h, n.variadic->attrs);
  h.return_type(n.output);
}

template <class H>
void bare_fn_arg(H& h, N<H, BareFnArg>& n) {
  each_attribute(h, n.attrs);
  h.at(n.ty, &H::type);
}

template <class H>
void type_macro(H& h, N<H, TypeMacro>& n) {
  h.macro(n.mac);
}

// ---- generics -------------------------------------------------------------

template <class H>
void type_param_bound(H& h, N<H, TypeParamBound>& n) {
  // A bound kept verbatim is left alone: lifetimes or paths among its tokens are not seen by the
  // hooks.
  switch (n.node.kind) {
    case TypeParamBoundKind::Trait:
      h.trait_bound(n.node.as_Trait);
      break;
    case TypeParamBoundKind::Lifetime:
      h.lifetime(n.node.as_Lifetime);
      break;
    case TypeParamBoundKind::PreciseCapture:
      h.precise_capture(n.node.as_PreciseCapture);
      break;
    case TypeParamBoundKind::Verbatim:
      break;
  }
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
  h.each(n.params.items, &H::captured_param);
}
template <class H>
void captured_param(H& h, N<H, CapturedParam>& n) {
  switch (n.node.kind) {
    case CapturedParamKind::Lifetime:
      h.lifetime(n.node.as_Lifetime);
      break;
    // In `use<'a, T>` the lifetime hook gets `'a`, while `T` ends here; a table that renames type
    // parameters has to handle it in its captured_param hook.
    case CapturedParamKind::Ident:
      break;
  }
}

// The parameters of `for<'a>` are the same nodes as those of an item's `<…>`, so generic_param and
// lifetime_param run for both. A table that tracks scopes must note in this hook that it is inside
// a binder.
template <class H>
void bound_lifetimes(H& h, N<H, BoundLifetimes>& n) {
  h.each(n.params.items, &H::generic_param);
}

template <class H>
void generic_param(H& h, N<H, GenericParam>& n) {
  switch (n.node.kind) {
    case GenericParamKind::Lifetime:
      h.lifetime_param(n.node.as_Lifetime);
      break;
    case GenericParamKind::Type:
      h.type_param(n.node.as_Type);
      break;
    case GenericParamKind::Const:
      h.const_param(n.node.as_Const);
      break;
  }
}

// For `'a: 'b + 'c` the lifetime hook gets `'a`, `'b` and `'c` in turn. That hook cannot tell the
// declared lifetime from the ones used as bounds; a table that needs the difference has to act in
// lifetime_param.
template <class H>
void lifetime_param(H& h, N<H, LifetimeParam>& n) {
  each_attribute(h, n.attrs);
  h.lifetime(n.lifetime);
  each_lifetime(h, n.bounds);
}

// `T: Clone = u8` hands on the bound `Clone` and then the type `u8`. The name `T` itself goes to
// no hook, since it declares a parameter and is not a use of a type.
template <class H>
void type_param(H& h, N<H, TypeParam>& n) {
  each_attribute(h, n.attrs);
  each_bound(h, n.bounds);
  if (n.default_type) h.at(*n.default_type, &H::type);
}

// For `const N: usize = 3` the type hook gets `usize` and the expr hook gets `3`; an absent
// default calls nothing.
template <class H>
void const_param(H& h, N<H, ConstParam>& n) {
  each_attribute(h, n.attrs);
  h.at(n.ty, &H::type);
  if (n.default_value) h.at(*n.default_value, &H::expr);
}

// The `<…>` list. The where clause is not next to it in every item (a
// function writes it after the return type, a tuple struct after its
// fields), so each holder reaches it where it is written.
template <class H>
void generics(H& h, N<H, Generics>& n) {
  h.each(n.params.items, &H::generic_param);
}

// The other half of `generics`. An item that calls `h.generics` has to call this as well, at the
// place where the clause is written; if it doesn't, the predicates are never walked.
template <class H>
void where_of(H& h, N<H, Generics>& n) {
  if (n.where_clause) h.where_clause(*n.where_clause);
}

template <class H>
void where_clause(H& h, N<H, WhereClause>& n) {
  h.each(n.predicates.items, &H::where_predicate);
}

template <class H>
void where_predicate(H& h, N<H, WherePredicate>& n) {
  // The two kinds of predicate have no hooks of their own and are taken apart here. A table that
  // wants to treat them differently does so in its where_predicate hook.
  switch (n.node.kind) {
    case WherePredicateKind::Lifetime: {
      auto& p = n.node.as_Lifetime;
      h.lifetime(p.lifetime);
      each_lifetime(h, p.bounds);
      break;
    }
    case WherePredicateKind::Type: {
      auto& p = n.node.as_Type;
      // The binder goes first, because its lifetimes may appear in both the type and the bounds:
      // in `for<'a> &'a T: Add<&'a T>` the hooks meet the declared `'a` before either use.
      if (p.lifetimes) h.bound_lifetimes(*p.lifetimes);
      h.at(p.bounded_ty, &H::type);
      each_bound(h, p.bounds);
      break;
    }
  }
}

// ---- data -----------------------------------------------------------------

template <class H>
void field(H& h, N<H, Field>& n) {
  each_attribute(h, n.attrs);
  // Called for private fields too. Their visibility is an empty node, for which `is_inherited()`
  // is true.
  h.visibility(n.vis);
  // The type lies inline in Field, so it goes straight to the hook. A rewriting table folds a copy
  // of each list entry, and a change to `ty` lands in the copy of this field that `each` from
  // `fields` passed in.
  h.type(n.ty);
  // `default_value` is an optional pointer: the `*` opens the optional, and `at` follows the
  // pointer inside it.
  if (n.default_value) h.at(*n.default_value, &H::expr);
}

// Runs for unit structs and unit variants as well, where the list is empty and no field hook is
// called. The `kind` tells that case from an empty `{}` or `()`.
template <class H>
void fields(H& h, N<H, Fields>& n) {
  h.each(n.fields.items, &H::field);
}

template <class H>
void variant(H& h, N<H, Variant>& n) {
  each_attribute(h, n.attrs);
  h.visibility(n.vis);
  // Unconditional: for a variant such as `A` the hook gets Fields of kind Unit, as the parser
  // leaves the default when no group follows the name.
  h.fields(n.fields);
  if (n.discriminant) h.at(*n.discriminant, &H::expr);
}

// The order matches the one in which `print` writes the input, with the where clause as the part
// that moves. The parser stores that clause in `generics` wherever it stood, so its place has to
// be worked out again here from the shape of the fields.
template <class H>
void derive_input(H& h, N<H, DeriveInput>& n) {
  each_attribute(h, n.attrs);
  h.visibility(n.vis);
  h.generics(n.generics);
  // Generic over the constness of `fields`, since the same lambda body serves the read-only and
  // the rewriting traversal.
  auto struct_like = [&](auto& fields) {
    if (fields.kind == FieldsKind::Unnamed) {
      h.fields(fields);  // `struct S<T>(T) where …;`
      where_of(h, n.generics);
    } else {
      // Braced and unit structs: `struct S<T> where T: Clone { a: T }` walks the predicate before
      // the field. A unit struct comes this way too, its clause standing before the `;`, and then
      // has no fields to walk.
      where_of(h, n.generics);
      h.fields(fields);
    }
  };
  switch (n.data.kind) {
    case DataKind::Enum:
      where_of(h, n.generics);
      h.each(n.data.as_Enum.variants.items, &H::variant);
      break;
    case DataKind::Struct:
      struct_like(n.data.as_Struct.fields);
      break;
    // The parser gives a union named fields only, so struct_like takes its second branch and the
    // where clause comes first.
    case DataKind::Union:
      struct_like(n.data.as_Union.fields);
      break;
  }
}

// ---- patterns ---------------------------------------------------------------

// A path in value position (pattern, expression): the qualified self is a
// type; the path itself is not.
template <class H, class QSelfOpt>
void value_path(H& h, QSelfOpt& qself, N<H, Path>& p) {
  if (qself) h.qself(*qself);
  h.path(p);
}

// Shared by tuple, tuple-struct, slice and or-patterns. A `..` among the elements is an entry like
// the others and comes to pat_rest through the pat hook.
template <class H, class List>
void each_pat(H& h, List& list) {
  h.each(list.items, &H::pat);
}

template <class H>
void pat(H& h, N<H, Pat>& n) {
  // Attributes are not handed on at this level, unlike in `expr`: a pattern's attributes belong to
  // the alternative or its fields, as in pat_rest and field_pat.
  auto& p = n.node;
  switch (p.kind) {
    case PatKind::Ident: h.pat_ident(p.as_Ident); break;
    case PatKind::Rest: h.pat_rest(p.as_Rest); break;
    case PatKind::Path: h.pat_path(p.as_Path); break;
    case PatKind::Range: h.pat_range(p.as_Range); break;
    case PatKind::Tuple: h.pat_tuple(p.as_Tuple); break;
    case PatKind::TupleStruct: h.pat_tuple_struct(p.as_TupleStruct); break;
    case PatKind::Struct: h.pat_struct(p.as_Struct); break;
    case PatKind::Slice: h.pat_slice(p.as_Slice); break;
    case PatKind::Reference: h.pat_reference(p.as_Reference); break;
    case PatKind::Box: h.pat_box(p.as_Box); break;
    case PatKind::Or: h.pat_or(p.as_Or); break;
    case PatKind::Paren: h.pat_paren(p.as_Paren); break;
    case PatKind::Macro: h.pat_macro(p.as_Macro); break;
    case PatKind::Group: h.pat_group(p.as_Group); break;
    case PatKind::Const: h.pat_const(p.as_Const); break;
    case PatKind::Type: h.pat_type(p.as_Type); break;
    case PatKind::Wild:
    case PatKind::Lit:
    case PatKind::Verbatim:
      break;
  }
}

// In `x @ Some(_)` the part after `@` is walked. The binding name gets no hook, so a table that
// collects bindings reads it in pat_ident.
template <class H>
void pat_ident(H& h, N<H, PatIdent>& n) {
  if (n.subpat) h.at(*n.subpat, &H::pat);
}
template <class H>
void pat_rest(H& h, N<H, PatRest>& n) {
  each_attribute(h, n.attrs);
}
template <class H>
void pat_path(H& h, N<H, PatPath>& n) {
  value_path(h, n.qself, n.path);
}
// The ends are patterns, not expressions, so in `A..=B` the pat hook sees both. Either may be
// absent, as in `1..`.
template <class H>
void pat_range(H& h, N<H, PatRange>& n) {
  if (n.start) h.at(*n.start, &H::pat);
  if (n.end) h.at(*n.end, &H::pat);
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
  h.each(n.fields.items, &H::field_pat);
  // The closing `..` is held inline as a PatRest, so its hook is called directly. A table that
  // counts rest patterns should do it in pat_rest: the pat hook does not see this one.
  if (n.rest) h.pat_rest(*n.rest);
}
// The member name is not handed on. In `S { a: Some(x) }` the pat hook gets `Some(x)`.
template <class H>
void field_pat(H& h, N<H, FieldPat>& n) {
  each_attribute(h, n.attrs);
  h.at(n.pat, &H::pat);
}
template <class H>
void pat_slice(H& h, N<H, PatSlice>& n) {
  each_pat(h, n.elems);
}
template <class H>
void pat_reference(H& h, N<H, PatReference>& n) {
  h.at(n.pat, &H::pat);
}
template <class H>
void pat_box(H& h, N<H, PatBox>& n) {
  h.at(n.pat, &H::pat);
}
template <class H>
void pat_or(H& h, N<H, PatOr>& n) {
  each_pat(h, n.cases);
}
template <class H>
void pat_paren(H& h, N<H, PatParen>& n) {
  h.at(n.pat, &H::pat);
}
template <class H>
void pat_macro(H& h, N<H, PatMacro>& n) {
  h.macro(n.mac);
}
template <class H>
void pat_group(H& h, N<H, PatGroup>& n) {
  h.at(n.pat, &H::pat);
}
template <class H>
void pat_const(H& h, N<H, PatConst>& n) {
  h.at(n.block, &H::block);
}
// `x: T`, the pattern before its type, as written.
template <class H>
void pat_type(H& h, N<H, PatType>& n) {
  h.at(n.pat, &H::pat);
  h.at(n.ty, &H::type);
}

// ---- statements ---------------------------------------------------------------

template <class H>
void block(H& h, N<H, Block>& n) {
  each_attribute(h, n.inner_attrs);
  h.each(n.stmts, &H::stmt);
}

// The wrappers around an item or expression statement get no hook: their child is taken out and
// handed on directly. Whether an expression ended in `;` can thus be seen in the stmt hook but not
// in the expr hook.
template <class H>
void stmt(H& h, N<H, Stmt>& n) {
  switch (n.node.kind) {
    case StmtKind::Local:
      h.local(n.node.as_Local);
      break;
    case StmtKind::Item:
      h.at(n.node.as_Item.item, &H::item);
      break;
    case StmtKind::Expr:
      h.at(n.node.as_Expr.expr, &H::expr);
      break;
    case StmtKind::Macro:
      h.stmt_macro(n.node.as_Macro);
      break;
    case StmtKind::Empty:
      break;
  }
}

template <class H>
void local(H& h, N<H, Local>& n) {
  each_attribute(h, n.attrs);
  h.pat(n.pat);
  if (n.init) {
    h.at(n.init->expr, &H::expr);
    // The `else` block of `let Some(x) = e else { return };` belongs to the initializer, so it is
    // looked at only when there is one, and after the expression.
    if (n.init->diverge) h.at(*n.init->diverge, &H::block);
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
  h.each(list.items, &H::expr);
}
// For a child that is an optional pointer: `*e` is the pointer, which `at` then follows. An absent
// child calls no hook, so `..` or a bare `return` needs no special case in the callers.
template <class H, class Opt>
void maybe_expr(H& h, Opt& e) {
  if (e) h.at(*e, &H::expr);
}
template <class H, class Opt>
void maybe_label(H& h, Opt& label) {
  if (label) h.label(*label);
}

template <class H>
void expr(H& h, N<H, Expr>& n) {
  // Attributes sit on Expr itself, not on its alternatives, so they are handed on once here for
  // each kind. The expr_… descents leave them out; adding them there would need care not to visit
  // them twice.
  each_attribute(h, n.attrs);
  auto& e = n.node;
  switch (e.kind) {
    case ExprKind::Path: h.expr_path(e.as_Path); break;
    case ExprKind::Array: h.expr_array(e.as_Array); break;
    case ExprKind::Assign: h.expr_assign(e.as_Assign); break;
    case ExprKind::Async: h.expr_async(e.as_Async); break;
    case ExprKind::Await: h.expr_await(e.as_Await); break;
    case ExprKind::Binary: h.expr_binary(e.as_Binary); break;
    case ExprKind::Block: h.expr_block(e.as_Block); break;
    case ExprKind::Break: h.expr_break(e.as_Break); break;
    case ExprKind::Call: h.expr_call(e.as_Call); break;
    case ExprKind::Cast: h.expr_cast(e.as_Cast); break;
    case ExprKind::Closure: h.expr_closure(e.as_Closure); break;
    case ExprKind::Const: h.expr_const(e.as_Const); break;
    case ExprKind::Continue: h.expr_continue(e.as_Continue); break;
    case ExprKind::Field: h.expr_field(e.as_Field); break;
    case ExprKind::ForLoop: h.expr_for_loop(e.as_ForLoop); break;
    case ExprKind::Group: h.expr_group(e.as_Group); break;
    case ExprKind::If: h.expr_if(e.as_If); break;
    case ExprKind::Index: h.expr_index(e.as_Index); break;
    case ExprKind::Let: h.expr_let(e.as_Let); break;
    case ExprKind::Loop: h.expr_loop(e.as_Loop); break;
    case ExprKind::Macro: h.expr_macro(e.as_Macro); break;
    case ExprKind::Match: h.expr_match(e.as_Match); break;
    case ExprKind::MethodCall: h.expr_method_call(e.as_MethodCall); break;
    case ExprKind::Paren: h.expr_paren(e.as_Paren); break;
    case ExprKind::Range: h.expr_range(e.as_Range); break;
    case ExprKind::RawAddr: h.expr_raw_addr(e.as_RawAddr); break;
    case ExprKind::Reference: h.expr_reference(e.as_Reference); break;
    case ExprKind::Repeat: h.expr_repeat(e.as_Repeat); break;
    case ExprKind::Return: h.expr_return(e.as_Return); break;
    case ExprKind::Struct: h.expr_struct(e.as_Struct); break;
    case ExprKind::Try: h.expr_try(e.as_Try); break;
    case ExprKind::TryBlock: h.expr_try_block(e.as_TryBlock); break;
    case ExprKind::Tuple: h.expr_tuple(e.as_Tuple); break;
    case ExprKind::Unary: h.expr_unary(e.as_Unary); break;
    case ExprKind::Unsafe: h.expr_unsafe(e.as_Unsafe); break;
    case ExprKind::While: h.expr_while(e.as_While); break;
    case ExprKind::Yield: h.expr_yield(e.as_Yield); break;
    case ExprKind::Lit:
    case ExprKind::Infer:
    case ExprKind::Verbatim:
      break;
  }
}

// A label's name is a lifetime node, so `'outer: loop {}` brings `'outer` to the lifetime hook. A
// table that renames or collects real lifetimes has to stop it in its label hook.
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
  h.at(n.left, &H::expr);
  h.at(n.right, &H::expr);
}
template <class H>
void expr_async(H& h, N<H, ExprAsync>& n) {
  h.at(n.block, &H::block);
}
template <class H>
void expr_await(H& h, N<H, ExprAwait>& n) {
  h.at(n.base, &H::expr);
}
template <class H>
void expr_binary(H& h, N<H, ExprBinary>& n) {
  h.at(n.left, &H::expr);
  h.at(n.right, &H::expr);
}
template <class H>
void expr_block(H& h, N<H, ExprBlock>& n) {
  maybe_label(h, n.label);
  h.at(n.block, &H::block);
}
template <class H>
void expr_break(H& h, N<H, ExprBreak>& n) {
  // A use of a label goes to label_use, its declaration to label, so a table can tell `break 'a`
  // from `'a: loop`. It must supply both hooks.
  if (n.label) h.label_use(*n.label);
  maybe_expr(h, n.expr);
}
template <class H>
void expr_call(H& h, N<H, ExprCall>& n) {
  h.at(n.func, &H::expr);
  each_expr(h, n.args);
}
template <class H>
void expr_cast(H& h, N<H, ExprCast>& n) {
  h.at(n.expr, &H::expr);
  h.at(n.ty, &H::type);
}
// `for<'a> |x: &'a u8| -> u8 { *x }` gives the binder, the parameter, the return type and then the
// body. The body is an expression, whether or not it has braces.
template <class H>
void expr_closure(H& h, N<H, ExprClosure>& n) {
  if (n.lifetimes) h.bound_lifetimes(*n.lifetimes);
  h.each(n.inputs.items, &H::closure_param);
  h.return_type(n.output);
  h.at(n.body, &H::expr);
}
template <class H>
void closure_param(H& h, N<H, ClosureParam>& n) {
  each_attribute(h, n.attrs);
  h.at(n.pat, &H::pat);
  // Closure parameters may omit the type: `|x|` ends after the pattern.
  if (n.ty) h.at(*n.ty, &H::type);
}
template <class H>
void expr_const(H& h, N<H, ExprConst>& n) {
  h.at(n.block, &H::block);
}
template <class H>
void expr_continue(H& h, N<H, ExprContinue>& n) {
  if (n.label) h.label_use(*n.label);
}
template <class H>
void expr_field(H& h, N<H, ExprField>& n) {
  h.at(n.base, &H::expr);
}
template <class H>
void expr_for_loop(H& h, N<H, ExprForLoop>& n) {
  maybe_label(h, n.label);
  h.at(n.pat, &H::pat);
  h.at(n.expr, &H::expr);
  h.at(n.body, &H::block);
}
template <class H>
void expr_group(H& h, N<H, ExprGroup>& n) {
  h.at(n.expr, &H::expr);
}
// The else part is an expression, not a block. In `if a {} else if b {}` the second `if` therefore
// comes back through the expr hook, one level deeper for each link of the chain.
template <class H>
void expr_if(H& h, N<H, ExprIf>& n) {
  h.at(n.cond, &H::expr);
  h.at(n.then_branch, &H::block);
  maybe_expr(h, n.else_branch);
}
template <class H>
void expr_index(H& h, N<H, ExprIndex>& n) {
  h.at(n.expr, &H::expr);
  h.at(n.index, &H::expr);
}
template <class H>
void expr_let(H& h, N<H, ExprLet>& n) {
  h.at(n.pat, &H::pat);
  h.at(n.expr, &H::expr);
}
template <class H>
void expr_loop(H& h, N<H, ExprLoop>& n) {
  maybe_label(h, n.label);
  h.at(n.body, &H::block);
}
template <class H>
void expr_macro(H& h, N<H, ExprMacro>& n) {
  h.macro(n.mac);
}
template <class H>
void expr_match(H& h, N<H, ExprMatch>& n) {
  h.at(n.expr, &H::expr);
  // Inner attributes stand inside the braces, so in `match x { #![a] … }` they follow `x` and
  // precede the arms.
  each_attribute(h, n.inner_attrs);
  h.each(n.arms, &H::arm);
}
template <class H>
void arm(H& h, N<H, Arm>& n) {
  each_attribute(h, n.attrs);
  h.at(n.pat, &H::pat);
  // In `Some(n) if n > 0 => n` the condition comes between the pattern that binds `n` and the
  // body, so a table that tracks bindings already knows `n` when it gets here.
  if (n.guard) h.at(n.guard->cond, &H::expr);
  h.at(n.body, &H::expr);
}
// Receiver first, then `::<T>`, then the arguments. The method name is not a path and gets no
// hook, so `x.f::<T>(y)` hands on `x`, `T` and `y`.
template <class H>
void expr_method_call(H& h, N<H, ExprMethodCall>& n) {
  h.at(n.receiver, &H::expr);
  if (n.turbofish) h.angle_bracketed_args(*n.turbofish);
  each_expr(h, n.args);
}
template <class H>
void expr_paren(H& h, N<H, ExprParen>& n) {
  h.at(n.expr, &H::expr);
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
  h.at(n.expr, &H::expr);
}
template <class H>
void expr_reference(H& h, N<H, ExprReference>& n) {
  h.at(n.expr, &H::expr);
}
// `[e; n]`: both parts go to the expr hook, which cannot tell element from length; a table that
// must treat the length as a constant does so in expr_repeat.
template <class H>
void expr_repeat(H& h, N<H, ExprRepeat>& n) {
  h.at(n.expr, &H::expr);
  h.at(n.len, &H::expr);
}
template <class H>
void expr_return(H& h, N<H, ExprReturn>& n) {
  maybe_expr(h, n.expr);
}
template <class H>
void expr_struct(H& h, N<H, ExprStruct>& n) {
  value_path(h, n.qself, n.path);
  h.each(n.fields.items, &H::field_value);
  // The base in `S { a: 1, ..base }` is a whole expression and comes last. When it is absent,
  // nothing is called.
  maybe_expr(h, n.rest);
}
// The shorthand `S { a }` holds the path `a` as its value; it is walked
// like any other value, and holds no type or lifetime.
template <class H>
void field_value(H& h, N<H, FieldValue>& n) {
  each_attribute(h, n.attrs);
  h.at(n.expr, &H::expr);
}
template <class H>
void expr_try(H& h, N<H, ExprTry>& n) {
  h.at(n.expr, &H::expr);
}
template <class H>
void expr_try_block(H& h, N<H, ExprTryBlock>& n) {
  h.at(n.block, &H::block);
}
template <class H>
void expr_tuple(H& h, N<H, ExprTuple>& n) {
  each_expr(h, n.elems);
}
template <class H>
void expr_unary(H& h, N<H, ExprUnary>& n) {
  h.at(n.expr, &H::expr);
}
template <class H>
void expr_unsafe(H& h, N<H, ExprUnsafe>& n) {
  h.at(n.block, &H::block);
}
template <class H>
void expr_while(H& h, N<H, ExprWhile>& n) {
  maybe_label(h, n.label);
  h.at(n.cond, &H::expr);
  h.at(n.body, &H::block);
}
template <class H>
void expr_yield(H& h, N<H, ExprYield>& n) {
  maybe_expr(h, n.expr);
}

// ---- items ------------------------------------------------------------------

template <class H, class Vec>
void each_item(H& h, Vec& items) {
  h.each(items, &H::item);
}

// Unlike `expr`, this hands on no attributes: the items hold their own, and the descents below
// pass them on. Members of traits, impls and foreign modules are items as well, so item_fn sees
// methods along with free functions.
template <class H>
void item(H& h, N<H, Item>& n) {
  auto& i = n.node;
  switch (i.kind) {
    case ItemKind::Fn: h.item_fn(i.as_Fn); break;
    case ItemKind::Data: h.item_data(i.as_Data); break;
    case ItemKind::Const: h.item_const(i.as_Const); break;
    case ItemKind::Static: h.item_static(i.as_Static); break;
    case ItemKind::Type: h.item_type(i.as_Type); break;
    case ItemKind::Trait: h.item_trait(i.as_Trait); break;
    case ItemKind::TraitAlias: h.item_trait_alias(i.as_TraitAlias); break;
    case ItemKind::Impl: h.item_impl(i.as_Impl); break;
    case ItemKind::Mod: h.item_mod(i.as_Mod); break;
    case ItemKind::Use: h.item_use(i.as_Use); break;
    case ItemKind::ExternCrate: h.item_extern_crate(i.as_ExternCrate); break;
    case ItemKind::ForeignMod: h.item_foreign_mod(i.as_ForeignMod); break;
    case ItemKind::Macro: h.item_macro(i.as_Macro); break;
    case ItemKind::Verbatim:
      break;
  }
}

template <class H>
void item_fn(H& h, N<H, ItemFn>& n) {
  each_attribute(h, n.attrs);
  h.visibility(n.vis);
  h.signature(n.sig);
  // Functions declared without a body, such as `fn f();` in a trait, end after the signature.
  if (n.body) h.at(*n.body, &H::block);
}
// In `fn f<T>(x: T) -> T where T: Clone` the parameters and the return type come between the two
// halves of the generics. That is why the signature, and not item_fn, makes both calls.
template <class H>
void signature(H& h, N<H, Signature>& n) {
  h.generics(n.generics);
  h.each(n.inputs.items, &H::fn_arg);
  if (n.variadic) h.variadic(*n.variadic);
  h.return_type(n.output);
  where_of(h, n.generics);
}
template <class H>
void fn_arg(H& h, N<H, FnArg>& n) {
  switch (n.node.kind) {
    case FnArgKind::Receiver:
      h.receiver(n.node.as_Receiver);
      break;
    case FnArgKind::Typed:
      h.fn_arg_typed(n.node.as_Typed);
      break;
  }
}
// `&'a self` hands on just `'a`, and `self: Box<Self>` just the type. A plain `self` leaves
// nothing after its attributes.
template <class H>
void receiver(H& h, N<H, Receiver>& n) {
  each_attribute(h, n.attrs);
  if (n.lifetime) h.lifetime(*n.lifetime);
  if (n.ty) h.at(*n.ty, &H::type);
}
template <class H>
void fn_arg_typed(H& h, N<H, FnArgTyped>& n) {
  each_attribute(h, n.attrs);
  h.at(n.pat, &H::pat);
  h.at(n.ty, &H::type);
}
template <class H>
void variadic(H& h, N<H, Variadic>& n) {
  each_attribute(h, n.attrs);
  if (n.pat) h.at(*n.pat, &H::pat);
}
// Attributes and visibility are part of the input, so derive_input walks them and they must not be
// repeated here. A struct declared inside a function body thus reaches the same hook as the derive
// input itself.
template <class H>
void item_data(H& h, N<H, ItemData>& n) {
  h.derive_input(n.input);
}
template <class H>
void item_const(H& h, N<H, ItemConst>& n) {
  each_attribute(h, n.attrs);
  h.visibility(n.vis);
  h.generics(n.generics);
  h.at(n.ty, &H::type);
  // An associated const of a trait may have no value, as in `const N: usize;`.
  maybe_expr(h, n.value);
  where_of(h, n.generics);  // `const C<T>: T = v where …;`
}
template <class H>
void item_static(H& h, N<H, ItemStatic>& n) {
  each_attribute(h, n.attrs);
  h.visibility(n.vis);
  h.at(n.ty, &H::type);
  maybe_expr(h, n.value);
}
template <class H>
void item_type(H& h, N<H, ItemType>& n) {
  each_attribute(h, n.attrs);
  h.visibility(n.vis);
  h.generics(n.generics);
  each_bound(h, n.bounds);
  where_of(h, n.generics);
  if (n.ty) h.at(*n.ty, &H::type);
  // A type alias has two places for a where clause, before the `=` and after the type. The first
  // is kept in the generics and the second here, so each is walked where it stands.
  if (n.where_after) h.where_clause(*n.where_after);
}
template <class H>
void item_trait(H& h, N<H, ItemTrait>& n) {
  each_attribute(h, n.attrs);
  h.visibility(n.vis);
  h.generics(n.generics);
  each_bound(h, n.supertraits);
  where_of(h, n.generics);
  // Written after the opening brace, so they come after the where clause and before the members.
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
// For `impl<T> Tr<T> for S<T>` the path hook gets `Tr<T>` and the type hook gets `S<T>`. The `T`
// inside the trait's arguments still reaches the type hook, through path_segment. An inherent impl
// has no trait path and goes straight to the self type.
template <class H>
void item_impl(H& h, N<H, ItemImpl>& n) {
  each_attribute(h, n.attrs);
  h.generics(n.generics);
  if (n.trait_path) h.path(*n.trait_path);
  h.at(n.self_ty, &H::type);
  where_of(h, n.generics);
  each_attribute(h, n.inner_attrs);
  each_item(h, n.items);
}
// The outer attributes precede the visibility, while the inner ones stand within the module's
// braces, hence the two separate calls.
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
// Like the macro forms of types, patterns, expressions and statements, this ends in the macro
// hook, so a table can catch the macro calls of these five places in one function.
template <class H>
void item_macro(H& h, N<H, ItemMacro>& n) {
  each_attribute(h, n.attrs);
  h.macro(n.mac);
}

}  // namespace mintlend::syntax::descend
