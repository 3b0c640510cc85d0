#include "tokens/arena.hpp"

#include <cstdlib>
#include <cstring>

#include "tokens/list.hpp"

namespace mintlend::tokens {

namespace {

thread_local Arena* current = nullptr;

// The blocks of arenas that have gone, kept for the next arenas of the
// same thread. Expansions come one after another, each about as large as
// the last, and memory fresh from the system costs a page fault per page
// the first time it is written: for a large item more than the parsing
// itself. Capped, so that a thread which once expanded a huge item does
// not hold on to all of it; freed when the thread ends.
//
// Under AddressSanitizer nothing is cached: a freed block must stay
// poisoned, so that a use of an expansion's memory after its scope is
// reported.
#if defined(__SANITIZE_ADDRESS__)
#define MINTLEND_ARENA_CACHE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MINTLEND_ARENA_CACHE 0
#endif
#endif
#ifndef MINTLEND_ARENA_CACHE
#define MINTLEND_ARENA_CACHE 1
#endif

#if MINTLEND_ARENA_CACHE

constexpr std::size_t kCachedBytesMax = 4 * 1024 * 1024;

struct CachedBlock {
  CachedBlock* next;
  std::size_t size;
};

struct BlockCache {
  CachedBlock* head = nullptr;
  std::size_t bytes = 0;

  BlockCache() = default;
  BlockCache(const BlockCache&) = delete;
  BlockCache& operator=(const BlockCache&) = delete;
  ~BlockCache() {
    while (head != nullptr) {
      CachedBlock* next = head->next;
      std::free(head);  // NOLINT(cppcoreguidelines-no-malloc)
      head = next;
    }
  }
};

thread_local BlockCache block_cache;

// A cached block of at least `need` bytes, its size in `size`; null if none.
void* take_cached_block(std::size_t need, std::size_t& size) {
  for (CachedBlock** link = &block_cache.head; *link != nullptr; link = &(*link)->next) {
    CachedBlock* block = *link;
    if (block->size < need) continue;
    *link = block->next;
    block_cache.bytes -= block->size;
    size = block->size;
    return block;
  }
  return nullptr;
}

void release_block(void* memory, std::size_t size) {
  if (block_cache.bytes + size <= kCachedBytesMax) {
    auto* block = static_cast<CachedBlock*>(memory);
    block->next = block_cache.head;
    block->size = size;
    block_cache.head = block;
    block_cache.bytes += size;
    return;
  }
  std::free(memory);  // NOLINT(cppcoreguidelines-no-malloc)
}

#else

void* take_cached_block(std::size_t /*need*/, std::size_t& /*size*/) { return nullptr; }

void release_block(void* memory, std::size_t /*size*/) {
  std::free(memory);  // NOLINT(cppcoreguidelines-no-malloc)
}

#endif

Arena& process_arena() {
  // Never destroyed: trees made outside any scope may be used until exit.
  static Arena* arena = new Arena();  // NOLINT(cppcoreguidelines-owning-memory)
  return *arena;
}

}  // namespace

Arena::~Arena() {
  for (Block* block = blocks_; block != nullptr;) {
    Block* next = block->next;
    release_block(block, block->size);
    block = next;
  }
}

void* Arena::allocate_slow(std::size_t bytes, std::size_t align) {
  std::size_t need = bytes + align + sizeof(Block);
  std::size_t size = next_block_;
  while (size < need) size *= 2;
  if (next_block_ < 1024 * 1024) next_block_ *= 2;
  void* memory = take_cached_block(need, size);
  if (memory == nullptr) memory = std::malloc(size);  // NOLINT(cppcoreguidelines-no-malloc)
  if (memory == nullptr) throw std::bad_alloc();
  auto* block = static_cast<Block*>(memory);
  block->next = blocks_;
  block->size = size;
  blocks_ = block;
  cursor_ = static_cast<unsigned char*>(memory) + sizeof(Block);
  end_ = static_cast<unsigned char*>(memory) + size;
  return allocate(bytes, align);
}

Arena& current_arena() { return current != nullptr ? *current : process_arena(); }

void* copy_to_current_arena(const void* value, std::size_t bytes, std::size_t align) {
  return current_arena().copy(value, bytes, align);
}

ArenaScope::ArenaScope() : previous_(current) { current = &arena_; }

ArenaScope::~ArenaScope() { current = previous_; }

UseArena::UseArena(Arena& arena) : previous_(current) { current = &arena; }

UseArena::~UseArena() { current = previous_; }

namespace detail {

void list_grow(ListFields& list, ElementShape shape, std::size_t capacity) {
  if (capacity < list.size) capacity = list.size;
  // A first buffer of a few small elements; of large ones (attributes,
  // fields, types), just one: most such lists hold one, and the rest
  // would be arena memory no one uses.
  std::size_t min_capacity = shape.size >= 128 ? 1 : 4;
  if (capacity < min_capacity) capacity = min_capacity;
  std::size_t header_bytes = list_header_bytes(shape.align);
  std::size_t align = shape.align > alignof(ListHeader) ? shape.align : alignof(ListHeader);
  auto* memory =
      static_cast<unsigned char*>(current_arena().allocate(header_bytes + capacity * shape.size, align));
  void* fresh = memory + header_bytes;
  if (list.size != 0) std::memcpy(fresh, list.data, list.size * shape.size);
  list.data = fresh;
  list.capacity = static_cast<std::uint32_t>(capacity);
  list_header(list, shape.align)->used = list.size;
}

void list_grow_for(ListFields& list, ElementShape shape, std::size_t extra) {
  std::size_t need = list.size + extra;
  list_grow(list, shape, list.size * 2 > need ? list.size * 2 : need);
}

namespace {

bool can_append(const ListFields& list, ElementShape shape, std::size_t count) {
  return list_owns_tail(list, shape.align) && list.size + count <= list.capacity;
}

void count_appended(ListFields& list, ElementShape shape, std::size_t count) {
  list.size += static_cast<std::uint32_t>(count);
  list_header(list, shape.align)->used += static_cast<std::uint32_t>(count);
}

}  // namespace

// Elements of the list itself may be appended: growth copies them to the
// fresh buffer and leaves the old one in the arena as it was, and in
// place they are only read, from before the end.
void list_append(ListFields& list, ElementShape shape, const void* first, std::size_t count) {
  if (count == 0) return;
  if (!can_append(list, shape, count)) list_grow_for(list, shape, count);
  std::memcpy(static_cast<unsigned char*>(list.data) + list.size * shape.size, first, count * shape.size);
  count_appended(list, shape, count);
}

void list_insert(ListFields& list, ElementShape shape, std::size_t at, const void* first, std::size_t count) {
  if (count == 0) return;
  auto* items = static_cast<unsigned char*>(list.data);
  auto from = reinterpret_cast<std::uintptr_t>(first);
  auto begin = reinterpret_cast<std::uintptr_t>(items);
  // Elements of its own would move before they are read: they are read
  // from the old buffer instead, which a fresh one leaves as it was.
  bool own = from < begin + list.size * shape.size && from + count * shape.size > begin;
  if (own || !can_append(list, shape, count)) list_grow_for(list, shape, count);
  items = static_cast<unsigned char*>(list.data);
  std::memmove(items + (at + count) * shape.size, items + at * shape.size, (list.size - at) * shape.size);
  std::memcpy(items + at * shape.size, first, count * shape.size);
  count_appended(list, shape, count);
}

}  // namespace detail

}  // namespace mintlend::tokens

// The core may be compiled as one unit of many sources.
#undef MINTLEND_ARENA_CACHE
