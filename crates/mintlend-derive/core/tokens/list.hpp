// List<T>: a growable array in the current arena, for trivially copyable
// T. Copying a list is cheap and shares its elements; appending to a copy
// never disturbs the original, because a list appends in place only while
// it ends where its buffer's used part ends, and otherwise moves to a
// fresh buffer. Elements are read-only through a shared list: code that
// must change elements in place takes `edit()`, which first gives this
// list a buffer of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include "tokens/arena.hpp"
#include "tokens/inline.hpp"
#include "tokens/traits.hpp"

namespace mintlend::tokens {

namespace detail {
// What a List is made of, whatever its element type: the growth, the
// copies and the inserts are written once on bytes (in arena.cpp), and
// List<T> is a typed face over them whose accessors vanish where they
// are called.
struct ListFields {
  void* data = nullptr;
  std::uint32_t size = 0;
  std::uint32_t capacity = 0;  // 0 for a slice: never appended to in place
};
// The size and alignment of a list's elements.
struct ElementShape {
  std::size_t size;
  std::size_t align;
};
// The count of elements in front of a list's buffer that records how
// many of its slots are used, whichever list handed them out.
struct ListHeader {
  std::uint32_t used;
  std::uint32_t pad;
};
constexpr std::size_t list_header_bytes(std::size_t align) {
  return align > sizeof(ListHeader) ? align : sizeof(ListHeader);
}
MINTLEND_INLINE ListHeader* list_header(const ListFields& list, std::size_t align) {
  return reinterpret_cast<ListHeader*>(static_cast<unsigned char*>(list.data) - list_header_bytes(align));
}
MINTLEND_INLINE bool list_owns_tail(const ListFields& list, std::size_t align) {
  return list.capacity != 0 && list_header(list, align)->used == list.size;
}

// A buffer of the list's own for `capacity` elements (never fewer than it
// holds), its elements copied over.
MINTLEND_NOINLINE void list_grow(ListFields& list, ElementShape shape, std::size_t capacity);
// Room for `extra` more elements, doubling the size so that appends stay
// amortized constant.
MINTLEND_NOINLINE void list_grow_for(ListFields& list, ElementShape shape, std::size_t extra);
MINTLEND_NOINLINE void list_append(ListFields& list, ElementShape shape, const void* first,
                                   std::size_t count);
MINTLEND_NOINLINE void list_insert(ListFields& list, ElementShape shape, std::size_t at, const void* first,
                                   std::size_t count);
}  // namespace detail

template <class T>
class List {
 public:
  constexpr List() = default;

  MINTLEND_INLINE std::size_t size() const { return f_.size; }
  MINTLEND_INLINE bool empty() const { return f_.size == 0; }
  // How many more elements fit before the list moves to a new buffer.
  MINTLEND_INLINE std::size_t room() const { return owns_tail() ? f_.capacity - f_.size : 0; }
  MINTLEND_INLINE const T* begin() const { return items(); }
  MINTLEND_INLINE const T* end() const { return items() + f_.size; }
  MINTLEND_INLINE const T* data() const { return items(); }
  MINTLEND_INLINE const T& operator[](std::size_t i) const { return items()[i]; }
  MINTLEND_INLINE const T& front() const { return items()[0]; }
  MINTLEND_INLINE const T& back() const { return items()[f_.size - 1]; }

  // `item` may be an element of this list: growth leaves the old buffer
  // in the arena, untouched, and appending in place writes past it.
#if MINTLEND_FAST_PATHS
  // The growth is a call that never sees `item`, so that the optimizer
  // may build it in registers and store it once, in place.
  void push_back(const T& item) {
    if (f_.size >= f_.capacity || header()->used != f_.size) detail::list_grow_for(f_, shape(), 1);
    new (items() + f_.size) T(item);
    ++f_.size;
    ++header()->used;
  }
#else
  MINTLEND_INLINE void push_back(const T& item) { detail::list_append(f_, shape(), &item, 1); }
#endif
  template <class... Args>
  MINTLEND_INLINE T& emplace_back(Args&&... args) {
    push_back(T{static_cast<Args&&>(args)...});
    return items()[f_.size - 1];
  }
#if MINTLEND_FAST_PATHS
  void append(const T* first, std::size_t count) {
    detail::ListHeader* h = nullptr;
    if (count <= f_.capacity - f_.size && f_.capacity != 0 && (h = header())->used == f_.size) {
      if (count != 0) std::memcpy(static_cast<void*>(items() + f_.size), first, count * sizeof(T));
      f_.size += static_cast<std::uint32_t>(count);
      h->used += static_cast<std::uint32_t>(count);
      return;
    }
    detail::list_append(f_, shape(), first, count);
  }
#else
  MINTLEND_INLINE void append(const T* first, std::size_t count) {
    detail::list_append(f_, shape(), first, count);
  }
#endif
  MINTLEND_INLINE void append(const List& other) { append(other.items(), other.f_.size); }
  MINTLEND_INLINE void reserve(std::size_t capacity) {
    if (capacity > f_.capacity || !owns_tail()) detail::list_grow(f_, shape(), capacity);
  }
  // Room for `extra` more elements, growing as appends do: a list that is
  // reserved a little more again and again is not copied each time.
  MINTLEND_INLINE void reserve_more(std::size_t extra) {
    if (!can_append(extra)) detail::list_grow_for(f_, shape(), extra);
  }
  // Shortening never frees, and never hands the dropped elements' slots
  // back: a copy made earlier may still see them, so the next append
  // moves to a fresh buffer rather than write over them.
  MINTLEND_INLINE void pop_back() { truncate(f_.size - 1); }
  MINTLEND_INLINE void clear() { truncate(0); }
  MINTLEND_INLINE void truncate(std::size_t n) {
    if (n < f_.size) f_.size = static_cast<std::uint32_t>(n);
  }

  friend bool operator==(const List& a, const List& b) {
    if (a.f_.size != b.f_.size) return false;
    for (std::size_t i = 0; i < a.f_.size; ++i) {
      if (!(a[i] == b[i])) return false;
    }
    return true;
  }

  // The elements [first, first + count) as a list of their own, sharing
  // storage; appending to it copies.
  MINTLEND_INLINE List slice(std::size_t first, std::size_t count) const {
    List out;
    out.f_.data = items() + first;
    out.f_.size = static_cast<std::uint32_t>(count);
    return out;
  }

  // Mutable access to the elements, after giving this list a buffer of
  // its own (copies share nothing with it afterwards).
  MINTLEND_INLINE T* edit() {
    if (f_.size != 0) detail::list_grow(f_, shape(), f_.size);
    return items();
  }
  // Mutable access without the copy, for a list that this code built and
  // has not handed out yet (a group header patched after its contents).
  MINTLEND_INLINE T& unshared_at(std::size_t i) { return items()[i]; }
  // Inserts `count` elements from elsewhere before the element at `at`,
  // for such a list: what can be made only last is put in its place, the
  // elements after it moving up in place.
  MINTLEND_INLINE void insert_unshared(std::size_t at, const T* first, std::size_t count) {
    detail::list_insert(f_, shape(), at, first, count);
  }

 private:
  // Checked where the list is used and T is complete: lists of
  // incomplete types may be declared.
  MINTLEND_INLINE static constexpr detail::ElementShape shape() {
    static_assert(is_plain<T>, "list elements live in the arena");
    return {sizeof(T), alignof(T)};
  }
  MINTLEND_INLINE T* items() const { return static_cast<T*>(f_.data); }
  MINTLEND_INLINE detail::ListHeader* header() const { return detail::list_header(f_, alignof(T)); }
  MINTLEND_INLINE bool owns_tail() const { return detail::list_owns_tail(f_, alignof(T)); }
  MINTLEND_INLINE bool can_append(std::size_t n) const { return owns_tail() && f_.size + n <= f_.capacity; }

  detail::ListFields f_;
};

}  // namespace mintlend::tokens
