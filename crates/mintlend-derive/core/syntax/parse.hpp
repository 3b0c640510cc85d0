// Parsing entry points. Every parser consumes the whole stream it is given
// and throws ParseError (message and span) on failure; nesting deeper than
// kMaxDepth is a ParseError at the token where the limit was reached.
//
// `edition` is the edition of the source the tokens were lexed from. Tokens
// from rustc come with none (the default): they are read the way any
// edition may read them (EditionMode::Any in keywords.hpp).
#pragma once

#include "syntax/data.hpp"
#include "tokens/edition.hpp"
#include "tokens/error.hpp"

namespace mintlend::syntax {

class ParseError : public tokens::Error {
 public:
  ParseError(String message, Span start, Span end)
      : tokens::Error(static_cast<String&&>(message)), start_(start), end_(end) {}
  ParseError(String message, Span at) : ParseError(static_cast<String&&>(message), at, at) {}
  Span start() const { return start_; }
  Span end() const { return end_; }

 private:
  Span start_;
  Span end_;
};

using MaybeEdition = Optional<tokens::Edition>;

DeriveInput parse_derive_input(const TokenStream& input, MaybeEdition edition = none);
Type parse_type(const TokenStream& input, MaybeEdition edition = none);
WherePredicate parse_where_predicate(const TokenStream& input, MaybeEdition edition = none);
TypeParam parse_type_param(const TokenStream& input, MaybeEdition edition = none);
Path parse_type_path(const TokenStream& input, MaybeEdition edition = none);
GenericParam parse_generic_param(const TokenStream& input, MaybeEdition edition = none);
Expr parse_expr(const TokenStream& input, MaybeEdition edition = none);

}  // namespace mintlend::syntax
