// Fields that cannot be lent in an item with a may-borrow parameter: the
// derive's own error at the field, and nothing else in the output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "derive/entry.hpp"
#include "derive/refused_fields.hpp"
#include "test_expand_support.hpp"

namespace mintlend::testing {
namespace {

const std::string kClone(derive::kCloneOfMayBorrowMessage);
const std::string kReference(derive::kReferenceToItemMessage);

struct Refusal {
  const std::string* message;
  // The span: the `occurrence`-th token with this text in the input.
  const char* at_text;
  std::size_t occurrence;
};

struct RefusedCase {
  const char* name;
  const char* item;
  std::vector<Refusal> refusals;  // in field order; none: the implementation
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedFields : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedFields, OneErrorPerFieldAtTheField) {
  const RefusedCase& c = GetParam();
  TokenStream input = lex(c.item);
  TokenStream out = derive::ml_derive(input);
  if (c.refusals.empty()) {
    ASSERT_FALSE(out.empty());
    EXPECT_TRUE(out[0].is_ident("impl")) << shape(out);
    return;
  }
  // Nine tokens per `::core::compile_error! { "message" }`, all at the
  // error's span, the leading `::` with mixed-site hygiene; then the
  // fallback implementation, which converts no field (its body never
  // runs), so that uses of the item add no errors of their own.
  ASSERT_GT(out.size(), 9 * c.refusals.size()) << shape(out);
  const TokenStream fallback = slice(out, 9 * c.refusals.size(), out.size());
  EXPECT_TRUE(fallback[0].is_ident("impl")) << shape(fallback);
  bool loops = false;
  for (std::size_t i = 0; i < fallback.size(); ++i) {
    EXPECT_FALSE(fallback[i].is_ident("__binding_0")) << shape(fallback);
    EXPECT_FALSE(fallback[i].is_ident("compile_error")) << shape(fallback);
    loops = loops || fallback[i].is_ident("loop");
  }
  EXPECT_TRUE(loops) << shape(fallback);
  for (std::size_t k = 0; k < c.refusals.size(); ++k) {
    const Refusal& refusal = c.refusals[k];
    const Span at = input[find_token(input, refusal.at_text, refusal.occurrence)].span;
    const TokenStream one = slice(out, 9 * k, 9 * k + 9);
    EXPECT_TRUE(
        same_tokens(one, "::core::compile_error! { " + derive::string_literal(*refusal.message) + " }"))
        << k;
    for (std::size_t i = 0; i < one.size(); ++i) {
      EXPECT_EQ(one[i].span, i < 2 ? Span::mixed_site_located_at(at) : at) << k << " " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Derive, RefusedFields,
    ::testing::Values(
        // A clone of what names a may-borrow parameter is of the
        // companion's type: at the attribute's `#`.
        RefusedCase{"CloneOfTheParameter",
                    "#[mintlend(may_borrow(T))] struct S<T> { #[mintlend(clone)] t: T }",
                    {{&kClone, "#", 1}}},
        RefusedCase{"CloneOfAProjection",
                    "struct S<#[mintlend(may_borrow)] T: Iterator> { #[doc = \"d\"] #[mintlend(clone)] t: "
                    "Vec<T::Item> }",
                    {{&kClone, "#", 2}}},
        RefusedCase{
            "CloneOfAnArrayLength",
            "struct S<'a, #[mintlend(may_borrow)] T: Len> { v: &'a T, #[mintlend(clone)] a: [u8; T::LEN] }",
            {{&kClone, "#", 1}}},
        RefusedCase{"CloneOfSelf",
                    "#[mintlend(may_borrow(T))] struct S<T> { t: T, #[mintlend(clone)] b: Box<Self> }",
                    {{&kClone, "#", 1}}},
        RefusedCase{
            "EveryRefusedField",
            "#[mintlend(may_borrow(T))] enum E<T> { A(#[mintlend(clone)] T, u8), B { #[mintlend(clone)] v: "
            "Option<T> } }",
            {{&kClone, "#", 1}, {&kClone, "#", 2}}},
        // Clones that do not name one are of the field's own type.
        RefusedCase{"CloneOfOtherTypes",
                    "#[mintlend(may_borrow(T))] struct S<T, U> { t: T, #[mintlend(clone)] u: Vec<U>, "
                    "#[mintlend(clone)] s: String, #[mintlend(clone)] m: m!(T) }",
                    {}},
        RefusedCase{"CloneWithoutMayBorrow", "struct S<'a, T> { a: &'a T, #[mintlend(clone)] t: T }", {}},
        // A reference to the item's own type: at its `&`.
        RefusedCase{"ReferenceToSelf",
                    "struct S<'a, #[mintlend(may_borrow)] T> { v: T, up: &'a Self }",
                    {{&kReference, "&", 0}}},
        RefusedCase{"ReferenceToTheNamedItemInAnOption",
                    "struct Node<'a, #[mintlend(may_borrow)] T> { v: T, parent: Option<&'a Node<'a, T>> }",
                    {{&kReference, "&", 0}}},
        RefusedCase{"ReferenceToTheItemThroughItsModule",
                    "struct Node<'a, #[mintlend(may_borrow)] T> { v: T, up: Option<&'a self::Node<'a, T>>, "
                    "root: &'a self::Node<'a, T> }",
                    {{&kReference, "&", 0}, {&kReference, "&", 1}}},
        RefusedCase{"ReferenceToASliceOfSelf",
                    "struct S<'a, #[mintlend(may_borrow)] T> { v: T, all: &'a [Self] }",
                    {{&kReference, "&", 0}}},
        RefusedCase{"ReferenceAndClone",
                    "struct S<'a, #[mintlend(may_borrow)] T> { v: &'a Self, #[mintlend(clone)] c: &'a Self }",
                    {{&kReference, "&", 0}, {&kClone, "#", 1}}},
        // The same type on both sides converts: the item at other
        // arguments, an item without may-borrow parameter, a box.
        RefusedCase{"ReferenceToTheItemAtOtherArguments",
                    "struct S<'a, #[mintlend(may_borrow)] T> { v: T, other: &'a S<'a, u8> }",
                    {}},
        // A path from a module's name is another type: its predicate is
        // written, and it mints where the parameter is its companion.
        RefusedCase{"ReferenceToASameNamedTypeElsewhere",
                    "struct Node<'a, #[mintlend(may_borrow)] T> { v: T, other: &'a tree::Node<'a, T> }",
                    {}},
        RefusedCase{"ReferenceToASameNamedTypeFromTheRoot",
                    "struct Node<'a, #[mintlend(may_borrow)] T> { v: T, other: &'a crate::tree::Node<'a, T>, "
                    "up: &'a super::Node<'a, T> }",
                    {}},
        RefusedCase{"ReferenceToSelfWithoutMayBorrow", "struct S<'a, T> { v: T, up: Option<&'a Self> }", {}},
        RefusedCase{"BoxOfSelf", "struct S<#[mintlend(may_borrow)] T> { v: T, next: Option<Box<Self>> }", {}},
        RefusedCase{"ReferenceToTheParameter", "struct S<'a, #[mintlend(may_borrow)] T> { v: &'a T }", {}},
        // No conversion exists for `&mut`: rustc says so at the field.
        RefusedCase{
            "MutableReference", "struct S<'a, #[mintlend(may_borrow)] T> { v: T, up: &'a mut Self }", {}}));

// The union's abort and the item's own errors come first.
TEST(RefusedFields, AfterTheItemsErrors) {
  EXPECT_TRUE(same_tokens(
      derive::ml_derive(lex("#[mintlend(may_borrow(T))] struct S<'a, 'b, T> { #[mintlend(clone)] "
                            "t: T, a: &'a str, b: &'b str }")),
      "::core::compile_error! { \"derive(MintLend) cannot have multiple lifetime parameters\" }"));
  EXPECT_THROW(derive::ml_derive(lex("#[mintlend(may_borrow(T))] union U<T> { #[mintlend(clone)] t: T }")),
               derive::DeriveAbort);
}

}  // namespace
}  // namespace mintlend::testing
