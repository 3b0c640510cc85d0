// Derive inputs: attributes, every visibility form, struct / enum / union,
// generics (lifetime, type and const parameters with attributes, bounds
// and defaults), where clauses before or after the fields, fields,
// variants and discriminants; round trips and error positions.
#include "test_syntax_support.hpp"

namespace mintlend::syntax_tests {
namespace {

using namespace syntax;
using testing::checked_at;
using testing::node_as;

TEST(DeriveInputSyntax, ItemsRoundTrip) {
  // The rows test syntax alone, so forms that a compiler would reject later, such as a field
  // marked `unsafe`, still have to parse. Several rows hinge on joined punctuation: in `Item =
  // u8>= core` the `>=` closes the argument list and starts the default, and `>>>` closes three
  // lists.
  const char* cases[] = {
      "struct Unit;",
      "pub struct Named { pub a: u8, b: Vec<u8>, }",
      "struct Tuple(pub u8, u16);",
      "struct EmptyParens();",
      "struct EmptyBraces {}",
      "enum Void {}",
      "enum E { A, B(u8), C { x: u8 }, D = 3, E() = 4, F {} = 5, }",
      "#[repr(u8)] enum Disc { A = 1 << 0, B = -1, C = core::mem::size_of::<u64>() as isize, D = { 2 + 2 } }",
      "union U { a: u32, b: f32 }",
      "#[repr(C)] pub union U<T: Copy> where T: Clone { a: T }",
      "struct G<'a, 'b: 'a + 'static, T: ?Sized + Clone + 'a, U = Vec<T>, const N: usize = 3>(&'a T, [U; N]);",
      "struct C<const N: usize = { 1 + 2 }, const M: i8 = -1, const B: bool = true, const K: usize = N>;",
      "struct AttrParams<#[cfg(all())] 'a, #[allow(unused)] #[mintlend(may_borrow)] T, #[cfg(x)] const N: usize>(&'a T);",
      "struct W<T> where T: Clone, for<'a> &'a T: IntoIterator<Item = &'a u8>, 'static: 'static, [T; 2]: Sized, { t: T }",
      "struct TupleWhere<T>(T) where T: Copy;",
      "struct UnitWhere<T> where T: Copy;",
      "struct EmptyWhere where { a: u8 }",
      "struct NoBounds<T> where T:, [(); 1]:;",
      "struct Trailing<'a, T,>(&'a T,) where T: Clone + ,;",
      "struct EmptyGenerics<>(u8);",
      "struct Hrtb<F: for<'a> Fn(&'a u8) -> &'a u8, G: (for<'a> Fn(&'a u8)) + Send>(F, G);",
      "struct Gt<T: Iterator<Item = u8>= core::iter::Empty<u8>, U: I<Item = Vec<u8>>= E<Vec<u8>>>(T, U);",
      "struct Shift<T = Vec<Vec<u8>>>(T);",
      "struct Mods<T: ~const Tr + const Tr + async Fn() + !Send + ?Sized>(T);",
      "struct Vis(pub(crate) u8, pub(self) u8, pub(super) u8, pub(in crate::a::b) u8, pub (u8, u16), pub (crate::X));",
      "pub(in super) struct V { pub(in self) a: u8, crate b: u8, c: crate::X }",
      "struct Defaults { a: u8 = 3, b: Vec<u8> = Vec::new(), c: [u8; 2] = [1; 2] }",
      "struct Unsafe { unsafe a: u8 }",
      "#[doc = \"x\"] #[a::b(c, d = \"e\")] #[m[x]] #[m{x}] #[unsafe(no_mangle)] #[unsafe(export_name = \"f\")] struct A;",
      "#[inert <T>] struct Verbatim;",
      "struct r#struct { r#type: u8, r#match: r#T }",
      "struct Ed2015 { dyn: u8, async: u8, try: u8 }",
      "enum V { #[a] pub A(#[b] pub(crate) u8) = 1, }",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    // Attributes, optional commas and empty lists such as `<>` or `where T:,` must survive
    // printing, so the tree has to record them even where they add nothing to the meaning.
    round_trip(text, derive_input_of);
  }
}

TEST(DeriveInputSyntax, StructureOfTheParse) {
  DeriveInput in = round_trip("#[a] pub struct S<'a, T: Tr, const N: usize>(&'a T) where T: Copy;", derive_input_of);
  EXPECT_EQ(in.attrs.size(), 1u);
  EXPECT_FALSE(in.vis.is_inherited());
  EXPECT_EQ(in.ident, "S");
  // Asserted before the three lookups by index that follow.
  ASSERT_EQ(in.generics.params.size(), 3u);
  EXPECT_TRUE(in.generics.params.items[0].node.holds<LifetimeParam>());
  EXPECT_TRUE(in.generics.params.items[1].node.holds<TypeParam>());
  EXPECT_TRUE(in.generics.params.items[2].node.holds<ConstParam>());
  // The where clause is stored with the generics although a tuple struct writes it after the
  // fields. Printing therefore has to put it back in a place that depends on the kind of struct.
  ASSERT_TRUE(in.generics.where_clause);
  EXPECT_EQ(in.generics.where_clause->predicates.size(), 1u);
  const auto& data = node_as<DataStruct>(in.data);
  EXPECT_EQ(data.fields.kind, FieldsKind::Unnamed);
  // The semicolon is recorded because a tuple struct ends with one, whereas a struct with braces
  // doesn't.
  EXPECT_TRUE(data.semi);

  DeriveInput e = round_trip("enum E { A, B(u8) = 2, C { x: u8 } }", derive_input_of);
  const auto& variants = node_as<DataEnum>(e.data).variants.items;
  ASSERT_EQ(variants.size(), 3u);
  EXPECT_EQ(variants[0].fields.kind, FieldsKind::Unit);
  EXPECT_EQ(variants[1].fields.kind, FieldsKind::Unnamed);
  // Only the variant written with `= 2` is checked for a discriminant; it comes after the fields,
  // so `B` has both.
  EXPECT_TRUE(variants[1].discriminant);
  EXPECT_EQ(variants[2].fields.kind, FieldsKind::Named);
  EXPECT_EQ(*variants[2].fields.fields.items[0].ident, "x");

  DeriveInput u = round_trip("union U { a: u8 }", derive_input_of);
  EXPECT_TRUE(u.data.holds<DataUnion>());
}

TEST(DeriveInputSyntax, VisibilityForms) {
  struct Case {
    const char* text;
    bool has_paren;
    bool has_in;
    const char* path;  // "" for none
  };
  // Parentheses after `pub` are a restriction only in the forms with `crate`, `self`, `super` or
  // `in`. In `pub (u8, u16)` they open the field's tuple type. `pub (self::X)` shows that seeing
  // `self` isn't enough: the `::` after it makes this a parenthesized type. A bare `crate` is a
  // visibility without a restriction.
  const Case cases[] = {
      {"struct A(u8);", false, false, ""},
      {"struct A(pub u8);", false, false, ""},
      {"struct A(pub(crate) u8);", true, false, "crate"},
      {"struct A(pub(self) u8);", true, false, "self"},
      {"struct A(pub(super) u8);", true, false, "super"},
      {"struct A(pub(in crate::m) u8);", true, true, "crate :: m"},
      {"struct A(pub (u8, u16));", false, false, ""},
      {"struct A(pub (self::X));", false, false, ""},
      {"struct A(crate u8);", false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DeriveInput in = round_trip(c.text, derive_input_of);
    const Field& f = checked_at(node_as<DataStruct>(in.data).fields.fields.items, 0);
    EXPECT_EQ(f.vis.restriction.has_value(), c.has_paren);
    // The `&&` keeps the restriction from being dereferenced when absent, in which case the
    // expected value is false.
    EXPECT_EQ(f.vis.restriction && (*f.vis.restriction)->in_kw.has_value(), c.has_in);
    // The path is compared as rendered tokens, which are separated by spaces, hence `crate :: m`
    // in the table.
    EXPECT_EQ(f.vis.restriction ? render(to_tokens((*f.vis.restriction)->path)) : std::string(), c.path);
  }
}

TEST(DeriveInputSyntax, TokensArriveAsRustcSplitsThem) {
  // `>>=` closes two argument lists and starts a default; `&&` is two references.
  DeriveInput in = round_trip("struct S<T: I<Item = Vec<u8>>= E>(T, &&u8);", derive_input_of);
  // Of the three characters in `>>=`, the first closes `Vec<`, the second closes `I<`, and the `=`
  // introduces the default. Taken as a single shift-assign operator, they would leave both lists
  // open.
  const auto& tp = node_as<TypeParam>(in.generics.params.items[0].node);
  ASSERT_TRUE(tp.default_type);
  EXPECT_EQ(render(to_tokens(**tp.default_type)), "E");
  const Type& second = node_as<DataStruct>(in.data).fields.fields.items[1].ty;
  const auto& outer = node_as<TypeReference>(second.node);
  // The element of the outer reference must itself be a reference; a parser that took `&&` as one
  // token for one reference would lose a level here.
  EXPECT_TRUE(outer.elem->node.holds<TypeReference>());
}

// `at` is line:column, with lines counted from 1 and columns from 0. When the input runs out at
// the top level there is no token to point to and the place is `call site`. When it runs out
// inside a group, the group's opening delimiter is named: `struct A { a: }` gives 1:9, the column
// of `{`.
struct ErrorCase {
  const char* text;
  const char* message;
  const char* at;
};

TEST(DeriveInputSyntax, ErrorsAtTheOffendingToken) {
  // The messages are compared word for word, so a changed wording or list of expected tokens must
  // be changed here too. `struct A; struct B;` checks that a complete item followed by more input
  // is refused at the first leftover token. `# struct A;` is reported at the `#`, since without a
  // bracket it doesn't start an attribute.
  const ErrorCase cases[] = {
      {"", "unexpected end of input, expected `struct`, `enum` or `union`", "call site"},
      {"fn f() {}", "expected `struct`, `enum` or `union`, found `fn`", "1:0"},
      {"struct", "unexpected end of input, expected identifier", "call site"},
      {"struct fn;", "expected identifier, found keyword `fn`", "1:7"},
      {"struct A", "unexpected end of input, expected `where`, `{`, `(` or `;`", "call site"},
      {"struct A<T", "unexpected end of input, expected `,` or `>`", "call site"},
      {"struct A<T U>;", "expected `,` or `>`, found `U`", "1:11"},
      {"struct A { a: u8 b: u8 }", "expected `,` or `}`, found `b`", "1:17"},
      {"struct A { a: }", "unexpected end of input, expected type", "1:9"},
      {"struct A { a u8 }", "expected `:`, found `u8`", "1:13"},
      {"struct A(u8 u16);", "expected `,` or `)`, found `u16`", "1:12"},
      {"struct A(u8)", "unexpected end of input, expected `;`", "call site"},
      {"struct A; struct B;", "unexpected token `struct`", "1:10"},
      {"enum E { A = }", "unexpected end of input, expected expression", "1:7"},
      {"enum E { A B }", "expected `,` or `}`, found `B`", "1:11"},
      {"enum E;", "expected `{`, found `;`", "1:6"},
      {"union U(u8);", "expected `{`, found `(`", "1:7"},
      {"struct A(pub(in) u8);", "unexpected end of input, expected identifier", "1:12"},
      {"struct A where T;", "expected `:`, found `;`", "1:16"},
      {"#[] struct A;", "unexpected end of input, expected identifier", "1:1"},
      {"#[a = ] struct A;", "unexpected end of input, expected a value after `=`", "1:1"},
      {"# struct A;", "expected `struct`, `enum` or `union`, found `#`", "1:0"},
      {"struct A<const N>;", "expected `:`, found `>`", "1:16"},
      {"struct A<const N: usize = x y>;", "expected `,` or `>`, found `y`", "1:28"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.text);
    auto [message, at] = parse_error_of(c.text, derive_input_of);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(at, c.at);
  }
}

TEST(DeriveInputSyntax, SmallFragmentsParseWhole) {
  // These entry points take a whole token stream rather than a cursor, so each must consume
  // everything it is given.
  TokenStream pred = lex_or_fail("for<'a> T: Tr<'a> + 'a").tokens;
  EXPECT_EQ(to_tokens(parse_where_predicate(pred)), pred);
  TokenStream tp = lex_or_fail("#[mintlend(may_borrow)] T: Clone = u8").tokens;
  EXPECT_EQ(to_tokens(parse_type_param(tp)), tp);
  TokenStream path = lex_or_fail("mintlend::MintLend<'ml, T>").tokens;
  EXPECT_EQ(to_tokens(parse_type_path(path)), path);
  TokenStream extra = lex_or_fail("T: Clone, U: Copy").tokens;
  // `T: Clone` alone would parse, but `, U: Copy` is left over, and that has to be an error rather
  // than be silently dropped.
  EXPECT_THROW(parse_where_predicate(extra), ParseError);
}

TEST(DeriveInputSyntax, DeepNestingInFieldsIsAParseError) {
  std::string text = "struct A { a: ";
  // Angle brackets are plain punctuation and not token groups, so the token tree stays shallow
  // here. The depth arises only in the type parser's own recursion, unlike a nest of braces or
  // parentheses.
  for (int i = 0; i < 1000; ++i) text += "Option<";
  text += "u8";
  for (int i = 0; i < 1000; ++i) text += ">";
  text += " }";
  auto [message, at] = parse_error_of(text, derive_input_of);
  // The exact message matters: it shows that the depth limit was hit, where any other ParseError
  // would mean the text was refused for a different reason.
  EXPECT_EQ(message, "nesting too deep for derive(MintLend)");
}

}  // namespace
}  // namespace mintlend::syntax_tests
