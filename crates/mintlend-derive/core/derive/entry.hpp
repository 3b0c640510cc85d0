// The derive's entry: one input token stream in, one output stream out.
#pragma once


#include "derive/abort.hpp"
#include "tokens/token.hpp"

namespace mintlend::derive {

// Parses the item and returns the implementation or compile-error tokens.
// Throws DeriveAbort for a union.
tokens::TokenStream ml_derive(const tokens::TokenStream& input);

}  // namespace mintlend::derive
