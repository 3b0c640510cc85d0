#include "derive/field_by_field.hpp"

#include <stdexcept>

#include "derive/field_conversion.hpp"
#include "derive/generator.hpp"
#include "quote/quote.hpp"
#include "syntax/ast.hpp"
#include "syntax/parse.hpp"
#include "syntax/print.hpp"

namespace mintlend::derive {

using tokens::TokenStream;

TokenStream field_by_field_impl(FieldByFieldInputs inputs) {
  BorrowBounds borrow_bounds;
  const TokenStream arms = variant_arms(inputs.view, inputs.param_map, borrow_bounds);

  TokenStream outer;
  TokenStream inner;
  if (inputs.lifetime_count == 1) {
    static const quote::Template kOuter("'ml,");
    static const quote::Template kInner("'ml_inner,");
    outer = kOuter.expand({});
    inner = kInner.expand({});
  }

  // Each may-borrow parameter: its companion stands in the source type's
  // arguments, is declared after the item's parameters, and must convert
  // into the parameter it stands for.
  std::vector<syntax::Ident> source_names = inputs.param_names;
  static const quote::Template kCompanionBound("#fresh: mintlend::MintLend<'ml_inner, #param>");
  try {
    for (std::size_t k = 0; k < source_names.size(); ++k) {
      const syntax::Ident* fresh = inputs.param_map.fresh_for(inputs.param_names[k].text);
      if (fresh == nullptr) continue;
      source_names[k] = *fresh;
      borrow_bounds.push_back(syntax::parse_where_predicate(
          kCompanionBound.expand({{"fresh", *fresh}, {"param", inputs.param_names[k]}})));
      inputs.impl_params.push_back(syntax::parse_type_param(TokenStream{{quote::ident_token(*fresh)}}));
    }
  } catch (const syntax::ParseError& error) {
    throw std::logic_error("derive(MintLend) internal error: companion parameter does not parse: " +
                           error.message());
  }

  TokenStream predicates;
  for (const syntax::WherePredicate& predicate : borrow_bounds) {
    syntax::print(predicate, predicates);
    predicates.push_punct(',');
  }

  static const quote::Template kImpl(
      "impl<'ml, 'ml_inner, #params> mintlend::MintLend<'ml, #name<#inner #source_args>> for #name<#outer #args>"
      "where #predicates {"
      "  fn mint_lend(this: &'ml #name<#inner #source_args>) -> Self {"
      "    match *this { #arms }"
      "  }"
      "}");
  return kImpl.expand({{"params", impl_param_list(inputs.impl_params)},
                       {"name", inputs.input.ident},
                       {"inner", inner},
                       {"source_args", ident_list(source_names)},
                       {"outer", outer},
                       {"args", ident_list(inputs.param_names)},
                       {"predicates", predicates},
                       {"arms", arms}});
}

}  // namespace mintlend::derive
