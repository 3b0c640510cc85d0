// The generator's decisions, errors and spans.
#include <gtest/gtest.h>

#include "derive/entry.hpp"
#include "derive/generator.hpp"
#include "test_expand_support.hpp"

namespace mintlend::testing {
namespace {

// std::string copies, which is_single_error takes by reference and wraps in quotation marks to
// match the text of the literal token.
const std::string kMayBorrowMessage(derive::kMayBorrowListMessage);
const std::string kLifetimesMessage(derive::kMultipleLifetimesMessage);

// The one compile error `::core::compile_error! { "message" }` with its spans:
// every token at `at`, the leading `::` with mixed-site hygiene.
::testing::AssertionResult is_single_error(const TokenStream& out, const std::string& message, Span at) {
  // The expected stream has nine tokens: two colons, `core`, two colons, `compile_error`, `!`, the
  // brace group, and the literal inside it at index 8. A group counts as one token followed by its
  // contents, with no token for the closing brace. The size check comes first so that indexing
  // `expected` and `out[8]` stays in range, and it also rejects a second error or any code emitted
  // after the first.
  TokenStream expected = lex("::core::compile_error! { \"\" }");
  if (out.size() != expected.size()) return ::testing::AssertionFailure() << "not one error: " << shape(out);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i].span != (i < 2 ? Span::mixed_site_located_at(at) : at))
      return ::testing::AssertionFailure() << "span of token " << i;
    // The literal at index 8 is a placeholder in `expected`, so it is left out here and its text
    // is compared with the real message after the loop.
    if (i != 8 && (out[i].text != expected[i].text || out[i].kind != expected[i].kind))
      return ::testing::AssertionFailure() << "token " << i << ": " << shape(out);
  }
  if (out[8].text != "\"" + message + "\"") return ::testing::AssertionFailure() << "message " << out[8].text;
  return ::testing::AssertionSuccess();
}

// An input the derive must refuse, with the message it gives and the token it points at.
// `occurrence` counts from zero: in OnlyTheFirstMalformed, `#` number 2 is the third attribute,
// because the doc attribute and the well-formed `may_borrow(A)` come before it.
struct ErrorCase {
  const char* name;
  const char* item;
  bool may_borrow_error;  // otherwise the multiple-lifetime error
  // The span: the `occurrence`-th token with this text in the input.
  const char* at_text;
  std::size_t occurrence;
};
// googletest finds this overload by argument-dependent lookup and prints the case's name in its
// reports, where a plain struct would otherwise appear as raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class GeneratorErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(GeneratorErrors, OnlyTheErrorAtItsSpan) {
  const ErrorCase& c = GetParam();
  TokenStream input = lex(c.item);
  // The expected span is looked up in the same stream that is handed to the derive, so it is
  // compared by position in the source and not just by text.
  Span at = input[find_token(input, c.at_text, c.occurrence)].span;
  EXPECT_TRUE(is_single_error(derive::ml_derive(input), c.may_borrow_error ? kMayBorrowMessage : kLifetimesMessage,
                              at));
}

// A lifetime error sits on the `<` that opens the parameter list, wherever the lifetimes stand in
// it; a list error sits on the `#` of its attribute. The last case breaks both rules and expects
// only the list error, so the list has to be checked before the lifetimes are counted.
INSTANTIATE_TEST_SUITE_P(
    Generator, GeneratorErrors,
    ::testing::Values(
        ErrorCase{"TwoLifetimes", "struct S<'a, 'b> { a: &'a str, b: &'b str }", false, "<", 0},
        ErrorCase{"TwoLifetimesAfterTypeParam", "struct S<T, 'a, 'b> { a: &'a T, b: &'b str }", false, "<", 0},
        ErrorCase{"TwoLifetimesWithMayBorrow", "#[mintlend(may_borrow(T))] struct S<'a, 'b, T> { a: &'a T }", false,
                  "<", 0},
        ErrorCase{"MissingComma", "#[mintlend(may_borrow(A B))] struct S<A, B> { a: A }", true, "#", 0},
        ErrorCase{"DoubleComma", "#[mintlend(may_borrow(A,,B))] struct S<A, B> { a: A }", true, "#", 0},
        ErrorCase{"Lifetime", "#[mintlend(may_borrow('a))] struct S<'a> { a: &'a u8 }", true, "#", 0},
        ErrorCase{"PathInList", "#[mintlend(may_borrow(A::B))] struct S<A> { a: A }", true, "#", 0},
        ErrorCase{"SelfKeyword", "#[mintlend(may_borrow(Self))] struct S<A> { a: A }", true, "#", 0},
        ErrorCase{"Underscore", "#[mintlend(may_borrow(_))] struct S<A> { a: A }", true, "#", 0},
        ErrorCase{"BracketList", "#[mintlend[may_borrow[A;]]] struct S<A> { a: A }", true, "#", 0},
        ErrorCase{"OnlyTheFirstMalformed",
                  "#[doc = \"x\"] #[mintlend(may_borrow(A))] #[mintlend(may_borrow(1))] "
                  "#[mintlend(may_borrow(,))] struct S<A> { a: A }",
                  true, "#", 2},
        ErrorCase{"MayBorrowErrorBeforeLifetimeError",
                  "#[mintlend(may_borrow(A B))] struct S<'a, 'b, A> { a: &'a A, b: &'b A }", true, "#", 0}));

// A union is not reported as a compile error in the output: it leaves ml_derive as a DeriveAbort
// exception. The second item also has a malformed list and two lifetimes, so an implementation
// that returned either of those errors first would reach ADD_FAILURE.
TEST(Generator, UnionAbortsWithTheVariantViewFailure) {
  for (const char* item : {"union U { a: u8, b: u16 }",
                           // The abort takes precedence over every error.
                           "#[mintlend(may_borrow(A B))] union U<'a, 'b> { a: &'a u8, b: &'b u8 }"}) {
    try {
      derive::ml_derive(lex(item));
      ADD_FAILURE() << "no abort for " << item;
    } catch (const derive::DeriveAbort& abort) {
      EXPECT_STREQ(abort.what(), "failed to build the variant view: Error(\"unexpected unsupported untagged union\")");
    }
  }
}

TEST(Generator, ParseFailuresBecomeCompileErrors) {
  for (const char* item : {"fn f() {}", "struct", "struct S { a: }", "enum E { A(u8) B }", "struct S<T> { a: T } x"}) {
    TokenStream out = derive::ml_derive(lex(item));
    // One or more whole `::core::compile_error! { "..." }` runs, nothing else.
    ASSERT_FALSE(out.empty()) << item;
    // Each error is a run of nine tokens, so the loop can step from run to run by nine. Zero is a
    // multiple of nine too, which is why the output must first be shown not to be empty.
    ASSERT_EQ(out.size() % 9, 0u) << item << ": " << shape(out);
    for (std::size_t i = 0; i < out.size(); i += 9) {
      EXPECT_TRUE(out[i + 5].is_ident("compile_error")) << shape(out);
      EXPECT_TRUE(out[i + 7].is_group(Delimiter::Brace)) << shape(out);
      EXPECT_TRUE(out[i + 8].is_literal()) << shape(out);
      // The text includes its two quotation marks, so a length of 2 would mean an empty message.
      EXPECT_GT(out[i + 8].text.size(), 2u) << "empty message for " << item;
    }
  }
}

// Fixed tokens are at the call site, but those of a field's conversion,
// located at the field's type; the item's name, the parameter names and
// the impl parameters keep their input spans; companions carry the span of
// the parameter they stand for.
TEST(GeneratorSpans, InterpolatedPiecesKeepInputSpans) {
  TokenStream input = lex("#[mintlend(may_borrow(T))] struct Wrap<'a, T: ?Sized + Send> { v: &'a T }");
  Span name_span = input[find_token(input, "Wrap")].span;
  // Occurrence 0 of `T` is the one in `may_borrow(T)`. Companions must take the span of the
  // declaration, not that of the mention in the attribute.
  Span param_span = input[find_token(input, "T", 1)].span;  // in the parameter list
  Span send_span = input[find_token(input, "Send")].span;
  // The field's type is `&'a T`, so its first token, `&`, gives the location for what the
  // conversion writes.
  const Span at_field = Span::call_site_located_at(input[find_token(input, "&")].span);
  TokenStream out = derive::ml_derive(input);
  // The field conversions stand in the arms after `match`. Before this index a fixed token must be
  // plainly at the call site; after it, the span located at the field is accepted as well.
  const std::size_t arms = find_token(out, "match");

  std::size_t companions = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const Token& t = out[i];
    if (t.is_ident("Wrap")) {
      EXPECT_EQ(t.span, name_span) << i;
    } else if (t.is_ident("TMLParamC")) {
      EXPECT_EQ(t.span, param_span) << i;
      ++companions;
    } else if (t.is_ident("Send")) {
      EXPECT_EQ(t.span, send_span);
    } else if (t.is_ident("impl") || t.is_ident("mintlend") || t.is_ident("MintLend") || t.is_ident("ml") ||
               t.is_ident("ml_inner") || t.is_ident("mint_lend") || t.is_ident("this") || t.is_ident("Self") ||
               t.is_ident("match") || t.is_group()) {
      EXPECT_TRUE(t.span.is_call_site() || (i > arms && t.span == at_field)) << i << " " << t.text;
    }
  }
  // Guards against a loop that passes because it met no companion: at least four must appear.
  EXPECT_GT(companions, 3u);
  // `T: Send,`: the kept bound has no `+` left to carry.
  std::size_t send = find_token(out, "Send");
  EXPECT_TRUE(same_tokens(slice(out, send - 2, send + 2), "T: Send,"));
}

TEST(GeneratorSpans, CopyOrCloneBoundsAtTheCallSiteButForTheName) {
  TokenStream input = lex("struct S<T> { a: T }");
  Span param_span = input[find_token(input, "T")].span;
  TokenStream out = derive::ml_derive(input);
  // The tokens after `where` are the name at +1, then `:`, `Copy`, `+`, the quote and `static` at
  // +2 to +6. A lifetime is two tokens, so the loop below runs over five.
  std::size_t where_at = find_token(out, "where");
  // `T: Copy + 'static`
  EXPECT_EQ(out[where_at + 1].span, param_span);
  for (std::size_t i = where_at + 2; i < where_at + 7; ++i) EXPECT_TRUE(out[i].span.is_call_site()) << i;
}

TEST(GeneratorSpans, EditedBoundsJoinWithCallSitePlus) {
  TokenStream input = lex("#[mintlend(may_borrow(T))] struct S<T: A + ?Sized + B + 'static> { v: u8 }");
  TokenStream out = derive::ml_derive(input);
  std::size_t colon = find_token(out, ":");  // after `impl<'ml, 'ml_inner, T`
  ASSERT_TRUE(out[colon - 1].is_ident("T"));
  // `?Sized` is dropped and the other bounds come out in reverse order: `A + ?Sized + B + 'static`
  // becomes `'static + B + A`. The eight tokens run from the colon to the comma.
  EXPECT_TRUE(same_tokens(slice(out, colon, colon + 8), ": 'static + B + A,"));
  Span input_plus = input[find_token(input, "+")].span;
  for (std::size_t i = colon + 1; i < colon + 7; ++i) {
    if (out[i].is_punct('+')) {
      EXPECT_TRUE(out[i].span.is_call_site());
      // The joining `+` tokens are newly made, not carried over from the input, as their spans
      // show.
      EXPECT_NE(out[i].span, input_plus);
    }
  }
}

TEST(GeneratorSpans, LongerSizedPathsAndPlainSizedStay) {
  TokenStream out = derive::ml_derive(
      lex("#[mintlend(may_borrow(T, U))] struct S<T: ?core::marker::Sized, U: Sized + (?Sized)> { v: u8 }"));
  // The first `mintlend` token begins the trait path, so the slice before it is the whole
  // `impl<...>` header. Only a `?Sized` written as that single word is dropped, with or without
  // parentheses; `?core::marker::Sized` and plain `Sized` stay. The companions follow the declared
  // parameters, in the same order and without bounds.
  std::size_t impl_end = find_token(out, "mintlend");
  EXPECT_TRUE(same_tokens(slice(out, 0, impl_end),
                          "impl<'ml, 'ml_inner, T: ?core::marker::Sized, U: Sized, TMLParamC, UMLParamC>"));
}

// With its only bound removed, the parameter must be printed as a bare `T`, with no colon left
// behind.
TEST(GeneratorSpans, OnlySizedDroppedLeavesNoColon) {
  TokenStream out = derive::ml_derive(lex("#[mintlend(may_borrow(T))] struct S<T: ?Sized> { v: u8 }"));
  std::size_t impl_end = find_token(out, "mintlend");
  EXPECT_TRUE(same_tokens(slice(out, 0, impl_end),
                          "impl<'ml, 'ml_inner, T, TMLParamC>"));
}

}  // namespace
}  // namespace mintlend::testing
