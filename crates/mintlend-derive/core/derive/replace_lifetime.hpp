// Rewriters of a field's type: every lifetime written in it becomes one
// given lifetime (the target form), and additionally every bare use of a
// may-borrow type parameter becomes its companion (the source form).
// Both return a fresh copy and leave their argument untouched.
#pragma once

#include <string_view>

#include "derive/param_map.hpp"
#include "syntax/fold.hpp"

namespace mintlend::derive {

// A lifetime from its source text, apostrophe included ("'ml"). Both of
// its tokens carry the call-site span.
syntax::Lifetime custom_lt(std::string_view text);

// Replaces every lifetime it meets, whatever its name or place: written
// lifetimes, `'static`, `'_`, binder declarations and loop labels alike.
class ReplaceLifetime : public syntax::Fold {
 public:
  explicit ReplaceLifetime(syntax::Lifetime replacement) : replacement_(std::move(replacement)) {}

  void fold_lifetime(syntax::Lifetime& node) override;

 private:
  syntax::Lifetime replacement_;
};

// A copy of `ty` with every lifetime in it written as `lifetime`.
syntax::Type replace_lifetime(const syntax::Type& ty, syntax::Lifetime lifetime);

// As ReplaceLifetime, and a type written as the bare name of a may-borrow
// parameter becomes that parameter's companion (with the companion's span).
class ReplaceLifetimeAndTy : public syntax::Fold {
 public:
  ReplaceLifetimeAndTy(syntax::Lifetime replacement, const ParamMap& params)
      : replacement_(std::move(replacement)), params_(params) {}

  void fold_lifetime(syntax::Lifetime& node) override;
  void fold_type_path(syntax::TypePath& node) override;

 private:
  syntax::Lifetime replacement_;
  const ParamMap& params_;
};

// A copy of `ty` with every lifetime written as `lifetime` and every bare
// use of a may-borrow parameter written as its companion from `params`.
syntax::Type replace_lifetime_and_type(const syntax::Type& ty, syntax::Lifetime lifetime, const ParamMap& params);

}  // namespace mintlend::derive
