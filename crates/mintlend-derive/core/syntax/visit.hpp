// Read-only traversal: one overridable hook per node kind; each default
// hook descends into the node's children in source order. Macro tokens,
// attribute contents and verbatim tokens are never entered.
#pragma once

#include "syntax/data.hpp"

namespace mintlend::syntax {

class Visit {
 public:
  virtual ~Visit() = default;

  virtual void visit_lifetime(const Lifetime& node);
  virtual void visit_path(const Path& node);  // paths that are not types (trait paths, value paths)
  virtual void visit_path_segment(const PathSegment& node);
  virtual void visit_generic_argument(const GenericArgument& node);
  virtual void visit_angle_bracketed_args(const AngleBracketedArgs& node);
  virtual void visit_parenthesized_args(const ParenthesizedArgs& node);
  virtual void visit_return_type(const ReturnType& node);
  virtual void visit_qself(const QSelf& node);
  virtual void visit_macro(const Macro& node);  // the path only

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
  virtual void visit_type_macro(const TypeMacro& node);

  virtual void visit_type_param_bound(const TypeParamBound& node);
  virtual void visit_trait_bound(const TraitBound& node);
  virtual void visit_precise_capture(const PreciseCapture& node);
  virtual void visit_bound_lifetimes(const BoundLifetimes& node);
  virtual void visit_generic_param(const GenericParam& node);
  virtual void visit_generics(const Generics& node);
  virtual void visit_where_predicate(const WherePredicate& node);

  virtual void visit_expr(const Expr& node);  // dispatches on the kind
};

}  // namespace mintlend::syntax
