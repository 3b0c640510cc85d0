// Token trees built from the fuzzer's bytes: mostly valid-looking items
// (struct, enum, now and then a union) with random generics, attributes
// (the helper attribute's forms among them), types, expressions, nested
// and invisible groups and raw identifiers, with a stray token now and
// then. Each goes to ml_derive directly and through the C ABI, and must
// round-trip through the printer when it parses.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "fuzz_support.hpp"
#include "tokens/arena.hpp"

namespace {

using mintlend::tokens::Delimiter;
using mintlend::tokens::Spacing;
using mintlend::tokens::Span;
using mintlend::tokens::Text;
using mintlend::tokens::Token;
using mintlend::tokens::TokenStream;

// Deeper than the parser's limit, so that both sides of it get exercised,
// shallow enough for the generator's own recursion.
constexpr int kMaxGeneratorDepth = 160;

// Writes one random item as a token stream. A method per grammar rule appends its tokens to out_
// and calls the methods of its sub-rules, with pick() and chance() turning the provider's bytes
// into choices. The recursion ends in two ways: depth_ cuts off groups, types and expressions at
// kMaxGeneratorDepth, and a provider without bytes yields 0, which leaves the lists empty. Call
// item() first, then span_count() and take(). The provider is held by reference and has to outlive
// the generator.
class Generator {
 public:
  explicit Generator(FuzzedDataProvider& data) : data_(data) {}

  TokenStream take() { return std::move(out_); }
  // Spans are numbered from 0 without gaps, so the next free number is also how many were handed
  // out: after spans 0, 1 and 2 this gives 3. take() leaves the counter alone.
  std::uint32_t span_count() const { return next_span_; }

  void item() {
    attributes(/*item_level=*/true);
    visibility();
    // Of the twelve values, 0 to 5 give a struct, 6 to 10 an enum and 11 a union. The union shares
    // the struct's bodies below, tuple and unit forms included.
    int kind = pick(12);
    bool is_enum = kind >= 6 && kind < 11;
    ident(kind == 11 ? "union" : is_enum ? "enum" : "struct");
    name(/*type_name=*/true);
    bool has_generics = pick(3) != 0;
    if (has_generics) generics();
    if (is_enum) {
      maybe_where();
      group(Delimiter::Brace, [&] { variants(); });
    } else {
      // Rust wants the where clause before a braced body but after a tuple body, ahead of the
      // semicolon, hence the different place of maybe_where() in the tuple case.
      switch (pick(3)) {
        case 0:
          maybe_where();
          group(Delimiter::Brace, [&] { named_fields(); });
          break;
        case 1:
          group(Delimiter::Parenthesis, [&] { tuple_fields(); });
          maybe_where();
          punct(';');
          break;
        default:
          maybe_where();
          punct(';');
          break;
      }
    }
    if (pick(16) == 0) stray();
  }

 private:
  // --- choices --------------------------------------------------------------

  // 0 when the bytes run out, so that the first choice of every rule must
  // end the recursion.
  int pick(int n) { return data_.ConsumeIntegralInRange<int>(0, n - 1); }
  // True in about one of one_in draws, and also once the bytes have run out, since pick() then
  // gives 0. Code guarded by a chance therefore has to come to an end on an empty provider too.
  bool chance(int one_in) { return pick(one_in) == 0; }

  // Calls each for 0 to most rounds. The count is drawn once, up front, and the check on the
  // remaining bytes cuts the rounds short when an earlier round used them up.
  template <class F>
  void repeat(int most, F&& each) {
    int n = pick(most + 1);
    for (int k = 0; k < n && data_.remaining_bytes() > 0; ++k) each(k);
  }

  // Writes 0 to most elements with a comma before each one but the first, then a trailing comma in
  // about a third of the non-empty lists. Two elements thus give a , b or a , b , while an empty
  // list gets no comma. An element that returns early does not disturb the separators, as they are
  // written here.
  template <class F>
  void comma_list(int most, F&& each) {
    int n = pick(most + 1);
    for (int k = 0; k < n; ++k) {
      if (k > 0) punct(',');
      each(k);
    }
    if (n > 0 && chance(3)) punct(',');
  }

  // --- tokens ---------------------------------------------------------------

  Span span() { return Span::input(next_span_++); }

  // Every text the generator writes is a string literal, static storage.
  void ident(std::string_view text) {
    // The stray token takes the identifier's place. stray() pushes straight onto out_ and does not
    // come back through ident() or punct(), so one replacement cannot set off another.
    if (chance(400)) return stray();
    out_.push_ident(Text::unowned(text), span());
  }
  void punct(char ch, Spacing spacing = Spacing::Alone) {
    if (chance(400)) return stray();
    // rustc glues some lone puncts to their neighbour; the parser must
    // not care where it does not matter.
    if (chance(200)) spacing = spacing == Spacing::Joint ? Spacing::Alone : Spacing::Joint;
    out_.push_punct(ch, spacing, span());
  }
  // An operator is a run of single puncts, glued by Joint spacing up to the last: ..= becomes .
  // Joint, . Joint, = Alone. As the characters go through punct(), one of them may still turn into
  // a stray token or have its spacing flipped.
  void op(std::string_view text) {
    for (std::size_t k = 0; k < text.size(); ++k) punct(text[k], k + 1 < text.size() ? Spacing::Joint : Spacing::Alone);
  }
  void literal(std::string_view text) { out_.push_literal(Text::unowned(text), span()); }
  // A lifetime is two tokens, a joint quote and a name. They are pushed directly, not through
  // punct() and ident(), which keeps the pair whole. The names ml and ml_inner are those the
  // derive declares in its own output.
  void lifetime() {
    static constexpr std::string_view kNames[] = {"a", "b", "static", "_", "ml", "ml_inner", "r#a", "x"};
    out_.push_punct('\'', Spacing::Joint, span());
    out_.push_ident(Text::unowned(kNames[pick(8)]), span());
  }

  // The handle ties the closing to its own group, as contents may open and close more of them. At
  // the depth limit the group is still written, only empty, so the rule that asked for it gets its
  // token. The limit is shared with type() and expr(): the type [u8] costs one level for the outer
  // type, one for the group and one for the inner type.
  template <class F>
  void group(Delimiter d, F&& contents) {
    std::size_t handle = out_.open_group(d, span());
    if (depth_ < kMaxGeneratorDepth) {
      ++depth_;
      contents();
      --depth_;
    }
    out_.close_group(handle);
  }

  // A token that has no business where it appears.
  void stray() {
    switch (pick(6)) {
      case 0: out_.push_punct("=<>!~+-*/%^&|@.,;:#$?'"[pick(22)], chance(2) ? Spacing::Joint : Spacing::Alone, span()); break;
      case 1: out_.push_ident(chance(2) ? Text("r#self") : Text("union"), span()); break;
      case 2: out_.push_literal(chance(2) ? Text("1") : Text("\"s\""), span()); break;
      // The group just opened is the last token in the stream, so size() - 1 is its handle; the
      // result is an empty invisible group.
      case 3: out_.open_group(Delimiter::None, span()); out_.close_group(out_.size() - 1); break;
      case 4: out_.push_ident("where", span()); break;
      default: out_.push_ident("Self", span()); break;
    }
  }

  // T, U, r#T and A also appear in type_param_name(), so a field's type can name a parameter the
  // item declares. The bounds given to pick() have to equal the table lengths, 13 and 9.
  void name(bool type_name) {
    static constexpr std::string_view kTypes[] = {"S", "T", "U", "r#T", "r#type", "Ñandú", "Foo", "r#Self_", "Vec",
                                                  "A", "Option", "Box", "Cow"};
    static constexpr std::string_view kFields[] = {"a", "b", "r#type", "r#match", "größe", "self_", "_x", "u8", "T"};
    if (type_name) ident(kTypes[pick(13)]);
    else ident(kFields[pick(9)]);
  }

  // Used for the declared parameters and for the may_borrow lists, so the two can agree. Nothing
  // here keeps names apart: a list may hold T twice, or T next to r#T.
  void type_param_name() {
    static constexpr std::string_view kParams[] = {"T", "U", "r#T", "A", "B", "Item"};
    ident(kParams[pick(6)]);
  }

  // --- attributes and visibility -----------------------------------------

  void attributes(bool item_level) {
    repeat(3, [&](int) { attribute(item_level); });
  }

  void attribute(bool item_level) {
    punct('#');
    if (chance(20)) punct('!');  // an inner attribute where none may be
    group(Delimiter::Bracket, [&] {
      switch (pick(9)) {
        case 0:
          ident("doc");
          punct('=');
          literal(chance(2) ? "\" docs\"" : "r#\"raw \"doc\"\"#");
          break;
        case 1:
          ident("mintlend");
          group(helper_delimiter(), [&] { ident("clone"); });
          break;
        case 2:
          ident("mintlend");
          group(helper_delimiter(), [&] {
            ident("may_borrow");
            // On an item the list is written each time; elsewhere half the marks are bare, the
            // form that marks a generic parameter itself. At item level the condition stops early
            // and draws no byte.
            if (item_level || chance(2)) {
              group(helper_delimiter(), [&] { comma_list(3, [&](int) { type_param_name(); }); });
            }
          });
          break;
        case 3:
          ident("cfg");
          group(Delimiter::Parenthesis, [&] { any_tokens(3); });
          break;
        case 4:
          path_tokens();
          break;
        case 5:
          ident("derive");
          group(Delimiter::Parenthesis, [&] { comma_list(2, [&](int) { name(true); }); });
          break;
        case 6:
          ident("mintlend");
          group(helper_delimiter(), [&] { any_tokens(4); });
          break;
        case 7:
          ident("path");
          punct('=');
          expr();
          break;
        default:
          ident("r#unsafe");
          group(Delimiter::Parenthesis, [&] { any_tokens(2); });
          break;
      }
    });
  }

  Delimiter helper_delimiter() {
    switch (pick(6)) {
      case 0: return Delimiter::Bracket;
      case 1: return Delimiter::Brace;
      default: return Delimiter::Parenthesis;
    }
  }

  void path_tokens() {
    if (chance(3)) op("::");
    name(true);
    repeat(2, [&](int) {
      op("::");
      name(true);
    });
  }

  void visibility() {
    switch (pick(6)) {
      case 0: break;
      case 1: ident("pub"); break;
      case 2:
        ident("pub");
        group(Delimiter::Parenthesis, [&] { ident(chance(2) ? "crate" : chance(2) ? "self" : "super"); });
        break;
      case 3:
        ident("pub");
        group(Delimiter::Parenthesis, [&] {
          ident("in");
          path_tokens();
        });
        break;
      case 4: ident("crate"); break;
      default: break;
    }
  }

  // --- generics -------------------------------------------------------------

  void generics() {
    punct('<');
    comma_list(4, [&](int) { generic_param(); });
    punct('>');
  }

  void generic_param() {
    if (chance(4)) attribute(false);
    // The kinds are drawn independently, so lifetimes may follow types and defaults may come
    // before parameters without one. Type parameters have two of the four values.
    switch (pick(4)) {
      case 0:
      case 1:
        type_param_name();
        if (chance(2)) {
          punct(':');
          bounds();
        }
        if (chance(4)) {
          punct('=');
          type();
        }
        break;
      case 2:
        lifetime();
        if (chance(2)) {
          punct(':');
          lifetime();
          repeat(2, [&](int) {
            punct('+');
            lifetime();
          });
        }
        break;
      default:
        ident("const");
        ident(chance(2) ? "N" : "r#M");
        punct(':');
        type();
        if (chance(3)) {
          punct('=');
          generic_const_arg();
        }
        break;
    }
  }

  // At least one bound, up to three more, and now and then a trailing +, which Rust's grammar
  // accepts.
  void bounds() {
    bound();
    repeat(3, [&](int) {
      punct('+');
      bound();
    });
    if (chance(6)) punct('+');
  }

  void bound() {
    switch (pick(5)) {
      case 0: path_type(); break;
      case 1: lifetime(); break;
      case 2:
        punct('?');
        ident("Sized");
        break;
      case 3:
        group(Delimiter::Parenthesis, [&] { trait_bound(); });
        break;
      default: trait_bound(); break;
    }
  }

  void trait_bound() {
    if (chance(3)) for_lifetimes();
    if (chance(6)) {
      punct('~');
      ident("const");
    }
    path_type();
  }

  void for_lifetimes() {
    ident("for");
    punct('<');
    comma_list(2, [&](int) { lifetime(); });
    punct('>');
  }

  void maybe_where() {
    if (!chance(4)) return;
    ident("where");
    // The return inside leaves the lambda, not maybe_where(): it ends one predicate after its
    // colon and the list goes on.
    comma_list(3, [&](int) {
      if (chance(3)) {
        lifetime();
        punct(':');
        lifetime();
      } else {
        if (chance(4)) for_lifetimes();
        type();
        punct(':');
        if (chance(8)) return;  // an empty bound list is allowed
        bounds();
      }
    });
  }

  // --- data -----------------------------------------------------------------

  void field_type_and_attrs() {
    // The part ahead of a field's name or type; the caller writes the type itself.
    attributes(false);
    visibility();
  }

  void named_fields() {
    comma_list(4, [&](int) {
      field_type_and_attrs();
      name(false);
      punct(':');
      type();
    });
  }

  void tuple_fields() {
    comma_list(4, [&](int) {
      field_type_and_attrs();
      type();
    });
  }

  void variants() {
    comma_list(4, [&](int) {
      attributes(false);
      name(true);
      switch (pick(4)) {
        case 0: break;
        case 1: group(Delimiter::Parenthesis, [&] { tuple_fields(); }); break;
        case 2: group(Delimiter::Brace, [&] { named_fields(); }); break;
        default:
          punct('=');
          expr();
          break;
      }
    });
  }

  // --- types ----------------------------------------------------------------

  void type() {
    // At the limit a leaf is written instead of nothing, so the rule around it still gets a type
    // where its syntax needs one. This return comes before the increment and so leaves depth_
    // balanced.
    if (depth_ >= kMaxGeneratorDepth) return ident("u8");
    ++depth_;
    switch (pick(18)) {
      case 0: ident(chance(2) ? "u8" : "str"); break;
      case 1: path_type(); break;
      case 2:
        punct('&');
        if (chance(2)) lifetime();
        if (chance(3)) ident("mut");
        type();
        break;
      case 3:
        op("&&");  // one token pair for two references
        type();
        break;
      case 4:
        punct('*');
        ident(chance(2) ? "const" : "mut");
        type();
        break;
      case 5: group(Delimiter::Bracket, [&] { type(); }); break;
      case 6:
        group(Delimiter::Bracket, [&] {
          type();
          punct(';');
          expr();
        });
        break;
      case 7: group(Delimiter::Parenthesis, [&] { comma_list(3, [&](int) { type(); }); }); break;
      case 8: fn_pointer(); break;
      case 9:
        ident(chance(2) ? "impl" : "dyn");
        bounds();
        break;
      case 10: punct('!'); break;
      case 11: ident("_"); break;
      case 12:
        ident(chance(2) ? "m" : "r#macro");
        punct('!');
        group(chance(2) ? Delimiter::Parenthesis : Delimiter::Bracket, [&] { any_tokens(4); });
        break;
      case 13: group(Delimiter::None, [&] { type(); }); break;
      case 14: qualified_path(); break;
      case 15:
        for_lifetimes();
        fn_pointer();
        break;
      case 16: group(Delimiter::Parenthesis, [&] { type(); }); break;
      default: bare_trait_object(); break;
    }
    --depth_;
  }

  void bare_trait_object() {
    path_type();
    punct('+');
    lifetime();
  }

  void fn_pointer() {
    if (chance(3)) ident("unsafe");
    if (chance(3)) {
      ident("extern");
      if (chance(2)) literal("\"C\"");
    }
    ident("fn");
    group(Delimiter::Parenthesis, [&] {
      comma_list(3, [&](int) {
        if (chance(3)) {
          name(false);
          punct(':');
        }
        type();
      });
      // Written after the list without a comma of its own: only a trailing comma of the list gives
      // fn(u8, ...), otherwise it is fn(u8 ...).
      if (chance(8)) op("...");
    });
    return_type();
  }

  void return_type() {
    if (!chance(2)) return;
    op("->");
    type();
  }

  void qualified_path() {
    punct('<');
    type();
    if (chance(2)) {
      ident("as");
      path_type();
    }
    punct('>');
    op("::");
    name(true);
    if (chance(3)) generic_args();
  }

  void path_type() {
    if (chance(4)) op("::");
    segment();
    repeat(2, [&](int) {
      op("::");
      segment();
    });
  }

  void segment() {
    switch (pick(8)) {
      case 0: ident("self"); break;
      case 1: ident("super"); break;
      case 2: ident("Self"); break;
      case 3: ident("crate"); break;
      default: name(true); break;
    }
    // Values 0 and 1 give plain arguments, 2 gives arguments with an optional :: in front, 3 the
    // call form such as Fn(A) -> B; 4 and 5 leave the name bare.
    switch (pick(6)) {
      case 0:
      case 1: generic_args(); break;
      case 2:
        if (chance(2)) op("::");
        generic_args();
        break;
      case 3:
        group(Delimiter::Parenthesis, [&] { comma_list(2, [&](int) { type(); }); });
        return_type();
        break;
      default: break;
    }
  }

  void generic_args() {
    punct('<');
    comma_list(3, [&](int) {
      switch (pick(6)) {
        case 0: type(); break;
        case 1: lifetime(); break;
        case 2: generic_const_arg(); break;
        case 3:
          name(true);
          // This call does not pass through type(), so depth_ does not count it. It ends because
          // the provider runs dry: the inner list then draws a count of 0.
          if (chance(3)) generic_args();
          punct('=');
          type();
          break;
        case 4:
          name(true);
          punct(':');
          bounds();
          break;
        default: type(); break;
      }
    });
    // `>>` arrives glued when two argument lists end together.
    punct('>', chance(2) ? Spacing::Joint : Spacing::Alone);
  }

  void generic_const_arg() {
    switch (pick(3)) {
      case 0: literal("3"); break;
      case 1:
        punct('-');
        literal("1");
        break;
      default: group(Delimiter::Brace, [&] { expr(); }); break;
    }
  }

  // --- expressions ----------------------------------------------------------

  void expr() {
    if (depth_ >= kMaxGeneratorDepth) return literal("0");
    ++depth_;
    switch (pick(14)) {
      case 0: literal(chance(2) ? "1" : "0x7fu8"); break;
      case 1: path_type(); break;
      case 2:
        punct("-!*&"[pick(4)]);
        expr();
        break;
      case 3:
        // Both operands recurse without parentheses, so precedence is left for the parser to sort
        // out; depth_ and the bytes bound the growth.
        expr();
        binary_op();
        expr();
        break;
      case 4: group(Delimiter::Brace, [&] { expr(); }); break;
      case 5: group(Delimiter::Parenthesis, [&] { expr(); }); break;
      case 6:
        group(Delimiter::Bracket, [&] {
          expr();
          punct(';');
          expr();
        });
        break;
      case 7:
        path_type();
        group(Delimiter::Parenthesis, [&] { comma_list(2, [&](int) { expr(); }); });
        break;
      case 8:
        expr();
        ident("as");
        type();
        break;
      case 9: group(Delimiter::None, [&] { expr(); }); break;
      case 10:
        ident("size_of");
        op("::");
        generic_args();
        group(Delimiter::Parenthesis, [] {});
        break;
      case 11:
        expr();
        punct('.');
        name(false);
        break;
      case 12:
        ident(chance(2) ? "if" : "match");
        expr();
        group(Delimiter::Brace, [&] { any_tokens(3); });
        break;
      default: literal("\"str\""); break;
    }
    --depth_;
  }

  void binary_op() {
    static constexpr std::string_view kOps[] = {"+", "-", "*", "/", "%", "<<", ">>", "==", "!=", "<=", "&&", "||", "..", "..=", "|", "^"};
    op(kOps[pick(16)]);
  }

  // Free-form tokens, nested groups included.
  void any_tokens(int most) {
    repeat(most, [&](int) {
      switch (pick(6)) {
        case 0: name(false); break;
        case 1: punct(",;:=+-#!"[pick(8)], chance(3) ? Spacing::Joint : Spacing::Alone); break;
        case 2: literal("2"); break;
        // The cast takes the delimiters to be numbered 0 to 3. The inner call passes the same
        // most, so the nesting is ended by the bytes or by the limit in group().
        case 3: group(static_cast<Delimiter>(pick(4)), [&] { any_tokens(most); }); break;
        case 4: lifetime(); break;
        default: ident("clone"); break;
      }
    });
  }

  FuzzedDataProvider& data_;
  TokenStream out_;
  std::uint32_t next_span_ = 0;
  // Current nesting of group(), type() and expr() calls. Each of them undoes its own increment, so
  // it is back at 0 when item() returns.
  int depth_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mintlend;
  // Everything of this input goes with it, as with a call through the C ABI.
  tokens::ArenaScope scope;
  // The locals from here on hold or use tokens and are destroyed before scope, as C++ tears locals
  // down in reverse order. Keep the scope declared first.
  FuzzedDataProvider provider(data, size);
  Generator generator(provider);
  generator.item();
  std::uint32_t span_count = generator.span_count();
  TokenStream input = generator.take();
  std::optional<TokenStream> output = fuzz::derive_directly(input);
  fuzz::check_round_trip(input);
  fuzz::check_through_bridge(input, span_count, output);
  return 0;
}
