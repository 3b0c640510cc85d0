// Whole expansions of generic items whose implementation restates the
// item's own generic declarations: this derive's attributes left out of
// the parameter list, bounds instantiated for the implementing and the
// source side, const parameters, where clauses, and `P: 'ml` for
// parameters that no field predicate names.
#include <gtest/gtest.h>

#include "derive/entry.hpp"
#include "test_expand_support.hpp"

namespace mintlend::testing {
namespace {

class ExpandGenerics : public ExpandTest {};

TEST_P(ExpandGenerics, GivesTheImplementationTokenForToken) { expect_expansion(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    CopyOrClone, ExpandGenerics,
    ::testing::Values(
        // Const parameters in declaration order among the type parameters,
        // defaults dropped, other attributes kept.
        ExpandCase{"ConstParamsWithDefaults",
                     "struct G<#[allow(unused)] const W: usize, T = u8, const H: usize = 1> { c: [[T; W]; H] }",
                     "impl<'ml, #[allow(unused)] const W: usize, T, const H: usize> "
                     "mintlend::MintLend<'ml, G<W, T, H>> for G<W, T, H> where T: Copy + 'static, G<W, T, H>: Copy "
                     "{ fn mint_lend(this: &'ml Self) -> Self { *this } }"},
        // A relaxation on a parameter stays (the implementation then covers
        // an unsized one) and one on a name the item does not declare goes;
        // a predicate written like a generated one is left out; the item's
        // trailing comma is not copied.
        ExpandCase{"WhereClauseRepeatedOnce",
                     "struct S<T> where T: ?Sized + Default, for<'b> &'b T: Into<u8>, T: Copy + 'static, U: ?Sized, "
                     "{ a: PhantomData<T> }",
                     "impl<'ml, T> mintlend::MintLend<'ml, S<T>> for S<T> "
                     "where T: Copy + 'static, S<T>: Copy, T: ?Sized + Default, for<'b> &'b T: Into<u8> "
                     "{ fn mint_lend(this: &'ml Self) -> Self { *this } }"},
        // A trailing `+` makes no other bound, in a declaration or a where
        // entry, against a generated predicate too: each bound is written
        // once, as it is first written.
        ExpandCase{"TrailingPlusIsTheSameBound",
                     "struct S<U: Default +, V: Default> where U: Default, V: Default +, U: Clone +, U: Clone, "
                     "V: Clone, V: Clone +, U: Copy + 'static + { a: PhantomData<(U, V)> }",
                     "impl<'ml, U: Default +, V: Default> mintlend::MintLend<'ml, S<U, V>> for S<U, V> "
                     "where U: Copy + 'static, V: Copy + 'static, S<U, V>: Copy, U: Clone +, V: Clone "
                     "{ fn mint_lend(this: &'ml Self) -> Self { *this } }"},
        ExpandCase{"WhereClauseWithoutParameters", "struct S where u8: Copy, { a: u8 }",
                     "impl<'ml,> mintlend::MintLend<'ml, S<>> for S<> where u8: Copy "
                     "{ fn mint_lend(this: &'ml Self) -> Self { *this } }"},
        ExpandCase{"EmptyWhereClause", "struct S<T> where { a: T }",
                     "impl<'ml, T> mintlend::MintLend<'ml, S<T>> for S<T> where T: Copy + 'static, S<T>: Copy "
                     "{ fn mint_lend(this: &'ml Self) -> Self { *this } }"},
        // An ignored mark on a parameter is still this derive's attribute.
        ExpandCase{"IgnoredMarkOnParameterDropped", "struct S<#[mintlend(clone)] #[cfg(all())] T> { a: T }",
                     "impl<'ml, #[cfg(all())] T> mintlend::MintLend<'ml, S<T>> for S<T> "
                     "where T: Copy + 'static, S<T>: Copy "
                     "{ fn mint_lend(this: &'ml Self) -> Self { *this } }"}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    FieldByField, ExpandGenerics,
    ::testing::Values(
        ExpandCase{"ParameterOnlyInClonedField", "struct H<'a, F: Clone> { s: &'a str, #[mintlend(clone)] f: F }",
                     "impl<'ml, 'ml_inner, F: Clone> mintlend::MintLend<'ml, H<'ml_inner, F>> for H<'ml, F> "
                     "where F: Clone, F: 'ml, "
                     "{ fn mint_lend(this: &'ml H<'ml_inner, F>) -> Self { match *this { "
                     "H { s: ref __binding_0, f: ref __binding_1, } => { H { s: <&'ml str as "
                     "mintlend::MintLend<'ml, &'ml_inner str>>::mint_lend(__binding_0), f: __binding_1.clone(), } } "
                     "} } }"},
        // A projection does not name its parameter: `I: 'ml` is still needed.
        ExpandCase{"ProjectionDoesNotNameTheParameter",
                     "struct S<'a, I: Iterator> { item: <I as Iterator>::Item, r: &'a u8 }",
                     "impl<'ml, 'ml_inner, I: Iterator> mintlend::MintLend<'ml, S<'ml_inner, I>> for S<'ml, I> "
                     "where <I as Iterator>::Item: mintlend::MintLend<'ml, <I as Iterator>::Item>, I: 'ml, "
                     "{ fn mint_lend(this: &'ml S<'ml_inner, I>) -> Self { match *this { "
                     "S { item: ref __binding_0, r: ref __binding_1, } => { S { item: <<I as Iterator>::Item as "
                     "mintlend::MintLend<'ml, <I as Iterator>::Item>>::mint_lend(__binding_0), "
                     "r: <&'ml u8 as mintlend::MintLend<'ml, &'ml_inner u8>>::mint_lend(__binding_1), } } } } }"},
        ExpandCase{"ConstParamsAmongTypeParams",
                     "struct A<'a, const N: usize, T = u8, const M: usize = 2> { a: [&'a T; N], b: [u8; M] }",
                     "impl<'ml, 'ml_inner, const N: usize, T, const M: usize> "
                     "mintlend::MintLend<'ml, A<'ml_inner, N, T, M>> for A<'ml, N, T, M> "
                     "where [&'ml T; N]: mintlend::MintLend<'ml, [&'ml_inner T; N]>, "
                     "{ fn mint_lend(this: &'ml A<'ml_inner, N, T, M>) -> Self { match *this { "
                     "A { a: ref __binding_0, b: ref __binding_1, } => { A { a: <[&'ml T; N] as "
                     "mintlend::MintLend<'ml, [&'ml_inner T; N]>>::mint_lend(__binding_0), b: *__binding_1, } } "
                     "} } }"},
        // Companions are declared after every item parameter, const ones included.
        ExpandCase{"ConstParamWithMayBorrow",
                     "#[mintlend(may_borrow(T))] struct B<T, const N: usize> { v: [T; N] }",
                     "impl<'ml, 'ml_inner, T, const N: usize, TMLParamC> mintlend::MintLend<'ml, B<TMLParamC, N>> "
                     "for B<T, N> where [T; N]: mintlend::MintLend<'ml, [TMLParamC; N]>, "
                     "TMLParamC: mintlend::MintLend<'ml_inner, T>, "
                     "{ fn mint_lend(this: &'ml B<TMLParamC, N>) -> Self { match *this { "
                     "B { v: ref __binding_0, } => { B { v: <[T; N] as mintlend::MintLend<'ml, "
                     "[TMLParamC; N]>>::mint_lend(__binding_0), } } } } }"},
        // The source side's instance of a declaration and of a where entry,
        // one with a trailing `+`: the same bound, written once; likewise
        // lifetime predicates.
        ExpandCase{"TrailingPlusIsTheSameBoundOnTheSourceSide",
                     "#[mintlend(may_borrow(U))] struct S<U: Clone +> where U: Clone, 'static: 'static +, "
                     "'static: 'static { u: U }",
                     "impl<'ml, 'ml_inner, U: Clone, UMLParamC> mintlend::MintLend<'ml, S<UMLParamC>> for S<U> "
                     "where U: mintlend::MintLend<'ml, UMLParamC>, UMLParamC: mintlend::MintLend<'ml_inner, U>, "
                     "UMLParamC: Clone +, 'static: 'static +, "
                     "{ fn mint_lend(this: &'ml S<UMLParamC>) -> Self { match *this { "
                     "S { u: ref __binding_0, } => { S { u: <U as mintlend::MintLend<'ml, "
                     "UMLParamC>>::mint_lend(__binding_0), } } } } }"},
        ExpandCase{"WhereClauseMentionsTheLifetime", "struct W<'a, T> where T: Display + 'a { r: &'a T }",
                     "impl<'ml, 'ml_inner, T> mintlend::MintLend<'ml, W<'ml_inner, T>> for W<'ml, T> "
                     "where &'ml T: mintlend::MintLend<'ml, &'ml_inner T>, T: Display + 'ml, T: Display + 'ml_inner, "
                     "{ fn mint_lend(this: &'ml W<'ml_inner, T>) -> Self { match *this { "
                     "W { r: ref __binding_0, } => { W { r: <&'ml T as mintlend::MintLend<'ml, "
                     "&'ml_inner T>>::mint_lend(__binding_0), } } } } }"},
        // Binder lifetimes and `'static` stay; the item's lifetime inside a
        // binder's predicate is renamed, and so is a may-borrow parameter.
        ExpandCase{"BinderLifetimesStay",
                     "#[mintlend(may_borrow(H))] struct F<'a, G, H> where G: for<'b> Fn(&'b str) -> &'b str, "
                     "for<'b> H: Fn(&'b str, &'a str) -> &'static str "
                     "{ s: &'a str, #[mintlend(clone)] g: G, h: H }",
                     "impl<'ml, 'ml_inner, G, H, HMLParamC> mintlend::MintLend<'ml, F<'ml_inner, G, HMLParamC>> "
                     "for F<'ml, G, H> where G: Clone, H: mintlend::MintLend<'ml, HMLParamC>, "
                     "HMLParamC: mintlend::MintLend<'ml_inner, H>, G: 'ml, "
                     "G: for<'b> Fn(&'b str) -> &'b str, "
                     "for<'b> H: Fn(&'b str, &'ml str) -> &'static str, "
                     "for<'b> HMLParamC: Fn(&'b str, &'ml_inner str) -> &'static str, "
                     "{ fn mint_lend(this: &'ml F<'ml_inner, G, HMLParamC>) -> Self { match *this { "
                     "F { s: ref __binding_0, g: ref __binding_1, h: ref __binding_2, } => { F { "
                     "s: <&'ml str as mintlend::MintLend<'ml, &'ml_inner str>>::mint_lend(__binding_0), "
                     "g: __binding_1.clone(), h: <H as mintlend::MintLend<'ml, HMLParamC>>::mint_lend(__binding_2), "
                     "} } } } }"},
        ExpandCase{"MayBorrowBoundMentionsTheLifetime",
                     "#[mintlend(may_borrow(T))] struct L<'a, T: Text<'a>> { label: T, note: &'a str }",
                     "impl<'ml, 'ml_inner, T: Text<'ml>, TMLParamC> mintlend::MintLend<'ml, L<'ml_inner, TMLParamC>> "
                     "for L<'ml, T> where T: mintlend::MintLend<'ml, TMLParamC>, "
                     "TMLParamC: mintlend::MintLend<'ml_inner, T>, TMLParamC: Text<'ml_inner>, "
                     "{ fn mint_lend(this: &'ml L<'ml_inner, TMLParamC>) -> Self { match *this { "
                     "L { label: ref __binding_0, note: ref __binding_1, } => { L { label: <T as "
                     "mintlend::MintLend<'ml, TMLParamC>>::mint_lend(__binding_0), note: <&'ml str as "
                     "mintlend::MintLend<'ml, &'ml_inner str>>::mint_lend(__binding_1), } } } } }"},
        // Projections of a may-borrow parameter are renamed with it; lifetime
        // predicates of the where clause are instantiated like the others.
        ExpandCase{"MayBorrowProjectionsAndLifetimePredicates",
                     "#[mintlend(may_borrow(T))] struct P<'a, T> where T: Iterator, T::Item: Clone + 'a, "
                     "<T as Iterator>::Item: Copy, 'a: 'static { r: &'a u8, t: T }",
                     "impl<'ml, 'ml_inner, T, TMLParamC> mintlend::MintLend<'ml, P<'ml_inner, TMLParamC>> "
                     "for P<'ml, T> where T: mintlend::MintLend<'ml, TMLParamC>, "
                     "TMLParamC: mintlend::MintLend<'ml_inner, T>, "
                     "T: Iterator, TMLParamC: Iterator, T::Item: Clone + 'ml, TMLParamC::Item: Clone + 'ml_inner, "
                     "<T as Iterator>::Item: Copy, <TMLParamC as Iterator>::Item: Copy, "
                     "'ml: 'static, 'ml_inner: 'static, "
                     "{ fn mint_lend(this: &'ml P<'ml_inner, TMLParamC>) -> Self { match *this { "
                     "P { r: ref __binding_0, t: ref __binding_1, } => { P { r: <&'ml u8 as "
                     "mintlend::MintLend<'ml, &'ml_inner u8>>::mint_lend(__binding_0), t: <T as "
                     "mintlend::MintLend<'ml, TMLParamC>>::mint_lend(__binding_1), } } } } }"},
        // `?Sized` stays where a plain parameter declares it and is never
        // repeated in the where clause.
        // A trait bound that names the item's lifetime holds for both sides
        // as one higher-ranked bound: two instances that differ only in
        // lifetimes are ambiguous to rustc. In a predicate with a binder of
        // its own the binder quantifies (a bound may not have a second one).
        // Outlives bounds keep one a side; a trailing `+` stays.
        ExpandCase{"BoundsNamingTheLifetimeHigherRanked",
                     "struct R<'a, T: Source<'a> + 'a> where &'a str: Copy, for<'b> &'b T: Tr<'a>, T: Clone + ?Sized + "
                     "{ b: &'a str, s: T }",
                     "impl<'ml, 'ml_inner, T: for<'ml_any> Source<'ml_any> + 'ml> mintlend::MintLend<'ml, R<'ml_inner, T>> "
                     "for R<'ml, T> where T: mintlend::MintLend<'ml, T>, T: 'ml_inner, for<'ml_any> &'ml_any str: Copy, "
                     "for<'b, 'ml_any> &'b T: Tr<'ml_any>, T: Clone + ?Sized +, T: Clone +, "
                     "{ fn mint_lend(this: &'ml R<'ml_inner, T>) -> Self { match *this { "
                     "R { b: ref __binding_0, s: ref __binding_1, } => { R { b: <&'ml str as mintlend::MintLend<'ml, "
                     "&'ml_inner str>>::mint_lend(__binding_0), s: <T as mintlend::MintLend<'ml, T>>::mint_lend(__binding_1), "
                     "} } } } }"},
        // A may-borrow parameter's sides name different types: one instance each.
        ExpandCase{"MayBorrowBoundsNamingTheLifetimeOneASide",
                     "#[mintlend(may_borrow(T))] struct M<'a, T: Tr<'a>> where T: Tr2<'a> { s: &'a T }",
                     "impl<'ml, 'ml_inner, T: Tr<'ml>, TMLParamC> mintlend::MintLend<'ml, M<'ml_inner, TMLParamC>> "
                     "for M<'ml, T> where &'ml T: mintlend::MintLend<'ml, &'ml_inner TMLParamC>, "
                     "TMLParamC: mintlend::MintLend<'ml_inner, T>, TMLParamC: Tr<'ml_inner>, T: Tr2<'ml>, "
                     "TMLParamC: Tr2<'ml_inner>, { fn mint_lend(this: &'ml M<'ml_inner, TMLParamC>) -> Self { match *this { "
                     "M { s: ref __binding_0, } => { M { s: <&'ml T as mintlend::MintLend<'ml, "
                     "&'ml_inner TMLParamC>>::mint_lend(__binding_0), } } } } }"},
        // A type macro's tokens name the lifetime as well.
        ExpandCase{"MacroNamingTheLifetimeHigherRanked", "struct S<'a> where text_of!('a): Tr { s: &'a str }",
                     "impl<'ml, 'ml_inner,> mintlend::MintLend<'ml, S<'ml_inner,>> for S<'ml,> "
                     "where for<'ml_any> text_of!('ml_any): Tr, { fn mint_lend(this: &'ml S<'ml_inner,>) -> Self { "
                     "match *this { S { s: ref __binding_0, } => { S { s: <&'ml str as mintlend::MintLend<'ml, "
                     "&'ml_inner str>>::mint_lend(__binding_0), } } } } }"},
        // Labels are not lifetimes.
        ExpandCase{"LabelSpelledLikeTheLifetimeStays",
                     "struct L<'a> where [u8; { 'a: loop { break 'a 1 } }]: Sized { s: &'a str }",
                     "impl<'ml, 'ml_inner,> mintlend::MintLend<'ml, L<'ml_inner,>> for L<'ml,> "
                     "where [u8; { 'a: loop { break 'a 1 } }]: Sized, { fn mint_lend(this: &'ml L<'ml_inner,>) -> Self { "
                     "match *this { L { s: ref __binding_0, } => { L { s: <&'ml str as mintlend::MintLend<'ml, "
                     "&'ml_inner str>>::mint_lend(__binding_0), } } } } }"},
        ExpandCase{"RelaxedBoundsStayWhereDeclared",
                     "struct Q<'a, T: ?Sized, U> where T: Send + 'a, U: ?Sized { r: &'a T, u: &'a U }",
                     "impl<'ml, 'ml_inner, T: ?Sized, U> mintlend::MintLend<'ml, Q<'ml_inner, T, U>> "
                     "for Q<'ml, T, U> where &'ml T: mintlend::MintLend<'ml, &'ml_inner T>, "
                     "&'ml U: mintlend::MintLend<'ml, &'ml_inner U>, T: Send + 'ml, T: Send + 'ml_inner, U: ?Sized, "
                     "{ fn mint_lend(this: &'ml Q<'ml_inner, T, U>) -> Self { match *this { "
                     "Q { r: ref __binding_0, u: ref __binding_1, } => { Q { r: <&'ml T as mintlend::MintLend<'ml, "
                     "&'ml_inner T>>::mint_lend(__binding_0), u: <&'ml U as mintlend::MintLend<'ml, "
                     "&'ml_inner U>>::mint_lend(__binding_1), } } } } }"},
        // Plain `T: 'a` on a parameter that is not may-borrow; `'static` is
        // not the item's lifetime and stays on both sides (written once).
        ExpandCase{"OutlivesBoundsOnPlainParameters",
                     "struct O<'a, T: ?Sized + 'a, U: 'static> { r: &'a T, #[mintlend(clone)] u: U }",
                     "impl<'ml, 'ml_inner, T: ?Sized + 'ml, U: 'static> mintlend::MintLend<'ml, O<'ml_inner, T, U>> "
                     "for O<'ml, T, U> where &'ml T: mintlend::MintLend<'ml, &'ml_inner T>, U: Clone, U: 'ml, "
                     "T: 'ml_inner, "
                     "{ fn mint_lend(this: &'ml O<'ml_inner, T, U>) -> Self { match *this { "
                     "O { r: ref __binding_0, u: ref __binding_1, } => { O { r: <&'ml T as mintlend::MintLend<'ml, "
                     "&'ml_inner T>>::mint_lend(__binding_0), u: __binding_1.clone(), } } } } }"}),
    case_name);

// Every companion written in the where clause is the may-borrow
// parameter's renamed form and carries the span of the parameter's name;
// the lifetimes that stand for the item's lifetime are the derive's own.
TEST(ExpandGenericsSpans, RenamedNamesInRestatedBounds) {
  TokenStream input = lex("#[mintlend(may_borrow(T))] struct L<'a, T: Text<'a>> { label: T }");
  const Span param_span = input[find_token(input, "T", 1)].span;
  TokenStream out = derive::ml_derive(input);
  // `TMLParamC: Text<'ml_inner>,` closes the where clause.
  std::size_t restated = find_token(out, "Text", 1) - 2;
  EXPECT_TRUE(out[restated].is_ident("TMLParamC"));
  EXPECT_EQ(out[restated].span, param_span);
  std::size_t lifetime = find_token(out, "Text", 1) + 2;
  EXPECT_TRUE(out[lifetime].is_punct('\''));
  EXPECT_TRUE(out[lifetime + 1].is_ident("ml_inner"));
  EXPECT_TRUE(out[lifetime + 1].span.is_call_site());
  // The bound in the parameter list keeps its own tokens but the lifetime.
  std::size_t declared = find_token(out, "Text", 0);
  EXPECT_EQ(out[declared].span, input[find_token(input, "Text")].span);
  EXPECT_TRUE(out[declared + 3].is_ident("ml"));
}

}  // namespace
}  // namespace mintlend::testing
