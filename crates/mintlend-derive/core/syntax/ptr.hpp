// Ptr<T>: a child node in the arena. Nodes are immutable once made, so
// copying a Ptr shares the subtree; a rewrite makes new nodes for what it
// changes (see fold.hpp). A default Ptr is null: parsers and builders
// always set the children a node must have.
#pragma once

#include "tokens/arena.hpp"

namespace mintlend::syntax {

template <class T>
class Ptr {
 public:
  constexpr Ptr() = default;
  // A copy of `value` in the current arena.
  Ptr(const T& value) : ptr_(tokens::current_arena().make(value)) {}  // NOLINT(google-explicit-constructor)

  const T& operator*() const { return *ptr_; }
  const T* operator->() const { return ptr_; }
  const T& get() const { return *ptr_; }
  const T* raw() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

  // Identity, not structure: whether both point at the same node.
  friend bool operator==(Ptr a, Ptr b) { return a.ptr_ == b.ptr_; }

 private:
  const T* ptr_ = nullptr;
};

}  // namespace mintlend::syntax
