// Patterns, one struct per kind: `ref mut x @ p`, `_`, `..`, literals,
// ranges, paths, tuples, tuple structs, structs, slices, `&p`, `box p`,
// or-patterns, `(p)`, macros, invisible groups and `const { … }`.
// Outer attributes sit where the grammar allows them: on struct-pattern
// fields, on the `..` of a struct pattern, and on the parameters that hold
// a pattern (functions, closures), not on every pattern.
#pragma once


#include "syntax/types.hpp"

namespace mintlend::syntax {

struct Pat;
struct Block;
class Cursor;

struct PatIdent {  // `ref mut name @ subpattern`; also `self`, and bare `None`
  Optional<Token> ref_kw;
  Optional<Token> mut_kw;
  Ident ident;
  Optional<Token> at;
  Optional<Ptr<Pat>> subpat;  // present exactly when `at` is
};
struct PatWild {  // `_`
  Token underscore;
};
struct PatRest {  // `..`
  List<Attribute> attrs;  // only in struct patterns: `#[cfg(x)] ..`
  Punct2 dots;
};
struct PatLit {  // `1`, `-1`, `b'a'`, `"s"`, `true`
  Optional<Token> minus;
  Token lit;  // a literal token, or the identifier `true`/`false`
};
struct PatPath {  // `Foo::Bar`, `<T as Tr>::C`, `Self::X`, `crate::A`
  Optional<QSelf> qself;
  Path path;
};
// `a..=b`, `a..b`, `a..`, `..=b`, `a...b` (old form). The bounds are
// literals, paths or const blocks.
struct PatRange {
  Optional<Ptr<Pat>> start;
  List<Token> limits;  // `..` (two puncts), `..=` or `...` (three)
  Optional<Ptr<Pat>> end;

  bool is_inclusive() const { return limits.size() == 3; }
};
struct PatTuple {  // `()`, `(a,)`, `(a, .., b)`
  GroupToken paren;
  Punctuated<Pat> elems;
};
struct PatTupleStruct {  // `Some(x)`, `<T>::V(a, ..)`
  Optional<QSelf> qself;
  Path path;
  GroupToken paren;
  Punctuated<Pat> elems;
};
// A field of a struct pattern: `name: pat`, `0: pat`, or the shorthand
// `ref mut name` / `box name` (no member and no colon; the pattern holds the name).
struct FieldPat {
  List<Attribute> attrs;
  Optional<Token> member;  // identifier or unsuffixed integer literal
  Optional<Token> colon;
  Ptr<Pat> pat;

  bool is_shorthand() const { return !colon; }
};
struct PatStruct {  // `S { a, b: 1, .. }`
  Optional<QSelf> qself;
  Path path;
  GroupToken brace;
  Punctuated<FieldPat> fields;
  Optional<PatRest> rest;  // after the fields (and their trailing comma)
};
struct PatSlice {  // `[a, b @ .., c]`
  GroupToken bracket;
  Punctuated<Pat> elems;
};
struct PatReference {  // `&p`, `&mut p`
  Token and_token;
  Optional<Token> mut_kw;
  Ptr<Pat> pat;
};
struct PatBox {  // `box p`
  Token box_kw;
  Ptr<Pat> pat;
};
struct PatOr {  // `| a | b`
  Optional<Token> leading_vert;
  Punctuated<Pat> cases;  // separators `|`
};
struct PatParen {  // `(p)`
  GroupToken paren;
  Ptr<Pat> pat;
};
struct PatMacro {  // `m!(…)`
  Macro mac;
};
struct PatGroup {  // a pattern in an invisible group, as macro_rules! passes `$p:pat`
  GroupToken group;  // delimiter None
  Ptr<Pat> pat;
};
struct PatConst {  // `const { … }`
  Token const_kw;
  Ptr<Block> block;
};
struct PatType {  // `pat: Type`, in `let` and parameters only
  Ptr<Pat> pat;
  Token colon;
  Ptr<Type> ty;
};
struct PatVerbatim {  // tokens kept without structure
  TokenStream tokens;
};

#define MINTLEND_PAT_KINDS(X, A)                                                                              \
  X(A, Ident, PatIdent) X(A, Wild, PatWild) X(A, Rest, PatRest) X(A, Lit, PatLit) X(A, Path, PatPath)         \
  X(A, Range, PatRange) X(A, Tuple, PatTuple) X(A, TupleStruct, PatTupleStruct) X(A, Struct, PatStruct)       \
  X(A, Slice, PatSlice) X(A, Reference, PatReference) X(A, Box, PatBox) X(A, Or, PatOr) X(A, Paren, PatParen) \
  X(A, Macro, PatMacro) X(A, Group, PatGroup) X(A, Const, PatConst) X(A, Type, PatType)                       \
  X(A, Verbatim, PatVerbatim)
enum class PatKind : std::uint8_t { MINTLEND_PAT_KINDS(MINTLEND_KIND_ENUMERATOR, _) };
struct PatNode {
  MINTLEND_TAGGED_UNION(PatNode, PatKind, MINTLEND_PAT_KINDS, PatIdent)
};
MINTLEND_PAT_KINDS(MINTLEND_GET_IF, PatNode)

struct Pat {
  PatNode node;

  Pat() = default;
  template <class Kind>
    requires(!tokens::is_same<Kind, Pat>)
  Pat(const Kind& kind) : node(kind) {}  // NOLINT(google-explicit-constructor)
};

// A pattern at the cursor, or-patterns (and a leading `|`) included.
Pat parse_pat(Cursor& cursor);
// A pattern without a top-level `|`: closure and function parameters, `let`.
Pat parse_pat_no_top_alt(Cursor& cursor);

void print(const Pat& node, TokenStream& out);
void print(const FieldPat& node, TokenStream& out);

}  // namespace mintlend::syntax
