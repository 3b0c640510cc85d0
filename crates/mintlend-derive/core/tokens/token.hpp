// The token model: a token stream is a flat list of tokens. A group is
// one token that records how many tokens its contents occupy, so its
// contents are the `group_size` tokens that follow it, nested groups
// included. Walking siblings is `i = next_sibling(i)`.
//
// A token is a small trivially copyable record; its text is a view into
// the expansion's arena or into static storage (see text.hpp).
#pragma once

#include <cstdint>

#include "tokens/list.hpp"
#include "tokens/span.hpp"
#include "tokens/text.hpp"

namespace mintlend::tokens {

enum class TokenKind : std::uint8_t { Ident, Punct, Literal, Group };
enum class Delimiter : std::uint8_t { Parenthesis, Brace, Bracket, None };
enum class Spacing : std::uint8_t { Alone, Joint };

// The text of a one-character punct, in static storage.
Text punct_text(char ch);

struct Token {
  TokenKind kind = TokenKind::Punct;
  // Punct only: whether the next token is glued to this one (`::`, `'a`).
  Spacing spacing = Spacing::Alone;
  // Group only.
  Delimiter delimiter = Delimiter::None;
  // Group only: number of tokens in the contents, nested ones included.
  std::uint32_t group_size = 0;
  // For a group, the span of the whole group (its open delimiter).
  Span span;
  // Ident: the name as printed, `r#` included for a raw identifier.
  // Punct: the one character. Literal: the literal exactly as written.
  // Group: empty.
  Text text;

  static Token ident(Text name, Span span = Span::call_site()) {
    return Token{TokenKind::Ident, Spacing::Alone, Delimiter::None, 0, span, name};
  }
  static Token punct(char ch, Spacing spacing = Spacing::Alone, Span span = Span::call_site()) {
    return Token{TokenKind::Punct, spacing, Delimiter::None, 0, span, punct_text(ch)};
  }
  static Token literal(Text text, Span span = Span::call_site()) {
    return Token{TokenKind::Literal, Spacing::Alone, Delimiter::None, 0, span, text};
  }

  bool is_ident() const { return kind == TokenKind::Ident; }
  bool is_ident(StringView name) const { return kind == TokenKind::Ident && text == name; }
  bool is_punct() const { return kind == TokenKind::Punct; }
  bool is_punct(char ch) const { return kind == TokenKind::Punct && text.size() == 1 && text[0] == ch; }
  bool is_literal() const { return kind == TokenKind::Literal; }
  bool is_group() const { return kind == TokenKind::Group; }
  bool is_group(Delimiter d) const { return kind == TokenKind::Group && delimiter == d; }
  bool is_joint() const { return kind == TokenKind::Punct && spacing == Spacing::Joint; }

  friend bool operator==(const Token&, const Token&) = default;
};

// A flat token stream in the current arena. Copying a stream is cheap and
// shares its tokens (see list.hpp).
struct TokenStream {
  List<Token> tokens;

  bool empty() const { return tokens.empty(); }
  std::size_t size() const { return tokens.size(); }
  const Token& operator[](std::size_t i) const { return tokens[i]; }

  // The index of the sibling after the token tree that starts at i.
  std::size_t next_sibling(std::size_t i) const {
    return i + 1 + (tokens[i].is_group() ? tokens[i].group_size : 0);
  }
  // Number of top-level token trees.
  std::size_t tree_count() const;

  void push(const Token& t) { tokens.push_back(t); }
  void push_ident(Text name, Span span = Span::call_site()) { tokens.push_back(Token::ident(name, span)); }
  void push_punct(char ch, Spacing spacing = Spacing::Alone, Span span = Span::call_site()) {
    tokens.push_back(Token::punct(ch, spacing, span));
  }
  void push_literal(Text text, Span span = Span::call_site()) { tokens.push_back(Token::literal(text, span)); }
  // Appends a whole stream (its top-level trees become siblings here).
  void append(const TokenStream& other) { tokens.append(other.tokens); }
  // Appends the token tree that starts at `from[i]` (a group with its contents).
  void append_tree(const TokenStream& from, std::size_t i) {
    tokens.append(from.tokens.data() + i, from.next_sibling(i) - i);
  }

  // Opens a group; returns a handle to pass to close_group once its contents are pushed.
  std::size_t open_group(Delimiter d, Span span = Span::call_site()) {
    tokens.push_back(Token{TokenKind::Group, Spacing::Alone, d, 0, span, {}});
    return tokens.size() - 1;
  }
  void close_group(std::size_t handle) {
    tokens.unshared_at(handle).group_size = static_cast<std::uint32_t>(tokens.size() - handle - 1);
  }
  // A group holding `contents`.
  void push_group(Delimiter d, const TokenStream& contents, Span span = Span::call_site()) {
    std::size_t h = open_group(d, span);
    append(contents);
    close_group(h);
  }

  // The contents of the group at index i, as a stream of its own (shares
  // the tokens).
  TokenStream group_contents(std::size_t i) const;

  friend bool operator==(const TokenStream&, const TokenStream&) = default;
};

}  // namespace mintlend::tokens
