// The memory of one expansion. Tokens' texts, token lists and syntax nodes
// are bump-allocated here and freed all at once when the arena goes; none
// of them has a destructor to run.
//
// Code that builds tokens or nodes allocates in the current arena of its
// thread: the innermost live ArenaScope, or, with none, a process-wide
// arena that is never freed (tools and tests that build a few trees).
// Whatever an expansion makes lives until its scope ends: a host opens
// the scope, expands, and copies the result out before closing it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "tokens/inline.hpp"
#include "tokens/traits.hpp"

namespace mintlend::tokens {

class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena();

  void* allocate(std::size_t bytes, std::size_t align);

  template <class T>
  T* make(const T& value) {
    static_assert(is_trivially_destructible<T>, "arena objects are never destroyed");
    return new (allocate(sizeof(T), alignof(T))) T(value);
  }
  template <class T>
  T* make_array(std::size_t count) {
    static_assert(is_plain<T>);
    return static_cast<T*>(allocate(sizeof(T) * count, alignof(T)));
  }
  // A copy of `bytes` bytes at `value` (a plain object: copied as bytes,
  // never destroyed), for every type alike.
  void* copy(const void* value, std::size_t bytes, std::size_t align);

  // Bytes handed out so far (for tests and statistics).
  std::size_t bytes_used() const { return used_; }

 private:
  struct Block {
    Block* next;
    std::size_t size;
  };
  Block* blocks_ = nullptr;
  unsigned char* cursor_ = nullptr;
  unsigned char* end_ = nullptr;
  std::size_t used_ = 0;
  std::size_t next_block_ = 16 * 1024;

  void* allocate_slow(std::size_t bytes, std::size_t align);
};

inline void* Arena::allocate(std::size_t bytes, std::size_t align) {
  auto at = reinterpret_cast<std::uintptr_t>(cursor_);
  std::uintptr_t aligned = (at + align - 1) & ~(static_cast<std::uintptr_t>(align) - 1);
  if (cursor_ != nullptr && aligned + bytes <= reinterpret_cast<std::uintptr_t>(end_)) {
    cursor_ = reinterpret_cast<unsigned char*>(aligned + bytes);
    used_ += bytes;
    return reinterpret_cast<void*>(aligned);
  }
  return allocate_slow(bytes, align);
}

inline void* Arena::copy(const void* value, std::size_t bytes, std::size_t align) {
  return std::memcpy(allocate(bytes, align), value, bytes);
}

// The arena new tokens and nodes go to on this thread.
Arena& current_arena();

// A copy of the plain object of `bytes` bytes at `value` in the current
// arena: what every node type's Ptr makes, as one call.
MINTLEND_NOINLINE void* copy_to_current_arena(const void* value, std::size_t bytes, std::size_t align);

// Makes a fresh arena current for its lifetime; the previous one comes
// back when it ends. Nests.
class ArenaScope {
 public:
  ArenaScope();
  ArenaScope(const ArenaScope&) = delete;
  ArenaScope& operator=(const ArenaScope&) = delete;
  ~ArenaScope();

  Arena& arena() { return arena_; }

 private:
  Arena arena_;
  Arena* previous_;
};

// Makes an existing arena current for its lifetime, for storage that
// must outlive the scopes it is built in (the lexer's three-argument form
// puts its token list there, not only the texts). Nests like ArenaScope.
class UseArena {
 public:
  explicit UseArena(Arena& arena);
  UseArena(const UseArena&) = delete;
  UseArena& operator=(const UseArena&) = delete;
  ~UseArena();

 private:
  Arena* previous_;
};

}  // namespace mintlend::tokens
