#include "derive/generator.hpp"


#include "derive/abort.hpp"
#include "derive/compile_error.hpp"
#include "derive/field_by_field.hpp"
#include "derive/helper_attrs.hpp"
#include "derive/impl_params.hpp"
#include "derive/item_bounds.hpp"
#include "derive/refused_fields.hpp"
#include "quote/quote.hpp"
#include "structure/structure.hpp"
#include "syntax/ast.hpp"
#include "syntax/print.hpp"

namespace mintlend::derive {

using tokens::Span;
using tokens::Token;
using tokens::TokenStream;

namespace {

bool any_field_has_clone(const syntax::Fields& fields) {
  for (const syntax::Field& field : fields.fields.items) {
    if (has_attr(field.attrs, "clone")) return true;
  }
  return false;
}

// Read from the input itself: these impls need no variant view (for an
// enum of many variants, building it cost as much as parsing them).
bool any_field_has_clone(const syntax::DeriveInput& input) {
  if (const auto* data = input.data.get_if<syntax::DataStruct>()) return any_field_has_clone(data->fields);
  if (const auto* data_enum = input.data.get_if<syntax::DataEnum>()) {
    for (const syntax::Variant& variant : data_enum->variants.items) {
      if (any_field_has_clone(variant.fields)) return true;
    }
  }
  return false;
}

structure::VariantView variant_view(const syntax::DeriveInput& input) {
  try {
    return structure::VariantView::build(input);
  } catch (const structure::StructureError& error) {
    throw DeriveAbort("failed to build the variant view: " + error.debug_form());
  }
}

TokenStream copy_or_clone_impl(const syntax::DeriveInput& input,
                               const tokens::Vector<syntax::GenericParam>& impl_params,
                               const tokens::Vector<syntax::Ident>& param_names,
                               const tokens::Vector<syntax::Ident>& arg_names, const ParamMap& param_map) {
  const bool clone = any_field_has_clone(input);

  static const quote::Template kBound("#name: #trait + 'static");
  // Bounds on the parameters do not make a generic type `Copy` or `Clone`:
  // a derived `Clone` may also ask it of projections (`T::Out: Clone`), so
  // the type itself is bounded too.
  static const quote::Template kSelfBound("#name<#args>: #trait");
  TokenStream trait_name;
  trait_name.push_ident(clone ? tokens::Text("Clone") : tokens::Text("Copy"));
  const TokenStream args = ident_list(arg_names);
  WherePredicates predicates;
  for (const syntax::Ident& name : param_names) {
    predicates.push_generated(kBound.expand({{"name", name}, {"trait", trait_name}}));
  }
  if (!param_names.empty()) {
    predicates.push_generated(kSelfBound.expand({{"name", input.ident}, {"args", args}, {"trait", trait_name}}));
  }
  // The implementing type is the item itself, so its where clause is
  // repeated once, with nothing renamed.
  for (const syntax::GenericParam& param : impl_params) {
    if (const auto* type_param = param.node.get_if<syntax::TypeParam>()) predicates.note_declared(*type_param);
  }
  if (input.generics.where_clause) {
    syntax::Fold as_written;
    for (const syntax::WherePredicate& predicate : input.generics.where_clause->predicates.items) {
      predicates.push_restated(restate_predicate(predicate, as_written, param_map, true));
    }
  }

  static const quote::Template kCloneBody("this.clone()");
  static const quote::Template kCopyBody("*this");
  static const quote::Template kImpl(
      "impl<#ml, #params> #trait_path<#ml, #name<#args>> for #name<#args> where #bounds {"
      "  fn mint_lend(this: &#ml Self) -> Self { #body }"
      "}");
  return kImpl.expand({{"ml", param_map.own_lifetimes().borrow},
                       {"trait_path", param_map.trait_path()},
                       {"params", impl_param_list(impl_params)},
                       {"name", input.ident},
                       {"args", args},
                       {"bounds", predicates.print_separated()},
                       {"body", clone ? kCloneBody.expand({}) : kCopyBody.expand({})}});
}

// `name`, or when the item already declares it (a parameter of its own
// named `TMLParamC`), the first of `name2`, `name3`, … that it does not:
// declaring a name twice does not compile. Recorded as taken.
tokens::Text unused_name(tokens::StringView name, tokens::Vector<tokens::Text>& taken) {
  tokens::String candidate(name);
  auto is_taken = [&](tokens::StringView text) {
    for (tokens::Text other : taken) {
      if (other == text) return true;
    }
    return false;
  };
  for (int k = 2; is_taken(candidate); ++k) {
    candidate = name;
    candidate.append_decimal(static_cast<long long>(k));
  }
  tokens::Text text = tokens::Text::copy(candidate);
  taken.push_back(text);
  return text;
}

// The implementation's own lifetimes, each the first of `'ml`, `'ml2`, …
// (`'ml_inner`, `'ml_inner2`, …) that the item does not write. The item's
// own lifetime parameter is renamed wherever it stands, so its name is
// free for the borrow and the source; not for the lifetime a higher-ranked
// bound quantifies over, which takes the item's lifetime's place before
// the renaming and would be renamed with it (`T: Tr<'ml_any>` made
// `for<'ml_any> Tr<'ml_any>`, then `for<'ml> Tr<'ml>` in `impl<'ml, …>`).
OwnLifetimes own_lifetimes(const tokens::List<tokens::Text>& lifetimes_in_item, const ParamMap& params) {
  const tokens::Optional<tokens::Text>& item_lifetime = params.item_lifetime();
  tokens::StringView item_name = item_lifetime ? item_lifetime->view() : tokens::StringView();
  if (item_name.starts_with("r#")) item_name.remove_prefix(2);
  tokens::Vector<tokens::Text> taken;
  for (tokens::Text name : lifetimes_in_item) {
    if (!item_lifetime || name != item_name) taken.push_back(name);
  }
  auto free = [&](tokens::StringView name) { return OwnLifetimes::at_call_site(unused_name(name, taken)); };
  OwnLifetimes own;
  own.borrow = free("ml");
  own.source = free("ml_inner");
  if (item_lifetime) taken.push_back(tokens::Text::unowned(item_name));
  own.any = free("ml_any");
  return own;
}

}  // namespace

TokenStream ml_derive_impl(const syntax::DeriveInput& input,
                           const tokens::List<tokens::Text>& lifetimes_in_item) {
  // The impl parameter list: type and const parameters in declaration
  // order, without their defaults; the item type's arguments follow the
  // same order.
  tokens::Vector<syntax::GenericParam> impl_params;
  tokens::Vector<syntax::Ident> param_names;
  tokens::Vector<syntax::Ident> arg_names;
  std::size_t lifetime_count = 0;
  for (const syntax::GenericParam& param : input.generics.params.items) {
    if (const auto* type_param = param.node.get_if<syntax::TypeParam>()) {
      syntax::TypeParam copy = *type_param;
      copy.eq.reset();
      copy.default_type.reset();
      impl_params.push_back(syntax::GenericParam{copy});
      param_names.push_back(type_param->ident);
      arg_names.push_back(type_param->ident);
    } else if (const auto* const_param = param.node.get_if<syntax::ConstParam>()) {
      syntax::ConstParam copy = *const_param;
      copy.eq.reset();
      copy.default_value.reset();
      impl_params.push_back(syntax::GenericParam{copy});
      arg_names.push_back(const_param->ident);
    } else {
      ++lifetime_count;
    }
  }

  // Only a union has no variant view, and it is refused before anything
  // else is looked at. The view itself is built only for the impl that
  // converts field by field.
  if (input.data.holds<syntax::DataUnion>()) variant_view(input);

  MayBorrowAttr may_borrow = get_may_borrow_attr(input.attrs);
  if (may_borrow.error) {
    return CompileError(*may_borrow.error, kMayBorrowListMessage).to_compile_error();
  }
  CratePathAttr crate_path = get_crate_path_attr(input.attrs);
  if (crate_path.error) return CompileError(*crate_path.error, crate_path.message).to_compile_error();

  ParamMap param_map;
  param_map.set_crate_path(crate_path.path);
  if (lifetime_count == 1) {
    for (const syntax::GenericParam& param : input.generics.params.items) {
      if (const auto* lifetime = param.node.get_if<syntax::LifetimeParam>()) {
        param_map.set_item_lifetime(lifetime->lifetime.name.text);
      }
    }
  }
  if (!lifetimes_in_item.empty()) param_map.set_own_lifetimes(own_lifetimes(lifetimes_in_item, param_map));
  tokens::Vector<tokens::Text> taken;  // the item's own parameter names, then the companions
  for (const syntax::GenericParam& param : impl_params) {
    if (const auto* type_param = param.node.get_if<syntax::TypeParam>()) taken.push_back(type_param->ident.text);
    if (const auto* const_param = param.node.get_if<syntax::ConstParam>()) taken.push_back(const_param->ident.text);
  }
  for (syntax::GenericParam& param : impl_params) {
    if (auto* type_param = param.node.get_if<syntax::TypeParam>()) {
      ParamMapEntry entry = param_map_entry(*type_param, may_borrow.set);
      if (entry.fresh) entry.fresh->text = unused_name(entry.fresh->text, taken);
      param_map.insert(entry);
    }
  }
  bool has_may_borrow = false;
  for (const ParamMapEntry& entry : param_map) has_may_borrow = has_may_borrow || entry.fresh.has_value();

  if (lifetime_count == 0 && !has_may_borrow) {
    return copy_or_clone_impl(input, impl_params, param_names, arg_names, param_map);
  }

  if (lifetime_count > 1) {
    Span at = input.generics.lt ? input.generics.lt->span : Span::call_site();
    return CompileError(at, kMultipleLifetimesMessage).to_compile_error();
  }

  const structure::VariantView view = variant_view(input);
  // A refused field gets its error, beside an implementation that holds
  // wherever the item's bounds do: without one, every use of the item
  // would add an error of its own.
  const CompileError refused = refused_fields(view, param_map);
  TokenStream implementation = field_by_field_impl(
      FieldByFieldInputs{input, view, static_cast<tokens::Vector<syntax::GenericParam>&&>(impl_params),
                         static_cast<tokens::Vector<syntax::Ident>&&>(param_names),
                         static_cast<tokens::Vector<syntax::Ident>&&>(arg_names), lifetime_count, param_map,
                         !refused.messages().empty()});
  if (refused.messages().empty()) return implementation;
  TokenStream out = refused.to_compile_error();
  out.append(implementation);
  return out;
}

}  // namespace mintlend::derive
