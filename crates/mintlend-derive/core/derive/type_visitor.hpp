// Whether a field's type mentions a type parameter of the item, and
// whether it borrows: uses the item's lifetime parameter, or a may-borrow
// parameter.
#pragma once

#include "derive/param_map.hpp"
#include "syntax/visit.hpp"

namespace mintlend::derive {

// Read-only walk that records what it meets; the flags only ever go from
// false to true.
class TypeVisitor : public syntax::Visit {
 public:
  explicit TypeVisitor(const ParamMap& params) : params_(params) {}

  void visit_lifetime(const syntax::Lifetime& node) override;
  void visit_type_path(const syntax::TypePath& node) override;
  // Labels are not lifetimes, whatever their spelling.
  void visit_label(const syntax::Label&) override {}
  void visit_label_use(const syntax::Lifetime&) override {}
  // The item's lifetime written inside a type macro (`text_of!('a)`).
  void visit_type_macro(const syntax::TypeMacro& node) override;

  bool saw_type_param() const { return saw_type_param_; }
  bool saw_borrow() const { return saw_borrow_; }

 private:
  const ParamMap& params_;
  bool saw_type_param_ = false;
  bool saw_borrow_ = false;
};

struct ParameterUse {
  bool saw_type_param = false;
  bool saw_borrow = false;

  friend bool operator==(const ParameterUse&, const ParameterUse&) = default;
};

// What `ty` uses. The walk always goes through the whole type.
ParameterUse check_type_for_parameters(const syntax::Type& ty, const ParamMap& params);

// What of the item's own names a type or a bound uses, as the rewriters
// see them: the item's lifetime (labels aside, a type macro's tokens
// included), and a may-borrow parameter where it is a type or starts a
// path (`T`, `T::Assoc`, the value path `T::LEN`).
class ItemNamesUsed : public syntax::Visit {
 public:
  explicit ItemNamesUsed(const ParamMap& params) : params_(params) {}

  void visit_lifetime(const syntax::Lifetime& node) override;
  void visit_label(const syntax::Label&) override {}
  void visit_label_use(const syntax::Lifetime&) override {}
  void visit_type_macro(const syntax::TypeMacro& node) override;
  void visit_type_path(const syntax::TypePath& node) override;
  void visit_expr_path(const syntax::ExprPath& node) override;

  bool lifetime = false;
  bool may_borrow = false;

 private:
  void note_path(const syntax::Path& path);
  const ParamMap& params_;
};

// Whether `ty` uses the item's lifetime parameter, `Self` included.
bool mentions_item_lifetime(const syntax::Type& ty, const ParamMap& params);

}  // namespace mintlend::derive
