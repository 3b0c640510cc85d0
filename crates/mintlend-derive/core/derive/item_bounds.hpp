// The item's own generic declarations as the implementation restates them,
// so that the implementation declares everything it names and both of its
// types are well-formed under its where clause: parameter lists without
// this derive's attributes, const parameters, and the item's bounds
// instantiated for one side of the implementation.
#pragma once

#include <optional>
#include <vector>

#include "derive/rename_params.hpp"
#include "syntax/generics.hpp"

namespace mintlend::derive {

// `#[mintlend(...)]` and the like: the helper attribute is in scope only on
// the item, so the implementation must not repeat it.
bool is_own_helper_attr(const syntax::Attribute& attr);

// Whether a bound is a relaxation (`?Sized`): it means something only where
// the parameter is declared.
bool is_relaxed_bound(const syntax::TypeParamBound& bound);

// The where clause of the implementation under construction. Generated
// predicates are always kept, duplicates included; a restated bound that
// prints token for token like one already written (or like a declaration in
// the parameter list) is left out.
class WherePredicates {
 public:
  void push_generated(syntax::WherePredicate predicate);
  void push_restated(std::optional<syntax::WherePredicate> predicate);
  // `P: Bound` as the parameter list declares it, for the comparison only.
  void note_declared(const syntax::TypeParam& param);

  const std::vector<syntax::WherePredicate>& predicates() const { return predicates_; }

  // Every predicate followed by `,` (the field-by-field form).
  tokens::TokenStream print_terminated() const;
  // `,` between predicates only (the copy-or-clone form).
  tokens::TokenStream print_separated() const;

 private:
  bool already_written(const tokens::TokenStream& printed) const;

  std::vector<syntax::WherePredicate> predicates_;
  std::vector<tokens::TokenStream> written_;  // printed forms, predicates and declarations
};

// One side's instance of a where-clause predicate, relaxed bounds removed;
// nothing when no bound is left.
std::optional<syntax::WherePredicate> restate_predicate(const syntax::WherePredicate& predicate,
                                                        RenameParams& rename);

// One side's instance of the bounds written on a type parameter, as the
// predicate `P: Bounds` (the parameter renamed as the side renames it),
// relaxed bounds removed; nothing when the parameter has no other bound.
std::optional<syntax::WherePredicate> restate_param_bounds(const syntax::TypeParam& param, RenameParams& rename);

// One side's instance of the bounds written on the item's lifetime
// parameter (`'a: 'static` gives `'ml: 'static`); nothing without bounds.
std::optional<syntax::WherePredicate> restate_lifetime_bounds(const syntax::LifetimeParam& param,
                                                              RenameParams& rename);

}  // namespace mintlend::derive
