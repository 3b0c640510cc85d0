// The core's failures: a message and nothing else. They are thrown inside
// the core and caught by the hosts (hosts/bridge.cpp), never crossing the C
// ABI. Out of memory stays std::bad_alloc (from <new>).
#pragma once

#include "tokens/string.hpp"

namespace mintlend::tokens {

class Error {
 public:
  explicit Error(String message) : message_(static_cast<String&&>(message)) {}
  const char* what() const { return message_.c_str(); }
  const String& message() const { return message_; }

 private:
  String message_;
};

// A fault of the derive itself (a malformed template, an unexpected
// state), reported by the host as an internal error.
class InternalError : public Error {
 public:
  using Error::Error;
};

}  // namespace mintlend::tokens
