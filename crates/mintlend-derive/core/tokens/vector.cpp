/*
 * Grows and frees the untyped heap buffers behind Vector<T>, which passes in its element size.
 */
#include "tokens/vector.hpp"

#include <cstdlib>
#include <new>

namespace mintlend::tokens::detail {

void* grow_heap_array(void* data, std::size_t size, std::size_t& capacity, std::size_t need) {
  std::size_t fresh_capacity = capacity * 2 > need ? capacity * 2 : need;
  if (fresh_capacity < 4) fresh_capacity = 4;
  if (fresh_capacity > static_cast<std::size_t>(-1) / size) throw std::bad_alloc();
  void* fresh = std::realloc(data, fresh_capacity * size);  // NOLINT(cppcoreguidelines-no-malloc)
  // A failed realloc leaves the old block allocated, and `capacity` is not yet changed, so the
  // caller's vector stays valid.
  if (fresh == nullptr) throw std::bad_alloc();
  capacity = fresh_capacity;
  return fresh;
}

void free_heap_array(void* data) { std::free(data); }  // NOLINT(cppcoreguidelines-no-malloc)

}  // namespace mintlend::tokens::detail
