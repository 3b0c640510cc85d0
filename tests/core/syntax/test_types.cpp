// Types: every kind parses to the right node and prints back exactly;
// malformed types give a message at the offending token.
#include "test_syntax_support.hpp"

namespace mintlend::syntax_tests {
namespace {

using namespace syntax;
using testing::node_as;

// One row: `text` is the source of a single type, and `kind` is the name that kind_of gives its
// outermost node, so `Vec<Vec<u8>>` is just "path" whatever it holds.
struct TypeCase {
  const char* text;
  const char* kind;
};

// Each row is checked twice: round_trip compares the printed tokens with the lexed ones, which
// covers everything nested inside, and kind_of then pins which node the outer form chose.
TEST(TypeSyntax, EveryKindParsesAndRoundTrips) {
  // Many rows differ from a neighbour by one token that changes the node. `(u8)` is a paren but
  // `(u8,)` a tuple, `[T]` is a slice but `[T; 4]` an array, and `Trait + Send` is a trait object
  // even without `dyn`.
  const TypeCase cases[] = {
      {"u8", "path"},
      {"::std::vec::Vec<u8>", "path"},
      {"Vec<Vec<u8>>", "path"},
      {"Option<Option<Option<Option<u8>>>>", "path"},
      {"HashMap<String, Box<dyn Fn(&[u8]) -> Vec<u8>>>", "path"},
      {"core::option::<u8>::Option<u8>", "path"},
      {"Cow<'a, str>", "path"},
      {"Cow<'static, [u8]>", "path"},
      {"K<3>", "path"},
      {"K<-3>", "path"},
      {"K<{ N + 1 }>", "path"},
      {"KB<true>", "path"},
      {"KC<'x'>", "path"},
      {"KU8<b'x'>", "path"},
      {"K<N>", "path"},
      {"K<c::N>", "path"},
      {"Option<u8,>", "path"},
      {"Iterator<Item = u8>", "path"},
      {"Iterator<Item: Clone + Debug>", "path"},
      {"Tr<B<'a> = &'a u8>", "path"},
      {"Tr<B<'a>: Copy>", "path"},
      {"Tr<N = 3>", "path"},
      {"Tr<N = { 3 }>", "path"},
      {"<T as Iterator>::Item", "path"},
      {"<<T as Iterator>::Item as Tr>::A", "path"},
      {"<::std::vec::Vec<u8> as ::core::iter::IntoIterator>::Item", "path"},
      {"<T>::Item", "path"},
      {"<Vec<u8>>::Item", "path"},
      {"<X<'a> as Tr<'b>>::Out", "path"},
      {"Fn(u8) -> u8", "path"},
      {"FnMut(u8, &str,)", "path"},
      {"Vec(u8)", "path"},
      {"Self", "path"},
      {"super::m::X", "path"},
      {"crate::m::X", "path"},
      {"r#type::r#T", "path"},
      {"&'a mut T", "reference"},
      {"&T", "reference"},
      {"&&T", "reference"},
      {"&&mut u8", "reference"},
      {"&'_ u8", "reference"},
      {"&'static (impl ?Sized + Debug)", "reference"},
      {"*const T", "ptr"},
      {"*mut *const u8", "ptr"},
      {"[T]", "slice"},
      {"[T; 4]", "array"},
      {"[[u8; 2]; 3]", "array"},
      {"[u8; N * 2]", "array"},
      {"[u8; core::mem::size_of::<u64>()]", "array"},
      {"[u8; _]", "array"},
      {"()", "tuple"},
      {"(u8,)", "tuple"},
      {"(u8, u16, (u32, u64))", "tuple"},
      {"(u8)", "paren"},
      {"((((u8))))", "paren"},
      {"(dyn Send)", "paren"},
      {"dyn Trait", "trait_object"},
      {"dyn Trait + Send + 'a", "trait_object"},
      {"dyn for<'a> Fn(&'a u8) -> &'a u8 + Send", "trait_object"},
      {"dyn Iterator<Item = u8> + 'static", "trait_object"},
      {"dyn (Trait) + Send", "trait_object"},
      {"dyn ?Sized", "trait_object"},
      {"Trait + Send", "trait_object"},
      {"for<'a> Fn(&'a u8)", "trait_object"},
      {"impl Clone", "impl_trait"},
      {"impl Fn() -> u8 + Send", "impl_trait"},
      {"impl ?Sized + Debug", "impl_trait"},
      {"impl ~const Tr + const Tr2 + async Fn() + !Send", "impl_trait"},
      {"impl Sized + use<'a, T>", "impl_trait"},
      {"impl use<> + Sized", "impl_trait"},
      {"impl for<'a> ?Tr<'a>", "impl_trait"},
      {"impl ?for<'a> Tr<'a>", "impl_trait"},
      {"fn()", "bare_fn"},
      {"fn(u8) -> u8", "bare_fn"},
      {"fn() -> fn() -> u8", "bare_fn"},
      {"unsafe fn()", "bare_fn"},
      {"extern \"C\" fn(i32) -> i32", "bare_fn"},
      {"extern fn()", "bare_fn"},
      {"unsafe extern \"C\" fn(fmt: *const u8, args: ...)", "bare_fn"},
      {"extern \"C\" fn(i32, ...) -> i32", "bare_fn"},
      {"fn(u8, ...,)", "bare_fn"},
      {"fn(_: u8, x: &str, #[attr] y: u16)", "bare_fn"},
      {"for<'a> fn(&'a u8) -> &'a u8", "bare_fn"},
      {"for<'a, 'b> unsafe extern \"system\" fn(&'a u8, &'b u8)", "bare_fn"},
      {"for<> fn()", "bare_fn"},
      {"fn() -> !", "bare_fn"},
      {"m!(&'a str)", "macro"},
      {"a::m![x]", "macro"},
      {"m! { x }", "macro"},
      {"!", "never"},
      {"_", "infer"},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.text);
    // If the text does not parse, round_trip has already recorded the failure and returns a
    // default node, so a kind mismatch reported after it is only a consequence.
    Type ty = round_trip(c.text, type_of);
    EXPECT_EQ(kind_of(ty), c.kind);
  }
}

// Uses the cursor form of parse_type, which stops where the type ends. The whole-stream form would
// reject the leftover `+`, as it rejects the second token of `u8 u16`.
TEST(TypeSyntax, ReferencesAndPointersDoNotTakeBounds) {
  // `&dyn A + B` is not one type; the `+` is left for the caller.
  tokens::LexedSource lexed = lex_or_fail("&dyn A + B");
  DepthBudget budget;
  Cursor c(lexed.tokens, budget);
  Type ty = parse_type(c);
  // The cursor resting on `+` shows that only `&dyn A` was consumed; the next check shows that all
  // of it went into the node.
  EXPECT_TRUE(c.peek_punct('+'));
  EXPECT_EQ(render(to_tokens(ty)), "& dyn A");
}

// `position` says how many leading path segments belong to the trait. Here `a` and `Tr<u8>` make
// 2, and `X` and `Y` follow in the same list, giving 4 segments in total.
TEST(TypeSyntax, QualifiedSelfPositionCountsTraitSegments) {
  Type ty = round_trip("<T as a::Tr<u8>>::X::Y", type_of);
  const auto& path = node_as<TypePath>(ty.node);
  // Stops the test here if there is no qualified self, because the next line dereferences it.
  ASSERT_TRUE(path.qself);
  EXPECT_EQ(path.qself->position, 2u);
  EXPECT_EQ(path.path.segments.size(), 4u);
  // With no `as`, no segment lies inside the angle brackets, so the position is 0 although a
  // qualified self is present.
  Type no_trait = round_trip("<T>::X", type_of);
  EXPECT_EQ(node_as<TypePath>(no_trait.node).qself->position, 0u);
}

// One argument list holds every form, in a fixed order that the indices below rely on. Literals,
// the braced `{N}` and the negative `-1` all become expressions, while the value after `=` decides
// between AssocType (`u8`) and AssocConst (`3`).
TEST(TypeSyntax, GenericArgumentKinds) {
  Type ty = round_trip("T<'a, u8, 3, {N}, -1, Item = u8, C = 3, B<'x>: Copy>", type_of);
  const auto& seg = node_as<TypePath>(ty.node).path.segments.items[0];
  const auto& args = node_as<Ptr<AngleBracketedArgs>>(seg.arguments)->args.items;
  // Must stay an ASSERT: a shorter list would make the indexing below run past its end.
  ASSERT_EQ(args.size(), 8u);
  EXPECT_TRUE(args[0].node.holds<Lifetime>());
  EXPECT_TRUE(args[1].node.holds<Ptr<Type>>());
  EXPECT_TRUE(args[2].node.holds<Ptr<Expr>>());
  EXPECT_TRUE(args[3].node.holds<Ptr<Expr>>());
  EXPECT_TRUE(args[4].node.holds<Ptr<Expr>>());
  EXPECT_TRUE(args[5].node.holds<AssocType>());
  EXPECT_TRUE(args[6].node.holds<AssocConst>());
  EXPECT_TRUE(args[7].node.holds<Constraint>());
  // The `<'x>` in `B<'x>: Copy` has to be kept on the constraint itself.
  EXPECT_TRUE(node_as<Constraint>(args[7].node).generics);
}

TEST(TypeSyntax, InvisibleGroupHoldsAType) {
  // macro_rules! hands `$t:ty` over as an invisible group.
  TokenStream inner;
  inner.push_ident("Vec");
  inner.push_punct('<');
  inner.push_ident("u8");
  inner.push_punct('>');
  TokenStream ts;
  ts.push_punct('&');
  // This group is given a span of its own, unlike the other tokens pushed here, so the final
  // comparison also notices if printing loses it.
  ts.push_group(Delimiter::None, inner, Span::input(7));
  Type ty = parse_type(ts);
  const auto& ref = node_as<TypeReference>(ty.node);
  // The group stays a node of its own instead of being unwrapped to `Vec<u8>`; that is how its
  // delimiters can be printed back.
  EXPECT_EQ(kind_of(*ref.elem), "group");
  EXPECT_EQ(to_tokens(ty), ts);
}

// round_trip only proves that input and output agree, which would also hold if both lacked spacing
// or spans. The checks here pin actual values.
TEST(TypeSyntax, SpansAndSpacingSurviveTheRoundTrip) {
  // Each token keeps its own span; `::`, `->` and `'a` keep their joint spacing.
  Type ty = round_trip("::a::b<'x>::c<fn() -> u8>", type_of);
  TokenStream printed = to_tokens(ty);
  ASSERT_GE(printed.size(), 2u);
  EXPECT_TRUE(printed[0].is_joint());
  EXPECT_TRUE(printed[0].span.is_input());
  // Tokens 0 and 1 are the two colons of the leading `::`, and token 2 is `a`, so their spans must
  // differ.
  EXPECT_NE(printed[0].span, printed[2].span);
}

struct ErrorCase {
  const char* text;
  const char* message;
  // Line and column as "L:C", with lines counted from 1 and columns from 0, or "call site" when
  // the span is not tied to a place in the text.
  const char* at;
};

// Running out of input is placed by where it happens. At the top level it is the call site, as in
// `Vec<u8`, since `<` opens no group; inside a group it is the opening delimiter, so `[u8; ]`
// reports 1:0.
TEST(TypeSyntax, ErrorsNameTheOffendingToken) {
  const ErrorCase cases[] = {
      {"Vec<u8", "unexpected end of input, expected `,` or `>`", "call site"},
      {"Vec<u8 u16>", "expected `,` or `>`, found `u16`", "1:7"},
      {"&", "unexpected end of input, expected type", "call site"},
      {"*u8", "expected `const` or `mut`, found `u8`", "1:1"},
      {"[u8; ]", "unexpected end of input, expected expression", "1:0"},
      {"[u8 u16]", "expected `;`, found `u16`", "1:4"},
      {"(u8 u16)", "expected `,`, found `u16`", "1:4"},
      {"fn(u8", "", ""},  // unbalanced: a lex error, not ours
      {"u8 u16", "unexpected token `u16`", "1:3"},
      {"Iterator<Item = >", "expected type, found `>`", "1:16"},
      {"dyn", "unexpected end of input, expected bound", "call site"},
      {"for<'a>", "unexpected end of input, expected identifier", "call site"},
      {"<T as Tr>", "unexpected end of input, expected `::`", "call site"},
      {"m!", "unexpected end of input, expected `(`, `[` or `{`", "call site"},
      {"struct", "expected type, found `struct`", "1:0"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.text);
    // Going on with such a row would fail the test inside lex_or_fail, before the parser ran.
    if (*c.message == '\0') continue;
    // As a 2021 source: read with no edition, a lone `dyn` is a 2015 name.
    auto [message, at] = parse_error_of(
        c.text, [](const TokenStream& ts) { return parse_type(ts, tokens::Edition::Rust2021); });
    // A text that parses after all yields two empty strings, so it fails here too.
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(at, c.at);
  }
}

// Recursion without a bound would exhaust the stack and end the whole test process. The two repeat
// counts enclose the limit: 2000 must be refused and 20 must parse.
TEST(TypeSyntax, DeepNestingIsAParseErrorNotACrash) {
  // Each pair is an opener and its closer, repeated equally often; prefix forms such as `&` have
  // an empty closer. In the last shape only the outermost bracket is an array type, and everything
  // below it nests as repeat expressions, two brackets per repeat.
  const std::pair<std::string, std::string> shapes[] = {{"(", ")"}, {"Vec<", ">"}, {"&", ""}, {"[", "]"},
                                                       {"fn() -> ", ""}, {"[u8; [0; ", "]]"}};
  for (const auto& [open, close] : shapes) {
    SCOPED_TRACE(open);
    std::string text;
    for (int i = 0; i < 2000; ++i) text += open;
    text += "u8";
    for (int i = 0; i < 2000; ++i) text += close;
    auto [message, at] = parse_error_of(text, type_of);
    EXPECT_EQ(message, "nesting too deep for derive(MintLend)");
    // Moderate nesting is fine.
    std::string ok;
    for (int i = 0; i < 20; ++i) ok += open;
    ok += "u8";
    for (int i = 0; i < 20; ++i) ok += close;
    // The returned node is not needed, since round_trip itself reports a parse error or a
    // difference in the tokens.
    round_trip(ok, type_of);
  }
}

}  // namespace
}  // namespace mintlend::syntax_tests
