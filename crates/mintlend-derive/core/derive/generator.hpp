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

// One entry of an impl parameter list as the implementation declares it:
// its outer attributes but this derive's own, then for a type parameter its
// name and, only when it has bounds, the colon and the bounds; for a const
// parameter `const N: Ty`. A default is never written.
void print_impl_param(const syntax::TypeParam& param, tokens::TokenStream& out);
void print_impl_param(const syntax::ConstParam& param, tokens::TokenStream& out);
void print_impl_param(const syntax::GenericParam& param, tokens::TokenStream& out);

// The entries joined by `,`, no trailing comma.
tokens::TokenStream impl_param_list(const tokens::Vector<syntax::GenericParam>& params);

// The identifiers joined by `,`, no trailing comma, each with its span.
tokens::TokenStream ident_list(const tokens::Vector<syntax::Ident>& names);

}  // namespace mintlend::derive
