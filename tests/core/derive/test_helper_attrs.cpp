// The readers of the helper attribute.
#include "derive/helper_attrs.hpp"

#include <gtest/gtest.h>

#include "derive/impl_params.hpp"
#include "syntax/ast.hpp"
#include "syntax/parse.hpp"
#include "test_expand_support.hpp"

namespace mintlend::testing {
namespace {

// Feeds small struct declarations through the lexer and parser and checks what the attribute
// readers make of them: a bare word on a field, the may-borrow names and the crate path on the
// item, and the edit of a type parameter. Each table row supplies attribute text that its test
// splices into a struct, so the readers see parsed attributes and not hand-built ones. Tests that
// check a location also keep the lexed input, because the expected span is looked up there by
// token. The parameter suite chains two readers: the set read from the item's attributes decides
// how the parameter is edited and whether it gets a companion.
syntax::DeriveInput parse_item(const std::string& text) { return syntax::parse_derive_input(lex(text)); }

struct HasAttrCase {
  const char* attrs;
  const char* word;
  bool expected;
};

class HasAttr : public ::testing::TestWithParam<HasAttrCase> {};

// The attribute text sits directly before the field, so the parser attaches it to `f`. A row with
// no attributes still gives a valid struct and covers the search over an empty list.
TEST_P(HasAttr, MatchesOnlyOneBareWordInAList) {
  const HasAttrCase& c = GetParam();
  syntax::DeriveInput item = parse_item(std::string("struct S { ") + c.attrs + " f: u8 }");
  const auto& fields = node_as<syntax::DataStruct>(item.data).fields.fields.items;
  EXPECT_EQ(derive::has_attr(fields[0].attrs, c.word), c.expected) << c.attrs;
}

// The attribute's own name is not compared, so `other(clone)` counts just as `mintlend(clone)`
// does, and the three delimiters are equal. The list must hold the word and nothing else: a
// trailing comma, a repeat or a call such as `clone()` makes the answer false. An attribute that
// does not match is passed over and the search goes on. The doc comment row carries its own
// newline, since otherwise the comment would swallow the field and the closing brace.
INSTANTIATE_TEST_SUITE_P(
    HelperAttrs, HasAttr,
    ::testing::Values(HasAttrCase{"#[mintlend(clone)]", "clone", true},
                      HasAttrCase{"#[mintlend[clone]]", "clone", true},
                      HasAttrCase{"#[mintlend{clone}]", "clone", true},
                      HasAttrCase{"#[other(clone)]", "clone", true},
                      HasAttrCase{"#[doc = \"x\"] #[serde(rename = \"a\")] #[mintlend(clone)]", "clone", true},
                      HasAttrCase{"#[mintlend(may_borrow)]", "may_borrow", true},
                      HasAttrCase{"#[mintlend(clone,)]", "clone", false},
                      HasAttrCase{"#[mintlend(clone, clone)]", "clone", false},
                      HasAttrCase{"#[mintlend(Clone)]", "clone", false},
                      HasAttrCase{"#[mintlend(r#clone)]", "clone", false},
                      HasAttrCase{"#[mintlend = \"clone\"]", "clone", false},
                      HasAttrCase{"#[mintlend]", "clone", false},
                      HasAttrCase{"/// clone\n", "clone", false},
                      HasAttrCase{"#[mintlend(clone())]", "clone", false},
                      HasAttrCase{"#[mintlend(may_borrow)]", "clone", false},
                      HasAttrCase{"#[mintlend(clone, may_borrow)]", "may_borrow", false},
                      HasAttrCase{"", "clone", false}));

TEST(HelperAttrs, KeywordsAreNotWords) {
  // A keyword or `_` never counts, whichever word is asked for.
  for (const char* word : {"self", "type", "_", "static"}) {
    syntax::DeriveInput item = parse_item(std::string("struct S { #[mintlend(") + word + ")] f: u8 }");
    const auto& field = node_as<syntax::DataStruct>(item.data).fields.fields.items[0];
    // The same word is written in the attribute and asked for, so the texts agree and a false
    // result can come only from keywords being refused.
    EXPECT_FALSE(derive::has_attr(field.attrs, word)) << word;
  }
}

struct MayBorrowCase {
  const char* attrs;
  std::vector<std::string> names;  // in order of first mention
};

class MayBorrowList : public ::testing::TestWithParam<MayBorrowCase> {};

// Names from all the item's lists are gathered into one set in order of first mention.
// `may_borrow(A)` followed by `may_borrow(B, A)` therefore gives A, B, with the second A adding
// nothing.
TEST_P(MayBorrowList, ReadsTheNames) {
  const MayBorrowCase& c = GetParam();
  syntax::DeriveInput item = parse_item(std::string(c.attrs) + " struct S;");
  derive::MayBorrowAttr result = derive::get_may_borrow_attr(item.attrs);
  ASSERT_FALSE(result.error) << c.attrs;
  std::vector<std::string> names;
  for (const syntax::Ident& name : result.set.names()) names.push_back(std::string(name.text));
  EXPECT_EQ(names, c.names) << c.attrs;
}

// An empty list and a trailing comma are both valid. The rows that are passed over must give no
// names and also no error: `may_borrow(T), clone` is not read in part, because the list has to be
// the attribute's whole content. Raw names keep their `r#`, so `r#T` and `T` are different
// entries.
INSTANTIATE_TEST_SUITE_P(
    HelperAttrs, MayBorrowList,
    ::testing::Values(MayBorrowCase{"", {}}, MayBorrowCase{"#[mintlend(may_borrow())]", {}},
                      MayBorrowCase{"#[mintlend(may_borrow(T,))]", {"T"}},
                      MayBorrowCase{"#[mintlend(may_borrow(A))] #[mintlend(may_borrow(B, A))]", {"A", "B"}},
                      MayBorrowCase{"#[mintlend(may_borrow[A, B])] #[mintlend{may_borrow{C}}]", {"A", "B", "C"}},
                      MayBorrowCase{"#[other(may_borrow(T))]", {"T"}},
                      MayBorrowCase{"#[mintlend(may_borrow(r#T, U))]", {"r#T", "U"}},
                      // Not an item-level list: passed over.
                      MayBorrowCase{"#[mintlend(may_borrow)]", {}},
                      MayBorrowCase{"#[mintlend(may_borrow = \"T\")]", {}},
                      MayBorrowCase{"#[mintlend = \"may_borrow(T)\"]", {}},
                      MayBorrowCase{"#[mintlend(may_borrow(T), clone)]", {}},
                      MayBorrowCase{"#[mintlend(clone, may_borrow(T))]", {}},
                      MayBorrowCase{"#[mintlend(other::may_borrow(T))]", {}},
                      MayBorrowCase{"#[mintlend(may_borrow::x(T))]", {}},
                      MayBorrowCase{"#[mintlend(r#may_borrow(T))]", {}},
                      MayBorrowCase{"#[mintlend(clone)]", {}}));

// Here the attribute does have the form of a list, but its content is not comma-separated plain
// names, so it is an error and not passed over. A lone comma is malformed although an empty list
// is not.
TEST(HelperAttrs, MalformedListReportsTheAttributesPound) {
  for (const char* list : {"A B", "A,,B", "'a", "A::B", "Self", "_", ",", "A<B>", "1", "(A)", "A = B", "A;"}) {
    TokenStream input = lex(std::string("#[doc = \"d\"] #[mintlend(may_borrow(") + list +
                            "))] #[mintlend(may_borrow(,))] struct S;");
    syntax::DeriveInput item = syntax::parse_derive_input(input);
    derive::MayBorrowAttr result = derive::get_may_borrow_attr(item.attrs);
    ASSERT_TRUE(result.error) << list;
    // Occurrence 1 is the second `#`, counted from zero: the doc attribute holds the first and the
    // later `may_borrow(,)` the third. This pins down that the first malformed list is the one
    // reported.
    EXPECT_EQ(*result.error, input[find_token(input, "#", 1)].span) << list;
  }
}

struct CratePathCase {
  const char* attrs;
  const char* path;  // the path read, "" for none; ignored with an error
  bool error;
};

class CratePath : public ::testing::TestWithParam<CratePathCase> {};

// The leading doc attribute must be passed over in each row, and it keeps the `#` of the attribute
// under test from being the first one in the input.
TEST_P(CratePath, ReadsAModulePathUnderTheOwnNameOnly) {
  const CratePathCase& c = GetParam();
  TokenStream input = lex(std::string("#[doc = \"d\"] ") + c.attrs + " struct S;");
  syntax::DeriveInput item = syntax::parse_derive_input(input);
  derive::CratePathAttr result = derive::get_crate_path_attr(item.attrs);
  ASSERT_EQ(result.error.has_value(), c.error) << c.attrs;
  if (c.error) {
    // At the `#` of the attribute that is wrong, the last one here.
    std::size_t pounds = 0;
    // For the row with two `crate = ml` attributes this counts three pounds, so the lookup asks
    // for occurrence 2: a repeated path is reported at the repeat, not at the first one.
    for (std::size_t i = 0; i < input.size(); ++i) pounds += input[i].is_punct('#') ? 1 : 0;
    EXPECT_EQ(*result.error, input[find_token(input, "#", pounds - 1)].span) << c.attrs;
    EXPECT_FALSE(result.message.empty());
    // With an error the path has no defined expectation, so the comparison below is skipped.
    return;
  }
  EXPECT_TRUE(same_tokens(result.path, c.path)) << c.attrs;
}

// Unlike the bare-word reader, this one does compare the attribute's name: `other(crate = x)` and
// `a::mintlend(crate = x)` are ignored without an error. Once a `mintlend` list starts with
// `crate`, it must be exactly `crate = path`, so a string, a trailing `::`, generic arguments or a
// further word is an error.
INSTANTIATE_TEST_SUITE_P(
    HelperAttrs, CratePath,
    ::testing::Values(CratePathCase{"", "", false}, CratePathCase{"#[mintlend(crate = ml)]", "ml", false},
                      CratePathCase{"#[mintlend(crate = ::ml)]", "::ml", false},
                      CratePathCase{"#[mintlend[crate = crate::deps::ml]]", "crate::deps::ml", false},
                      CratePathCase{"#[mintlend{crate = super::r#ml}]", "super::r#ml", false},
                      CratePathCase{"#[mintlend(clone)] #[mintlend(crate = ml)]", "ml", false},
                      // Other attributes' `crate` stays theirs.
                      CratePathCase{"#[serde(crate = \"x\")]", "", false},
                      CratePathCase{"#[other(crate = x)]", "", false},
                      CratePathCase{"#[a::mintlend(crate = x)]", "", false},
                      CratePathCase{"#[mintlend = \"crate\"]", "", false},
                      CratePathCase{"#[mintlend(crate = \"ml\")]", "", true},
                      CratePathCase{"#[mintlend(crate)]", "", true}, CratePathCase{"#[mintlend(crate =)]", "", true},
                      CratePathCase{"#[mintlend(crate = ml::)]", "", true},
                      CratePathCase{"#[mintlend(crate = ml::a<T>)]", "", true},
                      CratePathCase{"#[mintlend(crate = ml, clone)]", "", true},
                      CratePathCase{"#[mintlend(crate = a b)]", "", true},
                      CratePathCase{"#[mintlend(crate(ml))]", "", true},
                      CratePathCase{"#[mintlend(crate = ml)] #[mintlend(crate = ml)]", "", true}));

struct EntryCase {
  const char* name;
  const char* params;        // the item's generic parameter list
  const char* item_attrs;    // item-level attributes
  const char* edited;        // the first parameter as the implementation declares it
  const char* fresh;         // companion text, or "" for none
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure output
// instead of the struct's bytes.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class ParamMapEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(ParamMapEntry, EditsMayBorrowParameters) {
  const EntryCase& c = GetParam();
  TokenStream input = lex(std::string(c.item_attrs) + " struct S" + c.params + ";");
  syntax::DeriveInput item = syntax::parse_derive_input(input);
  derive::MayBorrowAttr may_borrow = derive::get_may_borrow_attr(item.attrs);
  ASSERT_FALSE(may_borrow.error);
  // Takes a copy of the first type parameter, stepping over lifetimes such as the `'a` in the
  // Marked row. Each row must declare a type parameter, or the checks would run on a
  // default-constructed one.
  syntax::TypeParam param;
  for (const syntax::GenericParam& p : item.generics.params.items) {
    if (const auto* tp = p.node.get_if<syntax::TypeParam>()) {
      param = *tp;
      break;
    }
  }
  // Read before the call below, which edits the parameter, so that the spans are compared with the
  // name's original location.
  const Span name_span = param.ident.span;
  // Edits `param` in place as well as returning the entry. The printer below receives only
  // `param`, so a dropped `?Sized` is visible there only if this call has already run.
  derive::ParamMapEntry entry = derive::param_map_entry(param, may_borrow.set);
  EXPECT_EQ(entry.param.text, param.ident.text);
  EXPECT_EQ(entry.param.span, name_span);
  TokenStream printed;
  derive::print_impl_param(param, printed);
  EXPECT_TRUE(same_tokens(printed, c.edited));
  if (*c.fresh == '\0') {
    EXPECT_FALSE(entry.fresh);
  } else {
    // Stops the test here when there is no companion, since the next lines dereference it. The
    // companion carries the parameter's own span, so it points at the name the user wrote.
    ASSERT_TRUE(entry.fresh);
    EXPECT_EQ(entry.fresh->text, c.fresh);
    EXPECT_EQ(entry.fresh->span, name_span);
  }
}

// GoogleTest requires these names to be unique within the suite and made of letters, digits and
// underscores, which limits what a row's `name` may hold.
std::string entry_name(const ::testing::TestParamInfo<EntryCase>& info) { return info.param.name; }

// A parameter that is not may-borrow keeps its bounds as written, even a trailing plus. A
// may-borrow one loses `?Sized`, also in parentheses, and has the rest reversed: `Clone + ?Sized +
// Debug` becomes `Debug + Clone`. The longer spelling `?core::marker::Sized` is kept. When no
// bound is left the colon goes too. On the parameter itself only the bare word marks it; a
// `may_borrow(T)` list there has no effect.
INSTANTIATE_TEST_SUITE_P(
    HelperAttrs, ParamMapEntry,
    ::testing::Values(
        EntryCase{"Plain", "<T: ?Sized + Clone>", "", "T: ?Sized + Clone", ""},
        EntryCase{"PlainKeepsTrailingPlus", "<T: Clone +>", "", "T: Clone +", ""},
        EntryCase{"EmptyBoundsNoColon", "<T:>", "", "T", ""},
        EntryCase{"Marked", "<'a, #[mintlend(may_borrow)] T: ?Sized + 'a>", "", "T: 'a",
                  "TMLParamC"},
        EntryCase{"Listed", "<T: Clone + ?Sized + Debug>", "#[mintlend(may_borrow(T))]", "T: Debug + Clone",
                  "TMLParamC"},
        EntryCase{"ListedAndMarked", "<#[mintlend(may_borrow)] T>", "#[mintlend(may_borrow(T))]",
                  "T", "TMLParamC"},
        // The derive's own attributes are not in scope in the implementation; others stay.
        EntryCase{"OwnAttributesDropped", "<#[allow(unused)] #[mintlend(may_borrow)] #[cfg_attr(all(), mintlend)] T>",
                  "", "#[allow(unused)] #[cfg_attr(all(), mintlend)] T", "TMLParamC"},
        EntryCase{"OnlySized", "<T: ?Sized>", "#[mintlend(may_borrow(T))]", "T", "TMLParamC"},
        EntryCase{"ParenthesizedSized", "<T: (?Sized) + A>", "#[mintlend(may_borrow(T))]", "T: A", "TMLParamC"},
        EntryCase{"LongSizedStays", "<T: ?core::marker::Sized + ::Sized>", "#[mintlend(may_borrow(T))]",
                  "T: ::Sized + ?core::marker::Sized", "TMLParamC"},
        EntryCase{"SizedWithoutMaybeStays", "<T: Sized + 'static>", "#[mintlend(may_borrow(T))]", "T: 'static + Sized",
                  "TMLParamC"},
        EntryCase{"GenericBoundsReversedWhole", "<T: Iterator<Item = u8> + for<'x> Fn(&'x u8)>",
                  "#[mintlend(may_borrow(T))]", "T: for<'x> Fn(&'x u8) + Iterator<Item = u8>", "TMLParamC"},
        EntryCase{"DefaultIsNotPrinted", "<T: A = u8>", "#[mintlend(may_borrow(T))]", "T: A", "TMLParamC"},
        EntryCase{"MayBorrowWithListOnParamIgnored", "<#[mintlend(may_borrow(T))] T: ?Sized>", "",
                  "T: ?Sized", ""},
        EntryCase{"RawName", "<r#T: ?Sized>", "#[mintlend(may_borrow(r#T))]", "r#T", "r#TMLParamC"},
        EntryCase{"OtherNameListed", "<T: ?Sized>", "#[mintlend(may_borrow(U))]", "T: ?Sized", ""}),
    entry_name);

}  // namespace
}  // namespace mintlend::testing
