/*
 * Turns a flat byte buffer into a token stream, hands the stream to a derive function and flattens
 * the result again, so that a host sees only bytes and a status. `run_derive` drives the path:
 * decode, entry, encode, with each failure on the way thrown as an exception and turned into an
 * `Outcome` at the end. Both directions keep a stack of group ends to check nesting, and their
 * numeric codes must stay in step with each other. Decoded texts lie in a block of the current
 * arena, so a decoded stream must not be used after that arena's memory is gone.
 */
#include "hosts/bridge.hpp"

#include <cstring>

#include "derive/entry.hpp"
#include "tokens/arena.hpp"
#include "tokens/error.hpp"

namespace mintlend::hosts {

namespace {

using tokens::Delimiter;
using tokens::Spacing;
using tokens::Span;
using tokens::Text;
using tokens::Token;
using tokens::TokenKind;
using tokens::TokenStream;

// The apostrophe belongs here because a lifetime travels as a joint `'` followed by an identifier.
// Brackets are absent since groups carry them as delimiters, and `_` is absent since it passes as
// an identifier.
constexpr tokens::StringView kPunctChars = "=<>!~+-*/%^&|@.,;:#$?'";

// These numbers are the wire format: the switch in `decode_tokens` maps them back, so a change has
// to be made in both places. The throw is reached only by a value outside the enumerators.
std::uint8_t kind_code(TokenKind kind) {
  switch (kind) {
    case TokenKind::Ident: return 0;
    case TokenKind::Punct: return 1;
    case TokenKind::Literal: return 2;
    case TokenKind::Group: return 3;
  }
  throw BridgeError("token of unknown kind");
}

std::uint8_t delimiter_code(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis: return 0;
    case Delimiter::Brace: return 1;
    case Delimiter::Bracket: return 2;
    case Delimiter::None: return 3;
  }
  throw BridgeError("group with unknown delimiter");
}

// Copies the bytes in native order, which `Reader::u32` mirrors.
void put_u32(tokens::Vector<std::uint8_t>& out, std::uint32_t v) {
  std::uint8_t bytes[4];
  std::memcpy(bytes, &v, 4);
  out.append(bytes, 4);
}

// A cursor that only moves forward. Each read calls `need` first, which keeps `pos_` at or below
// the size, so the subtraction in `remaining` cannot wrap.
class Reader {
 public:
  explicit Reader(ByteView bytes) : bytes_(bytes) {}

  std::size_t remaining() const { return bytes_.size() - pos_; }

  std::uint8_t u8() {
    need(1);
    return bytes_[pos_++];
  }
  std::uint16_t u16() {
    need(2);
    std::uint16_t v;
    std::memcpy(&v, bytes_.data() + pos_, 2);
    pos_ += 2;
    return v;
  }
  std::uint32_t u32() {
    need(4);
    std::uint32_t v;
    std::memcpy(&v, bytes_.data() + pos_, 4);
    pos_ += 4;
    return v;
  }
  // The result views the caller's buffer, so text that has to outlive the buffer must be copied.
  ByteView take(std::size_t n) {
    need(n);
    ByteView out = bytes_.subview(pos_, n);
    pos_ += n;
    return out;
  }

 private:
  void need(std::size_t n) const {
    // Compares with what is left instead of computing `pos_ + n`, which could overflow for a huge
    // `n`.
    if (remaining() < n) throw BridgeError("buffer ends inside a token record");
  }
  ByteView bytes_;
  std::size_t pos_ = 0;
};

bool is_ascii_ident_start(std::uint8_t c) { return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_ident_continue(std::uint8_t c) { return is_ascii_ident_start(c) || (c >= '0' && c <= '9'); }

// The shape of an identifier, as far as it can be told without Unicode
// tables: ASCII characters must be identifier characters, anything beyond
// ASCII is left to the host, which checks again. `$crate` is the one name
// that is not an identifier's shape: macro_rules! hands it over in a path.
bool is_plausible_ident(tokens::StringView text) {
  if (text == "$crate") return true;
  // A raw identifier is judged by what follows the prefix: `r#type` is checked as `type`. A bare
  // `r#` is too short to be stripped and fails below at its `#`.
  if (text.size() > 2 && text.substr(0, 2) == "r#") text.remove_prefix(2);
  if (text.empty()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<std::uint8_t>(text[i]);
    if (c >= 0x80) continue;
    // Digits are accepted except in first place: `a1` passes, `1a` does not.
    if (i == 0 ? !is_ascii_ident_start(c) : !is_ascii_ident_continue(c)) return false;
  }
  return true;
}

void check_span(Span span, std::uint32_t span_count) {
  // The two plain sites name no table entry, so they must leave before the index is looked at.
  if (span.is_call_site() || span == Span::mixed_site()) return;
  if (!span.is_input() && !span.is_located() && !span.is_mixed_site()) {
    throw BridgeError("span handle of unknown hygiene");
  }
  // With a span count of 3, the indices 0 to 2 pass and 3 is refused.
  if (span.input_index() >= span_count) throw BridgeError("span handle outside the span table");
}

// Called from the handlers of a noexcept function, so it must not throw itself. If the message
// cannot be stored, a partly written one is dropped and the status is still returned.
Outcome failure(Status status, tokens::StringView prefix, tokens::StringView text) noexcept {
  Outcome outcome;
  outcome.status = status;
  try {
    outcome.bytes.reserve(prefix.size() + text.size());
    outcome.bytes.append(reinterpret_cast<const std::uint8_t*>(prefix.data()), prefix.size());
    outcome.bytes.append(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  } catch (...) {
    outcome.bytes.clear();  // out of memory: the status alone must do
  }
  return outcome;
}

}  // namespace

// Decodes each sequence to its code point and then checks the value. For E2 82 AC the lead byte
// gives 2, the next byte 2 * 64 + 2 = 130, the last 130 * 64 + 44 = 8364, which is U+20AC and
// above the three-byte minimum of 0x800.
bool is_valid_utf8(ByteView text) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::uint8_t c = text[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    std::uint32_t code;
    std::uint32_t min;
    if ((c & 0xE0) == 0xC0) {
      length = 2, code = c & 0x1Fu, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3, code = c & 0x0Fu, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4, code = c & 0x07u, min = 0x10000;
    } else {
      // A continuation byte in lead position (0x80 to 0xBF) ends up here, as does 0xF8 and above.
      return false;
    }
    // Must come before the loop, which reads up to `length - 1` bytes past `i`.
    if (text.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      std::uint8_t cont = text[i + k];
      if ((cont & 0xC0) != 0x80) return false;
      code = (code << 6) | (cont & 0x3Fu);
    }
    // `min` catches overlong forms: C0 80 decodes to 0, below 0x80. ED A0 80 gives the surrogate
    // 0xD800, and F4 90 80 80 gives 0x110000, past the last code point.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

tokens::Vector<std::uint8_t> encode_tokens(const TokenStream& stream) {
  constexpr std::uint32_t kMax = 0xFFFFFFFFu;
  if (stream.size() > kMax) throw BridgeError("too many tokens for the bridge");
  tokens::Vector<std::uint8_t> out;
  // Four bytes of text per token is only an estimate; longer texts make the vector grow.
  out.reserve(kHeaderSize + stream.size() * (kRecordHeaderSize + 4));
  put_u32(out, kBridgeMagic);
  put_u32(out, static_cast<std::uint32_t>(stream.size()));
  // One past the last content token of every enclosing group.
  tokens::Vector<std::size_t> open_ends;
  for (std::size_t i = 0; i < stream.size(); ++i) {
    while (!open_ends.empty() && open_ends.back() == i) open_ends.pop_back();
    const Token& token = stream[i];
    out.push_back(kind_code(token.kind));
    std::uint32_t size;
    if (token.is_group()) {
      std::size_t limit = open_ends.empty() ? stream.size() : open_ends.back();
      // Ends equal to `i` were popped above, so `limit` is greater than `i` and the subtraction
      // cannot wrap. Example: a group at 0 with size 3 ends at 4; a group at 2 inside it may hold
      // at most 4 - 2 - 1 = 1 token.
      if (token.group_size > limit - i - 1) throw BridgeError("group reaches past its enclosing group");
      out.push_back(delimiter_code(token.delimiter));
      size = token.group_size;
      open_ends.push_back(i + 1 + token.group_size);
    } else {
      out.push_back(token.is_punct() && token.spacing == Spacing::Joint ? 1 : 0);
      if (token.text.size() > kMax) throw BridgeError("token text too long for the bridge");
      size = static_cast<std::uint32_t>(token.text.size());
    }
    // The two reserved bytes, which the decoder requires to be zero.
    out.push_back(0);
    out.push_back(0);
    put_u32(out, token.span.raw());
    put_u32(out, size);
    if (!token.is_group()) out.append(reinterpret_cast<const std::uint8_t*>(token.text.data()), token.text.size());
  }
  return out;
}

TokenStream decode_tokens(ByteView bytes, std::uint32_t span_count) {
  // A larger table would have input handles that read as other hygienes.
  if (span_count > Span::kMaxInputs) throw BridgeError("span table too large for the bridge's handles");
  Reader reader(bytes);
  if (reader.remaining() < kHeaderSize) throw BridgeError("buffer shorter than its header");
  if (reader.u32() != kBridgeMagic) throw BridgeError("buffer does not start with the bridge's magic number");
  std::uint32_t count = reader.u32();
  // Every record takes at least its fixed part: a count that cannot fit is
  // refused before anything is reserved for it.
  if (count > reader.remaining() / kRecordHeaderSize) throw BridgeError("token count larger than the buffer");

  TokenStream stream;
  stream.tokens.reserve(count);
  // Every text goes into one block of the current arena, copied once;
  // the tokens view it. The texts are what the records leave of the buffer.
  std::size_t text_room = reader.remaining() - std::size_t{count} * kRecordHeaderSize;
  // Allocated once at full size because tokens point into it, so it could not be moved to grow. A
  // 40-byte buffer with 2 tokens leaves 40 - 8 - 2 * 12 = 8 bytes for texts.
  char* texts = text_room == 0 ? nullptr : static_cast<char*>(tokens::current_arena().allocate(text_room, 1));
  std::size_t texts_used = 0;
  tokens::Vector<std::size_t> open_ends;
  for (std::size_t i = 0; i < count; ++i) {
    while (!open_ends.empty() && open_ends.back() == i) open_ends.pop_back();
    Token token;
    std::uint8_t kind = reader.u8();
    std::uint8_t detail = reader.u8();
    if (reader.u16() != 0) throw BridgeError("reserved bytes of a token record are not zero");
    token.span = Span::from_raw(reader.u32());
    check_span(token.span, span_count);
    std::uint32_t size = reader.u32();
    switch (kind) {
      case 0: token.kind = TokenKind::Ident; break;
      case 1: token.kind = TokenKind::Punct; break;
      case 2: token.kind = TokenKind::Literal; break;
      case 3: token.kind = TokenKind::Group; break;
      default: throw BridgeError("token of unknown kind");
    }
    if (token.is_group()) {
      switch (detail) {
        case 0: token.delimiter = Delimiter::Parenthesis; break;
        case 1: token.delimiter = Delimiter::Brace; break;
        case 2: token.delimiter = Delimiter::Bracket; break;
        case 3: token.delimiter = Delimiter::None; break;
        default: throw BridgeError("group with unknown delimiter");
      }
      std::size_t limit = open_ends.empty() ? count : open_ends.back();
      // The same bound as in `encode_tokens`. As no group can end past `count`, nothing needs
      // checking for open groups after the loop.
      if (size > limit - i - 1) throw BridgeError("group reaches past its enclosing group");
      token.group_size = size;
      open_ends.push_back(i + 1 + size);
      stream.tokens.push_back(token);
      // For a group, `size` counts tokens, not bytes, so the text handling below must be skipped.
      continue;
    }
    if (token.is_punct()) {
      if (detail > 1) throw BridgeError("punctuation with unknown spacing");
      token.spacing = detail == 1 ? Spacing::Joint : Spacing::Alone;
    } else if (detail != 0) {
      throw BridgeError("unexpected detail byte on an identifier or literal");
    }
    ByteView text = reader.take(size);
    // Comes before the checks that quote the text in their messages, since a failure message is
    // promised to be UTF-8.
    if (!is_valid_utf8(text)) throw BridgeError("token text is not valid UTF-8");
    tokens::StringView chars(reinterpret_cast<const char*>(text.data()), text.size());
    // `texts_used` never exceeds `text_room`, so the difference cannot wrap. In a well-formed
    // buffer the texts fill the block exactly.
    if (size <= text_room - texts_used) {
      if (size != 0) std::memcpy(texts + texts_used, chars.data(), size);
      token.text = Text::unowned(tokens::StringView(texts + texts_used, size));
      texts_used += size;
    } else {
      // Too little is left for the records still to come: the buffer is
      // broken and reading on will say how.
      token.text = Text::copy(chars);
    }
    switch (token.kind) {
      case TokenKind::Ident:
        if (!is_plausible_ident(token.text)) throw BridgeError("malformed identifier `" + token.text + "`");
        break;
      case TokenKind::Punct:
        // The size test comes first so that `text[0]` is not read from an empty text. A longer
        // operator such as `->` arrives as two tokens, the first one joint.
        if (token.text.size() != 1 || kPunctChars.find(token.text[0]) == tokens::StringView::npos) {
          throw BridgeError("malformed punctuation `" + token.text + "`");
        }
        break;
      case TokenKind::Literal:
        if (token.text.empty()) throw BridgeError("empty literal");
        break;
      case TokenKind::Group: break;
    }
    stream.tokens.push_back(token);
  }
  if (reader.remaining() != 0) throw BridgeError("bytes left after the last token");
  return stream;
}

Outcome run_derive(ByteView input, std::uint32_t span_count, DeriveEntry entry) noexcept {
  try {
    TokenStream in = decode_tokens(input, span_count);
    TokenStream out = entry(in);
    return Outcome{Status::Ok, encode_tokens(out)};
  } catch (const derive::DeriveAbort& abort) {
    // `BridgeError` derives from `tokens::Error`, so its handler has to stay ahead of that one or
    // the "bridge: " prefix would be lost.
    return failure(Status::Abort, {}, abort.what());
  } catch (const BridgeError& error) {
    return failure(Status::InternalError, "bridge: ", error.what());
  } catch (const tokens::Error& error) {
    return failure(Status::InternalError, {}, error.what());
  } catch (const std::exception& error) {
    // std::bad_alloc, or anything else of the C++ runtime's (std::exception
    // is complete in <new>, as bad_alloc's base).
    return failure(Status::InternalError, {}, error.what());
  } catch (...) {
    // Without a catch-all, an exception of another type would leave a noexcept function and
    // terminate the process.
    return failure(Status::InternalError, {}, "unknown exception");
  }
}

}  // namespace mintlend::hosts
