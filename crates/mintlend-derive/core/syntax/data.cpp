// The derive input: attributes, visibility, `struct` / `enum` / `union`,
// the name, generics, the where clause where Rust places it (before a
// brace body or `;`, after the fields of a tuple struct), fields and
// variants. Also the public entry points of parse.hpp.
#include "syntax/data.hpp"

#include "syntax/ast.hpp"
#include "syntax/keywords.hpp"
#include "syntax/parse.hpp"
#include "syntax/parsers.hpp"
#include "syntax/print_internal.hpp"

namespace mintlend::syntax {

namespace {

// The contents of `pub(…)` when they make a restriction: `crate`, `self`,
// `super`, or `in path`. Otherwise (`pub (u8, u16)`) the group is a type.
bool is_visibility_restriction(const Cursor& c) {
  Cursor inner = c;
  inner = inner.enter_group();
  if (inner.peek_ident("in")) return true;
  const Token* t = inner.peek();
  if (!t || !(t->is_ident("crate") || t->is_ident("self") || t->is_ident("super"))) return false;
  return inner.peek(1) == nullptr;
}

}  // namespace

namespace {

Visibility parse_plain_visibility(Cursor& c);

// An invisible group in visibility position that holds a visibility or
// nothing: what `$v:vis` becomes. Other invisible groups (a `$i:item`)
// are left to the caller.
bool peek_visibility_group(const Cursor& c) {
  const Token* g = c.peek();
  if (!g || !g->is_group(Delimiter::None)) return false;
  Cursor ahead = c;
  Cursor inner = ahead.enter_group();
  if (inner.eof()) return true;
  if (!inner.peek_ident("pub") && !inner.peek_ident("crate")) return false;
  try {
    parse_plain_visibility(inner);
  } catch (const ParseError&) {
    return false;
  }
  return inner.eof();
}

}  // namespace

Visibility parse_visibility(Cursor& c) {
  if (peek_visibility_group(c)) {
    const Token& g = *c.peek();
    GroupToken group{g.delimiter, g.span};
    Cursor inner = c.enter_group();
    Visibility vis = parse_plain_visibility(inner);
    expect_end(inner);
    vis.group = group;
    return vis;
  }
  return parse_plain_visibility(c);
}

namespace {

Visibility parse_plain_visibility(Cursor& c) {
  Visibility vis;
  if (c.peek_ident("pub")) {
    vis.pub_kw = c.next();
    if (const Token* g = c.peek(); g && g->is_group(Delimiter::Parenthesis) && is_visibility_restriction(c)) {
      VisRestriction restriction;
      restriction.paren = GroupToken{g->delimiter, g->span};
      Cursor inner = c.enter_group();
      if (inner.peek_ident("in")) restriction.in_kw = inner.next();
      restriction.path = parse_path(inner, PathStyle::Mod);
      expect_end(inner);
      vis.restriction = Ptr<VisRestriction>(restriction);
    }
    return vis;
  }
  if (c.peek_ident("crate")) {
    // The old `crate` visibility; `crate::x` is a path.
    Cursor ahead = c;
    ahead.next();
    if (!ahead.peek_op("::")) vis.pub_kw = c.next();
  }
  return vis;
}

}  // namespace

namespace {

// At most how many entries the comma-separated contents at the cursor
// hold: one more than the commas at this level (a comma inside a type's
// angle brackets counts too, so it may be more). Reserving that many
// spares a long enum or struct the doubling of its lists, which in the
// arena leaves every outgrown buffer behind: a 65536-variant enum took
// twice its final size, and as much again in copying.
std::size_t max_entries(const Cursor& c) {
  std::size_t commas = 0;
  for (std::size_t i = c.position(); i < c.end_position(); i = c.stream().next_sibling(i)) {
    if (c.stream()[i].is_punct(',')) ++commas;
  }
  return commas + 1;
}

// Reserves room in `list` for the entries at the cursor.
template <class T, class P>
void reserve_entries(Punctuated<T, P>& list, const Cursor& c) {
  if (c.eof()) return;
  std::size_t n = max_entries(c);
  list.items.reserve(n);
  list.separators.reserve(n);
}

Field parse_field(Cursor& c, bool named) {
  auto guard = c.nest();
  Field field;
  field.attrs = parse_outer_attributes(c);
  field.vis = parse_visibility(c);
  if (named) {
    if (c.peek_ident("unsafe")) field.unsafe_kw = c.next();
    field.ident = parse_ident(c);
    field.colon = expect_punct(c, ':');
  }
  field.ty = parse_type(c);
  if (named && c.peek_punct('=') && !c.peek_op("==")) {
    field.eq = c.next();
    field.default_value = Ptr<Expr>(parse_expr(c));
  }
  return field;
}

Fields parse_fields(Cursor& c, bool named) {
  auto guard = c.nest();
  Fields fields;
  const Token& g = *c.peek();
  fields.kind = named ? FieldsKind::Named : FieldsKind::Unnamed;
  fields.delim = GroupToken{g.delimiter, g.span};
  Cursor inner = c.enter_group();
  reserve_entries(fields.fields, inner);
  while (!inner.eof()) {
    fields.fields.items.push_back(parse_field(inner, named));
    if (inner.eof()) break;
    if (!inner.peek_punct(',')) fail_expected(inner, named ? "`,` or `}`" : "`,` or `)`");
    fields.fields.separators.push_back(inner.next());
  }
  return fields;
}

}  // namespace

Fields parse_named_fields(Cursor& c) {
  if (!c.peek_group(Delimiter::Brace)) fail_expected(c, "`{`");
  return parse_fields(c, true);
}

Fields parse_unnamed_fields(Cursor& c) {
  if (!c.peek_group(Delimiter::Parenthesis)) fail_expected(c, "`(`");
  return parse_fields(c, false);
}

Variant parse_variant(Cursor& c) {
  auto guard = c.nest();
  Variant v;
  v.attrs = parse_outer_attributes(c);
  v.vis = parse_visibility(c);
  v.ident = parse_ident(c);
  if (c.peek_group(Delimiter::Brace)) {
    v.fields = parse_named_fields(c);
  } else if (c.peek_group(Delimiter::Parenthesis)) {
    v.fields = parse_unnamed_fields(c);
  }
  if (c.peek_punct('=') && !c.peek_op("==")) {
    Discriminant discriminant;
    discriminant.eq = c.next();
    discriminant.value = Ptr<Expr>(parse_expr(c));
    v.discriminant = Ptr<Discriminant>(discriminant);
  }
  return v;
}

namespace {

// The item's generics. Only 2015 code can declare a type or const
// parameter named `dyn` (from 2018 on it is a keyword; `r#dyn` is spelled
// apart), so tokens of no known edition that do are read as 2015 from the
// generics on: `dyn::Out` is then the parameter's associated type, not
// `dyn ::Out`. The generics are read again in case a bound already held
// such a path.
Generics parse_item_generics(Cursor& c) {
  if (c.edition() != EditionMode::Any) return parse_generics(c);
  const Cursor start = c;
  Generics generics = parse_generics(c);
  for (const GenericParam& param : generics.params.items) {
    const Ident* name = nullptr;
    if (const auto* type_param = param.node.get_if<TypeParam>()) name = &type_param->ident;
    if (const auto* const_param = param.node.get_if<ConstParam>()) name = &const_param->ident;
    if (name && tokens::same_chars(name->text, "dyn")) {
      c = start.with_edition(EditionMode::Rust2015);
      return parse_generics(c);
    }
  }
  return generics;
}

}  // namespace

DeriveInput parse_derive_input_node(Cursor& c) {
  DeriveInput input;
  input.attrs = parse_outer_attributes(c);
  input.vis = parse_visibility(c);
  if (c.peek_ident("struct")) {
    DataStruct data;
    data.struct_kw = c.next();
    input.ident = parse_ident(c);
    input.generics = parse_item_generics(c);
    if (c.peek_ident("where")) {
      input.generics.where_clause = parse_where_clause(c);
      if (c.peek_punct(';')) {
        data.semi = c.next();
      } else {
        data.fields = parse_named_fields(c);
      }
    } else if (c.peek_punct(';')) {
      data.semi = c.next();
    } else if (c.peek_group(Delimiter::Brace)) {
      data.fields = parse_named_fields(c);
    } else if (c.peek_group(Delimiter::Parenthesis)) {
      data.fields = parse_unnamed_fields(c);
      input.generics.where_clause = parse_where_clause(c);
      data.semi = expect_punct(c, ';');
    } else {
      fail_expected(c, "`where`, `{`, `(` or `;`");
    }
    input.data = data;
  } else if (c.peek_ident("enum")) {
    DataEnum data;
    data.enum_kw = c.next();
    input.ident = parse_ident(c);
    input.generics = parse_item_generics(c);
    input.generics.where_clause = parse_where_clause(c);
    const Token* g = c.peek();
    if (!g || !g->is_group(Delimiter::Brace)) fail_expected(c, "`{`");
    data.brace = GroupToken{g->delimiter, g->span};
    Cursor inner = c.enter_group();
    reserve_entries(data.variants, inner);
    while (!inner.eof()) {
      data.variants.items.push_back(parse_variant(inner));
      if (inner.eof()) break;
      if (!inner.peek_punct(',')) fail_expected(inner, "`,` or `}`");
      data.variants.separators.push_back(inner.next());
    }
    input.data = data;
  } else if (c.peek_ident("union")) {
    DataUnion data;
    data.union_kw = c.next();
    input.ident = parse_ident(c);
    input.generics = parse_item_generics(c);
    input.generics.where_clause = parse_where_clause(c);
    data.fields = parse_named_fields(c);
    input.data = data;
  } else {
    fail_expected(c, "`struct`, `enum` or `union`");
  }
  return input;
}

// ---- public entry points -----------------------------------------------------

namespace {

template <class Parse>
auto parse_whole(const TokenStream& input, MaybeEdition edition, Parse&& parse) {
  DepthBudget budget;
  Cursor c(input, budget, edition_mode(edition));
  auto node = parse(c);
  expect_end(c);
  return node;
}

}  // namespace

DeriveInput parse_derive_input(const TokenStream& input, MaybeEdition edition) {
  return parse_whole(input, edition, [](Cursor& c) { return parse_derive_input_node(c); });
}
Type parse_type(const TokenStream& input, MaybeEdition edition) {
  return parse_whole(input, edition, [](Cursor& c) { return parse_type(c); });
}
WherePredicate parse_where_predicate(const TokenStream& input, MaybeEdition edition) {
  return parse_whole(input, edition, [](Cursor& c) { return parse_where_predicate_node(c); });
}
TypeParam parse_type_param(const TokenStream& input, MaybeEdition edition) {
  return parse_whole(input, edition, [](Cursor& c) { return parse_type_param_node(c); });
}
Path parse_type_path(const TokenStream& input, MaybeEdition edition) {
  return parse_whole(input, edition, [](Cursor& c) { return parse_path(c, PathStyle::Type); });
}
GenericParam parse_generic_param(const TokenStream& input, MaybeEdition edition) {
  return parse_whole(input, edition, [](Cursor& c) { return parse_generic_param(c); });
}
Expr parse_expr(const TokenStream& input, MaybeEdition edition) {
  return parse_whole(input, edition, [](Cursor& c) { return parse_expr(c); });
}

// ---- printing --------------------------------------------------------------

using namespace printing;

void print(const Visibility& node, TokenStream& out) {
  auto plain = [&] {
    token(node.pub_kw, out);
    if (node.restriction) {
      const VisRestriction& restriction = **node.restriction;
      group(restriction.paren, out, [&] {
        token(restriction.in_kw, out);
        print(restriction.path, out);
      });
    }
  };
  if (node.group) {
    group(*node.group, out, plain);
  } else {
    plain();
  }
}

void print(const Field& node, TokenStream& out) {
  attributes(node.attrs, out);
  print(node.vis, out);
  token(node.unsafe_kw, out);
  if (node.ident) ident(*node.ident, out);
  token(node.colon, out);
  print(node.ty, out);
  token(node.eq, out);
  if (node.default_value) print(**node.default_value, out);
}

void print(const Fields& node, TokenStream& out) {
  if (node.kind == FieldsKind::Unit) return;
  group(node.delim, out, [&] { punctuated(node.fields, out); });
}

void print(const Variant& node, TokenStream& out) {
  attributes(node.attrs, out);
  print(node.vis, out);
  ident(node.ident, out);
  print(node.fields, out);
  if (node.discriminant) {
    token((*node.discriminant)->eq, out);
    print(*(*node.discriminant)->value, out);
  }
}

void print(const DeriveInput& node, TokenStream& out) {
  attributes(node.attrs, out);
  print(node.vis, out);
  auto where = [&] {
    if (node.generics.where_clause) print(*node.generics.where_clause, out);
  };
  // The keyword, the name and the generics.
  auto head = [&](const Token& keyword) {
    token(keyword, out);
    ident(node.ident, out);
    print(node.generics, out);
  };
  switch (node.data.kind) {
    case DataKind::Struct: {
      const DataStruct& data = node.data.as_Struct;
      head(data.struct_kw);
      if (data.fields.kind == FieldsKind::Unnamed) {
        print(data.fields, out);
        where();
      } else {
        where();
        print(data.fields, out);
      }
      token(data.semi, out);
      break;
    }
    case DataKind::Enum: {
      const DataEnum& data = node.data.as_Enum;
      head(data.enum_kw);
      where();
      group(data.brace, out, [&] { punctuated(data.variants, out); });
      break;
    }
    case DataKind::Union: {
      const DataUnion& data = node.data.as_Union;
      head(data.union_kw);
      where();
      print(data.fields, out);
      break;
    }
  }
}

}  // namespace mintlend::syntax
