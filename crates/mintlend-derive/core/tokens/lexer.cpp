#include "tokens/lexer.hpp"

#include <cstddef>

#include "tokens/arena.hpp"
#include "tokens/unicode.hpp"
#include "tokens/vector.hpp"

namespace mintlend::tokens {
namespace {

constexpr char32_t kEof = 0xFFFFFFFFu;
constexpr std::size_t kMaxRawHashes = 255;


// Decodes one UTF-8 sequence at `i`; nullopt when it is not well formed
// (overlong forms, surrogates and values past U+10FFFF included).
Optional<char32_t> decode_utf8(StringView s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  std::size_t len = 0;
  char32_t c = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, c = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, c = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    return none;
  }
  if (i + len > s.size()) return none;
  for (std::size_t k = 1; k < len; ++k) {
    unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return none;
    c = (c << 6) | (b & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return none;
  i += len;
  return c;
}

// ASCII, nearly all of any source, without the call into the tables.
bool is_ascii_id_continue(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool is_id_start(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  return unicode::is_xid_start(c);
}
bool is_id_continue(char32_t c) {
  if (c < 0x80) return is_ascii_id_continue(c);
  return c != kEof && unicode::is_xid_continue(c);
}

// rustc's whitespace: Unicode Pattern_White_Space.
bool is_whitespace(char32_t c) {
  switch (c) {
    case ' ': case '\t': case '\n': case '\v': case '\f': case '\r':
    case 0x85: case 0x200E: case 0x200F: case 0x2028: case 0x2029:
      return true;
    default:
      return false;
  }
}

// The characters proc_macro hands over as Punct (`'` aside: in source text it
// always starts a lifetime or a character literal).
bool is_operator_char(char32_t c) {
  switch (c) {
    case '=': case '<': case '>': case '!': case '~': case '+': case '-': case '*': case '/':
    case '%': case '^': case '&': case '|': case '@': case '.': case ',': case ';': case ':':
    case '#': case '$': case '?':
      return true;
    default:
      return false;
  }
}

bool is_hex_digit(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
std::uint32_t hex_value(char32_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// Raw identifiers cannot name the path-segment keywords or `_`.
bool can_be_raw(StringView name) {
  return name != "_" && name != "crate" && name != "self" && name != "Self" && name != "super";
}

// A character quoted for a message: printable ones as they are, others escaped.
String quoted_char(char32_t c) {
  String s;
  append_utf8(s, c);
  return "`" + escape_debug(s) + "`";
}

// escape_debug, appended to `out`.
void append_escape_debug(String& out, StringView utf8) {
  bool first = true;
  for (std::size_t i = 0; i < utf8.size();) {
    // Printable ASCII that needs no escape, copied a run at a time.
    std::size_t run = i;
    while (i < utf8.size()) {
      char b = utf8[i];
      if (b < 0x20 || b > 0x7E || b == '\\' || b == '"' || b == '\'') break;
      ++i;
    }
    if (i != run) {
      out.append(utf8.data() + run, i - run);
      first = false;
      continue;
    }
    Optional<char32_t> decoded = decode_utf8(utf8, i);
    if (!decoded) ++i;
    char32_t c = decoded.value_or(0xFFFD);
    switch (c) {
      case 0: out += "\\0"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\'': out += "\\'"; break;
      default:
        if (!unicode::is_printable(c) || (first && unicode::is_grapheme_extend(c))) {
          static constexpr char kHex[] = "0123456789abcdef";
          char digits[8];
          std::size_t n = 0;
          for (char32_t v = c; v != 0 || n == 0; v >>= 4) digits[n++] = kHex[v & 0xF];
          out += "\\u{";
          while (n > 0) out += digits[--n];
          out += '}';
        } else {
          append_utf8(out, c);
        }
    }
    first = false;
  }
}

struct LexFailure {
  String message;
  std::size_t pos;
};

// What a literal's contents may hold, for validating escapes.
enum class LiteralMode { Char, Byte, Str, ByteStr, CStr };

// The source as the lexer reads it: decoded into characters, with the
// UTF-8 of the same characters (the copy in the arena that every token's
// text views) and where each character starts in it.
struct DecodedSource {
  Vector<char32_t> chars;
  const char* utf8 = nullptr;
  // offsets[k]: where chars[k] starts in utf8; one more entry for the end
  // (texts are at most 4 GiB, as Text's size is).
  Vector<std::uint32_t> offsets;
  Vector<std::size_t> line_starts;
};

class Lexer {
 public:
  Lexer(DecodedSource source, Edition edition, Arena& arena)
      : src_(static_cast<Vector<char32_t>&&>(source.chars)),
        utf8_(source.utf8),
        offsets_(static_cast<Vector<std::uint32_t>&&>(source.offsets)),
        line_starts_(static_cast<Vector<std::size_t>&&>(source.line_starts)),
        arena_(arena),
        prefixes_reserved_(edition >= Edition::Rust2021),
        guarded_strings_reserved_(edition >= Edition::Rust2024) {
    // Room for a token every few characters, as in most code, so that
    // the lists seldom grow by copying.
    std::size_t expected = src_.size() / 4 + 16;
    out_.tokens.tokens.reserve(expected);
    out_.spans.reserve(expected);
  }

  LexedSource run() {
    skip_shebang();
    while (pos_ < src_.size()) lex_one();
    if (!open_groups_.empty()) {
      const OpenGroup& g = open_groups_.back();
      fail("unclosed delimiter: " + quoted_char(g.open), g.pos);
    }
    return out_;
  }

  LineColumn line_column(std::size_t pos) const {
    // The number of lines that start at or before `pos`, by bisection.
    std::size_t line = 0;
    std::size_t hi = line_starts_.size();
    while (line < hi) {
      const std::size_t mid = line + (hi - line) / 2;
      if (pos < line_starts_[mid]) {
        hi = mid;
      } else {
        line = mid + 1;
      }
    }
    return LineColumn{static_cast<std::uint32_t>(line), static_cast<std::uint32_t>(pos - line_starts_[line - 1])};
  }

 private:
  struct OpenGroup {
    std::size_t handle;
    char32_t open;
    std::size_t pos;
  };

  [[noreturn]] static void fail(String message, std::size_t pos) { throw LexFailure{static_cast<String&&>(message), pos}; }

  char32_t at(std::size_t i) const { return i < src_.size() ? src_[i] : kEof; }
  char32_t peek(std::size_t ahead = 0) const { return at(pos_ + ahead); }

  // The characters [begin, end) as written: a view of the source's copy.
  Text slice(std::size_t begin, std::size_t end) const {
    return Text::unowned(StringView(utf8_ + offsets_[begin], offsets_[end] - offsets_[begin]));
  }

  Span new_span(std::size_t pos) {
    // Tokens come in source order: walk the line forward instead of searching.
    while (line_hint_ + 1 < line_starts_.size() && line_starts_[line_hint_ + 1] <= pos) ++line_hint_;
    out_.spans.push_back(LineColumn{static_cast<std::uint32_t>(line_hint_ + 1), static_cast<std::uint32_t>(pos - line_starts_[line_hint_])});
    return Span::input(static_cast<std::uint32_t>(out_.spans.size() - 1));
  }

  void skip_shebang() {
    // rustc: a first line starting with `#!` is a shebang unless the next
    // real token is `[` (then it is an inner attribute).
    if (peek() != '#' || peek(1) != '!') return;
    std::size_t i = 2;
    while (i < src_.size()) {
      if (is_whitespace(src_[i])) {
        ++i;
      } else if (src_[i] == '/' && at(i + 1) == '/' && !line_comment_is_doc(i)) {
        while (i < src_.size() && src_[i] != '\n') ++i;
      } else if (src_[i] == '/' && at(i + 1) == '*' && !block_comment_is_doc(i)) {
        Optional<std::size_t> end = block_comment_end(i);
        if (!end) break;
        i = *end;
      } else {
        break;
      }
    }
    if (at(i) == '[') return;
    while (pos_ < src_.size() && src_[pos_] != '\n') ++pos_;
  }

  bool line_comment_is_doc(std::size_t i) const {
    return (at(i + 2) == '/' && at(i + 3) != '/') || at(i + 2) == '!';
  }
  bool block_comment_is_doc(std::size_t i) const {
    return (at(i + 2) == '*' && at(i + 3) != '*' && at(i + 3) != '/') || at(i + 2) == '!';
  }
  // The index just past the `*/` that closes the block comment at i.
  Optional<std::size_t> block_comment_end(std::size_t i) const {
    std::size_t depth = 1;
    i += 2;
    while (i < src_.size()) {
      if (src_[i] == '/' && at(i + 1) == '*') {
        ++depth, i += 2;
      } else if (src_[i] == '*' && at(i + 1) == '/') {
        i += 2;
        if (--depth == 0) return i;
      } else {
        ++i;
      }
    }
    return none;
  }

  void lex_one() {
    char32_t c = peek();
    if (is_whitespace(c)) {
      do ++pos_;
      while (is_whitespace(peek()));
    } else if (c == '/' && peek(1) == '/') {
      line_comment();
    } else if (c == '/' && peek(1) == '*') {
      block_comment();
    } else if (is_id_start(c)) {
      ident_or_prefixed_literal();
    } else if (c >= '0' && c <= '9') {
      number();
    } else if (c == '\'') {
      lifetime_or_char();
    } else if (c == '"') {
      std::size_t start = pos_;
      quoted_string(start, LiteralMode::Str);
    } else if (c == '#' && guarded_strings_reserved_ && (peek(1) == '"' || peek(1) == '#')) {
      reserved_guarded_string();
    } else if (c == '(' || c == '[' || c == '{') {
      Delimiter d = c == '(' ? Delimiter::Parenthesis : c == '[' ? Delimiter::Bracket : Delimiter::Brace;
      std::size_t handle = out_.tokens.open_group(d, new_span(pos_));
      open_groups_.push_back(OpenGroup{handle, c, pos_});
      ++pos_;
    } else if (c == ')' || c == ']' || c == '}') {
      close_group(c);
    } else if (is_operator_char(c)) {
      punct();
    } else {
      fail("unknown start of token: " + quoted_char(c), pos_);
    }
  }

  void close_group(char32_t close) {
    if (open_groups_.empty()) fail("unexpected closing delimiter: " + quoted_char(close), pos_);
    const OpenGroup& g = open_groups_.back();
    char32_t expected = g.open == '(' ? ')' : g.open == '[' ? ']' : '}';
    if (close != expected) {
      fail("mismatched closing delimiter: " + quoted_char(close) + " does not close " + quoted_char(g.open) +
               " opened at " + to_string(line_column(g.pos)),
           pos_);
    }
    out_.tokens.close_group(g.handle);
    open_groups_.pop_back();
    ++pos_;
  }

  // Joint when the next character starts another punctuation token: not a
  // comment (whitespace to rustc), not a lifetime or a char literal.
  Spacing spacing_before(std::size_t next) const {
    char32_t c = at(next);
    if (!is_operator_char(c)) return Spacing::Alone;
    if (c == '/' && (at(next + 1) == '/' || at(next + 1) == '*')) return Spacing::Alone;
    return Spacing::Joint;
  }

  void punct() {
    Span span = new_span(pos_);
    char ch = static_cast<char>(peek());
    ++pos_;
    out_.tokens.push_punct(ch, spacing_before(pos_), span);
  }

  // `#"…"#`, `##"…"##` and `##` (from 2024 on): rustc reserves them for
  // guarded strings; an unterminated string is reported as such first.
  [[noreturn]] void reserved_guarded_string() {
    std::size_t i = pos_;
    while (at(i) == '#') ++i;
    if (at(i) != '"') fail("reserved multi-hash token is forbidden", pos_);
    if (!closing_quote(i + 1)) fail("unterminated double quote string", i);
    fail("invalid string literal", pos_);
  }

  // ---- comments ----

  void line_comment() {
    std::size_t start = pos_;
    bool doc = line_comment_is_doc(start);
    bool inner = at(start + 2) == '!';
    while (pos_ < src_.size() && src_[pos_] != '\n') ++pos_;
    if (doc) emit_doc(start, start + 3, pos_, inner);
  }

  void block_comment() {
    std::size_t start = pos_;
    bool doc = block_comment_is_doc(start);
    bool inner = at(start + 2) == '!';
    Optional<std::size_t> end = block_comment_end(start);
    if (!end) fail(doc ? "unterminated block doc-comment" : "unterminated block comment", start);
    pos_ = *end;
    if (doc) emit_doc(start, start + 3, *end - 2, inner);
  }

  // `#[doc = "text"]` (`#![doc = "text"]` for an inner comment), every token
  // at the comment's position, every punct alone: what rustc gives a derive.
  void emit_doc(std::size_t start, std::size_t text_begin, std::size_t text_end, bool inner) {
    for (std::size_t i = text_begin; i < text_end; ++i) {
      if (src_[i] == '\r') fail("bare CR not allowed in doc-comment", i);
    }
    out_.tokens.push_punct('#', Spacing::Alone, new_span(start));
    if (inner) out_.tokens.push_punct('!', Spacing::Alone, new_span(start));
    std::size_t handle = out_.tokens.open_group(Delimiter::Bracket, new_span(start));
    out_.tokens.push_ident("doc", new_span(start));
    out_.tokens.push_punct('=', Spacing::Alone, new_span(start));
    doc_text_.clear();
    doc_text_ += '"';
    append_escape_debug(doc_text_, slice(text_begin, text_end));
    doc_text_ += '"';
    out_.tokens.push_literal(Text::copy(doc_text_, arena_), new_span(start));
    out_.tokens.close_group(handle);
  }

  // ---- identifiers, lifetimes and prefixed literals ----

  std::size_t eat_identifier_chars(std::size_t i) const {
    while (is_id_continue(at(i))) ++i;
    return i;
  }

  void ident_or_prefixed_literal() {
    std::size_t start = pos_;
    std::size_t end = eat_identifier_chars(start + 1);
    Text word = slice(start, end);
    char32_t next = at(end);

    if (word == "r" && next == '#' && is_id_start(at(end + 1))) {
      std::size_t name_end = eat_identifier_chars(end + 2);
      Text name = slice(end + 1, name_end);
      if (!can_be_raw(name)) fail("`" + String(name) + "` cannot be a raw identifier", start);
      pos_ = name_end;
      // `r#name`, as written.
      out_.tokens.push_ident(slice(start, name_end), new_span(start));
      return;
    }
    if ((word == "r" || word == "br" || (word == "cr" && prefixes_reserved_)) &&
        (next == '"' || next == '#')) {
      LiteralMode mode = word == "r" ? LiteralMode::Str : word == "br" ? LiteralMode::ByteStr : LiteralMode::CStr;
      raw_string(start, end, mode);
      return;
    }
    if (word == "b" && next == '\'') {
      pos_ = end + 1;
      char_literal(start, LiteralMode::Byte);
      return;
    }
    if ((word == "b" || (word == "c" && prefixes_reserved_)) && next == '"') {
      pos_ = end;
      quoted_string(start, word == "b" ? LiteralMode::ByteStr : LiteralMode::CStr);
      return;
    }
    if (prefixes_reserved_ && (next == '#' || next == '"' || next == '\'')) {
      fail("prefix `" + String(word) + "` is unknown", start);
    }
    pos_ = end;
    out_.tokens.push_ident(word, new_span(start));
  }

  void lifetime_or_char() {
    std::size_t start = pos_;
    // rustc: `'x'` is a char when the character after the next is a quote;
    // otherwise an identifier character (or a digit) makes a lifetime.
    bool can_be_lifetime = at(start + 2) != '\'' && (is_id_start(at(start + 1)) || (at(start + 1) >= '0' && at(start + 1) <= '9'));
    if (!can_be_lifetime) {
      pos_ = start + 1;
      char_literal(start, LiteralMode::Char);
      return;
    }
    if (prefixes_reserved_ && at(start + 1) == 'r' && at(start + 2) == '#' && is_id_start(at(start + 3))) {
      std::size_t end = eat_identifier_chars(start + 4);
      Text name = slice(start + 3, end);
      if (!can_be_raw(name)) fail("`" + String(name) + "` cannot be a raw lifetime", start);
      pos_ = end;
      // `r#name`, as written after the quote.
      push_lifetime(start, slice(start + 1, end));
      return;
    }
    bool starts_with_number = at(start + 1) >= '0' && at(start + 1) <= '9';
    std::size_t end = eat_identifier_chars(start + 2);
    if (at(end) == '\'') {
      // `'ab'`: a char literal with more than one character.
      pos_ = start + 1;
      char_literal(start, LiteralMode::Char);
      return;
    }
    if (starts_with_number) fail("lifetimes cannot start with a number", start);
    if (prefixes_reserved_ && at(end) == '#') fail("prefix `" + String(slice(start, end)) + "` is unknown", start);
    pos_ = end;
    push_lifetime(start, slice(start + 1, end));
  }

  // A lifetime is a joint `'` and an identifier; proc_macro gives both the
  // span of rustc's whole lifetime token, so both start at the quote.
  void push_lifetime(std::size_t start, Text name) {
    out_.tokens.push_punct('\'', Spacing::Joint, new_span(start));
    out_.tokens.push_ident(name, new_span(start));
  }

  // ---- literals ----

  // After the literal's body: an identifier is its suffix.
  std::size_t eat_suffix(std::size_t i) const { return is_id_start(at(i)) ? eat_identifier_chars(i + 1) : i; }

  void push_literal(std::size_t start, std::size_t end) {
    out_.tokens.push_literal(slice(start, end), new_span(start));
    pos_ = end;
  }

  // pos_ is just past the opening quote.
  void char_literal(std::size_t start, LiteralMode mode) {
    std::size_t body = pos_;
    std::size_t i = body;
    bool terminated = false;
    if (at(i + 1) == '\'' && at(i) != '\\') {
      i += 2;
      terminated = true;
    } else {
      // rustc's recovery bounds: stop at a comment start or a line end.
      while (true) {
        char32_t c = at(i);
        if (c == '\'') {
          ++i;
          terminated = true;
          break;
        }
        if (c == '/' || c == kEof || (c == '\n' && at(i + 1) != '\'')) break;
        i += c == '\\' ? 2 : 1;
      }
    }
    if (!terminated) {
      fail(mode == LiteralMode::Byte ? "unterminated byte constant" : "unterminated character literal", start);
    }
    validate(body, i - 1, mode);
    push_literal(start, eat_suffix(i));
  }

  // The closing quote of a string whose contents start at `body`.
  Optional<std::size_t> closing_quote(std::size_t body) const {
    for (std::size_t i = body;;) {
      char32_t c = at(i);
      if (c == kEof) return none;
      if (c == '"') return i;
      i += (c == '\\' && (at(i + 1) == '\\' || at(i + 1) == '"')) ? 2 : 1;
    }
  }

  // pos_ is at the opening quote.
  void quoted_string(std::size_t start, LiteralMode mode) {
    std::size_t body = pos_ + 1;
    Optional<std::size_t> close = closing_quote(body);
    if (!close) {
      fail(mode == LiteralMode::ByteStr ? "unterminated double quote byte string"
           : mode == LiteralMode::CStr  ? "unterminated C string"
                                        : "unterminated double quote string",
           start);
    }
    validate(body, *close, mode);
    push_literal(start, eat_suffix(*close + 1));
  }

  // `hashes_at` is just past the prefix (`r`, `br`, `cr`).
  void raw_string(std::size_t start, std::size_t hashes_at, LiteralMode mode) {
    std::size_t i = hashes_at;
    while (at(i) == '#') ++i;
    std::size_t hashes = i - hashes_at;
    if (at(i) != '"') {
      if (at(i) == kEof) fail("unterminated raw string", start);
      fail("found invalid character; only `#` is allowed in raw string delimitation: " + quoted_char(at(i)), i);
    }
    if (hashes > kMaxRawHashes) {
      fail("too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols, but found " +
               to_string(hashes),
           start);
    }
    std::size_t body = i + 1;
    std::size_t close = body;
    while (true) {
      if (close >= src_.size()) fail("unterminated raw string", start);
      if (src_[close] == '"') {
        std::size_t k = 0;
        while (k < hashes && at(close + 1 + k) == '#') ++k;
        if (k == hashes) break;
      }
      ++close;
    }
    for (std::size_t k = body; k < close; ++k) {
      char32_t c = src_[k];
      if (c == '\r') fail("bare CR not allowed in raw string", k);
      if (mode == LiteralMode::ByteStr && c >= 0x80) fail("non-ASCII character in raw byte string literal", k);
      if (mode == LiteralMode::CStr && c == 0) fail("null characters in C string literals are not supported", k);
    }
    push_literal(start, eat_suffix(close + 1 + hashes));
  }

  // Checks the contents [begin, end) of a quoted literal the way rustc's
  // unescaper does, and that a char or byte literal holds exactly one unit.
  void validate(std::size_t begin, std::size_t end, LiteralMode mode) {
    bool single = mode == LiteralMode::Char || mode == LiteralMode::Byte;
    bool bytes = mode == LiteralMode::Byte || mode == LiteralMode::ByteStr;
    const char* nul_error = "null characters in C string literals are not supported";
    std::size_t units = 0;
    std::size_t i = begin;
    while (i < end) {
      char32_t c = src_[i];
      ++units;
      if (c != '\\') {
        if (c == '\r') fail(single ? "character constant must be escaped: `\\r`" : "bare CR not allowed in string, use \\r instead", i);
        if (single && (c == '\n' || c == '\t' || c == '\'')) fail("character constant must be escaped: " + quoted_char(c), i);
        if (bytes && c >= 0x80) fail(mode == LiteralMode::Byte ? "non-ASCII character in byte literal" : "non-ASCII character in byte string literal", i);
        if (mode == LiteralMode::CStr && c == 0) fail(nul_error, i);
        ++i;
        continue;
      }
      std::size_t escape = i;
      char32_t e = at(i + 1);
      if (i + 1 >= end) fail("invalid trailing slash in literal", escape);
      i += 2;
      switch (e) {
        case 'n': case 'r': case 't': case '\\': case '\'': case '"':
          break;
        case '0':
          if (mode == LiteralMode::CStr) fail(nul_error, escape);
          break;
        case 'x': {
          std::uint32_t value = 0;
          for (int k = 0; k < 2; ++k, ++i) {
            if (i >= end) fail("numeric character escape is too short", escape);
            if (!is_hex_digit(src_[i])) fail("invalid character in numeric character escape: " + quoted_char(src_[i]), i);
            value = value * 16 + hex_value(src_[i]);
          }
          if (value > 0x7F && (mode == LiteralMode::Char || mode == LiteralMode::Str)) fail("out of range hex escape", escape);
          if (value == 0 && mode == LiteralMode::CStr) fail(nul_error, escape);
          break;
        }
        case 'u': {
          if (bytes) fail("unicode escape in byte string", escape);
          if (at(i) != '{' || i >= end) fail("incorrect unicode escape sequence", escape);
          ++i;
          if (i < end && src_[i] == '_') fail("invalid start of unicode escape: `_`", i);
          std::uint32_t value = 0;
          std::size_t digits = 0;
          while (true) {
            if (i >= end) fail("unterminated unicode escape", escape);
            char32_t d = src_[i];
            if (d == '}') break;
            if (d != '_') {
              if (!is_hex_digit(d)) fail("invalid character in unicode escape: " + quoted_char(d), i);
              if (++digits > 6) fail("overlong unicode escape", escape);
              value = value * 16 + hex_value(d);
            }
            ++i;
          }
          ++i;
          if (digits == 0) fail("empty unicode escape", escape);
          if ((value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) fail("invalid unicode character escape", escape);
          if (value == 0 && mode == LiteralMode::CStr) fail(nul_error, escape);
          break;
        }
        case '\n':
          if (single) fail("unknown character escape: `\\n`", escape);
          // A line continuation skips the line end and the indentation after it.
          --units;
          while (i < end && (src_[i] == ' ' || src_[i] == '\t' || src_[i] == '\n' || src_[i] == '\r')) ++i;
          break;
        default:
          fail("unknown character escape: " + quoted_char(e), escape);
      }
    }
    if (single && units == 0) fail(mode == LiteralMode::Byte ? "empty byte literal" : "empty character literal", begin - 1);
    if (single && units > 1) {
      fail(mode == LiteralMode::Byte ? "byte literal may only contain one byte" : "character literal may only contain one codepoint", begin - 1);
    }
  }

  // Digits and underscores; whether there was at least one digit.
  bool eat_digits(std::size_t& i, bool hex) const {
    bool any = false;
    while (true) {
      char32_t c = at(i);
      if (c == '_') {
        ++i;
      } else if ((c >= '0' && c <= '9') || (hex && is_hex_digit(c))) {
        any = true;
        ++i;
      } else {
        return any;
      }
    }
  }

  // rustc_lexer's number rules: `1.` is a float but `1..2`, `1.foo` and
  // `1._x` are an integer followed by other tokens; `x.0.1` lexes `0.1`.
  void number() {
    std::size_t start = pos_;
    std::size_t i = start;
    unsigned base = 10;
    bool first_zero = at(i) == '0';
    ++i;
    if (first_zero && (at(i) == 'b' || at(i) == 'o' || at(i) == 'x')) {
      base = at(i) == 'b' ? 2 : at(i) == 'o' ? 8 : 16;
      ++i;
      if (!eat_digits(i, base == 16)) fail("no valid digits found for number", start);
    } else {
      eat_digits(i, false);
    }
    bool is_float = false;
    bool empty_exponent = false;
    std::size_t digits_end = i;
    if (at(i) == '.' && at(i + 1) != '.' && !is_id_start(at(i + 1))) {
      is_float = true;
      ++i;
      if (at(i) >= '0' && at(i) <= '9') {
        eat_digits(i, false);
        if (at(i) == 'e' || at(i) == 'E') empty_exponent = !eat_exponent(i);
      }
    } else if (base != 16 && (at(i) == 'e' || at(i) == 'E')) {
      is_float = true;
      empty_exponent = !eat_exponent(i);
    }
    if (is_float && base != 10) {
      fail(String(base == 2 ? "binary" : base == 8 ? "octal" : "hexadecimal") + " float literal is not supported", start);
    }
    if (empty_exponent) fail("expected at least one digit in exponent", start);
    if (base == 2 || base == 8) {
      for (std::size_t k = start + 2; k < digits_end; ++k) {
        if (src_[k] != '_' && src_[k] - '0' >= base) fail("invalid digit for a base " + to_string(base) + " literal", k);
      }
    }
    push_literal(start, eat_suffix(i));
  }

  // At `e`: the exponent's sign and digits; whether it had a digit.
  bool eat_exponent(std::size_t& i) const {
    ++i;
    if (at(i) == '-' || at(i) == '+') ++i;
    return eat_digits(i, false);
  }

  Vector<char32_t> src_;
  const char* utf8_;
  Vector<std::uint32_t> offsets_;
  Vector<std::size_t> line_starts_;
  // Where the doc attributes' literals go (the token list is in it too:
  // lex makes it current).
  Arena& arena_;
  std::size_t pos_ = 0;
  std::size_t line_hint_ = 0;
  LexedSource out_;
  Vector<OpenGroup> open_groups_;
  // A doc comment's literal while it is built.
  String doc_text_;
  // From 2021 on: unknown prefixes are errors; `c"…"` and `'r#a` are tokens.
  bool prefixes_reserved_;
  // From 2024 on: `#"…"#` and `##` are errors.
  bool guarded_strings_reserved_;
};

}  // namespace

std::size_t encode_utf8(char32_t c, char out[4]) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

void append_utf8(String& out, char32_t c) {
  char bytes[4];
  out.append(bytes, encode_utf8(c, bytes));
}

String to_string(LineColumn at) {
  String out;
  out.append_decimal(static_cast<unsigned long long>(at.line));
  out += ':';
  out.append_decimal(static_cast<unsigned long long>(at.column));
  return out;
}

String escape_debug(StringView utf8) {
  String out;
  out.reserve(utf8.size());
  append_escape_debug(out, utf8);
  return out;
}

LexResult lex(StringView source, Edition edition) { return lex(source, edition, current_arena()); }

LexResult lex(StringView source, Edition edition, Arena& arena) {
  // The token list grows in `arena` too, not only the texts.
  UseArena use(arena);
  // Decode, dropping a byte order mark and turning CRLF into LF first, as
  // rustc does before it counts lines and columns. What is left is copied
  // into the arena once, as UTF-8; tokens' texts are views of that copy.
  DecodedSource decoded;
  // Never more characters than bytes: the tables are sized once and
  // written through pointers, then cut to the characters there are.
  decoded.chars.resize(source.size());
  decoded.offsets.resize(source.size() + 1);
  decoded.line_starts.push_back(0);
  char32_t* chars = decoded.chars.data();
  std::uint32_t* offsets = decoded.offsets.data();
  std::size_t count = 0;
  char* utf8 = source.empty() ? nullptr : static_cast<char*>(arena.allocate(source.size(), 1));
  decoded.utf8 = utf8;
  std::size_t length = 0;
  std::size_t i = 0;
  if (source.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
  while (i < source.size()) {
    // A run of ASCII other than line ends: one character a byte.
    while (i < source.size()) {
      auto b = static_cast<unsigned char>(source[i]);
      if (b >= 0x80 || b == '\r' || b == '\n') break;
      offsets[count] = static_cast<std::uint32_t>(length);
      utf8[length++] = static_cast<char>(b);
      chars[count++] = b;
      ++i;
    }
    if (i == source.size()) break;
    auto byte = static_cast<unsigned char>(source[i]);
    if (byte < 0x80) {
      if (byte == '\r' && i + 1 < source.size() && source[i + 1] == '\n') {
        ++i;
        continue;
      }
      ++i;
      offsets[count] = static_cast<std::uint32_t>(length);
      utf8[length++] = static_cast<char>(byte);
      chars[count++] = byte;
      if (byte == '\n') decoded.line_starts.push_back(count);
      continue;
    }
    std::size_t first = i;
    Optional<char32_t> c = decode_utf8(source, i);
    if (!c) {
      std::size_t line_start = decoded.line_starts.back();
      return LexResult{{}, LexError{"invalid UTF-8 in the source",
                                    LineColumn{static_cast<std::uint32_t>(decoded.line_starts.size()),
                                               static_cast<std::uint32_t>(count - line_start)}}};
    }
    // Well-formed, so its bytes are the character's UTF-8 as written.
    offsets[count] = static_cast<std::uint32_t>(length);
    for (std::size_t k = first; k < i; ++k) utf8[length++] = source[k];
    chars[count++] = *c;
  }
  offsets[count] = static_cast<std::uint32_t>(length);
  decoded.chars.resize(count);
  decoded.offsets.resize(count + 1);
  Lexer lexer(static_cast<DecodedSource&&>(decoded), edition, arena);
  try {
    return LexResult{lexer.run(), none};
  } catch (const LexFailure& failure) {
    return LexResult{{}, LexError{Text::copy(failure.message, arena), lexer.line_column(failure.pos)}};
  }
}

}  // namespace mintlend::tokens
