// Shared by the traversal, rewriter and type-visitor tests: text to a
// parsed type, and the forms in which results are compared.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "syntax/parse.hpp"
#include "syntax/print.hpp"
#include "tokens/lexer.hpp"
#include "tokens/print.hpp"

namespace mintlend::testing {

using tokens::Span;
using tokens::Token;
using tokens::TokenStream;

inline tokens::LexedSource lex_source(std::string_view text) {
  tokens::LexResult lexed = tokens::lex(text);
  if (!lexed.ok()) {
    ADD_FAILURE() << "lexing `" << text << "`: " << lexed.error->message << " at "
                  << tokens::to_string(lexed.error->at);
    return {};
  }
  return std::move(lexed.source);
}

inline TokenStream lex_tokens(std::string_view text) { return lex_source(text).tokens; }

inline syntax::Type type_of(std::string_view text) { return syntax::parse_type(lex_tokens(text)); }

template <class Node>
std::string printed(const Node& node) {
  return tokens::to_display_string(syntax::to_tokens(node));
}

// The text that `source` reads as, in the same form as printed().
inline std::string normalized(std::string_view source) { return tokens::to_display_string(lex_tokens(source)); }

inline std::string spans_of(const TokenStream& ts, const tokens::LexedSource& source) {
  return tokens::to_span_string(ts, source.spans);
}

}  // namespace mintlend::testing
