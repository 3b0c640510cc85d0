// Types of the item's name in a field. The item is written `Self`, by its
// bare name or as `self::Name`. A path from the crate's root or from a
// parent module (`crate::m::Name`, `super::Name`, a macro's
// `$crate::Name`) names a type of another module far more often (a wrapper
// of a same-named type), and so does one from a module's name
// (`inner::Name`, as after a `use`): they are converted as other types.
// The derive cannot resolve modules, so a path of the first kind, which
// may also be the item written in full, is checked in the generated code:
// where it names the item itself, rustc reports it at the field, asking
// for `Self`.
#pragma once


#include "structure/structure.hpp"
#include "syntax/types.hpp"

namespace mintlend::derive {

// Whether the path type is the item itself: `Self`, `Name<…>` or
// `self::Name<…>`, whatever the arguments.
bool is_item_type_path(const syntax::TypePath& node, const syntax::Ident& item_name);

// Whether the path type reaches a type of the item's name from the crate's
// root or a parent module: another type, or the item written in full.
bool is_same_named_path(const syntax::TypePath& node, const syntax::Ident& item_name);

// For each same-named path that a converted field writes (each distinct
// one once), a block with a trait over the item type, implemented for the
// item and for that type, written at the end of `out`: the two
// implementations overlap, and rustc refuses them at the field, exactly
// when the path is the item.
// `self_type` is the item with its own parameters (`Name<'a, T>`), which
// `Self` stands for in the item's bounds.
void write_same_named_checks(const syntax::DeriveInput& input, const structure::VariantView& view,
                             const syntax::Type& self_type, tokens::TokenStream& out);

}  // namespace mintlend::derive
