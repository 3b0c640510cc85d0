#include "tokens/token.hpp"

namespace mintlend::tokens {

std::size_t TokenStream::tree_count() const {
  std::size_t n = 0;
  for (std::size_t i = 0; i < tokens.size(); i = next_sibling(i)) ++n;
  return n;
}

TokenStream TokenStream::group_contents(std::size_t i) const {
  TokenStream out;
  auto first = tokens.begin() + static_cast<std::ptrdiff_t>(i + 1);
  out.tokens.assign(first, first + tokens[i].group_size);
  return out;
}

}  // namespace mintlend::tokens
