// Fields that no form of the field-by-field implementation can lend. They
// are refused with an error of the derive's own at the field: left to the
// generated code, they fail there with messages that name only the derive.
#pragma once

#include "derive/compile_error.hpp"
#include "derive/param_map.hpp"
#include "structure/structure.hpp"

namespace mintlend::derive {

inline constexpr tokens::StringView kCloneOfMayBorrowMessage =
    "#[mintlend(clone)] on a field that names a may_borrow parameter (or `Self`): the clone would be of the "
    "source's type; remove the attribute to convert the field";
inline constexpr tokens::StringView kReferenceToItemMessage =
    "a reference to the item's own type cannot be lent in an item with a may_borrow parameter: "
    "a reference is minted only from a reference to the same type (a `Box` of it can be)";

// For an item with a may-borrow parameter, one message per field that
// cannot be lent, in variant and field order; none for any other item.
//   - A `#[mintlend(clone)]` field whose type names a may-borrow parameter
//     or `Self`: the source holds the companions there, and its clone is of
//     another type than the field's. At the attribute's `#`.
//   - A shared reference (`&'a Self`, `Option<&'a Node<'a, T>>`) to a type
//     that holds the item's own and that the source side writes otherwise:
//     a reference converts only from a reference to the same type, and the
//     conversion of the item's own type is never required (it is the one
//     being written). At the reference's `&`.
CompileError refused_fields(const structure::VariantView& view, const ParamMap& params);

}  // namespace mintlend::derive
