#include "tokens/vector.hpp"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace mintlend::tokens::detail {

namespace {

// How many elements a buffer that must hold `need` gets: at least twice
// what it had, so that appends stay amortized constant.
std::size_t grown_capacity(const VectorFields& vector, std::size_t element_size, std::size_t need) {
  std::size_t capacity = vector.capacity * 2 > need ? vector.capacity * 2 : need;
  if (capacity < 4) capacity = 4;
  if (capacity > static_cast<std::size_t>(-1) / element_size) throw std::bad_alloc();
  return capacity;
}

}  // namespace

void vector_reserve(VectorFields& vector, std::size_t element_size, std::size_t need) {
  std::size_t capacity = grown_capacity(vector, element_size, need);
  void* fresh = std::realloc(vector.data, capacity * element_size);  // NOLINT(cppcoreguidelines-no-malloc)
  if (fresh == nullptr) throw std::bad_alloc();
  vector.data = fresh;
  vector.capacity = capacity;
}

void vector_append(VectorFields& vector, std::size_t element_size, const void* first, std::size_t count) {
  if (count == 0) return;
  if (count > static_cast<std::size_t>(-1) - vector.size) throw std::bad_alloc();
  std::size_t need = vector.size + count;
  if (need > vector.capacity) {
    auto from = reinterpret_cast<std::uintptr_t>(first);
    auto begin = reinterpret_cast<std::uintptr_t>(vector.data);
    bool own = vector.data != nullptr && from >= begin && from < begin + vector.size * element_size;
    if (!own) {
      vector_reserve(vector, element_size, need);
    } else {
      // realloc would free the elements to be copied: a fresh buffer
      // takes them first, then the old one goes.
      std::size_t capacity = grown_capacity(vector, element_size, need);
      void* fresh = std::malloc(capacity * element_size);  // NOLINT(cppcoreguidelines-no-malloc)
      if (fresh == nullptr) throw std::bad_alloc();
      std::memcpy(fresh, vector.data, vector.size * element_size);
      std::memcpy(static_cast<unsigned char*>(fresh) + vector.size * element_size, first,
                  count * element_size);
      std::free(vector.data);  // NOLINT(cppcoreguidelines-no-malloc)
      vector.data = fresh;
      vector.capacity = capacity;
      vector.size = need;
      return;
    }
  }
  std::memcpy(static_cast<unsigned char*>(vector.data) + vector.size * element_size, first,
              count * element_size);
  vector.size = need;
}

void free_heap_array(void* data) { std::free(data); }  // NOLINT(cppcoreguidelines-no-malloc)

}  // namespace mintlend::tokens::detail
