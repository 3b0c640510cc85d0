#include "tokens/arena.hpp"

#include <cstdlib>

namespace mintlend::tokens {

namespace {

thread_local Arena* current = nullptr;

Arena& process_arena() {
  // Never destroyed: trees made outside any scope may be used until exit.
  static Arena* arena = new Arena();  // NOLINT(cppcoreguidelines-owning-memory)
  return *arena;
}

}  // namespace

Arena::~Arena() {
  for (Block* block = blocks_; block != nullptr;) {
    Block* next = block->next;
    std::free(block);  // NOLINT(cppcoreguidelines-no-malloc)
    block = next;
  }
}

void* Arena::allocate_slow(std::size_t bytes, std::size_t align) {
  std::size_t need = bytes + align + sizeof(Block);
  std::size_t size = next_block_;
  while (size < need) size *= 2;
  if (next_block_ < 1024 * 1024) next_block_ *= 2;
  void* memory = std::malloc(size);  // NOLINT(cppcoreguidelines-no-malloc)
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
