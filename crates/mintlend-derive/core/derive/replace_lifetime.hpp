// Rewriters of the types and bounds that the implementation writes twice,
// once for each side: the item's lifetime parameter becomes the side's
// lifetime (the target form), and on the source side every use of a
// may-borrow type parameter becomes its companion. Only the item's own
// names change: `'static`, `'_`, lifetimes a `for<…>` binder declares and
// loop labels name something else and stay as written. The functions
// return a fresh copy and leave their argument untouched.
#pragma once


#include "derive/param_map.hpp"
#include "syntax/fold.hpp"

namespace mintlend::derive {

// A lifetime from its source text, apostrophe included ("'ml"). Both of
// its tokens carry the call-site span. The text must be in static storage
// (the callers pass literals): the name views it, so that what is written
// with it outlives the scratch arena it may be made in.
syntax::Lifetime custom_lt(tokens::StringView text);

// Writes the item's lifetime parameter (named in `params`) as `replacement`
// wherever it is used; an item without one keeps every lifetime.
class ReplaceLifetime : public syntax::Fold {
 public:
  ReplaceLifetime(syntax::Lifetime replacement, const ParamMap& params)
      : params_(params), replacement_(replacement) {}

  void fold_lifetime(syntax::Lifetime& node) override;
  // Labels live in a namespace of their own, even when spelled like the
  // item's lifetime.
  void fold_label(syntax::Label&) override {}
  void fold_label_use(syntax::Lifetime&) override {}
  // A macro's tokens stay as written, but for the item's lifetime (a
  // `'a` there can only be it: labels do not cross into a type macro).
  void fold_type_macro(syntax::TypeMacro& node) override;
  // A bare trait object (`Send + 'a`, old code) is written with `dyn`: the
  // tokens the derive writes read as its own edition's, in which a bare
  // one is no type, and the type must mean what the item wrote.
  void fold_type_trait_object(syntax::TypeTraitObject& node) override;

 protected:
  const ParamMap& params_;

 private:
  syntax::Lifetime replacement_;
};

// A copy of `ty` with the item's lifetime written as `lifetime`.
syntax::Type replace_lifetime(const syntax::Type& ty, syntax::Lifetime lifetime, const ParamMap& params);

// As ReplaceLifetime, and a may-borrow parameter becomes its companion
// (with the companion's span) where it is a type of its own (`T`) and where
// it starts a path (`T::Assoc`, the value path `T::LEN`): the source value
// holds the companion's types there.
class ReplaceLifetimeAndTy : public ReplaceLifetime {
 public:
  ReplaceLifetimeAndTy(syntax::Lifetime replacement, const ParamMap& params)
      : ReplaceLifetime(replacement, params) {}

  void fold_type_path(syntax::TypePath& node) override;
  void fold_expr_path(syntax::ExprPath& node) override;

 private:
  void rename_leading_param(syntax::Path& path) const;
};

// A copy of `ty` with the item's lifetime written as `lifetime` and every
// may-borrow parameter written as its companion from `params`.
syntax::Type replace_lifetime_and_type(const syntax::Type& ty, syntax::Lifetime lifetime, const ParamMap& params);

// Writes `Self` as `self_type`, the item with its own parameters
// (`Name<'a, T>`): in the item's own bounds `Self` is the item, which the
// implementation names at two lifetimes and with two sets of parameters.
// `self_type` must be a path type and outlive the rewriter.
class ReplaceSelf : public syntax::Fold {
 public:
  explicit ReplaceSelf(const syntax::Type& self_type) : self_type_(self_type) {}

  void fold_type_path(syntax::TypePath& node) override;

 private:
  const syntax::Type& self_type_;
};

// Whether the type written as `node` is `Self` itself (not `Self::X`).
bool is_self_type(const syntax::TypePath& node);

// The item's type parameter that `path` starts with (`T`, `T::Assoc`), if
// any: `T<u8>`, `::T` and `m::T` are not the parameter.
const ParamMapEntry* leading_param(const syntax::Path& path, const ParamMap& params);

// Whether `tokens[k]` starts the item's lifetime, written as macro tokens
// (an apostrophe, joint, then the name).
bool is_item_lifetime_at(const tokens::List<tokens::Token>& tokens, std::size_t k, const ParamMap& params);

}  // namespace mintlend::derive
