// Parsing and printing of items.
#include "syntax/items.hpp"

#include "syntax/expressions.hpp"
#include "syntax/keywords.hpp"
#include "syntax/parsers.hpp"
#include "syntax/print.hpp"
#include "syntax/print_internal.hpp"

namespace mintlend::syntax {

namespace {

// The parser of each kind is called from one place; kept out of it
// (MINTLEND_NOINLINE), the dispatcher does not grow into one function
// holding them all, which is most of this unit's compile time at -O1.

const Token* peek_at(const Cursor& c, std::size_t n) { return c.peek(n); }

bool ident_at(const Cursor& c, std::size_t n, StringView word) { return c.peek_ident(word, n); }

bool string_literal_at(const Cursor& c, std::size_t n) {
  const Token* t = peek_at(c, n);
  // Empty text is refused here because the next line reads its first character.
  if (!t || !t->is_literal() || t->text.empty()) return false;
  // `"C"` and raw strings `r"C"`; an ABI is never a byte string.
  return t->text[0] == '"' || (t->text[0] == 'r' && t->text.size() > 1 && (t->text[1] == '"' || t->text[1] == '#'));
}

// Whether `async` at `n` is a name: always in 2015 (`const async: u8`),
// and for tokens of no known edition where a type follows.
bool async_is_name_at(const Cursor& c, std::size_t n) {
  if (!ident_at(c, n, "async")) return false;
  if (c.edition() == EditionMode::Rust2015) return true;
  return c.edition() == EditionMode::Any && c.peek_punct(':', n + 1);
}

// The number of tokens the function qualifiers take from `n` on
// (`const async unsafe safe extern "C"`), if `fn` follows them; else -1.
int fn_qualifiers_then_fn(const Cursor& c, std::size_t n) {
  std::size_t k = n;
  static constexpr const char* kQualifiers[] = {"const", "async", "unsafe", "safe"};
  // Each qualifier is tried once, in the order the grammar fixes. For `const unsafe extern "C" fn
  // f` k moves to 1, 2, 3 and 4, finds `fn` there and gives 4; `unsafe const fn` stops at `const`
  // and gives -1.
  for (const char* word : kQualifiers) {
    if (ident_at(c, k, word) && !async_is_name_at(c, k)) ++k;
  }
  if (ident_at(c, k, "extern")) {
    ++k;
    if (string_literal_at(c, k)) ++k;
  }
  // A plain `fn` gives 0, so callers must test for `>= 0` and not for a nonzero result.
  return ident_at(c, k, "fn") ? static_cast<int>(k - n) : -1;
}

// Tokens of a visibility at the front, for look-ahead only.
std::size_t visibility_width(const Cursor& c) {
  if (!c.peek_ident("pub")) return 0;
  // A group counts as one token in look-ahead, so `pub(crate)` is two tokens wide however much the
  // parentheses hold.
  if (c.peek_group(Delimiter::Parenthesis, 1)) return 2;
  return 1;
}

bool starts_item_at(const Cursor& c, std::size_t n) {
  const Token* t = peek_at(c, n);
  // Every start recognised below is a word. A cursor on the `#` of an attribute therefore gives
  // false, and callers have to look past attributes first.
  if (!t || !t->is_ident()) return false;
  StringView w = t->text;
  // These words settle the question alone. The ones further down also have a use outside items, or
  // are ordinary names in other places, and need a look at what follows.
  if (w == "fn" || w == "struct" || w == "enum" || w == "trait" || w == "impl" || w == "mod" || w == "use" ||
      w == "type" || w == "extern") {
    return true;
  }
  // Asked before the `const` test, so that `const async fn` is recognised as a function before
  // `async` after `const` is taken for a closure.
  if (fn_qualifiers_then_fn(c, n) >= 0) return true;
  if (w == "const") {
    // `const {…}` is a block and `const ||` / `const move` a closure.
    const Token* next = peek_at(c, n + 1);
    if (!next) return false;
    if (next->is_ident()) {
      // `const N: u8` passes. `const move ||`, `const async ||` and `const static ||` begin
      // closures, except that `async` may be the constant's own name.
      return !next->is_ident("move") && (!next->is_ident("async") || async_is_name_at(c, n + 1)) &&
             !next->is_ident("static");
    }
    return false;
  }
  if (w == "static") {
    const Token* next = peek_at(c, n + 1);
    return next && next->is_ident() && !next->is_ident("move") &&
           (!next->is_ident("async") || async_is_name_at(c, n + 1));
  }
  if (w == "unsafe") {
    // A following `{` matches none of these, so an unsafe block is not taken for an item.
    return ident_at(c, n + 1, "impl") || ident_at(c, n + 1, "trait") || ident_at(c, n + 1, "extern") ||
           ident_at(c, n + 1, "mod") || ident_at(c, n + 1, "auto");
  }
  if (w == "union") {
    // `union` is an ordinary name unless another name follows: `union U { … }` is an item, `union
    // = 3` is not.
    const Token* next = peek_at(c, n + 1);
    return next && next->is_ident() && !is_keyword(next->text, c.edition());
  }
  if (w == "auto") return ident_at(c, n + 1, "trait");
  if (w == "default") {
    // `default` is a modifier only in front of another item, so the question is passed on to the
    // next token. Each step moves one token further, so the recursion ends with the tokens.
    return starts_item_at(c, n + 1) && !c.peek_punct('!', n + 1);
  }
  if (w == "macro_rules") {
    // The name after `!` is what marks a definition; without it this is not reported as the start
    // of an item.
    return c.peek_punct('!', n + 1) && peek_at(c, n + 2) && peek_at(c, n + 2)->is_ident();
  }
  if (w == "safe") return ident_at(c, n + 1, "static") || ident_at(c, n + 1, "fn");
  if (w == "macro") return peek_at(c, n + 1) && peek_at(c, n + 1)->is_ident();
  return false;
}

Ident ident_of(const Token& t) { return Ident{t.text, t.span}; }

// An identifier or `_` (`const _`, `extern crate a as _`, `use a as _`).
Ident parse_ident_or_underscore(Cursor& c) {
  // The underscore may come as a word or as punctuation, and both become an Ident with the token's
  // own text and span.
  if (c.peek_ident("_") || c.peek_punct('_')) return ident_of(c.next());
  return parse_ident(c);
}

Abi parse_abi(Cursor& c) {
  Abi abi;
  abi.extern_kw = expect_keyword(c, "extern");
  // `extern fn` without a string is valid and leaves the name absent, which keeps it distinct from
  // a written `extern "C"`.
  if (string_literal_at(c, 0)) abi.name = c.next();
  return abi;
}

void set_where_clause(Cursor& c, Generics& generics) {
  // Without a `where` the field stays as it was. Callers place this call where their item's
  // grammar puts the clause, and the printers have to use the same place.
  if (auto where = parse_where_clause(c)) generics.where_clause = where;
}

// ---- functions -----------------------------------------------------------

bool peek_receiver(const Cursor& c) {
  // k counts over the optional parts without moving the cursor. For `&'a mut self` it goes to 1
  // after `&`, 3 after the lifetime and 4 after `mut`, and `self` must stand at 4.
  std::size_t k = 0;
  if (c.peek_punct('&', k)) {
    ++k;
    if (peek_lifetime(c, k)) k += 2;  // `'` and the name
    if (ident_at(c, k, "mut")) ++k;
  } else if (ident_at(c, k, "mut")) {
    ++k;
  }
  if (!ident_at(c, k, "self")) return false;
  // `self::X` would be a path, not the receiver.
  const Token* after = peek_at(c, k + 1);
  // The first colon must be joined to a second one to make a path. `self: Box<Self>` has a single
  // colon and is still a receiver.
  return !(after && after->is_punct(':') && after->is_joint() && c.peek_punct(':', k + 2));
}

Receiver parse_receiver(Cursor& c, List<Attribute> attrs) {
  Receiver r;
  r.attrs = attrs;
  // peek_receiver must have returned true: the tokens up to `self` are taken here without being
  // checked again.
  if (c.peek_punct('&')) {
    r.and_token = c.next();
    if (peek_lifetime(c)) r.lifetime = parse_lifetime(c);
    // The `mut` of `&mut self` and that of `mut self` go into different fields, because one
    // belongs to the reference and the other to the binding.
    if (c.peek_ident("mut")) r.ref_mut = c.next();
  } else if (c.peek_ident("mut")) {
    r.mut_kw = c.next();
  }
  r.self_kw = c.next();
  // Only a receiver without `&` can carry a type. In `&self: T` the colon is left over, and
  // parse_fn_args fails on it when it expects a comma.
  if (!r.and_token && c.peek_punct(':') && !c.peek_op("::")) {
    r.colon = c.next();
    r.ty = Ptr<Type>(parse_type(c));
  }
  return r;
}

Variadic parse_variadic_dots(Cursor& c, Variadic v) {
  // The three dots are separate tokens. The caller has checked them with peek_op and has already
  // filled in the attributes and, if written, the pattern and colon.
  v.dots[0] = c.next();
  v.dots[1] = c.next();
  v.dots[2] = c.next();
  return v;
}

void parse_fn_args(Cursor& inner, Signature& sig) {
  while (!inner.eof()) {
    List<Attribute> attrs = parse_outer_attributes(inner);
    // Bare dots, as in a foreign `fn f(x: u8, ...)`. A variadic must be the last argument: after
    // one optional comma the group has to end.
    if (inner.peek_op("...")) {
      Variadic v;
      v.attrs = attrs;
      sig.variadic = parse_variadic_dots(inner, v);
      if (inner.peek_punct(',')) sig.variadic->comma = inner.next();
      expect_end(inner);
      return;
    }
    // `self` is a receiver only as the first argument; later on it goes to the pattern parser like
    // anything else.
    if (sig.inputs.empty() && peek_receiver(inner)) {
      sig.inputs.items.push_back(FnArg{parse_receiver(inner, attrs)});
    } else {
      Pat pat = parse_pat_no_top_alt(inner);
      Token colon = expect_punct(inner, ':');
      // Whether dots or a type follow is known only after the pattern and colon, so both are held
      // in locals and moved into whichever node it turns out to be.
      if (inner.peek_op("...")) {
        Variadic v;
        v.attrs = attrs;
        v.pat = Ptr<Pat>(pat);
        v.colon = colon;
        sig.variadic = parse_variadic_dots(inner, v);
        if (inner.peek_punct(',')) sig.variadic->comma = inner.next();
        expect_end(inner);
        return;
      }
      FnArgTyped typed;
      typed.attrs = attrs;
      typed.pat = Ptr<Pat>(pat);
      typed.colon = colon;
      typed.ty = Ptr<Type>(parse_type(inner));
      sig.inputs.items.push_back(FnArg{typed});
    }
    // A trailing comma is stored as a separator and the loop condition then ends the list. `(a: A,
    // b: B,)` gives two inputs and two separators; without the last comma there is one separator.
    if (inner.eof()) break;
    sig.inputs.separators.push_back(expect_punct(inner, ','));
  }
}

MINTLEND_NOINLINE Signature parse_signature(Cursor& c) {
  Signature sig;
  // Same order of qualifiers as in fn_qualifiers_then_fn; the two must change together, or
  // parse_item would choose a function that fails to parse here.
  if (c.peek_ident("const")) sig.const_kw = c.next();
  if (c.peek_ident("async")) sig.async_kw = c.next();
  // `unsafe` and `safe` exclude each other and share one field; the stored token remembers which
  // was written.
  if (c.peek_ident("unsafe") || c.peek_ident("safe")) sig.unsafe_kw = c.next();
  if (c.peek_ident("extern")) sig.abi = parse_abi(c);
  sig.fn_kw = expect_keyword(c, "fn");
  sig.ident = parse_ident(c);
  sig.generics = parse_generics(c);
  if (!c.peek_group(Delimiter::Parenthesis)) c.error("expected `(` after the function name, found " + describe_current(c));
  // The span has to be taken while the cursor still stands on the group. The peek cannot be null,
  // since the check above has found the group.
  sig.paren = GroupToken{Delimiter::Parenthesis, c.peek()->span};
  Cursor inner = c.enter_group();
  parse_fn_args(inner, sig);
  sig.output = parse_return_type(c, true);
  // The clause follows the return type in the source but is stored with the generics, so the
  // printer of the signature writes the two apart.
  set_where_clause(c, sig.generics);
  return sig;
}

MINTLEND_NOINLINE Item parse_fn(Cursor& c, List<Attribute> attrs, const Visibility& vis,
                                Optional<Token> default_kw) {
  ItemFn fn;
  fn.attrs = attrs;
  fn.vis = vis;
  fn.default_kw = default_kw;
  fn.sig = parse_signature(c);
  // Exactly one of body and semi is set. The `;` form serves trait methods and foreign functions,
  // and is accepted here for any function.
  if (c.peek_group(Delimiter::Brace)) {
    fn.body = Ptr<Block>(parse_block(c));
  } else {
    fn.semi = expect_punct(c, ';');
  }
  return Item{fn};
}

// ---- consts, statics, types ----------------------------------------------

MINTLEND_NOINLINE Item parse_const(Cursor& c, List<Attribute> attrs, const Visibility& vis,
                                   Optional<Token> default_kw) {
  ItemConst item;
  item.attrs = attrs;
  item.vis = vis;
  item.default_kw = default_kw;
  item.const_kw = c.next();
  item.ident = parse_ident_or_underscore(c);
  item.generics = parse_generics(c);
  item.colon = expect_punct(c, ':');
  item.ty = Ptr<Type>(parse_type(c));
  // The value is optional because a trait may declare `const N: u8;` and leave it to the impls.
  if (c.peek_punct('=')) {
    item.eq = c.next();
    item.value = Ptr<Expr>(parse_expr(c));
  }
  // For a const the clause comes after the value, unlike in a function or type alias, and
  // ItemPrinter prints it there.
  set_where_clause(c, item.generics);
  item.semi = expect_punct(c, ';');
  return Item{item};
}

MINTLEND_NOINLINE Item parse_static(Cursor& c, List<Attribute> attrs, const Visibility& vis,
                                    Optional<Token> safety) {
  ItemStatic item;
  item.attrs = attrs;
  item.vis = vis;
  // A leading `safe` or `unsafe` is consumed by parse_item and handed over, so the cursor must
  // stand on `static` here.
  item.safety = safety;
  item.static_kw = c.next();
  if (c.peek_ident("mut")) item.mut_kw = c.next();
  item.ident = parse_ident(c);
  item.colon = expect_punct(c, ':');
  item.ty = Ptr<Type>(parse_type(c));
  if (c.peek_punct('=')) {
    item.eq = c.next();
    item.value = Ptr<Expr>(parse_expr(c));
  }
  item.semi = expect_punct(c, ';');
  return Item{item};
}

MINTLEND_NOINLINE Item parse_type_alias(Cursor& c, List<Attribute> attrs, const Visibility& vis,
                                        Optional<Token> default_kw) {
  ItemType item;
  item.attrs = attrs;
  item.vis = vis;
  item.default_kw = default_kw;
  item.type_kw = c.next();
  item.ident = parse_ident(c);
  item.generics = parse_generics(c);
  if (c.peek_punct(':') && !c.peek_op("::")) {
    // Bounds belong to associated types in traits, such as `type Item: Clone;`, which also have no
    // `=` part.
    item.colon = c.next();
    item.bounds = parse_bounds(c);
  }
  // An alias has two places for a clause. In `type A<T> where T: B = C where T: D;` the first goes
  // into the generics and the second into where_after, so both keep their position when printed.
  set_where_clause(c, item.generics);
  if (c.peek_punct('=')) {
    item.eq = c.next();
    item.ty = Ptr<Type>(parse_type(c));
    item.where_after = parse_where_clause(c);
  }
  item.semi = expect_punct(c, ';');
  return Item{item};
}

// ---- traits and impls ----------------------------------------------------

// `{ #![inner] items }`: the current token is the brace group.
GroupToken parse_item_body(Cursor& c, List<Attribute>& inner_attrs, List<Item>& items) {
  if (!c.peek_group(Delimiter::Brace)) c.error("expected `{`, found " + describe_current(c));
  GroupToken brace{Delimiter::Brace, c.peek()->span};
  // After this call `c` is past the whole group and `inner` sees only its content. Inner
  // attributes are read first, because parse_items would try to read them as items.
  Cursor inner = c.enter_group();
  inner_attrs = parse_inner_attributes(inner);
  items = parse_items(inner);
  return brace;
}

MINTLEND_NOINLINE Item parse_trait(Cursor& c, List<Attribute> attrs, const Visibility& vis) {
  // The header is read into locals because `trait A<T>` may still turn out to be a definition or
  // an alias; the token after the generics decides.
  Optional<Token> unsafe_kw;
  Optional<Token> auto_kw;
  if (c.peek_ident("unsafe")) unsafe_kw = c.next();
  if (c.peek_ident("auto")) auto_kw = c.next();
  Token trait_kw = expect_keyword(c, "trait");
  Ident ident = parse_ident(c);
  Generics generics = parse_generics(c);
  // An `unsafe` or `auto` trait cannot be an alias, so with either word an `=` is refused later,
  // when the body is expected.
  if (!unsafe_kw && !auto_kw && c.peek_punct('=') && !c.peek_op("==")) {
    ItemTraitAlias alias;
    alias.attrs = attrs;
    alias.vis = vis;
    alias.trait_kw = trait_kw;
    alias.ident = ident;
    alias.generics = generics;
    alias.eq = c.next();
    alias.bounds = parse_bounds(c);
    // The alias has a where clause field of its own and leaves the one in its generics unset; its
    // printer reads the same field.
    alias.where_clause = parse_where_clause(c);
    alias.semi = expect_punct(c, ';');
    return Item{alias};
  }
  ItemTrait trait;
  trait.attrs = attrs;
  trait.vis = vis;
  trait.unsafe_kw = unsafe_kw;
  trait.auto_kw = auto_kw;
  trait.trait_kw = trait_kw;
  trait.ident = ident;
  trait.generics = generics;
  if (c.peek_punct(':') && !c.peek_op("::")) {
    trait.colon = c.next();
    trait.supertraits = parse_bounds(c);
  }
  set_where_clause(c, trait.generics);
  trait.brace = parse_item_body(c, trait.inner_attrs, trait.items);
  return Item{trait};
}

MINTLEND_NOINLINE Item parse_impl(Cursor& c, List<Attribute> attrs, Optional<Token> default_kw) {
  ItemImpl impl;
  impl.attrs = attrs;
  impl.default_kw = default_kw;
  // parse_item has refused a visibility before this call, which is why none is passed in.
  if (c.peek_ident("unsafe")) impl.unsafe_kw = c.next();
  impl.impl_kw = expect_keyword(c, "impl");
  // `impl<T>` declares parameters; `impl <T as Tr>::X` (rare) would not.
  if (c.peek_punct('<') && !c.peek_op("<=")) impl.generics = parse_generics(c);
  if (c.peek_ident("const")) impl.const_kw = c.next();
  // `impl !Trait for T` is negative; `impl ! {}` is an impl for the never type.
  if (c.peek_punct('!') && !c.peek_group(Delimiter::Brace, 1) && !c.peek_ident("where", 1)) impl.negation = c.next();
  // This type is the trait or the self type; only a following `for` tells which. In `impl Tr for
  // S` it is the trait, in `impl S` the self type.
  Type first = parse_type(c);
  if (c.peek_ident("for")) {
    const auto* path = first.node.get_if<TypePath>();
    // A trait is named by a plain path. Types such as `&T`, and qualified paths such as `<T as
    // Tr>::X`, are refused when `for` follows.
    if (!path || path->qself) c.error("expected a trait path before `for`");
    impl.trait_path = path->path;
    impl.for_kw = c.next();
    impl.self_ty = Ptr<Type>(parse_type(c));
  } else {
    // `impl !Type {}` parses in rustc (and is refused later): the `!` stays
    // in `negation`, before the self type.
    impl.self_ty = Ptr<Type>(first);
  }
  set_where_clause(c, impl.generics);
  impl.brace = parse_item_body(c, impl.inner_attrs, impl.items);
  return Item{impl};
}

// ---- modules, use, extern ------------------------------------------------

MINTLEND_NOINLINE Item parse_mod(Cursor& c, List<Attribute> attrs, const Visibility& vis) {
  ItemMod mod;
  mod.attrs = attrs;
  mod.vis = vis;
  if (c.peek_ident("unsafe")) mod.unsafe_kw = c.next();
  mod.mod_kw = expect_keyword(c, "mod");
  mod.ident = parse_ident(c);
  // `mod a;` sets semi and leaves brace absent, while `mod a { }` does the opposite even with no
  // items. The printer relies on brace being absent in the first form.
  if (c.peek_punct(';')) {
    mod.semi = c.next();
  } else {
    mod.brace = parse_item_body(c, mod.inner_attrs, mod.items);
  }
  return Item{mod};
}

MINTLEND_NOINLINE UseTree parse_use_tree(Cursor& c) {
  // Use trees nest without a bound in the grammar, so each level of recursion holds its own guard
  // until it returns.
  auto guard = c.nest();
  UseTree tree;
  // Belongs to the node and not to one of its kinds, so `::a`, `::*` and `::{a}` are all stored
  // alike.
  if (c.peek_op("::")) tree.leading_colon = expect_punct2(c, "::");
  if (c.peek_punct('*')) {
    tree.node = UseGlob{c.next()};
    return tree;
  }
  if (c.peek_group(Delimiter::Brace)) {
    UseGroup group;
    group.brace = GroupToken{Delimiter::Brace, c.peek()->span};
    Cursor inner = c.enter_group();
    // `{}` and a trailing comma are accepted. The items are full trees, so groups can hold paths,
    // renames and further groups.
    while (!inner.eof()) {
      group.items.items.push_back(parse_use_tree(inner));
      if (inner.eof()) break;
      group.items.separators.push_back(expect_punct(inner, ','));
    }
    tree.node = group;
    return tree;
  }
  // Path words such as `self`, `super` and `crate` can stand here as well as ordinary names.
  Ident ident = parse_any_ident(c);
  if (c.peek_op("::")) {
    UsePath path;
    path.ident = ident;
    path.colon2 = expect_punct2(c, "::");
    // The rest of the path becomes a child: `a::b as c` is a UsePath for `a` whose tree is a
    // UseRename of `b`.
    path.tree = Ptr<UseTree>(parse_use_tree(c));
    tree.node = path;
  } else if (c.peek_ident("as")) {
    UseRename rename;
    rename.ident = ident;
    rename.as_kw = c.next();
    rename.rename = parse_ident_or_underscore(c);
    tree.node = rename;
  } else {
    tree.node = UseName{ident};
  }
  return tree;
}

MINTLEND_NOINLINE Item parse_use(Cursor& c, List<Attribute> attrs, const Visibility& vis) {
  ItemUse use;
  use.attrs = attrs;
  use.vis = vis;
  use.use_kw = c.next();
  use.tree = parse_use_tree(c);
  use.semi = expect_punct(c, ';');
  return Item{use};
}

MINTLEND_NOINLINE Item parse_extern_crate(Cursor& c, List<Attribute> attrs, const Visibility& vis) {
  ItemExternCrate item;
  item.attrs = attrs;
  item.vis = vis;
  // parse_item has seen `extern crate`, so both words are taken unchecked.
  item.extern_kw = c.next();
  item.crate_kw = c.next();
  item.ident = parse_any_ident(c);  // a crate name or `self`
  if (c.peek_ident("as")) {
    item.as_kw = c.next();
    item.rename = parse_ident_or_underscore(c);
  }
  item.semi = expect_punct(c, ';');
  return Item{item};
}

MINTLEND_NOINLINE Item parse_foreign_mod(Cursor& c, List<Attribute> attrs) {
  ItemForeignMod item;
  item.attrs = attrs;
  if (c.peek_ident("unsafe")) item.unsafe_kw = c.next();
  item.abi = parse_abi(c);
  // The body goes through the same item parser as modules and impls. Functions and statics without
  // a body or value need no special case, since their parsers accept a `;` instead.
  item.brace = parse_item_body(c, item.inner_attrs, item.items);
  return Item{item};
}

MINTLEND_NOINLINE Item parse_macro_item(Cursor& c, List<Attribute> attrs) {
  ItemMacro item;
  item.attrs = attrs;
  if (c.peek_ident("macro_rules")) {
    // `macro_rules! name { … }`: the name stands between `!` and the group.
    Path path = parse_path(c, PathStyle::Mod);
    Token bang = expect_punct(c, '!');
    item.ident = parse_any_ident(c);
    if (!c.peek(0) || !c.peek(0)->is_group()) c.error("expected the macro's rules, found " + describe_current(c));
    item.mac.path = path;
    item.mac.bang = bang;
    item.mac.delim = GroupToken{c.peek()->delimiter, c.peek()->span};
    Cursor inner = c.enter_group();
    // The rules are kept as raw tokens and are not parsed.
    item.mac.tokens = take_rest(inner);
  } else {
    Path path = parse_path(c, PathStyle::Mod);
    item.mac = parse_macro_after_path(c, path);
  }
  if (c.peek_punct(';')) {
    // A `;` is taken after any delimiter, but `m!(…)` and `m![…]` require it while `m!{…}` may go
    // without.
    item.semi = c.next();
  } else if (item.mac.delim.delimiter != Delimiter::Brace) {
    c.error("expected `;` after a macro invocation, found " + describe_current(c));
  }
  return Item{item};
}

bool peek_macro_item(const Cursor& c) {
  const Token* t = c.peek();
  if (!t || !(t->is_ident() || c.peek_op("::"))) return false;
  // `a::b::m!`: skip the mod-style path, then expect `!`.
  std::size_t k = 0;
  // k skips whole segments. In `a::b::m!` the names stand at 0, 3 and 6, and the `!` is looked for
  // at 7.
  if (c.peek_op("::")) k += 2;
  while (true) {
    const Token* seg = c.peek(k);
    // A name must follow each `::`, so a path with generic arguments, such as `a::<T>`, is not a
    // macro path.
    if (!seg || !seg->is_ident()) return false;
    ++k;
    const Token* sep = c.peek(k);
    if (sep && sep->is_punct(':') && sep->is_joint() && c.peek_punct(':', k + 1)) {
      k += 2;
      continue;
    }
    break;
  }
  return c.peek_punct('!', k);
}

}  // namespace

bool peek_item_start(const Cursor& c) {
  // Attributes are not skipped, and an ordinary call such as `m!()` gives false although
  // parse_item would accept it as an item. Callers have to deal with both cases themselves.
  std::size_t n = visibility_width(c);
  if (n > 0) return true;  // nothing but an item takes a visibility
  return starts_item_at(c, 0);
}

Item parse_item(Cursor& c) {
  auto guard = c.nest();
  // Two marks for going back: `start` lies before the attributes, `after_attrs` behind them.
  // Branches that read the attributes themselves or keep the item as written need the first.
  Cursor start = c;
  List<Attribute> attrs = parse_outer_attributes(c);
  Cursor after_attrs = c;
  Visibility vis = parse_visibility(c);

  Optional<Token> default_kw;
  // `default` is taken only if an item follows. Otherwise it stays, so that a macro path starting
  // with this word can still be matched at the end.
  if (c.peek_ident("default") && starts_item_at(c, 1)) default_kw = c.next();

  const Token* t = c.peek();
  if (!t) c.error("expected an item after the attributes");

  if (t->is_ident("struct") || t->is_ident("enum") ||
      (t->is_ident("union") && c.peek(1) && c.peek(1)->is_ident() &&
       !is_keyword(c.peek(1)->text, c.edition()))) {
    // The parser for structs, enums and unions reads attributes and visibility itself, so the
    // cursor goes back in front of them and the ones read above are dropped.
    c = start;
    return Item{ItemData{parse_derive_input_node(c)}};
  }
  // Comes before the tests for `const`, `unsafe` and `extern`, because a function may start with
  // any of them: `const fn f()` must not reach parse_const, nor `extern "C" fn f()` the foreign
  // block.
  if (fn_qualifiers_then_fn(c, 0) >= 0) return parse_fn(c, attrs, vis, default_kw);
  if (t->is_ident("const")) return parse_const(c, attrs, vis, default_kw);
  if (t->is_ident("static")) return parse_static(c, attrs, vis, none);
  if ((t->is_ident("safe") || t->is_ident("unsafe")) && c.peek_ident("static", 1)) {
    Token safety = c.next();
    return parse_static(c, attrs, vis, safety);
  }
  if (t->is_ident("type")) return parse_type_alias(c, attrs, vis, default_kw);
  if (t->is_ident("trait") || (t->is_ident("auto") && c.peek_ident("trait", 1)) ||
      (t->is_ident("unsafe") && (c.peek_ident("trait", 1) || c.peek_ident("auto", 1)))) {
    return parse_trait(c, attrs, vis);
  }
  if (t->is_ident("impl") || (t->is_ident("unsafe") && c.peek_ident("impl", 1))) {
    // The visibility is refused here because ItemImpl has no field for it; letting it pass would
    // drop it from the output.
    if (!vis.is_inherited()) c.error("an impl takes no visibility");
    return parse_impl(c, attrs, default_kw);
  }
  if (t->is_ident("mod") || (t->is_ident("unsafe") && c.peek_ident("mod", 1))) {
    return parse_mod(c, attrs, vis);
  }
  if (t->is_ident("use")) return parse_use(c, attrs, vis);
  if (t->is_ident("extern") && c.peek_ident("crate", 1)) {
    return parse_extern_crate(c, attrs, vis);
  }
  if (t->is_ident("extern") || (t->is_ident("unsafe") && c.peek_ident("extern", 1))) {
    // k is the position after `extern`, moved on by one if an ABI string is there. In `unsafe
    // extern "C" {` it goes from 2 to 3, where the brace must be. Without a brace no branch
    // matches and the final error is raised.
    std::size_t k = t->is_ident("unsafe") ? 2 : 1;
    if (string_literal_at(c, k)) ++k;
    if (c.peek_group(Delimiter::Brace, k)) {
      if (!vis.is_inherited()) c.error("an extern block takes no visibility");
      return parse_foreign_mod(c, attrs);
    }
  }
  if (t->is_ident("macro") && c.peek(1) && c.peek(1)->is_ident()) {
    // `macro name(…) { … }` / `macro name { … }`, the unstable macros 2.0:
    // no node of its own, kept as written (attributes and visibility included).
    c.next();
    c.next();
    // The argument group is optional, the brace group is not. Neither is looked into.
    if (c.peek_group(Delimiter::Parenthesis)) c.next();
    if (!c.peek_group(Delimiter::Brace)) c.error("expected `{` in a `macro` item, found " + describe_current(c));
    c.next();
    ItemVerbatim verbatim;
    // Copies the tokens from the start mark up to the cursor, which now stands behind the body.
    verbatim.tokens.tokens.append(c.stream().tokens.data() + start.position(), c.position() - start.position());
    return Item{verbatim};
  }
  // The macro test is last, so names that are also item words reach it only when no item matched:
  // `union! { … }` has no name after `union` and ends up here. Macro items take neither visibility
  // nor `default`.
  if (vis.is_inherited() && !default_kw && peek_macro_item(c)) {
    c = after_attrs;
    return parse_macro_item(c, attrs);
  }
  // Does not return, so no value is needed after it.
  c.error("expected an item, found " + describe_current(c));
}

List<Item> parse_items(Cursor& c) {
  // Empty input gives an empty list. The loop runs until the cursor is used up, so anything that
  // is not an item raises an error instead of ending the list.
  List<Item> items;
  while (!c.eof()) items.push_back(parse_item(c));
  return items;
}

// ---- printing ------------------------------------------------------------

namespace {

using namespace printing;

void put_abi(const Abi& abi, TokenStream& out) {
  token(abi.extern_kw, out);
  token(abi.name, out);
}

void put_item_body(const GroupToken& brace, const List<Attribute>& inner_attrs,
                   const List<Item>& items, TokenStream& out) {
  group(brace, out, [&] {
    attributes(inner_attrs, out);
    for (const Item& item : items) print(item, out);
  });
}

void put_where(const Generics& generics, TokenStream& out) {
  // Kept apart from print(Generics), which writes just the angle brackets and parameters, because
  // the place of the clause differs from item to item.
  if (generics.where_clause) print(*generics.where_clause, out);
}

// One overload per kind of item, all writing to the same stream. Each must emit its fields in
// source order; a field added to a parser has to be added here at the matching position, or its
// tokens are lost.
struct ItemPrinter {
  TokenStream& out;

  void operator()(const ItemFn& n) {
    attributes(n.attrs, out);
    print(n.vis, out);
    token(n.default_kw, out);
    print(n.sig, out);
    // A parsed function has either a body or a `;`, so one of these two lines has something to
    // write.
    if (n.body) print(**n.body, out);
    token(n.semi, out);
  }
  // Attributes and visibility are part of the input node here, so they are not written separately
  // as in the other overloads.
  void operator()(const ItemData& n) { print(n.input, out); }
  void operator()(const ItemConst& n) {
    attributes(n.attrs, out);
    print(n.vis, out);
    token(n.default_kw, out);
    token(n.const_kw, out);
    ident(n.ident, out);
    print(n.generics, out);
    token(n.colon, out);
    print(*n.ty, out);
    token(n.eq, out);
    if (n.value) print(**n.value, out);
    // After the value, where parse_const reads it.
    put_where(n.generics, out);
    token(n.semi, out);
  }
  void operator()(const ItemStatic& n) {
    attributes(n.attrs, out);
    print(n.vis, out);
    token(n.safety, out);
    token(n.static_kw, out);
    token(n.mut_kw, out);
    ident(n.ident, out);
    token(n.colon, out);
    print(*n.ty, out);
    token(n.eq, out);
    if (n.value) print(**n.value, out);
    token(n.semi, out);
  }
  void operator()(const ItemType& n) {
    attributes(n.attrs, out);
    print(n.vis, out);
    token(n.default_kw, out);
    token(n.type_kw, out);
    ident(n.ident, out);
    print(n.generics, out);
    token(n.colon, out);
    punctuated(n.bounds, out);
    // The clause from the generics goes before the `=`, and where_after goes behind the type.
    put_where(n.generics, out);
    token(n.eq, out);
    if (n.ty) print(**n.ty, out);
    if (n.where_after) print(*n.where_after, out);
    token(n.semi, out);
  }
  void operator()(const ItemTrait& n) {
    attributes(n.attrs, out);
    print(n.vis, out);
    token(n.unsafe_kw, out);
    token(n.auto_kw, out);
    token(n.trait_kw, out);
    ident(n.ident, out);
    print(n.generics, out);
    token(n.colon, out);
    punctuated(n.supertraits, out);
    put_where(n.generics, out);
    put_item_body(n.brace, n.inner_attrs, n.items, out);
  }
  void operator()(const ItemTraitAlias& n) {
    attributes(n.attrs, out);
    print(n.vis, out);
    token(n.trait_kw, out);
    ident(n.ident, out);
    print(n.generics, out);
    token(n.eq, out);
    punctuated(n.bounds, out);
    // Read from the alias itself, since its generics hold no clause.
    if (n.where_clause) print(*n.where_clause, out);
    token(n.semi, out);
  }
  void operator()(const ItemImpl& n) {
    attributes(n.attrs, out);
    token(n.default_kw, out);
    token(n.unsafe_kw, out);
    token(n.impl_kw, out);
    print(n.generics, out);
    token(n.const_kw, out);
    // The `!` precedes whichever type comes first: the trait in `impl !Tr for S`, the self type in
    // `impl !S`. Without a trait, `for` is absent too.
    token(n.negation, out);
    if (n.trait_path) print(*n.trait_path, out);
    token(n.for_kw, out);
    print(*n.self_ty, out);
    put_where(n.generics, out);
    put_item_body(n.brace, n.inner_attrs, n.items, out);
  }
  void operator()(const ItemMod& n) {
    attributes(n.attrs, out);
    print(n.vis, out);
    token(n.unsafe_kw, out);
    token(n.mod_kw, out);
    ident(n.ident, out);
    // Tested because `mod a;` has no brace, and an empty pair must not be printed in its place.
    if (n.brace) put_item_body(*n.brace, n.inner_attrs, n.items, out);
    token(n.semi, out);
  }
  void operator()(const ItemUse& n) {
    attributes(n.attrs, out);
    print(n.vis, out);
    token(n.use_kw, out);
    print(n.tree, out);
    token(n.semi, out);
  }
  void operator()(const ItemExternCrate& n) {
    attributes(n.attrs, out);
    print(n.vis, out);
    token(n.extern_kw, out);
    token(n.crate_kw, out);
    ident(n.ident, out);
    token(n.as_kw, out);
    if (n.rename) ident(*n.rename, out);
    token(n.semi, out);
  }
  void operator()(const ItemForeignMod& n) {
    attributes(n.attrs, out);
    token(n.unsafe_kw, out);
    put_abi(n.abi, out);
    put_item_body(n.brace, n.inner_attrs, n.items, out);
  }
  void operator()(const ItemMacro& n) {
    attributes(n.attrs, out);
    // A name is present only for `macro_rules! name { … }`, where it has to go between the `!` and
    // the group; the general macro printer has no place for it.
    if (n.ident) {
      print(n.mac.path, out);
      token(n.mac.bang, out);
      ident(*n.ident, out);
      group(n.mac.delim, out, [&] { out.append(n.mac.tokens); });
    } else {
      print(n.mac, out);
    }
    token(n.semi, out);
  }
  // The tokens already include the attributes and visibility, so nothing is written around them.
  void operator()(const ItemVerbatim& n) { out.append(n.tokens); }
};

struct UseTreePrinter {
  TokenStream& out;
  void operator()(const UsePath& n) {
    ident(n.ident, out);
    punct2(n.colon2, out);
    // Goes back through print(UseTree), which handles the child's own leading `::` and picks its
    // kind.
    print(*n.tree, out);
  }
  void operator()(const UseName& n) { ident(n.ident, out); }
  void operator()(const UseRename& n) {
    ident(n.ident, out);
    token(n.as_kw, out);
    ident(n.rename, out);
  }
  void operator()(const UseGlob& n) { token(n.star, out); }
  void operator()(const UseGroup& n) {
    group(n.brace, out, [&] { punctuated(n.items, out); });
  }
};

struct FnArgPrinter {
  TokenStream& out;
  void operator()(const Receiver& n) {
    attributes(n.attrs, out);
    token(n.and_token, out);
    if (n.lifetime) print(*n.lifetime, out);
    // At most one of ref_mut and mut_kw is set by the parser, so a single `mut` comes out.
    token(n.ref_mut, out);
    token(n.mut_kw, out);
    token(n.self_kw, out);
    token(n.colon, out);
    if (n.ty) print(**n.ty, out);
  }
  void operator()(const FnArgTyped& n) {
    attributes(n.attrs, out);
    print(*n.pat, out);
    token(n.colon, out);
    print(*n.ty, out);
  }
};

}  // namespace

void print(const Item& node, TokenStream& out) {
  ItemPrinter printer{out};
  const ItemNode& n = node.node;
  // The kind says which union member is live, so each case must read just its own. There is no
  // default: a kind without a case would print nothing.
  switch (n.kind) {
    case ItemKind::Fn:
      printer(n.as_Fn);
      break;
    case ItemKind::Data:
      printer(n.as_Data);
      break;
    case ItemKind::Const:
      printer(n.as_Const);
      break;
    case ItemKind::Static:
      printer(n.as_Static);
      break;
    case ItemKind::Type:
      printer(n.as_Type);
      break;
    case ItemKind::Trait:
      printer(n.as_Trait);
      break;
    case ItemKind::TraitAlias:
      printer(n.as_TraitAlias);
      break;
    case ItemKind::Impl:
      printer(n.as_Impl);
      break;
    case ItemKind::Mod:
      printer(n.as_Mod);
      break;
    case ItemKind::Use:
      printer(n.as_Use);
      break;
    case ItemKind::ExternCrate:
      printer(n.as_ExternCrate);
      break;
    case ItemKind::ForeignMod:
      printer(n.as_ForeignMod);
      break;
    case ItemKind::Macro:
      printer(n.as_Macro);
      break;
    case ItemKind::Verbatim:
      printer(n.as_Verbatim);
      break;
  }
}

void print(const UseTree& node, TokenStream& out) {
  // Written before the switch because any kind of tree may carry it.
  printing::punct2(node.leading_colon, out);
  UseTreePrinter printer{out};
  const UseTreeNode& n = node.node;
  switch (n.kind) {
    case UseTreeKind::Name:
      printer(n.as_Name);
      break;
    case UseTreeKind::Path:
      printer(n.as_Path);
      break;
    case UseTreeKind::Rename:
      printer(n.as_Rename);
      break;
    case UseTreeKind::Glob:
      printer(n.as_Glob);
      break;
    case UseTreeKind::Group:
      printer(n.as_Group);
      break;
  }
}

void print(const FnArg& node, TokenStream& out) {
  FnArgPrinter printer{out};
  const FnArgNode& n = node.node;
  switch (n.kind) {
    case FnArgKind::Receiver:
      printer(n.as_Receiver);
      break;
    case FnArgKind::Typed:
      printer(n.as_Typed);
      break;
  }
}

void print(const Signature& node, TokenStream& out) {
  using namespace printing;
  token(node.const_kw, out);
  token(node.async_kw, out);
  token(node.unsafe_kw, out);
  if (node.abi) put_abi(*node.abi, out);
  token(node.fn_kw, out);
  ident(node.ident, out);
  // Writes the parameters only; the where clause waits until after the return type, on the last
  // line.
  print(node.generics, out);
  group(node.paren, out, [&] {
    // In `(x: u8, ...)` the comma before the dots is stored as the last separator of the inputs,
    // so it comes out here and none is added for the variadic.
    punctuated(node.inputs, out);
    if (node.variadic) {
      const Variadic& v = *node.variadic;
      attributes(v.attrs, out);
      // A named variadic such as `args: ...` has a pattern and a colon, a bare one has neither.
      if (v.pat) print(**v.pat, out);
      token(v.colon, out);
      for (const Token& d : v.dots) token(d, out);
      token(v.comma, out);
    }
  });
  print(node.output, out);
  put_where(node.generics, out);
}

}  // namespace mintlend::syntax
