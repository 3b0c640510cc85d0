// Vector<T>: a growable array of plain T on the heap, freed when it goes,
// for work lists and tables that must not outlive the function that
// builds them (an arena's List would keep them until the expansion ends).
// Moves, never copies implicitly (copy() does). The growth is one
// function for every T.
#pragma once

#include <cstddef>
#include <cstring>

#include "tokens/traits.hpp"

namespace mintlend::tokens {

namespace detail {
// `data` (`capacity` elements of `size` bytes) moved to a buffer of at
// least `need` elements, its contents kept; `capacity` is updated. Throws
// std::bad_alloc.
void* grow_heap_array(void* data, std::size_t size, std::size_t& capacity, std::size_t need);
void free_heap_array(void* data);
}  // namespace detail

template <class T>
class Vector {
 public:
  Vector() = default;
  // `count` copies of `value`.
  Vector(std::size_t count, const T& value) { resize(count, value); }
  Vector(Vector&& other) noexcept : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
    other.data_ = nullptr, other.size_ = 0, other.capacity_ = 0;
  }
  Vector& operator=(Vector&& other) noexcept {
    if (this != &other) {
      detail::free_heap_array(data_);
      data_ = other.data_, size_ = other.size_, capacity_ = other.capacity_;
      other.data_ = nullptr, other.size_ = 0, other.capacity_ = 0;
    }
    return *this;
  }
  Vector(const Vector&) = delete;
  Vector& operator=(const Vector&) = delete;
  ~Vector() { detail::free_heap_array(data_); }

  Vector copy() const {
    Vector out;
    out.append(data_, size_);
    return out;
  }

  // Tools and tests take the elements as their own containers
  // (std::vector): any type with an allocator_type made from a range.
  template <class C>
    requires requires { typename C::allocator_type; C(static_cast<const T*>(nullptr), static_cast<const T*>(nullptr)); }
  operator C() const {  // NOLINT(google-explicit-constructor)
    return C(data_, data_ + size_);
  }
  friend bool operator==(const Vector& a, const Vector& b) {
    if (a.size_ != b.size_) return false;
    for (std::size_t i = 0; i < a.size_; ++i) {
      if (!(a.data_[i] == b.data_[i])) return false;
    }
    return true;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T& front() { return data_[0]; }
  const T& front() const { return data_[0]; }
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }

  void reserve(std::size_t capacity) {
    if (capacity > capacity_) grow(capacity);
  }
  void push_back(const T& item) {
    if (size_ == capacity_) {
      // `item` may be an element of this vector: copy it before growing.
      T copy = item;
      grow(size_ + 1);
      data_[size_++] = copy;
      return;
    }
    data_[size_++] = item;
  }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    push_back(T{static_cast<Args&&>(args)...});
    return data_[size_ - 1];
  }
  void append(const T* first, std::size_t count) {
    if (count == 0) return;
    if (size_ + count > capacity_) grow(size_ + count);
    std::memcpy(static_cast<void*>(data_ + size_), first, count * sizeof(T));
    size_ += count;
  }
  // The elements' buffer (from malloc) handed to the caller, who frees
  // it with free(); this vector is left empty. Null when it has none.
  T* release() {
    T* out = data_;
    data_ = nullptr, size_ = 0, capacity_ = 0;
    return out;
  }

  void pop_back() { --size_; }
  void clear() { size_ = 0; }
  void resize(std::size_t size, const T& value = T{}) {
    if (size > capacity_) grow(size);
    for (std::size_t i = size_; i < size; ++i) data_[i] = value;
    size_ = size;
  }

 private:
  static_assert(is_plain<T>, "vector elements are moved with memcpy and never destroyed");
  void grow(std::size_t need) {
    data_ = static_cast<T*>(detail::grow_heap_array(data_, sizeof(T), capacity_, need));
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace mintlend::tokens
