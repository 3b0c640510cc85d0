// The derive's one specified abort, thrown where the item cannot be read
// at all (a union) and caught only by the hosts.
#pragma once


#include "tokens/error.hpp"

namespace mintlend::derive {

// The host turns it into a panic with this message. Any other exception
// that reaches a host is an internal error of the derive.
class DeriveAbort : public tokens::Error {
 public:
  using tokens::Error::Error;
};

}  // namespace mintlend::derive
