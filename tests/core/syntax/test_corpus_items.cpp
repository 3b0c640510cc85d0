// Every struct, enum and union of the shared corpus (items.jsonl: real
// crates; tricky.jsonl: hand-written hard cases) parses as a derive input
// and prints back to exactly its lexed tokens.
//
// Items written inside a macro call's body may hold macro_rules!
// fragments (`$name`, `$($x)*`), which no derive ever receives as such;
// those that fail to parse and contain `$` are counted as skipped.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "test_syntax_support.hpp"

namespace mintlend::syntax_tests {
namespace {

namespace fs = std::filesystem;

// The fields of one flat JSON object line: strings decoded, other values
// kept as their text (`true`, `3`).
class JsonLine {
 public:
  explicit JsonLine(std::string_view line) : s_(line) { parse(); }
  bool ok() const { return ok_; }
  const std::string* get(const std::string& key) const {
    auto it = fields_.find(key);
    return it == fields_.end() ? nullptr : &it->second;
  }

 private:
  void skip_ws() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n')) ++i_;
  }
  static void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  bool hex4(std::uint32_t& v) {
    if (i_ + 4 > s_.size()) return false;
    v = 0;
    for (int k = 0; k < 4; ++k) {
      char ch = s_[i_++];
      v <<= 4;
      if (ch >= '0' && ch <= '9') v |= static_cast<std::uint32_t>(ch - '0');
      else if (ch >= 'a' && ch <= 'f') v |= static_cast<std::uint32_t>(ch - 'a' + 10);
      else if (ch >= 'A' && ch <= 'F') v |= static_cast<std::uint32_t>(ch - 'A' + 10);
      else return false;
    }
    return true;
  }
  bool string(std::string& out) {
    if (i_ >= s_.size() || s_[i_] != '"') return false;
    ++i_;
    while (i_ < s_.size() && s_[i_] != '"') {
      char ch = s_[i_++];
      if (ch != '\\') {
        out += ch;
        continue;
      }
      if (i_ >= s_.size()) return false;
      char esc = s_[i_++];
      switch (esc) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case '/': out += '/'; break;
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'u': {
          std::uint32_t cp = 0;
          if (!hex4(cp)) return false;
          if (cp >= 0xD800 && cp < 0xDC00 && i_ + 1 < s_.size() && s_[i_] == '\\' && s_[i_ + 1] == 'u') {
            i_ += 2;
            std::uint32_t lo = 0;
            if (!hex4(lo)) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          }
          append_utf8(out, cp);
          break;
        }
        default: return false;
      }
    }
    if (i_ >= s_.size()) return false;
    ++i_;
    return true;
  }
  void parse() {
    skip_ws();
    if (i_ >= s_.size() || s_[i_++] != '{') return;
    for (;;) {
      skip_ws();
      if (i_ < s_.size() && s_[i_] == '}') break;
      std::string key;
      if (!string(key)) return;
      skip_ws();
      if (i_ >= s_.size() || s_[i_++] != ':') return;
      skip_ws();
      std::string value;
      if (i_ < s_.size() && s_[i_] == '"') {
        if (!string(value)) return;
      } else {
        while (i_ < s_.size() && s_[i_] != ',' && s_[i_] != '}') value += s_[i_++];
        while (!value.empty() && value.back() == ' ') value.pop_back();
      }
      fields_[key] = std::move(value);
      skip_ws();
      if (i_ < s_.size() && s_[i_] == ',') {
        ++i_;
        continue;
      }
      if (i_ < s_.size() && s_[i_] == '}') break;
      return;
    }
    ok_ = true;
  }

  std::string_view s_;
  std::size_t i_ = 0;
  bool ok_ = false;
  std::map<std::string, std::string> fields_;
};

struct Counts {
  std::size_t total = 0, parsed = 0, round_tripped = 0, skipped_fragments = 0, failed = 0;
  std::vector<std::string> failures;
};

void run_file(const fs::path& file, Counts& counts) {
  std::ifstream in(file);
  ASSERT_TRUE(in) << "cannot read " << file;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    JsonLine json(line);
    const std::string* src = json.get("src");
    const std::string* id = json.get("id");
    if (!json.ok() || !src || !id) {
      ADD_FAILURE() << "unreadable line in " << file << ": " << line.substr(0, 80);
      continue;
    }
    const std::string* macro = json.get("macro");
    bool in_macro = macro && *macro != "false";
    ++counts.total;
    auto lexed_or = tokens::lex(*src);
    if (auto* err = std::get_if<tokens::LexError>(&lexed_or)) {
      ++counts.failed;
      counts.failures.push_back(*id + ": lex: " + err->message);
      continue;
    }
    const auto& lexed = std::get<tokens::LexedSource>(lexed_or);
    std::string detail;
    try {
      syntax::DeriveInput input = syntax::parse_derive_input(lexed.tokens);
      ++counts.parsed;
      std::string diff = first_difference(lexed.tokens, syntax::to_tokens(input));
      if (diff.empty()) {
        ++counts.round_tripped;
        continue;
      }
      detail = "round trip: " + diff;
    } catch (const syntax::ParseError& e) {
      if (in_macro && src->find('$') != std::string::npos) {
        ++counts.skipped_fragments;
        continue;
      }
      detail = where(lexed, e.start()) + ": " + e.message();
    }
    ++counts.failed;
    counts.failures.push_back(*id + ": " + detail);
  }
}

void report(const char* name, const Counts& c) {
  std::printf("[corpus %s] items %zu, parsed %zu, round-tripped %zu, skipped ($ fragments) %zu, failed %zu\n", name,
              c.total, c.parsed, c.round_tripped, c.skipped_fragments, c.failed);
  std::size_t shown = 0;
  for (const std::string& f : c.failures) {
    if (++shown > 25) break;
    ADD_FAILURE() << f;
  }
  EXPECT_EQ(c.failed, 0u);
}

TEST(CorpusItems, RealCratesParseAndRoundTrip) {
  Counts counts;
  run_file(fs::path(MINTLEND_SHARED_DIR) / "corpus" / "items.jsonl", counts);
  EXPECT_GT(counts.total, 1000u);
  report("items", counts);
}

TEST(CorpusItems, TrickyItemsParseAndRoundTrip) {
  Counts counts;
  run_file(fs::path(MINTLEND_SHARED_DIR) / "corpus" / "tricky.jsonl", counts);
  EXPECT_GT(counts.total, 100u);
  report("tricky", counts);
}

}  // namespace
}  // namespace mintlend::syntax_tests
