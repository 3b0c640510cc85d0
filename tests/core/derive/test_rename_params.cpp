// The rename of the item's own parameters inside restated bounds: only the
// item's lifetime and its may-borrow parameters change.
#include <gtest/gtest.h>

#include "derive/rename_params.hpp"
#include "derive/replace_lifetime.hpp"
#include "syntax/parse.hpp"
#include "syntax/print.hpp"
#include "test_expand_support.hpp"

namespace mintlend::testing {
namespace {

// The two texts are compared as token streams, so `expected` has to be what the fold makes of
// `type` with the names set up in the test body below.
struct RenameCase {
  const char* name;
  const char* type;
  const char* expected;  // with `'a` renamed to `'ml_inner` and `T` to `TMLParamC`
};

void PrintTo(const RenameCase& c, std::ostream* os) { *os << c.name; }

class RenameParams : public ::testing::TestWithParam<RenameCase> {};

// The fold works in place: `ty` is parsed, changed by `fold_type` and then printed for the
// comparison. The item's lifetime is given as bare `a`, while its replacement is spelled with the
// apostrophe.
TEST_P(RenameParams, RenamesOnlyTheItemsOwnNames) {
  const RenameCase& c = GetParam();
  derive::ParamMap params;
  params.insert({syntax::Ident{"T", Span::call_site()}, syntax::Ident{"TMLParamC", Span::call_site()}});
  // `U` is a known parameter with no companion, so `&'a U` must become `&'ml_inner U`: the
  // lifetime changes and the parameter does not.
  params.insert({syntax::Ident{"U", Span::call_site()}, std::nullopt});
  derive::RenameParams rename("a", derive::custom_lt("'ml_inner"), &params);
  syntax::Type ty = syntax::parse_type(lex(c.type));
  rename.fold_type(ty);
  EXPECT_TRUE(same_tokens(syntax::to_tokens(ty), c.expected)) << c.type;
}

// googletest accepts only letters, digits and underscores here, and each name must be unique
// within the suite.
std::string case_name(const ::testing::TestParamInfo<RenameCase>& info) { return info.param.name; }

// A name counts as the parameter only when it starts a path and has no arguments of its own.
// `T::Y` is renamed, while `T<u8>`, `::T` and `m::T` are other types. Tokens inside a macro call
// stay as they are, even `'a`.
INSTANTIATE_TEST_SUITE_P(
    Derive, RenameParams,
    ::testing::Values(RenameCase{"ItemLifetimeAndParameter", "&'a T", "&'ml_inner TMLParamC"},
                      RenameCase{"OtherLifetimesStay", "&'static Foo<'b, '_, T>", "&'static Foo<'b, '_, TMLParamC>"},
                      RenameCase{"BinderStays", "for<'b> fn(&'b T, &'a U) -> &'b str",
                                 "for<'b> fn(&'b TMLParamC, &'ml_inner U) -> &'b str"},
                      RenameCase{"PlainParameterStays", "Vec<U>", "Vec<U>"},
                      RenameCase{"ProjectionsRenamed", "<T as Tr<T>>::X<T::Y>",
                                 "<TMLParamC as Tr<TMLParamC>>::X<TMLParamC::Y>"},
                      RenameCase{"OtherPathsStay", "(::T, T<u8>, m::T, crate::T)", "(::T, T<u8>, m::T, crate::T)"},
                      RenameCase{"ValuePathsInLengths", "[u8; T::LEN + size_of::<T>()]",
                                 "[u8; TMLParamC::LEN + size_of::<TMLParamC>()]"},
                      RenameCase{"TraitObjectsAndMacros", "(Box<dyn Fn(T) -> T + 'a + Send>, m!(T 'a))",
                                 "(Box<dyn Fn(TMLParamC) -> TMLParamC + 'ml_inner + Send>, m!(T 'a))"}),
    case_name);

// Without companions and without a lifetime name nothing changes.
TEST(RenameParamsAsWritten, LeavesEverythingAlone) {
  // The missing name turns off the lifetime rename and the null map the parameter rename, so `'ml`
  // must not appear in the result.
  derive::RenameParams rename(std::nullopt, derive::custom_lt("'ml"), nullptr);
  TokenStream input = lex("&'a T::X<'static>");
  syntax::Type ty = syntax::parse_type(input);
  rename.fold_type(ty);
  EXPECT_TRUE(same_tokens(syntax::to_tokens(ty), input));
}

}  // namespace
}  // namespace mintlend::testing
