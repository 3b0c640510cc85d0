// The derive's entry: one input token stream in, one output stream out.
#pragma once

#include <stdexcept>
#include <string>

#include "tokens/token.hpp"

namespace mintlend::derive {

// The one specified abort (a union): the host turns it into a panic with
// this message. Any other exception that reaches a host is an internal
// error of the derive.
class DeriveAbort : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses the item and returns the implementation or compile-error tokens.
// Throws DeriveAbort for a union.
tokens::TokenStream ml_derive(const tokens::TokenStream& input);

}  // namespace mintlend::derive
