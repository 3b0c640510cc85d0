// Box<T>: an owning pointer with value semantics. Copying a Box copies the
// pointee, so copying a syntax node copies the whole subtree. T may be
// incomplete where a Box<T> member is declared.
#pragma once

#include <memory>
#include <utility>

namespace mintlend::syntax {

template <class T>
class Box {
 public:
  Box();
  Box(T value);  // NOLINT(google-explicit-constructor)
  Box(const Box& other);
  Box(Box&& other) noexcept;
  Box& operator=(const Box& other);
  Box& operator=(Box&& other) noexcept;
  ~Box();

  T& operator*() { return *ptr_; }
  const T& operator*() const { return *ptr_; }
  T* operator->() { return ptr_.get(); }
  const T* operator->() const { return ptr_.get(); }
  T& get() { return *ptr_; }
  const T& get() const { return *ptr_; }

 private:
  // Never null: a moved-from Box may only be assigned to or destroyed.
  std::unique_ptr<T> ptr_;
};

// Defined out of line so that a Box<T> member may be declared (and the
// enclosing variant instantiated) before T is complete.
template <class T>
Box<T>::Box() : ptr_(std::make_unique<T>()) {}
template <class T>
Box<T>::Box(T value) : ptr_(std::make_unique<T>(std::move(value))) {}
template <class T>
Box<T>::Box(const Box& other) : ptr_(std::make_unique<T>(*other.ptr_)) {}
template <class T>
Box<T>::Box(Box&& other) noexcept : ptr_(std::move(other.ptr_)) {}
template <class T>
Box<T>& Box<T>::operator=(const Box& other) {
  if (this != &other) ptr_ = std::make_unique<T>(*other.ptr_);
  return *this;
}
template <class T>
Box<T>& Box<T>::operator=(Box&& other) noexcept {
  ptr_ = std::move(other.ptr_);
  return *this;
}
template <class T>
Box<T>::~Box() = default;

}  // namespace mintlend::syntax
