/*
 * Turns generic parameters and names back into tokens, appending to a stream: the list builder
 * calls the variant overload, which picks the type or const printer, and both of those filter
 * attributes first.
 */
#include "derive/impl_params.hpp"

#include "derive/item_bounds.hpp"
#include "quote/quote.hpp"
#include "syntax/ast.hpp"
#include "syntax/print.hpp"

namespace mintlend::derive {

using tokens::Token;
using tokens::TokenStream;

namespace {

// Matches on the attribute's name alone, so `#[other(may_borrow)]` is still printed although
// has_attr counts it as a mark.
void print_attrs_but_own(const tokens::List<syntax::Attribute>& attrs, TokenStream& out) {
  for (const syntax::Attribute& attr : attrs) {
    if (!is_own_helper_attr(attr)) syntax::print(attr, out);
  }
}

}  // namespace

void print_impl_param(const syntax::TypeParam& param, TokenStream& out) {
  print_attrs_but_own(param.attrs, out);
  out.push(quote::ident_token(param.ident));
  if (param.bounds.empty()) return;
  out.push(param.colon ? *param.colon : Token::punct(':'));
  for (std::size_t k = 0; k < param.bounds.items.size(); ++k) {
    syntax::print(param.bounds.items[k], out);
    // With a trailing `+` there are as many separators as bounds, so `T: A + B +` keeps its last
    // `+`; otherwise the final bound has none.
    if (k < param.bounds.separators.size()) out.push(param.bounds.separators[k]);
  }
}

void print_impl_param(const syntax::ConstParam& param, TokenStream& out) {
  print_attrs_but_own(param.attrs, out);
  out.push(param.const_kw);
  out.push(quote::ident_token(param.ident));
  out.push(param.colon);
  syntax::print(*param.ty, out);
}

// A lifetime parameter writes nothing here, yet impl_param_list would still add its comma, so
// callers must print lifetimes themselves.
void print_impl_param(const syntax::GenericParam& param, TokenStream& out) {
  if (const auto* type_param = param.node.get_if<syntax::TypeParam>()) {
    print_impl_param(*type_param, out);
  } else if (const auto* const_param = param.node.get_if<syntax::ConstParam>()) {
    print_impl_param(*const_param, out);
  }
}

TokenStream impl_param_list(const tokens::Vector<syntax::GenericParam>& params) {
  TokenStream out;
  for (std::size_t k = 0; k < params.size(); ++k) {
    if (k > 0) out.push_punct(',');
    print_impl_param(params[k], out);
  }
  return out;
}

TokenStream ident_list(const tokens::Vector<syntax::Ident>& names) {
  TokenStream out;
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (k > 0) out.push_punct(',');
    out.push(quote::ident_token(names[k]));
  }
  return out;
}

}  // namespace mintlend::derive
