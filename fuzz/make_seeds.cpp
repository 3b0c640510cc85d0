// Writes the fuzzers' seed corpora from JSON-lines corpus files (one
// object a line with a "src" string): OUT/text/N.rs for fuzz_text and
// OUT/bridge/N.bin (span table size, then the encoded tokens) for
// fuzz_bridge.
//   mintlend-fuzz-seeds OUT FILE.jsonl...
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <variant>

#include "hosts/bridge.hpp"
#include "tokens/lexer.hpp"

namespace {

void append_utf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::optional<std::uint32_t> hex4(const std::string& s, std::size_t at) {
  if (at + 4 > s.size()) return std::nullopt;
  std::uint32_t v = 0;
  for (std::size_t k = at; k < at + 4; ++k) {
    char c = s[k];
    v <<= 4;
    if (c >= '0' && c <= '9') v |= static_cast<std::uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f') v |= static_cast<std::uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') v |= static_cast<std::uint32_t>(c - 'A' + 10);
    else return std::nullopt;
  }
  return v;
}

// The value of the string member `key` of a one-line JSON object.
std::optional<std::string> string_member(const std::string& line, const std::string& key) {
  std::size_t i = line.find("\"" + key + "\"");
  if (i == std::string::npos) return std::nullopt;
  i += key.size() + 2;
  while (i < line.size() && (line[i] == ' ' || line[i] == ':')) ++i;
  if (i >= line.size() || line[i] != '"') return std::nullopt;
  std::string out;
  for (++i; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"') return out;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= line.size()) return std::nullopt;
    switch (line[i]) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'u': {
        auto high = hex4(line, i + 1);
        if (!high) return std::nullopt;
        i += 4;
        std::uint32_t code = *high;
        if (code >= 0xD800 && code < 0xDC00 && line.compare(i + 1, 2, "\\u") == 0) {
          auto low = hex4(line, i + 3);
          if (low && *low >= 0xDC00 && *low < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
            i += 6;
          }
        }
        append_utf8(out, code);
        break;
      }
      default: out += line[i]; break;
    }
  }
  return std::nullopt;
}

void write_file(const std::filesystem::path& path, const void* data, std::size_t size) {
  std::ofstream file(path, std::ios::binary);
  file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT FILE.jsonl...\n", argv[0]);
    return 2;
  }
  std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out / "text");
  std::filesystem::create_directories(out / "bridge");
  std::size_t written = 0;
  for (int a = 2; a < argc; ++a) {
    std::ifstream in(argv[a]);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", argv[a]);
      return 1;
    }
    std::string line;
    while (std::getline(in, line)) {
      std::optional<std::string> src = string_member(line, "src");
      if (!src) continue;
      std::string name = std::to_string(written++);
      write_file(out / "text" / (name + ".rs"), src->data(), src->size());
      auto lexed = mintlend::tokens::lex(*src);
      if (auto* ok = std::get_if<mintlend::tokens::LexedSource>(&lexed)) {
        auto span_count = static_cast<std::uint32_t>(ok->spans.size());
        std::vector<std::uint8_t> bytes(4);
        std::memcpy(bytes.data(), &span_count, 4);
        std::vector<std::uint8_t> encoded = mintlend::hosts::encode_tokens(ok->tokens);
        bytes.insert(bytes.end(), encoded.begin(), encoded.end());
        write_file(out / "bridge" / (name + ".bin"), bytes.data(), bytes.size());
      }
    }
  }
  std::printf("%zu seeds in %s\n", written, out.c_str());
  return 0;
}
