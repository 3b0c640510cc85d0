// Whole expansions: item text in, implementation text out, token by token.
#include <gtest/gtest.h>

#include "derive/entry.hpp"
#include "syntax/parse.hpp"
#include "test_expand_support.hpp"

namespace mintlend::testing {
namespace {

// Checks the derive from end to end: item text goes in, and the implementation that comes out is
// compared token by token with an expected text. The parameterized cases are pairs of such texts,
// grouped by the form the implementation takes, and one shared body runs them. The standalone
// tests cover what a fixed pair of strings can't show well: spans, the nesting limit, large
// generated items, and counts of a name. They lex the item themselves, pass the stream to
// derive::ml_derive and judge the result with same_tokens. The last test turns to same_tokens
// itself, since the others prove little if it accepts too much.
class Expand : public ExpandTest {};

// Runs once for each ExpandCase of the instantiations below, under a name that starts with the
// instantiation's prefix, such as CopyOrClone/Expand. The plain TEST(Expand, ...) tests form a
// separate suite called just Expand and don't use the fixture. A filter of `Expand.*` therefore
// selects only the plain ones; `*Expand.*` takes both.
TEST_P(Expand, GivesTheImplementationTokenForToken) { expect_expansion(GetParam()); }

// The copy-or-clone implementation: no lifetime parameter, no may-borrow one.
INSTANTIATE_TEST_SUITE_P(
    CopyOrClone, Expand,
    ::testing::Values(
        ExpandCase{"PlainStruct", "struct S { a: u8, b: u16 }",
                   "impl<'ml,> mintlend::MintLend<'ml, S<>> for S<> where "
                   "{ fn mint_lend(this: &'ml Self) -> Self { *this } }"},
        ExpandCase{"CloneFieldClonesTheWhole", "struct S { a: u8, #[mintlend(clone)] b: String }",
                   "impl<'ml,> mintlend::MintLend<'ml, S<>> for S<> where "
                   "{ fn mint_lend(this: &'ml Self) -> Self { this.clone() } }"},
        ExpandCase{"TypeParamsCopy", "pub struct S<T, U> { a: T, b: U }",
                   "impl<'ml, T, U> mintlend::MintLend<'ml, S<T, U>> for S<T, U> "
                   "where T: Copy + 'static, U: Copy + 'static, S<T, U>: Copy "
                   "{ fn mint_lend(this: &'ml Self) -> Self { *this } }"},
        ExpandCase{"TypeParamsClone", "struct S<T, U> { a: T, #[mintlend(clone)] b: U }",
                   "impl<'ml, T, U> mintlend::MintLend<'ml, S<T, U>> for S<T, U> "
                   "where T: Clone + 'static, U: Clone + 'static, S<T, U>: Clone "
                   "{ fn mint_lend(this: &'ml Self) -> Self { this.clone() } }"},
        ExpandCase{"CloneMarkInALaterVariant", "enum E { A(u8), B { #[mintlend(clone)] s: String } }",
                   "impl<'ml,> mintlend::MintLend<'ml, E<>> for E<> where "
                   "{ fn mint_lend(this: &'ml Self) -> Self { this.clone() } }"},
        ExpandCase{"DefaultDroppedBoundKept", "struct S<T: Bound = Default> { a: T }",
                   "impl<'ml, T: Bound> mintlend::MintLend<'ml, S<T>> for S<T> where T: Copy + 'static, S<T>: Copy "
                   "{ fn mint_lend(this: &'ml Self) -> Self { *this } }"},
        ExpandCase{"ParamAttributesCarried", "struct S<#[allow(unused)] T: ?Sized> { a: u8 }",
                   "impl<'ml, #[allow(unused)] T: ?Sized> mintlend::MintLend<'ml, S<T>> for S<T> "
                   "where T: Copy + 'static, S<T>: Copy { fn mint_lend(this: &'ml Self) -> Self { *this } }"},
        ExpandCase{"EmptyEnum", "enum Never {}",
                   "impl<'ml,> mintlend::MintLend<'ml, Never<>> for Never<> where "
                   "{ fn mint_lend(this: &'ml Self) -> Self { *this } }"},
        ExpandCase{"WhereClauseRepeatedConstParamDeclared",
                   "struct S<T, const N: usize> where T: Default { a: [T; N] }",
                   "impl<'ml, T, const N: usize> mintlend::MintLend<'ml, S<T, N>> for S<T, N> "
                   "where T: Copy + 'static, S<T, N>: Copy, T: Default "
                   "{ fn mint_lend(this: &'ml Self) -> Self { *this } }"},
        ExpandCase{"UnknownMayBorrowNameChangesNothing", "#[mintlend(may_borrow(U))] struct S<T> { a: T }",
                   "impl<'ml, T> mintlend::MintLend<'ml, S<T>> for S<T> where T: Copy + 'static, S<T>: Copy "
                   "{ fn mint_lend(this: &'ml Self) -> Self { *this } }"},
        ExpandCase{"IgnoredMayBorrowForms",
                   "#[mintlend(may_borrow)] #[mintlend(may_borrow = \"T\")] #[mintlend(may_borrow(T), clone)] "
                   "struct S<T> { a: T }",
                   "impl<'ml, T> mintlend::MintLend<'ml, S<T>> for S<T> where T: Copy + 'static, S<T>: Copy "
                   "{ fn mint_lend(this: &'ml Self) -> Self { *this } }"},
        ExpandCase{"CloneOnItemOrVariantIgnored",
                   "#[mintlend(clone)] enum E { #[mintlend(clone)] A(#[mintlend(may_borrow)] u8), B }",
                   "impl<'ml,> mintlend::MintLend<'ml, E<>> for E<> where "
                   "{ fn mint_lend(this: &'ml Self) -> Self { *this } }"},
        ExpandCase{"UnitStruct", "struct Unit;",
                   "impl<'ml,> mintlend::MintLend<'ml, Unit<>> for Unit<> where "
                   "{ fn mint_lend(this: &'ml Self) -> Self { *this } }"}),
    case_name);

// The field-by-field implementation.
INSTANTIATE_TEST_SUITE_P(
    FieldByField, Expand,
    ::testing::Values(
        ExpandCase{"Pair", "struct Pair<'a, T> { name: &'a str, value: T, #[mintlend(clone)] tag: String, n: u32 }",
                   "impl<'ml, 'ml_inner, T> mintlend::MintLend<'ml, Pair<'ml_inner, T>> for Pair<'ml, T> "
                   "where T: mintlend::MintLend<'ml, T>, "
                   "{ fn mint_lend(this: &'ml Pair<'ml_inner, T>) -> Self { match *this { "
                   "Pair { name: ref __binding_0, value: ref __binding_1, tag: ref __binding_2, n: ref __binding_3, } "
                   "=> { Pair { name: <&'ml str as mintlend::MintLend<'ml, &'ml_inner str>>::mint_lend(__binding_0), "
                   "value: <T as mintlend::MintLend<'ml, T>>::mint_lend(__binding_1), "
                   "tag: __binding_2.clone(), n: *__binding_3, } } } } }"},
        ExpandCase{"Wrap", "#[mintlend(may_borrow(T))] struct Wrap<'a, T: ?Sized> { v: &'a T }",
                   "impl<'ml, 'ml_inner, T, TMLParamC> mintlend::MintLend<'ml, Wrap<'ml_inner, TMLParamC>> "
                   "for Wrap<'ml, T> where &'ml T: mintlend::MintLend<'ml, &'ml_inner TMLParamC>, "
                   "TMLParamC: mintlend::MintLend<'ml_inner, T>, "
                   "{ fn mint_lend(this: &'ml Wrap<'ml_inner, TMLParamC>) -> Self { match *this { "
                   "Wrap { v: ref __binding_0, } => { Wrap { v: <&'ml T as mintlend::MintLend<'ml, "
                   "&'ml_inner TMLParamC>>::mint_lend(__binding_0), } } } } }"},
        ExpandCase{"Msg",
                   "enum Msg<'a, T> { Text(&'a str, u32), Item { v: T, #[mintlend(clone)] s: String }, Empty }",
                   "impl<'ml, 'ml_inner, T> mintlend::MintLend<'ml, Msg<'ml_inner, T>> for Msg<'ml, T> "
                   "where T: mintlend::MintLend<'ml, T>, "
                   "{ fn mint_lend(this: &'ml Msg<'ml_inner, T>) -> Self { match *this { "
                   "Msg::Text(ref __binding_0, ref __binding_1,) => { Msg::Text(<&'ml str as "
                   "mintlend::MintLend<'ml, &'ml_inner str>>::mint_lend(__binding_0), *__binding_1,) } "
                   "Msg::Item { v: ref __binding_0, s: ref __binding_1, } => { Msg::Item { v: <T as "
                   "mintlend::MintLend<'ml, T>>::mint_lend(__binding_0), s: __binding_1.clone(), } } "
                   "Msg::Empty => { Msg::Empty } } } }"},
        ExpandCase{"EmptyEnumWithLifetime", "enum E<'a> {}",
                   "impl<'ml, 'ml_inner,> mintlend::MintLend<'ml, E<'ml_inner,>> for E<'ml,> where "
                   "{ fn mint_lend(this: &'ml E<'ml_inner,>) -> Self { match *this { } } }"},
        ExpandCase{"LifetimeOnly", "struct S<'a> { s: &'a str, n: &'static str }",
                   "impl<'ml, 'ml_inner,> mintlend::MintLend<'ml, S<'ml_inner,>> for S<'ml,> where "
                   "{ fn mint_lend(this: &'ml S<'ml_inner,>) -> Self { match *this { "
                   "S { s: ref __binding_0, n: ref __binding_1, } => { S { s: <&'ml str as "
                   "mintlend::MintLend<'ml, &'ml_inner str>>::mint_lend(__binding_0), n: *__binding_1, } } } } }"},
        ExpandCase{"MayBorrowWithoutLifetime",
                   "#[mintlend(may_borrow(T))] struct S<T> { v: T, #[mintlend(clone)] s: String }",
                   "impl<'ml, 'ml_inner, T, TMLParamC> mintlend::MintLend<'ml, S<TMLParamC>> for S<T> "
                   "where T: mintlend::MintLend<'ml, TMLParamC>, TMLParamC: mintlend::MintLend<'ml_inner, T>, "
                   "{ fn mint_lend(this: &'ml S<TMLParamC>) -> Self { match *this { "
                   "S { v: ref __binding_0, s: ref __binding_1, } => { S { v: <T as mintlend::MintLend<'ml, "
                   "TMLParamC>>::mint_lend(__binding_0), s: __binding_1.clone(), } } } } }"},
        // The mark is not repeated, `?Sized` is dropped from the may-borrow
        // parameter, `'a` is `'ml` on the parameter and `'ml_inner` on its companion.
        ExpandCase{"MarkedParamIsMayBorrow", "struct S<'a, #[mintlend(may_borrow)] T: ?Sized + 'a> { v: &'a T }",
                   "impl<'ml, 'ml_inner, T: 'ml, TMLParamC> "
                   "mintlend::MintLend<'ml, S<'ml_inner, TMLParamC>> for S<'ml, T> "
                   "where &'ml T: mintlend::MintLend<'ml, &'ml_inner TMLParamC>, "
                   "TMLParamC: mintlend::MintLend<'ml_inner, T>, TMLParamC: 'ml_inner, "
                   "{ fn mint_lend(this: &'ml S<'ml_inner, TMLParamC>) -> Self { match *this { "
                   "S { v: ref __binding_0, } => { S { v: <&'ml T as mintlend::MintLend<'ml, "
                   "&'ml_inner TMLParamC>>::mint_lend(__binding_0), } } } } }"},
        ExpandCase{"KeptBoundsReversed", "#[mintlend(may_borrow(T))] struct S<T: Clone + ?Sized + Debug> { v: u8 }",
                   "impl<'ml, 'ml_inner, T: Debug + Clone, TMLParamC> mintlend::MintLend<'ml, S<TMLParamC>> "
                   "for S<T> where TMLParamC: mintlend::MintLend<'ml_inner, T>, T: 'ml, TMLParamC: Clone + Debug, "
                   "{ fn mint_lend(this: &'ml S<TMLParamC>) -> Self { match *this { "
                   "S { v: ref __binding_0, } => { S { v: *__binding_0, } } } } }"},
        ExpandCase{"SomeOfSeveralMayBorrow",
                   "#[mintlend(may_borrow(A, C))] struct S<'a, A, B, C> { a: &'a A, b: B, c: C }",
                   "impl<'ml, 'ml_inner, A, B, C, AMLParamC, CMLParamC> "
                   "mintlend::MintLend<'ml, S<'ml_inner, AMLParamC, B, CMLParamC>> for S<'ml, A, B, C> "
                   "where &'ml A: mintlend::MintLend<'ml, &'ml_inner AMLParamC>, "
                   "B: mintlend::MintLend<'ml, B>, C: mintlend::MintLend<'ml, CMLParamC>, "
                   "AMLParamC: mintlend::MintLend<'ml_inner, A>, CMLParamC: mintlend::MintLend<'ml_inner, C>, "
                   "{ fn mint_lend(this: &'ml S<'ml_inner, AMLParamC, B, CMLParamC>) -> Self { match *this { "
                   "S { a: ref __binding_0, b: ref __binding_1, c: ref __binding_2, } => { S { "
                   "a: <&'ml A as mintlend::MintLend<'ml, &'ml_inner AMLParamC>>::mint_lend(__binding_0), "
                   "b: <B as mintlend::MintLend<'ml, B>>::mint_lend(__binding_1), "
                   "c: <C as mintlend::MintLend<'ml, CMLParamC>>::mint_lend(__binding_2), } } } } }"},
        // Both sides' instances of the lifetime's and the parameter's bounds;
        // `T: Default` is the same on both sides and written once.
        ExpandCase{"LifetimeNameRenamedBoundsRestated",
                   "struct S<'long: 'static, T: 'long> where T: Default { r: &'long T }",
                   "impl<'ml, 'ml_inner, T: 'ml> mintlend::MintLend<'ml, S<'ml_inner, T>> for S<'ml, T> "
                   "where &'ml T: mintlend::MintLend<'ml, &'ml_inner T>, 'ml: 'static, 'ml_inner: 'static, "
                   "T: 'ml_inner, T: Default, "
                   "{ fn mint_lend(this: &'ml S<'ml_inner, T>) -> Self { match *this { "
                   "S { r: ref __binding_0, } => { S { r: <&'ml T as mintlend::MintLend<'ml, "
                   "&'ml_inner T>>::mint_lend(__binding_0), } } } } }"},
        ExpandCase{"ConstParamDeclaredAndPassed", "struct S<'a, T, const N: usize> { a: &'a [T; N] }",
                   "impl<'ml, 'ml_inner, T, const N: usize> mintlend::MintLend<'ml, S<'ml_inner, T, N>> "
                   "for S<'ml, T, N> where &'ml [T; N]: mintlend::MintLend<'ml, &'ml_inner [T; N]>, "
                   "{ fn mint_lend(this: &'ml S<'ml_inner, T, N>) -> Self { match *this { "
                   "S { a: ref __binding_0, } => { S { a: <&'ml [T; N] as mintlend::MintLend<'ml, "
                   "&'ml_inner [T; N]>>::mint_lend(__binding_0), } } } } }"},
        ExpandCase{"UnitAndEmptyShapes", "enum E<'a> { U, B {}, P(), }",
                   "impl<'ml, 'ml_inner,> mintlend::MintLend<'ml, E<'ml_inner,>> for E<'ml,> where "
                   "{ fn mint_lend(this: &'ml E<'ml_inner,>) -> Self { match *this { "
                   "E::U => { E::U } E::B {} => { E::B {} } E::P() => { E::P() } } } }"},
        ExpandCase{"TupleStruct", "pub struct T<'a>(pub &'a [u8], u8);",
                   "impl<'ml, 'ml_inner,> mintlend::MintLend<'ml, T<'ml_inner,>> for T<'ml,> where "
                   "{ fn mint_lend(this: &'ml T<'ml_inner,>) -> Self { match *this { "
                   "T(ref __binding_0, ref __binding_1,) => { T(<&'ml [u8] as mintlend::MintLend<'ml, "
                   "&'ml_inner [u8]>>::mint_lend(__binding_0), *__binding_1,) } } } }"},
        ExpandCase{"DuplicatePredicatesKept", "struct S<'a, T> { a: Vec<T>, b: Vec<T>, c: Foo<'static, T> }",
                   "impl<'ml, 'ml_inner, T> mintlend::MintLend<'ml, S<'ml_inner, T>> for S<'ml, T> "
                   "where Vec<T>: mintlend::MintLend<'ml, Vec<T>>, Vec<T>: mintlend::MintLend<'ml, Vec<T>>, "
                   "Foo<'static, T>: mintlend::MintLend<'ml, Foo<'static, T>>, "
                   "{ fn mint_lend(this: &'ml S<'ml_inner, T>) -> Self { match *this { "
                   "S { a: ref __binding_0, b: ref __binding_1, c: ref __binding_2, } => { S { "
                   "a: <Vec<T> as mintlend::MintLend<'ml, Vec<T>>>::mint_lend(__binding_0), "
                   "b: <Vec<T> as mintlend::MintLend<'ml, Vec<T>>>::mint_lend(__binding_1), "
                   "c: <Foo<'static, T> as mintlend::MintLend<'ml, Foo<'static, T>>>::mint_lend(__binding_2), "
                   "} } } } }"},
        ExpandCase{"RawFieldName", "struct S<'a> { r#type: &'a str }",
                   "impl<'ml, 'ml_inner,> mintlend::MintLend<'ml, S<'ml_inner,>> for S<'ml,> where "
                   "{ fn mint_lend(this: &'ml S<'ml_inner,>) -> Self { match *this { "
                   "S { r#type: ref __binding_0, } => { S { r#type: <&'ml str as mintlend::MintLend<'ml, "
                   "&'ml_inner str>>::mint_lend(__binding_0), } } } } }"},
        ExpandCase{"RawMayBorrowParam", "#[mintlend(may_borrow(r#T))] struct S<r#T> { v: r#T }",
                   "impl<'ml, 'ml_inner, r#T, r#TMLParamC> mintlend::MintLend<'ml, S<r#TMLParamC>> for S<r#T> "
                   "where r#T: mintlend::MintLend<'ml, r#TMLParamC>, r#TMLParamC: mintlend::MintLend<'ml_inner, r#T>, "
                   "{ fn mint_lend(this: &'ml S<r#TMLParamC>) -> Self { match *this { "
                   "S { v: ref __binding_0, } => { S { v: <r#T as mintlend::MintLend<'ml, "
                   "r#TMLParamC>>::mint_lend(__binding_0), } } } } }"},
        ExpandCase{"CowOfMayBorrow", "#[mintlend(may_borrow(T))] struct S<'a, T> { c: Cow<'a, T> }",
                   "impl<'ml, 'ml_inner, T, TMLParamC> mintlend::MintLend<'ml, S<'ml_inner, TMLParamC>> "
                   "for S<'ml, T> where Cow<'ml, T>: mintlend::MintLend<'ml, Cow<'ml_inner, TMLParamC>>, "
                   "TMLParamC: mintlend::MintLend<'ml_inner, T>, "
                   "{ fn mint_lend(this: &'ml S<'ml_inner, TMLParamC>) -> Self { match *this { "
                   "S { c: ref __binding_0, } => { S { c: <Cow<'ml, T> as mintlend::MintLend<'ml, "
                   "Cow<'ml_inner, TMLParamC>>>::mint_lend(__binding_0), } } } } }"}),
    case_name);

// A 2015 crate's `async`, `await`, `dyn` and `try` are names, and rustc
// hands them over as plain identifiers: in the parameter list, in every
// bound the derive writes for them, in the companion's name and in the
// source item type that stands for `Self`.
INSTANTIATE_TEST_SUITE_P(
    NamesOfA2015Crate, Expand,
    ::testing::Values(
        ExpandCase{"AsyncParamCopy", "struct S<T, async> { b: async }",
                   "impl<'ml, T, async> mintlend::MintLend<'ml, S<T, async>> for S<T, async> "
                   "where T: Copy + 'static, async: Copy + 'static, S<T, async>: Copy "
                   "{ fn mint_lend(this: &'ml Self) -> Self { *this } }"},
        ExpandCase{"AsyncParamOutlives", "struct S<'a, async> { b: &'a u8 }",
                   "impl<'ml, 'ml_inner, async> mintlend::MintLend<'ml, S<'ml_inner, async>> for S<'ml, async> "
                   "where async: 'ml, "
                   "{ fn mint_lend(this: &'ml S<'ml_inner, async>) -> Self { match *this { "
                   "S { b: ref __binding_0, } => { S { b: <&'ml u8 as mintlend::MintLend<'ml, "
                   "&'ml_inner u8>>::mint_lend(__binding_0), } } } } }"},
        ExpandCase{"AsyncMayBorrowWithSelf",
                   "#[mintlend(may_borrow(async))] struct S<'a, async> { b: &'a async, s: Option<Box<Self>> }",
                   "impl<'ml, 'ml_inner, async, asyncMLParamC> mintlend::MintLend<'ml, S<'ml_inner, asyncMLParamC>> "
                   "for S<'ml, async> where &'ml async: mintlend::MintLend<'ml, &'ml_inner asyncMLParamC>, "
                   "asyncMLParamC: mintlend::MintLend<'ml_inner, async>, "
                   "{ fn mint_lend(this: &'ml S<'ml_inner, asyncMLParamC>) -> Self { match *this { "
                   "S { b: ref __binding_0, s: ref __binding_1, } => { S { "
                   "b: <&'ml async as mintlend::MintLend<'ml, &'ml_inner asyncMLParamC>>::mint_lend(__binding_0), "
                   "s: <Option<Box<Self>> as mintlend::MintLend<'ml, Option<Box<S<'ml_inner, asyncMLParamC> >>>>"
                   "::mint_lend(__binding_1), } } } } }"},
        ExpandCase{"KeywordNamesInAnEnum", "enum E<'a, dyn: 'a> { await(&'a dyn), try { r: &'a [dyn] } }",
                   "impl<'ml, 'ml_inner, dyn: 'ml> mintlend::MintLend<'ml, E<'ml_inner, dyn>> for E<'ml, dyn> "
                   "where &'ml dyn: mintlend::MintLend<'ml, &'ml_inner dyn>, "
                   "&'ml [dyn]: mintlend::MintLend<'ml, &'ml_inner [dyn]>, dyn: 'ml_inner, "
                   "{ fn mint_lend(this: &'ml E<'ml_inner, dyn>) -> Self { match *this { "
                   "E::await(ref __binding_0,) => { E::await(<&'ml dyn as mintlend::MintLend<'ml, "
                   "&'ml_inner dyn>>::mint_lend(__binding_0),) } "
                   "E::try { r: ref __binding_0, } => { E::try { r: <&'ml [dyn] as mintlend::MintLend<'ml, "
                   "&'ml_inner [dyn]>>::mint_lend(__binding_0), } } } } }"},
        // An item declaring a parameter `dyn` is 2015 code, so `dyn::Out`
        // is a path through the parameter (minted, and bounded), not the
        // trait object `dyn ::Out` (copied), in fields, bounds and the
        // where clause alike.
        ExpandCase{"DynParamProjection", "struct S<'a, dyn: Tr> { f: dyn::Out, r: &'a u8 }",
                   "impl<'ml, 'ml_inner, dyn: Tr> mintlend::MintLend<'ml, S<'ml_inner, dyn>> for S<'ml, dyn> "
                   "where dyn::Out: mintlend::MintLend<'ml, dyn::Out>, dyn: 'ml, "
                   "{ fn mint_lend(this: &'ml S<'ml_inner, dyn>) -> Self { match *this { "
                   "S { f: ref __binding_0, r: ref __binding_1, } => { S { "
                   "f: <dyn::Out as mintlend::MintLend<'ml, dyn::Out>>::mint_lend(__binding_0), "
                   "r: <&'ml u8 as mintlend::MintLend<'ml, &'ml_inner u8>>::mint_lend(__binding_1), } } } } }"},
        ExpandCase{"DynParamProjectionInBoundsAndWhere",
                   "enum E<'a, dyn: Tr, U: Into<dyn::Out>> where dyn::Out: Clone { A(dyn::Out, U), B(&'a u8) }",
                   "impl<'ml, 'ml_inner, dyn: Tr, U: Into<dyn::Out>> mintlend::MintLend<'ml, E<'ml_inner, dyn, U>> "
                   "for E<'ml, dyn, U> where dyn::Out: mintlend::MintLend<'ml, dyn::Out>, "
                   "U: mintlend::MintLend<'ml, U>, dyn: 'ml, dyn::Out: Clone, "
                   "{ fn mint_lend(this: &'ml E<'ml_inner, dyn, U>) -> Self { match *this { "
                   "E::A(ref __binding_0, ref __binding_1,) => { E::A("
                   "<dyn::Out as mintlend::MintLend<'ml, dyn::Out>>::mint_lend(__binding_0), "
                   "<U as mintlend::MintLend<'ml, U>>::mint_lend(__binding_1),) } "
                   "E::B(ref __binding_0,) => { E::B(<&'ml u8 as mintlend::MintLend<'ml, "
                   "&'ml_inner u8>>::mint_lend(__binding_0),) } } } }"}),
    case_name);

// `#[mintlend(crate = path)]` names the trait through the path wherever
// the implementation mentions it; read under the name `mintlend` only.
INSTANTIATE_TEST_SUITE_P(
    CratePath, Expand,
    ::testing::Values(
        ExpandCase{"CopyForm", "#[mintlend(crate = ::ml)] struct S<T> { a: T }",
                   "impl<'ml, T> ::ml::MintLend<'ml, S<T>> for S<T> where T: Copy + 'static, S<T>: Copy "
                   "{ fn mint_lend(this: &'ml Self) -> Self { *this } }"},
        ExpandCase{"EveryMentionInTheFieldByFieldForm",
                   "#[mintlend(crate = crate::reexports::ml)] #[mintlend(may_borrow(T))] "
                   "struct S<'a, T> { a: &'a T, b: T }",
                   "impl<'ml, 'ml_inner, T, TMLParamC> crate::reexports::ml::MintLend<'ml, S<'ml_inner, TMLParamC>> "
                   "for S<'ml, T> where &'ml T: crate::reexports::ml::MintLend<'ml, &'ml_inner TMLParamC>, "
                   "T: crate::reexports::ml::MintLend<'ml, TMLParamC>, "
                   "TMLParamC: crate::reexports::ml::MintLend<'ml_inner, T>, "
                   "{ fn mint_lend(this: &'ml S<'ml_inner, TMLParamC>) -> Self { match *this { "
                   "S { a: ref __binding_0, b: ref __binding_1, } => { S { "
                   "a: <&'ml T as crate::reexports::ml::MintLend<'ml, &'ml_inner TMLParamC>>::mint_lend(__binding_0), "
                   "b: <T as crate::reexports::ml::MintLend<'ml, TMLParamC>>::mint_lend(__binding_1), } } } } }"},
        ExpandCase{"OtherAttributesNamesAreNotRead",
                   "#[serde(crate = \"x\")] #[other(crate = x)] #[mintlend(other = x)] struct S { a: u8 }",
                   "impl<'ml,> mintlend::MintLend<'ml, S<>> for S<> where "
                   "{ fn mint_lend(this: &'ml Self) -> Self { *this } }"}),
    case_name);

// Comparing text can't show where a token came from, so this test looks at the spans of the crate
// path's tokens in the output. The path is the single identifier `ml` on purpose: it has the same
// text as the derive's own lifetime `'ml`, and the loop has to tell the two apart.
TEST(Expand, CratePathKeepsItsOwnSpans) {
  // `$crate` and a renamed crate resolve where the user wrote them.
  TokenStream input = lex("#[mintlend(crate = ml)] struct S<'a> { a: &'a u8 }");
  // The struct has a lifetime, which selects the field-by-field form. That form names the trait in
  // the header and again in the field's conversion, so the path has to be written more than once
  // from a single token of the input.
  TokenStream out = derive::ml_derive(input);
  // The item calls its lifetime `'a`, so the attribute's `ml` is the only identifier with that
  // text in the input, and its span is the one to expect at each mention in the output.
  const Span written = input[find_token(input, "ml")].span;
  std::size_t mentions = 0;
  // The stream is flat: the contents of a group follow the group's token in the same list. A plain
  // index loop therefore also reaches the conversion deep inside the method body, without any
  // recursion.
  for (std::size_t i = 0; i < out.size(); ++i) {
    // A lifetime is two tokens, a `'` punct and then an identifier, so `'ml` also holds an
    // identifier `ml`. The token before it decides which one this is. The test `i > 0` has to come
    // first: the index is unsigned, and `i - 1` at zero would wrap around to a huge index.
    if (!out[i].is_ident("ml") || (i > 0 && out[i - 1].is_punct('\''))) continue;  // not the lifetime
    // The span is compared as well as the text because an `ml` made with the default call-site
    // span would read the same but wouldn't be the token the user wrote.
    EXPECT_EQ(out[i].span, written) << i;
    // `::` is two punct tokens, so in `ml::MintLend` the trait's name is three places after `ml`.
    // This confirms that the identifier just found really starts the trait's path.
    EXPECT_TRUE(out[i + 3].is_ident("MintLend")) << shape(out);
    ++mentions;
  }
  // Without this count the loop would pass on an output that never mentions the path. There is no
  // third mention in the where clause, because `&'a u8` names no type parameter and so gets no
  // predicate.
  EXPECT_EQ(mentions, 2u) << shape(out);  // the header and the field's conversion
}

// Joins `count` copies of `text` with nothing between them; zero copies give an empty string. A
// separator must be part of `text`: `repeated("&'a ", 2) + "T"` gives `&'a &'a T`, while without
// the trailing space the last lifetime would run into the `T` and become `'aT`.
std::string repeated(std::string_view text, std::size_t count) {
  std::string out;
  for (std::size_t k = 0; k < count; ++k) out += text;
  return out;
}

// The implementation writes a field's type one level deeper than the item
// does (inside the trait's arguments): the deepest field type the parser
// takes still derives.
TEST(Expand, FieldAtTheNestingLimitDerives) {
  // The nesting comes from references alone: depth 3 gives `struct S<'a, T> { b: &'a &'a &'a T }`.
  // Each further step adds one level to the field's type and changes nothing else in the item.
  auto item = [](std::size_t depth) { return "struct S<'a, T> { b: " + repeated("&'a ", depth) + "T }"; };
  // Tells whether the parser takes the item at this depth. Only ParseError counts as a refusal;
  // any other exception leaves the lambda and fails the test, so that a different failure isn't
  // mistaken for the limit.
  auto parses = [&](std::size_t depth) {
    try {
      // The parsed item is thrown away, since only success or failure matters here. The derive
      // gets the same text again at the end of the test.
      syntax::parse_derive_input(lex(item(depth)));
      return true;
    } catch (const syntax::ParseError&) {
      return false;
    }
  };
  // The search finds the limit by trying, so the test doesn't have to repeat the parser's number
  // and follows it when it changes. It goes up one level at a time and stops at the last depth
  // before the first refusal. It ends only because the parser has a limit.
  std::size_t depth = 1;
  while (parses(depth + 1)) ++depth;
  // Guards the search. Had depth 2 been refused for some unrelated reason, `depth` would have
  // stayed at 1 and the test would have passed without nesting anything. The expected text below
  // also needs more than one reference: a single `&'a T` has `&'ml_inner T` as its source type,
  // not `&'ml T`.
  ASSERT_GT(depth, 100u);
  // The outer reference's referent names the lifetime: the source names
  // the whole at `'ml`, like the target.
  const std::string target = repeated("&'ml ", depth) + "T";
  // An alias and not a second string: at this depth the source type and the target type are the
  // same text. The separate name keeps the two roles visible in the expected implementation, where
  // the source is the trait's argument.
  const std::string& source = target;
  // The type appears four times: as target and as source in the where predicate, and again as both
  // in the conversion. There is no `T: 'ml` bound, because the field's predicate already names
  // `T`.
  const std::string expected =
      "impl<'ml, 'ml_inner, T> mintlend::MintLend<'ml, S<'ml_inner, T>> for S<'ml, T> where " + target +
      ": mintlend::MintLend<'ml, " + source + ">, { fn mint_lend(this: &'ml S<'ml_inner, T>) -> Self { "
      "match *this { S { b: ref __binding_0, } => { S { b: <" + target + " as mintlend::MintLend<'ml, " + source +
      ">>::mint_lend(__binding_0), } } } } }";
  // This covers two failures at once: a derive that throws on the deepest type the parser accepts,
  // and one that returns but loses or changes a level of the type.
  EXPECT_TRUE(same_tokens(derive::ml_derive(lex(item(depth))), expected));
}

// Positional fields get their binding names from their index, so the eleventh is the first with
// two digits, `__binding_10`. The second variant shows that the count belongs to a variant and not
// to the whole enum.
TEST(Expand, ElevenPositionalFieldsThenANewVariantStartsAgain) {
  // Ten plain `u8` fields come first, with indexes 0 to 9, and the only reference is at index 10.
  // The one field that is converted and not copied is therefore also the one with the two-digit
  // name, and a mix-up of positions would show.
  TokenStream out = derive::ml_derive(
      lex("enum E<'a> { Many(u8, u8, u8, u8, u8, u8, u8, u8, u8, u8, &'a u8), One(u8) }"));
  // The match pattern and the construction start with the same path and list the fields in the
  // same order, so the two strings grow side by side: `pattern` binds a field and `body` uses that
  // binding.
  std::string pattern = "E::Many(";
  std::string body = "E::Many(";
  // Covers the `u8` fields only. Their type names neither a lifetime nor a type parameter, so they
  // are copied out of the binding with `*`.
  for (int k = 0; k < 10; ++k) {
    pattern += "ref __binding_" + std::to_string(k) + ", ";
    body += "*__binding_" + std::to_string(k) + ", ";
  }
  // The eleventh field ends both lists. The comma before the closing parenthesis belongs to the
  // expected output, which has one after the last field too.
  pattern += "ref __binding_10,)";
  body += "<&'ml u8 as mintlend::MintLend<'ml, &'ml_inner u8>>::mint_lend(__binding_10),)";
  // Nothing stands between `where` and the method's braces, since the enum has no type parameters
  // that could need a predicate. `One` binds `__binding_0` again, although `Many` has just used
  // that name in its own arm.
  std::string expected =
      "impl<'ml, 'ml_inner,> mintlend::MintLend<'ml, E<'ml_inner,>> for E<'ml,> where "
      "{ fn mint_lend(this: &'ml E<'ml_inner,>) -> Self { match *this { " +
      pattern + " => { " + body + " } E::One(ref __binding_0,) => { E::One(*__binding_0,) } } } }";
  EXPECT_TRUE(same_tokens(out, expected));
}

// A large item's output is written in one stream grown toward its
// projected size, each field converted in a scratch arena, and the where
// clause inserted before the arms once they are written: every field of a
// wide struct (bindings past the names made once), every variant of a long
// enum keeps its predicate and its arm, in order.
TEST(Expand, LargeItemsKeepEveryPredicateAndArmInOrder) {
  // One generated item. The test builds the item's text and the expected implementation from these
  // two numbers in the same loops, so that both sides always describe the same fields.
  struct Shape {
    std::size_t variants;  // 0: a struct of named fields
    // Fields of the struct, or of each variant of the enum. With 0 the variants are written
    // without parentheses, as unit variants.
    std::size_t fields;
  };
  // The shapes are a wide struct, a struct with one field, a long enum of small variants, an enum
  // of wider variants and an enum without any fields. The last is the only one that leaves the
  // list of predicates empty; in the others each variant, or the struct, has at least the
  // reference at index 0.
  for (const Shape shape : {Shape{0, 70}, Shape{0, 1}, Shape{300, 2}, Shape{40, 9}, Shape{3, 0}}) {
    // The expected text is built in a loop, so a failure would not otherwise say which shape it
    // belongs to. The trace lasts for one turn of the loop.
    SCOPED_TRACE(std::to_string(shape.variants) + " variants, " + std::to_string(shape.fields) + " fields");
    const bool is_struct = shape.variants == 0;
    const std::string type = is_struct ? "S" : "E";
    std::string item = (is_struct ? "struct S<'a, T> { " : "enum E<'a, T> { ");
    // Collected over the whole item, not per variant, because the implementation has one where
    // clause for all of its arms. Equal predicates are kept: 300 variants of two fields give the
    // same predicate 300 times, so losing or merging even one changes the token count.
    std::string predicates;
    std::string arms;
    // A struct has no variants but still needs one arm, so the body runs once for it, with `S` as
    // the path.
    for (std::size_t v = 0; v < (is_struct ? 1 : shape.variants); ++v) {
      // The full path is for the arms only, where it opens both the pattern and the construction.
      // Inside the enum's declaration the variant is written with its bare name, `V7` and not
      // `E::V7`.
      const std::string path = is_struct ? "S" : "E::V" + std::to_string(v);
      std::string fields;
      std::string pattern;
      std::string construction;
      for (std::size_t k = 0; k < shape.fields; ++k) {
        // Holds the colon and the space too, so that it can be put in front of a field's type, its
        // binding or its conversion alike: `f2: ` in a struct. Positional fields get an empty
        // string, and the lines below need no second case for them.
        const std::string name = is_struct ? "f" + std::to_string(k) + ": " : "";
        // The index starts at 0 again for each variant, as the derive's own binding names do.
        const std::string binding = "__binding_" + std::to_string(k);
        // References and plain bytes alternate, so a field that moved by one place would get the
        // wrong treatment. Nine fields give references at 0, 2, 4, 6 and 8, hence five predicates,
        // and four copied bytes in between.
        fields += name + (k % 2 == 0 ? "&'a T, " : "u8, ");
        pattern += name + "ref " + binding + ", ";
        if (k % 2 == 0) {
          // The predicate is added in the same step as the conversion it belongs to. The expected
          // where clause therefore follows the order of the fields, variant after variant.
          predicates += "&'ml T: mintlend::MintLend<'ml, &'ml_inner T>, ";
          construction += name + "<&'ml T as mintlend::MintLend<'ml, &'ml_inner T>>::mint_lend(" + binding + "), ";
        } else {
          // A `u8` is copied and needs no predicate, so this branch leaves `predicates` alone.
          construction += name + "*" + binding + ", ";
        }
      }
      // The delimiters are for the arms, where the pattern and the construction use the same pair.
      // For a struct with one field this gives `S { f0: ref __binding_0, }` on the left of the
      // arrow.
      const char* open = is_struct ? " { " : "(";
      const char* close = is_struct ? "}" : ")";
      if (is_struct) {
        item += fields;
      } else {
        // Without fields the variant must be declared as `V0`, not `V0()`. The derive keeps that
        // difference: an empty tuple variant also has its parentheses in the arm, as the
        // UnitAndEmptyShapes case shows.
        item += "V" + std::to_string(v) + (shape.fields == 0 ? std::string() : "(" + fields + ")") + ", ";
      }
      // A unit variant has nothing to bind, so its path alone is the pattern as well as the value:
      // `E::V0 => { E::V0 }`.
      if (shape.fields == 0) {
        arms += path + " => { " + path + " } ";
      } else {
        // The arms are added in declaration order, and the comparison goes token by token, so an
        // arm that is out of place fails just as a missing one does.
        arms += path + open + pattern + close + " => { " + path + open + construction + close + " } ";
      }
    }
    item += "}";
    // A parameter that no field's predicate names must outlive 'ml.
    if (predicates.empty()) predicates = "T: 'ml, ";
    // The struct and the enum differ here only in the type's name. The predicates go between
    // `where` and the method although the loop above finished them together with the arms.
    const std::string expected = "impl<'ml, 'ml_inner, T> mintlend::MintLend<'ml, " + type + "<'ml_inner, T>> for " +
                                 type + "<'ml, T> where " + predicates + "{ fn mint_lend(this: &'ml " + type +
                                 "<'ml_inner, T>) -> Self { match *this { " + arms + "} } }";
    // An expectation and not an assertion, so the remaining shapes still run after a failure. The
    // item's text is printed to let the failing input be tried on its own.
    EXPECT_TRUE(same_tokens(derive::ml_derive(lex(item)), expected)) << item;
  }
}

// A clone-marked `Vec<T>` adds no conversion predicate; `T`, then named by
// no field predicate, must still outlive `'ml`.
// A cloned field that mentions a parameter needs its type to be `Clone`:
// without the bound, the reference to it would be cloned instead.
TEST(Expand, CloneMarkedFieldWithAParameterIsBoundedByClone) {
  // The lifetime on `r` is what selects the field-by-field form; without it, the mark on `v` would
  // turn the whole method into `this.clone()`. The `Clone` bound comes from `Vec<T>` naming the
  // parameter: the marked `tag: String` in the Pair case adds no bound.
  TokenStream out = derive::ml_derive(lex("struct S<'a, T> { #[mintlend(clone)] v: Vec<T>, r: &'a u8 }"));
  // The `Clone` bound comes before `T: 'ml`, and `r` adds no predicate, since `&'a u8` names no
  // type parameter. The bound on `Vec<T>` doesn't count as a conversion predicate that names `T`,
  // which is why the outlives bound is still there.
  EXPECT_TRUE(same_tokens(out,
                          "impl<'ml, 'ml_inner, T> mintlend::MintLend<'ml, S<'ml_inner, T>> for S<'ml, T> "
                          "where Vec<T>: Clone, T: 'ml, "
                          "{ fn mint_lend(this: &'ml S<'ml_inner, T>) -> Self { match *this { "
                          "S { v: ref __binding_0, r: ref __binding_1, } => { S { v: __binding_0.clone(), "
                          "r: <&'ml u8 as mintlend::MintLend<'ml, &'ml_inner u8>>::mint_lend(__binding_1), } } "
                          "} } }"));
}

// A companion never takes a name the item declares: it would be declared
// twice.
TEST(Expand, CompanionNamesAvoidTheItemsParameters) {
  // The companion of `K` would be `K` followed by `MLParamC`, which is exactly the name of the
  // item's second parameter. The derive moves on to `KMLParamC2`, while the item's own `KMLParamC`
  // stays an ordinary parameter.
  TokenStream out = derive::ml_derive(lex("#[mintlend(may_borrow(K))] struct S<K, KMLParamC> { a: K, b: KMLParamC }"));
  // Watch the order in the source type `S<KMLParamC2, KMLParamC>`: the companion takes the place
  // of `K`, and the second parameter stays where it was. The companion is declared last in the
  // header, after the item's own parameters.
  EXPECT_TRUE(same_tokens(out,
                          "impl<'ml, 'ml_inner, K, KMLParamC, KMLParamC2> "
                          "mintlend::MintLend<'ml, S<KMLParamC2, KMLParamC>> for S<K, KMLParamC> "
                          "where K: mintlend::MintLend<'ml, KMLParamC2>, "
                          "KMLParamC: mintlend::MintLend<'ml, KMLParamC>, "
                          "KMLParamC2: mintlend::MintLend<'ml_inner, K>, "
                          "{ fn mint_lend(this: &'ml S<KMLParamC2, KMLParamC>) -> Self { match *this { "
                          "S { a: ref __binding_0, b: ref __binding_1, } => { S { "
                          "a: <K as mintlend::MintLend<'ml, KMLParamC2>>::mint_lend(__binding_0), "
                          "b: <KMLParamC as mintlend::MintLend<'ml, KMLParamC>>::mint_lend(__binding_1), } } "
                          "} } }"));
}

// Listing a parameter on the item and marking it on itself is one entry.
TEST(Expand, MarkedAndListedGivesOneCompanion) {
  // Names `T` four times in three ways: once in a list of its own, twice in another list that also
  // ends in a comma, and once by the mark on the parameter.
  TokenStream both = derive::ml_derive(
      lex("#[mintlend(may_borrow(T))] #[mintlend(may_borrow(T, T,))] struct S<#[mintlend(may_borrow)] T> { v: T }"));
  TokenStream marked = derive::ml_derive(lex("struct S<#[mintlend(may_borrow)] T> { v: T }"));
  // Comparing with the output for the mark alone shows that the repetitions add nothing anywhere,
  // be it a parameter, a predicate or a type argument.
  EXPECT_TRUE(same_tokens(both, marked));
  // The comparison above would also pass if both outputs were wrong in the same way. Counting the
  // companion's name checks one of them independently.
  std::size_t companions = 0;
  // Groups keep their contents in the same flat list, so this one loop also sees the names inside
  // the method's body and its parameter list.
  for (const Token& t : both.tokens) companions += t.is_ident("TMLParamC") ? 1 : 0;
  // Declared once, in the source type twice (trait argument and method
  // parameter), in the field's predicate and expression, in its own predicate.
  EXPECT_EQ(companions, 6u);
}

// The comparison itself: it must see a changed text, a lost or extra
// token, a wrong nesting, and a fixed punct with the wrong spacing.
TEST(Expand, ComparisonCatchesDifferences) {
  // Built by hand and not lexed, so that the spacing of each punct is known exactly. The tokens
  // keep the default call-site span, which marks them as written by the derive and not taken from
  // the input.
  TokenStream base;
  base.push_ident("a");
  // `Joint` says that the next token is glued to this one, which makes the two colons a `::`. The
  // second colon is followed by an identifier and stays `Alone`.
  base.push_punct(':', Spacing::Joint);
  base.push_punct(':');
  base.push_ident("b");
  // The one match for this stream. Without it, the refusals below would also hold for a comparison
  // that never accepts anything.
  EXPECT_TRUE(same_tokens(base, "a::b"));
  EXPECT_FALSE(same_tokens(base, "a::c"));
  // The expected text has one token more than the stream, and all tokens before it agree. A
  // comparison that stopped at the end of the shorter side would accept this.
  EXPECT_FALSE(same_tokens(base, "a::b c"));
  EXPECT_FALSE(same_tokens(base, "a: :b"));  // the first `:` must be alone there
  // The parentheses are a group token of their own in front of `b`, so the text has five tokens
  // against the stream's four, although its identifiers and colons are the same.
  EXPECT_FALSE(same_tokens(base, "a::(b)"));

  TokenStream comma;
  // Shows the opposite case to `::`: here the fault is a punct that is glued to its neighbour when
  // it should stand alone.
  comma.push_punct(',', Spacing::Joint);
  comma.push_punct('>');
  EXPECT_FALSE(same_tokens(comma, ",>"));  // a written `,` is always alone
  // Only the span changes; the text and the spacing stay as they were. The opposite result on the
  // next line therefore comes from the token's origin alone.
  comma.tokens.edit()[0].span = Span::input(0);  // an input `,` keeps its own spacing
  EXPECT_TRUE(same_tokens(comma, ",>"));
}

}  // namespace
}  // namespace mintlend::testing
