// The field-by-field implementation: from the item at `'ml_inner` (each
// may-borrow parameter replaced by its companion) to the item at `'ml`,
// rebuilding every variant in a match on `*this`.
#pragma once

#include <vector>

#include "derive/param_map.hpp"
#include "structure/structure.hpp"
#include "syntax/data.hpp"

namespace mintlend::derive {

struct FieldByFieldInputs {
  const syntax::DeriveInput& input;
  const structure::VariantView& view;
  std::vector<syntax::TypeParam> impl_params;  // edited by param_map_entry; companions are appended
  std::vector<syntax::Ident> param_names;
  std::size_t lifetime_count = 0;  // 0 or 1
  const ParamMap& param_map;
};

tokens::TokenStream field_by_field_impl(FieldByFieldInputs inputs);

}  // namespace mintlend::derive
