// Input nested far deeper than any real item, through both hosts (text:
// lexer and ml_derive; tokens: the C ABI entry), on a thread with a small
// guarded stack. The parser must stop at its depth limit with a compile
// error at the token where it was reached; nothing may recurse once per
// nesting level (lexer, parser, destructors, printers, visitors).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_output.hpp"
#include "syntax/cursor.hpp"
#include "test_reliability_support.hpp"
#include "tokens/arena.hpp"
#include "tokens/lexer.hpp"

namespace mintlend::testing {
namespace {

using tokens::Delimiter;
using tokens::LexedSource;
using tokens::LineColumn;
using tokens::Span;
using tokens::TokenStream;

constexpr int kLevels = 100'000;

// rustc expands on a thread with at least 8 MiB. Optimised like the
// proc-macro, the derive must fit in 1 MiB, which shows the margin;
// unoptimised and sanitizer builds have frames several times larger and
// get rustc's 8 MiB.
#if defined(__SANITIZE_ADDRESS__)
#define MINTLEND_TEST_BIG_FRAMES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MINTLEND_TEST_BIG_FRAMES 1
#endif
#endif
#if !defined(__OPTIMIZE__)
#define MINTLEND_TEST_BIG_FRAMES 1
#endif
#ifdef MINTLEND_TEST_BIG_FRAMES
constexpr std::size_t kStackBytes = 8u << 20;
#else
constexpr std::size_t kStackBytes = 1u << 20;
#endif

enum class Expect {
  // A compile error at a token of the nesting, within the parser's limit.
  LimitError,
  // The nesting is in tokens the derive never parses: a normal result.
  NoError,
  // A flat chain that some parsers nest: any result but a crash.
  AnyResult,
};

struct Case {
  const char* name;
  std::string prefix;
  std::string open;  // repeated kLevels times
  std::string core;
  std::string close;  // repeated kLevels times
  std::string suffix;
  Expect expect;
  // Rust allows a few levels of this nesting (only one of bound parentheses).
  bool valid_when_shallow = true;
  // Long flat lists are real work for every element; fewer keep the test quick.
  int levels = kLevels;
};

std::string repeat(const std::string& unit, int times) {
  std::string out;
  out.reserve(unit.size() * static_cast<std::size_t>(times));
  for (int k = 0; k < times; ++k) out += unit;
  return out;
}

std::string source_of(const Case& c, int levels) {
  return c.prefix + repeat(c.open, levels) + c.core + repeat(c.close, levels) + c.suffix;
}

const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {"parentheses in an array length", "struct S { a: [u8; ", "(", "1", ")", "] }", Expect::LimitError},
      {"brackets", "struct S { a: ", "[", "u8", "]", " }", Expect::LimitError},
      {"generic arguments", "struct S { a: ", "A<", "u8", ">", " }", Expect::LimitError},
      {"references", "struct S { a: ", "&", "u8", "", " }", Expect::LimitError},
      {"raw pointers", "struct S { a: ", "*const ", "u8", "", " }", Expect::LimitError},
      {"fn pointer returns", "struct S { a: ", "fn() -> ", "u8", "", " }", Expect::LimitError},
      {"qualified paths", "struct S { a: ", "<", "T", " as A>::B", " }", Expect::LimitError},
      {"parenthesized types", "struct S(", "(", "u8", ")", ");", Expect::LimitError},
      {"one-element tuples", "struct S(", "(", "u8", ",)", ");", Expect::LimitError},
      {"unary minus", "struct S { a: [u8; ", "- ", "1", "", "] }", Expect::LimitError},
      {"unary not and deref", "struct S { a: [u8; ", "!*", "1", "", "] }", Expect::LimitError},
      {"blocks in a const default", "struct S<const N: usize = ", "{", "1", "}", ">;", Expect::LimitError},
      {"parentheses in a discriminant", "enum E { A = ", "(", "1", ")", " }", Expect::LimitError},
      {"arrays in a where clause", "struct S where ", "[", "u8", "]", ": Sized;", Expect::LimitError},
      {"array lengths in array lengths", "struct S { a: ", "[u8; [", "1", "][0]]", " }", Expect::LimitError},
      {"assignments (right-associative)", "struct S { a: [u8; ", "a = ", "1", "", "] }", Expect::LimitError},
      {"parenthesized bounds", "struct S<T: ", "(", "Tr", ")", ">(T);", Expect::LimitError, /*valid_when_shallow=*/false},
      {"groups in an attribute", "#[a", "(", "x", ")", "] struct S;", Expect::NoError},
      {"groups in a macro type", "struct S { a: m!", "(", "x", ")", " }", Expect::NoError},
      {"nested block comments", "struct S { /*", " /*", " ", "*/ ", "*/ a: u8 }", Expect::NoError},
      {"binary operator chain", "struct S { a: [u8; 1", " + 1", "", "", "] }", Expect::AnyResult},
      {"cast chain", "struct S { a: [u8; 1", " as u8", "", "", "] }", Expect::AnyResult},
      {"field access chain", "struct S { a: [u8; x", ".a", "", "", "] }", Expect::AnyResult},
      {"call chain", "struct S { a: [u8; f", "()", "", "", "] }", Expect::AnyResult},
      {"index chain", "struct S { a: [u8; a", "[0]", "", "", "] }", Expect::AnyResult},
      {"method call chain", "struct S { a: [u8; x", ".f()", "", "", "] }", Expect::AnyResult},
      {"try chain", "struct S { a: [u8; x", "?", "", "", "] }", Expect::AnyResult},
      {"path segments", "struct S { a: a", "::a", "", "", " }", Expect::AnyResult, true, 10'000},
      {"bounds of a trait object", "struct S { a: Box<dyn A", " + A", "", "", "> }", Expect::AnyResult, true, 10'000},
      {"fields", "struct S { a: u8", ", a: u8", "", "", " }", Expect::AnyResult, true, 10'000},
  };
  return table;
}

LexedSource lex_or_fail(const std::string& source) {
  tokens::LexResult lexed = tokens::lex(source);
  if (!lexed.ok()) {
    throw std::runtime_error("lex error: " + lexed.error->message + " at " +
                             tokens::to_string(lexed.error->at));
  }
  return std::move(lexed.source);
}

// Checks one host's output against the case's expectation.
void check_output(const Case& c, const std::optional<TokenStream>& out, const tokens::List<LineColumn>& spans,
                  const char* host) {
  SCOPED_TRACE(std::string(c.name) + " via " + host);
  if (!out) {
    ADD_FAILURE() << "the derive aborted";
    return;
  }
  std::size_t error = find_compile_error(*out);
  switch (c.expect) {
    case Expect::NoError:
      EXPECT_EQ(error, static_cast<std::size_t>(-1)) << "unexpected compile error";
      break;
    case Expect::AnyResult: break;
    case Expect::LimitError: {
      ASSERT_NE(error, static_cast<std::size_t>(-1)) << "no compile error";
      Span at = (*out)[error].span;
      ASSERT_FALSE(at.is_call_site()) << "error at the call site, not at the nesting";
      ASSERT_LT(at.input_index(), spans.size());
      LineColumn where = spans[at.input_index()];
      // Reached within the limit's worth of nesting levels from the start.
      auto first = static_cast<std::uint32_t>(c.prefix.size());
      auto last = first + static_cast<std::uint32_t>(syntax::kMaxDepth * c.open.size());
      EXPECT_EQ(where.line, 1u);
      EXPECT_GE(where.column, first);
      EXPECT_LE(where.column, last);
      break;
    }
  }
}

TEST(ReliabilityDepth, DeepNestingThroughTheTextHost) {
  std::size_t deepest = 0;
  for (const Case& c : cases()) {
    std::string source = source_of(c, c.levels);
    // One case's tokens and trees at a time; the derive's thread allocates
    // in this arena too, so that its output outlives the thread.
    tokens::ArenaScope arena;
    std::optional<TokenStream> out;
    tokens::List<LineColumn> spans;
    std::size_t used = 0;
    try {
      used = run_on_small_stack(kStackBytes, [&] {
        tokens::UseArena use(arena.arena());
        LexedSource lexed = lex_or_fail(source);
        spans = lexed.spans;
        out = derive_directly(lexed.tokens);
      });
    } catch (const std::exception& e) {
      ADD_FAILURE() << c.name << ": " << e.what();
      continue;
    }
    check_output(c, out, spans, "text");
    deepest = std::max(deepest, used);
    std::printf("  %-36s stack %7zu bytes\n", c.name, used);
  }
  std::printf("  deepest stack use (text host): %zu bytes of %zu\n", deepest, kStackBytes);
}

TEST(ReliabilityDepth, DeepNestingThroughTheCAbi) {
  std::size_t deepest = 0;
  for (const Case& c : cases()) {
    tokens::ArenaScope arena;  // as in the text host
    LexedSource lexed = lex_or_fail(source_of(c, c.levels));
    auto span_count = static_cast<std::uint32_t>(lexed.spans.size());
    std::optional<TokenStream> out;
    std::size_t used = 0;
    try {
      used = run_on_small_stack(kStackBytes, [&] {
        tokens::UseArena use(arena.arena());
        out = derive_through_bridge(lexed.tokens, span_count);
      });
    } catch (const std::exception& e) {
      ADD_FAILURE() << c.name << ": " << e.what();
      continue;
    }
    check_output(c, out, lexed.spans, "C ABI");
    deepest = std::max(deepest, used);
  }
  std::printf("  deepest stack use (C ABI): %zu bytes of %zu\n", deepest, kStackBytes);
}

// Nesting that stays well inside the limit is not refused: the limit
// counts levels, not tokens.
TEST(ReliabilityDepth, ModerateNestingDerivesNormally) {
  for (const Case& c : cases()) {
    if (c.expect != Expect::LimitError || !c.valid_when_shallow) continue;
    SCOPED_TRACE(c.name);
    tokens::ArenaScope arena;
    LexedSource lexed = lex_or_fail(source_of(c, 8));
    std::optional<TokenStream> out = derive_directly(lexed.tokens);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(find_compile_error(*out), static_cast<std::size_t>(-1))
        << tokens::to_string(lexed.spans.empty() ? LineColumn{} : lexed.spans[0]);
  }
}

// Invisible groups exist only in token input (from macro_rules
// expansions): nested around a type and around a length expression.
TEST(ReliabilityDepth, DeepInvisibleGroupsThroughTheCAbi) {
  struct Shape {
    const char* name;
    bool in_length;
  };
  for (Shape shape : {Shape{"around a field type", false}, Shape{"around an array length", true}}) {
    SCOPED_TRACE(shape.name);
    tokens::ArenaScope arena;  // as in the text host
    // struct S { a: <type> } with every token at its own input span.
    TokenStream in;
    std::uint32_t next = 0;
    auto span = [&] { return Span::input(next++); };
    in.push_ident("struct", span());
    in.push_ident("S", span());
    std::size_t body = in.open_group(Delimiter::Brace, span());
    in.push_ident("a", span());
    in.push_punct(':', tokens::Spacing::Alone, span());
    std::size_t array = 0;
    if (shape.in_length) {
      array = in.open_group(Delimiter::Bracket, span());
      in.push_ident("u8", span());
      in.push_punct(';', tokens::Spacing::Alone, span());
    }
    std::uint32_t first_group = next;
    std::vector<std::size_t> handles;
    for (int k = 0; k < kLevels; ++k) handles.push_back(in.open_group(Delimiter::None, span()));
    if (shape.in_length) in.push_literal("1", span());
    else in.push_ident("u8", span());
    for (auto h = handles.rbegin(); h != handles.rend(); ++h) in.close_group(*h);
    if (shape.in_length) in.close_group(array);
    in.close_group(body);

    std::optional<TokenStream> out;
    run_on_small_stack(kStackBytes, [&] {
      tokens::UseArena use(arena.arena());
      out = derive_through_bridge(in, next);
    });
    ASSERT_TRUE(out.has_value());
    std::size_t error = find_compile_error(*out);
    ASSERT_NE(error, static_cast<std::size_t>(-1));
    Span at = (*out)[error].span;
    ASSERT_TRUE(at.is_input());
    EXPECT_GE(at.input_index(), first_group);
    EXPECT_LE(at.input_index(), first_group + static_cast<std::uint32_t>(syntax::kMaxDepth));
  }
}

}  // namespace
}  // namespace mintlend::testing
