#include "derive/field_by_field.hpp"

#include <algorithm>
#include <stdexcept>

#include "derive/field_conversion.hpp"
#include "derive/generator.hpp"
#include "derive/item_bounds.hpp"
#include "derive/replace_lifetime.hpp"
#include "quote/quote.hpp"
#include "syntax/ast.hpp"
#include "syntax/parse.hpp"
#include "syntax/print.hpp"
#include "syntax/visit.hpp"

namespace mintlend::derive {

using tokens::TokenStream;

namespace {

// The type parameters that a conversion predicate names as types of their
// own (`MintLend<'ml, _>` implies outliving `'ml`; `Clone` does not). A
// projection (`T::Assoc`, `<T as Tr>::X`) does not count: that it outlives
// `'ml` says nothing about `T`.
class NamedParams : public syntax::Visit {
 public:
  NamedParams(const std::vector<syntax::Ident>& params, std::vector<bool>& named) : params_(params), named_(named) {}

  void visit_type_path(const syntax::TypePath& node) override {
    if (node.qself) return;
    const syntax::Path& path = node.path;
    if (!path.leading_colon && !path.segments.items.empty()) {
      const syntax::PathSegment& first = path.segments.items.front();
      for (std::size_t k = 0; k < params_.size(); ++k) {
        if (first.ident != params_[k]) continue;
        if (path.segments.items.size() == 1 && !first.has_arguments()) named_[k] = true;
        return;
      }
    }
    Visit::visit_type_path(node);
  }

 private:
  const std::vector<syntax::Ident>& params_;
  std::vector<bool>& named_;
};

bool is_conversion_predicate(const syntax::WherePredicate& predicate) {
  const auto* typed = predicate.node.get_if<syntax::PredicateType>();
  if (typed == nullptr || typed->bounds.items.size() != 1) return false;
  const auto* trait = typed->bounds.items.front().node.get_if<syntax::TraitBound>();
  return trait != nullptr && !trait->path.segments.items.empty() && trait->path.segments.items.back().ident == "MintLend";
}

syntax::WherePredicate parse_generated(const TokenStream& tokens) {
  try {
    return syntax::parse_where_predicate(tokens);
  } catch (const syntax::ParseError& error) {
    // Made only of the item's identifiers and fixed tokens.
    throw std::logic_error("derive(MintLend) internal error: generated predicate does not parse: " +
                           error.message());
  }
}

syntax::Type parse_generated_type(const TokenStream& tokens) {
  try {
    return syntax::parse_type(tokens);
  } catch (const syntax::ParseError& error) {
    throw std::logic_error("derive(MintLend) internal error: generated type does not parse: " + error.message());
  }
}

const syntax::LifetimeParam* lifetime_param_of(const syntax::Generics& generics) {
  for (const syntax::GenericParam& param : generics.params.items) {
    if (const auto* lifetime = param.node.get_if<syntax::LifetimeParam>()) return lifetime;
  }
  return nullptr;
}

}  // namespace

TokenStream field_by_field_impl(FieldByFieldInputs inputs) {
  TokenStream outer;
  TokenStream inner;
  if (inputs.lifetime_count == 1) {
    static const quote::Template kOuter("'ml,");
    static const quote::Template kInner("'ml_inner,");
    outer = kOuter.expand({});
    inner = kInner.expand({});
  }
  std::vector<syntax::Ident> source_args = inputs.arg_names;
  for (const syntax::Ident& param : inputs.param_names) {
    if (const syntax::Ident* fresh = inputs.param_map.fresh_for(param.text)) {
      std::replace(source_args.begin(), source_args.end(), param, *fresh);
    }
  }

  BorrowBounds borrow_bounds;
  static const quote::Template kSourceSelf("#name<#inner #source_args>");
  const syntax::Type source_self = parse_generated_type(kSourceSelf.expand(
      {{"name", inputs.input.ident}, {"inner", inner}, {"source_args", ident_list(source_args)}}));
  ParamMap params = inputs.param_map;
  params.set_source_self(&source_self);
  const TokenStream arms = variant_arms(inputs.view, params, borrow_bounds);

  // `Self: 'ml` needs every type parameter to outlive `'ml`; a field
  // predicate that names the parameter implies it, any other parameter
  // gets the bound spelled out.
  std::vector<bool> named(inputs.param_names.size(), false);
  NamedParams named_params(inputs.param_names, named);
  for (const syntax::WherePredicate& predicate : borrow_bounds) {
    if (is_conversion_predicate(predicate)) named_params.visit_where_predicate(predicate);
  }

  // Each may-borrow parameter: its companion stands in the source type's
  // arguments, is declared after the item's parameters, and must convert
  // into the parameter it stands for.
  static const quote::Template kCompanionBound("#fresh: mintlend::MintLend<'ml_inner, #param>");
  try {
    for (const syntax::Ident& param : inputs.param_names) {
      const syntax::Ident* fresh = inputs.param_map.fresh_for(param.text);
      if (fresh == nullptr) continue;
      borrow_bounds.push_back(parse_generated(kCompanionBound.expand({{"fresh", *fresh}, {"param", param}})));
      inputs.impl_params.push_back(
          syntax::GenericParam{syntax::parse_type_param(TokenStream{{quote::ident_token(*fresh)}})});
    }
  } catch (const syntax::ParseError& error) {
    throw std::logic_error("derive(MintLend) internal error: companion parameter does not parse: " +
                           error.message());
  }

  // The item's own bounds, once for each side: the implementing type names
  // the item's lifetime `'ml`, the source type `'ml_inner` and the
  // companions. The implementing side of a parameter's bounds stays in the
  // parameter list, with what holds for both sides.
  const syntax::LifetimeParam* lifetime = lifetime_param_of(inputs.input.generics);
  ReplaceLifetime implementing_side(custom_lt("'ml"), inputs.param_map);
  ReplaceLifetimeAndTy source_side(custom_lt("'ml_inner"), inputs.param_map);
  for (syntax::GenericParam& param : inputs.impl_params) {
    if (auto* type_param = param.node.get_if<syntax::TypeParam>()) {
      make_higher_ranked(*type_param, inputs.param_map);
      // The bounds may still be the item's own list: folded in a list of
      // the parameter's own.
      syntax::TypeParamBound* bounds = type_param->bounds.items.edit();
      for (std::size_t k = 0; k < type_param->bounds.items.size(); ++k) {
        implementing_side.fold_type_param_bound(bounds[k]);
      }
    }
  }

  WherePredicates predicates;
  for (syntax::WherePredicate& predicate : borrow_bounds) predicates.push_generated(predicate);
  static const quote::Template kOutlives("#param: 'ml");
  for (std::size_t k = 0; k < inputs.param_names.size(); ++k) {
    if (!named[k]) predicates.push_generated(parse_generated(kOutlives.expand({{"param", inputs.param_names[k]}})));
  }
  for (const syntax::GenericParam& param : inputs.impl_params) {
    if (const auto* type_param = param.node.get_if<syntax::TypeParam>()) predicates.note_declared(*type_param);
  }
  if (lifetime != nullptr) {
    predicates.push_restated(restate_lifetime_bounds(*lifetime, implementing_side));
    predicates.push_restated(restate_lifetime_bounds(*lifetime, source_side));
  }
  for (const syntax::GenericParam& param : inputs.input.generics.params.items) {
    if (const auto* type_param = param.node.get_if<syntax::TypeParam>()) {
      predicates.push_restated(restate_param_bounds(*type_param, source_side, inputs.param_map));
    }
  }
  if (inputs.input.generics.where_clause) {
    for (const syntax::WherePredicate& predicate : inputs.input.generics.where_clause->predicates.items) {
      restate_for_both_sides(predicate, implementing_side, source_side, inputs.param_map, predicates);
    }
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
                       {"source_args", ident_list(source_args)},
                       {"outer", outer},
                       {"args", ident_list(inputs.arg_names)},
                       {"predicates", predicates.print_terminated()},
                       {"arms", arms}});
}

}  // namespace mintlend::derive
