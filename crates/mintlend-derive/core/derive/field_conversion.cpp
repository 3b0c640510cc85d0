#include "derive/field_conversion.hpp"

#include "derive/helper_attrs.hpp"
#include "derive/replace_lifetime.hpp"
#include "derive/same_named_types.hpp"
#include "derive/type_visitor.hpp"
#include "quote/quote.hpp"
#include "syntax/ast.hpp"
#include "syntax/print.hpp"
#include "syntax/visit.hpp"
#include "tokens/arena.hpp"

namespace mintlend::derive {

using tokens::Span;
using tokens::TokenStream;

namespace {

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
tokens::Vector<const syntax::Type*> part_types(const syntax::Type& ty) {
  tokens::Vector<const syntax::Type*> parts;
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

// A trait object that writes no lifetime bound (`dyn Fn(u8)`, also in
// parentheses or a macro's invisible group: `(dyn Fn(u8) + Send)`): behind
// a reference, its lifetime is the reference's.
bool is_object_with_elided_lifetime(const syntax::Type& ty) {
  const syntax::Type* inner = &ty;
  for (;;) {
    if (const auto* paren = inner->node.get_if<syntax::TypeParen>()) {
      inner = &*paren->elem;
    } else if (const auto* group = inner->node.get_if<syntax::TypeGroup>()) {
      inner = &*group->elem;
    } else {
      break;
    }
  }
  const auto* object = inner->node.get_if<syntax::TypeTraitObject>();
  if (object == nullptr) return false;
  for (const syntax::TypeParamBound& bound : object->bounds.items) {
    if (bound.node.holds<syntax::Lifetime>()) return false;
  }
  return true;
}

// The companions that the source side writes for the may-borrow
// parameters a type names, where the source rewriter renames them (`T`,
// `T::Assoc`, the value path `T::LEN`), each once.
class CompanionsNamed : public syntax::Visit {
 public:
  CompanionsNamed(const ParamMap& params, tokens::List<syntax::Ident>& named)
      : params_(params), named_(named) {}

  void visit_type_path(const syntax::TypePath& node) override {
    if (!node.qself) note(node.path);
    Visit::visit_type_path(node);
  }
  void visit_expr_path(const syntax::ExprPath& node) override {
    if (!node.qself && node.path.segments.items.size() > 1) note(node.path);
    Visit::visit_expr_path(node);
  }

 private:
  void note(const syntax::Path& path) {
    const ParamMapEntry* entry = leading_param(path, params_);
    if (entry == nullptr || !entry->fresh) return;
    for (const syntax::Ident& other : named_) {
      if (other == *entry->fresh) return;
    }
    named_.push_back(*entry->fresh);
  }

  const ParamMap& params_;
  tokens::List<syntax::Ident>& named_;
};

// The source side of a field's type: the item's lifetime at `'ml_inner`,
// each may-borrow parameter its companion, and `Self`, which in a field is
// the implementing type, the source item type that the source value holds
// there.
class SourceSide : public ReplaceLifetimeAndTy {
 public:
  explicit SourceSide(const ParamMap& params) : ReplaceLifetimeAndTy(params.own_lifetimes().source, params) {}

  void fold_type_path(syntax::TypePath& node) override {
    if (is_self_type(node) && params_.source_self() != nullptr) {
      // The field-by-field implementation makes it as `Name<…>`: a path.
      node = params_.source_self()->node.as_Path;
      return;
    }
    ReplaceLifetimeAndTy::fold_type_path(node);
  }
};

// The source type as the conversion names it. The source value's type has
// the item's lifetime as `'ml_inner` everywhere, but a reference converts
// only to a reference to the same type, and `&'ml [&'ml str]` is not
// `&'ml_inner [&'ml_inner str]`. So a shared reference whose referent names
// the item's lifetime (or is a trait object whose elided lifetime is the
// reference's) is written at `'ml` as a whole: the borrowed field coerces
// to that wherever the referent is covariant in the lifetime, which is the
// only case in which the conversion can exist at all.
// Such a reference is well-formed only if its referent outlives `'ml`, so
// the companions written there must: each is noted in `at_borrow`, once.
class SourceArgument : public SourceSide {
 public:
  SourceArgument(const ParamMap& params, tokens::List<syntax::Ident>& at_borrow)
      : SourceSide(params), at_borrow_(at_borrow) {}

  void fold_type_reference(syntax::TypeReference& node) override {
    if (node.mut_kw || !node.lifetime || !params_.is_item_lifetime(node.lifetime->name.text) ||
        !(mentions_item_lifetime(*node.elem, params_) || is_object_with_elided_lifetime(*node.elem))) {
      SourceSide::fold_type_reference(node);
      return;
    }
    CompanionsNamed named(params_, at_borrow_);
    named.visit_type(*node.elem);
    ReplaceLifetimeAndTy at_target(params_.own_lifetimes().borrow, params_);
    at_target.fold_type_reference(node);
  }

 private:
  tokens::List<syntax::Ident>& at_borrow_;
};

// The source type of `ty`; the companions that must outlive `'ml` for it
// to be well-formed are added to `at_borrow`.
syntax::Type source_argument(const syntax::Type& ty, const ParamMap& params,
                             tokens::List<syntax::Ident>& at_borrow) {
  SourceArgument rewriter(params, at_borrow);
  syntax::Type copy = ty;
  rewriter.fold_type(copy);
  return copy;
}

// A type that the implementation writes: the node, read for the names it
// uses, and its tokens.
struct WrittenType {
  syntax::Type node;
  TokenStream tokens;

  explicit WrittenType(syntax::Type ty) : node(ty), tokens(syntax::to_tokens(node)) {}
};

// The item's type parameters that a type names as types of their own. A
// projection (`T::Assoc`, `<T as Tr>::X`) does not count: that it outlives
// `'ml` says nothing about `T`.
class NamedParams : public syntax::Visit {
 public:
  NamedParams(const ParamMap& params, tokens::List<tokens::Text>& named) : params_(params), named_(named) {}

  void visit_type_path(const syntax::TypePath& node) override {
    if (node.qself) return;
    const syntax::Path& path = node.path;
    if (!path.leading_colon && !path.segments.items.empty()) {
      const syntax::PathSegment& first = path.segments.items.front();
      if (params_.contains(first.ident.text)) {
        const bool bare = path.segments.items.size() == 1 && !first.has_arguments();
        if (bare && !already_named(first.ident.text)) named_.push_back(first.ident.text);
        return;
      }
    }
    Visit::visit_type_path(node);
  }

 private:
  bool already_named(tokens::StringView name) const {
    for (tokens::Text other : named_) {
      if (other == name) return true;
    }
    return false;
  }

  const ParamMap& params_;
  tokens::List<tokens::Text>& named_;
};

void push_predicate(const WrittenType& target, const WrittenType& argument,
                    const tokens::List<syntax::Ident>& companions_at_borrow, const ParamMap& params,
                    BorrowBounds& borrow_bounds) {
  static const quote::Template kPredicate("#target: #trait_path<#ml, #argument>");
  BorrowBound bound{
      kPredicate.expand({{"target", target.tokens},
                         {"trait_path", params.trait_path()},
                         {"ml", params.own_lifetimes().borrow},
                         {"argument", argument.tokens}}),
      {},
      companions_at_borrow};
  NamedParams named(params, bound.named_params);
  named.visit_type(target.node);
  named.visit_type(argument.node);
  borrow_bounds.push_back(bound);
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
  const tokens::Vector<const syntax::Type*> parts = part_types(ty);
  if (!mentions_item_type(ty, item_name) || parts.empty()) {
    const auto [saw_type_param, saw_borrow] = check_type_for_parameters(ty, params);
    if (!saw_type_param) return;
    const WrittenType target(replace_lifetime(ty, params.own_lifetimes().borrow, params));
    tokens::List<syntax::Ident> at_borrow;
    if (saw_borrow) {
      push_predicate(target, WrittenType(source_argument(ty, params, at_borrow)), at_borrow, params,
                     borrow_bounds);
    } else {
      push_predicate(target, target, at_borrow, params, borrow_bounds);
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
// the field's type (`located_at_field_type`), so that rustc reports the
// field rather than the derive. Hygiene stays the call site's, so the
// binding still resolves to the pattern's.
TokenStream field_value(const syntax::Field& field, const syntax::Ident& binding, const syntax::Ident& item_name,
                        const ParamMap& param_map, BorrowBounds& borrow_bounds) {
  if (has_attr(field.attrs, "clone")) {
    // Without a bound, a parameter's field would clone the reference to it.
    if (check_type_for_parameters(field.ty, param_map).saw_type_param) {
      static const quote::Template kCloneBound("#source: Clone");
      SourceSide source_side(param_map);
      syntax::Type source_type = field.ty;
      source_side.fold_type(source_type);
      const TokenStream source = syntax::to_tokens(source_type);
      borrow_bounds.push_back(BorrowBound{kCloneBound.expand({{"source", source}}), {}, {}});
    }
    static const quote::Template kClone("#binding.clone()");
    return structure::located_at_field_type(kClone.expand({{"binding", binding}}), field);
  }

  const WrittenType target(replace_lifetime(field.ty, param_map.own_lifetimes().borrow, param_map));
  tokens::List<syntax::Ident> at_borrow;
  const WrittenType source(source_argument(field.ty, param_map, at_borrow));
  const auto [saw_type_param, saw_borrow] = check_type_for_parameters(field.ty, param_map);

  if (saw_type_param) {
    if (mentions_item_type(field.ty, item_name)) {
      push_recursive_field_predicates(field.ty, item_name, param_map, borrow_bounds);
    } else {
      push_predicate(target, saw_borrow ? source : target,
                     saw_borrow ? at_borrow : tokens::List<syntax::Ident>{}, param_map, borrow_bounds);
    }
  }
  if (saw_type_param || saw_borrow) {
    static const quote::Template kConvert(
        "<#target as #trait_path<#ml, #source>>::mint_lend(#binding)");
    return structure::located_at_field_type(kConvert.expand({{"target", target.tokens},
                                            {"trait_path", param_map.trait_path()},
                                            {"ml", param_map.own_lifetimes().borrow},
                                            {"source", source.tokens},
                                            {"binding", binding}}),
                           field);
  }
  static const quote::Template kCopy("*#binding");
  return structure::located_at_field_type(kCopy.expand({{"binding", binding}}), field);
}

// The list's elements in a list of their own, of their size, in the
// current arena.
template <class T>
tokens::List<T> copy_of(const tokens::List<T>& list) {
  tokens::List<T> copy;
  if (list.empty()) return copy;
  copy.reserve(list.size());
  copy.append(list);
  return copy;
}

}  // namespace

bool mentions_item_type(const syntax::Type& ty, const syntax::Ident& item_name) {
  MentionsItemType visitor(item_name);
  visitor.visit_type(ty);
  return visitor.found();
}

void write_field_conversion(const syntax::Field& field, const syntax::Ident& binding, const syntax::Ident& item_name,
                            const ParamMap& param_map, BorrowBounds& borrow_bounds, TokenStream& out) {
  // The rewritten types and their tokens, several times the size of what
  // is kept, are made in a scratch arena that goes once the field is
  // written (the next field reuses its memory); the value and the
  // predicates are copied into the arena that was current. Every text they
  // view is the input's or static.
  tokens::Arena& kept = tokens::current_arena();
  const std::size_t first_bound = borrow_bounds.size();
  tokens::ArenaScope scratch;
  const TokenStream value = field_value(field, binding, item_name, param_map, borrow_bounds);
  tokens::UseArena keep(kept);
  out.append(value);
  for (std::size_t k = first_bound; k < borrow_bounds.size(); ++k) {
    borrow_bounds[k].predicate.tokens = copy_of(borrow_bounds[k].predicate.tokens);
    borrow_bounds[k].named_params = copy_of(borrow_bounds[k].named_params);
    borrow_bounds[k].companions_at_borrow = copy_of(borrow_bounds[k].companions_at_borrow);
  }
}

TokenStream convert_field(const syntax::Field& field, std::size_t index, const syntax::Ident& item_name,
                          const ParamMap& param_map, BorrowBounds& borrow_bounds) {
  TokenStream out;
  write_field_conversion(field, syntax::Ident{structure::binding_text(index), Span::call_site()}, item_name,
                         param_map, borrow_bounds, out);
  return out;
}

TokenStream variant_pattern(const structure::VariantInfo& variant) { return variant.pattern(); }

namespace {

// The arms of a large item go into one stream. Grown by doubling, it would
// leave outgrown buffers of about its final size behind in the arena, and
// could lack the room for the where clause, which goes in after the arms
// (see field_by_field.cpp) and would make it move once more. So whenever
// it is about to run out of room, it grows to what the fields written so
// far project for all of them, their predicates included, and an eighth
// more (at most sixteen times its size at once, should the first fields
// be the largest by far).
class ArmsRoom {
 public:
  ArmsRoom(const structure::VariantView& view, const BorrowBounds& bounds) : counted_bounds_(bounds.size()) {
    for (const structure::VariantInfo& variant : view.variants) {
      units_ += variant.bindings.empty() ? 1 : variant.bindings.size();
    }
  }

  // Before the next field, or a variant without fields, is written (the
  // first variant's pattern comes before, and a struct's is as large as
  // its fields: what is measured starts here).
  void before_next(TokenStream& out, const BorrowBounds& bounds) {
    for (; counted_bounds_ < bounds.size(); ++counted_bounds_) {
      predicate_tokens_ += bounds[counted_bounds_].predicate.size() + 1;  // and its comma
    }
    if (done_ == 0) start_ = out.size();
    if (done_ != 0) {
      const std::size_t per_unit = (out.size() - start_ + predicate_tokens_) / done_ + 1;
      if (out.tokens.room() < per_unit + predicate_tokens_) {
        std::size_t rest = per_unit * (units_ - done_);
        rest = rest + rest / 8 < kMaxGrowth * out.size() ? rest + rest / 8 : kMaxGrowth * out.size();
        out.tokens.reserve_more(predicate_tokens_ + rest + kSlack);
      }
    }
    ++done_;
  }

 private:
  static constexpr std::size_t kMaxGrowth = 16;
  // For the predicates that do not come from fields (a few a parameter).
  static constexpr std::size_t kSlack = 256;

  std::size_t start_ = 0;
  std::size_t counted_bounds_;
  std::size_t units_ = 0;
  std::size_t done_ = 0;
  std::size_t predicate_tokens_ = 0;
};

void write_variant_construction(const structure::VariantInfo& variant, const ParamMap& param_map,
                                BorrowBounds& borrow_bounds, TokenStream& out, ArmsRoom* room) {
  const syntax::Ident& item_name = variant.enum_name != nullptr ? *variant.enum_name : *variant.name;
  if (room != nullptr && variant.bindings.empty()) room->before_next(out, borrow_bounds);
  variant.write_construction(out, [&](const structure::BindingInfo& binding, TokenStream& into) {
    if (room != nullptr) room->before_next(into, borrow_bounds);
    write_field_conversion(*binding.field, binding.expr_binding(), item_name, param_map, borrow_bounds, into);
  });
}

}  // namespace

TokenStream variant_construction(const structure::VariantInfo& variant, const ParamMap& param_map,
                                 BorrowBounds& borrow_bounds) {
  TokenStream out;
  write_variant_construction(variant, param_map, borrow_bounds, out, nullptr);
  return out;
}

void write_variant_arms(const structure::VariantView& view, const ParamMap& param_map, BorrowBounds& borrow_bounds,
                        TokenStream& out) {
  ArmsRoom room(view, borrow_bounds);
  view.write_arms(out, [&](const structure::VariantInfo& variant, TokenStream& into) {
    write_variant_construction(variant, param_map, borrow_bounds, into, &room);
  });
}

TokenStream variant_arms(const structure::VariantView& view, const ParamMap& param_map,
                         BorrowBounds& borrow_bounds) {
  TokenStream out;
  write_variant_arms(view, param_map, borrow_bounds, out);
  return out;
}

}  // namespace mintlend::derive
