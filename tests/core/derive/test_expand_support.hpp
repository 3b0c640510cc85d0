// Shared by the derive-layer tests: lexing item text, running the derive,
// and comparing token streams token by token.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "derive/entry.hpp"
#include "node_access.hpp"
#include "text_output.hpp"
#include "tokens/lexer.hpp"
#include "tokens/token.hpp"

namespace mintlend::testing {

using tokens::Delimiter;
using tokens::Span;
using tokens::Spacing;
using tokens::Token;
using tokens::TokenStream;

inline TokenStream lex(std::string_view text) {
  tokens::LexResult lexed = tokens::lex(text);
  if (!lexed.ok()) {
    ADD_FAILURE() << "test text does not lex: " << lexed.error->message << " at "
                  << tokens::to_string(lexed.error->at) << ": " << text;
    return {};
  }
  return lexed.source.tokens;
}

// A compact form of a stream for failure messages: identifiers and
// literals as written, puncts with `~` when joint, groups as their
// delimiters around their contents.
inline std::string shape(const TokenStream& ts, std::size_t begin, std::size_t end) {
  std::string out;
  for (std::size_t i = begin; i < end && i < ts.size(); i = ts.next_sibling(i)) {
    if (!out.empty()) out += ' ';
    const Token& t = ts[i];
    if (t.is_group()) {
      static constexpr const char* kOpen[] = {"(", "{", "[", "«"};
      static constexpr const char* kClose[] = {")", "}", "]", "»"};
      auto d = static_cast<std::size_t>(t.delimiter);
      std::string inner = shape(ts, i + 1, i + 1 + t.group_size);
      out += std::string(kOpen[d]) + (inner.empty() ? "" : " " + inner + " ") + kClose[d];
    } else {
      out += t.text;
      if (t.is_joint()) out += '~';
    }
  }
  return out;
}
inline std::string shape(const TokenStream& ts) { return shape(ts, 0, ts.size()); }

// The spacing the derive must give a punct it writes itself, read off the
// expected text: joint for a lifetime's apostrophe and for the first of
// `::`, `=>`, `->`, `>>` written adjacent; alone otherwise (so `<'ml,>`
// in expected text still means an alone `,`).
inline Spacing written_spacing(const TokenStream& expected, std::size_t i) {
  const Token& t = expected[i];
  if (t.is_punct('\'')) return Spacing::Joint;
  if (!t.is_joint() || i + 1 >= expected.size() || !expected[i + 1].is_punct()) return Spacing::Alone;
  char a = t.text[0];
  char b = expected[i + 1].text[0];
  bool pair = (a == ':' && b == ':') || (a == '=' && b == '>') || (a == '-' && b == '>') || (a == '>' && b == '>');
  return pair ? Spacing::Joint : Spacing::Alone;
}

// Kinds, texts, delimiters and nesting compared exactly; the spacing of
// every punct the derive wrote itself (at the call site, or located at an
// input token) compared with the token-writing rules. Input tokens keep
// whatever spacing the input had.
inline ::testing::AssertionResult same_tokens(const TokenStream& actual, const TokenStream& expected) {
  std::size_t n = std::min(actual.size(), expected.size());
  for (std::size_t i = 0; i < n; ++i) {
    const Token& a = actual[i];
    const Token& e = expected[i];
    bool same = a.kind == e.kind && a.text == e.text && a.delimiter == e.delimiter &&
                (!a.is_group() || a.group_size == e.group_size);
    if (same && a.is_punct() && !a.span.is_input()) same = a.spacing == written_spacing(expected, i);
    if (!same) {
      std::size_t from = i > 6 ? i - 6 : 0;
      std::string a_ctx;
      std::string e_ctx;
      for (std::size_t k = from; k < std::min(i + 6, actual.size()); ++k) {
        a_ctx += (k == i ? "[" : "") + std::string(actual[k].text) + (actual[k].is_joint() ? "~" : "") +
                 (actual[k].is_group() ? "<group>" : "") + (k == i ? "]" : "") + " ";
      }
      for (std::size_t k = from; k < std::min(i + 6, expected.size()); ++k) {
        e_ctx += (k == i ? "[" : "") + std::string(expected[k].text) + (expected[k].is_group() ? "<group>" : "") +
                 (k == i ? "]" : "") + " ";
      }
      return ::testing::AssertionFailure() << "tokens differ at " << i << "\n  actual:   ..." << a_ctx
                                           << "\n  expected: ..." << e_ctx << "\n  actual whole:   " << shape(actual)
                                           << "\n  expected whole: " << shape(expected);
    }
  }
  if (actual.size() != expected.size()) {
    return ::testing::AssertionFailure() << "lengths differ: " << actual.size() << " vs " << expected.size()
                                         << "\n  actual whole:   " << shape(actual)
                                         << "\n  expected whole: " << shape(expected);
  }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult same_tokens(const TokenStream& actual, std::string_view expected_text) {
  return same_tokens(actual, lex(expected_text));
}

// Tokens [from, to) of a stream, as a stream (the range must not cut a group).
inline TokenStream slice(const TokenStream& ts, std::size_t from, std::size_t to) {
  TokenStream out;
  for (std::size_t i = from; i < to && i < ts.size(); ++i) out.push(ts[i]);
  return out;
}

// The index of the `occurrence`-th (0-based) token with this text.
inline std::size_t find_token(const TokenStream& ts, std::string_view text, std::size_t occurrence = 0) {
  for (std::size_t i = 0; i < ts.size(); ++i) {
    if (!ts[i].is_group() && ts[i].text == text) {
      if (occurrence == 0) return i;
      --occurrence;
    }
  }
  ADD_FAILURE() << "no token `" << text << "` in " << shape(ts);
  return 0;
}

// One whole expansion: item text in, the implementation it gives out, token
// by token. Each test file derives its own fixture from ExpandTest, so that
// its suites keep a name of their own.
struct ExpandCase {
  const char* name;
  const char* item;
  const char* expected;
};

inline void PrintTo(const ExpandCase& c, std::ostream* os) { *os << c.name; }

inline std::string case_name(const ::testing::TestParamInfo<ExpandCase>& info) { return info.param.name; }

class ExpandTest : public ::testing::TestWithParam<ExpandCase> {
 protected:
  static void expect_expansion(const ExpandCase& c) {
    TokenStream out = derive::ml_derive(lex(c.item));
    EXPECT_TRUE(same_tokens(out, c.expected)) << c.item;
  }
};

}  // namespace mintlend::testing

