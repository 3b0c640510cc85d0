// The memory every expansion lives in: the bump arena and its scopes, the
// texts copied into it, and the lists whose copies share elements.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "text_output.hpp"
#include "tokens/arena.hpp"
#include "tokens/list.hpp"
#include "tokens/text.hpp"
#include "tokens/token.hpp"

namespace mintlend::tokens {
namespace {

// Takes a snapshot of the elements as a vector, so that an expectation compares length and
// contents at once and a failure prints both. The snapshot shares no memory with the list.
std::vector<int> items(const List<int>& list) { return std::vector<int>(list.begin(), list.end()); }

// Pushes the values one by one without reserving, so the list gets its memory through its ordinary
// growth, in whatever arena is current for the caller.
List<int> list_of(std::initializer_list<int> values) {
  List<int> list;
  for (int v : values) list.push_back(v);
  return list;
}

// ---- Arena --------------------------------------------------------------------

TEST(Arena, EveryAllocationIsAlignedAsAsked) {
  Arena arena;
  // Odd sizes in between, so that the cursor is never aligned by chance.
  for (std::size_t align : {1u, 2u, 4u, 8u, 16u, 32u, 64u, 4096u}) {
    for (std::size_t bytes : {1u, 3u, 7u, 100u}) {
      // The one-byte allocation at the end of each turn leaves the cursor just past a piece of its
      // own, so the next aligned request has to move it forward rather than find it in place.
      void* at = arena.allocate(bytes, align);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(at) % align, 0u) << bytes << " bytes aligned to " << align;
      // Writing the whole piece shows that the bytes belong to the caller, not just that the
      // address is well aligned.
      std::memset(at, 0x5A, bytes);
      (void)arena.allocate(1, 1);
    }
  }
}

TEST(Arena, CountsTheBytesItHandsOut) {
  Arena arena;
  EXPECT_EQ(arena.bytes_used(), 0u);
  arena.allocate(10, 1);
  arena.allocate(6, 8);
  // The count is the sum of the sizes asked for, 10 + 6 = 16. Padding put in to align the second
  // piece to 8 must not show up in it.
  EXPECT_EQ(arena.bytes_used(), 16u);
}

// Allocations larger than any block, and many small ones spread over new
// blocks: each is usable whole, and none overlaps another (every one keeps
// the pattern written into it).
TEST(Arena, LargeAndManyAllocationsKeepTheirContents) {
  Arena arena;
  // Remembers what was written where, so that the check can wait until all allocations are done.
  // Checking right after each write would miss a later piece that overlaps an earlier one.
  struct Piece {
    unsigned char* at;
    std::size_t size;
    unsigned char fill;
  };
  std::vector<Piece> pieces;
  // The sizes sit on both sides of 16 KiB, go up to 8 MiB plus 5 bytes, and put tiny requests
  // right after huge ones, where an arena has to decide which block to go on with.
  const std::size_t sizes[] = {1, 24, 16 * 1024, 16 * 1024 + 1, 1u << 20, 3, (8u << 20) + 5, 64, 100'000, 1};
  for (int round = 0; round < 2; ++round) {
    for (std::size_t size : sizes) {
      // The multiplier is odd, so the fill repeats only after 256 pieces and the twenty pieces of
      // this loop all differ. Piece 7 gets 7 * 37 + 1 = 260, which wraps to 4.
      auto fill = static_cast<unsigned char>(pieces.size() * 37 + 1);
      auto* at = static_cast<unsigned char*>(arena.allocate(size, 8));
      std::memset(at, fill, size);
      pieces.push_back({at, size, fill});
    }
  }
  for (int k = 0; k < 100'000; ++k) {
    auto fill = static_cast<unsigned char>(k);
    // 13 bytes at alignment 4 do not pack evenly: the next piece can start 16 bytes on at the
    // earliest. Neighbours differ in fill, because k wraps only every 256 turns.
    auto* at = static_cast<unsigned char*>(arena.allocate(13, 4));
    std::memset(at, fill, 13);
    pieces.push_back({at, 13, fill});
  }
  // Counts pieces, not bytes, and makes one expectation at the end. More than twenty million bytes
  // are compared, so an expectation per byte would be slow and would flood the output on failure.
  std::size_t damaged = 0;
  for (const Piece& piece : pieces) {
    for (std::size_t i = 0; i < piece.size; ++i) {
      if (piece.at[i] != piece.fill) {
        ++damaged;
        break;
      }
    }
  }
  EXPECT_EQ(damaged, 0u);
}

TEST(Arena, MakesObjectsAndArrays) {
  // The members take 24 bytes, but the alignment rounds the size up to 32. That is what keeps the
  // later elements of an array aligned once the first one is.
  struct alignas(32) Wide {
    std::uint64_t a, b, c;
  };
  Arena arena;
  (void)arena.allocate(1, 1);
  Wide* w = arena.make(Wide{1, 2, 3});
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(w) % 32, 0u);
  EXPECT_EQ(w->c, 3u);
  Wide* many = arena.make_array<Wide>(1000);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(many) % 32, 0u);
  // Each element is assigned before it is read, so the test does not depend on what make_array
  // leaves in the memory.
  for (std::size_t i = 0; i < 1000; ++i) many[i] = Wide{i, i, i};
  EXPECT_EQ(many[999].b, 999u);
  // Read again after 32,000 bytes were written through the array, so an array laid over the
  // earlier object would be noticed here.
  EXPECT_EQ(w->a, 1u);
}

// ---- ArenaScope and UseArena ----------------------------------------------------

TEST(ArenaScope, NestsAndBringsBackThePreviousArena) {
  // Arenas are told apart by address throughout this test; the pointer serves as an identity to
  // compare with once all scopes have ended.
  Arena* outside = &current_arena();
  EXPECT_EQ(&current_arena(), outside) << "without a scope the same process arena every time";
  {
    ArenaScope first;
    EXPECT_EQ(&current_arena(), &first.arena());
    EXPECT_NE(&first.arena(), outside);
    {
      ArenaScope second;
      EXPECT_EQ(&current_arena(), &second.arena());
      EXPECT_NE(&second.arena(), &first.arena());
    }
    EXPECT_EQ(&current_arena(), &first.arena());
    {
      // The arena is declared before the UseArena that refers to it. Destruction runs in reverse,
      // so the previous arena is current again before this one goes away.
      Arena mine;
      UseArena use(mine);
      EXPECT_EQ(&current_arena(), &mine);
      {
        ArenaScope inner;
        EXPECT_EQ(&current_arena(), &inner.arena());
      }
      // The inner scope has to bring back what was current when it began, here an arena set by
      // UseArena, and not the nearest enclosing ArenaScope.
      EXPECT_EQ(&current_arena(), &mine);
    }
    EXPECT_EQ(&current_arena(), &first.arena());
  }
  EXPECT_EQ(&current_arena(), outside);
}

TEST(ArenaScope, WhatIsBuiltInsideGoesToTheScopesArena) {
  ArenaScope outer;
  List<int> before;
  before.push_back(1);
  // Taken after the first push, so the memory of that list is already counted and any later rise
  // could come only from the inner block.
  std::size_t outer_used = outer.arena().bytes_used();
  {
    ArenaScope inner;
    List<int> list;
    for (int i = 0; i < 100; ++i) list.push_back(i);
    Text text = Text::copy(std::string(50, 'x'));
    // A lower bound, since a list that grows step by step may take more than its final size. With
    // four-byte ints the contents alone need 400 + 50 bytes.
    EXPECT_GE(inner.arena().bytes_used(), 100 * sizeof(int) + 50);
    EXPECT_EQ(text.size(), 50u);
  }
  EXPECT_EQ(outer.arena().bytes_used(), outer_used);
  EXPECT_EQ(items(before), std::vector<int>{1});
}

// Scopes that end give their blocks to the next ones on the thread: what a
// live outer scope holds is never handed out again, and a block that comes
// back (small or larger than the cache keeps) is usable whole.
TEST(ArenaScope, BlocksOfEndedScopesServeLaterOnesWithoutTouchingLiveData) {
  ArenaScope outer;
  // This piece stays live through all the rounds below; its pattern is checked at the end to show
  // that no inner scope was given the same memory.
  auto* kept = static_cast<unsigned char*>(outer.arena().allocate(40'000, 8));
  std::memset(kept, 0xA5, 40'000);
  const std::size_t sizes[] = {100, 20'000, 1u << 20, (6u << 20) + 3};
  for (int round = 0; round < 3; ++round) {
    for (std::size_t size : sizes) {
      ArenaScope inner;
      std::vector<unsigned char*> pieces;
      // Four pieces per scope make the arena go beyond a single request, up to more than 24 MiB
      // for the largest size. The fills 1 to 4 tell the pieces apart.
      for (int k = 0; k < 4; ++k) {
        auto* at = static_cast<unsigned char*>(inner.arena().allocate(size, 8));
        std::memset(at, k + 1, size);
        pieces.push_back(at);
      }
      for (int k = 0; k < 4; ++k) {
        // Looking at the first and last byte after all four writes catches an overlap at either
        // end without scanning megabytes in each round.
        EXPECT_EQ(pieces[k][0], k + 1);
        EXPECT_EQ(pieces[k][size - 1], k + 1) << size << " bytes, round " << round;
      }
    }
  }
  std::size_t damaged = 0;
  for (std::size_t i = 0; i < 40'000; ++i) damaged += kept[i] != 0xA5;
  EXPECT_EQ(damaged, 0u);
}

TEST(ArenaScope, IsPerThread) {
  ArenaScope scope;
  Arena* other_thread = nullptr;
  Arena* other_in_use = nullptr;
  // The thread is joined at once, so the captured locals outlive it, its writes are visible to the
  // expectations below, and the two threads do not use the arena at the same time.
  std::thread([&] {
    other_thread = &current_arena();
    UseArena use(scope.arena());
    other_in_use = &current_arena();
  }).join();
  // The other thread has ended by now, so its arena pointer is only compared and not followed.
  EXPECT_NE(other_thread, &scope.arena());
  EXPECT_EQ(other_in_use, &scope.arena());
  EXPECT_EQ(&current_arena(), &scope.arena());
}

// ---- Text -----------------------------------------------------------------------

TEST(Text, LiteralsAndUnownedTextAreNotCopied) {
  static const char kWord[] = "word";
  Text literal = kWord;
  EXPECT_EQ(literal.data(), kWord);
  // The terminating NUL of the array is not part of the text: five bytes of storage, size 4.
  EXPECT_EQ(literal.size(), 4u);
  std::string storage = "stored";
  // The text points into the string, so the string must stay alive and unchanged while the text is
  // in use.
  Text unowned = Text::unowned(storage);
  EXPECT_EQ(unowned.data(), storage.data());
  EXPECT_EQ(unowned, "stored");
  EXPECT_TRUE(Text().empty());
  EXPECT_EQ(Text(), "");
}

TEST(Text, CopyOutlivesItsSourceAndLandsInTheCurrentArena) {
  ArenaScope scope;
  Text copied;
  {
    std::string source = "r#type";
    std::size_t before = scope.arena().bytes_used();
    copied = Text::copy(source);
    EXPECT_NE(copied.data(), source.data());
    // Exactly the six bytes of the source are taken; no terminator is added.
    EXPECT_EQ(scope.arena().bytes_used(), before + source.size());
    // Overwrites the source before it is destroyed, so a text that still pointed into it would
    // read question marks instead of passing by luck.
    source.assign(source.size(), '?');
  }
  EXPECT_EQ(copied, "r#type");
  EXPECT_EQ(std::string(copied), "r#type");
  EXPECT_EQ(copied.substr(2), "type");
  EXPECT_TRUE(copied.starts_with("r#"));

  Arena elsewhere;
  std::size_t before = scope.arena().bytes_used();
  // An arena passed explicitly wins over the current one: the three bytes are counted there and
  // the scope's count stays put.
  Text there = Text::copy("abc", elsewhere);
  EXPECT_EQ(there, "abc");
  EXPECT_EQ(elsewhere.bytes_used(), 3u);
  EXPECT_EQ(scope.arena().bytes_used(), before);

  // Nothing to copy: no bytes taken.
  EXPECT_TRUE(Text::copy("").empty());
  EXPECT_EQ(scope.arena().bytes_used(), before);

  // Embedded NULs and non-ASCII bytes are text like any other.
  const std::string odd = {'a', '\0', '\xff', 'b'};
  // The string is built from a list of characters, so the NUL does not cut it short, and comparing
  // views goes by length rather than stopping at the NUL.
  EXPECT_EQ(Text::copy(odd).view(), odd);
}

TEST(Text, ComparesByContents) {
  Text a = Text::copy("name");
  Text b = Text::copy("name");
  // Makes sure the two texts really are separate bytes; otherwise the equality below could hold by
  // address alone.
  EXPECT_NE(a.data(), b.data());
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a == "name");
  EXPECT_FALSE(a == "nam");
  EXPECT_TRUE(a == std::string("name"));
  EXPECT_TRUE(a != std::string_view("names"));
}

// ---- List -----------------------------------------------------------------------

TEST(List, AppendingToACopyLeavesTheOriginalAndItsLaterAppends) {
  List<int> original = list_of({1, 2, 3});
  List<int> copy = original;
  EXPECT_EQ(copy.data(), original.data()) << "a copy shares the elements";
  // Both lists now want the slot after 3. At most one can take it in place; the other has to move
  // away. Appending in turns, twice each, would reveal a 5 written over the 4.
  copy.push_back(4);
  original.push_back(5);
  copy.push_back(6);
  original.push_back(7);
  EXPECT_EQ(items(original), (std::vector<int>{1, 2, 3, 5, 7}));
  EXPECT_EQ(items(copy), (std::vector<int>{1, 2, 3, 4, 6}));

  // The same with a copy of a copy, and with whole lists appended.
  List<int> third = copy;
  third.append(original);
  copy.append(list_of({8, 9}));
  EXPECT_EQ(items(third), (std::vector<int>{1, 2, 3, 4, 6, 1, 2, 3, 5, 7}));
  EXPECT_EQ(items(copy), (std::vector<int>{1, 2, 3, 4, 6, 8, 9}));
  EXPECT_EQ(items(original), (std::vector<int>{1, 2, 3, 5, 7}));
}

TEST(List, ManyCopiesOfOneListEachGrowTheirOwnWay) {
  List<int> base = list_of({0});
  std::vector<List<int>> copies(20, base);
  for (int round = 0; round < 50; ++round) {
    // The value names its writer: list 3 in round 7 pushes 3007. Rounds stay below 1000, so no two
    // lists push the same value and a slot shared by mistake shows whose it was.
    for (std::size_t k = 0; k < copies.size(); ++k) copies[k].push_back(static_cast<int>(k * 1000) + round);
  }
  EXPECT_EQ(items(base), std::vector<int>{0});
  for (std::size_t k = 0; k < copies.size(); ++k) {
    ASSERT_EQ(copies[k].size(), 51u);
    EXPECT_EQ(copies[k][0], 0);
    for (int round = 0; round < 50; ++round)
      EXPECT_EQ(copies[k][1 + round], static_cast<int>(k * 1000) + round);
  }
}

TEST(List, ShorteningNeverLetsAnAppendOverwriteWhatACopySees) {
  // Pairs a way of shortening with a name for the failure trace; lambdas without captures convert
  // to the plain function pointer.
  struct Case {
    const char* name;
    void (*shorten)(List<int>&);
  };
  const Case cases[] = {
      {"pop_back", [](List<int>& l) { l.pop_back(); }},
      {"truncate", [](List<int>& l) { l.truncate(1); }},
      {"clear", [](List<int>& l) { l.clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    List<int> list = list_of({1, 2, 3});
    List<int> copy = list;
    // After pop_back the list is {1, 2}, and a 40 appended in place would replace the 3 that the
    // copy still sees. After truncate(1) the two appends would cover both 2 and 3, after clear 1
    // and 2.
    c.shorten(list);
    list.push_back(40);
    list.push_back(50);
    EXPECT_EQ(items(copy), (std::vector<int>{1, 2, 3}));
    // And the other way round: the copy shortened, the original appended.
    List<int> other = copy;
    c.shorten(other);
    copy.push_back(4);
    other.push_back(-1);
    EXPECT_EQ(items(copy), (std::vector<int>{1, 2, 3, 4}));
  }
  List<int> l = list_of({1, 2, 3});
  l.truncate(5);  // longer than the list: nothing happens
  EXPECT_EQ(l.size(), 3u);
  l.truncate(2);
  l.push_back(9);
  EXPECT_EQ(items(l), (std::vector<int>{1, 2, 9}));
}

TEST(List, SliceSharesAndCopiesOnAppend) {
  List<int> list = list_of({10, 11, 12, 13, 14});
  // The arguments are a start index and a count, so (1, 3) covers 11, 12 and 13.
  List<int> middle = list.slice(1, 3);
  EXPECT_EQ(middle.data(), list.data() + 1);
  EXPECT_EQ(items(middle), (std::vector<int>{11, 12, 13}));
  // The slot after the slice holds the list's 14, so this append must move the slice to memory of
  // its own first.
  middle.push_back(99);
  EXPECT_EQ(items(middle), (std::vector<int>{11, 12, 13, 99}));
  EXPECT_EQ(items(list), (std::vector<int>{10, 11, 12, 13, 14}));
  // A slice at the very end appends without touching the list's tail either.
  List<int> tail = list.slice(3, 2);
  tail.push_back(15);
  list.push_back(20);
  EXPECT_EQ(items(tail), (std::vector<int>{13, 14, 15}));
  EXPECT_EQ(items(list), (std::vector<int>{10, 11, 12, 13, 14, 20}));
  // Slices of slices, and empty ones.
  EXPECT_EQ(items(list.slice(1, 4).slice(1, 2)), (std::vector<int>{12, 13}));
  EXPECT_TRUE(list.slice(2, 0).empty());
  // The list has six elements by now, so index 6 is one past the last: a valid start as long as
  // the count is 0.
  List<int> empty_slice = list.slice(6, 0);
  empty_slice.push_back(1);
  EXPECT_EQ(items(empty_slice), std::vector<int>{1});
  EXPECT_EQ(list.size(), 6u);
}

TEST(List, EditGivesTheListItsOwnElements) {
  List<int> original = list_of({1, 2, 3});
  List<int> copy = original;
  // The call itself separates the copy from the shared elements, before anything is written
  // through the pointer. That is why the addresses already differ on the next line.
  int* elements = copy.edit();
  EXPECT_NE(copy.data(), original.data());
  elements[0] = 100;
  elements[2] = 300;
  EXPECT_EQ(items(copy), (std::vector<int>{100, 2, 300}));
  EXPECT_EQ(items(original), (std::vector<int>{1, 2, 3}));
  // Appends on either side stay apart afterwards.
  original.push_back(4);
  copy.push_back(-4);
  EXPECT_EQ(items(original), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(items(copy), (std::vector<int>{100, 2, 300, -4}));
  // Editing a slice leaves the list it came from alone.
  List<int> part = original.slice(1, 2);
  part.edit()[0] = 0;
  EXPECT_EQ(items(part), (std::vector<int>{0, 3}));
  EXPECT_EQ(items(original), (std::vector<int>{1, 2, 3, 4}));
  // An empty list has nothing to edit.
  List<int> none;
  (void)none.edit();
  EXPECT_TRUE(none.empty());
}

TEST(List, ReserveAppendAndCompare) {
  List<int> list;
  list.reserve(100);
  const int* at = nullptr;
  for (int i = 0; i < 100; ++i) {
    list.push_back(i);
    // The address is taken after the first push, so the test does not rely on what data() gives
    // for a list that is still empty.
    if (i == 0) at = list.data();
  }
  EXPECT_EQ(list.data(), at) << "reserved room is used in place";
  std::vector<int> values(50, 7);
  // Goes past the 100 reserved places, so the list may have to move; the check of front() below
  // shows that the earlier elements came along.
  list.append(values.data(), values.size());
  EXPECT_EQ(list.size(), 150u);
  EXPECT_EQ(list.back(), 7);
  EXPECT_EQ(list.front(), 0);

  EXPECT_EQ(list_of({1, 2}), list_of({1, 2}));
  EXPECT_FALSE(list_of({1, 2}) == list_of({1, 3}));
  EXPECT_FALSE(list_of({1, 2}) == list_of({1}));
  EXPECT_EQ(List<int>{}, List<int>{});

  struct Pair {
    int a;
    int b;
  };
  List<Pair> pairs;
  // Pair has no constructor, so emplace_back has to build it as an aggregate from its arguments.
  // The result refers to the element inside the list.
  Pair& made = pairs.emplace_back(1, 2);
  EXPECT_EQ(made.b, 2);
  EXPECT_EQ(pairs[0].a, 1);
}

TEST(List, OverAlignedElementsAreAligned) {
  struct alignas(16) Wide {
    std::uint8_t byte;
  };
  ArenaScope scope;
  (void)current_arena().allocate(1, 1);
  List<Wide> list;
  for (int i = 0; i < 100; ++i) {
    list.push_back(Wide{static_cast<std::uint8_t>(i)});
    // Checked after each push, because any growth step may put the elements into new memory, which
    // has to be aligned afresh.
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(&list.back()) % 16, 0u) << i;
  }
  List<Wide> copy = list;
  // Appending to a copy and editing it are further ways to get new memory, and both have to keep
  // the alignment of 16.
  copy.push_back(Wide{1});
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(copy.data()) % 16, 0u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(copy.edit()) % 16, 0u);
}

// Token streams are lists of tokens: a group's contents share the stream's
// tokens, and a copy of a stream grows apart from it.
TEST(List, TokenStreamsShareTheirTokens) {
  TokenStream s;
  s.push_ident("f");
  // Returns the index of the opening token, here 1. Closing the group adds no token but settles
  // its group_size, so the contents are the tokens from index 2 on.
  std::size_t group = s.open_group(Delimiter::Parenthesis);
  s.push_ident(Text::copy(std::string("x")));
  s.push_punct(',');
  s.close_group(group);
  TokenStream contents = s.group_contents(group);
  EXPECT_EQ(contents.tokens.data(), s.tokens.data() + group + 1);
  ASSERT_EQ(contents.size(), 2u);
  EXPECT_EQ(contents[0].text, "x");

  // The contents end where the stream ends, so contents, copy and stream all compete for the same
  // next slot. Each must still find its own identifier there afterwards.
  contents.push_ident("y");
  TokenStream copy = s;
  copy.push_ident("z");
  s.push_ident("w");
  EXPECT_EQ(s.size(), 5u);
  EXPECT_TRUE(s[4].is_ident("w"));
  EXPECT_TRUE(copy[4].is_ident("z"));
  // The group's size is unchanged by what was appended to its contents, since those have grown
  // apart from the stream.
  EXPECT_EQ(s[1].group_size, 2u);
  EXPECT_EQ(contents.size(), 3u);
  EXPECT_TRUE(contents[2].is_ident("y"));
}

}  // namespace
}  // namespace mintlend::tokens
