// The core's own string, optional, list and vector types, checked against what
// the C++ library's would do where the core relies on the same behaviour.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "text_output.hpp"
#include "tokens/list.hpp"
#include "tokens/optional.hpp"
#include "tokens/string.hpp"
#include "tokens/text.hpp"
#include "tokens/vector.hpp"

namespace mintlend::tokens {
namespace {

// Runs operations on the core's own string, optional and container types and compares the outcome
// with a standard library counterpart or a literal expectation. The string view and number tests
// put the same input through both sides, while the growth tests build an equal standard object
// step by step. Calls that pass a container its own elements are written as tables, pairing each
// call with its effect on a std::vector. One shared helper runs these tables for both Vector and
// List, at sizes chosen around their growth points.
TEST(StringView, SearchesAndSlicesAsStdStringView) {
  const char* const samples[] = {"", "a", "abc", "a::b::c", "xx", "::"};
  const char* const needles[] = {"", "a", "::", "c", "abcd", "x"};
  for (const char* text : samples) {
    const StringView ours(text);
    const std::string_view theirs(text);
    for (const char* needle : needles) {
      SCOPED_TRACE(std::string(text) + " / " + needle);
      // Results are compared directly, so a miss, such as "abcd" in "a", has to equal
      // std::string_view::npos, and an empty needle has to be found at 0.
      EXPECT_EQ(ours.find(StringView(needle)), theirs.find(needle));
      EXPECT_EQ(ours.starts_with(StringView(needle)), theirs.starts_with(needle));
      EXPECT_EQ(ours.ends_with(StringView(needle)), theirs.ends_with(needle));
      EXPECT_EQ(ours == StringView(needle), theirs == needle);
      EXPECT_EQ(ours < StringView(needle), theirs < needle);
    }
    for (char ch : {'a', ':', 'z'}) {
      EXPECT_EQ(ours.find(ch), theirs.find(ch)) << text << " / " << ch;
      // Starting at 1 is past the end of "" and exactly at the end of "a"; both must report a
      // miss.
      EXPECT_EQ(ours.find(ch, 1), theirs.find(ch, 1)) << text << " / " << ch;
      EXPECT_EQ(ours.rfind(ch), theirs.rfind(ch)) << text << " / " << ch;
    }
    // The bound includes size() itself, the last position std::string_view::substr accepts, where
    // both sides give an empty view.
    for (std::size_t pos = 0; pos <= theirs.size(); ++pos) {
      EXPECT_EQ(std::string_view(ours.substr(pos)), theirs.substr(pos));
      EXPECT_EQ(std::string_view(ours.substr(pos, 1)), theirs.substr(pos, 1));
    }
    // Past the end: empty, where std::string_view throws.
    EXPECT_TRUE(ours.substr(theirs.size() + 1).empty());
  }
  // Bytes compare unsigned, as std::string_view's do.
  EXPECT_TRUE(StringView("a") < StringView("\xC3\xA9"));
}

TEST(String, BuildsTextAsStdString) {
  String s;
  EXPECT_TRUE(s.empty());
  EXPECT_STREQ(s.c_str(), "");
  EXPECT_EQ(s[0], '\0');  // the terminator, as std::string's
  std::string expected;
  for (int i = 0; i < 200; ++i) {
    s += 'x';
    s += "yz";
    // The appended tail shrinks from ten characters to one over ten rounds, so growth is met with
    // pieces of varying length. The 200 rounds add 1700 characters.
    s.append(StringView("0123456789").substr(i % 10));
    expected += 'x';
    expected += "yz";
    expected += std::string_view("0123456789").substr(i % 10);
  }
  EXPECT_EQ(std::string(s), expected);
  // strlen stops at the first zero byte, so equality shows that the terminator sits exactly at
  // size().
  EXPECT_EQ(std::strlen(s.c_str()), s.size());

  // Appending a string's own text, across growth that moves it.
  String doubled("abc");
  for (int i = 0; i < 12; ++i) doubled += doubled;
  // Three characters doubled twelve times make 12288. The size alone would not reveal text read
  // from a stale buffer, hence the content comparison that follows.
  EXPECT_EQ(doubled.size(), 3u << 12);
  EXPECT_EQ(std::string(doubled), [] {
    std::string t = "abc";
    for (int i = 0; i < 12; ++i) t += t;
    return t;
  }());

  String copy = s;
  copy.resize(3);
  EXPECT_EQ(copy, "xyz");
  EXPECT_EQ(s.size(), expected.size());  // the original keeps its text
  copy.resize(5, '!');
  EXPECT_EQ(copy, "xyz!!");
  copy.insert(1, "--");
  EXPECT_EQ(copy, "x--yz!!");
  // The source view "yz!!" lies behind the three characters being replaced, and four go in, so the
  // tail has to shift while it is also the source.
  copy.replace(0, 3, copy.substr(3));  // a view of itself
  EXPECT_EQ(copy, "yz!!yz!!");

  String moved = static_cast<String&&>(copy);
  EXPECT_EQ(moved, "yz!!yz!!");
  EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): a moved-from String is empty

  EXPECT_EQ("`" + Text("name") + "`" + '!', "`name`!");
  EXPECT_EQ('<' + StringView("T") + ">", "<T>");
}

TEST(String, WritesNumbersAsToString) {
  // LLONG_MIN is the edge case: its magnitude does not fit in a long long, so plain negation would
  // overflow.
  for (long long v : {0LL, 7LL, -7LL, 10LL, 1234567890123LL, LLONG_MAX, LLONG_MIN}) {
    EXPECT_EQ(to_string(v), std::to_string(v));
  }
  for (unsigned long long v : {0ULL, 9ULL, 18446744073709551615ULL}) {
    EXPECT_EQ(to_string(v), std::to_string(v));
  }
  String s = "n=";
  s.append_decimal(42LL);
  EXPECT_EQ(s, "n=42");
}

TEST(String, ReleaseHandsOverAMallocBuffer) {
  String s = "abc";
  // After release the caller owns the buffer and must return it with std::free, not delete.
  char* owned = s.release();
  ASSERT_NE(owned, nullptr);
  EXPECT_STREQ(owned, "abc");
  EXPECT_TRUE(s.empty());
  std::free(owned);  // NOLINT(cppcoreguidelines-no-malloc)
  // A String that never held text releases null, although its c_str() is "", so callers of release
  // must expect null.
  EXPECT_EQ(String().release(), nullptr);
}

TEST(Optional, HoldsAValueOrNone) {
  Optional<int> o;
  EXPECT_FALSE(o.has_value());
  EXPECT_FALSE(o);
  EXPECT_TRUE(o == none);
  EXPECT_EQ(o.value_or(3), 3);
  o = 5;
  ASSERT_TRUE(o);
  EXPECT_EQ(*o, 5);
  EXPECT_EQ(o.value_or(3), 5);
  o.reset();
  EXPECT_FALSE(o);
  EXPECT_EQ(o.emplace(9), 9);
  EXPECT_EQ(o.value(), 9);
  o = none;
  EXPECT_FALSE(o);

  struct Pair {
    int a = 1;
    int b = 2;
  };
  Optional<Pair> p = Pair{};
  EXPECT_EQ(p->b, 2);
  // Pair's default member initializers make it not trivially default constructible, yet an
  // Optional of it must still count as plain.
  static_assert(is_plain<Optional<Pair>>, "an optional of a plain type is plain: it lives in arena nodes");
  constexpr Optional<int> kNone = none;
  static_assert(!kNone.has_value());
}

TEST(Vector, GrowsMovesAndHandsOver) {
  Vector<int> v;
  std::vector<int> expected;
  for (int i = 0; i < 1000; ++i) {
    v.push_back(i);
    expected.push_back(i);
  }
  EXPECT_EQ(std::vector<int>(v), expected);

  Vector<int> copy = v.copy();
  // Writing through the copy shows that it has its own storage: v[0] must stay 0.
  copy[0] = -1;
  EXPECT_EQ(v[0], 0);
  Vector<int> moved = static_cast<Vector<int>&&>(copy);
  EXPECT_EQ(moved[0], -1);
  EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move)

  Vector<int> filled(3, 7);
  // Growing without a fill value adds zeros; the 7 given to the constructor is not remembered.
  filled.resize(5);
  EXPECT_EQ(std::vector<int>(filled), (std::vector<int>{7, 7, 7, 0, 0}));
  int* owned = filled.release();
  EXPECT_TRUE(filled.empty());
  std::free(owned);  // NOLINT(cppcoreguidelines-no-malloc)
}

// Calls that may be handed the container's own elements, each applied to
// a container of 100, 101, … and to a std::vector copied beforehand.
template <class C>
struct SelfAliasingCase {
  const char* call;
  // A plain function pointer, so the lambdas in the tables cannot capture anything.
  void (*apply)(C&);
  void (*expect)(std::vector<int>&);
};

// Taking the table by array reference lets N be deduced. Each call and count pair gets a fresh
// container, so no capacity carries over from an earlier call. Elements are distinct, 100 to 104
// for a count of 5, so a read from the wrong index shows up in the comparison.
template <class C, std::size_t N>
void expect_own_elements_taken(const SelfAliasingCase<C> (&cases)[N], std::initializer_list<int> counts) {
  for (const SelfAliasingCase<C>& c : cases) {
    for (int count : counts) {
      C container;
      std::vector<int> expected;
      for (int i = 0; i < count; ++i) {
        container.push_back(100 + i);
        expected.push_back(100 + i);
      }
      c.apply(container);
      c.expect(expected);
      EXPECT_EQ(std::vector<int>(container.begin(), container.end()), expected) << c.call << " on " << count;
    }
  }
}

// std::vector's range insert must not be given iterators into the same vector, so the elements are
// copied out first.
void append_itself(std::vector<int>& e) {
  std::vector<int> before = e;
  e.insert(e.end(), before.begin(), before.end());
}

// With and without the growth that frees (Vector) or leaves behind (List)
// the buffer the elements are read from: 8 elements fill a Vector's
// buffer, 5 leave room; 4 fill a List's first buffer. ASan reports a read
// of a freed buffer; the contents show a read of the wrong one.
TEST(Vector, TakesItsOwnElementsWhetherItGrowsOrNot) {
  const SelfAliasingCase<Vector<int>> cases[] = {
      {"append(data(), size())", [](Vector<int>& v) { v.append(v.data(), v.size()); }, append_itself},
      {"append(data() + 2, 3)", [](Vector<int>& v) { v.append(v.data() + 2, 3); },
       [](std::vector<int>& e) {
         // The braced list copies the three values before the insert may reallocate: 100 to 107
         // gains 102, 103, 104.
         e.insert(e.end(), {e[2], e[3], e[4]});
       }},
      {"push_back(front())", [](Vector<int>& v) { v.push_back(v.front()); },
       [](std::vector<int>& e) { e.push_back(int{e.front()}); }},
      {"push_back(back())", [](Vector<int>& v) { v.push_back(v.back()); },
       [](std::vector<int>& e) { e.push_back(int{e.back()}); }},
      {"emplace_back(v[3])", [](Vector<int>& v) { v.emplace_back(v[3]); },
       [](std::vector<int>& e) { e.push_back(int{e[3]}); }},
      {"resize(3 * size(), v[0])", [](Vector<int>& v) { v.resize(3 * v.size(), v[0]); },
       [](std::vector<int>& e) { e.resize(3 * e.size(), int{e[0]}); }},
      {"resize(size() + 1, back())", [](Vector<int>& v) { v.resize(v.size() + 1, v.back()); },
       [](std::vector<int>& e) { e.resize(e.size() + 1, int{e.back()}); }},
  };
  // Against a buffer of 8 slots, 5 elements plus the 3 appended fit exactly, whereas appending all
  // 5 again needs 10 and has to grow. Starting from 8, each call in the table grows.
  expect_own_elements_taken(cases, {8, 5});
}

TEST(List, TakesItsOwnElementsWhetherItGrowsOrNot) {
  const SelfAliasingCase<List<int>> cases[] = {
      {"append(itself)", [](List<int>& l) { l.append(l); }, append_itself},
      {"append(data() + 1, 2)", [](List<int>& l) { l.append(l.data() + 1, 2); },
       [](std::vector<int>& e) {
         e.insert(e.end(), {e[1], e[2]});
       }},
      {"push_back(front())", [](List<int>& l) { l.push_back(l.front()); },
       [](std::vector<int>& e) { e.push_back(int{e.front()}); }},
      {"insert_unshared(0, data(), size())", [](List<int>& l) { l.insert_unshared(0, l.data(), l.size()); },
       [](std::vector<int>& e) {
         // Inserting at the front moves the very elements being read, so the expectation works
         // from a copy taken beforehand.
         std::vector<int> before = e;
         e.insert(e.begin(), before.begin(), before.end());
       }},
      {"insert_unshared(1, data() + 1, 2)", [](List<int>& l) { l.insert_unshared(1, l.data() + 1, 2); },
       [](std::vector<int>& e) {
         // The source begins at the insertion point and is shifted by the insert: 100, 101, 102,
         // 103 must become 100, 101, 102, 101, 102, 103.
         e.insert(e.begin() + 1, {e[1], e[2]});
       }},
  };
  // With 4 elements each call must outgrow the first buffer; with 5 the list has already grown
  // once before the call.
  expect_own_elements_taken(cases, {4, 5});
}

}  // namespace
}  // namespace mintlend::tokens
