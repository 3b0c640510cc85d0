// Writing the core's strings to a stream, so that gtest shows Text,
// StringView and String values in failure messages (and `<< token.text`
// works in them) instead of bytes.
#pragma once

#include <ostream>
#include <string_view>

#include "tokens/string.hpp"
#include "tokens/text.hpp"

namespace mintlend::tokens {

inline std::ostream& operator<<(std::ostream& out, StringView text) {
  return out << std::string_view(text.data(), text.size());
}
inline std::ostream& operator<<(std::ostream& out, Text text) { return out << text.view(); }
inline std::ostream& operator<<(std::ostream& out, const String& text) { return out << text.view(); }

}  // namespace mintlend::tokens
