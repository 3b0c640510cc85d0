// A small quasi-quoting token builder for generated code.
//
// A Template is written as the Rust it produces, with `#name` holes:
//
//   static const quote::Template kImpl(
//       "impl<'ml, #params> mintlend::MintLend<'ml, #name<#args>> for #name<#args> { #body }");
//   TokenStream out = kImpl.expand({{"params", params}, {"name", name}, ...});
//
// Every token the template writes itself carries the call-site span; what a
// hole receives is copied in with its own spans. Spacing follows the
// derive's token-writing rules: `::`, `=>`, `->` and `>>` are two puncts,
// the first joint; a lifetime is a joint `'` and an identifier; every other
// punct is alone. Templates are parsed once (keep them in function-local
// statics) and a malformed template is a programming error (tokens::InternalError).
// A template outlives every expansion's arena: its source is copied into
// storage of the templates' own that is never freed, and the texts of its
// tokens view that copy, so what it writes stays valid whatever becomes of
// the template object (a temporary one included). A template has at most
// kMaxHoles distinct holes and kMaxDepth nested delimiters, so that an
// expansion needs no memory but its output's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "syntax/common.hpp"
#include "tokens/error.hpp"

namespace mintlend::quote {

using tokens::Delimiter;
using tokens::Spacing;
using tokens::String;
using tokens::StringView;
using tokens::Vector;
using tokens::Span;
using tokens::Text;
using tokens::Token;
using tokens::TokenStream;

// One value for a hole: tokens, an identifier (kept with its span) or a
// lifetime.
struct Arg {
  StringView name;
  TokenStream tokens;

  Arg(StringView hole, TokenStream value) : name(hole), tokens(value) {}
  Arg(StringView hole, const syntax::Ident& ident);
  Arg(StringView hole, const syntax::Lifetime& lifetime);
};

class Template {
 public:
  static constexpr std::size_t kMaxHoles = 16;
  static constexpr std::size_t kMaxDepth = 16;

  explicit Template(StringView source);

  // The arguments come as a braced list, `{{"name", value}, ...}`, or
  // `{}` for a template without holes.
  struct NoArgs {};
  template <std::size_t N>
  TokenStream expand(const Arg (&args)[N]) const {
    TokenStream out;
    expand_into(out, args, N);
    return out;
  }
  TokenStream expand(NoArgs /*none*/) const {
    TokenStream out;
    expand_into(out, nullptr, 0);
    return out;
  }
  // Appends the expansion to `out`.
  template <std::size_t N>
  void expand_into(TokenStream& out, const Arg (&args)[N]) const {
    expand_into(out, args, N);
  }
  void expand_into(TokenStream& out, const Arg* args, std::size_t count) const;

  // The hole names in order of first appearance (for tests).
  const Vector<Text>& holes() const { return holes_; }

 private:
  // An expansion writes the template's tokens a run at a time: the
  // tokens between two holes or delimiters are copied in one piece.
  enum class OpKind : std::uint8_t { Tokens, Open, Close, Hole };
  struct Op {
    OpKind kind = OpKind::Tokens;
    Delimiter delimiter = Delimiter::None;  // Open
    std::uint32_t first = 0;  // Tokens: the run's first index in tokens_; Hole: index into holes_
    std::uint32_t count = 0;  // Tokens: the run's length
  };
  void push_token(const Token& token);

  Vector<Op> ops_;
  Vector<Token> tokens_;
  Vector<Text> holes_;  // views of the template's source
  Vector<std::uint32_t> hole_uses_;  // how often each hole occurs
  std::size_t own_tokens_ = 0;            // the tokens the template writes itself, groups included
};

// Tokens written at the call site, for pieces too small for a template.
// A name that is not a literal comes as Text::copy(name).
inline Token ident(Text name) { return Token::ident(name); }
inline Token punct(char ch, Spacing spacing = Spacing::Alone) { return Token::punct(ch, spacing); }
// An identifier token carrying the identifier's own span.
inline Token ident_token(const syntax::Ident& id) { return Token::ident(id.text, id.span); }
// `'name` at the call site; `name` without the apostrophe.
void push_lifetime(TokenStream& out, Text name, Span span = Span::call_site());
// A multi-character operator (`::`, `=>`): all puncts but the last joint.
void push_op(TokenStream& out, StringView op, Span span = Span::call_site());

// The streams joined by `separator` (a single punct at the call site),
// between entries only; with `trailing`, after every entry.
TokenStream join(const Vector<TokenStream>& items, char separator, bool trailing = false);

}  // namespace mintlend::quote
