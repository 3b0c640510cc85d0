// Editions: the words that are keywords in some editions only (`async`,
// `await`, `dyn`, `try`, `gen`) read as rustc 1.95 reads them in each
// edition, and, for tokens of no known edition (what rustc hands a
// derive), as names wherever a name can stand. Every reading that parses
// prints back its input tokens.
#include <array>

#include "syntax/file.hpp"
#include "test_syntax_support.hpp"

namespace mintlend::syntax_tests {
namespace {

using namespace syntax;
using tokens::Edition;

// The modes in the order of a case's readings; nullopt is "no edition".
constexpr std::array<MaybeEdition, 5> kModes = {Edition::Rust2015, Edition::Rust2018, Edition::Rust2021,
                                                Edition::Rust2024, tokens::none};

std::string mode_name(MaybeEdition edition) {
  if (!edition) return "no edition";
  switch (*edition) {
    case Edition::Rust2015: return "2015";
    case Edition::Rust2018: return "2018";
    case Edition::Rust2021: return "2021";
    case Edition::Rust2024: return "2024";
  }
  return "?";
}

enum class What { Type, Expr, File, DeriveInput };

// The reading of `text` as `what` in `edition`: the node kind for a type or
// an expression, "ok" for a file or a derive input, or "error". A reading
// that parses must print back its input.
std::string reading(What what, std::string_view text, MaybeEdition edition) {
  TokenStream input = lex_ok(text);
  try {
    switch (what) {
      case What::Type: {
        Type ty = parse_type(input, edition);
        EXPECT_EQ(first_difference(input, to_tokens(ty)), "");
        return kind_of(ty);
      }
      case What::Expr: {
        Expr e = parse_expr(input, edition);
        EXPECT_EQ(first_difference(input, to_tokens(e)), "");
        return kind_of(e);
      }
      case What::File: {
        File file = parse_file(input, edition);
        TokenStream printed;
        print(file, printed);
        EXPECT_EQ(first_difference(input, printed), "");
        return "ok";
      }
      case What::DeriveInput: {
        DeriveInput item = parse_derive_input(input, edition);
        EXPECT_EQ(first_difference(input, to_tokens(item)), "");
        return "ok";
      }
    }
  } catch (const ParseError&) {
    return "error";
  }
  return "?";
}

struct EditionCase {
  What what;
  const char* text;
  // In 2015, 2018, 2021, 2024, and with no edition.
  std::array<const char*, 5> readings;
};

void check(const std::vector<EditionCase>& cases) {
  for (const EditionCase& c : cases) {
    for (std::size_t m = 0; m < kModes.size(); ++m) {
      SCOPED_TRACE(std::string(c.text) + " in " + mode_name(kModes[m]));
      EXPECT_EQ(reading(c.what, c.text, kModes[m]), c.readings[m]);
    }
  }
}

constexpr std::array<const char*, 5> kObjectInEvery = {"trait_object", "trait_object", "trait_object",
                                                       "trait_object", "trait_object"};

constexpr What T = What::Type;
constexpr What E = What::Expr;
constexpr What F = What::File;
constexpr What D = What::DeriveInput;

TEST(Editions, DynInTypes) {
  // 2015: `dyn` starts a trait object only before a path start, a lifetime,
  // `?`, `for` or `(`, and never before `::` or `<` (checked with
  // `rustc --edition 2015` on `$t:ty`). From 2018 on it always does. With
  // no edition, `dyn ::a::Tr` is the 2018 reading (a 2015 module named
  // `dyn` is the rarer one).
  check({
      {T, "dyn Tr", kObjectInEvery},
      {T, "dyn Tr + Send", kObjectInEvery},
      {T, "dyn 'static", kObjectInEvery},
      {T, "dyn ?Sized", kObjectInEvery},
      {T, "dyn for<'a> Fn(&'a u8)", kObjectInEvery},
      {T, "dyn (Tr)", kObjectInEvery},
      {T, "dyn try", {"trait_object", "error", "error", "error", "trait_object"}},
      {T, "dyn ::a::Tr", {"path", "trait_object", "trait_object", "trait_object", "trait_object"}},
      {T, "dyn", {"path", "error", "error", "error", "path"}},
      {T, "dyn<u8>", {"path", "error", "error", "error", "path"}},
      {T, "dyn!()", {"macro", "error", "error", "error", "macro"}},
      {T, "dyn + Send", {"trait_object", "error", "error", "error", "trait_object"}},
      {T, "Box<dyn>", {"path", "error", "error", "error", "path"}},
      {T, "&'a dyn Tr", {"reference", "reference", "reference", "reference", "reference"}},
      {T, "&'a dyn", {"reference", "error", "error", "error", "reference"}},
  });
}

TEST(Editions, NamesInTypes) {
  check({
      {T, "try", {"path", "error", "error", "error", "path"}},
      {T, "async", {"path", "error", "error", "error", "path"}},
      {T, "&'a try", {"reference", "error", "error", "error", "reference"}},
      {T, "await::Out", {"path", "error", "error", "error", "path"}},
      {T, "Vec<async>", {"path", "error", "error", "error", "path"}},
      {T, "gen", {"path", "path", "path", "error", "path"}},
      {T, "r#try", {"path", "path", "path", "path", "path"}},
      // `async` as a bound modifier from 2018 on; a trait named `async` in 2015.
      {T, "impl async Fn()", {"error", "impl_trait", "impl_trait", "impl_trait", "impl_trait"}},
      {T, "impl async + Send", {"impl_trait", "error", "error", "error", "impl_trait"}},
  });
}

TEST(Editions, Expressions) {
  check({
      {E, "x.await", {"field", "await", "await", "await", "await"}},
      {E, "x.await()", {"method_call", "call", "call", "call", "method_call"}},
      {E, "async {}", {"struct", "async", "async", "async", "async"}},
      {E, "async move {}", {"error", "async", "async", "async", "async"}},
      {E, "async || 1", {"binary", "closure", "closure", "closure", "closure"}},
      {E, "async(1)", {"call", "error", "error", "error", "call"}},
      {E, "try!(x)", {"macro", "error", "error", "error", "macro"}},
      {E, "try {}", {"struct", "try_block", "try_block", "try_block", "try_block"}},
      {E, "try::f()", {"call", "error", "error", "error", "call"}},
      {E, "dyn + 1", {"binary", "error", "error", "error", "binary"}},
      {E, "await", {"path", "error", "error", "error", "path"}},
      {E, "gen + 1", {"binary", "binary", "binary", "error", "binary"}},
      {E, "r#try + r#gen", {"binary", "binary", "binary", "binary", "binary"}},
  });
}

TEST(Editions, Items) {
  check({
      {F, "struct S { dyn: u8 }", {"ok", "error", "error", "error", "ok"}},
      {F, "fn try() {}", {"ok", "error", "error", "error", "ok"}},
      {F, "const async: u8 = 1;", {"ok", "error", "error", "error", "ok"}},
      {F, "static await: u8 = 1;", {"ok", "error", "error", "error", "ok"}},
      {F, "async fn f() {}", {"error", "ok", "ok", "ok", "ok"}},
      {F, "fn f() { let x = async move { 1 }; }", {"error", "ok", "ok", "ok", "ok"}},
      {F, "fn f() -> u8 { try!(g()); 1 }", {"ok", "error", "error", "error", "ok"}},
      {F, "fn f<T: async>() {}", {"ok", "error", "error", "error", "ok"}},
      {F, "fn f<T: async Fn()>() {}", {"error", "ok", "ok", "ok", "ok"}},
      {F, "mod dyn { pub struct X; } type T = dyn::X;", {"ok", "error", "error", "error", "ok"}},
      {F, "fn gen() {}", {"ok", "ok", "ok", "error", "ok"}},
      {F, "fn f() { let gen = 1; }", {"ok", "ok", "ok", "error", "ok"}},
  });
}

TEST(Editions, DeriveInputs) {
  // What rustc hands the derive for a 2015 crate's items.
  check({
      {D, "struct S<'a, try> { a: &'a try }", {"ok", "error", "error", "error", "ok"}},
      {D, "struct S<T, async> { b: async }", {"ok", "error", "error", "error", "ok"}},
      {D, "struct S<dyn> { a: dyn, b: Box<dyn Fn(dyn)> }", {"ok", "error", "error", "error", "ok"}},
      {D, "enum E { A = try!(1) }", {"ok", "error", "error", "error", "ok"}},
      {D, "struct S { a: [u8; { let await = 1; await }] }", {"ok", "error", "error", "error", "ok"}},
      {D, "struct S<T: async> where T: async + Send { t: T }", {"ok", "error", "error", "error", "ok"}},
      {D, "struct S { gen: u8 }", {"ok", "ok", "ok", "error", "ok"}},
  });
}

TEST(Editions, TheDerivesOwnParsesReadNames) {
  // The derive prints what it generates for a 2015 item and parses it back.
  EXPECT_NO_THROW(parse_where_predicate(lex_ok("async: Copy + 'static")));
  EXPECT_NO_THROW(parse_where_predicate(lex_ok("&'ml try: mintlend::MintLend<'ml, &'ml_inner try>")));
  EXPECT_NO_THROW(parse_type_param(lex_ok("try")));
  EXPECT_NO_THROW(parse_generic_param(lex_ok("dyn: Clone")));
  EXPECT_NO_THROW(parse_type_path(lex_ok("await::Out")));
  EXPECT_THROW(parse_where_predicate(lex_ok("async: Copy"), Edition::Rust2021), ParseError);
}

TEST(Editions, ErrorsNameTheKeyword) {
  const std::pair<const char*, const char*> cases[] = {
      {"struct S { dyn: u8 }", "expected identifier, found keyword `dyn`"},
      {"struct S<'a, try> { a: &'a try }", "expected identifier, found keyword `try`"},
      {"struct S { a: dyn }", "unexpected end of input, expected bound"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    auto [got, at] =
        parse_error_of(text, [](const TokenStream& ts) { return parse_derive_input(ts, Edition::Rust2021); });
    EXPECT_EQ(got, message);
  }
}

}  // namespace
}  // namespace mintlend::syntax_tests
