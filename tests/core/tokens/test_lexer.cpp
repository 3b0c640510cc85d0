// The lexer against what rustc 1.95 hands a proc macro for the same text
// (token kinds, texts, spacing and start positions were compared with a
// proc macro that dumped its input).
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "token_description.hpp"
#include "tokens/lexer.hpp"
#include "tokens/print.hpp"

namespace mintlend::tokens {
namespace {

using testing::describe;

// The expected text uses the notation of describe: tokens separated by spaces, literals marked
// with lit:, and a tilde after punctuation that is joined to the next token. So a::b reads a :~ :
// b.
struct TokenCase {
  const char* name;
  std::string source;
  std::string expected;
};

// Turns success and failure alike into one string, so a table can expect tokens in one row and an
// error in the next. An error reads as message, then line and column.
std::string lex_description(const std::string& source, Edition edition = kDefaultEdition) {
  LexResult result = lex(source, edition);
  // The tokens are described only when there is no error, so callers need not check the result
  // first.
  if (!result.ok()) return "error: " + result.error->message + " at " + to_string(result.error->at);
  return describe(result.source.tokens);
}

void check_cases(const std::vector<TokenCase>& cases) {
  for (const TokenCase& c : cases) {
    // An expectation rather than an assertion, so one failing row does not hide the rows after it.
    EXPECT_EQ(lex_description(c.source), c.expected) << c.name << ": " << c.source;
  }
}

TEST(Lexer, IdentifiersAndKeywords) {
  // Raw identifiers keep r# in their text, so they stay distinct from the keyword. The letters
  // that can prefix a literal are ordinary identifiers when no quote or hash follows, and r#x
  // before a quote is an identifier followed by a string, not a prefix.
  check_cases({
      {"plain", "a _x x9 __ _", "a _x x9 __ _"},
      {"keywords are identifiers", "fn struct Self self crate async dyn try gen union", "fn struct Self self crate async dyn try gen union"},
      {"raw keyword", "r#match r#fn r#async r#try", "r#match r#fn r#async r#try"},
      {"raw non-keyword", "r#a r#_x r#T", "r#a r#_x r#T"},
      {"raw identifier text keeps r#", "r#type: u8", "r#type : u8"},
      {"greek and cjk", "Δx 日本 ünï", "Δx 日本 ünï"},
      {"combining mark continues", "e\u0301x", "e\u0301x"},
      {"digits continue", "x١٢", "x١٢"},
      {"letter number starts", "\u2160x", "\u2160x"},
      {"raw identifier then string", "r#x\"a\"", "r#x lit:\"a\""},
      {"r alone and prefixes as idents", "r b c br cr rb", "r b c br cr rb"},
  });
}

TEST(Lexer, PunctuationSpacing) {
  // A punctuation character is joined only when another one follows immediately. In ->() the minus
  // is joined to the >, but the > stands alone because a group follows. Whitespace, a comment, a
  // literal or the quote of a lifetime also ends the run.
  check_cases({
      {"path", "a::b", "a :~ : b"},
      {"spaced operators are alone", "a + b", "a + b"},
      {"compound assignment", "x>>=1", "x >~ >~ = lit:1"},
      {"arrow then group", "->()", "-~ > ( )"},
      {"arrow", "-> T", "-~ > T"},
      {"fat arrow then ident", "=>x", "=~ > x"},
      {"before a group", "+(x)", "+ ( x )"},
      {"before a lifetime", "&'a T", "& '~ a T"},
      {"before a char literal", "='a'", "= lit:'a'"},
      {"before a literal", "-1", "- lit:1"},
      {"comment between", "+/* c */+", "+ +"},
      {"line comment between", "+// c\n+", "+ +"},
      {"slash then slash across a space", "a / /b", "a / / b"},
      {"last in group", "(a+)", "( a + )"},
      {"attribute", "#[a]", "# [ a ]"},
      {"inner attribute", "#![a]", "#~ ! [ a ]"},
      {"all operator chars", "= < > ! ~ + - * / % ^ & | @ . , ; : # $ ?", "= < > ! ~ + - * / % ^ & | @ . , ; : # $ ?"},
      {"all operator chars glued", "=<>!~+-*%^&|@.,;:#$?", "=~ <~ >~ !~ ~~ +~ -~ *~ %~ ^~ &~ |~ @~ .~ ,~ ;~ :~ #~ $~ ?"},
      {"dollar", "$x $crate", "$ x $ crate"},
      {"turbofish", "x::<T>()", "x :~ :~ < T > ( )"},
  });
}

TEST(Lexer, LifetimesAndChars) {
  // A lifetime becomes two tokens, a joined quote and an identifier, while a char is a single
  // literal. What decides is the closing quote: 'a' is a char, 'a followed by a comma is a
  // lifetime, and 'a'x is a char with the suffix x.
  check_cases({
      {"lifetime", "'a", "'~ a"},
      {"static", "'static", "'~ static"},
      {"anonymous", "'_", "'~ _"},
      {"raw lifetime", "'r#a", "'~ r#a"},
      {"raw keyword lifetime", "'r#fn", "'~ r#fn"},
      {"lifetime then comma", "'a,", "'~ a ,"},
      {"char", "'a'", "lit:'a'"},
      {"escaped quote", "'\\''", "lit:'\\''"},
      {"escaped backslash", "'\\\\'", "lit:'\\\\'"},
      {"unicode escape", "'\\u{1F600}'", "lit:'\\u{1F600}'"},
      {"non-ascii char", "'é' '日'", "lit:'é' lit:'日'"},
      {"double quote char", "'\"'", "lit:'\"'"},
      {"char with suffix", "'a'x", "lit:'a'x"},
      {"lifetime in generics", "<'a, 'b: 'a>", "< '~ a , '~ b : '~ a >"},
      {"label", "'outer: loop", "'~ outer : loop"},
      {"char then lifetime", "'a' 'a", "lit:'a' '~ a"},
      {"hex escape char", "'\\x7f'", "lit:'\\x7f'"},
  });
}

TEST(Lexer, StringLiterals) {
  // Literals keep their source spelling: escapes are checked but not decoded, and prefix, hashes
  // and suffix stay in the text. A raw string opened with three hashes runs on past a quote
  // followed by two, and ends at the quote followed by three.
  check_cases({
      {"string", R"("hi")", R"(lit:"hi")"},
      {"escapes", R"("a\n\t\r\\\0\"\'")", R"(lit:"a\n\t\r\\\0\"\'")"},
      {"hex and unicode escapes", R"("\x41\u{e9}\u{10_FFFF}")", R"(lit:"\x41\u{e9}\u{10_FFFF}")"},
      {"line continuation", "\"a\\\n   b\"", "lit:\"a\\\n   b\""},
      {"multi-line string", "\"a\nb\"", "lit:\"a\nb\""},
      {"suffix", R"("a"suffix)", R"(lit:"a"suffix)"},
      {"raw string", R"(r"a\n")", R"(lit:r"a\n")"},
      {"raw string with hashes", R"(r#"a"b"#)", R"(lit:r#"a"b"#)"},
      {"raw string many hashes", R"(r###"a"##"###)", R"(lit:r###"a"##"###)"},
      {"byte", "b'x' b'\\xff' b'\\''", "lit:b'x' lit:b'\\xff' lit:b'\\''"},
      {"byte string", R"(b"a\xff\0")", R"(lit:b"a\xff\0")"},
      {"raw byte string", R"(br#"a"#)", R"(lit:br#"a"#)"},
      {"c string", R"(c"a\u{e9}\xff")", R"(lit:c"a\u{e9}\xff")"},
      {"raw c string", R"(cr"a" cr#"b"#)", R"(lit:cr"a" lit:cr#"b"#)"},
      {"non-ascii in string", R"("é☃")", R"(lit:"é☃")"},
      {"string next to punct", R"(=("a"))", R"(= ( lit:"a" ))"},
      {"raw string containing comment marks", R"(r"/* // */")", R"(lit:r"/* // */")"},
  });
}

TEST(Lexer, NumberLiterals) {
  // The dot after an integer is part of the number unless another dot or the start of an
  // identifier follows. So 1. is one literal, 1..2 is a range, and 1.e3 is the integer 1, a dot
  // and the name e3. In 0x1f32 the f32 is read as hex digits, not as a suffix.
  check_cases({
      {"decimal", "0 1 123 1_000 0_0", "lit:0 lit:1 lit:123 lit:1_000 lit:0_0"},
      {"suffixed", "1u8 2i64 3usize 0_u8", "lit:1u8 lit:2i64 lit:3usize lit:0_u8"},
      {"hex", "0xff 0x1F_u8 0x1f32", "lit:0xff lit:0x1F_u8 lit:0x1f32"},
      {"octal and binary", "0o17 0b1010 0b1_0u8", "lit:0o17 lit:0b1010 lit:0b1_0u8"},
      {"floats", "1.0 0.5 1e10 1E3 1.5e-3 2.5E+2 1e_3", "lit:1.0 lit:0.5 lit:1e10 lit:1E3 lit:1.5e-3 lit:2.5E+2 lit:1e_3"},
      {"float suffixes", "1f32 1.0f64 1e3f32", "lit:1f32 lit:1.0f64 lit:1e3f32"},
      {"trailing dot", "1. x", "lit:1. x"},
      {"trailing dot then group", "(1.)", "( lit:1. )"},
      {"range", "1..2", "lit:1 .~ . lit:2"},
      {"inclusive range", "1..=2", "lit:1 .~ .~ = lit:2"},
      {"method call", "1.foo()", "lit:1 . foo ( )"},
      {"dot underscore", "1._x", "lit:1 . _x"},
      {"dot then exponent-like", "1.e3", "lit:1 . e3"},
      {"tuple index", "x.0.1", "x . lit:0.1"},
      {"tuple index single", "x.0", "x . lit:0"},
      {"float then method", "1.5.max(x)", "lit:1.5 . max ( x )"},
      {"zero exponent", "0e0 0.", "lit:0e0 lit:0."},
  });
}

TEST(Lexer, CommentsAndDocComments) {
  check_cases({
      {"plain comments vanish", "a // x\nb /* y */ c", "a b c"},
      {"nested block comment", "a /* x /* y */ z */ b", "a b"},
      {"outer line doc", "/// Hi\nx", "# [ doc = lit:\" Hi\" ] x"},
      {"doc without space", "///Hi", "# [ doc = lit:\"Hi\" ]"},
      {"empty doc", "///", "# [ doc = lit:\"\" ]"},
      {"inner line doc", "//! Hi", "# ! [ doc = lit:\" Hi\" ]"},
      {"four slashes is plain", "//// x\ny", "y"},
      {"outer block doc", "/** Hi */", "# [ doc = lit:\" Hi \" ]"},
      {"inner block doc", "/*! Hi */", "# ! [ doc = lit:\" Hi \" ]"},
      {"empty inner block doc", "/*!*/", "# ! [ doc = lit:\"\" ]"},
      {"three stars is plain", "/*** x */ y", "y"},
      {"empty block is plain", "/**/ y", "y"},
      {"two stars then slash is plain", "/***/ y", "y"},
      {"block doc keeps lines and stars", "/** a\n * b\n */", "# [ doc = lit:\" a\\n * b\\n \" ]"},
      {"block doc with nested comment", "/** a /* b */ c */", "# [ doc = lit:\" a /* b */ c \" ]"},
      {"quotes and backslashes escaped", "/// \"q\" 'c' \\ \t", "# [ doc = lit:\" \\\"q\\\" \\'c\\' \\\\ \\t\" ]"},
      {"non-ascii kept", "/// é ☃", "# [ doc = lit:\" é ☃\" ]"},
      {"control characters escaped", "/// \x01\x7f", "# [ doc = lit:\" \\u{1}\\u{7f}\" ]"},
      {"leading combining mark escaped", "///\u0301a\u0301", "# [ doc = lit:\"\\u{301}a\u0301\" ]"},
      {"crlf line end dropped", "/// a\r\nx", "# [ doc = lit:\" a\" ] x"},
      {"doc after punct leaves it alone", "x+/// d\ny", "x + # [ doc = lit:\" d\" ] y"},
      {"doc inside a group", "{ /// d\n x }", "{ # [ doc = lit:\" d\" ] x }"},
  });
}

TEST(Lexer, FileStart) {
  // A byte order mark is dropped first, so a shebang may still follow it. A first line starting
  // with #! is skipped unless the next thing after whitespace and comments is a [, which makes it
  // an inner attribute. Anywhere else #! is plain punctuation.
  check_cases({
      {"shebang", "#!/usr/bin/env run\nx", "x"},
      {"shebang-looking inner attribute", "#![allow(x)]", "#~ ! [ allow ( x ) ]"},
      {"inner attribute after comment", "#! // c\n[a]", "#~ ! [ a ]"},
      {"byte order mark", "\xEF\xBB\xBFx", "x"},
      {"bom then shebang", "\xEF\xBB\xBF#!x\ny", "y"},
      {"shebang only at start", "x\n#!y", "x #~ ! y"},
      {"empty", "", ""},
      {"whitespace only", " \t\n\r\n\v\f\u0085\u200E\u2028", ""},
  });
}

TEST(Lexer, Groups) {
  check_cases({
      {"nested", "a(b[c{d}])", "a ( b [ c { d } ] )"},
      {"empty groups", "()[]{}", "( ) [ ] { }"},
  });
  // Seven tokens: f, the opening parenthesis, a, the comma, the opening bracket, b and the opening
  // brace. Closing delimiters have no tokens of their own, although the description prints them.
  LexResult result = lex("f(a, [b]) {}");
  ASSERT_TRUE(result.ok());
  const LexedSource& lexed = result.source;
  ASSERT_EQ(lexed.tokens.size(), 7u);
  // A group's size counts all tokens inside it, nested ones included: a, the comma, the bracket
  // and b make 4.
  EXPECT_EQ(lexed.tokens[1].group_size, 4u);
  EXPECT_EQ(lexed.tokens[4].group_size, 1u);
  EXPECT_EQ(lexed.tokens[6].group_size, 0u);
  // Only the top level counts as trees: f, the parenthesised group and the empty braces.
  EXPECT_EQ(lexed.tokens.tree_count(), 3u);
}

TEST(Lexer, Errors) {
  // Lines count from 1 and columns from 0, in characters.
  struct ErrorCase {
    std::string source;
    std::string message;
    LineColumn at;
  };
  // Where an error points depends on its kind. An unterminated literal or an unclosed group is
  // reported at its start, a bad escape at its backslash, and a wrong digit at the digit itself:
  // in "\xZ1" the Z is at column 3. In the last row the é counts as one column, which puts the
  // backslash at 5 and not at 6.
  const std::vector<ErrorCase> cases = {
      {"(a", "unclosed delimiter: `(`", {1, 0}},
      {"a\n  {[}", "mismatched closing delimiter: `}` does not close `[` opened at 2:3", {2, 4}},
      {"a )", "unexpected closing delimiter: `)`", {1, 2}},
      {"x \"abc", "unterminated double quote string", {1, 2}},
      {"b\"abc", "unterminated double quote byte string", {1, 0}},
      {"c\"abc", "unterminated C string", {1, 0}},
      {"r#\"abc\"", "unterminated raw string", {1, 0}},
      {"r##a", "found invalid character; only `#` is allowed in raw string delimitation: `a`", {1, 3}},
      {"/* a /* b */", "unterminated block comment", {1, 0}},
      {"/** a", "unterminated block doc-comment", {1, 0}},
      {"x 'ab'", "character literal may only contain one codepoint", {1, 2}},
      {"''", "empty character literal", {1, 0}},
      {"'''", "character constant must be escaped: `\\'`", {1, 1}},
      {"'\\q'", "unknown character escape: `q`", {1, 1}},
      {"\"\\x80\"", "out of range hex escape", {1, 1}},
      {"\"\\xZ1\"", "invalid character in numeric character escape: `Z`", {1, 3}},
      {"\"\\x1\"", "numeric character escape is too short", {1, 1}},
      {"\"\\u{}\"", "empty unicode escape", {1, 1}},
      {"\"\\u{1234567}\"", "overlong unicode escape", {1, 1}},
      {"\"\\u{D800}\"", "invalid unicode character escape", {1, 1}},
      {"\"\\u{110000}\"", "invalid unicode character escape", {1, 1}},
      {"\"\\u{12\"", "unterminated unicode escape", {1, 1}},
      {"\"\\u12\"", "incorrect unicode escape sequence", {1, 1}},
      {"b\"\\u{41}\"", "unicode escape in byte string", {1, 2}},
      {"b\"é\"", "non-ASCII character in byte string literal", {1, 2}},
      {"b'é'", "non-ASCII character in byte literal", {1, 2}},
      {"br\"é\"", "non-ASCII character in raw byte string literal", {1, 3}},
      {"c\"a\\0\"", "null characters in C string literals are not supported", {1, 3}},
      {"\"a\rb\"", "bare CR not allowed in string, use \\r instead", {1, 2}},
      {"/// a\rb", "bare CR not allowed in doc-comment", {1, 5}},
      {"0x", "no valid digits found for number", {1, 0}},
      {"0b102", "invalid digit for a base 2 literal", {1, 4}},
      {"0o8", "invalid digit for a base 8 literal", {1, 2}},
      {"1e", "expected at least one digit in exponent", {1, 0}},
      {"1.5e+", "expected at least one digit in exponent", {1, 0}},
      {"0x1.5", "hexadecimal float literal is not supported", {1, 0}},
      {"0b1e3", "binary float literal is not supported", {1, 0}},
      {"'1a", "lifetimes cannot start with a number", {1, 0}},
      {"r#_", "`_` cannot be a raw identifier", {1, 0}},
      {"r#crate", "`crate` cannot be a raw identifier", {1, 0}},
      {"'r#self", "`self` cannot be a raw lifetime", {1, 0}},
      {"foo\"a\"", "prefix `foo` is unknown", {1, 0}},
      {"k#x", "prefix `k` is unknown", {1, 0}},
      {"c'a'", "prefix `c` is unknown", {1, 0}},
      {"a \\ b", "unknown start of token: `\\\\`", {1, 2}},
      {"x\n\t\u20ac", "unknown start of token: `\u20ac`", {2, 1}},
      {"a\n\xff", "invalid UTF-8 in the source", {2, 0}},
      {"\xc0\x80", "invalid UTF-8 in the source", {1, 0}},
      {"\"é\" \"\\q\"", "unknown character escape: `q`", {1, 5}},
  };
  for (const ErrorCase& c : cases) {
    LexResult result = lex(c.source);
    // Has to be an assertion: the next line dereferences the error, which is there only when
    // lexing failed.
    ASSERT_FALSE(result.ok()) << c.source;
    const LexError* error = &*result.error;
    EXPECT_EQ(error->message, c.message) << c.source;
    // Positions are compared in their printed form, so a mismatch shows up as line and column.
    EXPECT_EQ(to_string(error->at), to_string(c.at)) << c.source;
  }
}

// What each edition's lexer makes of the same text (checked against
// `rustc --edition E` with macro_rules! matchers): before 2021 an unknown
// prefix is an identifier of its own, and `c"…"` and `'r#a` are not
// tokens; from 2024 on `#"…"#` and `##` are reserved.
TEST(Lexer, Editions) {
  // Holds one expected description per edition, in the order of the editions array below; the
  // index ties the two together.
  struct EditionCase {
    std::string source;
    // In 2015, 2018, 2021 and 2024.
    std::array<std::string, 4> expected;
  };
  // These fit the rows whose error starts at the very first character. Rows with the error further
  // on spell it out, such as #kind#value, where the prefix kind begins at column 1.
  const std::string kUnknownK = "error: prefix `k` is unknown at 1:0";
  const std::string kGuarded = "error: invalid string literal at 1:0";
  const std::string kMultiHash = "error: reserved multi-hash token is forbidden at 1:0";
  // The reserved forms need their full shape. With 2024 rules #"x"# is refused as a guarded
  // string, but #"x without a closing quote is still reported as an unterminated string at column
  // 1, as in the earlier editions. Two hashes are refused only when they touch: # # stays two
  // tokens.
  const std::vector<EditionCase> cases = {
      {"k#x", {"k # x", "k # x", kUnknownK, kUnknownK}},
      {"impl#x",
       {"impl # x", "impl # x", "error: prefix `impl` is unknown at 1:0",
        "error: prefix `impl` is unknown at 1:0"}},
      {"#kind#value",
       {"# kind # value", "# kind # value", "error: prefix `kind` is unknown at 1:1",
        "error: prefix `kind` is unknown at 1:1"}},
      {"foo\"a\"",
       {"foo lit:\"a\"", "foo lit:\"a\"", "error: prefix `foo` is unknown at 1:0",
        "error: prefix `foo` is unknown at 1:0"}},
      {"c'a'",
       {"c lit:'a'", "c lit:'a'", "error: prefix `c` is unknown at 1:0",
        "error: prefix `c` is unknown at 1:0"}},
      {"c\"x\"", {"c lit:\"x\"", "c lit:\"x\"", "lit:c\"x\"", "lit:c\"x\""}},
      {"cr#\"x\"#", {"cr # lit:\"x\" #", "cr # lit:\"x\" #", "lit:cr#\"x\"#", "lit:cr#\"x\"#"}},
      {"'r#a", {"'~ r # a", "'~ r # a", "'~ r#a", "'~ r#a"}},
      {"'r#self",
       {"'~ r # self", "'~ r # self", "error: `self` cannot be a raw lifetime at 1:0",
        "error: `self` cannot be a raw lifetime at 1:0"}},
      {"'a#b",
       {"'~ a # b", "'~ a # b", "error: prefix `'a` is unknown at 1:0",
        "error: prefix `'a` is unknown at 1:0"}},
      {"#\"x\"#", {"# lit:\"x\" #", "# lit:\"x\" #", "# lit:\"x\" #", kGuarded}},
      {"##\"x\"##", {"#~ # lit:\"x\" #~ #", "#~ # lit:\"x\" #~ #", "#~ # lit:\"x\" #~ #", kGuarded}},
      {"##", {"#~ #", "#~ #", "#~ #", kMultiHash}},
      {"###", {"#~ #~ #", "#~ #~ #", "#~ #~ #", kMultiHash}},
      {"\"x\"##",
       {"lit:\"x\" #~ #", "lit:\"x\" #~ #", "lit:\"x\" #~ #",
        "error: reserved multi-hash token is forbidden at 1:3"}},
      {"#\"x",
       {"error: unterminated double quote string at 1:1", "error: unterminated double quote string at 1:1",
        "error: unterminated double quote string at 1:1", "error: unterminated double quote string at 1:1"}},
      // The same in every edition.
      {"# #", {"# #", "# #", "# #", "# #"}},
      {"#![a] #[b]",
       {"#~ ! [ a ] # [ b ]", "#~ ! [ a ] # [ b ]", "#~ ! [ a ] # [ b ]", "#~ ! [ a ] # [ b ]"}},
      {"r#\"x\"# r#try b\"y\" br#\"z\"#",
       {"lit:r#\"x\"# r#try lit:b\"y\" lit:br#\"z\"#", "lit:r#\"x\"# r#try lit:b\"y\" lit:br#\"z\"#",
        "lit:r#\"x\"# r#try lit:b\"y\" lit:br#\"z\"#", "lit:r#\"x\"# r#try lit:b\"y\" lit:br#\"z\"#"}},
      {"async await dyn try gen",
       {"async await dyn try gen", "async await dyn try gen", "async await dyn try gen",
        "async await dyn try gen"}},
  };
  // The order must match the expected array of EditionCase, which is read with the same index.
  const Edition editions[] = {Edition::Rust2015, Edition::Rust2018, Edition::Rust2021, Edition::Rust2024};
  for (const EditionCase& c : cases) {
    for (std::size_t e = 0; e < 4; ++e) {
      EXPECT_EQ(lex_description(c.source, editions[e]), c.expected[e])
          << c.source << " in edition index " << e;
    }
  }
}

// Spans: every token starts where rustc's proc_macro span starts, columns
// counted in characters; doc-comment tokens all sit at the comment.
TEST(Lexer, Spans) {
  // The expected text lists tokens as text@line:column. Closing delimiters are printed without a
  // position, since they have no token and so no span.
  struct SpanCase {
    std::string source;
    std::string expected;
  };
  const std::vector<SpanCase> cases = {
      {"struct S { x: u8 }", "struct@1:0 S@1:7 {@1:9 x@1:11 :@1:12 u8@1:14 }"},
      {"é ü\n\tx", "é@1:0 ü@1:2 x@2:1"},
      {"&'a T", "&@1:0 '@1:1 a@1:1 T@1:4"},
      {"'r#a", "'@1:0 r#a@1:0"},
      {"  /// d\nx", "#@1:2 [@1:2 doc@1:2 =@1:2 \" d\"@1:2 ] x@2:0"},
      {"//! d", "#@1:0 !@1:0 [@1:0 doc@1:0 =@1:0 \" d\"@1:0 ]"},
      {"\"a\nb\" c", "\"a\nb\"@1:0 c@2:3"},
      {"a\r\nb", "a@1:0 b@2:0"},
      {"\xEF\xBB\xBF" "a b", "a@1:0 b@1:2"},
      {"#!shebang\nx", "x@2:0"},
      {"/* é\n */ x", "x@2:4"},
  };
  for (const SpanCase& c : cases) {
    LexResult result = lex(c.source);
    ASSERT_TRUE(result.ok()) << c.source;
    const LexedSource* lexed = &result.source;
    EXPECT_EQ(to_span_string(lexed->tokens, lexed->spans), c.expected) << c.source;
    // One table entry per token, in order.
    ASSERT_EQ(lexed->spans.size(), lexed->tokens.size());
    // A token's span is not a position but an index into the span table, and token k must refer to
    // entry k. Tables that got out of step would give tokens the positions of their neighbours.
    for (std::size_t k = 0; k < lexed->tokens.size(); ++k) EXPECT_EQ(lexed->tokens[k].span, Span::input(static_cast<std::uint32_t>(k)));
  }
}

TEST(Lexer, DeepNestingDoesNotRecurse) {
  // Deep enough that a lexer or printer calling itself once per level would risk running out of
  // stack. Both printing functions below go through the same nesting.
  const std::size_t depth = 50000;
  std::string source(depth, '(');
  source += std::string(depth, ')');
  LexResult result = lex(source);
  ASSERT_TRUE(result.ok());
  const LexedSource* lexed = &result.source;
  // The outermost group holds all the other opening tokens, 49,999 of them, as closers add none.
  EXPECT_EQ(lexed->tokens[0].group_size, depth - 1);
  EXPECT_EQ(to_display_string(lexed->tokens), source);
  // Three entries of five characters and two spaces make 17, enough to see that the columns
  // advance by one per level without spelling out 50,000 positions.
  EXPECT_EQ(to_span_string(lexed->tokens, lexed->spans).substr(0, 17), "(@1:0 (@1:1 (@1:2");
}

TEST(Lexer, EscapeDebug) {
  struct EscapeCase {
    std::string text;
    std::string expected;
  };
  // The second text is given its length of 7, since it starts with a NUL that would otherwise end
  // it. A combining mark is escaped only at the start of the text, so the second of two stays as
  // it is. A byte that is not valid UTF-8 comes out as the replacement character, EF BF BD in
  // UTF-8.
  const std::vector<EscapeCase> cases = {
      {"plain", "plain"},
      {std::string("\0\t\r\n\\\"'", 7), "\\0\\t\\r\\n\\\\\\\"\\'"},
      {"\x1b[0m", "\\u{1b}[0m"},
      {"\u00a0\u00ad\u200b", "\\u{a0}\\u{ad}\\u{200b}"},
      {"\u0301\u0301", "\\u{301}\u0301"},
      {"é☃😀", "é☃😀"},
      {"\xff", "\xEF\xBF\xBD"},
  };
  for (const EscapeCase& c : cases) EXPECT_EQ(escape_debug(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace mintlend::tokens
