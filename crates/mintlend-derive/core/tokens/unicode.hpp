// Character classes the lexer needs, as rustc sees them.
#pragma once

namespace mintlend::tokens::unicode {

// Identifier characters (rustc: `_` or XID_Start, then XID_Continue).
// is_xid_start does not include `_`.
bool is_xid_start(char32_t c);
bool is_xid_continue(char32_t c);

// For escaping like Rust's `str::escape_debug`: characters that are not
// printable are written `\u{..}`, and so is a grapheme extender that starts
// the string.
bool is_printable(char32_t c);
bool is_grapheme_extend(char32_t c);

}  // namespace mintlend::tokens::unicode
