// Items and whole files: the kind each item form parses to, exact round
// trips, the pieces that are easy to get wrong (receivers, use trees,
// impl headers), and refusals.
#include <gtest/gtest.h>

#include <string>

#include "syntax/file.hpp"
#include "syntax/parsers.hpp"
#include "syntax/print.hpp"
#include "test_syntax_support.hpp"
#include "tokens/lexer.hpp"

using namespace mintlend;
using namespace mintlend::syntax;

namespace {

using mintlend::testing::checked_at;
using mintlend::testing::node_as;
using syntax_tests::lex_ok;

// Parses Rust items as whole files and checks what comes out: the kind of node, the tokens printed
// back, and selected parts of the tree. Source text is lexed first, then handed to parse_file, and
// the tests reach the single item of the result through only_item and node_as. Refusals surface as
// a thrown ParseError, so tables that expect success catch it and record a failure per case. The
// bound-list tests go further and pin the message and the column.
template <class T>
ItemKind kind_of() {
  return mintlend::testing::kind_holding<T, ItemNode>();
}

// One source text that holds exactly one item, and the kind expected for it. Kinds are coarser
// than keywords: structs, enums and unions all count as ItemData.
struct ItemCase {
  const char* text;
  ItemKind kind;
};

// Some rows look alike but differ in kind or meaning. `macro_rules!` and macro calls are both
// ItemMacro, while a `macro` definition is kept as ItemVerbatim. `impl ! {}` is an impl on the
// never type, whereas the `!` in `impl !Sync for NotSync {}` negates the trait.
TEST(Items, EachFormParsesToItsKindAndPrintsBack) {
  const ItemCase cases[] = {
      // functions: qualifiers, receivers, variadics, where clauses, bodies
      {"fn f() {}", kind_of<ItemFn>()},
      {"pub(crate) const unsafe fn f<'a, T: Copy, const N: usize>(x: &'a [T; N]) -> T where T: 'a { x[0] }",
       kind_of<ItemFn>()},
      {"pub async fn get(&self, key: &str) -> Option<&str> { None }", kind_of<ItemFn>()},
      {"extern \"C\" fn callback(data: *mut c_void) {}", kind_of<ItemFn>()},
      {"unsafe extern \"system\" fn f() {}", kind_of<ItemFn>()},
      {"fn by_value(self) {}", kind_of<ItemFn>()},
      {"fn by_mut_value(mut self) {}", kind_of<ItemFn>()},
      {"fn by_ref(&self) {}", kind_of<ItemFn>()},
      {"fn by_mut_ref(&mut self) {}", kind_of<ItemFn>()},
      {"fn with_lifetime(&'a mut self) {}", kind_of<ItemFn>()},
      {"fn boxed(self: Box<Self>) {}", kind_of<ItemFn>()},
      {"fn pinned(mut self: Pin<&mut Self>) {}", kind_of<ItemFn>()},
      {"fn patterns((a, b): (u8, u8), Point { x, .. }: Point, _: u8, mut n: i32) {}", kind_of<ItemFn>()},
      {"fn attrs(#[allow(unused)] &self, #[cfg(x)] a: u8) {}", kind_of<ItemFn>()},
      {"fn never() -> ! { loop {} }", kind_of<ItemFn>()},
      {"fn inner() { #![allow(unused)] let x = 1; }", kind_of<ItemFn>()},
      {"fn r#match() {}", kind_of<ItemFn>()},
      // data
      {"#[derive(Clone)] pub struct S<'a, T: ?Sized> where T: 'a { pub a: &'a T, b: u8 }", kind_of<ItemData>()},
      {"struct Unit;", kind_of<ItemData>()},
      {"struct Tuple<T>(pub T, u8) where T: Copy;", kind_of<ItemData>()},
      {"enum E { A, B(u8), C { x: i32 } = 4 }", kind_of<ItemData>()},
      {"union U { a: u32, b: f32 }", kind_of<ItemData>()},
      // consts, statics, types
      {"pub const MAX: usize = 1 << 20;", kind_of<ItemConst>()},
      {"const _: () = assert!(true);", kind_of<ItemConst>()},
      {"static mut COUNTER: AtomicUsize = AtomicUsize::new(0);", kind_of<ItemStatic>()},
      {"static NAMES: &[&str] = &[\"a\", \"b\"];", kind_of<ItemStatic>()},
      {"pub type Result<T, E = Error> = core::result::Result<T, E>;", kind_of<ItemType>()},
      {"type Alias where T: Copy = T;", kind_of<ItemType>()},
      // traits
      {"pub unsafe trait Tr<T>: Send + Sync + 'static where T: Copy { const N: usize; const M: u8 = 1; "
       "type Item: Clone + Default; type Gat<'a> where Self: 'a; type Def = u8; fn req(&self); "
       "fn prov(&self) -> u8 { 0 } unsafe fn u(); }",
       kind_of<ItemTrait>()},
      {"auto trait Marker {}", kind_of<ItemTrait>()},
      {"unsafe auto trait Marker {}", kind_of<ItemTrait>()},
      {"trait Alias<T> = Iterator<Item = T> + Send where T: Copy;", kind_of<ItemTraitAlias>()},
      // impls
      {"impl<T> Tr for Vec<T> where T: Clone { type Item = T; const N: usize = 3; fn req(&self) {} }",
       kind_of<ItemImpl>()},
      {"impl S { pub fn new() -> Self { S } }", kind_of<ItemImpl>()},
      {"unsafe impl<T: Send> Send for Wrapper<T> {}", kind_of<ItemImpl>()},
      {"impl !Sync for NotSync {}", kind_of<ItemImpl>()},
      {"impl ! {}", kind_of<ItemImpl>()},
      {"impl<F> Fn<(u8,)> for F {}", kind_of<ItemImpl>()},
      {"impl dyn Any + Send { fn is<T>(&self) -> bool { true } }", kind_of<ItemImpl>()},
      {"impl<'a> From<&'a str> for Name<'a> { fn from(s: &'a str) -> Self { Name(s) } }", kind_of<ItemImpl>()},
      {"default impl<T> Tr for T { default fn req(&self) {} }", kind_of<ItemImpl>()},
      {"impl<T> const Default for W<T> {}", kind_of<ItemImpl>()},
      // modules, use, extern
      {"mod outer;", kind_of<ItemMod>()},
      {"pub mod inner { #![allow(dead_code)] use super::*; fn f() {} }", kind_of<ItemMod>()},
      {"use std::collections::HashMap;", kind_of<ItemUse>()},
      {"pub use self::a::{b, c::{self, d as e}, *};", kind_of<ItemUse>()},
      {"use ::core::fmt;", kind_of<ItemUse>()},
      {"use crate::x as _;", kind_of<ItemUse>()},
      {"use {a, b::c};", kind_of<ItemUse>()},
      {"use super::super::Thing;", kind_of<ItemUse>()},
      {"extern crate alloc;", kind_of<ItemExternCrate>()},
      {"extern crate std as core_std;", kind_of<ItemExternCrate>()},
      {"extern crate self as this;", kind_of<ItemExternCrate>()},
      {"extern \"C\" { fn printf(fmt: *const c_char, ...) -> c_int; static errno: c_int; type Opaque; }",
       kind_of<ItemForeignMod>()},
      {"unsafe extern \"C\" { pub safe fn abs(x: i32) -> i32; pub unsafe static mut X: u8; }",
       kind_of<ItemForeignMod>()},
      {"extern { fn f(args: ...); }", kind_of<ItemForeignMod>()},
      // macros
      {"macro_rules! square { ($x:expr) => { $x * $x }; }", kind_of<ItemMacro>()},
      {"macro_rules! paren (() => {});", kind_of<ItemMacro>()},
      {"lazy_static! { static ref X: u8 = 1; }", kind_of<ItemMacro>()},
      {"thread_local!(static T: u8 = 1);", kind_of<ItemMacro>()},
      {"cfg_if::cfg_if! { if #[cfg(x)] { fn a() {} } }", kind_of<ItemMacro>()},
      {"#[rustc_macro] pub macro m($e:expr) { $e }", kind_of<ItemVerbatim>()},
      {"macro n { () => {} }", kind_of<ItemVerbatim>()},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.text);
    TokenStream input = lex_ok(c.text);
    // Without the catch, the first refused text would end the test and hide the cases after it;
    // here it becomes a recorded failure and the loop goes on.
    try {
      File file = parse_file(input);
      // Guards the index on the next line. As an ASSERT it leaves the whole test, not just this
      // case.
      ASSERT_EQ(file.items.size(), 1u);
      EXPECT_EQ(file.items[0].node.kind, c.kind);
      EXPECT_EQ(to_tokens(file), input);
    } catch (const ParseError& e) {
      ADD_FAILURE() << "parse error: " << e.message();
    }
  }
}

// The result refers into `file`, so callers must keep the File in a named variable; passing a
// temporary would leave the reference dangling.
const Item& only_item(const File& file) {
  // GoogleTest allows ASSERT only in functions that return void, so a wrong count is recorded here
  // and execution still reaches the lookup below.
  EXPECT_EQ(file.items.size(), 1u);
  return checked_at(file.items, 0);
}

// The last case is the trap: `self_` merely starts like `self`, and must come out as an ordinary
// parameter.
TEST(Items, ReceiversAreTellApartFromTypedParameters) {
  struct Case {
    const char* text;
    // Whether the first input is a Receiver. The two flags after it are compared only when it is.
    bool receiver;
    bool reference;
    // Whether the receiver spells out its type, as in `self: Rc<Self>`. It stays false for `self_:
    // u8`, which has a type but is no receiver.
    bool typed;
  };
  const Case cases[] = {
      {"fn f(self) {}", true, false, false},
      {"fn f(&'a self) {}", true, true, false},
      {"fn f(self: Rc<Self>) {}", true, false, true},
      {"fn f(self_: u8) {}", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    File file = parse_file(lex_ok(c.text));
    const auto& fn = node_as<ItemFn>(only_item(file).node);
    // A receiver sits in the same input list as typed parameters, so `fn f(self)` counts one input
    // and not zero.
    ASSERT_EQ(fn.sig.inputs.size(), 1u);
    // Null when the input is a typed parameter, which is the expected result for `self_: u8`;
    // hence the check before the fields are read.
    const auto* r = fn.sig.inputs.items[0].node.get_if<Receiver>();
    EXPECT_EQ(r != nullptr, c.receiver);
    if (r) {
      EXPECT_EQ(r->and_token.has_value(), c.reference);
      EXPECT_EQ(r->ty.has_value(), c.typed);
    }
  }
}

// Until `for` is seen, `fmt::Display` could just as well be the type being implemented. With
// `for`, the first path is the trait and the type after it is the self type.
TEST(Items, ImplHeadersSeparateTraitAndSelfType) {
  File file = parse_file(lex_ok("impl<T> fmt::Display for Wrapper<T> where T: fmt::Display {}"));
  const auto& impl = node_as<ItemImpl>(only_item(file).node);
  // The trait path is optional, so its presence has to be settled before the line below
  // dereferences it.
  ASSERT_TRUE(impl.trait_path);
  // Looking at the last segment shows that the whole path was kept: `fmt` comes first and
  // `Display` ends it.
  EXPECT_EQ(impl.trait_path->segments.items.back().ident, "Display");
  EXPECT_TRUE(impl.self_ty->node.holds<TypePath>());
  // The where clause stands after the self type in the source, yet it is stored with the generics
  // that came before the trait.
  EXPECT_TRUE(impl.generics.where_clause);

  File inherent = parse_file(lex_ok("impl<T> Wrapper<T> {}"));
  // With no `for` in the header, the only path is the self type and the trait path stays empty.
  EXPECT_FALSE(node_as<ItemImpl>(only_item(inherent).node).trait_path);
}

// Each `name::` step is a UsePath holding one subtree, and braces make a UseGroup. For this text
// that gives `a`, then a group of two, whose first entry is `b` with a group of its own.
TEST(Items, UseTreesNest) {
  File file = parse_file(lex_ok("use a::{b::{self as c, *}, d};"));
  const auto& use = node_as<ItemUse>(only_item(file).node);
  const auto& a = node_as<UsePath>(use.tree.node);
  EXPECT_EQ(a.ident, "a");
  const auto& group = node_as<UseGroup>(a.tree->node);
  ASSERT_EQ(group.items.size(), 2u);
  const auto& b = node_as<UsePath>(group.items.items[0].node);
  const auto& inner = node_as<UseGroup>(b.tree->node);
  // `self as c` counts as a rename although `self` is a keyword, and the `*` beside it is a glob.
  EXPECT_TRUE(inner.items.items[0].node.holds<UseRename>());
  EXPECT_TRUE(inner.items.items[1].node.holds<UseGlob>());
}

TEST(Items, MacroRulesKeepsItsName) {
  File file = parse_file(lex_ok("macro_rules! m { () => {} }"));
  const auto& mac = node_as<ItemMacro>(only_item(file).node);
  // The name after `macro_rules!` is optional because ordinary macro calls share this node type
  // and have none.
  ASSERT_TRUE(mac.ident);
  EXPECT_EQ(*mac.ident, "m");
  // A macro item in braces needs no `;`, so none may be recorded. One in parentheses does need it:
  // `m!(x)` alone is refused as an item.
  EXPECT_FALSE(mac.semi);
}

// The text runs over several lines, so the final comparison also covers positions beyond the first
// line.
TEST(Files, InnerAttributesAndManyItemsRoundTripWithSpans) {
  const char* text =
      "#![allow(dead_code)]\n"
      "#![cfg_attr(docsrs, feature(doc_cfg))]\n"
      "//! Crate docs.\n"
      "/// A doc comment.\n"
      "pub struct A;\n"
      "impl A { fn f(&self) -> u8 { match 1 { 0 => 1, _ => 2 } } }\n"
      "mod m { pub(super) fn g() {} }\n";
  tokens::LexResult result = tokens::lex(text);
  ASSERT_TRUE(result.ok());
  // Refers into `result`, which must stay alive until the last comparison.
  const tokens::LexedSource& lexed = result.source;
  File file = parse_file(lexed.tokens);
  // The two `#![...]` lines and the `//!` line make three. The `///` line documents the struct
  // below it and so is not among the file's own attributes.
  EXPECT_EQ(file.attrs.size(), 3u);
  EXPECT_EQ(file.items.size(), 3u);
  // Equality of streams compares spans too.
  EXPECT_EQ(to_tokens(file), lexed.tokens);
}

// No tokens at all is a valid file, unlike an empty expression, which is an error.
TEST(Files, EmptyFile) {
  File file = parse_file(TokenStream{});
  EXPECT_TRUE(file.attrs.empty());
  EXPECT_TRUE(file.items.empty());
}

// Only the type of the exception is checked, not its message or position. The cases with a broken
// function body show that bodies are parsed along with the file: two expressions side by side in
// `fn f() { a b }` are enough to refuse it.
TEST(Items, MalformedItemsAreRefused) {
  for (const char* text : {
           "fn f()",                   // no body
           "fn f(x) {}",               // parameter without type
           "struct",                   // no name
           "impl {}",                  // no type
           "use a::;",                 // dangling path
           "use a",                    // no `;`
           "const X: u8 = 1",          // no `;`
           "pub impl A {}",            // visibility on impl
           "m!(x)",                    // parenthesised macro item without `;`
           "trait T { fn f() }",       // neither body nor `;`
           "mod m { fn }",             // broken item inside
           "extern crate;",            // no name
           "#[attr]",                  // attributes with no item
           "fn f() { let x = 1 }",     // `let` without `;`
           "fn f() { a b }",           // two expressions
       }) {
    SCOPED_TRACE(text);
    // Lexed outside the throw check, so that check covers parse_file alone.
    TokenStream input = lex_ok(text);
    EXPECT_THROW(parse_file(input), ParseError);
  }
}

// Every bound list (trait objects with and without `dyn`, `impl`, generic
// parameters, where predicates, associated type bounds, supertraits,
// associated types, trait aliases, lifetime bounds) refuses a doubled `+`
// as rustc does, at the second `+`; a trailing `+` ends the list.
TEST(BoundLists, ADoubledPlusIsRefusedAtTheSecond) {
  for (const char* text : {
           "type A = Box<dyn Send + Sync + + 'a>;",
           "type A = Box<dyn Send + Sync + +>;",
           "type A<'a> = &'a (dyn Send + + Sync);",
           "type A = Box<dyn (Send) + + Sync>;",
           "fn f() -> impl 'a + '_ + + {}",
           "fn f(x: impl Send + + Sync) {}",
           "type A = Box<Send + + Sync>;",
           "type A = Box<for<'a> Fn(&'a u8) + + Send>;",
           "struct S<T: Send + + Sync>(T);",
           "struct S<T>(T) where T: Send + + Sync;",
           "struct S<T>(T) where T: Send + +;",
           "fn f<T>() where for<'a> &'a T: Send + + Sync {}",
           "struct S<T: Iterator<Item: Send + + Sync>>(T);",
           "struct S<'a, 'b: 'a + + 'a>(&'a &'b u8);",
           "struct S<'a, 'b>(&'a &'b u8) where 'b: 'a + + 'a;",
           "trait T: Send + + Sync {}",
           "trait T { type X: Send + + Sync; }",
           "trait A = Send + + Sync;",
       }) {
    SCOPED_TRACE(text);
    std::string_view source(text);
    // Columns count from 0, so the offset of the first `+` plus 2 is the column of the second. In
    // `trait T: Send + + Sync {}` the first is at 14, giving `1:16`. A new case must contain
    // exactly `+ +` with one space, since otherwise find returns npos, and adding 2 wraps that
    // round to 1.
    std::string second_plus = "1:" + std::to_string(source.find("+ +") + 2);
    auto [message, at] = syntax_tests::parse_error_of(text, [](const TokenStream& ts) { return parse_file(ts); });
    EXPECT_EQ(message, "expected bound, found `+`");
    EXPECT_EQ(at, second_plus);
  }
}

// The token after the last `+` decides: `>`, `)`, `;` or an opening `{` cannot start a bound, so
// the list ends there.
TEST(BoundLists, ATrailingPlusEndsTheList) {
  for (const char* text : {
           "type A = Box<dyn Send + Sync +>;",
           "type A<'a> = &'a (dyn Send +);",
           "fn f() -> impl 'a + '_ + {}",
           "fn f() -> impl Send + {}",
           "type A = Box<Send + Sync +>;",
           "struct S<T: Send +>(T);",
           "struct S<T>(T) where T: Send +;",
           "struct S<T: Iterator<Item: Send +>>(T);",
           "struct S<'a, 'b: 'a +>(&'a &'b u8);",
           "struct S<'a, 'b>(&'a &'b u8) where 'b: 'a +;",
           "trait T: Send + {}",
           "trait T { type X: Send +; }",
           "trait A = Send + Sync +;",
       }) {
    SCOPED_TRACE(text);
    TokenStream input = lex_ok(text);
    try {
      // The trailing `+` carries no meaning but must be kept in the tree, or the printed stream
      // would be one token short.
      EXPECT_EQ(to_tokens(parse_file(input)), input);
    } catch (const ParseError& e) {
      ADD_FAILURE() << "parse error: " << e.message();
    }
  }
}

// Module bodies hold items that may be modules again, so parsing recurses once per level. The
// refusal has to come before 3000 levels exhaust the stack.
TEST(Items, DeeplyNestedModulesAreAnErrorNotACrash) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "mod m {";
  // Balances the braces, so the depth is the only thing wrong with the text.
  for (int i = 0; i < 3000; ++i) text += "}";
  EXPECT_THROW(parse_file(lex_ok(text)), ParseError);
}

}  // namespace
