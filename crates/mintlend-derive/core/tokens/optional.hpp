// Optional<T>: a T or nothing, for the plain types of the core (arena
// nodes, tokens, spans, indices), with std::optional's interface:
// has_value(), a bool test, *, ->, value(), value_or(), reset(),
// emplace(); `none` is the empty one. Being plain itself, an optional
// lives in arena nodes as its value would.
#pragma once

#include <new>

#include "tokens/inline.hpp"
#include "tokens/traits.hpp"

namespace mintlend::tokens {

struct None {
  explicit constexpr None(int /*tag*/) {}
};
inline constexpr None none{0};

template <class T>
class Optional {
 public:
  MINTLEND_INLINE constexpr Optional() : empty_() {}
  MINTLEND_INLINE constexpr Optional(None /*none*/) : empty_() {}  // NOLINT(google-explicit-constructor)
  MINTLEND_INLINE constexpr Optional(const T& value) : value_(value), has_(true) {}  // NOLINT(google-explicit-constructor)
  // A value of another type that makes a T (a node kind into its union).
  template <class U>
    requires(!is_same<remove_cvref<U>, T> && !is_same<remove_cvref<U>, Optional> &&
             !is_same<remove_cvref<U>, None> && requires(U&& u) { T(static_cast<U&&>(u)); })
  MINTLEND_INLINE constexpr Optional(U&& value) : value_(static_cast<U&&>(value)), has_(true) {}  // NOLINT(google-explicit-constructor)

  MINTLEND_INLINE constexpr bool has_value() const { return has_; }
  MINTLEND_INLINE constexpr explicit operator bool() const { return has_; }
  MINTLEND_INLINE constexpr const T& operator*() const { return value_; }
  MINTLEND_INLINE constexpr T& operator*() { return value_; }
  MINTLEND_INLINE constexpr const T* operator->() const { return &value_; }
  MINTLEND_INLINE constexpr T* operator->() { return &value_; }
  // Unlike std::optional's, unchecked: callers test first.
  MINTLEND_INLINE constexpr const T& value() const { return value_; }
  MINTLEND_INLINE constexpr T& value() { return value_; }
  MINTLEND_INLINE constexpr T value_or(const T& fallback) const { return has_ ? value_ : fallback; }

  MINTLEND_INLINE constexpr void reset() { has_ = false; }
  template <class... Args>
  MINTLEND_INLINE T& emplace(Args&&... args) {
    new (&value_) T(static_cast<Args&&>(args)...);
    has_ = true;
    return value_;
  }

  MINTLEND_INLINE friend constexpr bool operator==(const Optional& a, None /*none*/) { return !a.has_; }

 private:
  static_assert(is_plain<T>, "optional values are copied with memcpy and never destroyed");
  union {
    char empty_;
    T value_;
  };
  bool has_ = false;
};

}  // namespace mintlend::tokens
