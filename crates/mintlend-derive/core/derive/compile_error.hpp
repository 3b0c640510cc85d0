// Errors in the user's item become `::core::compile_error! { "message" }`
// invocations, which the compiler reports at the spans they carry: the path
// and `!` at the message's start span, the brace group and its string
// literal at its end span. The leading `::` is located at the start span
// too, with mixed-site hygiene, so that `::core` names the extern crate in
// a crate of any edition.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tokens/token.hpp"

namespace mintlend::derive {

using tokens::Span;
using tokens::TokenStream;

struct ErrorMessage {
  std::string text;
  Span start;
  Span end;
};

class CompileError {
 public:
  CompileError() = default;
  // One message with start and end at `span`.
  CompileError(Span span, std::string text) { messages_.push_back(ErrorMessage{std::move(text), span, span}); }
  CompileError(Span start, Span end, std::string text) {
    messages_.push_back(ErrorMessage{std::move(text), start, end});
  }

  // Appends the other error's messages after this one's.
  void combine(const CompileError& other) {
    messages_.insert(messages_.end(), other.messages_.begin(), other.messages_.end());
  }

  const std::vector<ErrorMessage>& messages() const { return messages_; }

  // Eight token trees per message, the messages in order.
  TokenStream to_compile_error() const;

 private:
  std::vector<ErrorMessage> messages_;
};

// The text as a Rust string literal (`"..."`) whose value is the text.
std::string string_literal(std::string_view text);

}  // namespace mintlend::derive
