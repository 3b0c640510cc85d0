// Vector<T>: a growable array of plain T on the heap, freed when it goes,
// for work lists and tables that must not outlive the function that
// builds them (an arena's List would keep them until the expansion ends).
// Moves, never copies implicitly (copy() does). The growth and the copies
// are written once on bytes, for every T; the typed accessors vanish
// where they are called.
//
// Every call may be given the vector's own elements (v.append(v.data(),
// v.size()), v.push_back(v[0]), v.resize(n, v[0])): they are read before
// the buffer they are in is freed.
#pragma once

#include <cstddef>
#include <cstring>

#include "tokens/inline.hpp"
#include "tokens/traits.hpp"

namespace mintlend::tokens {

namespace detail {
struct VectorFields {
  void* data = nullptr;
  std::size_t size = 0;
  std::size_t capacity = 0;
};
// Room for at least `need` elements of `element_size` bytes, the contents
// kept. Throws std::bad_alloc.
MINTLEND_NOINLINE void vector_reserve(VectorFields& vector, std::size_t element_size, std::size_t need);
// `count` elements at `first` added at the end; `first` may point into
// the vector itself. Throws std::bad_alloc.
MINTLEND_NOINLINE void vector_append(VectorFields& vector, std::size_t element_size, const void* first,
                                     std::size_t count);
void free_heap_array(void* data);
}  // namespace detail

template <class T>
class Vector {
 public:
  Vector() = default;
  // `count` copies of `value`.
  Vector(std::size_t count, const T& value) { resize(count, value); }
  MINTLEND_INLINE Vector(Vector&& other) noexcept : f_(other.f_) { other.f_ = detail::VectorFields{}; }
  MINTLEND_INLINE Vector& operator=(Vector&& other) noexcept {
    if (this != &other) {
      detail::free_heap_array(f_.data);
      f_ = other.f_;
      other.f_ = detail::VectorFields{};
    }
    return *this;
  }
  Vector(const Vector&) = delete;
  Vector& operator=(const Vector&) = delete;
  MINTLEND_INLINE ~Vector() { detail::free_heap_array(f_.data); }

  MINTLEND_INLINE Vector copy() const {
    Vector out;
    out.append(items(), f_.size);
    return out;
  }

  // Tools and tests take the elements as their own containers
  // (std::vector): any type with an allocator_type made from a range.
  template <class C>
    requires requires { typename C::allocator_type; C(static_cast<const T*>(nullptr), static_cast<const T*>(nullptr)); }
  operator C() const {  // NOLINT(google-explicit-constructor)
    return C(items(), items() + f_.size);
  }
  friend bool operator==(const Vector& a, const Vector& b) {
    if (a.f_.size != b.f_.size) return false;
    for (std::size_t i = 0; i < a.f_.size; ++i) {
      if (!(a[i] == b[i])) return false;
    }
    return true;
  }

  MINTLEND_INLINE std::size_t size() const { return f_.size; }
  MINTLEND_INLINE bool empty() const { return f_.size == 0; }
  MINTLEND_INLINE T* data() { return items(); }
  MINTLEND_INLINE const T* data() const { return items(); }
  MINTLEND_INLINE T* begin() { return items(); }
  MINTLEND_INLINE T* end() { return items() + f_.size; }
  MINTLEND_INLINE const T* begin() const { return items(); }
  MINTLEND_INLINE const T* end() const { return items() + f_.size; }
  MINTLEND_INLINE T& operator[](std::size_t i) { return items()[i]; }
  MINTLEND_INLINE const T& operator[](std::size_t i) const { return items()[i]; }
  MINTLEND_INLINE T& front() { return items()[0]; }
  MINTLEND_INLINE const T& front() const { return items()[0]; }
  MINTLEND_INLINE T& back() { return items()[f_.size - 1]; }
  MINTLEND_INLINE const T& back() const { return items()[f_.size - 1]; }

  MINTLEND_INLINE void reserve(std::size_t capacity) {
    if (capacity > f_.capacity) detail::vector_reserve(f_, sizeof(T), capacity);
  }
#if MINTLEND_FAST_PATHS
  void push_back(const T& item) {
    if (f_.size == f_.capacity) {
      const T copy = item;  // `item` may be an element, in the buffer that growth frees
      detail::vector_reserve(f_, sizeof(T), f_.size + 1);
      items()[f_.size++] = copy;
      return;
    }
    items()[f_.size++] = item;
  }
#else
  MINTLEND_INLINE void push_back(const T& item) { detail::vector_append(f_, sizeof(T), &item, 1); }
#endif
  template <class... Args>
  MINTLEND_INLINE T& emplace_back(Args&&... args) {
    push_back(T{static_cast<Args&&>(args)...});
    return items()[f_.size - 1];
  }
#if MINTLEND_FAST_PATHS
  // With room, `first` is read from before the end, where nothing is written.
  void append(const T* first, std::size_t count) {
    if (count <= f_.capacity - f_.size) {
      if (count != 0) std::memcpy(static_cast<void*>(items() + f_.size), first, count * sizeof(T));
      f_.size += count;
      return;
    }
    detail::vector_append(f_, sizeof(T), first, count);
  }
#else
  MINTLEND_INLINE void append(const T* first, std::size_t count) {
    detail::vector_append(f_, sizeof(T), first, count);
  }
#endif
  // The elements' buffer (from malloc) handed to the caller, who frees
  // it with free(); this vector is left empty. Null when it has none.
  MINTLEND_INLINE T* release() {
    T* out = items();
    f_ = detail::VectorFields{};
    return out;
  }

  MINTLEND_INLINE void pop_back() { --f_.size; }
  MINTLEND_INLINE void clear() { f_.size = 0; }
  void resize(std::size_t size, const T& value = T{}) {
    const T fill = value;  // `value` may be an element, in the buffer that growth frees
    reserve(size);
    for (std::size_t i = f_.size; i < size; ++i) items()[i] = fill;
    f_.size = size;
  }

 private:
  static_assert(is_plain<T>, "vector elements are moved with memcpy and never destroyed");
  MINTLEND_INLINE T* items() const { return static_cast<T*>(f_.data); }

  detail::VectorFields f_;
};

}  // namespace mintlend::tokens
