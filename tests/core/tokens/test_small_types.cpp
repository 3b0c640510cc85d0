// The core's own string, optional and vector types, checked against what
// the C++ library's would do where the core relies on the same behaviour.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "text_output.hpp"
#include "tokens/optional.hpp"
#include "tokens/string.hpp"
#include "tokens/text.hpp"
#include "tokens/vector.hpp"

namespace mintlend::tokens {
namespace {

// Search results are compared directly with those of std::string_view, so a miss must give the
// same value as its npos, and the empty needle must match wherever the standard type says it does.
TEST(StringView, SearchesAndSlicesAsStdStringView) {
  const char* const samples[] = {"", "a", "abc", "a::b::c", "xx", "::"};
  const char* const needles[] = {"", "a", "::", "c", "abcd", "x"};
  for (const char* text : samples) {
    const StringView ours(text);
    const std::string_view theirs(text);
    for (const char* needle : needles) {
      SCOPED_TRACE(std::string(text) + " / " + needle);
      EXPECT_EQ(ours.find(StringView(needle)), theirs.find(needle));
      EXPECT_EQ(ours.starts_with(StringView(needle)), theirs.starts_with(needle));
      EXPECT_EQ(ours.ends_with(StringView(needle)), theirs.ends_with(needle));
      EXPECT_EQ(ours == StringView(needle), theirs == needle);
      EXPECT_EQ(ours < StringView(needle), theirs < needle);
    }
    for (char ch : {'a', ':', 'z'}) {
      EXPECT_EQ(ours.find(ch), theirs.find(ch)) << text << " / " << ch;
      // For the empty sample the start index 1 already lies past the end, and the search must
      // report a miss.
      EXPECT_EQ(ours.find(ch, 1), theirs.find(ch, 1)) << text << " / " << ch;
      EXPECT_EQ(ours.rfind(ch), theirs.rfind(ch)) << text << " / " << ch;
    }
    // The loop includes pos == size(), the last start std::string_view accepts without throwing;
    // there both give an empty view.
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

// Each round appends 3 characters and then a digit suffix of 10 down to 1 characters, so ten
// rounds add 85 and all 200 add 1700, taking the string through many lengths.
TEST(String, BuildsTextAsStdString) {
  String s;
  EXPECT_TRUE(s.empty());
  EXPECT_STREQ(s.c_str(), "");
  EXPECT_EQ(s[0], '\0');  // the terminator, as std::string's
  std::string expected;
  for (int i = 0; i < 200; ++i) {
    s += 'x';
    s += "yz";
    s.append(StringView("0123456789").substr(i % 10));
    expected += 'x';
    expected += "yz";
    expected += std::string_view("0123456789").substr(i % 10);
  }
  EXPECT_EQ(std::string(s), expected);
  // Equal lengths show that the terminator sits right after the last character.
  EXPECT_EQ(std::strlen(s.c_str()), s.size());

  // Appending a string's own text, across growth that moves it.
  String doubled("abc");
  // Each round doubles the length, from 3 to 12288 after twelve. The source is the very buffer
  // being extended, so its characters must still be readable once growth has moved them.
  for (int i = 0; i < 12; ++i) doubled += doubled;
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
  // The view is "yz!!", the tail of "x--yz!!". Putting 4 characters in place of 3 shifts that tail
  // by one, so the replacement must not read the view after its bytes have moved.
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

// After release the caller owns the terminated buffer and must free it with std::free. An empty
// String hands over a null pointer, although its c_str() is "".
TEST(String, ReleaseHandsOverAMallocBuffer) {
  String s = "abc";
  char* owned = s.release();
  ASSERT_NE(owned, nullptr);
  EXPECT_STREQ(owned, "abc");
  EXPECT_TRUE(s.empty());
  std::free(owned);  // NOLINT(cppcoreguidelines-no-malloc)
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
  static_assert(is_plain<Optional<Pair>>, "an optional of a plain type is plain: it lives in arena nodes");
  // Being constexpr, this also requires that construction from none and has_value() work at
  // compile time.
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
  v.push_back(v[0]);  // an element of its own, while it grows
  expected.push_back(expected[0]);
  EXPECT_EQ(std::vector<int>(v), expected);
  // The source range is the vector's own storage. Elements 0 and 1 are added to the 1001 present,
  // giving 1003 with 1 at the back.
  v.append(v.data(), 2);
  EXPECT_EQ(v.size(), 1003u);
  EXPECT_EQ(v.back(), 1);

  // The duplicate is requested by name and has its own storage, so writing -1 to it leaves v[0] at
  // 0.
  Vector<int> copy = v.copy();
  copy[0] = -1;
  EXPECT_EQ(v[0], 0);
  Vector<int> moved = static_cast<Vector<int>&&>(copy);
  EXPECT_EQ(moved[0], -1);
  EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move)

  Vector<int> filled(3, 7);
  // Growing keeps the three sevens and sets the two new elements to zero.
  filled.resize(5);
  EXPECT_EQ(std::vector<int>(filled), (std::vector<int>{7, 7, 7, 0, 0}));
  int* owned = filled.release();
  EXPECT_TRUE(filled.empty());
  std::free(owned);  // NOLINT(cppcoreguidelines-no-malloc)
}

}  // namespace
}  // namespace mintlend::tokens
