// The implementation's generic parameter list and the item type's
// arguments, as both forms of the implementation write them.
#pragma once


#include "syntax/generics.hpp"

namespace mintlend::derive {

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
