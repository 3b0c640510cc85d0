// Visit and Fold: every lifetime and every type of a tree is met exactly
// once, in source order; type paths and other paths go to their own
// hooks; macro tokens and attribute contents are never entered; and the
// two traversals meet the same nodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_output.hpp"
#include "syntax/fold.hpp"
#include "syntax/test_traversal_support.hpp"
#include "syntax/visit.hpp"

namespace mintlend::syntax {
namespace {

using testing::normalized;
using testing::printed;
using testing::type_of;

// One node kind of every sort, each type and lifetime at a place of its
// own. Lifetimes named 'skip sit in macro tokens and attribute contents,
// which no traversal enters.
constexpr const char* kEveryNodeKind = R"rust([&'l0 A0; {
    #![inner('skip)]
    struct S1<'l1: 'l2, T1: Tr1<'l3> + 'l4 = A1, const N1: A2 = 1>(pub(in p1) A3<'l5>) where A4<'l6>: 'l7;
    enum E1<'l8> where 'l8: 'l9 { V1 { #[a('skip)] f: A5 } = a::<'l9a>(), V2(A6) }
    union U1<'l9b> where A7a: 'l9c { u: A7 }
    struct S2 { f: A7b = a::<'l9d>() }
    trait Tr3<'l10: 'l10b, T3: 'l10c = B2, const N3: B3 = { a::<'l10d>() }>: Sup<'l11> where A8: 'l12, 'l12b: 'l12c {
        const C: A9;
        type Ty<'l13>: B1<'l14> where A10: 'l15;
        fn m(&'l16 self, x: A11) -> A12;
    }
    impl<'l17> Tr3<'l18> for A13<'l19> where A14: 'l20 {
        fn m(self: A15, x: A16) -> A17 { x }
    }
    type Al<'l21> = A18 where A19: 'l22;
    const K: A20 = a::<'l22a>();
    const GK<'l22b>: A20a = a::<'l22c>() where A20b: 'l22d;
    static ST: A21 = a::<'l22e>();
    trait TA<'l22f> = B4<'l22g> where A21a: 'l22h;
    extern "C" { fn ef(x: A22, ...) -> A23; }
    mod m1 { use a::b; extern crate c; mac!('skip); fn mf(x: A21b) {} }
    fn f1<'l23, T2>(x: &'l24 A24, A25 { a, .. }: A26) -> A27 where for<'l25> A28: Fn(A29) -> A30 {
        let p: A31 = (x as A32);
        let Some(q) = y::<A33> else { return; };
        let c = for<'l26> |a: A34, b| -> A35 { a };
        'l27: for i in 0..10 { continue 'l27; }
        'l28: while let <A36 as Tr4<'l29>>::K = z { break 'l28; }
        'l30: { break 'l30 1 };
        match w { <A37>::C | A38::D if g::<A39>() => {}, _ => {} }
        v.meth::<'l31, A40>(S2::<A41> { f: 1, ..d });
        unsafe { async move { t.await }; }
        const { [0u8; 4] };
        m!('skip);
        #[cfg('skip)] &raw const r;
        a[i] = -b;
        (1..=2, (a, b).0);
        std::mem::size_of::<dyn Tr5<'l32> + 'l33>()
    }
    type Big<'l34> = (*const A44, [A45], (A46),
        impl Tr6<'l35, { a::<'l43>() }, X<'l40> = A47, N<'l41> = { 1 }, Y<'l42>: Tr7<'l36>> + use<'l37, T>,
        for<'l38> unsafe extern "C" fn(a: A48, ...) -> A49, mtype!('skip), !, _, <A50 as Tr8<'l39>>::Out,
        dyn for<'l44> Fn(&'l45 u8));
    1
}])rust";

// Every child of every expression, pattern and statement kind holds a
// lifetime of its own (a turbofish argument, a label, a reference type), so
// a descent that skips a child misses a lifetime.
constexpr const char* kEveryChildSlot = R"rust([u8; {
    let arr = [a::<'e1>(), a::<'e2>()];
    a::<'e3>() = a::<'e4>();
    let fut = async { a::<'e5>() };
    a::<'e6>().await;
    a::<'e7>() + a::<'e8>();
    let blk = 'e9: { a::<'e10>() };
    'e11: loop { break 'e11 a::<'e12>(); }
    a::<'e13>()(a::<'e14>());
    (a::<'e15>() as u8);
    let c = for<'e16> |#[attr('skip)] P::<'e17>(x): &'e18 u8| -> &'e19 u8 { a::<'e20>() };
    const { a::<'e21>() };
    a::<'e22>().f;
    'e23: for P::<'e24>(i) in a::<'e25>() { continue 'e23; }
    if a::<'e26>() { a::<'e27>() } else { a::<'e28>() };
    a::<'e29>()[a::<'e30>()];
    while let P::<'e31> = a::<'e32>() {}
    match a::<'e33>() { #[attr('skip)] P::<'e34>::C if a::<'e35>() => a::<'e36>(), }
    a::<'e37>().m::<'e38>(a::<'e39>());
    (a::<'e40>());
    <&'e41 u8>::f::<'e42>;
    a::<'e43>()..a::<'e44>();
    &raw const a::<'e45>();
    &a::<'e46>();
    [a::<'e47>(); a::<'e48>()];
    S::<'e49> { f: a::<'e50>(), ..a::<'e51>() };
    a::<'e52>()?;
    try { a::<'e62>() };
    (a::<'e53>(), a::<'e54>());
    -a::<'e55>();
    unsafe { a::<'e56>() };
    'e57: while a::<'e58>() { a::<'e59>(); }
    yield a::<'e60>();
    return a::<'e61>();
    let P::<'s1>(q): &'s2 u8 = a::<'s3>() else { a::<'s4>() };
    #[attr('skip)] a::<'s5>();
    match z {
        x @ P::<'p1> => {}
        P::<'p2>::A..=P::<'p3>::B => {}
        (P::<'p4>, ..) => {}
        P::<'p5>(P::<'p6>) => {}
        P::<'p7> { f: P::<'p8>, .. } => {}
        [P::<'p9>] => {}
        &P::<'p10> => {}
        box P::<'p11> => {}
        P::<'p12> | P::<'p13> => {}
        (P::<'p14>) => {}
        const { a::<'p15>() } => {}
        <&'p16 u8>::C => {}
        m!('skip) => {}
    }
    fn g(P::<'f1>(x): &'f2 u8) {}
    1
}])rust";

// Every type inside the fixture, in the order met, as source text.
const std::vector<std::string> kTypesInOrder = {
    "&'l0 A0", "A0",
    "A1", "A2", "A3<'l5>", "A4<'l6>",
    "A5", "A6", "A7a", "A7", "A7b",
    "B2", "B3", "A8", "A9", "A10", "A11", "A12",
    "A13<'l19>", "A14", "A15", "A16", "A17",
    "A18", "A19", "A20", "A20a", "A20b", "A21", "A21a", "A22", "A23", "A21b",
    "&'l24 A24", "A24", "A26", "A27", "A28", "A29", "A30",
    "A31", "A32", "A33", "A34", "A35", "A36", "A37", "A39", "A40", "A41",
    "dyn Tr5<'l32> + 'l33",
    "(*const A44, [A45], (A46),"
    " impl Tr6<'l35, { a::<'l43>() }, X<'l40> = A47, N<'l41> = { 1 }, Y<'l42>: Tr7<'l36>> + use<'l37, T>,"
    " for<'l38> unsafe extern \"C\" fn(a: A48, ...) -> A49, mtype!('skip), !, _, <A50 as Tr8<'l39>>::Out,"
    " dyn for<'l44> Fn(&'l45 u8))",
    "*const A44", "A44", "[A45]", "A45", "(A46)", "A46",
    "impl Tr6<'l35, { a::<'l43>() }, X<'l40> = A47, N<'l41> = { 1 }, Y<'l42>: Tr7<'l36>> + use<'l37, T>", "A47",
    "for<'l38> unsafe extern \"C\" fn(a: A48, ...) -> A49", "A48", "A49",
    "mtype!('skip)", "!", "_", "<A50 as Tr8<'l39>>::Out", "A50",
    "dyn for<'l44> Fn(&'l45 u8)", "&'l45 u8", "u8",
};

// The lifetimes that a traversal must meet: every one written outside
// macro tokens and attribute contents, by the index of its apostrophe.
std::vector<std::uint32_t> written_lifetimes(const TokenStream& ts) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i + 1 < ts.size(); ++i) {
    if (ts[i].is_punct('\'') && ts[i + 1].is_ident() && ts[i + 1].text != "skip") {
      out.push_back(ts[i].span.input_index());
    }
  }
  return out;
}

struct Met {
  std::vector<std::uint32_t> lifetimes;  // apostrophe span indices
  std::vector<std::string> types;
  std::vector<std::string> type_paths;
  std::vector<std::string> paths;
};

struct RecordingVisit : Visit {
  Met met;
  void visit_lifetime(const Lifetime& node) override { met.lifetimes.push_back(node.apostrophe.span.input_index()); }
  void visit_type(const Type& node) override {
    met.types.push_back(printed(node));
    Visit::visit_type(node);
  }
  void visit_type_path(const TypePath& node) override {
    TypePath copy = node;
    met.type_paths.push_back(printed(Type{std::move(copy)}));
    Visit::visit_type_path(node);
  }
  void visit_path(const Path& node) override {
    met.paths.push_back(printed(node));
    Visit::visit_path(node);
  }
};

struct RecordingFold : Fold {
  Met met;
  void fold_lifetime(Lifetime& node) override { met.lifetimes.push_back(node.apostrophe.span.input_index()); }
  void fold_type(Type& node) override {
    met.types.push_back(printed(node));
    Fold::fold_type(node);
  }
  void fold_type_path(TypePath& node) override {
    TypePath copy = node;
    met.type_paths.push_back(printed(Type{std::move(copy)}));
    Fold::fold_type_path(node);
  }
  void fold_path(Path& node) override {
    met.paths.push_back(printed(node));
    Fold::fold_path(node);
  }
};

std::vector<std::string> normalized_all(const std::vector<std::string>& texts) {
  std::vector<std::string> out;
  for (const std::string& t : texts) out.push_back(normalized(t));
  return out;
}

TEST(Traversal, VisitMeetsEveryLifetimeAndTypeOnceInSourceOrder) {
  TokenStream tokens = testing::lex_tokens(kEveryNodeKind);
  Type fixture = parse_type(tokens);
  RecordingVisit visit;
  visit.visit_type(fixture);
  EXPECT_EQ(visit.met.lifetimes, written_lifetimes(tokens));
  std::vector<std::string> expected = {normalized(kEveryNodeKind)};  // the root first
  for (const std::string& t : normalized_all(kTypesInOrder)) expected.push_back(t);
  EXPECT_EQ(visit.met.types, expected);
}

TEST(Traversal, FoldMeetsWhatVisitMeetsAndChangesNothingByDefault) {
  TokenStream tokens = testing::lex_tokens(kEveryNodeKind);
  Type fixture = parse_type(tokens);
  RecordingVisit visit;
  visit.visit_type(fixture);
  RecordingFold fold;
  fold.fold_type(fixture);
  EXPECT_EQ(fold.met.lifetimes, visit.met.lifetimes);
  EXPECT_EQ(fold.met.types, visit.met.types);
  EXPECT_EQ(fold.met.type_paths, visit.met.type_paths);
  EXPECT_EQ(fold.met.paths, visit.met.paths);
  EXPECT_EQ(to_tokens(fixture), tokens);
}

TEST(Traversal, EveryChildOfExpressionsPatternsAndStatementsIsEntered) {
  TokenStream tokens = testing::lex_tokens(kEveryChildSlot);
  Type fixture = parse_type(tokens);
  RecordingVisit visit;
  visit.visit_type(fixture);
  EXPECT_EQ(visit.met.lifetimes, written_lifetimes(tokens));
  RecordingFold fold;
  fold.fold_type(fixture);
  EXPECT_EQ(fold.met.lifetimes, visit.met.lifetimes);
  EXPECT_EQ(fold.met.types, visit.met.types);
  EXPECT_EQ(fold.met.paths, visit.met.paths);
  EXPECT_EQ(to_tokens(fixture), tokens);
}

// Invisible groups, as macro_rules! hands over `$t:ty`, `$e:expr` and
// `$p:pat`: the traversal goes through them.
TEST(Traversal, InvisibleGroupsAreEntered) {
  auto lifetime_names = [](const Met& met, const TokenStream& ts) {
    std::vector<std::string> names;
    for (std::uint32_t index : met.lifetimes) {
      for (std::size_t i = 0; i + 1 < ts.size(); ++i) {
        if (ts[i].span.is_input() && ts[i].span.input_index() == index && ts[i].is_punct('\'')) {
          names.push_back(std::string(ts[i + 1].text));
        }
      }
    }
    return names;
  };
  // [«&'g0 u8»; { let «P::<'g1>»: u8 = «a::<'g2>()»; 1 }]
  TokenStream pieces[3] = {testing::lex_tokens("&'g0 u8"), testing::lex_tokens("P::<'g1>"),
                           testing::lex_tokens("a::<'g2>()")};
  // Give every token its own span so that the lifetimes can be told apart.
  std::uint32_t next = 0;
  for (TokenStream& piece : pieces) {
    Token* tokens = piece.tokens.edit();
    for (std::size_t i = 0; i < piece.size(); ++i) tokens[i].span = Span::input(next++);
  }
  TokenStream block;
  block.push_ident("let");
  block.push_group(tokens::Delimiter::None, pieces[1]);
  block.push_punct(':');
  block.push_ident("u8");
  block.push_punct('=');
  block.push_group(tokens::Delimiter::None, pieces[2]);
  block.push_punct(';');
  block.push_literal("1");
  TokenStream array;
  array.push_group(tokens::Delimiter::None, pieces[0]);
  array.push_punct(';');
  array.push_group(tokens::Delimiter::Brace, block);
  TokenStream ts;
  ts.push_group(tokens::Delimiter::Bracket, array);

  Type fixture = parse_type(ts);
  RecordingVisit visit;
  visit.visit_type(fixture);
  EXPECT_EQ(lifetime_names(visit.met, ts), (std::vector<std::string>{"g0", "g1", "g2"}));
  RecordingFold fold;
  fold.fold_type(fixture);
  EXPECT_EQ(fold.met.lifetimes, visit.met.lifetimes);
}

// The same fixture as a derive input's field and discriminant: the
// derive-input nodes lead into the same descents.
TEST(Traversal, DeriveInputReachesFieldsGenericsAndDiscriminants) {
  std::string item = std::string("enum E<'d0, T: Tr<'d1>> where T: 'd2 { V(&'d3 T) = 1, W { f: ") + kEveryNodeKind +
                     " } }";
  TokenStream tokens = testing::lex_tokens(item);
  DeriveInput input = parse_derive_input(tokens);
  RecordingVisit visit;
  visit.visit_derive_input(input);
  EXPECT_EQ(visit.met.lifetimes, written_lifetimes(tokens));
  // The where clause's `T`, the tuple variant's field, then the named
  // variant's field and everything inside it.
  std::vector<std::string> expected = normalized_all({"T", "&'d3 T", "T", kEveryNodeKind});
  for (const std::string& t : normalized_all(kTypesInOrder)) expected.push_back(t);
  EXPECT_EQ(visit.met.types, expected);
}

struct Routing {
  const char* input;
  std::vector<std::string> type_paths;
  std::vector<std::string> paths;
};

void PrintTo(const Routing& r, std::ostream* os) { *os << r.input; }

class PathRouting : public ::testing::TestWithParam<Routing> {};

// Types written as paths go to the type-path hook; trait paths, macro
// paths and value paths go to the path hook.
TEST_P(PathRouting, TypePathsAndOtherPathsGoToTheirHooks) {
  const Routing& r = GetParam();
  RecordingVisit visit;
  visit.visit_type(type_of(r.input));
  EXPECT_EQ(visit.met.type_paths, normalized_all(r.type_paths));
  EXPECT_EQ(visit.met.paths, normalized_all(r.paths));
}

INSTANTIATE_TEST_SUITE_P(
    Types, PathRouting,
    ::testing::Values(
        Routing{"Box<dyn Tr1<A1> + Tr2>", {"Box<dyn Tr1<A1> + Tr2>", "A1"}, {"Tr1<A1>", "Tr2"}},
        Routing{"m!(A)", {}, {"m"}}, Routing{"a::m!(A)", {}, {"a::m"}}, Routing{"[A; N]", {"A"}, {"N"}},
        Routing{"[A; T::MAX]", {"A"}, {"T::MAX"}},
        Routing{"<Q as Tr<A>>::X", {"<Q as Tr<A>>::X", "Q", "A"}, {}},
        Routing{"impl Fn(A) -> B", {"A", "B"}, {"Fn(A) -> B"}}, Routing{"fn(A) -> B", {"A", "B"}, {}},
        Routing{"Tr<Item = A, N = { B }>", {"Tr<Item = A, N = { B }>", "A"}, {"B"}},
        Routing{"[u8; { let x: A = f::<B>(C); 1 }]", {"u8", "A", "B"}, {"f::<B>", "C"}},
        Routing{"[u8; <A>::f(B::C)]", {"u8", "A"}, {"::f", "B::C"}},
        Routing{"impl Sized + use<'a, T>", {}, {"Sized"}},
        Routing{"[u8; { impl Tr<A> for B {} 1 }]", {"u8", "A", "B"}, {"Tr<A>"}},
        // Attribute, macro and visibility paths are paths; their tokens are not entered.
        Routing{"[u8; { #[p1(A)] let x = m1!(B); pub(in p2) fn f(#[p3] y: u8) { m2!(); } 1 }]", {"u8", "u8"},
                {"p1", "m1", "p2", "p3", "m2"}},
        Routing{"fn(#[p1] A, #[p2] ...)", {"A"}, {"p1", "p2"}},
        Routing{"[u8; { match x { #[p1] m1!() => {} } 1 }]", {"u8"}, {"x", "p1", "m1"}},
        Routing{"[u8; { #[p1] pub(in p2) struct S<#[p3] 'a, #[p4] T, #[p5] const N: u8> { #[p6] pub(in p7) f: u8 }"
                " #[p8] enum E { #[p9] V } fn f() { #![p10] let S { #[p11] a, #[p12] .. } = s; } 1 }]",
                {"u8", "u8", "u8"},
                {"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9", "p10", "S", "p11", "p12", "s"}},
        Routing{"[u8; { #[p1] m1!(); #[p2] (x); let c = |#[p3] y| 1; match z { #![p4] _ => S { #[p5] f: 1 }, }"
                " impl T { #[p6] fn f(#[p7] &self) {} } extern \"C\" { fn g(x: u8, #[p8] args: ...); }"
                " enum E { pub(in p9) V } 1 }]",
                {"u8", "T", "u8"}, {"p1", "m1", "p2", "x", "p3", "z", "p4", "S", "p5", "p6", "p7", "p8", "p9"}},
        Routing{"[u8; { #[p1] pub(in p2) const C: u8 = 1; #[p3] pub(in p4) static S: u8 = 1;"
                " #[p5] pub(in p6) type T = u8; #[p7] pub(in p8) trait Tr { #![p9] } #[p10] pub(in p11) trait Ta = p12;"
                " #[p13] impl X { #![p14] } #[p15] pub(in p16) mod m { #![p17] #[p25] m2!(); } #[p18] pub(in p19) use a::b;"
                " #[p20] pub(in p21) extern crate c; #[p22] extern \"C\" { #![p23] } #[p24] m1!(); 1 }]",
                {"u8", "u8", "u8", "u8", "X"},
                {"p1",  "p2",  "p3",  "p4",  "p5",  "p6",  "p7",  "p8",  "p9",  "p10", "p11", "p12", "p13",
                 "p14", "p15", "p16", "p17", "p25", "m2", "p18", "p19", "p20", "p21", "p22", "p23", "p24", "m1"}}));

// A rewriting hook can replace what it meets, and the default descent
// keeps going below what it did not replace. The nodes below the folded
// one are shared with the tree it was copied from: a hook changes the node
// it is handed (its own copy) and edits a list before changing an element,
// and the descent gives the changed children new nodes, so that tree stays
// as it was.
TEST(Traversal, FoldRewritesInPlace) {
  struct RenameA : Fold {
    void fold_type_path(TypePath& node) override {
      if (const Ident* name = node.qself ? nullptr : node.path.as_bare_ident(); name && *name == "A") {
        node.path.segments.items.edit()[0].ident.text = "Z";
        return;
      }
      Fold::fold_type_path(node);
    }
  };
  const char* const source = "(A, Vec<A>, A::X, [A; { let y: A = A; 1 }], m!(A))";
  Type ty = type_of(source);
  const Type before = ty;
  RenameA{}.fold_type(ty);
  EXPECT_EQ(printed(ty), normalized("(Z, Vec<Z>, A::X, [Z; { let y: Z = A; 1 }], m!(A))"));
  EXPECT_EQ(printed(before), normalized(source));
}

}  // namespace
}  // namespace mintlend::syntax
