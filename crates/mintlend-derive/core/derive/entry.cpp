#include "derive/entry.hpp"

#include <utility>
#include <vector>

#include "derive/compile_error.hpp"
#include "derive/generator.hpp"
#include "syntax/ast.hpp"
#include "syntax/parse.hpp"
#include "tokens/test_hooks.hpp"

namespace mintlend::derive {

namespace {

bool is_lifetime_fragment(const tokens::TokenStream& ts, std::size_t i) {
  const tokens::Token& g = ts[i];
  return g.is_group(tokens::Delimiter::None) && g.group_size == 2 && ts[i + 1].is_punct('\'') &&
         ts[i + 2].is_ident();
}

// macro_rules! hands a `$lt:lifetime` fragment over in an invisible group of
// its own. A lifetime is a single unit of syntax either way, so the group is
// dropped and the lifetime parsed where it stands. Iterative: the stack holds
// the output groups still open, with the input index where each ends.
tokens::TokenStream unwrap_lifetime_fragments(const tokens::TokenStream& input) {
  // Most inputs have no invisible group at all: the first test is the
  // cheap one, as this looks at every token.
  bool any = false;
  for (std::size_t i = 0; i < input.size() && !any; ++i) {
    any = input[i].is_group(tokens::Delimiter::None) && is_lifetime_fragment(input, i);
  }
  if (!any) return input;
  tokens::TokenStream out;
  out.tokens.reserve(input.size());
  std::vector<std::pair<std::size_t, std::size_t>> open;  // (input end, output handle)
  for (std::size_t i = 0; i < input.size(); ++i) {
    while (!open.empty() && open.back().first == i) {
      out.close_group(open.back().second);
      open.pop_back();
    }
    const tokens::Token& t = input[i];
    if (is_lifetime_fragment(input, i)) continue;
    if (t.is_group()) {
      open.emplace_back(i + 1 + t.group_size, out.open_group(t.delimiter, t.span));
    } else {
      out.push(t);
    }
  }
  while (!open.empty()) {
    out.close_group(open.back().second);
    open.pop_back();
  }
  return out;
}

// The names of the lifetimes the item writes that start like the
// derive's own (`'ml…`), raw ones without their `r#`: binders, uses,
// labels and macro tokens alike. Most items have none.
tokens::List<tokens::Text> lifetimes_like_own(const tokens::TokenStream& input) {
  tokens::List<tokens::Text> names;
  for (std::size_t i = 0; i + 1 < input.size(); ++i) {
    if (!input[i].is_punct('\'') || !input[i].is_joint() || !input[i + 1].is_ident()) continue;
    std::string_view name = input[i + 1].text;
    if (name.starts_with("r#")) name.remove_prefix(2);
    if (name.starts_with("ml")) names.push_back(tokens::Text::unowned(name));
  }
  return names;
}

}  // namespace

tokens::TokenStream ml_derive(const tokens::TokenStream& input) {
  syntax::DeriveInput item;
  try {
    item = syntax::parse_derive_input(unwrap_lifetime_fragments(input));
  } catch (const syntax::ParseError& error) {
    return CompileError(error.start(), error.end(), error.message()).to_compile_error();
  }
  test_hooks::checkpoint();
  tokens::TokenStream output = ml_derive_impl(item, lifetimes_like_own(input));
  test_hooks::checkpoint();
  return output;
}

}  // namespace mintlend::derive
