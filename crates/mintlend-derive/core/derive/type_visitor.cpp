#include "derive/type_visitor.hpp"

namespace mintlend::derive {

void TypeVisitor::visit_lifetime(const syntax::Lifetime& node) {
  // `'_`, binder lifetimes and labels all count: only `'static` is known
  // not to borrow from the source.
  if (node.name.text != "static") saw_borrow_ = true;
}

void TypeVisitor::visit_type_path(const syntax::TypePath& node) {
  // A qualified path (`<T as Tr>::X`, `<T>::X`) is never the parameter
  // itself; its self type is reached by the descent below.
  const syntax::Ident* name = node.qself ? nullptr : node.path.as_bare_ident();
  if (const ParamMapEntry* entry = name != nullptr ? params_.find(name->text) : nullptr) {
    saw_type_param_ = true;
    if (entry->fresh) saw_borrow_ = true;
  }
  Visit::visit_type_path(node);
}

std::pair<bool, bool> check_type_for_parameters(const syntax::Type& ty, const ParamMap& params) {
  TypeVisitor visitor(params);
  visitor.visit_type(ty);
  return {visitor.saw_type_param(), visitor.saw_borrow()};
}

}  // namespace mintlend::derive
