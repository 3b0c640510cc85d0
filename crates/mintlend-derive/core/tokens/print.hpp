// Token streams as text: rustc's display form, and a form with spans for
// tests.
#pragma once


#include "tokens/lexer.hpp"
#include "tokens/string.hpp"
#include "tokens/token.hpp"

namespace mintlend::tokens {

// What `proc_macro::TokenStream::to_string()` prints for the same tokens
// built through the proc_macro API, except that rustc also wraps lines past
// its 78-column margin (a newline and indentation where a space would be);
// this printer keeps everything on one line.
String to_display_string(const TokenStream& stream);
// The same, appended to `out`.
void append_display_string(const TokenStream& stream, String& out);

// Every token followed by its span: `@L:C` for an input span (looked up in
// `spans`), `@site` for the call site, `@site~L:C` for call-site hygiene
// located at input L:C, `@mixed~L:C` for mixed-site hygiene located there
// (`@mixed` at the call site). A group prints its open delimiter with the group's
// span, its contents, then its close delimiter without a span; an invisible
// group prints its contents only. Tokens are separated by single spaces.
String to_span_string(const TokenStream& stream, const List<LineColumn>& spans);

}  // namespace mintlend::tokens
