// The item's own generic declarations as the implementation restates them,
// so that the implementation declares everything it names and both of its
// types are well-formed under its where clause: parameter lists without
// this derive's attributes, const parameters, and the item's bounds
// instantiated for one side of the implementation, or for both at once.
#pragma once


#include "derive/replace_lifetime.hpp"
#include "syntax/generics.hpp"

namespace mintlend::derive {

// `#[mintlend(...)]` and the like: the helper attribute is in scope only on
// the item, so the implementation must not repeat it.
bool is_own_helper_attr(const syntax::Attribute& attr);

// Whether a bound is a relaxation (`?Sized`): it means something only where
// the parameter is declared.
bool is_relaxed_bound(const syntax::TypeParamBound& bound);

// The where clause of the implementation under construction, as tokens.
// Generated predicates are always kept, duplicates included; a restated
// bound that prints token for token like one already written (or like a
// declaration in the parameter list) is left out. A trailing `+` takes no
// part in that comparison, wherever it ends a bound list (`U: Clone +`,
// `U: Tr<Box<dyn A +>>`): rustc reads it as if absent. The comparison keys
// are hashed, so that a where clause of many predicates (as macros write)
// is restated in time proportional to its size.
class WherePredicates {
 public:
  // A predicate the derive writes itself.
  void push_generated(tokens::TokenStream predicate);
  void push_restated(const tokens::Optional<syntax::WherePredicate>& predicate);
  // `P: Bound` as the parameter list declares it, for the comparison only.
  void note_declared(const syntax::TypeParam& param);

  const tokens::Vector<tokens::TokenStream>& predicates() const { return predicates_; }

  // Every predicate followed by `,` (the field-by-field form), written at
  // the end of `out`.
  void write_terminated(tokens::TokenStream& out) const;
  // `,` between predicates only (the copy-or-clone form).
  tokens::TokenStream print_separated() const;

 private:
  // Records the key; false when it was already there.
  bool insert_key(const tokens::TokenStream& printed);
  void grow_slots();

  tokens::Vector<tokens::TokenStream> predicates_;
  // What the predicates and the declarations are compared by: their
  // texts, with their hashes, and an open-addressed table of indices into
  // them (each slot the index plus one, zero when free).
  tokens::Vector<tokens::Text> keys_;
  tokens::Vector<std::uint64_t> hashes_;
  tokens::Vector<std::uint32_t> slots_;
};

// One side's instance of a where-clause predicate (`rewrite` is that side's
// renaming; a plain Fold restates it as written). With `keep_relaxed`,
// relaxed bounds stay on a bare type parameter that is not may-borrow
// (`V: ?Sized` is valid where the implementation declares `V`, and needed
// for an unsized `V`); they are removed everywhere else. Nothing when no
// bound is left.
tokens::Optional<syntax::WherePredicate> restate_predicate(const syntax::WherePredicate& predicate,
                                                        syntax::Fold& rewrite, const ParamMap& params,
                                                        bool keep_relaxed);

// One side's instance of the bounds written on a type parameter, as the
// predicate `P: Bounds` (the parameter renamed as the side renames it),
// relaxed bounds removed, and so are the bounds that `make_higher_ranked`
// writes into the parameter list for both sides. Nothing when no bound is
// left.
tokens::Optional<syntax::WherePredicate> restate_param_bounds(const syntax::TypeParam& param, syntax::Fold& rewrite,
                                                           const ParamMap& params);

// One side's instance of the bounds written on the item's lifetime
// parameter (`'a: 'static` gives `'ml: 'static`); nothing without bounds.
tokens::Optional<syntax::WherePredicate> restate_lifetime_bounds(const syntax::LifetimeParam& param,
                                                              syntax::Fold& rewrite);

// Two where clauses that differ only in lifetimes (`T: Tr<'ml>` and
// `T: Tr<'ml_inner>`) make rustc give up with "multiple impls or where
// clauses satisfying" whenever it must prove either. So a trait bound that
// names the item's lifetime and no may-borrow parameter, on a parameter
// that is not may-borrow, is written once for both sides, higher-ranked
// over a fresh lifetime (`T: for<'ml_any> Tr<'ml_any>`), as in a where
// clause; its outlives bounds, and a bound that names a may-borrow
// parameter, keep one instance a side. Rewrites the parameter-list entry
// in place.
void make_higher_ranked(syntax::TypeParam& param, const ParamMap& params);

// Both sides' instances of a where-clause predicate, by the same rule:
// when the bounded type names no may-borrow parameter, and it or one of
// its trait bounds names the item's lifetime, the trait bounds that name
// no may-borrow parameter are written once, higher-ranked (`&'a str: Copy`
// gives `for<'ml_any> &'ml_any str: Copy`), the other bounds once a side;
// any other predicate is restated once a side.
void restate_for_both_sides(const syntax::WherePredicate& predicate, ReplaceLifetime& implementing_side,
                            ReplaceLifetimeAndTy& source_side, const ParamMap& params, WherePredicates& out);

}  // namespace mintlend::derive
