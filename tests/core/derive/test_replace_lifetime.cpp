// replace_lifetime and replace_lifetime_and_type: which names in a type are
// rewritten, what they become, and that spans and the input stay as they
// were.
#include <gtest/gtest.h>

#include "derive/replace_lifetime.hpp"
#include "node_access.hpp"
#include "syntax/test_traversal_support.hpp"
#include "text_output.hpp"

namespace mintlend::derive {
namespace {

using tokens::Span;
using tokens::Token;
using tokens::TokenStream;

using testing::node_as;
using testing::normalized;
using testing::printed;
using testing::type_of;

struct Rewrite {
  const char* input;
  const char* expected;  // nullptr: unchanged
};

// googletest finds this by argument-dependent lookup and shows the type's text when a case fails,
// instead of the bytes of two pointers.
void PrintTo(const Rewrite& r, std::ostream* os) { *os << r.input; }

// ---- replace_lifetime --------------------------------------------------------

// The item's lifetime parameter is `'a`.
ParamMap lifetime_a() {
  ParamMap map;
  // The name is stored without its apostrophe, whereas `custom_lt` takes the replacement with it.
  map.set_item_lifetime("a");
  return map;
}

// Each case is one type, rewritten with `'a` as the item's lifetime and `'ml` as the new one.
class ReplaceLifetimeTable : public ::testing::TestWithParam<Rewrite> {};

TEST_P(ReplaceLifetimeTable, TheItemsLifetimeBecomesTheReplacement) {
  const Rewrite& c = GetParam();
  syntax::Type ty = type_of(c.input);
  // The rewrite returns a new type and leaves `ty` as it was, which the last check relies on when
  // it prints `ty` again.
  syntax::Type out = replace_lifetime(ty, custom_lt("'ml"), lifetime_a());
  // A null `expected` falls back to the input, so such a case demands that the printed type does
  // not change at all.
  EXPECT_EQ(printed(out), normalized(c.expected ? c.expected : c.input));
  EXPECT_EQ(syntax::to_tokens(ty), testing::lex_tokens(c.input)) << "input changed";
}

// The name alone decides, wherever it stands: references, path arguments, trait object bounds,
// `use<...>` and closures inside array lengths. A macro call in type position has its tokens
// rewritten too, so `my_macro!(&'a str)` changes, but one in expression position does not, so
// `[u8; m!(&'a u8)]` stays. In `'a: { let x: &'a u8 = &0; break 'a 1 }` only the lifetime of the
// reference changes, since the other two are a label and its use.
INSTANTIATE_TEST_SUITE_P(
    Types, ReplaceLifetimeTable,
    ::testing::Values(
        Rewrite{"&'a str", "&'ml str"}, Rewrite{"&str", nullptr}, Rewrite{"&'a mut [&'a u8]", "&'ml mut [&'ml u8]"},
        // Lifetimes that are not the item's name something else.
        Rewrite{"Cow<'static, str>", nullptr}, Rewrite{"&'a [&'static str]", "&'ml [&'static str]"},
        Rewrite{"Cow<'_, [u8]>", nullptr}, Rewrite{"Box<dyn Trait + 'static>", nullptr},
        Rewrite{"Box<dyn Fn(&'a u8) -> &'a u8 + 'a>", "Box<dyn Fn(&'ml u8) -> &'ml u8 + 'ml>"},
        Rewrite{"for<'b> fn(&'b u8) -> &'b u8", nullptr}, Rewrite{"for<'b, 'c> fn(&'b u8, &'c u8)", nullptr},
        Rewrite{"&'a for<'b> fn(&'b u8, &'a u8) -> &'b u8", "&'ml for<'b> fn(&'b u8, &'ml u8) -> &'b u8"},
        Rewrite{"&'a dyn for<'b> Fn(&'b str)", "&'ml dyn for<'b> Fn(&'b str)"},
        Rewrite{"<X<'a> as Tr<'b>>::Out", "<X<'ml> as Tr<'b>>::Out"},
        Rewrite{"Box<dyn Iterator<Item = &'a u8> + 'a>", "Box<dyn Iterator<Item = &'ml u8> + 'ml>"},
        Rewrite{"[&'a u8; 4]", "[&'ml u8; 4]"}, Rewrite{"(&'a str, u32)", "(&'ml str, u32)"},
        Rewrite{"my_macro!(&'a str)", "my_macro!(&'ml str)"}, Rewrite{"Vec<Option<u32>>", nullptr},
        Rewrite{"*const &'a u8", "*const &'ml u8"}, Rewrite{"(&'a u8)", "(&'ml u8)"},
        Rewrite{"a::B<'a>::C<'b, T>", "a::B<'ml>::C<'b, T>"},
        Rewrite{"dyn for<'b> Fn(&'b u8, &'a u8) + Send + 'a", "dyn for<'b> Fn(&'b u8, &'ml u8) + Send + 'ml"},
        Rewrite{"impl Iterator<Item: Into<&'a u8>> + 'a", "impl Iterator<Item: Into<&'ml u8>> + 'ml"},
        Rewrite{"impl Sized + use<'a, T>", "impl Sized + use<'ml, T>"},
        Rewrite{"dyn Tr<Gat<'a> = &'a u8>", "dyn Tr<Gat<'ml> = &'ml u8>"},
        Rewrite{"unsafe extern \"C\" fn(x: &'a u8, ...) -> &'a u8", "unsafe extern \"C\" fn(x: &'ml u8, ...) -> &'ml u8"},
        Rewrite{"fn() -> !", nullptr}, Rewrite{"_", nullptr}, Rewrite{"Option<m!(&'a u8, 'b)>", "Option<m!(&'ml u8, 'b)>"},
        // Expressions inside types are rewritten in full; labels are not
        // lifetimes, even when spelled like the item's.
        Rewrite{"[u8; { let x: &'a u8 = &0; 1 }]", "[u8; { let x: &'ml u8 = &0; 1 }]"},
        Rewrite{"[u8; 'a: loop { continue 'a; break 'a 1; }]", nullptr},
        Rewrite{"[u8; 'a: { let x: &'a u8 = &0; break 'a 1 }]", "[u8; 'a: { let x: &'ml u8 = &0; break 'a 1 }]"},
        Rewrite{"[u8; size_of::<&'a u8>()]", "[u8; size_of::<&'ml u8>()]"},
        Rewrite{"[u8; x as &'a u8]", "[u8; x as &'ml u8]"},
        Rewrite{"[u8; (|x: &'a u8| -> &'a u8 { x }, 1).1]", "[u8; (|x: &'ml u8| -> &'ml u8 { x }, 1).1]"},
        Rewrite{"[u8; { fn f<'b>(x: &'b u8) -> &'b u8 { x } 1 }]", nullptr},
        Rewrite{"[u8; <&'a u8 as Tr>::N]", "[u8; <&'ml u8 as Tr>::N]"},
        Rewrite{"Foo<{ S::<'a>::N + 1 }>", "Foo<{ S::<'ml>::N + 1 }>"},
        Rewrite{"dyn Tr<N = { <&'a u8>::N }>", "dyn Tr<N = { <&'ml u8>::N }>"},
        Rewrite{"[u8; m!(&'a u8)]", nullptr}));

// An item without a lifetime parameter has no lifetime to rename.
TEST(ReplaceLifetime, WithoutTheItemsLifetimeNothingChanges) {
  // An empty `ParamMap` has no item lifetime, so even `'a` counts as a foreign name here. The same
  // `&'a str` does change in the table above.
  for (const char* text : {"&'a str", "Cow<'static, str>", "for<'b> fn(&'b u8)"}) {
    EXPECT_EQ(printed(replace_lifetime(type_of(text), custom_lt("'ml"), ParamMap{})), normalized(text)) << text;
  }
}

TEST(ReplaceLifetime, ReplacedLifetimesCarryTheCallSiteOthersKeepTheirSpans) {
  auto source = testing::lex_source("&'a mut Cow<'a, str>");
  syntax::Type out = replace_lifetime(syntax::parse_type(source.tokens), custom_lt("'ml"), lifetime_a());
  // Each token is listed as text, `@` and its line and column, or `@site` for the call site. A
  // lifetime is two tokens, so the `'a` at columns 1 and 12 each become `'@site ml@site`, and the
  // tokens around them keep their columns.
  EXPECT_EQ(testing::spans_of(syntax::to_tokens(out), source),
            "&@1:0 '@site ml@site mut@1:4 Cow@1:8 <@1:11 '@site ml@site ,@1:14 str@1:16 >@1:19");
}

TEST(ReplaceLifetime, ResultSharesNothingWithTheInput) {
  syntax::Type ty = type_of("&'a u8");
  syntax::Type out = replace_lifetime(ty, custom_lt("'ml"), lifetime_a());
  // Dropping the lifetime in the copy would also show in `ty` if the two trees had a node in
  // common, and `ty` would then print as `&u8`.
  node_as<syntax::TypeReference>(out.node).lifetime.reset();
  EXPECT_EQ(printed(ty), normalized("&'a u8"));
}

TEST(CustomLt, NameAfterTheApostropheBothTokensAtCallSite) {
  for (const char* text : {"'ml", "'ml_inner"}) {
    syntax::Lifetime lt = custom_lt(text);
    // `text + 1` skips the apostrophe, so `'ml` must give the name `ml`.
    EXPECT_EQ(lt.name.text, std::string(text + 1));
    EXPECT_TRUE(lt.apostrophe.is_punct('\''));
    // The apostrophe has to be joint with the name after it, because that is how a token stream
    // spells a lifetime. With spacing `Alone` the two would not read as one.
    EXPECT_TRUE(lt.apostrophe.is_joint());
    EXPECT_TRUE(lt.apostrophe.span.is_call_site());
    EXPECT_TRUE(lt.name.span.is_call_site());
  }
}

// ---- replace_lifetime_and_type ----------------------------------------------

constexpr Span kTSpan = Span::input(900);

ParamMap t_and_u() {
  ParamMap map = lifetime_a();
  // The key has span 800 and the companion `kTSpan`, which is 900. The different numbers let a
  // test tell which of the two spans a rewritten token carries.
  map.insert({syntax::Ident{"T", Span::input(800)}, syntax::Ident{"TMLParamC", kTSpan}});
  // `U` is registered without a companion: the map knows it, but there is nothing to put in its
  // place.
  map.insert({syntax::Ident{"U", Span::input(801)}, tokens::none});
  return map;
}

// The cases run with both kinds of parameter present, so each can show `T` changing while `U`
// stays.
class ReplaceLifetimeAndTypeTable : public ::testing::TestWithParam<Rewrite> {};

TEST_P(ReplaceLifetimeAndTypeTable, TheItemsLifetimeAndMayBorrowParameters) {
  const Rewrite& c = GetParam();
  const ParamMap params = t_and_u();
  syntax::Type ty = type_of(c.input);
  syntax::Type out = replace_lifetime_and_type(ty, custom_lt("'ml_inner"), params);
  EXPECT_EQ(printed(out), normalized(c.expected ? c.expected : c.input));
  EXPECT_EQ(syntax::to_tokens(ty), testing::lex_tokens(c.input)) << "input changed";
  // The size counts the type parameters only, since the item's lifetime is kept apart from them.
  // The checks from here on show that the rewrite left the map as it was.
  ASSERT_EQ(params.size(), 2u);
  EXPECT_EQ(params.fresh_for("T")->text, "TMLParamC");
  // `fresh_for` returns a null pointer for a parameter that has no companion, so a caller must
  // test the result before using it.
  EXPECT_EQ(params.fresh_for("U"), nullptr);
}

// Whether `T` changes depends on where it stands. As a type or at the start of a longer path it is
// the parameter, so `T::MAX` becomes `TMLParamC::MAX`. Alone in an expression, as in `[u8; T]`, it
// is a value and stays, and after `dyn` it is a trait. In macro calls and in `use<...>` only the
// lifetime is replaced: `m!(T 'a)` becomes `m!(T 'ml_inner)`.
INSTANTIATE_TEST_SUITE_P(
    Types, ReplaceLifetimeAndTypeTable,
    ::testing::Values(
        Rewrite{"T", "TMLParamC"}, Rewrite{"U", nullptr}, Rewrite{"V", nullptr},
        Rewrite{"Vec<T>", "Vec<TMLParamC>"}, Rewrite{"Option<&'a T>", "Option<&'ml_inner TMLParamC>"},
        Rewrite{"Cow<'a, [T]>", "Cow<'ml_inner, [TMLParamC]>"},
        Rewrite{"&'static Foo<'b, '_, T>", "&'static Foo<'b, '_, TMLParamC>"},
        Rewrite{"for<'b> fn(&'b T, &'a U) -> &'b str", "for<'b> fn(&'b TMLParamC, &'ml_inner U) -> &'b str"},
        // Projections of a may-borrow parameter are the companion's in the
        // source value.
        Rewrite{"T::Assoc", "TMLParamC::Assoc"}, Rewrite{"U::Assoc", nullptr},
        Rewrite{"<T as Trait>::Assoc", "<TMLParamC as Trait>::Assoc"},
        Rewrite{"<Vec<T> as Trait<U>>::Out", "<Vec<TMLParamC> as Trait<U>>::Out"},
        Rewrite{"<T as Tr<T>>::X<T::Y>", "<TMLParamC as Tr<TMLParamC>>::X<TMLParamC::Y>"},
        Rewrite{"<T>::Assoc", "<TMLParamC>::Assoc"}, Rewrite{"T<u8>", nullptr}, Rewrite{"::T", nullptr},
        Rewrite{"(m::T, crate::T)", nullptr},
        Rewrite{"Box<dyn Fn(T) -> T + 'a>", "Box<dyn Fn(TMLParamC) -> TMLParamC + 'ml_inner>"},
        Rewrite{"impl Iterator<Item = T>", "impl Iterator<Item = TMLParamC>"},
        Rewrite{"[T; N]", "[TMLParamC; N]"}, Rewrite{"(T, U, &'static T)", "(TMLParamC, U, &'static TMLParamC)"},
        Rewrite{"my_macro!(T)", nullptr}, Rewrite{"(Box<dyn Fn(T) + Send>, m!(T 'a))", "(Box<dyn Fn(TMLParamC) + Send>, m!(T 'ml_inner))"},
        Rewrite{"fn(x: T) -> T", "fn(x: TMLParamC) -> TMLParamC"},
        Rewrite{"dyn T", nullptr}, Rewrite{"impl Sized + use<'a, T>", "impl Sized + use<'ml_inner, T>"},
        Rewrite{"*mut (T)", "*mut (TMLParamC)"},
        // Types inside expressions, and value paths that start with the
        // parameter.
        Rewrite{"[u8; { let x: T = T::MAX; 1 }]", "[u8; { let x: TMLParamC = TMLParamC::MAX; 1 }]"},
        Rewrite{"[u8; size_of::<T>()]", "[u8; size_of::<TMLParamC>()]"},
        Rewrite{"[u8; <T as Tr>::N]", "[u8; <TMLParamC as Tr>::N]"},
        Rewrite{"[u8; { struct S(T); 0 as T }]", "[u8; { struct S(TMLParamC); 0 as TMLParamC }]"},
        Rewrite{"[u8; T]", nullptr}));

TEST(ReplaceLifetimeAndType, EveryCompanionCarriesTheParametersSpan) {
  auto source = testing::lex_source("(T, Vec<T>)");
  syntax::Type out =
      replace_lifetime_and_type(syntax::parse_type(source.tokens), custom_lt("'ml_inner"), t_and_u());
  TokenStream tokens = syntax::to_tokens(out);
  int companions = 0;
  for (const Token& t : tokens.tokens) {
    if (t.is_ident("TMLParamC")) {
      ++companions;
      // The span comes from the companion stored in the map, not from the place where `T` was
      // written nor from the key with span 800.
      EXPECT_EQ(t.span, kTSpan);
    } else if (!t.is_group()) {
      // The source has no lifetime, so nothing may have moved to the call site: `Vec` and the
      // punctuation must still point into the input.
      EXPECT_TRUE(t.span.is_input()) << t.text;
    }
  }
  // Without this count the loop would also pass if no `T` had been replaced.
  EXPECT_EQ(companions, 2);
}

// Without companions the rewrite is exactly replace_lifetime, spans included.
TEST(ReplaceLifetimeAndType, WithoutCompanionsEqualsReplaceLifetime) {
  // This map differs from `lifetime_a()` only in the entry for `T`, which has no companion. Such
  // an entry must have no effect on the rewrite.
  ParamMap no_companions = lifetime_a();
  no_companions.insert({syntax::Ident{"T", Span::input(800)}, tokens::none});
  for (const char* text : {"&'a T", "Vec<T>", "<T as Tr<'b>>::X", "for<'b> fn(&'b T)", "[T; { let x: &'a T = y; 1 }]"}) {
    syntax::Type ty = type_of(text);
    // The result of `replace_lifetime` is the reference for both calls below: one with a map that
    // does not know `T`, one where `T` is known but has no companion.
    TokenStream expected = syntax::to_tokens(replace_lifetime(ty, custom_lt("'ml_inner"), lifetime_a()));
    EXPECT_EQ(syntax::to_tokens(replace_lifetime_and_type(ty, custom_lt("'ml_inner"), lifetime_a())), expected) << text;
    EXPECT_EQ(syntax::to_tokens(replace_lifetime_and_type(ty, custom_lt("'ml_inner"), no_companions)), expected)
        << text;
  }
}

}  // namespace
}  // namespace mintlend::derive
