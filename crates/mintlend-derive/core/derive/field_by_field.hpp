// The field-by-field implementation: from the item at `'ml_inner` (each
// may-borrow parameter replaced by its companion) to the item at `'ml`,
// rebuilding every variant in a match on `*this`.
#pragma once


#include "derive/param_map.hpp"
#include "structure/structure.hpp"
#include "syntax/data.hpp"

namespace mintlend::derive {

struct FieldByFieldInputs {
  const syntax::DeriveInput& input;
  const structure::VariantView& view;
  // Type and const parameters in declaration order, the type parameters
  // edited by param_map_entry; the companions are declared after them.
  tokens::Vector<syntax::GenericParam> impl_params;
  tokens::Vector<syntax::Ident> param_names;  // the type parameters
  tokens::Vector<syntax::Ident> arg_names;    // type and const parameters, in declaration order
  std::size_t lifetime_count = 0;          // 0 or 1
  const ParamMap& param_map;
  // The implementation written beside the errors of refused fields: the
  // item's own bounds and the companions' only, and a body that never
  // runs, so that the refusal is the one error and the item's uses do not
  // add theirs.
  bool fallback = false;
};

tokens::TokenStream field_by_field_impl(FieldByFieldInputs inputs);

}  // namespace mintlend::derive
