#include "derive/field_conversion.hpp"

#include "derive/helper_attrs.hpp"
#include "derive/replace_lifetime.hpp"
#include "derive/type_visitor.hpp"
#include "quote/quote.hpp"
#include "syntax/ast.hpp"
#include "syntax/print.hpp"
#include "syntax/visit.hpp"

namespace mintlend::derive {

using tokens::Span;
using tokens::TokenStream;

namespace {

// `Name`, `Name<…>` or `Self`: the item's own type, whatever its arguments.
bool is_item_type_path(const syntax::TypePath& node, const syntax::Ident& item_name) {
  if (node.qself || node.path.leading_colon || node.path.segments.items.size() != 1) return false;
  const syntax::Ident& name = node.path.segments.items.front().ident;
  return name == item_name || name == "Self";
}

class MentionsItemType : public syntax::Visit {
 public:
  explicit MentionsItemType(const syntax::Ident& item_name) : item_name_(item_name) {}

  void visit_type_path(const syntax::TypePath& node) override {
    if (is_item_type_path(node, item_name_)) {
      found_ = true;
      return;
    }
    Visit::visit_type_path(node);
  }
  bool found() const { return found_; }

 private:
  const syntax::Ident& item_name_;
  bool found_ = false;
};


// The types that a conversion of `ty` converts in turn, for the kinds of
// type whose conversion is made of its parts'; empty for the others.
std::vector<const syntax::Type*> part_types(const syntax::Type& ty) {
  std::vector<const syntax::Type*> parts;
  if (const auto* path = ty.node.get_if<syntax::TypePath>()) {
    // A projection (`<Q as Tr>::X`) is a type of its own.
    if (path->qself) return parts;
    for (const syntax::PathSegment& segment : path->path.segments.items) {
      const auto* args = segment.arguments.get_if<syntax::Ptr<syntax::AngleBracketedArgs>>();
      if (args == nullptr) continue;
      for (const syntax::GenericArgument& arg : (*args)->args.items) {
        if (const auto* type = arg.node.get_if<syntax::Ptr<syntax::Type>>()) parts.push_back(&**type);
      }
    }
  } else if (const auto* reference = ty.node.get_if<syntax::TypeReference>()) {
    parts.push_back(&*reference->elem);
  } else if (const auto* slice = ty.node.get_if<syntax::TypeSlice>()) {
    parts.push_back(&*slice->elem);
  } else if (const auto* array = ty.node.get_if<syntax::TypeArray>()) {
    parts.push_back(&*array->elem);
  } else if (const auto* tuple = ty.node.get_if<syntax::TypeTuple>()) {
    for (const syntax::Type& elem : tuple->elems.items) parts.push_back(&elem);
  } else if (const auto* paren = ty.node.get_if<syntax::TypeParen>()) {
    parts.push_back(&*paren->elem);
  } else if (const auto* group = ty.node.get_if<syntax::TypeGroup>()) {
    parts.push_back(&*group->elem);
  }
  return parts;
}

// The source type as the conversion names it. The source value's type has
// the item's lifetime as `'ml_inner` everywhere, but a reference converts
// only to a reference to the same type, and `&'ml [&'ml str]` is not
// `&'ml_inner [&'ml_inner str]`. So a shared reference whose referent names
// the item's lifetime (or is a trait object, whose elided lifetime is the
// reference's) is written at `'ml` as a whole: the borrowed field coerces
// to that wherever the referent is covariant in the lifetime, which is the
// only case in which the conversion can exist at all.
class SourceArgument : public ReplaceLifetimeAndTy {
 public:
  explicit SourceArgument(const ParamMap& params) : ReplaceLifetimeAndTy(custom_lt("'ml_inner"), params) {}

  void fold_type_reference(syntax::TypeReference& node) override {
    if (node.mut_kw || !node.lifetime || !params_.is_item_lifetime(node.lifetime->name.text) ||
        !(mentions_item_lifetime(*node.elem, params_) || node.elem->node.holds<syntax::TypeTraitObject>())) {
      ReplaceLifetimeAndTy::fold_type_reference(node);
      return;
    }
    ReplaceLifetimeAndTy at_target(custom_lt("'ml"), params_);
    at_target.fold_type_reference(node);
  }

  // `Self` in a field is the implementing type; the source value holds the
  // source item type there.
  void fold_type_path(syntax::TypePath& node) override {
    const syntax::Ident* name = node.qself ? nullptr : node.path.as_bare_ident();
    if (name != nullptr && *name == "Self" && params_.source_self() != nullptr) {
      // The field-by-field implementation makes it as `Name<…>`: a path.
      node = params_.source_self()->node.as_Path;
      return;
    }
    ReplaceLifetimeAndTy::fold_type_path(node);
  }
};

syntax::Type source_argument(const syntax::Type& ty, const ParamMap& params) {
  SourceArgument rewriter(params);
  syntax::Type copy = ty;
  rewriter.fold_type(copy);
  return copy;
}

// A type that the implementation writes: the node, read for the names it
// uses, and its tokens.
struct WrittenType {
  syntax::Type node;
  TokenStream tokens;

  explicit WrittenType(syntax::Type ty) : node(std::move(ty)), tokens(syntax::to_tokens(node)) {}
};

// The item's type parameters that a type names as types of their own. A
// projection (`T::Assoc`, `<T as Tr>::X`) does not count: that it outlives
// `'ml` says nothing about `T`.
class NamedParams : public syntax::Visit {
 public:
  NamedParams(const ParamMap& params, std::vector<std::string>& named) : params_(params), named_(named) {}

  void visit_type_path(const syntax::TypePath& node) override {
    if (node.qself) return;
    const syntax::Path& path = node.path;
    if (!path.leading_colon && !path.segments.items.empty()) {
      const syntax::PathSegment& first = path.segments.items.front();
      if (params_.contains(first.ident.text)) {
        const bool bare = path.segments.items.size() == 1 && !first.has_arguments();
        if (bare && !already_named(first.ident.text)) named_.emplace_back(first.ident.text);
        return;
      }
    }
    Visit::visit_type_path(node);
  }

 private:
  bool already_named(std::string_view name) const {
    for (const std::string& other : named_) {
      if (other == name) return true;
    }
    return false;
  }

  const ParamMap& params_;
  std::vector<std::string>& named_;
};

void push_predicate(const WrittenType& target, const WrittenType& argument, const ParamMap& params,
                    BorrowBounds& borrow_bounds) {
  static const quote::Template kPredicate("#target: mintlend::MintLend<'ml, #argument>");
  BorrowBound bound{kPredicate.expand({{"target", target.tokens}, {"argument", argument.tokens}}), {}};
  NamedParams named(params, bound.named_params);
  named.visit_type(target.node);
  named.visit_type(argument.node);
  borrow_bounds.push_back(std::move(bound));
}

// The predicates a field of a type that holds the item's own type needs.
// The conversion of the item's type is the implementation being written:
// requiring it in its own where clause makes every use overflow, and it
// holds wherever the implementation's other predicates do. So it is left
// out, and what surrounds it is required part by part. The depth is that
// of the parsed type, which the parser bounds.
void push_recursive_field_predicates(const syntax::Type& ty, const syntax::Ident& item_name, const ParamMap& params,
                                     BorrowBounds& borrow_bounds) {
  if (const auto* path = ty.node.get_if<syntax::TypePath>(); path && is_item_type_path(*path, item_name)) return;
  const std::vector<const syntax::Type*> parts = part_types(ty);
  if (!mentions_item_type(ty, item_name) || parts.empty()) {
    const auto [saw_type_param, saw_borrow] = check_type_for_parameters(ty, params);
    if (!saw_type_param) return;
    const WrittenType target(replace_lifetime(ty, custom_lt("'ml"), params));
    if (saw_borrow) {
      push_predicate(target, WrittenType(source_argument(ty, params)), params, borrow_bounds);
    } else {
      push_predicate(target, target, params, borrow_bounds);
    }
    return;
  }
  for (const syntax::Type* part : parts) push_recursive_field_predicates(*part, item_name, params, borrow_bounds);
}

// What the derive writes for a field fails to compile for a reason of the
// field's own: a copy of a type that is not `Copy`, a clone of one that is
// not `Clone`, a conversion from a field that is invariant or
// contravariant in the lifetime (`&'a Cell<&'a str>`), which does not
// coerce to the shorter borrow. The tokens it writes itself are located at
// the field's type, so that rustc reports the field rather than the
// derive; the type's own tokens keep their spans. Hygiene stays the call
// site's, so the binding still resolves to the pattern's.
TokenStream located_at_type(TokenStream tokens, const syntax::Field& field) {
  const Span at = Span::call_site_located_at(structure::field_type_span(field));
  tokens::Token* edited = tokens.tokens.edit();
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (edited[k].span.is_call_site()) edited[k].span = at;
  }
  return tokens;
}

}  // namespace

bool mentions_item_type(const syntax::Type& ty, const syntax::Ident& item_name) {
  MentionsItemType visitor(item_name);
  visitor.visit_type(ty);
  return visitor.found();
}

TokenStream convert_field(const syntax::Field& field, std::size_t index, const syntax::Ident& item_name,
                          const ParamMap& param_map, BorrowBounds& borrow_bounds) {
  const syntax::Ident binding{structure::binding_text(index), Span::call_site()};

  if (has_attr(field.attrs, "clone")) {
    // Without a bound, a parameter's field would clone the reference to it.
    if (check_type_for_parameters(field.ty, param_map).first) {
      static const quote::Template kCloneBound("#source: Clone");
      const TokenStream source =
          syntax::to_tokens(replace_lifetime_and_type(field.ty, custom_lt("'ml_inner"), param_map));
      borrow_bounds.push_back(BorrowBound{kCloneBound.expand({{"source", source}}), {}});
    }
    static const quote::Template kClone("#binding.clone()");
    return located_at_type(kClone.expand({{"binding", binding}}), field);
  }

  const WrittenType target(replace_lifetime(field.ty, custom_lt("'ml"), param_map));
  const WrittenType source(source_argument(field.ty, param_map));
  const auto [saw_type_param, saw_borrow] = check_type_for_parameters(field.ty, param_map);

  if (saw_type_param) {
    if (mentions_item_type(field.ty, item_name)) {
      push_recursive_field_predicates(field.ty, item_name, param_map, borrow_bounds);
    } else {
      push_predicate(target, saw_borrow ? source : target, param_map, borrow_bounds);
    }
  }
  if (saw_type_param || saw_borrow) {
    static const quote::Template kConvert("<#target as mintlend::MintLend<'ml, #source>>::mint_lend(#binding)");
    return located_at_type(
        kConvert.expand({{"target", target.tokens}, {"source", source.tokens}, {"binding", binding}}), field);
  }
  static const quote::Template kCopy("*#binding");
  return located_at_type(kCopy.expand({{"binding", binding}}), field);
}

TokenStream variant_pattern(const structure::VariantInfo& variant) { return variant.pattern(); }

TokenStream variant_construction(const structure::VariantInfo& variant, const ParamMap& param_map,
                                 BorrowBounds& borrow_bounds) {
  const syntax::Ident& item_name = variant.enum_name != nullptr ? *variant.enum_name : *variant.name;
  return variant.construct([&](const structure::BindingInfo& binding) {
    return convert_field(*binding.field, binding.index, item_name, param_map, borrow_bounds);
  });
}

TokenStream variant_arms(const structure::VariantView& view, const ParamMap& param_map,
                         BorrowBounds& borrow_bounds) {
  return view.each_variant([&](const structure::VariantInfo& variant) {
    return variant_construction(variant, param_map, borrow_bounds);
  });
}

}  // namespace mintlend::derive
