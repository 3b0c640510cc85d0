#include "derive/field_conversion.hpp"

#include <stdexcept>

#include "derive/helper_attrs.hpp"
#include "derive/replace_lifetime.hpp"
#include "derive/type_visitor.hpp"
#include "quote/quote.hpp"
#include "syntax/ast.hpp"
#include "syntax/parse.hpp"
#include "syntax/print.hpp"

namespace mintlend::derive {

using tokens::Span;
using tokens::TokenStream;

namespace {

syntax::WherePredicate parse_generated_predicate(const TokenStream& tokens) {
  try {
    return syntax::parse_where_predicate(tokens);
  } catch (const syntax::ParseError& error) {
    // Built from types that were themselves parsed from the input.
    throw std::logic_error("derive(MintLend) internal error: generated predicate does not parse: " +
                           error.message());
  }
}

}  // namespace

TokenStream convert_field(const syntax::Field& field, std::size_t index, const ParamMap& param_map,
                          BorrowBounds& borrow_bounds) {
  const syntax::Ident binding{structure::binding_name(index), Span::call_site()};

  if (has_attr(field.attrs, "clone")) {
    static const quote::Template kClone("#binding.clone()");
    return kClone.expand({{"binding", binding}});
  }

  const TokenStream target = syntax::to_tokens(replace_lifetime(field.ty, custom_lt("'ml")));
  const TokenStream source =
      syntax::to_tokens(replace_lifetime_and_type(field.ty, custom_lt("'ml_inner"), param_map));
  const auto [saw_type_param, saw_borrow] = check_type_for_parameters(field.ty, param_map);

  if (saw_type_param) {
    static const quote::Template kPredicate("#target: mintlend::MintLend<'ml, #argument>");
    borrow_bounds.push_back(parse_generated_predicate(
        kPredicate.expand({{"target", target}, {"argument", saw_borrow ? source : target}})));
  }
  if (saw_type_param || saw_borrow) {
    static const quote::Template kConvert("<#target as mintlend::MintLend<'ml, #source>>::mint_lend(#binding)");
    return kConvert.expand({{"target", target}, {"source", source}, {"binding", binding}});
  }
  static const quote::Template kCopy("*#binding");
  return kCopy.expand({{"binding", binding}});
}

TokenStream variant_pattern(const structure::VariantInfo& variant) { return variant.pattern(); }

TokenStream variant_construction(const structure::VariantInfo& variant, const ParamMap& param_map,
                                 BorrowBounds& borrow_bounds) {
  return variant.construct([&](const structure::BindingInfo& binding) {
    return convert_field(*binding.field, binding.index, param_map, borrow_bounds);
  });
}

TokenStream variant_arms(const structure::VariantView& view, const ParamMap& param_map,
                         BorrowBounds& borrow_bounds) {
  return view.each_variant([&](const structure::VariantInfo& variant) {
    return variant_construction(variant, param_map, borrow_bounds);
  });
}

}  // namespace mintlend::derive
