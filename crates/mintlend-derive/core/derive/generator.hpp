// The generator: reads the item's generic parameters and helper attributes,
// then writes the copy-or-clone implementation, the field-by-field one, or
// one of the two compile errors. Throws DeriveAbort for a union.
#pragma once


#include "syntax/data.hpp"

namespace mintlend::derive {

inline constexpr tokens::StringView kMayBorrowListMessage =
    "#[mintlend(may_borrow)] on the struct takes in a comma separated list of type parameters, like so: "
    "`#[mintlend(may_borrow(A, B, C, D)]`";
inline constexpr tokens::StringView kMultipleLifetimesMessage =
    "derive(MintLend) cannot have multiple lifetime parameters";

// `lifetimes_in_item`: the names, without apostrophe, of lifetimes the
// item writes that the implementation's own lifetimes must not take.
tokens::TokenStream ml_derive_impl(const syntax::DeriveInput& input,
                                   const tokens::List<tokens::Text>& lifetimes_in_item);

}  // namespace mintlend::derive
