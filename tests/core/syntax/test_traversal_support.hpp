// Shared by the traversal, rewriter and type-visitor tests: text to a
// parsed type, and the forms in which results are compared.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>

#include "syntax/parse.hpp"
#include "syntax/print.hpp"
#include "tokens/lexer.hpp"

namespace mintlend::testing {

using tokens::Span;
using tokens::Token;
using tokens::TokenStream;

inline tokens::LexedSource lex_source(std::string_view text) {
  auto lexed = tokens::lex(text);
  if (auto* error = std::get_if<tokens::LexError>(&lexed)) {
    ADD_FAILURE() << "lexing `" << text << "`: " << error->message << " at " << tokens::to_string(error->at);
    return {};
  }
  return std::get<tokens::LexedSource>(std::move(lexed));
}

inline TokenStream lex_tokens(std::string_view text) { return lex_source(text).tokens; }

inline syntax::Type type_of(std::string_view text) { return syntax::parse_type(lex_tokens(text)); }

// Tokens as text: one space between tokens except after a joint punct, so
// that `'a`, `::` and `->` read as written and spacing differences show.
inline std::string text_of(const TokenStream& ts, std::size_t begin, std::size_t end) {
  std::string out;
  bool glue = true;
  for (std::size_t i = begin; i < end && i < ts.size(); i = ts.next_sibling(i)) {
    const Token& t = ts[i];
    if (!glue) out += ' ';
    if (t.is_group()) {
      static constexpr const char* kOpen[] = {"(", "{", "[", "<<"};
      static constexpr const char* kClose[] = {")", "}", "]", ">>"};
      auto d = static_cast<std::size_t>(t.delimiter);
      out += std::string(kOpen[d]) + text_of(ts, i + 1, i + 1 + t.group_size) + kClose[d];
    } else {
      out += t.text;
    }
    glue = t.is_joint();
  }
  return out;
}
inline std::string text_of(const TokenStream& ts) { return text_of(ts, 0, ts.size()); }

template <class Node>
std::string printed(const Node& node) {
  return text_of(syntax::to_tokens(node));
}

// The text that `source` reads as, in the same form as text_of.
inline std::string normalized(std::string_view source) { return text_of(lex_tokens(source)); }

// Each token's span in order: `@L:C` for an input span (resolved through
// the lexer's table), `@site` for the call site.
inline std::string spans_of(const TokenStream& ts, const tokens::LexedSource& source) {
  std::string out;
  for (const Token& t : ts.tokens) {
    if (!out.empty()) out += ' ';
    out += t.is_group() ? std::string("group") : t.text;
    if (t.span.is_call_site()) {
      out += "@site";
    } else if (t.span.is_input() && t.span.input_index() < source.spans.size()) {
      out += "@" + tokens::to_string(source.spans[t.span.input_index()]);
    } else {
      out += "@other";
    }
  }
  return out;
}

}  // namespace mintlend::testing
