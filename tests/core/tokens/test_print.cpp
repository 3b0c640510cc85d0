// The printers. Expected display strings are rustc 1.95's own output: a
// throwaway proc macro rebuilt each stream through the proc_macro API and
// printed `TokenStream::to_string()` (line wrapping aside, see print.hpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_output.hpp"
#include "tokens/lexer.hpp"
#include "tokens/print.hpp"

namespace mintlend::tokens {
namespace {

TokenStream lexed(const std::string& source) {
  LexResult result = lex(source);
  if (!result.ok()) {
    ADD_FAILURE() << source << ": " << result.error->message;
    return {};
  }
  return result.source.tokens;
}

TEST(DisplayString, MatchesRustc) {
  struct DisplayCase {
    std::string source;
    std::string expected;
  };
  const std::vector<DisplayCase> cases = {
      {"impl<'ml, T> a::B<'ml, S<T>> for S<T> where T: Copy + 'static { fn f(this: &'ml Self) -> Self { *this } }",
       "impl < 'ml, T > a :: B < 'ml, S < T >> for S < T > where T : Copy + 'static { fn f(this : & 'ml Self) -> Self { * this } }"},
      {"struct S<'ml, T> where T: Copy + 'static { x: &'ml T }", "struct S < 'ml, T > where T : Copy + 'static { x : & 'ml T }"},
      // `.` then a non-punct, a non-punct then `,` `;` `.`
      {"a.b c . d x.0.1 x; x, x. , ; a , , b", "a.b c.d x.0.1 x; x, x. , ; a, , b"},
      // Calls: an identifier that is not reserved, or fn / Self / pub / raw.
      {"f(x) if (x) match (y) r#fn (x) fn (x) Self (x) pub (x) self (x) crate (x) _ (x) union (x)",
       "f(x) if (x) match (y) r#fn(x) fn(x) Self(x) pub(x) self (x) crate (x) _ (x) union(x)"},
      // Macro bangs: not after reserved words (fn, Self and pub included).
      {"m ! r#if ! fn ! Self ! self ! pub ! 'a !", "m! r#if! fn ! Self ! self ! pub ! 'a !"},
      // Edition-2021 words: `gen` is reserved only from 2024 on; weak keywords never are.
      {"x::<T>:: gen (x) gen ! async (x) dyn ! default (x) macro_rules !",
       "x ::< T >:: gen(x) gen! async (x) dyn ! default(x) macro_rules!"},
      {"# [a] #[a] #! [b] # ! [b]", "#[a] #[a] #! [b] # ! [b]"},
      {"$ x $x $ crate $ 'a $ (x) x $", "$x $x $crate $ 'a $ (x) x $"},
      // Glued tokens: `..` is not a `.`; a lifetime is not an identifier.
      {"1..2 x... y ..= z .... a", "1 .. 2 x ... y ..= z ....a"},
      {"x.y .. z", "x.y .. z"},
      {"'a (x) 'a, 'static. 'a:", "'a (x) 'a, 'static.'a :"},
      {"&& || -> => :: < < = >>= x::y::<T> x+=1", "&& || -> => :: < < = >>= x :: y ::< T > x += 1"},
      {"a+b (x)+(y) f(x)", "a + b(x) + (y) f(x)"},
      {"{} {a} [a] () {()} [{}]", "{} { a } [a] () { () } [{}]"},
      {"1.0 1. 1.foo() 'a' '\\'' \"s\".len()", "1.0 1. 1.foo() 'a' '\\'' \"s\".len()"},
      {"x ~ x @ x ? ;", "x ~ x @ x ? ;"},
      {"/// doc\n//! inner\nx", "#[doc = \" doc\"] # ! [doc = \" inner\"] x"},
      {"", ""},
  };
  for (const DisplayCase& c : cases) EXPECT_EQ(to_display_string(lexed(c.source)), c.expected) << c.source;
}

TEST(DisplayString, InvisibleGroups) {
  // rustc: an invisible group prints its contents and spaces like one
  // non-punct tree; an empty one still takes the spaces on both sides.
  auto stream_with = [](const std::string& before, const std::string& inside, const std::string& after) {
    TokenStream s = lexed(before);
    s.push_group(Delimiter::None, lexed(inside));
    s.append(lexed(after));
    return to_display_string(s);
  };
  EXPECT_EQ(stream_with("x", "a b", "y"), "x a b y");
  EXPECT_EQ(stream_with("(y)", "", "f"), "(y)  f");
  EXPECT_EQ(stream_with("f", "(x)", ""), "f (x)");
  EXPECT_EQ(stream_with("x", "a", "(x)"), "x a (x)");
  EXPECT_EQ(stream_with("x", ".", "y"), "x . y");
  EXPECT_EQ(stream_with("x", ",", ""), "x ,");
  EXPECT_EQ(stream_with("x.", "a", ""), "x.a");
  EXPECT_EQ(stream_with("#", "a", ""), "# a");
  EXPECT_EQ(stream_with("", "a", ","), "a,");
  EXPECT_EQ(stream_with("$", "a", ""), "$ a");
}

TEST(DisplayString, BuiltStreams) {
  // A joint punct before a non-punct still glues: what the derive writes
  // for `'a` and `::` comes out as rustc would print it.
  TokenStream s;
  s.push_punct(':', Spacing::Joint);
  s.push_punct(':', Spacing::Alone);
  s.push_ident("core");
  s.push_punct(':', Spacing::Joint);
  s.push_punct(':');
  s.push_ident("compile_error");
  s.push_punct('!');
  TokenStream message;
  message.push_literal("\"m\"");
  s.push_group(Delimiter::Brace, message);
  s.push_punct('\'', Spacing::Joint);
  s.push_ident("ml");
  s.push_punct('-', Spacing::Joint);
  s.push_ident("x");
  EXPECT_EQ(to_display_string(s), ":: core :: compile_error! { \"m\" } 'ml -x");
}

TEST(SpanString, Forms) {
  tokens::List<LineColumn> spans;
  for (LineColumn at : {LineColumn{1, 0}, LineColumn{2, 5}, LineColumn{3, 7}}) spans.push_back(at);
  TokenStream s;
  s.push_ident("a", Span::input(0));
  s.push_ident("b", Span::call_site());
  s.push_ident("c", Span::call_site_located_at(Span::input(1)));
  s.push_ident("m", Span::mixed_site_located_at(Span::input(2)));
  s.push_ident("n", Span::mixed_site());
  std::size_t paren = s.open_group(Delimiter::Parenthesis, Span::input(2));
  s.push_punct('\'', Spacing::Joint, Span::input(1));
  s.push_ident("x", Span::input(1));
  std::size_t invisible = s.open_group(Delimiter::None, Span::input(0));
  s.push_literal("1", Span::call_site());
  s.close_group(invisible);
  std::size_t empty = s.open_group(Delimiter::None);
  s.close_group(empty);
  s.close_group(paren);
  std::size_t brace = s.open_group(Delimiter::Brace);
  s.close_group(brace);
  s.push_ident("z", Span::input(9));
  EXPECT_EQ(to_span_string(s, spans), "a@1:0 b@site c@site~2:5 m@mixed~3:7 n@mixed (@3:7 '@2:5 x@2:5 1@site ) {@site } z@?9");
}

}  // namespace
}  // namespace mintlend::tokens
