// The few type traits the core needs, from the compilers' builtins, so
// that no C++ library header is read for them. GCC 12, Clang 14 and MSVC
// (19.2x) all have __is_trivially_copyable; for destruction, GCC has only
// __has_trivial_destructor, which Clang 15 and later warn about.
#pragma once

namespace mintlend::tokens {

template <class T>
inline constexpr bool is_trivially_copyable = __is_trivially_copyable(T);

#if defined(__clang__) || defined(_MSC_VER)
template <class T>
inline constexpr bool is_trivially_destructible = __is_trivially_destructible(T);
#else
template <class T>
inline constexpr bool is_trivially_destructible = __has_trivial_destructor(T);
#endif

// What may live in the arena or in an Optional or a Vector: copied with
// memcpy, never destroyed.
template <class T>
inline constexpr bool is_plain = is_trivially_copyable<T> && is_trivially_destructible<T>;

template <class A, class B>
inline constexpr bool is_same = false;
template <class A>
inline constexpr bool is_same<A, A> = true;

template <class T>
struct remove_cvref_t_ {
  using type = T;
};
template <class T>
struct remove_cvref_t_<const T> : remove_cvref_t_<T> {};
template <class T>
struct remove_cvref_t_<T&> : remove_cvref_t_<T> {};
template <class T>
struct remove_cvref_t_<T&&> : remove_cvref_t_<T> {};
template <class T>
using remove_cvref = typename remove_cvref_t_<T>::type;

}  // namespace mintlend::tokens
