// The derive's table of the item's generic parameters: for each type
// parameter, in declaration order, the fresh companion parameter it is
// replaced by when it carries `#[may_borrow]`, or nothing when it is kept as
// is; and the name of the item's one lifetime parameter, if it has one,
// which is the only lifetime the rewriters rename. A vector, not a map:
// lookups are by text and the order is the declaration order, so every walk
// over it is deterministic.
#pragma once


#include "syntax/common.hpp"

namespace mintlend::syntax {
struct Type;
}

namespace mintlend::derive {

// The lifetimes the implementation declares for itself: the borrow
// (`'ml`), the source's data (`'ml_inner`), and the one a higher-ranked
// bound quantifies over (`'ml_any`). An item that already writes one of
// these names (a binder `for<'ml>`) gets the next free one (`'ml2`), since
// a binder that shadows the implementation's lifetime does not compile.
struct OwnLifetimes {
  syntax::Lifetime borrow = at_call_site("ml");
  syntax::Lifetime source = at_call_site("ml_inner");
  syntax::Lifetime any = at_call_site("ml_any");

  static syntax::Lifetime at_call_site(tokens::Text name) {
    return syntax::Lifetime{tokens::Token::punct('\'', tokens::Spacing::Joint),
                            syntax::Ident{name, tokens::Span::call_site()}};
  }
};

struct ParamMapEntry {
  syntax::Ident param;
  // The companion identifier that replaces `param` in the borrowed form;
  // empty for a parameter without `#[may_borrow]`.
  tokens::Optional<syntax::Ident> fresh;
};

class ParamMap {
 public:
  ParamMap() = default;
  explicit ParamMap(tokens::List<ParamMapEntry> entries) : entries_(entries) {}

  // Adds an entry; a later entry for the same name replaces the earlier one's
  // companion but keeps its position.
  void insert(ParamMapEntry entry) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].param.text == entry.param.text) {
        entries_.edit()[i] = entry;
        return;
      }
    }
    entries_.push_back(entry);
  }

  // The entry for the parameter spelled `name` (exact text, `r#` included).
  const ParamMapEntry* find(tokens::StringView name) const {
    for (const ParamMapEntry& entry : entries_) {
      if (entry.param.text == name) return &entry;
    }
    return nullptr;
  }
  bool contains(tokens::StringView name) const { return find(name) != nullptr; }

  // The companion of `name` when it is a may-borrow parameter.
  const syntax::Ident* fresh_for(tokens::StringView name) const {
    const ParamMapEntry* entry = find(name);
    return entry != nullptr && entry->fresh ? &*entry->fresh : nullptr;
  }

  // The item's lifetime parameter, by name without the apostrophe.
  void set_item_lifetime(tokens::Text name) { item_lifetime_ = name; }
  bool is_item_lifetime(tokens::StringView name) const { return item_lifetime_ && *item_lifetime_ == name; }
  const tokens::Optional<tokens::Text>& item_lifetime() const { return item_lifetime_; }

  void set_own_lifetimes(const OwnLifetimes& own) { own_ = own; }
  const OwnLifetimes& own_lifetimes() const { return own_; }

  // The source item type (`Name<'ml_inner, TMLParamC>`), which `Self` in a
  // field stands for on the source side; owned by the caller.
  void set_source_self(const syntax::Type* ty) { source_self_ = ty; }
  const syntax::Type* source_self() const { return source_self_; }

  // The item's `#[mintlend(crate = path)]`, empty when it has none.
  void set_crate_path(const tokens::TokenStream& path) { crate_path_ = path; }
  // The trait as the generated code names it: `mintlend::MintLend`, or
  // `path::MintLend`. Every mention of the trait is written from here.
  tokens::TokenStream trait_path() const;

  const tokens::List<ParamMapEntry>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  // In the current arena: maps are copied, and the names are the tree's.
  tokens::List<ParamMapEntry> entries_;
  tokens::Optional<tokens::Text> item_lifetime_;
  OwnLifetimes own_;
  const syntax::Type* source_self_ = nullptr;
  tokens::TokenStream crate_path_;
};

}  // namespace mintlend::derive
