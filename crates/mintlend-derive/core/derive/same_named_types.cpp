/*
 * Turns each field path that might be the item spelled in full into a compile-time question for
 * rustc. write_same_named_checks walks the fields it is given with SameNamedPaths, which records
 * matching paths, and stops there when none is found. Otherwise it builds the item's parameters,
 * arguments and where clause once, and expands them into one const block per recorded path. The
 * two path predicates look only at the spelling of a path and resolve nothing.
 */
#include "derive/same_named_types.hpp"

#include "derive/helper_attrs.hpp"
#include "derive/impl_params.hpp"
#include "derive/replace_lifetime.hpp"
#include "quote/quote.hpp"
#include "syntax/ast.hpp"
#include "syntax/print.hpp"
#include "syntax/visit.hpp"

namespace mintlend::derive {

using tokens::Span;
using tokens::Token;
using tokens::TokenStream;

namespace {

// `crate::m::Name<…>`, `super::Name<…>`, `$crate::Name<…>`: from the
// crate's root or a parent module, through modules, which take no
// arguments.
bool is_rooted_path_to(const syntax::TypePath& node, const syntax::Ident& item_name) {
  if (node.qself || node.path.leading_colon) return false;
  const auto& segments = node.path.segments.items;
  // A one-segment path is left to is_item_type_path. The first segment is tested below, so with an
  // item `Node`, `super::Node` passes while `inner::Node` and `self::m::Node` do not.
  if (segments.size() < 2 || segments.back().ident != item_name) return false;
  const syntax::Ident& root = segments.front().ident;
  if (!(root == "crate" || root == "super" || root == "$crate")) return false;
  // The loop stops before the last segment, the only one that may have arguments:
  // `crate::m::Node<T>` passes, `crate::m<u8>::Node` does not.
  for (std::size_t k = 0; k + 1 < segments.size(); ++k) {
    if (segments[k].has_arguments()) return false;
  }
  return true;
}

// The distinct same-named paths that the converted fields write, each with
// the field it is first met in.
class SameNamedPaths : public syntax::Visit {
 public:
  struct Found {
    const syntax::TypePath* path;
    TokenStream printed;
    const syntax::Field* field;
  };

  explicit SameNamedPaths(const syntax::Ident& item_name) : item_name_(item_name) {}

  void visit_converted_field(const syntax::Field& field) {
    // Set before the walk, because visit_type_path stores this pointer in what it finds and
    // write_same_named_checks dereferences it.
    field_ = &field;
    visit_type(field.ty);
  }

  void visit_type_path(const syntax::TypePath& node) override {
    if (is_same_named_path(node, item_name_)) {
      TokenStream printed = syntax::to_tokens(syntax::Type{node});
      bool seen = false;
      for (const Found& other : found) seen = seen || same_texts(other.printed, printed);
      if (!seen) found.push_back(Found{&node, printed, field_});
    }
    // The descent goes on after a match, since the arguments can hold further paths:
    // `super::Node<crate::Node<T>>` gives two entries, the outer one first.
    Visit::visit_type_path(node);
  }

  tokens::Vector<Found> found;

 private:
  // Spans are left out of the comparison, so the same path written in two fields counts once and
  // keeps the first field.
  static bool same_texts(const TokenStream& a, const TokenStream& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i].kind != b[i].kind || a[i].text != b[i].text || a[i].delimiter != b[i].delimiter) return false;
    }
    return true;
  }

  const syntax::Ident& item_name_;
  const syntax::Field* field_ = nullptr;
};

}  // namespace

bool is_item_type_path(const syntax::TypePath& node, const syntax::Ident& item_name) {
  if (node.qself || node.path.leading_colon) return false;
  const auto& segments = node.path.segments.items;
  if (segments.size() == 1) return segments[0].ident == item_name || segments[0].ident == "Self";
  // `self::Node<T>` is accepted, `self::m::Node` is not; a path without segments also ends here,
  // as false.
  return segments.size() == 2 && segments[0].ident == "self" && !segments[0].has_arguments() &&
         segments[1].ident == item_name;
}

bool is_same_named_path(const syntax::TypePath& node, const syntax::Ident& item_name) {
  return is_rooted_path_to(node, item_name);
}

void write_same_named_checks(const syntax::DeriveInput& input, const structure::VariantView& view,
                             const syntax::Type& self_type, TokenStream& out) {
  SameNamedPaths paths(input.ident);
  for (const structure::VariantInfo& variant : view.variants) {
    for (const structure::BindingInfo& binding : variant.bindings) {
      // A clone field is not converted, so its paths need no check.
      if (!has_attr(binding.field->attrs, "clone")) paths.visit_converted_field(*binding.field);
    }
  }
  if (paths.found.empty()) return;

  // Both implementations declare the item's parameters with its bounds,
  // under which the field's type is well-formed; the trait takes the item
  // type itself, which constrains each parameter and, in the header, lends
  // both implementations the outlives bounds rustc infers for the item.
  ReplaceSelf self_written_out(self_type);
  syntax::Generics generics = input.generics;
  // In the implementation for the found path, `Self` would mean that path's type, so the bounds
  // must name the item outright. The fold edits in place, hence the copy of the generics.
  self_written_out.fold_generics(generics);
  TokenStream params;
  TokenStream item_args;
  for (const syntax::GenericParam& param : generics.params.items) {
    // Both lists grow in step: `'a, T: Clone, const N: usize` declares the parameters, while the
    // matching arguments are the bare names `'a, T, N`.
    if (!params.empty()) params.push_punct(',');
    if (!item_args.empty()) item_args.push_punct(',');
    if (const auto* lifetime = param.node.get_if<syntax::LifetimeParam>()) {
      syntax::LifetimeParam plain = *lifetime;
      plain.attrs = {};
      syntax::print(plain, params);
      syntax::print(lifetime->lifetime, item_args);
      continue;
    }
    print_impl_param(param, params);
    if (const auto* type_param = param.node.get_if<syntax::TypeParam>()) {
      item_args.push(quote::ident_token(type_param->ident));
    } else if (const auto* const_param = param.node.get_if<syntax::ConstParam>()) {
      item_args.push(quote::ident_token(const_param->ident));
    }
  }
  TokenStream where;
  // Without a where clause the stream stays empty and `#where` adds nothing to either
  // implementation.
  if (input.generics.where_clause) {
    syntax::WhereClause clause = *input.generics.where_clause;
    self_written_out.fold_where_clause(clause);
    syntax::print(clause, where);
  }

  // One trait a path: two paths may name the same other type.
  static const quote::Template kCheck(
      "const _: () = {"
      "  trait WriteSelfWhereTheItemNamesItself<Type: ?Sized> {}"
      "  impl<#params> WriteSelfWhereTheItemNamesItself<#name<#item_args> > for #name<#item_args> #where {}"
      "  #other"
      "};");
  static const quote::Template kOther(
      "impl<#params> WriteSelfWhereTheItemNamesItself<#name<#item_args> > for #path #where {}");
  // For an item `Node<T>` with a field `Box<super::Node<T>>`, the block implements the trait for
  // `Node<T>` and for `super::Node<T>`; two different types coexist, one type reached twice
  // conflicts. Only the second implementation is tied to the field's location.
  for (const SameNamedPaths::Found& found : paths.found) {
    const TokenStream other = structure::located_at_field_type(kOther.expand({{"params", params},
                                                              {"name", input.ident},
                                                              {"item_args", item_args},
                                                              {"path", found.printed},
                                                              {"where", where}}),
                                               *found.field);
    kCheck.expand_into(
        out, {{"params", params}, {"name", input.ident}, {"item_args", item_args}, {"where", where}, {"other", other}});
  }
}

}  // namespace mintlend::derive
