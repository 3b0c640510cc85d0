// The derive's entry: one input token stream in, one output stream out.
#pragma once


#include "tokens/error.hpp"
#include "tokens/token.hpp"

namespace mintlend::derive {

// The one specified abort (a union): the host turns it into a panic with
// this message. Any other exception that reaches a host is an internal
// error of the derive.
class DeriveAbort : public tokens::Error {
 public:
  using tokens::Error::Error;
};

// Parses the item and returns the implementation or compile-error tokens.
// Throws DeriveAbort for a union.
tokens::TokenStream ml_derive(const tokens::TokenStream& input);

}  // namespace mintlend::derive
