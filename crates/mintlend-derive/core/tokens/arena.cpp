#include "tokens/arena.hpp"

#include <cstdlib>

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

ArenaScope::ArenaScope() : previous_(current) { current = &arena_; }

ArenaScope::~ArenaScope() { current = previous_; }

UseArena::UseArena(Arena& arena) : previous_(current) { current = &arena; }

UseArena::~UseArena() { current = previous_; }

}  // namespace mintlend::tokens

// The core may be compiled as one unit of many sources.
#undef MINTLEND_ARENA_CACHE
