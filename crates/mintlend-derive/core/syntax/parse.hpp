// Parsing entry points. Every parser consumes the whole stream it is given
// and throws ParseError (message and span) on failure; nesting deeper than
// kMaxDepth is a ParseError at the token where the limit was reached.
//
// `edition` is the edition of the source the tokens were lexed from. Tokens
// from rustc come with none (the default): they are read the way any
// edition may read them (EditionMode::Any in keywords.hpp).
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "syntax/data.hpp"
#include "tokens/edition.hpp"

namespace mintlend::syntax {

class ParseError : public std::runtime_error {
 public:
  ParseError(std::string message, Span start, Span end)
      : std::runtime_error(message), message_(std::move(message)), start_(start), end_(end) {}
  ParseError(std::string message, Span at) : ParseError(std::move(message), at, at) {}
  const std::string& message() const { return message_; }
  Span start() const { return start_; }
  Span end() const { return end_; }

 private:
  std::string message_;
  Span start_;
  Span end_;
};

using MaybeEdition = std::optional<tokens::Edition>;

DeriveInput parse_derive_input(const TokenStream& input, MaybeEdition edition = std::nullopt);
Type parse_type(const TokenStream& input, MaybeEdition edition = std::nullopt);
WherePredicate parse_where_predicate(const TokenStream& input, MaybeEdition edition = std::nullopt);
TypeParam parse_type_param(const TokenStream& input, MaybeEdition edition = std::nullopt);
Path parse_type_path(const TokenStream& input, MaybeEdition edition = std::nullopt);
GenericParam parse_generic_param(const TokenStream& input, MaybeEdition edition = std::nullopt);
Expr parse_expr(const TokenStream& input, MaybeEdition edition = std::nullopt);

}  // namespace mintlend::syntax
