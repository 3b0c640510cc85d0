#include "derive/item_bounds.hpp"

#include "syntax/ast.hpp"
#include "syntax/print.hpp"

namespace mintlend::derive {

using tokens::Token;
using tokens::TokenStream;

bool is_own_helper_attr(const syntax::Attribute& attr) {
  const syntax::Ident* name = attr.path.as_bare_ident();
  return name != nullptr && *name == "mintlend";
}

bool is_relaxed_bound(const syntax::TypeParamBound& bound) {
  const auto* trait = std::get_if<syntax::TraitBound>(&bound.node);
  if (trait == nullptr) return false;
  for (const Token& token : trait->modifier.tokens) {
    if (token.is_punct('?')) return true;
  }
  return false;
}

namespace {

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

// The bounds without relaxations; a kept bound keeps the `+` written before
// it, the first kept one has none.
syntax::Punctuated<syntax::TypeParamBound> without_relaxed(const syntax::Punctuated<syntax::TypeParamBound>& bounds) {
  syntax::Punctuated<syntax::TypeParamBound> kept;
  for (std::size_t k = 0; k < bounds.items.size(); ++k) {
    if (is_relaxed_bound(bounds.items[k])) continue;
    if (!kept.items.empty()) kept.separators.push_back(k > 0 ? bounds.separators[k - 1] : Token::punct('+'));
    kept.items.push_back(bounds.items[k]);
  }
  return kept;
}

}  // namespace

void WherePredicates::push_generated(syntax::WherePredicate predicate) {
  written_.push_back(syntax::to_tokens(predicate));
  predicates_.push_back(std::move(predicate));
}

void WherePredicates::push_restated(std::optional<syntax::WherePredicate> predicate) {
  if (!predicate) return;
  TokenStream printed = syntax::to_tokens(*predicate);
  if (already_written(printed)) return;
  written_.push_back(std::move(printed));
  predicates_.push_back(std::move(*predicate));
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
  written_.push_back(std::move(printed));
}

bool WherePredicates::already_written(const TokenStream& printed) const {
  for (const TokenStream& written : written_) {
    if (same_texts(written, printed)) return true;
  }
  return false;
}

TokenStream WherePredicates::print_terminated() const {
  TokenStream out;
  for (const syntax::WherePredicate& predicate : predicates_) {
    syntax::print(predicate, out);
    out.push_punct(',');
  }
  return out;
}

TokenStream WherePredicates::print_separated() const {
  TokenStream out;
  for (std::size_t k = 0; k < predicates_.size(); ++k) {
    if (k > 0) out.push_punct(',');
    syntax::print(predicates_[k], out);
  }
  return out;
}

std::optional<syntax::WherePredicate> restate_predicate(const syntax::WherePredicate& predicate,
                                                        RenameParams& rename) {
  syntax::WherePredicate copy = predicate;
  if (auto* typed = std::get_if<syntax::PredicateType>(&copy.node)) {
    typed->bounds = without_relaxed(typed->bounds);
    if (typed->bounds.empty()) return std::nullopt;
  } else {
    auto& lifetime = std::get<syntax::PredicateLifetime>(copy.node);
    if (lifetime.bounds.empty()) return std::nullopt;
  }
  rename.fold_where_predicate(copy);
  return copy;
}

std::optional<syntax::WherePredicate> restate_param_bounds(const syntax::TypeParam& param, RenameParams& rename) {
  syntax::PredicateType typed;
  syntax::TypePath bounded;
  bounded.path.segments.items.push_back(syntax::PathSegment{param.ident, {}});
  typed.bounded_ty = syntax::Type{std::move(bounded)};
  typed.colon = param.colon ? *param.colon : Token::punct(':');
  typed.bounds = without_relaxed(param.bounds);
  if (typed.bounds.empty()) return std::nullopt;
  syntax::WherePredicate predicate{std::move(typed)};
  rename.fold_where_predicate(predicate);
  return predicate;
}

std::optional<syntax::WherePredicate> restate_lifetime_bounds(const syntax::LifetimeParam& param,
                                                              RenameParams& rename) {
  if (param.bounds.empty()) return std::nullopt;
  syntax::PredicateLifetime lifetime;
  lifetime.lifetime = param.lifetime;
  lifetime.colon = param.colon ? *param.colon : Token::punct(':');
  lifetime.bounds = param.bounds;
  if (lifetime.bounds.trailing()) lifetime.bounds.separators.pop_back();
  syntax::WherePredicate predicate{std::move(lifetime)};
  rename.fold_where_predicate(predicate);
  return predicate;
}

}  // namespace mintlend::derive
