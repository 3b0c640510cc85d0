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
  Box() : ptr_(std::make_unique<T>()) {}
  Box(T value) : ptr_(std::make_unique<T>(std::move(value))) {}  // NOLINT(google-explicit-constructor)
  Box(const Box& other) : ptr_(std::make_unique<T>(*other.ptr_)) {}
  Box(Box&& other) noexcept = default;
  Box& operator=(const Box& other) {
    if (this != &other) ptr_ = std::make_unique<T>(*other.ptr_);
    return *this;
  }
  Box& operator=(Box&& other) noexcept = default;
  ~Box() = default;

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

}  // namespace mintlend::syntax
