// Errors in the user's item become `::core::compile_error! { "message" }`
// invocations, which the compiler reports at the spans they carry: the path
// and `!` at the message's start span, the brace group and its string
// literal at its end span. The leading `::` is located at the start span
// too, with mixed-site hygiene, so that `::core` names the extern crate in
// a crate of any edition.
#pragma once


#include "tokens/string.hpp"
#include "tokens/token.hpp"

namespace mintlend::derive {

using tokens::Span;
using tokens::TokenStream;

// The text is in the current arena, as the tokens it becomes.
struct ErrorMessage {
  tokens::Text text;
  Span start;
  Span end;
};

class CompileError {
 public:
  CompileError() = default;
  // One message with start and end at `span`.
  CompileError(Span span, tokens::StringView text) : CompileError(span, span, text) {}
  CompileError(Span start, Span end, tokens::StringView text) {
    messages_.push_back(ErrorMessage{tokens::Text::copy(text), start, end});
  }

  // Appends the other error's messages after this one's.
  void combine(const CompileError& other) {
    messages_.append(other.messages_);
  }

  const tokens::List<ErrorMessage>& messages() const { return messages_; }

  // Eight token trees per message, the messages in order.
  TokenStream to_compile_error() const;

 private:
  tokens::List<ErrorMessage> messages_;
};

// The text as a Rust string literal (`"..."`) whose value is the text.
tokens::String string_literal(tokens::StringView text);

}  // namespace mintlend::derive
