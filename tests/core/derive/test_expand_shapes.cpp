// Whole expansions of well-formed items whose implementation once did not
// compile: the item reached through a path, trait objects in parentheses,
// bounds that name both the lifetime and a may-borrow parameter, `Self` in
// the item's bounds, companions behind references at `'ml`, and binder
// lifetimes spelled like the derive's own.
#include <gtest/gtest.h>

#include "derive/entry.hpp"
#include "test_expand_support.hpp"

namespace mintlend::testing {
namespace {

class ExpandShapes : public ExpandTest {};

TEST_P(ExpandShapes, GivesTheImplementationTokenForToken) { expect_expansion(GetParam()); }

// The item written `self::Name` is the item: its conversion is the
// implementation being written, so no predicate names it. A path from the
// crate's root or a parent module names another type (a wrapper of a
// same-named type), whose conversion is required; a check beside the
// implementation makes rustc refuse it at the field where it is the item
// written in full. A path from a module's name, a leading `::` or a
// projection is another type too, and needs no check.
INSTANTIATE_TEST_SUITE_P(
    ItemThroughAPath, ExpandShapes,
    ::testing::Values(
        ExpandCase{"SameNamedFromTheCrateRoot",
                  "#[mintlend(may_borrow(T))] struct Mutex<T> { inner: crate::spin::Mutex<T> }",
                  "impl<'ml, 'ml_inner, T, TMLParamC> mintlend::MintLend<'ml, Mutex<TMLParamC>> for Mutex<T> "
                  "where crate::spin::Mutex<T>: mintlend::MintLend<'ml, crate::spin::Mutex<TMLParamC>>, "
                  "TMLParamC: mintlend::MintLend<'ml_inner, T>, "
                  "{ fn mint_lend(this: &'ml Mutex<TMLParamC>) -> Self { match *this { "
                  "Mutex { inner: ref __binding_0, } => { Mutex { "
                  "inner: <crate::spin::Mutex<T> as mintlend::MintLend<'ml, crate::spin::Mutex<TMLParamC>>>::"
                  "mint_lend(__binding_0), } } } } } "
                  "const _: () = { trait WriteSelfWhereTheItemNamesItself<Type: ?Sized> {} "
                  "impl<T> WriteSelfWhereTheItemNamesItself<Mutex<T> > for Mutex<T> {} "
                  "impl<T> WriteSelfWhereTheItemNamesItself<Mutex<T> > for crate::spin::Mutex<T> {} };"},
        ExpandCase{"FromItsOwnModule", "struct Tree<#[mintlend(may_borrow)] V> { value: V, kids: Vec<self::Tree<V>> }",
                  "impl<'ml, 'ml_inner, V, VMLParamC> mintlend::MintLend<'ml, Tree<VMLParamC>> for Tree<V> "
                  "where V: mintlend::MintLend<'ml, VMLParamC>, VMLParamC: mintlend::MintLend<'ml_inner, V>, "
                  "{ fn mint_lend(this: &'ml Tree<VMLParamC>) -> Self { match *this { "
                  "Tree { value: ref __binding_0, kids: ref __binding_1, } => { Tree { "
                  "value: <V as mintlend::MintLend<'ml, VMLParamC>>::mint_lend(__binding_0), "
                  "kids: <Vec<self::Tree<V>> as mintlend::MintLend<'ml, Vec<self::Tree<VMLParamC>>>>::mint_lend("
                  "__binding_1), } } } } }"},
        // The check declares the item's parameters with their bounds
        // (`Self` written out); its trait takes the item type, which
        // constrains each of them.
        ExpandCase{"SameNameElsewhere",
                  "struct Tree<'a, V: Tr<Self>, const N: usize> where V: Clone { up: super::Tree<'a, V, N>, "
                  "first: inner::Tree<'a, V>, abs: ::c::Tree<V>, q: <V as Tr>::Tree }",
                  "impl<'ml, 'ml_inner, V: for<'ml_any> Tr<Tree<'ml_any, V, N> >, const N: usize> "
                  "mintlend::MintLend<'ml, Tree<'ml_inner, V, N>> "
                  "for Tree<'ml, V, N> "
                  "where super::Tree<'ml, V, N>: mintlend::MintLend<'ml, super::Tree<'ml_inner, V, N>>, "
                  "inner::Tree<'ml, V>: mintlend::MintLend<'ml, inner::Tree<'ml_inner, V>>, "
                  "::c::Tree<V>: mintlend::MintLend<'ml, ::c::Tree<V>>, "
                  "<V as Tr>::Tree: mintlend::MintLend<'ml, <V as Tr>::Tree>, "
                  "V: Clone, "
                  "{ fn mint_lend(this: &'ml Tree<'ml_inner, V, N>) -> Self { match *this { "
                  "Tree { up: ref __binding_0, first: ref __binding_1, abs: ref __binding_2, q: ref __binding_3, } "
                  "=> { Tree { "
                  "up: <super::Tree<'ml, V, N> as mintlend::MintLend<'ml, super::Tree<'ml_inner, V, N>>>::mint_lend("
                  "__binding_0), "
                  "first: <inner::Tree<'ml, V> as mintlend::MintLend<'ml, inner::Tree<'ml_inner, V>>>::mint_lend("
                  "__binding_1), "
                  "abs: <::c::Tree<V> as mintlend::MintLend<'ml, ::c::Tree<V>>>::mint_lend(__binding_2), "
                  "q: <<V as Tr>::Tree as mintlend::MintLend<'ml, <V as Tr>::Tree>>::mint_lend(__binding_3), "
                  "} } } } } "
                  "const _: () = { trait WriteSelfWhereTheItemNamesItself<Type: ?Sized> {} "
                  "impl<'a, V: Tr<Tree<'a, V, N> >, const N: usize> WriteSelfWhereTheItemNamesItself<Tree<'a, V, N> > "
                  "for Tree<'a, V, N> where V: Clone {} "
                  "impl<'a, V: Tr<Tree<'a, V, N> >, const N: usize> WriteSelfWhereTheItemNamesItself<Tree<'a, V, N> > "
                  "for super::Tree<'a, V, N> where V: Clone {} };"}),
    case_name);

// A trait object that writes no lifetime bound has the reference's, in
// parentheses too: the source is named at `'ml` as a whole. A written bound
// other than the item's lifetime is the same type on both sides.
INSTANTIATE_TEST_SUITE_P(
    TraitObjects, ExpandShapes,
    ::testing::Values(ExpandCase{
        "ParenthesizedWithElidedBound",
        "struct F<'a> { f: &'a (dyn Fn(u8) -> u8 + Send), e: &'a (dyn Error + 'static), n: Option<&'a (dyn Tr + 'a)> }",
        "impl<'ml, 'ml_inner,> mintlend::MintLend<'ml, F<'ml_inner,>> for F<'ml,> where "
        "{ fn mint_lend(this: &'ml F<'ml_inner,>) -> Self { match *this { "
        "F { f: ref __binding_0, e: ref __binding_1, n: ref __binding_2, } => { F { "
        "f: <&'ml (dyn Fn(u8) -> u8 + Send) as mintlend::MintLend<'ml, &'ml (dyn Fn(u8) -> u8 + Send)>>::mint_lend("
        "__binding_0), "
        "e: <&'ml (dyn Error + 'static) as mintlend::MintLend<'ml, &'ml_inner (dyn Error + 'static)>>::mint_lend("
        "__binding_1), "
        "n: <Option<&'ml (dyn Tr + 'ml)> as mintlend::MintLend<'ml, Option<&'ml (dyn Tr + 'ml)>>>::mint_lend("
        "__binding_2), } } } } }"}),
    case_name);

// In one where predicate, the bounds that name the lifetime and no
// may-borrow parameter are written once, higher-ranked, with the bounds
// that name neither; a bound that names a may-borrow parameter, and an
// outlives bound, once a side.
INSTANTIATE_TEST_SUITE_P(
    LifetimeAndMayBorrowInBounds, ExpandShapes,
    ::testing::Values(ExpandCase{
        "WhereClause",
        "#[mintlend(may_borrow(T))] struct Mixed<'a, T, U> where U: Tr<'a> + Tr2<T> + Clone, &'a U: Tr2<T>, "
        "U: Tr3<'a, T> + 'a, { t: T, u: &'a U }",
        "impl<'ml, 'ml_inner, T, U, TMLParamC> mintlend::MintLend<'ml, Mixed<'ml_inner, TMLParamC, U>> "
        "for Mixed<'ml, T, U> where T: mintlend::MintLend<'ml, TMLParamC>, "
        "&'ml U: mintlend::MintLend<'ml, &'ml_inner U>, TMLParamC: mintlend::MintLend<'ml_inner, T>, "
        "U: for<'ml_any> Tr<'ml_any> + Clone, U: Tr2<T>, U: Tr2<TMLParamC>, "
        "&'ml U: Tr2<T>, &'ml_inner U: Tr2<TMLParamC>, "
        "U: Tr3<'ml, T> + 'ml, U: Tr3<'ml_inner, TMLParamC> + 'ml_inner, "
        "{ fn mint_lend(this: &'ml Mixed<'ml_inner, TMLParamC, U>) -> Self { match *this { "
        "Mixed { t: ref __binding_0, u: ref __binding_1, } => { Mixed { "
        "t: <T as mintlend::MintLend<'ml, TMLParamC>>::mint_lend(__binding_0), "
        "u: <&'ml U as mintlend::MintLend<'ml, &'ml_inner U>>::mint_lend(__binding_1), } } } } }"}),
    case_name);

// The same rule for the bounds written on a parameter: the shared ones stay
// in the parameter list, the others are restated for the source side.
INSTANTIATE_TEST_SUITE_P(
    LifetimeAndMayBorrowInParameterBounds, ExpandShapes,
    ::testing::Values(ExpandCase{
        "AgreesWithTheWhereClause",
        "#[mintlend(may_borrow(U))] struct Declared<'a, T: Tr3<'a, U> + Tr<'a> + Tr2<U> + 'a, U, V> "
        "where V: Tr3<'a, U> { t: &'a T, u: U, v: &'a V }",
        "impl<'ml, 'ml_inner, T: Tr3<'ml, U> + for<'ml_any> Tr<'ml_any> + Tr2<U> + 'ml, U, V, UMLParamC> "
        "mintlend::MintLend<'ml, Declared<'ml_inner, T, UMLParamC, V>> for Declared<'ml, T, U, V> "
        "where &'ml T: mintlend::MintLend<'ml, &'ml_inner T>, U: mintlend::MintLend<'ml, UMLParamC>, "
        "&'ml V: mintlend::MintLend<'ml, &'ml_inner V>, UMLParamC: mintlend::MintLend<'ml_inner, U>, "
        "T: Tr3<'ml_inner, UMLParamC> + Tr2<UMLParamC> + 'ml_inner, V: Tr3<'ml, U>, V: Tr3<'ml_inner, UMLParamC>, "
        "{ fn mint_lend(this: &'ml Declared<'ml_inner, T, UMLParamC, V>) -> Self { match *this { "
        "Declared { t: ref __binding_0, u: ref __binding_1, v: ref __binding_2, } => { Declared { "
        "t: <&'ml T as mintlend::MintLend<'ml, &'ml_inner T>>::mint_lend(__binding_0), "
        "u: <U as mintlend::MintLend<'ml, UMLParamC>>::mint_lend(__binding_1), "
        "v: <&'ml V as mintlend::MintLend<'ml, &'ml_inner V>>::mint_lend(__binding_2), } } } } }"}),
    case_name);

// `Self` in the item's bounds is the item with its own parameters, renamed
// with them on each side, and quantified when it names the lifetime.
INSTANTIATE_TEST_SUITE_P(
    SelfInTheItemsBounds, ExpandShapes,
    ::testing::Values(
        ExpandCase{"NamingTheLifetime", "struct S<'a, T> where Self: Tr<'a> + Debug { a: &'a T }",
                  "impl<'ml, 'ml_inner, T> mintlend::MintLend<'ml, S<'ml_inner, T>> for S<'ml, T> "
                  "where &'ml T: mintlend::MintLend<'ml, &'ml_inner T>, "
                  "for<'ml_any> S<'ml_any, T>: Tr<'ml_any> + Debug, "
                  "{ fn mint_lend(this: &'ml S<'ml_inner, T>) -> Self { match *this { "
                  "S { a: ref __binding_0, } => { S { "
                  "a: <&'ml T as mintlend::MintLend<'ml, &'ml_inner T>>::mint_lend(__binding_0), } } } } }"},
        ExpandCase{"WithMayBorrowParameters",
                  "struct G<#[mintlend(may_borrow)] T: Tr<Assoc = Self>> where <Self as Tr2>::X: Clone { t: T }",
                  // The item type's `>` is written alone, whatever follows it.
                  "impl<'ml, 'ml_inner, T: Tr<Assoc = G<T> >, TMLParamC> mintlend::MintLend<'ml, G<TMLParamC>> "
                  "for G<T> where T: mintlend::MintLend<'ml, TMLParamC>, TMLParamC: mintlend::MintLend<'ml_inner, T>, "
                  "TMLParamC: Tr<Assoc = G<TMLParamC> >, <G<T> as Tr2>::X: Clone, <G<TMLParamC> as Tr2>::X: Clone, "
                  "{ fn mint_lend(this: &'ml G<TMLParamC>) -> Self { match *this { "
                  "G { t: ref __binding_0, } => { G { "
                  "t: <T as mintlend::MintLend<'ml, TMLParamC>>::mint_lend(__binding_0), } } } } }"}),
    case_name);

// A source written at `'ml` behind a reference needs the companions it
// names to outlive `'ml`: `UMLParamC: 'ml`, once however many fields ask.
// A companion behind a reference at `'ml_inner` needs nothing more.
INSTANTIATE_TEST_SUITE_P(
    CompanionsBehindReferences, ExpandShapes,
    ::testing::Values(ExpandCase{
        "OutliveTheBorrow",
        "struct M<'k, #[mintlend(may_borrow)] U: 'k, #[mintlend(may_borrow)] W> "
        "{ r: &'k Option<&'k U>, s: &'k [&'k U], w: &'k W }",
        "impl<'ml, 'ml_inner, U: 'ml, W, UMLParamC, WMLParamC> mintlend::MintLend<'ml, M<'ml_inner, UMLParamC, "
        "WMLParamC>> for M<'ml, U, W> "
        "where &'ml Option<&'ml U>: mintlend::MintLend<'ml, &'ml Option<&'ml UMLParamC>>, "
        "&'ml [&'ml U]: mintlend::MintLend<'ml, &'ml [&'ml UMLParamC]>, "
        "&'ml W: mintlend::MintLend<'ml, &'ml_inner WMLParamC>, "
        "UMLParamC: mintlend::MintLend<'ml_inner, U>, WMLParamC: mintlend::MintLend<'ml_inner, W>, "
        "UMLParamC: 'ml, UMLParamC: 'ml_inner, "
        "{ fn mint_lend(this: &'ml M<'ml_inner, UMLParamC, WMLParamC>) -> Self { match *this { "
        "M { r: ref __binding_0, s: ref __binding_1, w: ref __binding_2, } => { M { "
        "r: <&'ml Option<&'ml U> as mintlend::MintLend<'ml, &'ml Option<&'ml UMLParamC>>>::mint_lend(__binding_0), "
        "s: <&'ml [&'ml U] as mintlend::MintLend<'ml, &'ml [&'ml UMLParamC]>>::mint_lend(__binding_1), "
        "w: <&'ml W as mintlend::MintLend<'ml, &'ml_inner WMLParamC>>::mint_lend(__binding_2), } } } } }"}),
    case_name);

// A lifetime that the item writes under one of the derive's own names (a
// binder, a use, a label, a macro's tokens) makes the derive take the next
// free name for its own. The item's own lifetime parameter is renamed
// anyway and takes no name away from the borrow or the source; the
// lifetime a higher-ranked bound quantifies over takes its place before
// the renaming, so it keeps clear of that name too.
INSTANTIATE_TEST_SUITE_P(
    OwnLifetimeNamesInUse, ExpandShapes,
    ::testing::Values(
        ExpandCase{"BorrowLifetime",
                  "struct B<'a, F> where for<'ml> F: Fn(&'ml str) { g: &'a for<'ml> fn(&'ml u8) -> &'ml u8, f: &'a F }",
                  "impl<'ml2, 'ml_inner, F> mintlend::MintLend<'ml2, B<'ml_inner, F>> for B<'ml2, F> "
                  "where &'ml2 F: mintlend::MintLend<'ml2, &'ml_inner F>, for<'ml> F: Fn(&'ml str), "
                  "{ fn mint_lend(this: &'ml2 B<'ml_inner, F>) -> Self { match *this { "
                  "B { g: ref __binding_0, f: ref __binding_1, } => { B { "
                  "g: <&'ml2 for<'ml> fn(&'ml u8) -> &'ml u8 as mintlend::MintLend<'ml2, "
                  "&'ml_inner for<'ml> fn(&'ml u8) -> &'ml u8>>::mint_lend(__binding_0), "
                  "f: <&'ml2 F as mintlend::MintLend<'ml2, &'ml_inner F>>::mint_lend(__binding_1), } } } } }"},
        ExpandCase{"SourceAndHigherRankedLifetimes",
                  "struct C<'a, T> where for<'ml_inner> T: Tr<'ml_inner>, T: Tr2<'a>, "
                  "[u8; { 'ml_any: loop { break 'ml_any 1 } }]: Sized, { t: &'a T, m: m!('ml_any2) }",
                  "impl<'ml, 'ml_inner2, T> mintlend::MintLend<'ml, C<'ml_inner2, T>> for C<'ml, T> "
                  "where &'ml T: mintlend::MintLend<'ml, &'ml_inner2 T>, for<'ml_inner> T: Tr<'ml_inner>, "
                  "T: for<'ml_any3> Tr2<'ml_any3>, [u8; { 'ml_any: loop { break 'ml_any 1 } }]: Sized, "
                  "{ fn mint_lend(this: &'ml C<'ml_inner2, T>) -> Self { match *this { "
                  "C { t: ref __binding_0, m: ref __binding_1, } => { C { "
                  "t: <&'ml T as mintlend::MintLend<'ml, &'ml_inner2 T>>::mint_lend(__binding_0), "
                  "m: *__binding_1, } } } } }"},
        ExpandCase{"ItemLifetimeNamedLikeTheHigherRanked",
                  "struct S<'ml_any, T: Tr<'ml_any>> where T: Tr2<'ml_any> { f0: &'ml_any str, t: T }",
                  "impl<'ml, 'ml_inner, T: for<'ml_any2> Tr<'ml_any2>> mintlend::MintLend<'ml, S<'ml_inner, T>> "
                  "for S<'ml, T> where T: mintlend::MintLend<'ml, T>, T: for<'ml_any2> Tr2<'ml_any2>, "
                  "{ fn mint_lend(this: &'ml S<'ml_inner, T>) -> Self { match *this { "
                  "S { f0: ref __binding_0, t: ref __binding_1, } => { S { "
                  "f0: <&'ml str as mintlend::MintLend<'ml, &'ml_inner str>>::mint_lend(__binding_0), "
                  "t: <T as mintlend::MintLend<'ml, T>>::mint_lend(__binding_1), } } } } }"},
        // The predicate's own binder quantifies over the lifetime: a bound
        // may not have a binder beside it.
        ExpandCase{"InThePredicatesBinder",
                  "struct Q<'a, G> where for<'ml_any> &'ml_any G: Tr<'a> + Clone, for<'b> G: Tr2<'b, 'a> "
                  "{ s: &'a str, g: G }",
                  "impl<'ml, 'ml_inner, G> mintlend::MintLend<'ml, Q<'ml_inner, G>> for Q<'ml, G> "
                  "where G: mintlend::MintLend<'ml, G>, for<'ml_any, 'ml_any2> &'ml_any G: Tr<'ml_any2> + Clone, "
                  "for<'b, 'ml_any2> G: Tr2<'b, 'ml_any2>, "
                  "{ fn mint_lend(this: &'ml Q<'ml_inner, G>) -> Self { match *this { "
                  "Q { s: ref __binding_0, g: ref __binding_1, } => { Q { "
                  "s: <&'ml str as mintlend::MintLend<'ml, &'ml_inner str>>::mint_lend(__binding_0), "
                  "g: <G as mintlend::MintLend<'ml, G>>::mint_lend(__binding_1), } } } } }"},
        ExpandCase{"CopyOrClone", "struct P<F> where for<'ml> F: Fn(&'ml u8) { f: F }",
                  "impl<'ml2, F> mintlend::MintLend<'ml2, P<F>> for P<F> "
                  "where F: Copy + 'static, P<F>: Copy, for<'ml> F: Fn(&'ml u8) "
                  "{ fn mint_lend(this: &'ml2 Self) -> Self { *this } }"},
        ExpandCase{"ItemLifetimeSpelledLikeTheBorrow", "struct S<'ml> { s: &'ml str }",
                  "impl<'ml, 'ml_inner,> mintlend::MintLend<'ml, S<'ml_inner,>> for S<'ml,> where "
                  "{ fn mint_lend(this: &'ml S<'ml_inner,>) -> Self { match *this { "
                  "S { s: ref __binding_0, } => { S { "
                  "s: <&'ml str as mintlend::MintLend<'ml, &'ml_inner str>>::mint_lend(__binding_0), } } } } }"}),
    case_name);

// A macro's `$crate::` is the crate's root: another type, checked.
TEST(ExpandItemPath, DollarCrateIsTheCrateRoot) {
  TokenStream input = lex("struct C<'a, T> { t: &'a T, next: Option<Box<DOLLAR_CRATE::C<'a, T>>> }");
  input.tokens.edit()[find_token(input, "DOLLAR_CRATE")].text = "$crate";
  TokenStream out = derive::ml_derive(input);
  TokenStream expected = lex(
      "impl<'ml, 'ml_inner, T> mintlend::MintLend<'ml, C<'ml_inner, T>> for C<'ml, T> "
      "where &'ml T: mintlend::MintLend<'ml, &'ml_inner T>, "
      "Option<Box<DOLLAR_CRATE::C<'ml, T>>>: mintlend::MintLend<'ml, Option<Box<DOLLAR_CRATE::C<'ml_inner, T>>>>, "
      "{ fn mint_lend(this: &'ml C<'ml_inner, T>) -> Self { match *this { "
      "C { t: ref __binding_0, next: ref __binding_1, } => { C { "
      "t: <&'ml T as mintlend::MintLend<'ml, &'ml_inner T>>::mint_lend(__binding_0), "
      "next: <Option<Box<DOLLAR_CRATE::C<'ml, T>>> as mintlend::MintLend<'ml, "
      "Option<Box<DOLLAR_CRATE::C<'ml_inner, T>>>>>::mint_lend(__binding_1), } } } } } "
      "const _: () = { trait WriteSelfWhereTheItemNamesItself<Type: ?Sized> {} "
      "impl<'a, T> WriteSelfWhereTheItemNamesItself<C<'a, T> > for C<'a, T> {} "
      "impl<'a, T> WriteSelfWhereTheItemNamesItself<C<'a, T> > for DOLLAR_CRATE::C<'a, T> {} };");
  tokens::Token* edited = expected.tokens.edit();
  for (std::size_t k = 0; k < expected.size(); ++k) {
    if (edited[k].is_ident("DOLLAR_CRATE")) edited[k].text = "$crate";
  }
  EXPECT_TRUE(same_tokens(out, expected));
}

// A clone-marked field that holds the item: the clone is of the source's
// field, whose `Self` is the source item type.
TEST(ExpandCloneOfSelf, BoundNamesTheSourceItemType) {
  EXPECT_TRUE(same_tokens(
      derive::ml_derive(lex("struct S<'a, T> { #[mintlend(clone)] up: Option<&'a Self>, t: &'a T }")),
      "impl<'ml, 'ml_inner, T> mintlend::MintLend<'ml, S<'ml_inner, T>> for S<'ml, T> "
      "where Option<&'ml_inner S<'ml_inner, T> >: Clone, &'ml T: mintlend::MintLend<'ml, &'ml_inner T>, "
      "{ fn mint_lend(this: &'ml S<'ml_inner, T>) -> Self { match *this { "
      "S { up: ref __binding_0, t: ref __binding_1, } => { S { up: __binding_0.clone(), "
      "t: <&'ml T as mintlend::MintLend<'ml, &'ml_inner T>>::mint_lend(__binding_1), } } } } }"));
}

// A bare trait object is written with `dyn` wherever the derive rewrites
// it; one that starts with a lifetime is read as a type argument.
TEST(ExpandBareTraitObjects, WrittenWithDyn) {
  EXPECT_TRUE(same_tokens(
      derive::ml_derive(lex("struct S<'a> { f: &'a (Send + 'a), g: Box<'a + Send> }")),
      "impl<'ml, 'ml_inner,> mintlend::MintLend<'ml, S<'ml_inner,>> for S<'ml,> where "
      "{ fn mint_lend(this: &'ml S<'ml_inner,>) -> Self { match *this { "
      "S { f: ref __binding_0, g: ref __binding_1, } => { S { "
      "f: <&'ml (dyn Send + 'ml) as mintlend::MintLend<'ml, &'ml (dyn Send + 'ml)>>::mint_lend(__binding_0), "
      "g: <Box<dyn 'ml + Send> as mintlend::MintLend<'ml, Box<dyn 'ml_inner + Send> >>::mint_lend(__binding_1), "
      "} } } } }"));
}

// A trailing `+` makes no difference at any depth: the second predicate
// of each pair is the first written again.
TEST(ExpandRestatedOnce, TrailingPlusInsideArguments) {
  EXPECT_TRUE(same_tokens(
      derive::ml_derive(lex("struct S<U> where U: Tr<Box<dyn A +>>, U: Tr<Box<dyn A>>, U: Tr<(dyn A + Send +)>, "
                            "U: Tr<(dyn A + Send)>, U: Tr<dyn A + B +, C> { u: U }")),
      "impl<'ml, U> mintlend::MintLend<'ml, S<U>> for S<U> where U: Copy + 'static, S<U>: Copy, "
      "U: Tr<Box<dyn A +>>, U: Tr<(dyn A + Send +)>, U: Tr<dyn A + B +, C> "
      "{ fn mint_lend(this: &'ml Self) -> Self { *this } }"));
}

}  // namespace
}  // namespace mintlend::testing
