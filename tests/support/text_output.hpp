// Writing a token text to a stream, so that gtest shows Text values in
// failure messages (and `<< token.text` works in them) instead of bytes.
#pragma once

#include <ostream>

#include "tokens/text.hpp"

namespace mintlend::tokens {

inline std::ostream& operator<<(std::ostream& out, Text text) { return out << text.view(); }

}  // namespace mintlend::tokens
