#include "derive/entry.hpp"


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

// What one look at every token of the input tells: whether macro_rules!
// wrapped a lifetime in an invisible group, and the names of the lifetimes
// the item writes that start like the derive's own (`'ml…`, raw ones
// without their `r#`): binders, uses, labels and macro tokens alike. Most
// inputs have neither, so each test starts with the token's own fields.
struct InputScan {
  bool lifetime_fragments = false;
  tokens::List<tokens::Text> lifetimes_like_own;
};

InputScan scan_input(const tokens::TokenStream& input) {
  InputScan scan;
  const tokens::Token* tokens = input.tokens.data();
  const std::size_t n = input.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const tokens::Token& t = tokens[i];
    if (t.kind == tokens::TokenKind::Group) {
      scan.lifetime_fragments = scan.lifetime_fragments ||
                                (t.delimiter == tokens::Delimiter::None && is_lifetime_fragment(input, i));
    } else if (t.spacing == tokens::Spacing::Joint && t.kind == tokens::TokenKind::Punct &&
               tokens[i + 1].kind == tokens::TokenKind::Ident && t.text[0] == '\'') {
      tokens::StringView name = tokens[i + 1].text;
      if (name.starts_with("r#")) name.remove_prefix(2);
      if (name.starts_with("ml")) scan.lifetimes_like_own.push_back(tokens::Text::unowned(name));
    }
  }
  return scan;
}

// macro_rules! hands a `$lt:lifetime` fragment over in an invisible group of
// its own. A lifetime is a single unit of syntax either way, so the group is
// dropped and the lifetime parsed where it stands. Iterative: the stack holds
// the output groups still open, with the input index where each ends.
tokens::TokenStream unwrap_lifetime_fragments(const tokens::TokenStream& input) {
  tokens::TokenStream out;
  out.tokens.reserve(input.size());
  struct Open {
    std::size_t input_end;
    std::size_t output_handle;
  };
  tokens::Vector<Open> open;
  for (std::size_t i = 0; i < input.size(); ++i) {
    while (!open.empty() && open.back().input_end == i) {
      out.close_group(open.back().output_handle);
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
    out.close_group(open.back().output_handle);
    open.pop_back();
  }
  return out;
}

}  // namespace

tokens::TokenStream ml_derive(const tokens::TokenStream& input) {
  const InputScan scan = scan_input(input);
  syntax::DeriveInput item;
  try {
    item = syntax::parse_derive_input(scan.lifetime_fragments ? unwrap_lifetime_fragments(input) : input);
  } catch (const syntax::ParseError& error) {
    return CompileError(error.start(), error.end(), error.message()).to_compile_error();
  }
  test_hooks::checkpoint();
  tokens::TokenStream output = ml_derive_impl(item, scan.lifetimes_like_own);
  test_hooks::checkpoint();
  return output;
}

}  // namespace mintlend::derive
