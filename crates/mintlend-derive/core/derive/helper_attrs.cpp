#include "derive/helper_attrs.hpp"

#include "quote/quote.hpp"
#include "syntax/ast.hpp"
#include "syntax/keywords.hpp"

namespace mintlend::derive {

using tokens::Delimiter;
using tokens::Token;
using tokens::TokenStream;

namespace {

// Tokens from rustc carry no edition: a 2015 crate's `async` is a name.
bool is_plain_ident(const Token& token) {
  return token.is_ident() && !syntax::is_keyword(token.text, syntax::EditionMode::Any);
}

// `ident, ident,` with an optional trailing comma, or nothing. Returns
// false for anything else.
bool read_ident_list(const TokenStream& contents, tokens::Vector<syntax::Ident>& names) {
  std::size_t i = 0;
  while (i < contents.size()) {
    const Token& name = contents[i];
    if (!is_plain_ident(name)) return false;
    names.push_back(syntax::Ident{name.text, name.span});
    i = contents.next_sibling(i);
    if (i == contents.size()) break;
    if (!contents[i].is_punct(',')) return false;
    i = contents.next_sibling(i);
  }
  return true;
}

bool is_delimited_group(const Token& token) { return token.is_group() && token.delimiter != Delimiter::None; }

bool is_path_sep(const TokenStream& tokens, std::size_t i) {
  return i + 1 < tokens.size() && tokens[i].is_punct(':') && tokens[i].is_joint() && tokens[i + 1].is_punct(':');
}

// `a::b`, `::a`, `crate::a`, `$crate`: names joined by `::`, without
// arguments. Rust keywords stay, as `crate`, `self` and `super` start paths;
// a name that does not resolve is rustc's to report, at its own span.
bool is_module_path(const TokenStream& tokens) {
  std::size_t i = 0;
  if (is_path_sep(tokens, i)) i += 2;
  while (true) {
    if (i >= tokens.size() || !tokens[i].is_ident()) return false;
    ++i;
    if (i == tokens.size()) return true;
    if (!is_path_sep(tokens, i)) return false;
    i += 2;
  }
}

bool is_unqualified_sized(const syntax::TypeParamBound& bound) {
  const auto* trait = bound.node.get_if<syntax::TraitBound>();
  if (trait == nullptr || !trait->modifier.is_maybe()) return false;
  const syntax::Ident* name = trait->path.as_bare_ident();
  return name != nullptr && *name == "Sized";
}

}  // namespace

const syntax::Attribute* find_attr(const tokens::List<syntax::Attribute>& attrs, tokens::StringView word) {
  for (const syntax::Attribute& attr : attrs) {
    if (attr.kind != syntax::AttrKind::List) continue;
    const TokenStream& contents = attr.tokens;
    if (contents.size() == 1 && is_plain_ident(contents[0]) && contents[0].text == word) return &attr;
  }
  return nullptr;
}

bool has_attr(const tokens::List<syntax::Attribute>& attrs, tokens::StringView word) {
  return find_attr(attrs, word) != nullptr;
}

MayBorrowAttr get_may_borrow_attr(const tokens::List<syntax::Attribute>& attrs) {
  MayBorrowAttr result;
  for (const syntax::Attribute& attr : attrs) {
    if (attr.kind != syntax::AttrKind::List) continue;
    const TokenStream& contents = attr.tokens;
    // Exactly `may_borrow` and one delimited group: any longer path, generic
    // arguments or trailing tokens make it some other attribute.
    if (contents.size() < 2 || !contents[0].is_ident("may_borrow") || !is_delimited_group(contents[1]) ||
        contents.next_sibling(1) != contents.size()) {
      continue;
    }
    tokens::Vector<syntax::Ident> names;
    if (!read_ident_list(contents.group_contents(1), names)) {
      result.error = attr.pound.span;
      return result;
    }
    for (const syntax::Ident& name : names) result.set.insert(name);
  }
  return result;
}

CratePathAttr get_crate_path_attr(const tokens::List<syntax::Attribute>& attrs) {
  CratePathAttr result;
  for (const syntax::Attribute& attr : attrs) {
    const syntax::Ident* name = attr.path.as_bare_ident();
    if (attr.kind != syntax::AttrKind::List || name == nullptr || *name != "mintlend") continue;
    const TokenStream& contents = attr.tokens;
    if (contents.empty() || !contents[0].is_ident("crate")) continue;
    if (!result.path.empty()) {
      result.error = attr.pound.span;
      result.message = kCratePathTwiceMessage;
      return result;
    }
    TokenStream path;
    if (contents.size() > 2 && contents[1].is_punct('=')) {
      path.tokens = contents.tokens.slice(2, contents.size() - 2);
      // A `$path:path` fragment of macro_rules! arrives in an invisible group.
      if (path.size() > 0 && path[0].is_group(Delimiter::None) && path.next_sibling(0) == path.size()) {
        path = path.group_contents(0);
      }
    }
    if (!is_module_path(path)) {
      result.error = attr.pound.span;
      result.message = kCratePathMessage;
      return result;
    }
    result.path = path;
  }
  return result;
}

tokens::TokenStream ParamMap::trait_path() const {
  static const quote::Template kDefault("mintlend::MintLend");
  static const quote::Template kInCrate("#crate::MintLend");
  return crate_path_.empty() ? kDefault.expand({}) : kInCrate.expand({{"crate", crate_path_}});
}

syntax::Ident companion_ident(const syntax::Ident& param) {
  // Raw names keep `r#` in their text, so `r#T` gives `r#TMLParamC`: a
  // valid raw identifier, which the host emits as a raw one.
  return syntax::Ident{tokens::Text::copy(tokens::String(param.text) + "MLParamC"), param.span};
}

ParamMapEntry param_map_entry(syntax::TypeParam& param, const MayBorrowSet& set) {
  bool may_borrow = has_attr(param.attrs, "may_borrow") || set.contains(param.ident.text);
  if (!may_borrow) return ParamMapEntry{param.ident, tokens::none};

  // The lists may be shared with the item's own parameter: `taken` only
  // shortens its copy, and the parameter gets new lists.
  syntax::Punctuated<syntax::TypeParamBound> taken = param.bounds;
  param.bounds = {};
  // Kept bounds come out in reverse order of writing, joined by new `+`.
  while (!taken.items.empty()) {
    syntax::TypeParamBound bound = taken.items.back();
    taken.items.pop_back();
    if (is_unqualified_sized(bound)) continue;
    if (!param.bounds.items.empty()) param.bounds.separators.push_back(Token::punct('+'));
    param.bounds.items.push_back(bound);
  }
  if (param.bounds.items.empty()) param.colon.reset();
  return ParamMapEntry{param.ident, companion_ident(param.ident)};
}

}  // namespace mintlend::derive
