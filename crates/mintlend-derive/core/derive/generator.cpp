#include "derive/generator.hpp"

#include <stdexcept>

#include "derive/compile_error.hpp"
#include "derive/entry.hpp"
#include "derive/field_by_field.hpp"
#include "derive/helper_attrs.hpp"
#include "quote/quote.hpp"
#include "structure/structure.hpp"
#include "syntax/ast.hpp"
#include "syntax/parse.hpp"
#include "syntax/print.hpp"

namespace mintlend::derive {

using tokens::Span;
using tokens::Token;
using tokens::TokenStream;

void print_impl_param(const syntax::TypeParam& param, TokenStream& out) {
  for (const syntax::Attribute& attr : param.attrs) syntax::print(attr, out);
  out.push(quote::ident_token(param.ident));
  if (param.bounds.empty()) return;
  out.push(param.colon ? *param.colon : Token::punct(':'));
  for (std::size_t k = 0; k < param.bounds.items.size(); ++k) {
    syntax::print(param.bounds.items[k], out);
    if (k < param.bounds.separators.size()) out.push(param.bounds.separators[k]);
  }
}

TokenStream impl_param_list(const std::vector<syntax::TypeParam>& params) {
  TokenStream out;
  for (std::size_t k = 0; k < params.size(); ++k) {
    if (k > 0) out.push_punct(',');
    print_impl_param(params[k], out);
  }
  return out;
}

TokenStream ident_list(const std::vector<syntax::Ident>& names) {
  TokenStream out;
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (k > 0) out.push_punct(',');
    out.push(quote::ident_token(names[k]));
  }
  return out;
}

namespace {

bool any_field_has_clone(const structure::VariantView& view) {
  for (const structure::VariantInfo& variant : view.variants) {
    for (const structure::BindingInfo& binding : variant.bindings) {
      if (has_attr(binding.attrs(), "clone")) return true;
    }
  }
  return false;
}

TokenStream copy_or_clone_impl(const syntax::DeriveInput& input, const structure::VariantView& view,
                               const std::vector<syntax::TypeParam>& impl_params,
                               const std::vector<syntax::Ident>& param_names) {
  const bool clone = any_field_has_clone(view);

  static const quote::Template kBound("#name: #trait + 'static");
  const TokenStream trait_name = TokenStream{{Token::ident(clone ? "Clone" : "Copy")}};
  TokenStream bounds;
  for (std::size_t k = 0; k < param_names.size(); ++k) {
    if (k > 0) bounds.push_punct(',');
    TokenStream bound = kBound.expand({{"name", param_names[k]}, {"trait", trait_name}});
    try {
      syntax::print(syntax::parse_where_predicate(bound), bounds);
    } catch (const syntax::ParseError& error) {
      throw std::logic_error("derive(MintLend) internal error: generated bound does not parse: " +
                             error.message());
    }
  }

  static const quote::Template kCloneBody("this.clone()");
  static const quote::Template kCopyBody("*this");
  static const quote::Template kImpl(
      "impl<'ml, #params> mintlend::MintLend<'ml, #name<#args>> for #name<#args> where #bounds {"
      "  fn mint_lend(this: &'ml Self) -> Self { #body }"
      "}");
  const TokenStream args = ident_list(param_names);
  return kImpl.expand({{"params", impl_param_list(impl_params)},
                       {"name", input.ident},
                       {"args", args},
                       {"bounds", bounds},
                       {"body", clone ? kCloneBody.expand({}) : kCopyBody.expand({})}});
}

}  // namespace

TokenStream ml_derive_impl(const syntax::DeriveInput& input) {
  // The impl parameter list: type parameters without their defaults.
  std::vector<syntax::TypeParam> impl_params;
  std::vector<syntax::Ident> param_names;
  std::size_t lifetime_count = 0;
  for (const syntax::GenericParam& param : input.generics.params.items) {
    if (const auto* type_param = std::get_if<syntax::TypeParam>(&param.node)) {
      syntax::TypeParam copy = *type_param;
      copy.eq.reset();
      copy.default_type.reset();
      impl_params.push_back(std::move(copy));
      param_names.push_back(type_param->ident);
    } else if (std::holds_alternative<syntax::LifetimeParam>(param.node)) {
      ++lifetime_count;
    }
  }

  structure::VariantView view;
  try {
    view = structure::VariantView::build(input);
  } catch (const structure::StructureError& error) {
    throw DeriveAbort("failed to build the variant view: " + error.debug_form());
  }

  MayBorrowAttr may_borrow = get_may_borrow_attr(input.attrs);
  if (may_borrow.error) {
    return CompileError(*may_borrow.error, std::string(kMayBorrowListMessage)).to_compile_error();
  }

  ParamMap param_map;
  for (syntax::TypeParam& param : impl_params) param_map.insert(param_map_entry(param, may_borrow.set));
  bool has_may_borrow = false;
  for (const ParamMapEntry& entry : param_map) has_may_borrow = has_may_borrow || entry.fresh.has_value();

  if (lifetime_count == 0 && !has_may_borrow) return copy_or_clone_impl(input, view, impl_params, param_names);

  if (lifetime_count > 1) {
    Span at = input.generics.lt ? input.generics.lt->span : Span::call_site();
    return CompileError(at, std::string(kMultipleLifetimesMessage)).to_compile_error();
  }

  return field_by_field_impl(
      FieldByFieldInputs{input, view, std::move(impl_params), std::move(param_names), lifetime_count, param_map});
}

}  // namespace mintlend::derive
