#include "derive/field_by_field.hpp"


#include "derive/field_conversion.hpp"
#include "derive/impl_params.hpp"
#include "derive/item_bounds.hpp"
#include "derive/replace_lifetime.hpp"
#include "derive/same_named_types.hpp"
#include "quote/quote.hpp"
#include "syntax/ast.hpp"
#include "syntax/print.hpp"
#include "tokens/arena.hpp"

namespace mintlend::derive {

using tokens::TokenStream;

namespace {

// The item as a type, `Name<'l, A, B>` (`Name<'l,>` without arguments,
// `Name<A, B>` without a lifetime): a node, as the rewriters put it in place
// of `Self`.
syntax::Type item_type(const syntax::Ident& name, const syntax::Lifetime* lifetime,
                       const tokens::Vector<syntax::Ident>& args) {
  syntax::AngleBracketedArgs generics;
  generics.lt = tokens::Token::punct('<');
  generics.gt = tokens::Token::punct('>');
  if (lifetime != nullptr) {
    generics.args.items.push_back(syntax::GenericArgument{*lifetime});
    generics.args.separators.push_back(tokens::Token::punct(','));
  }
  for (const syntax::Ident& arg : args) {
    if (!generics.args.items.empty() && !generics.args.trailing()) {
      generics.args.separators.push_back(tokens::Token::punct(','));
    }
    syntax::TypePath arg_path;
    arg_path.path.segments.items.push_back(syntax::PathSegment{arg, {}});
    syntax::Ptr<syntax::Type> arg_type(syntax::Type{arg_path});
    generics.args.items.push_back(syntax::GenericArgument{arg_type});
  }
  syntax::TypePath path;
  path.path.segments.items.push_back(syntax::PathSegment{name, syntax::Ptr<syntax::AngleBracketedArgs>(generics)});
  return syntax::Type{path};
}

const syntax::LifetimeParam* lifetime_param_of(const syntax::Generics& generics) {
  for (const syntax::GenericParam& param : generics.params.items) {
    if (const auto* lifetime = param.node.get_if<syntax::LifetimeParam>()) return lifetime;
  }
  return nullptr;
}

}  // namespace

TokenStream field_by_field_impl(FieldByFieldInputs inputs) {
  const OwnLifetimes& own = inputs.param_map.own_lifetimes();
  TokenStream outer;
  TokenStream inner;
  if (inputs.lifetime_count == 1) {
    static const quote::Template kWithComma("#lifetime,");
    outer = kWithComma.expand({{"lifetime", own.borrow}});
    inner = kWithComma.expand({{"lifetime", own.source}});
  }
  tokens::Vector<syntax::Ident> source_args = inputs.arg_names.copy();
  tokens::Vector<syntax::Ident> companions;
  for (const syntax::Ident& param : inputs.param_names) {
    if (const syntax::Ident* fresh = inputs.param_map.fresh_for(param.text)) {
      for (syntax::Ident& arg : source_args) {
        if (arg == param) arg = *fresh;
      }
      companions.push_back(*fresh);
    }
  }

  // The item's own bounds, once for each side: the implementing type names
  // the item's lifetime `'ml`, the source type `'ml_inner` and the
  // companions. The implementing side of a parameter's bounds stays in the
  // parameter list, with what holds for both sides. `Self` there is the
  // item with its own parameters, and is renamed with them.
  const syntax::LifetimeParam* lifetime = lifetime_param_of(inputs.input.generics);
  bool has_bounds = inputs.input.generics.where_clause.has_value();
  for (const syntax::GenericParam& param : inputs.impl_params) {
    const auto* type_param = param.node.get_if<syntax::TypeParam>();
    has_bounds = has_bounds || (type_param != nullptr && !type_param->bounds.empty());
  }
  // Made only where there are bounds to write `Self` in.
  const syntax::Type own_self =
      has_bounds ? item_type(inputs.input.ident, lifetime ? &lifetime->lifetime : nullptr, inputs.arg_names)
                 : syntax::Type{};
  ReplaceSelf self_written_out(own_self);
  ReplaceLifetime implementing_side(own.borrow, inputs.param_map);
  ReplaceLifetimeAndTy source_side(own.source, inputs.param_map);
  for (syntax::GenericParam& param : inputs.impl_params) {
    if (auto* type_param = param.node.get_if<syntax::TypeParam>()) {
      if (has_bounds) self_written_out.fold_type_param(*type_param);
      make_higher_ranked(*type_param, inputs.param_map);
      // The bounds may still be the item's own list: folded in a list of
      // the parameter's own.
      syntax::TypeParamBound* bounds = type_param->bounds.items.edit();
      for (std::size_t k = 0; k < type_param->bounds.items.size(); ++k) {
        implementing_side.fold_type_param_bound(bounds[k]);
      }
    }
  }

  // The companions come after the item's parameters, so after a `,`.
  TokenStream param_list = impl_param_list(inputs.impl_params);
  for (const syntax::Ident& fresh : companions) {
    param_list.push_punct(',');
    param_list.push(quote::ident_token(fresh));
  }

  // The arms are written in place, the output's largest part; the where
  // clause needs what they found, so it is made after them and inserted
  // where the template's empty hole marks its place.
  BorrowBounds borrow_bounds;
  const syntax::Type source_self =
      item_type(inputs.input.ident, inputs.lifetime_count == 1 ? &own.source : nullptr, source_args);
  ParamMap params = inputs.param_map;
  params.set_source_self(&source_self);
  std::size_t predicates_at = 0;
  const auto mark_predicates = [&](TokenStream& out) { predicates_at = out.size(); };
  const auto write_arms = [&](TokenStream& out) { write_variant_arms(inputs.view, params, borrow_bounds, out); };
  static const quote::Template kMatch("match *this { #arms }");
  // `loop {}` has every type, whatever the item's shape.
  static const quote::Template kNeverRuns("let _ = this; loop {}");
  const auto write_body = [&](TokenStream& out) {
    if (inputs.fallback) {
      kNeverRuns.expand_into(out, nullptr, 0);
    } else {
      kMatch.expand_into(out, {{"arms", write_arms}});
    }
  };
  static const quote::Template kImpl(
      "impl<#ml, #ml_inner, #params> #trait_path<#ml, #name<#inner #source_args>>"
      "for #name<#outer #args> where #predicates {"
      "  fn mint_lend(this: &#ml #name<#inner #source_args>) -> Self { #body }"
      "}");
  TokenStream out = kImpl.expand({{"ml", own.borrow},
                                  {"ml_inner", own.source},
                                  {"trait_path", params.trait_path()},
                                  {"params", param_list},
                                  {"name", inputs.input.ident},
                                  {"inner", inner},
                                  {"source_args", ident_list(source_args)},
                                  {"outer", outer},
                                  {"args", ident_list(inputs.arg_names)},
                                  {"predicates", mark_predicates},
                                  {"body", write_body}});

  // `Self: 'ml` needs every type parameter to outlive `'ml`; a field
  // predicate that names the parameter implies it, any other parameter
  // gets the bound spelled out.
  tokens::Vector<bool> named(inputs.param_names.size(), false);
  for (const BorrowBound& bound : borrow_bounds) {
    for (tokens::Text name : bound.named_params) {
      for (std::size_t i = 0; i < inputs.param_names.size(); ++i) {
        if (inputs.param_names[i] == name) {
          named[i] = true;
          break;
        }
      }
    }
  }

  // Each may-borrow parameter: its companion stands in the source type's
  // arguments, is declared after the item's parameters, and must convert
  // into the parameter it stands for.
  static const quote::Template kCompanionBound("#fresh: #trait_path<#ml_inner, #param>");
  const TokenStream trait_path = params.trait_path();
  for (const syntax::Ident& param : inputs.param_names) {
    const syntax::Ident* fresh = inputs.param_map.fresh_for(param.text);
    if (fresh == nullptr) continue;
    borrow_bounds.push_back(BorrowBound{
        kCompanionBound.expand(
            {{"fresh", *fresh}, {"trait_path", trait_path}, {"ml_inner", own.source}, {"param", param}}),
        {},
        {}});
  }

  WherePredicates predicates;
  for (BorrowBound& bound : borrow_bounds) predicates.push_generated(bound.predicate);
  static const quote::Template kOutlives("#param: #ml");
  for (std::size_t k = 0; k < inputs.param_names.size(); ++k) {
    if (!named[k]) {
      predicates.push_generated(kOutlives.expand({{"param", inputs.param_names[k]}, {"ml", own.borrow}}));
    }
  }
  // A source type that writes a companion behind a reference at `'ml`
  // needs it to outlive `'ml`; it does wherever the source value lives that
  // long, but the where clause must say so for the predicate to be
  // well-formed.
  for (const syntax::Ident& fresh : companions) {
    bool at_borrow = false;
    for (const BorrowBound& bound : borrow_bounds) {
      for (const syntax::Ident& named_fresh : bound.companions_at_borrow) {
        at_borrow = at_borrow || named_fresh == fresh;
      }
    }
    if (at_borrow) predicates.push_generated(kOutlives.expand({{"param", fresh}, {"ml", own.borrow}}));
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
      syntax::TypeParam self_out = *type_param;
      if (has_bounds) self_written_out.fold_type_param(self_out);
      predicates.push_restated(restate_param_bounds(self_out, source_side, inputs.param_map));
    }
  }
  if (inputs.input.generics.where_clause) {
    for (const syntax::WherePredicate& predicate : inputs.input.generics.where_clause->predicates.items) {
      syntax::WherePredicate self_out = predicate;
      self_written_out.fold_where_predicate(self_out);
      restate_for_both_sides(self_out, implementing_side, source_side, inputs.param_map, predicates);
    }
  }

  // Joined in a scratch arena, as the copy inserted at the top level of
  // the output is all that stays.
  tokens::Arena& kept = tokens::current_arena();
  tokens::ArenaScope scratch;
  TokenStream where;
  predicates.write_terminated(where);
  tokens::UseArena keep(kept);
  out.tokens.insert_unshared(predicates_at, where.tokens.data(), where.size());
  // Beside the fallback they would only repeat what the refusal says.
  if (!inputs.fallback) {
    const syntax::Type self_type =
        has_bounds ? own_self : item_type(inputs.input.ident, lifetime ? &lifetime->lifetime : nullptr, inputs.arg_names);
    write_same_named_checks(inputs.input, inputs.view, self_type, out);
  }
  return out;
}

}  // namespace mintlend::derive
