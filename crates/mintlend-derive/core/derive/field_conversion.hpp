// The match arms of the field-by-field implementation: each variant bound
// field by field and rebuilt, every field cloned, copied or converted
// through its own type's `MintLend`, with the where-clause predicates the
// conversions need appended to `borrow_bounds`.
#pragma once


#include "derive/param_map.hpp"
#include "structure/structure.hpp"
#include "syntax/generics.hpp"

namespace mintlend::derive {

// A where-clause predicate that a field's conversion needs, as written.
// A field's conversion is made in a scratch arena: what of it lives in the
// arena is copied out with it (write_field_conversion), member by member.
struct BorrowBound {
  tokens::TokenStream predicate;
  // For a conversion predicate `TARGET: mintlend::MintLend<'ml, SOURCE>`,
  // the item's type parameters that TARGET or SOURCE names as types of
  // their own (`T` in `Vec<T>`, not in `T::Assoc`), each once: the
  // predicate implies that they outlive `'ml`. Empty for any other.
  tokens::List<tokens::Text> named_params;
  // For a conversion predicate whose SOURCE writes a reference at `'ml`
  // (`&'ml Option<&'ml TMLParamC>`), the companions it names there, each
  // once: the predicate is well-formed only if they outlive `'ml`.
  tokens::List<syntax::Ident> companions_at_borrow;
};

using BorrowBounds = tokens::Vector<BorrowBound>;

// `PATTERN => { BODY }` for every variant, in order, nothing between arms.
tokens::TokenStream variant_arms(const structure::VariantView& view, const ParamMap& param_map,
                                 BorrowBounds& borrow_bounds);
// The same, written at the end of `out`.
void write_variant_arms(const structure::VariantView& view, const ParamMap& param_map, BorrowBounds& borrow_bounds,
                        tokens::TokenStream& out);

// The arm's pattern: every field bound by `ref __binding_N`.
tokens::TokenStream variant_pattern(const structure::VariantInfo& variant);

// The arm's body: the variant rebuilt, one `convert_field` per field in order.
tokens::TokenStream variant_construction(const structure::VariantInfo& variant, const ParamMap& param_map,
                                         BorrowBounds& borrow_bounds);

// Whether `ty` holds the item's own type (`Name`, `Name<…>`, `Self`).
bool mentions_item_type(const syntax::Type& ty, const syntax::Ident& item_name);

// The expression for the field at `index` of its variant: `__binding_N.clone()`,
// `*__binding_N`, or `<TARGET as mintlend::MintLend<'ml, SOURCE>>::mint_lend(__binding_N)`.
// `item_name` is the deriving item's: a field that holds the item's own type
// does not require the implementation being written.
tokens::TokenStream convert_field(const syntax::Field& field, std::size_t index, const syntax::Ident& item_name,
                                  const ParamMap& param_map, BorrowBounds& borrow_bounds);
// The same written at the end of `out`, the field bound to `binding`.
void write_field_conversion(const syntax::Field& field, const syntax::Ident& binding, const syntax::Ident& item_name,
                            const ParamMap& param_map, BorrowBounds& borrow_bounds, tokens::TokenStream& out);

}  // namespace mintlend::derive
