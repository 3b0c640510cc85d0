// Rewriting traversal over a tree the caller owns (rewriters deep-copy
// first, then fold the copy in place): one overridable hook per node kind;
// each default
// hook descends into the node's children in source order. Macro tokens,
// attribute contents and verbatim tokens are never entered.
#pragma once

#include "syntax/data.hpp"

namespace mintlend::syntax {

class Fold {
 public:
  virtual ~Fold() = default;

  virtual void fold_lifetime(Lifetime& node);
  virtual void fold_path(Path& node);  // paths that are not types (trait paths, value paths)
  virtual void fold_path_segment(PathSegment& node);
  virtual void fold_generic_argument(GenericArgument& node);
  virtual void fold_angle_bracketed_args(AngleBracketedArgs& node);
  virtual void fold_parenthesized_args(ParenthesizedArgs& node);
  virtual void fold_return_type(ReturnType& node);
  virtual void fold_qself(QSelf& node);
  virtual void fold_macro(Macro& node);  // the path only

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
  virtual void fold_type_macro(TypeMacro& node);

  virtual void fold_type_param_bound(TypeParamBound& node);
  virtual void fold_trait_bound(TraitBound& node);
  virtual void fold_precise_capture(PreciseCapture& node);
  virtual void fold_bound_lifetimes(BoundLifetimes& node);
  virtual void fold_generic_param(GenericParam& node);
  virtual void fold_generics(Generics& node);
  virtual void fold_where_predicate(WherePredicate& node);

  virtual void fold_expr(Expr& node);  // dispatches on the kind
};

}  // namespace mintlend::syntax
