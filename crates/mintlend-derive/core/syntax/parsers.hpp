// The parsers of every syntax category, each reading from a Cursor. The
// public entry points of parse.hpp wrap these; other parsers of the
// syntax layer call them directly. Each parser leaves the cursor after
// what it read and throws ParseError on failure.
#pragma once


#include "syntax/cursor.hpp"
#include "syntax/data.hpp"

namespace mintlend::syntax {

struct Pat;
struct Stmt;
struct Item;
struct Block;
struct Label;

// ---- tokens --------------------------------------------------------------

// Any identifier token, keywords included.
Ident parse_any_ident(Cursor& c);
// An identifier that is not a keyword (raw identifiers are fine).
Ident parse_ident(Cursor& c);
bool peek_lifetime(const Cursor& c, std::size_t n = 0);
Lifetime parse_lifetime(Cursor& c);
// A punct `ch`, or a ParseError "expected `ch`".
Token expect_punct(Cursor& c, char ch);
// The keyword `word`, or a ParseError "expected `word`".
Token expect_keyword(Cursor& c, StringView word);
// Two puncts written together (`::`, `->`, `=>`).
Punct2 expect_punct2(Cursor& c, StringView op);
// A short description of the current token for messages: "`x`", "end of input".
String describe_current(const Cursor& c);
// Throws "expected <what>, found <current token>" (or "unexpected end of input").
[[noreturn]] MINTLEND_COLD void fail_expected(const Cursor& c, const String& what);
// Everything from the cursor to its end, as written.
TokenStream take_rest(Cursor& c);
// Fails with "unexpected token" unless the cursor is at its end.
void expect_end(const Cursor& c);

// ---- attributes and visibility -----------------------------------------

List<Attribute> parse_outer_attributes(Cursor& c);
List<Attribute> parse_inner_attributes(Cursor& c);
bool peek_outer_attribute(const Cursor& c);
bool peek_inner_attribute(const Cursor& c);
Visibility parse_visibility(Cursor& c);

// ---- paths ---------------------------------------------------------------

// Type: segments take `<…>` (or `::<…>`) and `(…) -> R`. Expr: only the
// turbofish `::<…>`. Mod: no arguments (attribute and `pub(in …)` paths).
enum class PathStyle : std::uint8_t { Type, Expr, Mod };

Path parse_path(Cursor& c, PathStyle style);
// A path, possibly with a qualified self: `<Q as Tr>::X`, `<Q>::X`, `a::b`.
void parse_qpath(Cursor& c, PathStyle style, Optional<QSelf>& qself, Path& path);
// `<A, B, Item = C>`; with a turbofish the `::` has already been read.
AngleBracketedArgs parse_angle_bracketed_args(Cursor& c, Optional<Punct2> colon2);
// A const argument: a literal, `-lit`, `{ block }`, `true`/`false`, or a path.
Expr parse_const_argument(Cursor& c);
// Whether a path starts at the cursor (an identifier, `::`, or `<` for a qualified path).
bool peek_path_start(const Cursor& c);
// After the first segments of a path: every further `::segment`.
void parse_path_continuation(Cursor& c, PathStyle style, Path& path);
Macro parse_macro_after_path(Cursor& c, Path path);

// ---- types ---------------------------------------------------------------

Type parse_type(Cursor& c);
// A type that may not take `+ Bound` (after `&`, `*const`, `as`, `->`).
Type parse_type_no_bounds(Cursor& c);
// `-> Type`, or nothing. With allow_plus false, a `+` after the type is not
// taken (the return type of `Fn() -> R + Send` in a bound list).
ReturnType parse_return_type(Cursor& c, bool allow_plus);
// A type whose leading path has been read: a macro, a path type or a bare
// trait object `Path + Bound`.
Type parse_type_after_path(Cursor& c, Path path, bool allow_plus);

// ---- generics ------------------------------------------------------------

// Whether a bound (lifetime, trait bound, `?Sized`, `use<…>`, …) starts at the cursor.
bool peek_bound_start(const Cursor& c);
TypeParamBound parse_type_param_bound(Cursor& c);
// A trait bound (modifiers and path); `binder` is a `for<…>` already read.
TraitBound parse_trait_bound(Cursor& c, const Optional<BoundLifetimes>& binder);
// Bounds separated by `+` (a trailing `+` allowed), up to a token that
// cannot start one. Empty when none is written.
Punctuated<TypeParamBound> parse_bounds(Cursor& c);
// The `+` after a bound, at the cursor. Every bound list reads its
// separators here, so that all refuse a doubled `+` alike, at the second.
Token parse_bound_separator(Cursor& c);
BoundLifetimes parse_bound_lifetimes(Cursor& c);
GenericParam parse_generic_param(Cursor& c);
TypeParam parse_type_param_node(Cursor& c);
// `<…>` if the cursor is at `<`; the where clause is not read.
Generics parse_generics(Cursor& c);
// `where …` if the cursor is at `where`; predicates up to `{`, `;` or the end.
Optional<WhereClause> parse_where_clause(Cursor& c);
WherePredicate parse_where_predicate_node(Cursor& c);

// ---- derive input ----------------------------------------------------------

Fields parse_named_fields(Cursor& c);    // current token: the brace group
Fields parse_unnamed_fields(Cursor& c);  // current token: the parenthesis group
Variant parse_variant(Cursor& c);
DeriveInput parse_derive_input_node(Cursor& c);

// ---- expressions -----------------------------------------------------------

Expr parse_expr(Cursor& c);
// In the head of `if`, `while`, `match`, `for … in`: `Path {` is not a struct literal.
Expr parse_expr_no_struct(Cursor& c);
// An expression in statement position (and as a match arm's body): a
// block-like expression (`if`, `match`, `loop`, `while`, `for`, a block,
// `unsafe {}`, …) ends at its closing brace unless `.` or `?` follows.
Expr parse_stmt_expr(Cursor& c);
// Whether an expression ends with a block and so needs no `;` to end a
// statement (`if`, `match`, loops, blocks, `unsafe`/`async`/`const` blocks).
bool expr_is_block_like(const Expr& e);
// A label `'a:` before `loop`, `while`, `for` or a block.
Label parse_label(Cursor& c);

// ---- patterns, statements and items (implemented with those categories) ----

// A top-level pattern: or-patterns allowed, with an optional leading `|`.
Pat parse_pat(Cursor& c);
// A pattern without a top-level `|` (closure parameters, `let` in some
// positions, pieces of or-patterns).
Pat parse_pat_no_top_alt(Cursor& c);
// The current token must be the brace group.
Block parse_block(Cursor& c);

}  // namespace mintlend::syntax
