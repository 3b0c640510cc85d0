// Shared by the syntax helper's tests: text to tokens, round trips that
// compare printed tokens with the lexed ones token for token (texts,
// spacing, delimiters, group sizes, spans), and a readable rendering.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

#include "node_access.hpp"
#include "syntax/ast.hpp"
#include "syntax/parse.hpp"
#include "syntax/parsers.hpp"
#include "syntax/print.hpp"
#include "text_output.hpp"
#include "tokens/lexer.hpp"

namespace mintlend::syntax_tests {

using syntax::ParseError;
using tokens::Span;
using tokens::Token;
using tokens::TokenStream;

// Lexes or fails the test; an empty source on failure.
inline tokens::LexedSource lex_or_fail(std::string_view text) {
  tokens::LexResult lexed = tokens::lex(text);
  if (!lexed.ok()) {
    ADD_FAILURE() << "lexing `" << text << "`: " << lexed.error->message << " at "
                  << tokens::to_string(lexed.error->at);
    return {};
  }
  return std::move(lexed.source);
}

// Lexes or fails the test; the tokens alone.
inline TokenStream lex_ok(std::string_view text) { return lex_or_fail(text).tokens; }

// Tokens as text, one space between tokens except after a joint punct;
// invisible groups show as `⟦…⟧`.
inline std::string render(const TokenStream& ts, std::size_t begin, std::size_t end) {
  std::string out;
  bool glue = true;
  for (std::size_t i = begin; i < end && i < ts.size(); i = ts.next_sibling(i)) {
    const Token& t = ts[i];
    if (!glue) out += ' ';
    if (t.is_group()) {
      static constexpr const char* kOpen[] = {"(", "{", "[", "⟦"};
      static constexpr const char* kClose[] = {")", "}", "]", "⟧"};
      auto d = static_cast<std::size_t>(t.delimiter);
      out += std::string(kOpen[d]) + render(ts, i + 1, i + 1 + t.group_size) + kClose[d];
    } else {
      out += t.text;
    }
    glue = t.is_joint();
  }
  return out;
}
inline std::string render(const TokenStream& ts) { return render(ts, 0, ts.size()); }

// Where `printed` first differs from `input`, or "" when they are equal.
inline std::string first_difference(const TokenStream& input, const TokenStream& printed) {
  if (input == printed) return {};
  std::size_t i = 0;
  while (i < input.size() && i < printed.size() && input[i] == printed[i]) ++i;
  std::ostringstream msg;
  msg << "printed " << printed.size() << " tokens for " << input.size() << "; first difference at token " << i;
  auto show = [&](const Token& t) {
    std::ostringstream s;
    s << "`" << (t.is_group() ? std::string("<group>") : std::string(t.text)) << "` kind " << int(t.kind)
      << " spacing " << int(t.spacing) << " delim " << int(t.delimiter) << " size " << t.group_size << " span " << t.span.raw();
    return s.str();
  };
  if (i < input.size()) msg << "\n  input:   " << show(input[i]);
  if (i < printed.size()) msg << "\n  printed: " << show(printed[i]);
  msg << "\n  input text:   " << render(input) << "\n  printed text: " << render(printed);
  return msg.str();
}

// Where a span points in the lexed text ("L:C"), for messages.
inline std::string where(const tokens::LexedSource& lexed, Span span) {
  if (span.is_input() && span.input_index() < lexed.spans.size()) return tokens::to_string(lexed.spans[span.input_index()]);
  if (span.is_call_site()) return "call site";
  return "span " + std::to_string(span.raw());
}

// Parses `text` with `parse` (a function of the whole token stream),
// prints the node and checks the round trip. Returns the node.
template <class Parse>
auto round_trip(std::string_view text, Parse&& parse) {
  tokens::LexedSource lexed = lex_or_fail(text);
  using Node = decltype(parse(lexed.tokens));
  Node node{};
  try {
    node = parse(lexed.tokens);
  } catch (const ParseError& e) {
    ADD_FAILURE() << "parsing `" << text << "`: " << e.message() << " at " << where(lexed, e.start());
    return node;
  }
  TokenStream printed = syntax::to_tokens(node);
  std::string diff = first_difference(lexed.tokens, printed);
  EXPECT_EQ(diff, "") << "round trip of `" << text << "`";
  return node;
}

// The message and position ("L:C") of the error that parsing `text` gives,
// or "" when it parses.
template <class Parse>
std::pair<std::string, std::string> parse_error_of(std::string_view text, Parse&& parse) {
  tokens::LexedSource lexed = lex_or_fail(text);
  try {
    (void)parse(lexed.tokens);
  } catch (const ParseError& e) {
    return {e.message(), where(lexed, e.start())};
  }
  return {"", ""};
}

// The kind a type or an expression parsed to, named after its node.
inline std::string kind_of(const syntax::Type& ty) {
  using K = syntax::TypeKind;
  switch (ty.node.kind) {
    case K::Path: return "path";
    case K::Reference: return "reference";
    case K::Ptr: return "ptr";
    case K::Slice: return "slice";
    case K::Array: return "array";
    case K::Tuple: return "tuple";
    case K::Paren: return "paren";
    case K::Group: return "group";
    case K::TraitObject: return "trait_object";
    case K::ImplTrait: return "impl_trait";
    case K::BareFn: return "bare_fn";
    case K::Macro: return "macro";
    case K::Never: return "never";
    case K::Infer: return "infer";
    case K::Verbatim: return "verbatim";
  }
  return "?";
}

inline std::string kind_of(const syntax::Expr& e) {
  using K = syntax::ExprKind;
  switch (e.node.kind) {
    case K::Lit: return "lit";
    case K::Path: return "path";
    case K::Array: return "array";
    case K::Assign: return "assign";
    case K::Async: return "async";
    case K::Await: return "await";
    case K::Binary: return "binary";
    case K::Block: return "block";
    case K::Break: return "break";
    case K::Call: return "call";
    case K::Cast: return "cast";
    case K::Closure: return "closure";
    case K::Const: return "const";
    case K::Continue: return "continue";
    case K::Field: return "field";
    case K::ForLoop: return "for";
    case K::Group: return "group";
    case K::If: return "if";
    case K::Index: return "index";
    case K::Infer: return "infer";
    case K::Let: return "let";
    case K::Loop: return "loop";
    case K::Macro: return "macro";
    case K::Match: return "match";
    case K::MethodCall: return "method_call";
    case K::Paren: return "paren";
    case K::Range: return "range";
    case K::RawAddr: return "raw_addr";
    case K::Reference: return "reference";
    case K::Repeat: return "repeat";
    case K::Return: return "return";
    case K::Struct: return "struct";
    case K::Try: return "try";
    case K::TryBlock: return "try_block";
    case K::Tuple: return "tuple";
    case K::Unary: return "unary";
    case K::Unsafe: return "unsafe";
    case K::While: return "while";
    case K::Yield: return "yield";
    case K::Verbatim: return "verbatim";
  }
  return "?";
}

inline syntax::DeriveInput derive_input_of(const TokenStream& ts) { return syntax::parse_derive_input(ts); }
inline syntax::Type type_of(const TokenStream& ts) { return syntax::parse_type(ts); }
inline syntax::Expr expr_of(const TokenStream& ts) { return syntax::parse_expr(ts); }

}  // namespace mintlend::syntax_tests
