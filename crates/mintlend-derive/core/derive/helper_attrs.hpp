// Readers of the `mintlend` helper attribute: the `clone` mark on fields,
// `may_borrow` on type parameters and `may_borrow(A, B)` lists on the item.
// Only an attribute's list contents are read, never its name, so
// `#[other(clone)]` counts like `#[mintlend(clone)]`; every use the derive
// gives no meaning to is passed over silently. `crate = path` on the item is
// the exception: it is read under the name `mintlend` only, since other
// derives (serde's) take a `crate = ...` of their own.
#pragma once


#include "derive/param_map.hpp"
#include "syntax/generics.hpp"

namespace mintlend::derive {

// The names listed in the item's `may_borrow(...)` lists: each name once,
// in order of first mention.
class MayBorrowSet {
 public:
  void insert(const syntax::Ident& name) {
    if (!contains(name.text)) names_.push_back(name);
  }
  bool contains(tokens::StringView name) const {
    for (const syntax::Ident& existing : names_) {
      if (existing.text == name) return true;
    }
    return false;
  }
  const tokens::List<syntax::Ident>& names() const { return names_; }
  bool empty() const { return names_.empty(); }

 private:
  tokens::List<syntax::Ident> names_;
};

// Either the item-level may-borrow set or, for a malformed list, the span
// of that attribute's `#`.
struct MayBorrowAttr {
  MayBorrowSet set;
  tokens::Optional<tokens::Span> error;
};

// Whether an attribute in the list is `#[path(word)]` (any delimiter) with
// exactly that one identifier inside.
bool has_attr(const tokens::List<syntax::Attribute>& attrs, tokens::StringView word);
// The first such attribute, or null.
const syntax::Attribute* find_attr(const tokens::List<syntax::Attribute>& attrs, tokens::StringView word);

// Reads the item's `may_borrow(...)` lists; stops at the first malformed one.
MayBorrowAttr get_may_borrow_attr(const tokens::List<syntax::Attribute>& attrs);

// The item's `#[mintlend(crate = path)]`: the path, with its own spans, or
// nothing when no such attribute is written; or, for a malformed or repeated
// one, the span of its `#` and what to write instead.
struct CratePathAttr {
  tokens::TokenStream path;
  tokens::Optional<tokens::Span> error;
  tokens::StringView message;
};
inline constexpr tokens::StringView kCratePathMessage =
    "#[mintlend(crate = ...)] takes the path by which this crate reaches mintlend, without quotes, like so: "
    "`#[mintlend(crate = ::ml)]`";
inline constexpr tokens::StringView kCratePathTwiceMessage = "#[mintlend(crate = ...)] is written more than once";
CratePathAttr get_crate_path_attr(const tokens::List<syntax::Attribute>& attrs);

// For a may-borrow parameter: rebuilds its bounds in reverse without
// `?Sized` (new `+` at the call site between them) and returns its entry
// with the companion `<name>MLParamC` at the name's span. Any other
// parameter is left unchanged and gets an entry without companion.
ParamMapEntry param_map_entry(syntax::TypeParam& param, const MayBorrowSet& set);

// `T` gives `TMLParamC`; a raw `r#T` gives the raw `r#TMLParamC`.
syntax::Ident companion_ident(const syntax::Ident& param);

}  // namespace mintlend::derive
