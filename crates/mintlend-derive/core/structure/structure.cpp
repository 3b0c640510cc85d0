#include "structure/structure.hpp"

#include "quote/quote.hpp"
#include "syntax/ast.hpp"
#include "syntax/print.hpp"
#include "tokens/arena.hpp"

namespace mintlend::structure {

using tokens::Delimiter;

String StructureError::debug_form() const {
  String out = "Error(\"";
  for (char c : message()) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  out += "\")";
  return out;
}

String binding_name(std::size_t index) {
  String out = "__binding_";
  out.append_decimal(static_cast<unsigned long long>(index));
  return out;
}

tokens::Text binding_text(std::size_t index) {
  // Every field of every variant is bound: building the name each time
  // cost more than the rest of the view.
  constexpr std::size_t kTabled = 64;
  constexpr std::size_t kLength = 12;  // `__binding_NN`
  struct Table {
    char names[kTabled][kLength];
    constexpr Table() : names() {
      for (std::size_t k = 0; k < kTabled; ++k) {
        for (std::size_t i = 0; i < 10; ++i) names[k][i] = "__binding_"[i];
        names[k][10] = static_cast<char>(k < 10 ? '0' + k : '0' + k / 10);
        names[k][11] = static_cast<char>('0' + k % 10);
      }
    }
  };
  if (index >= kTabled) return tokens::Text::copy(binding_name(index));
  static constexpr Table kTable;
  return tokens::Text::unowned(tokens::StringView(kTable.names[index], index < 10 ? 11 : 12));
}

Span field_type_span(const syntax::Field& field) {
  // Only the span is kept: the printed type goes with its scratch arena.
  tokens::ArenaScope scratch;
  TokenStream ty = syntax::to_tokens(field.ty);
  return ty.empty() ? Span::call_site() : ty[0].span;
}

TokenStream located_at_field_type(TokenStream tokens, const syntax::Field& field) {
  const Span at = Span::call_site_located_at(field_type_span(field));
  tokens::Token* edited = tokens.tokens.edit();
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (edited[k].span.is_call_site()) edited[k].span = at;
  }
  return tokens;
}

namespace {

FieldKind kind_of(const syntax::Fields& fields) {
  switch (fields.kind) {
    case syntax::FieldsKind::Named: return FieldKind::Named;
    case syntax::FieldsKind::Unnamed: return FieldKind::Positional;
    case syntax::FieldsKind::Unit: return FieldKind::None;
  }
  return FieldKind::None;
}

// The variant's bindings go to the end of `all`, which has room for them:
// the variant's list is a slice of it.
VariantInfo make_variant(const syntax::Ident* enum_name, const syntax::Ident& name, const syntax::Fields& fields,
                         tokens::List<BindingInfo>& all) {
  VariantInfo variant;
  variant.enum_name = enum_name;
  variant.name = &name;
  variant.kind = kind_of(fields);
  std::size_t first = all.size();
  for (std::size_t k = 0; k < fields.fields.items.size(); ++k) {
    const syntax::Field& field = fields.fields.items[k];
    all.push_back(BindingInfo{
        &field, k,
        syntax::Ident{binding_text(k), Span::call_site_located_at(field_type_span(field))}});
  }
  variant.bindings = all.slice(first, all.size() - first);
  return variant;
}

// Writes `PATH`, then the entries in the variant's delimiters, each entry
// followed by a comma; `entry` writes one field's part after `NAME:`.
template <class Entry>
void write_variant(const VariantInfo& variant, TokenStream& out, Entry&& entry) {
  variant.write_path(out);
  if (variant.kind == FieldKind::None) return;
  std::size_t group = out.open_group(variant.kind == FieldKind::Named ? Delimiter::Brace : Delimiter::Parenthesis);
  for (const BindingInfo& binding : variant.bindings) {
    if (variant.kind == FieldKind::Named) {
      out.push(quote::ident_token(*binding.field->ident));
      out.push_punct(':');
    }
    entry(binding, out);
    out.push_punct(',');
  }
  out.close_group(group);
}

}  // namespace

void VariantInfo::write_path(TokenStream& out) const {
  if (enum_name != nullptr) {
    out.push(quote::ident_token(*enum_name));
    quote::push_op(out, "::");
  }
  out.push(quote::ident_token(*name));
}

void VariantInfo::write_pattern(TokenStream& out) const {
  // Its size is known: a struct of many fields does not grow its stream
  // by doubling here, leaving the outgrown buffers behind.
  const std::size_t per_field = kind == FieldKind::Named ? 5 : 3;
  out.tokens.reserve_more((enum_name != nullptr ? 4 : 1) + (kind == FieldKind::None ? 0 : 1 + per_field * bindings.size()));
  write_variant(*this, out, [](const BindingInfo& binding, TokenStream& into) {
    // rustc reports a field that does not coerce to the shorter borrow at
    // the binding (`&'a Cell<&'a str>`): the whole `ref __binding_N` is
    // located at the field's type.
    into.push_ident("ref", binding.binding.span);
    into.push(quote::ident_token(binding.binding));
  });
}

void VariantInfo::write_construction(TokenStream& out, WritesFor<BindingInfo> field_value) const {
  write_variant(*this, out, field_value);
}

TokenStream VariantInfo::path() const {
  TokenStream out;
  write_path(out);
  return out;
}

TokenStream VariantInfo::pattern() const {
  TokenStream out;
  write_pattern(out);
  return out;
}

TokenStream VariantInfo::construct(TokensFor<BindingInfo> field_value) const {
  TokenStream out;
  write_construction(out, [&](const BindingInfo& binding, TokenStream& into) { into.append(field_value(binding)); });
  return out;
}

VariantView VariantView::build(const syntax::DeriveInput& input) {
  VariantView view;
  // All bindings in one list, sized once: every variant's is a slice of it.
  tokens::List<BindingInfo> all;
  if (const auto* data = input.data.get_if<syntax::DataStruct>()) {
    all.reserve(data->fields.fields.items.size());
    view.variants.push_back(make_variant(nullptr, input.ident, data->fields, all));
  } else if (const auto* data_enum = input.data.get_if<syntax::DataEnum>()) {
    std::size_t fields = 0;
    for (const syntax::Variant& variant : data_enum->variants.items) fields += variant.fields.fields.items.size();
    all.reserve(fields);
    view.variants.reserve(data_enum->variants.items.size());
    for (const syntax::Variant& variant : data_enum->variants.items) {
      view.variants.push_back(make_variant(&input.ident, variant.ident, variant.fields, all));
    }
  } else {
    throw StructureError("unexpected unsupported untagged union");
  }
  return view;
}

void VariantView::write_arms(TokenStream& out, WritesFor<VariantInfo> body) const {
  for (const VariantInfo& variant : variants) {
    variant.write_pattern(out);
    quote::push_op(out, "=>");
    std::size_t group = out.open_group(Delimiter::Brace);
    body(variant, out);
    out.close_group(group);
  }
}

TokenStream VariantView::each_variant(TokensFor<VariantInfo> body) const {
  TokenStream out;
  write_arms(out, [&](const VariantInfo& variant, TokenStream& into) { into.append(body(variant)); });
  return out;
}

}  // namespace mintlend::structure
