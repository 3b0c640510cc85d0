// Ptr<T>: a child node in the arena. Nodes are immutable once made, so
// copying a Ptr shares the subtree; a rewrite makes new nodes for what it
// changes (see fold.hpp). A default Ptr is null: parsers and builders
// always set the children a node must have.
#pragma once

#include "tokens/arena.hpp"
#include "tokens/inline.hpp"
#include "tokens/traits.hpp"

namespace mintlend::syntax {

template <class T>
class Ptr {
 public:
  constexpr Ptr() = default;
  // A copy of `value` in the current arena.
  MINTLEND_INLINE Ptr(const T& value)  // NOLINT(google-explicit-constructor)
      : ptr_(static_cast<const T*>(tokens::copy_to_current_arena(&value, sizeof(T), alignof(T)))) {
    static_assert(tokens::is_plain<T>, "nodes live in the arena, never destroyed");
  }

  MINTLEND_INLINE const T& operator*() const { return *ptr_; }
  MINTLEND_INLINE const T* operator->() const { return ptr_; }
  MINTLEND_INLINE const T& get() const { return *ptr_; }
  MINTLEND_INLINE const T* raw() const { return ptr_; }
  MINTLEND_INLINE explicit operator bool() const { return ptr_ != nullptr; }

  // Identity, not structure: whether both point at the same node.
  MINTLEND_INLINE friend bool operator==(Ptr a, Ptr b) { return a.ptr_ == b.ptr_; }

 private:
  const T* ptr_ = nullptr;
};

}  // namespace mintlend::syntax
