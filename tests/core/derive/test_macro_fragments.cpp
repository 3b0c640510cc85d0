// Items written inside macro_rules! reach the derive with some fragments in
// invisible groups: `$m:meta` inside an attribute, `$v:vis`, `$lt:lifetime`.
// Each must derive as if it were written out.
#include <gtest/gtest.h>

#include <string>

#include "test_expand_support.hpp"

namespace mintlend::testing {
namespace {

// Builds the stream macro_rules! would hand over: `WRAPn` before n token
// trees puts those trees into an invisible group of their own (`WRAP0` is
// an empty one, as an empty `$v:vis` gives).
TokenStream with_fragments(const TokenStream& in) {
  TokenStream out;
  for (std::size_t i = 0; i < in.size();) {
    const Token& t = in[i];
    if (t.is_ident() && t.text.size() == 5 && t.text.starts_with("WRAP")) {
      std::size_t trees = static_cast<std::size_t>(t.text[4] - '0');
      std::size_t from = in.next_sibling(i);
      std::size_t to = from;
      for (std::size_t k = 0; k < trees; ++k) to = in.next_sibling(to);
      TokenStream part;
      part.tokens = in.tokens.slice(from, to - from);
      out.push_group(Delimiter::None, with_fragments(part));
      i = to;
    } else if (t.is_group()) {
      out.push_group(t.delimiter, with_fragments(in.group_contents(i)), t.span);
      i = in.next_sibling(i);
    } else {
      out.push(t);
      ++i;
    }
  }
  return out;
}

bool has_compile_error(const TokenStream& ts) {
  for (const Token& t : ts.tokens) {
    if (t.is_ident("compile_error")) return true;
  }
  return false;
}

struct FragmentCase {
  const char* fragmented;
  const char* written_out;
};

class MacroFragments : public ::testing::TestWithParam<FragmentCase> {};

TEST_P(MacroFragments, DeriveAsWrittenOut) {
  const FragmentCase& c = GetParam();
  TokenStream fragmented = derive::ml_derive(with_fragments(lex(c.fragmented)));
  EXPECT_FALSE(has_compile_error(fragmented)) << shape(fragmented);
  EXPECT_TRUE(same_tokens(fragmented, derive::ml_derive(lex(c.written_out)))) << c.fragmented;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MacroFragments,
    ::testing::Values(
        FragmentCase{"#[WRAP2 mintlend(clone)] struct S<T> { a: T }", "#[mintlend(clone)] struct S<T> { a: T }"},
        FragmentCase{"struct S<T> { #[WRAP2 mintlend(clone)] a: T, b: T }",
                     "struct S<T> { #[mintlend(clone)] a: T, b: T }"},
        FragmentCase{"WRAP2 pub(crate) struct S<'a> { s: &'a str }", "pub(crate) struct S<'a> { s: &'a str }"},
        FragmentCase{"WRAP0 struct S<'a> { WRAP1 pub s: &'a str }", "struct S<'a> { pub s: &'a str }"},
        FragmentCase{"struct S<WRAP2 'x> { s: &WRAP2 'x str, c: Cow<WRAP2 'x, str> }",
                     "struct S<'x> { s: &'x str, c: Cow<'x, str> }"}),
    [](const ::testing::TestParamInfo<FragmentCase>& param) { return "Case" + std::to_string(param.index); });

}  // namespace
}  // namespace mintlend::testing
