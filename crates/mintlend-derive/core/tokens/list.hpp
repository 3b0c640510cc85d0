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
#include "tokens/traits.hpp"

namespace mintlend::tokens {

template <class T>
class List {
 public:
  constexpr List() = default;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  const T* data() const { return data_; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  const T& front() const { return data_[0]; }
  const T& back() const { return data_[size_ - 1]; }

  void push_back(const T& item) {
    if (!can_append(1)) grow_for(1);
    new (data_ + size_) T(item);
    ++size_;
    ++header()->used;
  }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    push_back(T{static_cast<Args&&>(args)...});
    return data_[size_ - 1];
  }
  void append(const T* first, std::size_t count) {
    if (count == 0) return;
    if (!can_append(count)) grow_for(count);
    std::memcpy(static_cast<void*>(data_ + size_), first, count * sizeof(T));
    size_ += static_cast<std::uint32_t>(count);
    header()->used += static_cast<std::uint32_t>(count);
  }
  void append(const List& other) { append(other.data_, other.size_); }
  void reserve(std::size_t capacity) {
    if (capacity > capacity_ || !owns_tail()) grow(capacity);
  }
  // Shortening never frees, and never hands the dropped elements' slots
  // back: a copy made earlier may still see them, so the next append
  // moves to a fresh buffer rather than write over them.
  void pop_back() { truncate(size_ - 1); }
  void clear() { truncate(0); }
  void truncate(std::size_t n) {
    if (n >= size_) return;
    size_ = static_cast<std::uint32_t>(n);
  }

  friend bool operator==(const List& a, const List& b) {
    if (a.size_ != b.size_) return false;
    for (std::size_t i = 0; i < a.size_; ++i) {
      if (!(a.data_[i] == b.data_[i])) return false;
    }
    return true;
  }

  // The elements [first, first + count) as a list of their own, sharing
  // storage; appending to it copies.
  List slice(std::size_t first, std::size_t count) const {
    List out;
    out.data_ = data_ + first;
    out.size_ = static_cast<std::uint32_t>(count);
    return out;
  }

  // Mutable access to the elements, after giving this list a buffer of
  // its own (copies share nothing with it afterwards).
  T* edit() {
    if (size_ != 0) grow(size_);
    return data_;
  }
  // Mutable access without the copy, for a list that this code built and
  // has not handed out yet (a group header patched after its contents).
  T& unshared_at(std::size_t i) { return data_[i]; }

 private:
  struct Header {
    std::uint32_t used;
    std::uint32_t pad;
  };
  Header* header() const { return reinterpret_cast<Header*>(reinterpret_cast<unsigned char*>(data_) - header_bytes()); }
  static constexpr std::size_t header_bytes() {
    return alignof(T) > sizeof(Header) ? alignof(T) : sizeof(Header);
  }
  bool owns_tail() const { return capacity_ != 0 && header()->used == size_; }
  bool can_append(std::size_t n) const { return owns_tail() && size_ + n <= capacity_; }

  // Room for `extra` more elements, doubling the size so that appends
  // stay amortized constant.
  void grow_for(std::size_t extra) {
    std::size_t need = size_ + extra;
    grow(size_ * 2 > need ? size_ * 2 : need);
  }
  // A buffer of this list's own for `capacity` elements (never fewer than
  // it holds), its elements copied over.
  void grow(std::size_t capacity) {
    // Checked here, where T is complete: lists of incomplete types may be declared.
    static_assert(is_plain<T>,
                  "list elements live in the arena");
    if (capacity < size_) capacity = size_;
    // A first buffer of a few small elements; of large ones (attributes,
    // fields, types), just one: most such lists hold one, and the rest
    // would be arena memory no one uses.
    constexpr std::size_t min_capacity = sizeof(T) >= 128 ? 1 : 4;
    if (capacity < min_capacity) capacity = min_capacity;
    constexpr std::size_t align = alignof(T) > alignof(Header) ? alignof(T) : alignof(Header);
    auto* memory = static_cast<unsigned char*>(current_arena().allocate(header_bytes() + capacity * sizeof(T), align));
    T* fresh = reinterpret_cast<T*>(memory + header_bytes());
    if (size_ != 0) std::memcpy(static_cast<void*>(fresh), data_, size_ * sizeof(T));
    data_ = fresh;
    capacity_ = static_cast<std::uint32_t>(capacity);
    header()->used = size_;
  }

  T* data_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;  // 0 for a slice: never appended to in place
};

}  // namespace mintlend::tokens
