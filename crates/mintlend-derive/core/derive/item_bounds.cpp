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

// A predicate's tokens as they are compared: texts, kinds and group
// structure, spans and spacing aside, and without a `+` that ends a bound
// list (followed by `>`, `,`, or the end of its group or of the
// predicate). Iterative: the stack holds the ends of the open groups.
tokens::Text comparison_key(const TokenStream& printed) {
  tokens::String key;
  tokens::Vector<std::size_t> group_ends;
  const std::size_t n = printed.size();
  for (std::size_t i = 0; i < n; ++i) {
    while (!group_ends.empty() && group_ends.back() == i) {
      key += '\x02';
      group_ends.pop_back();
    }
    const Token& token = printed[i];
    if (token.is_punct('+')) {
      const std::size_t end = group_ends.empty() ? n : group_ends.back();
      if (i + 1 == end || printed[i + 1].is_punct('>') || printed[i + 1].is_punct(',')) continue;
    }
    key += static_cast<char>('0' + static_cast<int>(token.kind));
    if (token.is_group()) {
      key += static_cast<char>('0' + static_cast<int>(token.delimiter));
      group_ends.push_back(i + 1 + token.group_size);
    } else {
      key += token.text.view();
    }
    key += '\x01';
  }
  return tokens::Text::copy(key);
}

// FNV-1a: keys are short, and their order never shows in the output.
std::uint64_t key_hash(tokens::StringView key) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (char c : key) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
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

bool is_trait_bound(const syntax::TypeParamBound& bound) { return bound.node.holds<syntax::TraitBound>(); }

// What a trait bound asks of the two sides. Written once, for both: a bound
// that names neither the item's lifetime nor a may-borrow parameter, and
// one that names the lifetime only, quantified over it (its two instances
// would differ in lifetimes alone, which rustc cannot choose between). Once
// a side: a bound that names a may-borrow parameter, whose instances name
// different types. Outlives bounds are never trait bounds.
enum class TraitBoundSides : unsigned char { NotATrait, Shared, SharedHigherRanked, OneASide };

TraitBoundSides trait_bound_sides(const syntax::TypeParamBound& bound, const ParamMap& params) {
  if (!is_trait_bound(bound)) return TraitBoundSides::NotATrait;
  ItemNamesUsed used(params);
  used.visit_type_param_bound(bound);
  if (used.may_borrow) return TraitBoundSides::OneASide;
  return used.lifetime ? TraitBoundSides::SharedHigherRanked : TraitBoundSides::Shared;
}

// The bounds of a parameter that is not may-borrow which the parameter list
// writes once, higher-ranked, for both sides.
bool is_declared_higher_ranked(const syntax::TypeParamBound& bound, const ParamMap& params) {
  return trait_bound_sides(bound, params) == TraitBoundSides::SharedHigherRanked;
}

// A bare type parameter of the item that is not may-borrow: the one kind of
// bounded type on which the implementation may relax a bound.
bool is_relaxable(const syntax::Type& ty, const ParamMap& params) {
  const auto* path = ty.node.get_if<syntax::TypePath>();
  const syntax::Ident* name = path != nullptr && !path->qself ? path->path.as_bare_ident() : nullptr;
  const ParamMapEntry* entry = name != nullptr ? params.find(name->text) : nullptr;
  return entry != nullptr && !entry->fresh;
}

// `for<…, 'ml_any>`: the fresh lifetime added to `binder`, made if absent.
void bind_any_lifetime(tokens::Optional<syntax::BoundLifetimes>& binder, const ParamMap& params) {
  if (!binder) {
    binder.emplace();
    binder->for_kw = Token::ident("for");
    binder->lt = Token::punct('<');
    binder->gt = Token::punct('>');
  }
  syntax::LifetimeParam any;
  any.lifetime = params.own_lifetimes().any;
  if (!binder->params.items.empty() && !binder->params.trailing()) binder->params.separators.push_back(Token::punct(','));
  binder->params.items.push_back(syntax::GenericParam{any});
}

// `P: Bounds` for a type parameter `P`.
syntax::WherePredicate param_predicate(const syntax::TypeParam& param, const Bounds& bounds) {
  syntax::PredicateType typed;
  syntax::TypePath bounded;
  bounded.path.segments.items.push_back(syntax::PathSegment{param.ident, {}});
  typed.bounded_ty = syntax::Type{bounded};
  typed.colon = param.colon ? *param.colon : Token::punct(':');
  typed.bounds = bounds;
  return syntax::WherePredicate{typed};
}

// The trait bound, higher-ranked over the item's lifetime.
void make_bound_higher_ranked(syntax::TypeParamBound& bound, const ParamMap& params) {
  ReplaceLifetime to_any(params.own_lifetimes().any, params);
  to_any.fold_type_param_bound(bound);
  bind_any_lifetime(bound.node.as_Trait.lifetimes, params);  // callers pass trait bounds only
}

}  // namespace

void WherePredicates::push_generated(TokenStream predicate) {
  insert_key(predicate);
  predicates_.push_back(predicate);
}

void WherePredicates::push_restated(const tokens::Optional<syntax::WherePredicate>& predicate) {
  if (!predicate) return;
  TokenStream printed = syntax::to_tokens(*predicate);
  if (insert_key(printed)) predicates_.push_back(printed);
}

void WherePredicates::note_declared(const syntax::TypeParam& param) {
  if (param.bounds.empty()) return;
  insert_key(syntax::to_tokens(param_predicate(param, param.bounds)));
}

bool WherePredicates::insert_key(const TokenStream& printed) {
  const tokens::Text key = comparison_key(printed);
  const std::uint64_t hash = key_hash(key.view());
  if (2 * (keys_.size() + 1) > slots_.size()) grow_slots();
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = static_cast<std::size_t>(hash) & mask;
  for (; slots_[slot] != 0; slot = (slot + 1) & mask) {
    const std::size_t k = slots_[slot] - 1;
    if (hashes_[k] == hash && keys_[k] == key) return false;
  }
  slots_[slot] = static_cast<std::uint32_t>(keys_.size() + 1);
  keys_.push_back(key);
  hashes_.push_back(hash);
  return true;
}

void WherePredicates::grow_slots() {
  const std::size_t size = slots_.empty() ? 16 : 2 * slots_.size();
  slots_.clear();
  slots_.resize(size, 0);
  for (std::size_t k = 0; k < keys_.size(); ++k) {
    std::size_t slot = static_cast<std::size_t>(hashes_[k]) & (size - 1);
    while (slots_[slot] != 0) slot = (slot + 1) & (size - 1);
    slots_[slot] = static_cast<std::uint32_t>(k + 1);
  }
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
  Bounds bounds = kept_bounds(param.bounds, [&](const syntax::TypeParamBound& bound) {
    if (is_relaxed_bound(bound)) return false;
    return !(higher_ranked && is_declared_higher_ranked(bound, params));
  });
  if (bounds.empty()) return tokens::none;
  syntax::WherePredicate predicate = param_predicate(param, bounds);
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
    if (!is_declared_higher_ranked(bound, params)) continue;
    if (edited == nullptr) edited = param.bounds.items.edit();
    make_bound_higher_ranked(edited[k], params);
  }
}

void restate_for_both_sides(const syntax::WherePredicate& predicate, ReplaceLifetime& implementing_side,
                            ReplaceLifetimeAndTy& source_side, const ParamMap& params, WherePredicates& out) {
  // A bounded type that names a may-borrow parameter is another type on
  // each side: everything is written once a side. Otherwise the bounds
  // that hold for both sides are written once, quantified over the item's
  // lifetime when the bounded type or one of them names it.
  const auto* typed = predicate.node.get_if<syntax::PredicateType>();
  bool bounded_names_lifetime = false;
  bool quantified = false;
  if (typed != nullptr) {
    ItemNamesUsed in_bounded(params);
    in_bounded.visit_type(*typed->bounded_ty);
    if (!in_bounded.may_borrow) {
      bounded_names_lifetime = in_bounded.lifetime;
      for (const syntax::TypeParamBound& bound : typed->bounds.items) {
        const TraitBoundSides sides = trait_bound_sides(bound, params);
        quantified = quantified || sides == TraitBoundSides::SharedHigherRanked ||
                     (bounded_names_lifetime && sides == TraitBoundSides::Shared);
      }
    }
  }
  if (!quantified) {
    // The two instances differ in outlives bounds, or in the types they
    // name, or not at all. A relaxed bound is written once, with the
    // implementing side: rustc refuses a parameter relaxed twice.
    out.push_restated(restate_predicate(predicate, implementing_side, params, true));
    out.push_restated(restate_predicate(predicate, source_side, params, false));
    return;
  }
  auto shared = [&](const syntax::TypeParamBound& bound) {
    const TraitBoundSides sides = trait_bound_sides(bound, params);
    return sides == TraitBoundSides::Shared || sides == TraitBoundSides::SharedHigherRanked;
  };

  // The shared trait bounds, once.
  syntax::WherePredicate traits = predicate;
  auto& traits_typed = traits.node.as_Type;
  traits_typed.bounds = kept_bounds(typed->bounds, shared);
  if (bounded_names_lifetime || traits_typed.lifetimes) {
    // The bounded type names the lifetime too, or the predicate has a
    // binder of its own, beside which a bound may not have one: the whole
    // predicate is quantified, in its own binder if it has one.
    ReplaceLifetime to_any(params.own_lifetimes().any, params);
    to_any.fold_where_predicate(traits);
    bind_any_lifetime(traits_typed.lifetimes, params);
  } else {
    syntax::TypeParamBound* bounds = traits_typed.bounds.items.edit();
    for (std::size_t k = 0; k < traits_typed.bounds.items.size(); ++k) {
      if (trait_bound_sides(bounds[k], params) == TraitBoundSides::SharedHigherRanked) {
        make_bound_higher_ranked(bounds[k], params);
      }
    }
  }
  syntax::Fold as_built;
  out.push_restated(restate_predicate(traits, as_built, params, true));

  // The outlives bounds and the bounds that name a may-borrow parameter,
  // once a side.
  syntax::WherePredicate sided = predicate;
  auto& sided_typed = sided.node.as_Type;
  sided_typed.bounds = kept_bounds(typed->bounds, [&](const auto& bound) { return !shared(bound); });
  if (sided_typed.bounds.empty()) return;
  out.push_restated(restate_predicate(sided, implementing_side, params, false));
  out.push_restated(restate_predicate(sided, source_side, params, false));
}

}  // namespace mintlend::derive
