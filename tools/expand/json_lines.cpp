#include "json_lines.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tokens/lexer.hpp"

namespace mintlend::expand {
namespace {

// The length of the well-formed UTF-8 sequence (RFC 3629) at p, a byte of
// 0x80 or above; 0 when it is not one.
std::size_t utf8_sequence(const unsigned char* p, const unsigned char* end) {
  auto in = [&](std::size_t k, unsigned lo, unsigned hi) {
    return p + k < end && p[k] >= lo && p[k] <= hi;
  };
  unsigned c = p[0];
  if (c >= 0xC2 && c <= 0xDF) return in(1, 0x80, 0xBF) ? 2 : 0;
  if (c == 0xE0) return in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
  if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
  if (c == 0xED) return in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF) ? 3 : 0;
  if (c == 0xF0) return in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
  if (c >= 0xF1 && c <= 0xF3) return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
  if (c == 0xF4) return in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
  return 0;
}

int hex_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// What needs more than a copy when written into a JSON string: `"`, `\`,
// control characters, and the bytes of multibyte characters (checked).
// `plain`: what a JSON string holds as it is, read or written.
struct EscapeTable {
  bool special[256] = {};
  bool plain[256] = {};
  constexpr EscapeTable() {
    for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
    for (int c = 0; c < 0x20; ++c) special[c] = true;
    special[static_cast<unsigned char>('"')] = true;
    special[static_cast<unsigned char>('\\')] = true;
    for (int c = 0x80; c < 0x100; ++c) special[c] = true;
  }
};
constexpr EscapeTable kEscape;

// Whether the eight bytes at p are all plain (see above): none below 0x20,
// none from 0x80, no `"` and no `\`. Exact when it says yes.
bool plain8(const unsigned char* p) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  auto has_below = [&](std::uint64_t x, std::uint64_t n) { return (x - kOnes * n) & ~x & kHigh; };
  std::uint64_t hit = (v & kHigh) | has_below(v, 0x20) | has_below(v ^ (kOnes * '"'), 1) |
                      has_below(v ^ (kOnes * '\\'), 1);
  return hit == 0;
}

class Scanner {
 public:
  explicit Scanner(std::string_view text)
      : p_(reinterpret_cast<const unsigned char*>(text.data())), end_(p_ + text.size()) {}

  bool at_end() const { return p_ == end_; }
  // The next byte, or 0 at the end (never a byte this reader takes there).
  unsigned char peek() const { return p_ == end_ ? 0 : *p_; }
  void skip_space() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
  }
  bool take(unsigned char c) {
    if (peek() != c) return false;
    ++p_;
    return true;
  }
  const unsigned char* here() const { return p_; }

  // A string at the cursor. Its raw text between the quotes goes to
  // `raw`; `escaped` tells whether it holds escapes, and then its decoded
  // text is in `decoded`. False for anything but a well-formed string.
  bool string(std::string_view& raw, bool& escaped, std::string& decoded) {
    if (!take('"')) return false;
    const unsigned char* start = p_;
    const unsigned char* run = p_;  // Start of the plain bytes not yet copied to `decoded`.
    escaped = false;
    while (true) {
      if (p_ == end_) return false;
      // Plain bytes a run at a time, eight at once while they last.
      while (end_ - p_ >= 8 && plain8(p_)) p_ += 8;
      if (p_ == end_) return false;
      while (kEscape.plain[*p_]) {
        if (++p_ == end_) return false;
      }
      unsigned char c = *p_;
      if (c == '"') break;
      if (c < 0x20) return false;
      if (c >= 0x80) {
        std::size_t n = utf8_sequence(p_, end_);
        if (n == 0) return false;
        p_ += n;
        continue;
      }
      // An escape.
      if (!escaped) {
        escaped = true;
        decoded.clear();
        // Decoding never lengthens a string: room for the rest at once.
        decoded.reserve(static_cast<std::size_t>(end_ - start));
      }
      decoded.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p_ - run));
      ++p_;
      if (p_ == end_) return false;
      unsigned char e = *p_++;
      switch (e) {
        case '"': decoded += '"'; break;
        case '\\': decoded += '\\'; break;
        case '/': decoded += '/'; break;
        case 'b': decoded += '\b'; break;
        case 'f': decoded += '\f'; break;
        case 'n': decoded += '\n'; break;
        case 'r': decoded += '\r'; break;
        case 't': decoded += '\t'; break;
        case 'u': {
          long cp = hex4();
          if (cp < 0 || (cp >= 0xDC00 && cp <= 0xDFFF)) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (!take('\\') || !take('u')) return false;
            long low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          char bytes[4];
          decoded.append(bytes, tokens::encode_utf8(static_cast<char32_t>(cp), bytes));
          break;
        }
        default: return false;
      }
      run = p_;
    }
    raw = std::string_view(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p_ - start));
    if (escaped) decoded.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p_ - run));
    ++p_;  // The closing quote.
    return true;
  }

  // A number without fraction or exponent, small enough to be exact in a
  // 64-bit integer; its JSON text as the serializer writes the value back.
  bool integer(std::string_view& json) {
    const unsigned char* start = p_;
    take('-');
    const unsigned char* digits = p_;
    if (take('0')) {
      // A lone zero; `-0` is the integer 0.
    } else {
      if (peek() < '1' || peek() > '9') return false;
      while (peek() >= '0' && peek() <= '9') ++p_;
    }
    unsigned char next = peek();
    if (next == '.' || next == 'e' || next == 'E' || next == '-' || next == '+' || (next >= '0' && next <= '9')) {
      return false;
    }
    if (p_ - digits > 18) return false;
    if (p_ - digits == 1 && *digits == '0') {
      json = "0";
    } else {
      json = std::string_view(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p_ - start));
    }
    return true;
  }

  // `true`, `false` or `null`.
  bool literal(std::string_view& json) {
    for (std::string_view word : {std::string_view("true"), std::string_view("false"), std::string_view("null")}) {
      if (static_cast<std::size_t>(end_ - p_) >= word.size() &&
          std::string_view(reinterpret_cast<const char*>(p_), word.size()) == word) {
        p_ += word.size();
        json = word;
        return true;
      }
    }
    return false;
  }

 private:
  long hex4() {
    if (end_ - p_ < 4) return -1;
    long value = 0;
    for (int k = 0; k < 4; ++k) {
      int digit = hex_value(*p_++);
      if (digit < 0) return -1;
      value = value * 16 + digit;
    }
    return value;
  }

  const unsigned char* p_;
  const unsigned char* end_;
};


}  // namespace

bool RequestReader::read(std::string_view line, Request& request) {
  request = Request{};
  request.id_json = "null";
  bool src_is_string = false;
  Scanner in(line);
  in.skip_space();
  if (!in.take('{')) return false;
  in.skip_space();
  if (in.take('}')) return false;  // No "src": the general parser reports it.
  // Repeated keys: the last one counts, so a buffer is decoded into only
  // when its key comes again.
  std::string scratch;
  while (true) {
    std::string_view raw_key;
    bool key_escaped = false;
    if (!in.string(raw_key, key_escaped, key_)) return false;
    std::string_view key = key_escaped ? std::string_view(key_) : raw_key;
    in.skip_space();
    if (!in.take(':')) return false;
    in.skip_space();
    unsigned char first = in.peek();
    if (first == '"') {
      std::string* into = key == "src" ? &src_ : key == "id" ? &id_ : key == "edition" ? &edition_ : &scratch;
      std::string_view raw;
      bool escaped = false;
      if (!in.string(raw, escaped, *into)) return false;
      std::string_view value = escaped ? std::string_view(*into) : raw;
      if (key == "src") {
        request.src = value;
        src_is_string = true;
      } else if (key == "id") {
        if (escaped) {
          // Written back with the serializer's escapes, not the request's.
          std::string written = "\"";
          if (!append_json_string_body(written, value)) return false;
          written += '"';
          id_ = std::move(written);
          request.id_json = id_;
        } else {
          request.id_json = std::string_view(raw.data() - 1, raw.size() + 2);
        }
      } else if (key == "edition") {
        request.has_edition = true;
        request.edition = value;
      }
    } else {
      // Only "id" may be a non-string here; the general parser says what
      // a non-string "src" or "edition" is.
      if (key == "src" || key == "edition") return false;
      std::string_view json;
      bool ok = (first == '-' || (first >= '0' && first <= '9')) ? in.integer(json) : in.literal(json);
      if (!ok) return false;
      if (key == "id") request.id_json = json;
    }
    in.skip_space();
    if (in.take(',')) {
      in.skip_space();
      continue;
    }
    if (in.take('}')) break;
    return false;
  }
  in.skip_space();
  return in.at_end() && src_is_string;
}

bool append_json_string_body(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  const std::size_t before = out.size();
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  const unsigned char* run = p;
  while (p != end) {
    while (end - p >= 8 && plain8(p)) p += 8;
    while (p != end && !kEscape.special[*p]) ++p;
    if (p == end) break;
    unsigned char c = *p;
    if (c >= 0x80) {
      std::size_t n = utf8_sequence(p, end);
      if (n == 0) {
        out.resize(before);
        return false;
      }
      p += n;
      continue;
    }
    out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: {
        char u[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
        out.append(u, sizeof u);
      }
    }
    ++p;
    run = p;
  }
  out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
  return true;
}

}  // namespace mintlend::expand
