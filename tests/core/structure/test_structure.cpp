/*
 * Checks the per-variant view that is built from a parsed struct or enum and used to generate
 * match code. Each test lexes an item, parses it with parse_derive_input() and passes the result
 * to VariantView::build(); a struct yields one variant. From a variant the tests then generate
 * patterns, constructor expressions and match arms, compared as tokens with same_tokens(). Unions
 * are refused with a StructureError, and the spans of the bindings are checked apart.
 */
#include "structure/structure.hpp"

#include <gtest/gtest.h>

#include "derive/test_expand_support.hpp"
#include "syntax/ast.hpp"
#include "syntax/parse.hpp"

namespace mintlend::testing {
namespace {

// `patterns` and `kinds` run in parallel: the test reads both with the same index, so a case needs
// as many kinds as patterns.
struct ViewCase {
  const char* item;
  std::vector<const char*> patterns;  // one per variant
  std::vector<structure::FieldKind> kinds;
};

class VariantViewShapes : public ::testing::TestWithParam<ViewCase> {};

TEST_P(VariantViewShapes, PathsKindsAndPatterns) {
  const ViewCase& c = GetParam();
  syntax::DeriveInput item = syntax::parse_derive_input(lex(c.item));
  structure::VariantView view = structure::VariantView::build(item);
  // This has to be an ASSERT, because the loop below indexes the expected patterns by the view's
  // variant count.
  ASSERT_EQ(view.variants.size(), c.patterns.size()) << c.item;
  for (std::size_t k = 0; k < view.variants.size(); ++k) {
    EXPECT_TRUE(same_tokens(view.variants[k].pattern(), c.patterns[k])) << c.item << " #" << k;
    EXPECT_EQ(view.variants[k].kind, c.kinds[k]) << c.item << " #" << k;
  }
}

using K = structure::FieldKind;
// The kind follows how the item is written, not how many fields it has: `S {}` is Named, `S()` is
// Positional and `S;` is None, and the pattern keeps those delimiters. A struct's path is its bare
// name, while a variant's is prefixed with the enum's. Visibility, generics and the where clause
// do not reach the pattern, and a raw name such as `r#in` stays raw. An enum without variants
// gives an empty view, not an error.
INSTANTIATE_TEST_SUITE_P(
    Structure, VariantViewShapes,
    ::testing::Values(
        ViewCase{"struct S { a: u8, b: u8 }", {"S { a: ref __binding_0, b: ref __binding_1, }"}, {K::Named}},
        ViewCase{"struct S(u8, pub u8);", {"S(ref __binding_0, ref __binding_1,)"}, {K::Positional}},
        ViewCase{"struct S;", {"S"}, {K::None}},
        ViewCase{"struct S {}", {"S {}"}, {K::Named}},
        ViewCase{"struct S();", {"S()"}, {K::Positional}},
        ViewCase{"enum E {}", {}, {}},
        ViewCase{"enum E { A, B(u8), C { x: u8 } }",
                 {"E::A", "E::B(ref __binding_0,)", "E::C { x: ref __binding_0, }"},
                 {K::None, K::Positional, K::Named}},
        ViewCase{"pub(crate) struct S<'a, T: 'a> where T: Copy { r#in: &'a T }", {"S { r#in: ref __binding_0, }"},
                 {K::Named}}));

// Both forms of the error are pinned: the plain message and the debug form, which wraps that
// message in `Error("...")`.
TEST(Structure, UnionHasNoVariantView) {
  syntax::DeriveInput item = syntax::parse_derive_input(lex("union U { a: u8 }"));
  try {
    structure::VariantView::build(item);
    FAIL() << "built a view for a union";
  } catch (const structure::StructureError& error) {
    EXPECT_STREQ(error.what(), "unexpected unsupported untagged union");
    EXPECT_EQ(error.debug_form(), "Error(\"unexpected unsupported untagged union\")");
  }
}

TEST(Structure, BindingsNumberFromZeroInEveryVariant) {
  syntax::DeriveInput item = syntax::parse_derive_input(lex("enum E { A(u8, u8, u8), B { x: u8 } }"));
  structure::VariantView view = structure::VariantView::build(item);
  ASSERT_EQ(view.variants.size(), 2u);
  std::vector<std::string> names;
  for (const auto& variant : view.variants)
    for (const auto& binding : variant.bindings) names.push_back(std::string(binding.binding.text));
  // The first three names come from A and the last from B, whose numbering starts over. Reuse is
  // harmless because each arm has its own scope.
  EXPECT_EQ(names, (std::vector<std::string>{"__binding_0", "__binding_1", "__binding_2", "__binding_0"}));
  EXPECT_EQ(structure::binding_name(10), "__binding_10");
  EXPECT_EQ(view.variants[1].bindings[0].index, 0u);
  // The binding as used in an expression has the plain call-site span, unlike the one in the
  // pattern, which is located at the field's type.
  EXPECT_EQ(view.variants[1].bindings[0].expr_binding().span, Span::call_site());
}

// The callback supplies each field's value and records the index it was called with, so a skipped,
// repeated or reordered call shows in `order`. Using the index as the value also ties each result
// to its field: `a` gets 0 and `b` gets 1.
TEST(Structure, ConstructCallsEachFieldOnceInOrderAfterItsName) {
  syntax::DeriveInput item = syntax::parse_derive_input(lex("struct S { a: u8, b: u16 }"));
  structure::VariantView view = structure::VariantView::build(item);
  std::vector<std::size_t> order;
  TokenStream body = view.variants[0].construct([&](const structure::BindingInfo& binding) {
    order.push_back(binding.index);
    TokenStream value;
    value.push_literal(tokens::Text::copy(std::to_string(binding.index)));
    return value;
  });
  EXPECT_EQ(order, (std::vector<std::size_t>{0, 1}));
  EXPECT_TRUE(same_tokens(body, "S { a: 0, b: 1, }"));
}

// The callback returns only an arm's body; each_variant() adds the pattern, the arrow and the
// braces. No comma is needed between arms, since a braced body ends one. For B, path() gives
// `E::B` without the fields that its pattern has.
TEST(Structure, EachVariantWritesArmsWithoutSeparators) {
  syntax::DeriveInput item = syntax::parse_derive_input(lex("enum E { A, B(u8) }"));
  structure::VariantView view = structure::VariantView::build(item);
  TokenStream arms = view.each_variant([](const structure::VariantInfo& v) { return v.path(); });
  EXPECT_TRUE(same_tokens(arms, "E::A => { E::A } E::B(ref __binding_0,) => { E::B }"));
}

// The pattern's bindings are located at their field's type, whatever
// comes before it (attributes, visibility), with call-site hygiene.
TEST(Structure, BindingsAreLocatedAtTheFieldsType) {
  TokenStream input = lex("struct S(#[a] u8, pub(crate) u8, Vec<u8>);");
  syntax::DeriveInput item = syntax::parse_derive_input(input);
  structure::VariantView view = structure::VariantView::build(item);
  ASSERT_EQ(view.variants[0].bindings.size(), 3u);
  // The expected spans are those of each type's first token. The second field needs the second
  // `u8`, after `pub(crate)`, and the third needs `Vec`, not the `u8` inside its angle brackets.
  const Span expected[] = {input[find_token(input, "u8")].span, input[find_token(input, "u8", 1)].span,
                           input[find_token(input, "Vec")].span};
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(view.variants[0].bindings[k].binding.span, Span::call_site_located_at(expected[k])) << k;
  }
}

}  // namespace
}  // namespace mintlend::testing
