// The variant view of a derive input: a struct is one variant named by the
// struct, an enum one variant per enum variant (`Enum::Variant`), each with
// its field kind and its fields, every field bound by reference to
// `__binding_N` in the arm's pattern. A union has no variant view.
//
// The view borrows from the derive input it was built from, which must
// outlive it.
#pragma once


#include "quote/quote.hpp"
#include "syntax/data.hpp"
#include "tokens/error.hpp"
#include "tokens/string.hpp"
#include "tokens/traits.hpp"

namespace mintlend::structure {

using tokens::Span;
using tokens::String;
using tokens::TokenStream;

// What returns one part of the output for an `Arg`.
template <class Arg>
using TokensFor = quote::CallableRef<TokenStream(const Arg&)>;
// What writes one part of the output for an `Arg` at the end of a stream.
template <class Arg>
using WritesFor = quote::CallableRef<void(const Arg&, TokenStream&)>;

// Building the view failed. `debug_form()` is the error as the abort message
// shows it: `Error("message")`.
class StructureError : public tokens::Error {
 public:
  using tokens::Error::Error;
  String debug_form() const;
};

enum class FieldKind : std::uint8_t { Named, Positional, None };

struct BindingInfo {
  const syntax::Field* field = nullptr;
  std::size_t index = 0;  // position within the variant
  // `__binding_N` as the pattern writes it: call-site hygiene, so that the
  // expression's `__binding_N` resolves to the same variable, located at
  // the field's type, where rustc then reports what the field lacks.
  syntax::Ident binding;

  const tokens::List<syntax::Attribute>& attrs() const { return field->attrs; }
  const syntax::Type& type() const { return field->ty; }
  // `__binding_N` at the call site, as expressions refer to it.
  syntax::Ident expr_binding() const { return syntax::Ident{binding.text, Span::call_site()}; }
};

struct VariantInfo {
  const syntax::Ident* enum_name = nullptr;  // absent for a struct
  const syntax::Ident* name = nullptr;       // the variant's (or struct's) name
  FieldKind kind = FieldKind::None;
  // A slice of the view's one list of bindings.
  tokens::List<BindingInfo> bindings;

  // `Name` or `Enum::Variant`: input identifiers, a call-site `::`.
  TokenStream path() const;
  // `PATH { a: ref __binding_0, }`, `PATH(ref __binding_0,)` or `PATH`.
  TokenStream pattern() const;
  // `PATH { a: EXPR0, }`, `PATH(EXPR0,)` or `PATH`; `field_value` is called
  // once per field, in order, after the field's name has been written.
  TokenStream construct(TokensFor<BindingInfo> field_value) const;

  // The same, written at the end of `out`: a large item's output is built
  // in one stream, not in pieces copied into it.
  void write_path(TokenStream& out) const;
  void write_pattern(TokenStream& out) const;
  void write_construction(TokenStream& out, WritesFor<BindingInfo> field_value) const;
};

// In the current arena, as the tree it views.
struct VariantView {
  tokens::List<VariantInfo> variants;

  // Throws StructureError for a union.
  static VariantView build(const syntax::DeriveInput& input);

  // One `PATTERN => { BODY }` per variant, in order, nothing between arms.
  TokenStream each_variant(TokensFor<VariantInfo> body) const;
  // The same written at the end of `out`, `body` writing into `out` too.
  void write_arms(TokenStream& out, WritesFor<VariantInfo> body) const;
};

// The text `__binding_N`.
String binding_name(std::size_t index);
// The same as a token text: for the first fields, from a table made once,
// otherwise copied into the current arena.
tokens::Text binding_text(std::size_t index);

// The span of the first token of a field's type.
Span field_type_span(const syntax::Field& field);

// `tokens` with the tokens written at the call site located at the field's
// type, so that rustc reports an error of theirs at the field rather than
// at the derive; tokens taken from the input keep their spans, and hygiene
// stays the call site's.
TokenStream located_at_field_type(TokenStream tokens, const syntax::Field& field);

}  // namespace mintlend::structure
