// Per-field conversion and the arms that rebuild each variant.
#include "derive/field_conversion.hpp"

#include <gtest/gtest.h>

#include "syntax/ast.hpp"
#include "syntax/parse.hpp"
#include "syntax/print.hpp"
#include "test_expand_support.hpp"

namespace mintlend::testing {
namespace {

// `'a` is the item's lifetime, `T` is may-borrow (companion `TMLParamC`),
// `U` is not.
derive::ParamMap t_and_u() {
  derive::ParamMap map;
  map.set_item_lifetime("a");
  map.insert({syntax::Ident{"T", Span::input(900)}, syntax::Ident{"TMLParamC", Span::input(900)}});
  map.insert({syntax::Ident{"U", Span::input(901)}, tokens::none});
  return map;
}

// The one named field of `struct S { FIELD }`, converted as the field at
// index 3, with the map above.
struct ConvertedField {
  TokenStream expression;
  derive::BorrowBounds bounds;
};

ConvertedField convert_only_field(const char* field_text) {
  syntax::DeriveInput item = syntax::parse_derive_input(lex(std::string("struct S { ") + field_text + " }"));
  const syntax::Field& field = checked_at(node_as<syntax::DataStruct>(item.data).fields.fields.items, 0);
  ConvertedField converted;
  converted.expression = derive::convert_field(field, 3, item.ident, t_and_u(), converted.bounds);
  return converted;
}

struct FieldCase {
  const char* field;      // one named field as written in the struct
  const char* expression;
  const char* predicate;  // "" for none
};

class ConvertField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(ConvertField, ChoosesTheFormAndThePredicate) {
  const FieldCase& c = GetParam();
  const auto [expression, bounds] = convert_only_field(c.field);
  EXPECT_TRUE(same_tokens(expression, c.expression)) << c.field;
  if (*c.predicate == '\0') {
    EXPECT_TRUE(bounds.empty()) << c.field;
  } else {
    ASSERT_EQ(bounds.size(), 1u) << c.field;
    EXPECT_TRUE(same_tokens(bounds[0].predicate, c.predicate)) << c.field;
  }
}

INSTANTIATE_TEST_SUITE_P(
    FieldConversion, ConvertField,
    ::testing::Values(
        FieldCase{"f: u8", "*__binding_3", ""},
        FieldCase{"f: &'static str", "*__binding_3", ""},
        FieldCase{"f: (u32, String)", "*__binding_3", ""},
        FieldCase{"f: V", "*__binding_3", ""},  // not a parameter of the item
        FieldCase{"f: m!(T)", "*__binding_3", ""},
        // Binder lifetimes neither borrow nor change.
        FieldCase{"f: for<'b> fn(&'b u8) -> &'b u8", "*__binding_3", ""},
        FieldCase{"f: &'a str", "<&'ml str as mintlend::MintLend<'ml, &'ml_inner str>>::mint_lend(__binding_3)", ""},
        FieldCase{"f: &'a for<'b> fn(&'b u8)",
                  "<&'ml for<'b> fn(&'b u8) as mintlend::MintLend<'ml, &'ml_inner for<'b> fn(&'b u8)>>::mint_lend("
                  "__binding_3)",
                  ""},
        FieldCase{"f: &'a [&'static str]",
                  "<&'ml [&'static str] as mintlend::MintLend<'ml, &'ml_inner [&'static str]>>::mint_lend(__binding_3)",
                  ""},
        // Behind a reference whose referent names the lifetime, the source
        // is named at `'ml`: the field coerces to it.
        FieldCase{"f: &'a [&'a str]",
                  "<&'ml [&'ml str] as mintlend::MintLend<'ml, &'ml [&'ml str]>>::mint_lend(__binding_3)", ""},
        FieldCase{"f: &'a dyn Fn(&str)",
                  "<&'ml dyn Fn(&str) as mintlend::MintLend<'ml, &'ml dyn Fn(&str)>>::mint_lend(__binding_3)", ""},
        FieldCase{"f: Option<&'a Vec<&'a str>>",
                  "<Option<&'ml Vec<&'ml str>> as mintlend::MintLend<'ml, Option<&'ml Vec<&'ml str>>>>::mint_lend("
                  "__binding_3)",
                  ""},
        FieldCase{"f: Cow<'a, [u8]>",
                  "<Cow<'ml, [u8]> as mintlend::MintLend<'ml, Cow<'ml_inner, [u8]>>>::mint_lend(__binding_3)", ""},
        FieldCase{"f: Vec<U>", "<Vec<U> as mintlend::MintLend<'ml, Vec<U>>>::mint_lend(__binding_3)",
                  "Vec<U>: mintlend::MintLend<'ml, Vec<U>>"},
        FieldCase{"f: Foo<'static, U>",
                  "<Foo<'static, U> as mintlend::MintLend<'ml, Foo<'static, U>>>::mint_lend(__binding_3)",
                  "Foo<'static, U>: mintlend::MintLend<'ml, Foo<'static, U>>"},
        FieldCase{"f: &'static U", "<&'static U as mintlend::MintLend<'ml, &'static U>>::mint_lend(__binding_3)",
                  "&'static U: mintlend::MintLend<'ml, &'static U>"},
        // A projection is converted like the parameter it projects.
        FieldCase{"f: U::Assoc", "<U::Assoc as mintlend::MintLend<'ml, U::Assoc>>::mint_lend(__binding_3)",
                  "U::Assoc: mintlend::MintLend<'ml, U::Assoc>"},
        FieldCase{"f: T::Out", "<T::Out as mintlend::MintLend<'ml, TMLParamC::Out>>::mint_lend(__binding_3)",
                  "T::Out: mintlend::MintLend<'ml, TMLParamC::Out>"},
        // The item's own type: its conversion is the implementation being
        // written, so only what surrounds it is required.
        FieldCase{"next: Option<Box<S<'a, U>>>",
                  "<Option<Box<S<'ml, U>>> as mintlend::MintLend<'ml, Option<Box<S<'ml_inner, U>>>>>::mint_lend("
                  "__binding_3)",
                  ""},
        FieldCase{"pair: (Box<S<'a, U>>, Vec<U>)",
                  "<(Box<S<'ml, U>>, Vec<U>) as mintlend::MintLend<'ml, (Box<S<'ml_inner, U>>, Vec<U>)>>::mint_lend("
                  "__binding_3)",
                  "Vec<U>: mintlend::MintLend<'ml, Vec<U>>"},
        FieldCase{"f: Option<&'a U>",
                  "<Option<&'ml U> as mintlend::MintLend<'ml, Option<&'ml_inner U>>>::mint_lend(__binding_3)",
                  "Option<&'ml U>: mintlend::MintLend<'ml, Option<&'ml_inner U>>"},
        FieldCase{"f: T", "<T as mintlend::MintLend<'ml, TMLParamC>>::mint_lend(__binding_3)",
                  "T: mintlend::MintLend<'ml, TMLParamC>"},
        FieldCase{"f: Cow<'a, T>",
                  "<Cow<'ml, T> as mintlend::MintLend<'ml, Cow<'ml_inner, TMLParamC>>>::mint_lend(__binding_3)",
                  "Cow<'ml, T>: mintlend::MintLend<'ml, Cow<'ml_inner, TMLParamC>>"},
        FieldCase{"f: <T as Tr>::X",
                  "<<T as Tr>::X as mintlend::MintLend<'ml, <TMLParamC as Tr>::X>>::mint_lend(__binding_3)",
                  "<T as Tr>::X: mintlend::MintLend<'ml, <TMLParamC as Tr>::X>"},
        FieldCase{"#[mintlend(clone)] f: Vec<U>", "__binding_3.clone()", "Vec<U>: Clone"},
        FieldCase{"#[mintlend(clone)] f: Cow<'a, [U]>", "__binding_3.clone()", "Cow<'ml_inner, [U]>: Clone"},
        FieldCase{"#[mintlend(clone)] f: &'a str", "__binding_3.clone()", ""},
        FieldCase{"#[mintlend(clone, x)] f: u8", "*__binding_3", ""}));

struct NamedCase {
  const char* field;
  std::vector<std::string> named;  // of the field's one predicate
};

class NamedParams : public ::testing::TestWithParam<NamedCase> {};

// What a conversion predicate tells of the parameters it names as types of
// their own, which then need no `P: 'ml` of their own.
TEST_P(NamedParams, OfTheFieldsPredicate) {
  const NamedCase& c = GetParam();
  const derive::BorrowBounds bounds = convert_only_field(c.field).bounds;
  ASSERT_EQ(bounds.size(), 1u) << c.field;
  const std::vector<std::string> named(bounds[0].named_params.begin(), bounds[0].named_params.end());
  EXPECT_EQ(named, c.named) << c.field;
}

INSTANTIATE_TEST_SUITE_P(FieldConversion, NamedParams,
                         ::testing::Values(NamedCase{"f: Vec<U>", {"U"}},
                                           // The may-borrow parameter, on the target side.
                                           NamedCase{"f: Cow<'a, T>", {"T"}},
                                           NamedCase{"f: HashMap<U, Vec<T>, U>", {"U", "T"}},
                                           NamedCase{"f: (U::Assoc, <T as Tr>::X)", {}},
                                           NamedCase{"f: U::Assoc<T>", {}},
                                           NamedCase{"f: Option<&'a U>", {"U"}},
                                           // The item's own type is left out of the predicates.
                                           NamedCase{"pair: (Box<S<'a, U>>, Vec<T>)", {"T"}},
                                           // Not a conversion predicate.
                                           NamedCase{"#[mintlend(clone)] f: Vec<U>", {}}));

// Spans: the rewritten types' input tokens keep their spans; everything
// the derive writes (the replaced lifetimes, the path to the trait, the
// call, the binding) has call-site hygiene located at the field's type, so
// that a field that does not convert is reported there.
TEST(FieldConversion, SpansOfTheConversionForm) {
  TokenStream input = lex("struct S { f: Cow<'a, str> }");
  syntax::DeriveInput item = syntax::parse_derive_input(input);
  const syntax::Field& field = checked_at(node_as<syntax::DataStruct>(item.data).fields.fields.items, 0);
  derive::BorrowBounds bounds;
  TokenStream out = derive::convert_field(field, 0, item.ident, t_and_u(), bounds);
  const Span at_type = Span::call_site_located_at(input[find_token(input, "Cow")].span);
  // Every input token is one of the field's type (same text, same span):
  // `Cow < , str >`, once in TARGET, once in SOURCE.
  std::size_t from_input = 0;
  for (const Token& t : out.tokens) {
    if (!t.span.is_input()) {
      EXPECT_EQ(t.span, at_type) << t.text;
      continue;
    }
    ++from_input;
    bool found = false;
    for (const Token& in : input.tokens) found = found || (in.span == t.span && in.text == t.text);
    EXPECT_TRUE(found) << t.text;
    EXPECT_FALSE(t.is_ident("ml") || t.is_ident("ml_inner") || t.is_punct('\'')) << t.text;
  }
  EXPECT_EQ(from_input, 10u);
  EXPECT_EQ(out[find_token(out, "__binding_0")].span, at_type);
}

struct ArmsCase {
  const char* item;
  const char* arms;
  std::vector<const char*> predicates;
};

class VariantArms : public ::testing::TestWithParam<ArmsCase> {};

TEST_P(VariantArms, OneArmPerVariantAndPredicatesInOrder) {
  const ArmsCase& c = GetParam();
  syntax::DeriveInput item = syntax::parse_derive_input(lex(c.item));
  structure::VariantView view = structure::VariantView::build(item);
  derive::BorrowBounds bounds;
  TokenStream arms = derive::variant_arms(view, t_and_u(), bounds);
  EXPECT_TRUE(same_tokens(arms, c.arms)) << c.item;
  ASSERT_EQ(bounds.size(), c.predicates.size()) << c.item;
  for (std::size_t k = 0; k < bounds.size(); ++k) {
    EXPECT_TRUE(same_tokens(bounds[k].predicate, c.predicates[k])) << c.item << " #" << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    FieldConversion, VariantArms,
    ::testing::Values(
        ArmsCase{"enum Msg<'a, T> { Text(&'a str, u32), Item { v: U, #[mintlend(clone)] s: String }, Empty }",
                 "Msg::Text(ref __binding_0, ref __binding_1,) => { Msg::Text(<&'ml str as mintlend::MintLend<'ml, "
                 "&'ml_inner str>>::mint_lend(__binding_0), *__binding_1,) } "
                 "Msg::Item { v: ref __binding_0, s: ref __binding_1, } => { Msg::Item { v: <U as "
                 "mintlend::MintLend<'ml, U>>::mint_lend(__binding_0), s: __binding_1.clone(), } } "
                 "Msg::Empty => { Msg::Empty }",
                 {"U: mintlend::MintLend<'ml, U>"}},
        ArmsCase{"struct Unit;", "Unit => { Unit }", {}},
        ArmsCase{"struct S {}", "S {} => { S {} }", {}},
        ArmsCase{"struct S();", "S() => { S() }", {}},
        ArmsCase{"enum E {}", "", {}},
        ArmsCase{"enum E { A(Vec<U>, T), B { x: Vec<U> } }",
                 "E::A(ref __binding_0, ref __binding_1,) => { E::A(<Vec<U> as mintlend::MintLend<'ml, "
                 "Vec<U>>>::mint_lend(__binding_0), <T as mintlend::MintLend<'ml, TMLParamC>>::mint_lend(__binding_1),) } "
                 "E::B { x: ref __binding_0, } => { E::B { x: <Vec<U> as mintlend::MintLend<'ml, "
                 "Vec<U>>>::mint_lend(__binding_0), } }",
                 {"Vec<U>: mintlend::MintLend<'ml, Vec<U>>", "T: mintlend::MintLend<'ml, TMLParamC>",
                  "Vec<U>: mintlend::MintLend<'ml, Vec<U>>"}},
        ArmsCase{"enum E { V = 3, W(u8) = 4 }", "E::V => { E::V } E::W(ref __binding_0,) => { E::W(*__binding_0,) }",
                 {}},
        ArmsCase{"struct S { #[serde(x)] pub(crate) r#type: u8 }",
                 "S { r#type: ref __binding_0, } => { S { r#type: *__binding_0, } }", {}}));

// The pattern's `ref __binding_N` and a copy (`*__binding_N`) carry
// call-site hygiene located at the field's type, so that rustc reports a
// type that is not `Copy`, or that does not coerce to the shorter borrow,
// there; names and paths keep input spans.
TEST(FieldConversion, BindingSpans) {
  TokenStream input = lex("enum E { V { #[doc = \"d\"] a: u8, pub b: u8, c: u8 }, P(u8) }");
  syntax::DeriveInput item = syntax::parse_derive_input(input);
  structure::VariantView view = structure::VariantView::build(item);
  derive::BorrowBounds bounds;
  TokenStream arms = derive::variant_arms(view, derive::ParamMap{}, bounds);

  const char* names[] = {"__binding_0", "__binding_1", "__binding_2", "__binding_0"};
  const std::size_t occurrences[] = {0, 0, 0, 2};
  for (std::size_t k = 0; k < 4; ++k) {
    std::size_t in_pattern = find_token(arms, names[k], occurrences[k]);
    std::size_t in_body = find_token(arms, names[k], occurrences[k] + 1);
    const Span type_start = Span::call_site_located_at(input[find_token(input, "u8", k)].span);
    EXPECT_EQ(arms[in_pattern].span, type_start) << k;
    EXPECT_EQ(arms[in_pattern - 1].span, type_start) << k;  // the `ref`
    EXPECT_EQ(arms[in_body].span, type_start) << k;
    EXPECT_EQ(arms[in_body - 1].span, type_start) << k;  // the `*`
  }
  Span enum_name = input[find_token(input, "E")].span;
  Span field_a = input[find_token(input, "a")].span;
  for (const Token& t : arms.tokens) {
    if (t.is_ident("E")) {
      EXPECT_EQ(t.span, enum_name);
    } else if (t.is_ident("a")) {
      EXPECT_EQ(t.span, field_a);
    } else if (t.is_punct(',') || t.is_punct(':') || t.is_punct('=') || t.is_group()) {
      EXPECT_TRUE(t.span.is_call_site()) << t.text;
    }
  }
}

}  // namespace
}  // namespace mintlend::testing
