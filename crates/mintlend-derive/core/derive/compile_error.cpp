#include "derive/compile_error.hpp"


namespace mintlend::derive {

using tokens::Delimiter;
using tokens::Spacing;

tokens::String string_literal(tokens::StringView text) {
  tokens::String out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (byte < 0x20 || byte == 0x7f) {
          static constexpr char kHex[] = "0123456789abcdef";
          out += "\\u{";
          if (byte >= 0x10) out += kHex[byte >> 4];
          out += kHex[byte & 0xF];
          out += '}';
        } else {
          out += c;  // UTF-8 continuation bytes pass through unchanged
        }
    }
  }
  out += '"';
  return out;
}

TokenStream CompileError::to_compile_error() const {
  TokenStream out;
  for (const ErrorMessage& message : messages_) {
    // The leading `::` decides how `::core` resolves. At an input span it
    // takes the user's edition, and 2015 looks `core` up in the crate
    // root; mixed-site hygiene resolves it in the derive's own edition,
    // among the extern crates, and the message stays where it was.
    const Span root = Span::mixed_site_located_at(message.start);
    out.push_punct(':', Spacing::Joint, root);
    out.push_punct(':', Spacing::Alone, root);
    out.push_ident("core", message.start);
    out.push_punct(':', Spacing::Joint, message.start);
    out.push_punct(':', Spacing::Alone, message.start);
    out.push_ident("compile_error", message.start);
    out.push_punct('!', Spacing::Alone, message.start);
    std::size_t group = out.open_group(Delimiter::Brace, message.end);
    out.push_literal(tokens::Text::copy(string_literal(message.text)), message.end);
    out.close_group(group);
  }
  return out;
}

}  // namespace mintlend::derive
