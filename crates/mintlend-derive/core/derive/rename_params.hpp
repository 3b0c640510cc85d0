// Restating the item's own bounds for one side of the implementation: the
// item's lifetime parameter becomes the side's lifetime and, on the source
// side, each may-borrow parameter becomes its companion. Unlike the field
// rewriters, only the item's own names change; `'static`, binder
// lifetimes and every other name stay as written.
#pragma once

#include <optional>
#include <string>

#include "derive/param_map.hpp"
#include "syntax/fold.hpp"

namespace mintlend::derive {

class RenameParams : public syntax::Fold {
 public:
  // `lifetime_name` is the item's lifetime parameter without its
  // apostrophe (none: no lifetime is renamed); `companions`, when given,
  // renames every may-borrow parameter to its companion.
  RenameParams(std::optional<std::string> lifetime_name, syntax::Lifetime replacement,
               const ParamMap* companions)
      : lifetime_name_(std::move(lifetime_name)), replacement_(std::move(replacement)), companions_(companions) {}

  void fold_lifetime(syntax::Lifetime& node) override;
  void fold_type_path(syntax::TypePath& node) override;
  void fold_expr_path(syntax::ExprPath& node) override;

 private:
  // Renames the first segment of `path` when it names a may-borrow parameter.
  void rename_leading_param(syntax::Path& path) const;

  std::optional<std::string> lifetime_name_;
  syntax::Lifetime replacement_;
  const ParamMap* companions_;
};

}  // namespace mintlend::derive
