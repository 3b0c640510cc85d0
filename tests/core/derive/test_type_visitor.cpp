// check_type_for_parameters: (mentions a type parameter, borrows) for a
// field's type as written. Only the item's own lifetime borrows.
#include <gtest/gtest.h>

#include "derive/type_visitor.hpp"
#include "syntax/test_traversal_support.hpp"
#include "text_output.hpp"

namespace mintlend::derive {
namespace {

using tokens::Span;
using tokens::Token;
using tokens::TokenStream;

using testing::type_of;

struct Detection {
  const char* input;
  // True when a registered parameter is mentioned, with or without a companion.
  bool saw_type_param;
  // True when the item's own lifetime or a parameter with a companion occurs.
  bool saw_borrow;
};

void PrintTo(const Detection& d, std::ostream* os) { *os << d.input; }

// The item's lifetime is `'a`.
ParamMap t_may_borrow_u_plain() {
  ParamMap map;
  map.set_item_lifetime("a");
  // The companion is what makes `T` a may-borrow parameter. A mention of `T` therefore sets both
  // flags, and a mention of `U` only the first.
  map.insert({syntax::Ident{"T", Span::input(800)}, syntax::Ident{"TMLParamC", Span::input(800)}});
  map.insert({syntax::Ident{"U", Span::input(801)}, tokens::none});
  return map;
}

// Each case states both flags, so a type that sets one of them wrongly fails even if the other is
// right.
class TypeVisitorTable : public ::testing::TestWithParam<Detection> {};

TEST_P(TypeVisitorTable, Flags) {
  const Detection& d = GetParam();
  const ParamMap params = t_may_borrow_u_plain();
  syntax::Type ty = type_of(d.input);
  // The order in `ParameterUse` is type parameter first, borrow second, the same as in
  // `Detection`.
  EXPECT_EQ(check_type_for_parameters(ty, params), (derive::ParameterUse{d.saw_type_param, d.saw_borrow}));
  EXPECT_EQ(syntax::to_tokens(ty), testing::lex_tokens(d.input)) << "input changed";
  EXPECT_EQ(params.size(), 2u);
}

// `Option<&'a U>` gives true for `U` and true for `'a`, while `&'static U` gives true and false. A
// bare path in an expression does not count, so `[u8; U::MAX]` sets nothing, but a type written
// inside one does, as in `let x: U`. Macro calls in type position are searched for the item's
// lifetime only: `Vec<m!(&'a str)>` borrows, yet `m!(T)` sets nothing. The same goes for `use<'a,
// U>`.
INSTANTIATE_TEST_SUITE_P(
    Types, TypeVisitorTable,
    ::testing::Values(
        Detection{"T", true, true}, Detection{"U", true, false}, Detection{"V", false, false},
        Detection{"Vec<U>", true, false}, Detection{"Option<&'a U>", true, true}, Detection{"&'static U", true, false},
        Detection{"&U", true, false}, Detection{"Option<T>", true, true}, Detection{"&'a str", false, true},
        Detection{"&'static str", false, false}, Detection{"Cow<'static, str>", false, false},
        Detection{"&str", false, false}, Detection{"(u32, String)", false, false},
        // A projection of a parameter mentions it.
        Detection{"U::Assoc", true, false}, Detection{"T::Assoc", true, true}, Detection{"Vec<U::Assoc>", true, false},
        Detection{"<U as Trait>::Assoc", true, false}, Detection{"<T as Trait>::Assoc", true, true},
        Detection{"<U>::Assoc", true, false}, Detection{"::U", false, false}, Detection{"m::U", false, false},
        Detection{"Box<dyn Trait + 'static>", false, false}, Detection{"Box<dyn Trait + 'a>", false, true},
        Detection{"Box<dyn Fn(U) -> U>", true, false},
        // Lifetimes a binder declares do not borrow from the source.
        Detection{"for<'b> fn(&'b u8)", false, false}, Detection{"&'a for<'b> fn(&'b u8)", false, true},
        Detection{"dyn for<'b> Fn(&'b str)", false, false}, Detection{"fn(&u8)", false, false},
        Detection{"[U; N]", true, false}, Detection{"[u8; N]", false, false},
        Detection{"m!(T)", false, false}, Detection{"Vec<m!(&'a str)>", false, true}, Detection{"m!('b)", false, false}, Detection{"T<u8>", false, false}, Detection{"dyn U", false, false},
        Detection{"impl Sized + use<'a, U>", false, true}, Detection{"impl Iterator<Item = U>", true, false},
        Detection{"fn(x: U) -> &'static U", true, false},
        // Expressions inside types; labels are not lifetimes.
        Detection{"[u8; { let x: U = U::MAX; 1 }]", true, false}, Detection{"[u8; U::MAX]", false, false},
        Detection{"[u8; size_of::<T>()]", true, true}, Detection{"[u8; 'a: loop { break 'a 1; }]", false, false},
        Detection{"[u8; { let x: &'a u8 = &0; 1 }]", false, true},
        Detection{"[u8; (|x: U| x, 1).1]", true, false}, Detection{"[u8; { fn f<'b>() {} 1 }]", false, false},
        Detection{"[u8; <U as Tr>::N]", true, false}, Detection{"[u8; 0 as U]", true, false},
        Detection{"[u8; m!(T, 'a)]", false, false},
        // `Self` is the item, with all of its parameters.
        Detection{"Option<Box<Self>>", true, true}));

// `T` is not in either map, so it is an ordinary type name here and never sets the first flag.
TEST(TypeVisitor, WithoutParametersOnlyTheItemsLifetimeSetsAFlag) {
  ParamMap lifetime_only;
  lifetime_only.set_item_lifetime("a");
  EXPECT_EQ(check_type_for_parameters(type_of("&'a T"), lifetime_only), (derive::ParameterUse{false, true}));
  EXPECT_EQ(check_type_for_parameters(type_of("&'b T"), lifetime_only), (derive::ParameterUse{false, false}));
  // With an empty map `'a` is not the item's lifetime either, so both flags stay false.
  EXPECT_EQ(check_type_for_parameters(type_of("&'a T"), ParamMap{}), (derive::ParameterUse{false, false}));
  EXPECT_EQ(check_type_for_parameters(type_of("Vec<T>"), ParamMap{}), (derive::ParameterUse{false, false}));
  // `Self` stands for what the item has: with a lifetime and no type parameter it borrows but
  // mentions no parameter. In the table above, where the map has both, it sets both flags.
  EXPECT_EQ(check_type_for_parameters(type_of("Box<Self>"), lifetime_only), (derive::ParameterUse{false, true}));
}

// The walk goes to the end: a later parameter is still seen after both
// flags have been set.
TEST(TypeVisitor, WalksTheWholeType) {
  // Counts the type paths that the walk reaches, on top of the normal detection.
  struct Counting : TypeVisitor {
    using TypeVisitor::TypeVisitor;
    int paths = 0;
    void visit_type_path(const syntax::TypePath& node) override {
      ++paths;
      // The base method must still run, because it does the detection for the path. Without the
      // call, `T` and `U` would not set a flag.
      TypeVisitor::visit_type_path(node);
    }
  };
  const ParamMap params = t_may_borrow_u_plain();
  Counting visitor(params);
  visitor.visit_type(type_of("(T, &'a U, U, V)"));
  EXPECT_TRUE(visitor.saw_type_param());
  EXPECT_TRUE(visitor.saw_borrow());
  // The paths are `T`, `U`, `U` and `V`. `T` comes first and sets both flags by itself, so a walk
  // that stopped once both were set would count fewer than four.
  EXPECT_EQ(visitor.paths, 4);
}

}  // namespace
}  // namespace mintlend::derive
