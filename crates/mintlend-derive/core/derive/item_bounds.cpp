#include "derive/item_bounds.hpp"

#include "quote/quote.hpp"
#include "syntax/ast.hpp"
#include "syntax/print.hpp"
#include "derive/type_visitor.hpp"
#include "syntax/visit.hpp"

namespace mintlend::derive {

using tokens::Token;
using tokens::TokenStream;

bool is_own_helper_attr(const syntax::Attribute& attr) {
  const syntax::Ident* name = attr.path.as_bare_ident();
  return name != nullptr && *name == "mintlend";
}

bool is_relaxed_bound(const syntax::TypeParamBound& bound) {
  const auto* trait = bound.node.get_if<syntax::TraitBound>();
  if (trait == nullptr) return false;
  for (const Token& token : trait->modifier.tokens) {
    if (token.is_punct('?')) return true;
  }
  return false;
}

namespace {

using Bounds = syntax::Punctuated<syntax::TypeParamBound>;

// The fresh lifetime that a higher-ranked bound quantifies over.
constexpr tokens::StringView kAnyLifetime = "'ml_any";

// Token for token, spans and spacing aside.
bool same_texts(const TokenStream& a, const TokenStream& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind || a[i].text != b[i].text || a[i].delimiter != b[i].delimiter ||
        a[i].group_size != b[i].group_size) {
      return false;
    }
  }
  return true;
}

// The bounds for which `keep` holds. A kept bound keeps the `+` written
// before it, the first kept one has none, and a trailing `+` stays.
template <class Keep>
Bounds kept_bounds(const Bounds& bounds, Keep keep) {
  Bounds kept;
  for (std::size_t k = 0; k < bounds.items.size(); ++k) {
    if (!keep(bounds.items[k])) continue;
    if (!kept.items.empty()) kept.separators.push_back(k > 0 ? bounds.separators[k - 1] : Token::punct('+'));
    kept.items.push_back(bounds.items[k]);
  }
  if (bounds.trailing() && !kept.items.empty()) kept.separators.push_back(bounds.separators.back());
  return kept;
}

bool names_item_lifetime(const syntax::TypeParamBound& bound, const ParamMap& params) {
  ItemNamesUsed used(params);
  used.visit_type_param_bound(bound);
  return used.lifetime;
}

bool is_trait_bound(const syntax::TypeParamBound& bound) { return bound.node.holds<syntax::TraitBound>(); }

// A bare type parameter of the item that is not may-borrow: the one kind of
// bounded type on which the implementation may relax a bound.
bool is_relaxable(const syntax::Type& ty, const ParamMap& params) {
  const auto* path = ty.node.get_if<syntax::TypePath>();
  const syntax::Ident* name = path != nullptr && !path->qself ? path->path.as_bare_ident() : nullptr;
  const ParamMapEntry* entry = name != nullptr ? params.find(name->text) : nullptr;
  return entry != nullptr && !entry->fresh;
}

// `for<…, 'ml_any>`: the fresh lifetime added to `binder`, made if absent.
void bind_any_lifetime(tokens::Optional<syntax::BoundLifetimes>& binder) {
  if (!binder) {
    binder.emplace();
    binder->for_kw = Token::ident("for");
    binder->lt = Token::punct('<');
    binder->gt = Token::punct('>');
  }
  syntax::LifetimeParam any;
  any.lifetime = custom_lt(kAnyLifetime);
  if (!binder->params.items.empty() && !binder->params.trailing()) binder->params.separators.push_back(Token::punct(','));
  binder->params.items.push_back(syntax::GenericParam{any});
}

// The trait bound, higher-ranked over the item's lifetime.
void make_bound_higher_ranked(syntax::TypeParamBound& bound, const ParamMap& params) {
  ReplaceLifetime to_any(custom_lt(kAnyLifetime), params);
  to_any.fold_type_param_bound(bound);
  bind_any_lifetime(bound.node.as_Trait.lifetimes);  // callers pass trait bounds only
}

}  // namespace

void WherePredicates::push_generated(TokenStream predicate) { predicates_.push_back(predicate); }

void WherePredicates::push_restated(const tokens::Optional<syntax::WherePredicate>& predicate) {
  if (!predicate) return;
  TokenStream printed = syntax::to_tokens(*predicate);
  if (!already_written(printed)) predicates_.push_back(printed);
}

void WherePredicates::note_declared(const syntax::TypeParam& param) {
  if (param.bounds.empty()) return;
  TokenStream printed;
  printed.push(Token::ident(param.ident.text));
  printed.push_punct(':');
  for (std::size_t k = 0; k < param.bounds.items.size(); ++k) {
    if (k > 0) printed.push_punct('+');
    syntax::print(param.bounds.items[k], printed);
  }
  declared_.push_back(printed);
}

bool WherePredicates::already_written(const TokenStream& printed) const {
  for (const TokenStream& written : predicates_) {
    if (same_texts(written, printed)) return true;
  }
  for (const TokenStream& written : declared_) {
    if (same_texts(written, printed)) return true;
  }
  return false;
}

void WherePredicates::write_terminated(TokenStream& out) const { quote::join_into(out, predicates_, ',', true); }

TokenStream WherePredicates::print_separated() const { return quote::join(predicates_, ','); }

tokens::Optional<syntax::WherePredicate> restate_predicate(const syntax::WherePredicate& predicate,
                                                        syntax::Fold& rewrite, const ParamMap& params,
                                                        bool keep_relaxed) {
  syntax::WherePredicate copy = predicate;
  if (auto* typed = copy.node.get_if<syntax::PredicateType>()) {
    if (!keep_relaxed || !is_relaxable(*typed->bounded_ty, params)) {
      typed->bounds = kept_bounds(typed->bounds, [](const auto& bound) { return !is_relaxed_bound(bound); });
    }
    if (typed->bounds.empty()) return tokens::none;
  } else {
    auto& lifetime = copy.node.as_Lifetime;
    if (lifetime.bounds.empty()) return tokens::none;
  }
  rewrite.fold_where_predicate(copy);
  return copy;
}

tokens::Optional<syntax::WherePredicate> restate_param_bounds(const syntax::TypeParam& param, syntax::Fold& rewrite,
                                                           const ParamMap& params) {
  // The bounds that make_higher_ranked wrote into the parameter list hold
  // for both sides already.
  const bool higher_ranked = params.fresh_for(param.ident.text) == nullptr;
  syntax::PredicateType typed;
  syntax::TypePath bounded;
  bounded.path.segments.items.push_back(syntax::PathSegment{param.ident, {}});
  typed.bounded_ty = syntax::Type{bounded};
  typed.colon = param.colon ? *param.colon : Token::punct(':');
  typed.bounds = kept_bounds(param.bounds, [&](const syntax::TypeParamBound& bound) {
    if (is_relaxed_bound(bound)) return false;
    return !(higher_ranked && is_trait_bound(bound) && names_item_lifetime(bound, params));
  });
  if (typed.bounds.empty()) return tokens::none;
  syntax::WherePredicate predicate{typed};
  rewrite.fold_where_predicate(predicate);
  return predicate;
}

tokens::Optional<syntax::WherePredicate> restate_lifetime_bounds(const syntax::LifetimeParam& param,
                                                              syntax::Fold& rewrite) {
  if (param.bounds.empty()) return tokens::none;
  syntax::PredicateLifetime lifetime;
  lifetime.lifetime = param.lifetime;
  lifetime.colon = param.colon ? *param.colon : Token::punct(':');
  lifetime.bounds = param.bounds;
  if (lifetime.bounds.trailing()) lifetime.bounds.separators.pop_back();
  syntax::WherePredicate predicate{lifetime};
  rewrite.fold_where_predicate(predicate);
  return predicate;
}

void make_higher_ranked(syntax::TypeParam& param, const ParamMap& params) {
  if (params.fresh_for(param.ident.text) != nullptr) return;  // the sides name different parameters
  // The bounds may be shared with the item's own parameter: the first
  // change gives the parameter a list of its own.
  syntax::TypeParamBound* edited = nullptr;
  for (std::size_t k = 0; k < param.bounds.items.size(); ++k) {
    const syntax::TypeParamBound& bound = param.bounds.items[k];
    if (!is_trait_bound(bound) || !names_item_lifetime(bound, params)) continue;
    if (edited == nullptr) edited = param.bounds.items.edit();
    make_bound_higher_ranked(edited[k], params);
  }
}

void restate_for_both_sides(const syntax::WherePredicate& predicate, ReplaceLifetime& implementing_side,
                            ReplaceLifetimeAndTy& source_side, const ParamMap& params, WherePredicates& out) {
  // A relaxed bound is written once, with the implementing side: rustc
  // refuses a parameter relaxed twice.
  const auto* typed = predicate.node.get_if<syntax::PredicateType>();
  ItemNamesUsed used(params);
  used.visit_where_predicate(predicate);
  bool bounded_names_lifetime = false;
  bool traits_name_lifetime = false;
  if (typed != nullptr && used.lifetime && !used.may_borrow) {
    ItemNamesUsed in_bounded(params);
    in_bounded.visit_type(*typed->bounded_ty);
    bounded_names_lifetime = in_bounded.lifetime;
    for (const syntax::TypeParamBound& bound : typed->bounds.items) {
      traits_name_lifetime = traits_name_lifetime || (is_trait_bound(bound) && names_item_lifetime(bound, params));
    }
  }
  bool has_traits = false;
  if (typed != nullptr) {
    for (const syntax::TypeParamBound& bound : typed->bounds.items) {
      if (is_trait_bound(bound)) {
        has_traits = true;
        break;
      }
    }
  }
  if (!has_traits || !(bounded_names_lifetime || traits_name_lifetime)) {
    // The two instances differ in outlives bounds at most.
    out.push_restated(restate_predicate(predicate, implementing_side, params, true));
    out.push_restated(restate_predicate(predicate, source_side, params, false));
    return;
  }

  // The trait bounds, once.
  syntax::WherePredicate traits = predicate;
  auto& traits_typed = traits.node.as_Type;
  traits_typed.bounds = kept_bounds(typed->bounds, [](const auto& bound) { return is_trait_bound(bound); });
  if (bounded_names_lifetime) {
    // The bounded type names the lifetime too: the whole predicate is
    // quantified, in its own binder if it has one.
    ReplaceLifetime to_any(custom_lt(kAnyLifetime), params);
    to_any.fold_where_predicate(traits);
    bind_any_lifetime(traits_typed.lifetimes);
  } else {
    syntax::TypeParamBound* bounds = traits_typed.bounds.items.edit();
    for (std::size_t k = 0; k < traits_typed.bounds.items.size(); ++k) {
      if (names_item_lifetime(bounds[k], params)) make_bound_higher_ranked(bounds[k], params);
    }
  }
  syntax::Fold as_built;
  out.push_restated(restate_predicate(traits, as_built, params, true));

  // The outlives bounds, once a side.
  syntax::WherePredicate outlives = predicate;
  auto& outlives_typed = outlives.node.as_Type;
  outlives_typed.bounds = kept_bounds(typed->bounds, [](const auto& bound) { return !is_trait_bound(bound); });
  if (outlives_typed.bounds.empty()) return;
  out.push_restated(restate_predicate(outlives, implementing_side, params, false));
  out.push_restated(restate_predicate(outlives, source_side, params, false));
}

}  // namespace mintlend::derive
