// The batch reader and writer of mintlend-expand against the general JSON
// library they stand in for: every line the reader takes must mean to it
// what it means to nlohmann::json, and every text the writer writes must
// come out as nlohmann::json dumps it.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "needs_files.hpp"
#include "json_lines.hpp"

namespace {

using mintlend::expand::append_json_string_body;
using mintlend::expand::Request;
using mintlend::expand::RequestReader;

// What the general parser makes of a request line that the reader took:
// the id as dumped, the source, the edition. Fails the test when the line
// is not a request with a string "src" to it.
void expect_same_meaning(const std::string& line, const Request& request) {
  nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
  ASSERT_FALSE(parsed.is_discarded()) << line;
  ASSERT_TRUE(parsed.is_object()) << line;
  ASSERT_TRUE(parsed.contains("src") && parsed["src"].is_string()) << line;
  EXPECT_EQ(request.src, parsed["src"].get<std::string>()) << line;
  std::string id = parsed.contains("id") ? parsed["id"].dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                                         : "null";
  EXPECT_EQ(request.id_json, id) << line;
  EXPECT_EQ(request.has_edition, parsed.contains("edition")) << line;
  if (request.has_edition) {
    ASSERT_TRUE(parsed["edition"].is_string()) << line;
    EXPECT_EQ(request.edition, parsed["edition"].get<std::string>()) << line;
  }
}

struct LineCase {
  const char* what;
  std::string line;
  bool taken;  // Whether the reader should take it (else the general parser decides).
};

TEST(ExpandBatchReader, MeansWhatTheGeneralParserMeans) {
  const std::vector<LineCase> cases = {
      {"usual shape", R"({"id":"a/b.rs:1","kind":"struct","src":"struct A;\n","lifetimes":0,"x":false})", true},
      {"spaces everywhere", " \t{ \"id\" : 7 , \"src\" : \"struct A;\" } \r", true},
      {"no id", R"({"src":"struct A;"})", true},
      {"id true, false, null", R"({"id":true,"src":"s","b":false,"c":null})", true},
      {"negative id", R"({"id":-42,"src":"s"})", true},
      {"minus zero is zero", R"({"id":-0,"src":"s"})", true},
      {"zero", R"({"id":0,"src":"s"})", true},
      {"18 digits", R"({"id":123456789012345678,"src":"s"})", true},
      {"all short escapes", R"({"id":1,"src":"\"\\\/\b\f\n\r\t"})", true},
      {"unicode escapes", R"({"id":1,"src":"\u0041\u00e9\u20AC\ud83d\ude00\u0000"})", true},
      {"escaped id is written back plainly", R"({"id":"a\/b\u0041\t","src":"s"})", true},
      {"id with a control escape", R"({"id":"\u001f\u007f","src":"s"})", true},
      {"raw UTF-8", "{\"id\":\"\xC3\xA9\",\"src\":\"// \xE2\x82\xAC \xF0\x9F\x98\x80\\nstruct A;\"}", true},
      {"the last of repeated keys", R"({"src":"first","id":1,"src":"second","id":"two"})", true},
      {"src repeated, escaped then plain", R"({"src":"a\nb","src":"c"})", true},
      {"escaped key", R"({"\u0073rc":"s","i\u0064":3})", true},
      {"edition", R"({"id":1,"src":"s","edition":"2018"})", true},
      {"unknown edition still read", R"({"id":1,"src":"s","edition":"20\u00318"})", true},
      {"19 digits", R"({"id":1234567890123456789,"src":"s"})", false},
      {"fraction", R"({"id":1.5,"src":"s"})", false},
      {"exponent", R"({"id":1e3,"src":"s","n":2E-2})", false},
      {"nested array id", R"({"id":[3],"src":"s"})", false},
      {"nested object elsewhere", R"({"id":1,"src":"s","meta":{"a":1}})", false},
      {"byte order mark", "\xEF\xBB\xBF{\"src\":\"s\"}", false},
      {"src not a string", R"({"id":1,"src":5})", false},
      {"edition not a string", R"({"id":1,"src":"s","edition":2018})", false},
      {"no src", R"({"id":1})", false},
      {"empty object", R"({})", false},
      {"not an object", R"(["src"])", false},
      {"trailing text", R"({"src":"s"} x)", false},
      {"two objects", R"({"src":"s"}{"src":"t"})", false},
      {"trailing comma", R"({"src":"s",})", false},
      {"leading zero", R"({"id":01,"src":"s"})", false},
      {"bare minus", R"({"id":-,"src":"s"})", false},
      {"literal cut short", R"({"id":tru,"src":"s"})", false},
      {"literal run on", R"({"id":nullx,"src":"s"})", false},
      {"raw control character", "{\"src\":\"a\tb\"}", false},
      {"unknown escape", R"({"src":"\x41"})", false},
      {"short unicode escape", R"({"src":"\u41"})", false},
      {"lone high surrogate", R"({"src":"\ud83dx"})", false},
      {"lone low surrogate", R"({"src":"\ude00"})", false},
      {"high surrogate, no low", R"({"src":"\ud83d\u0041"})", false},
      {"unterminated string", R"({"src":"s)", false},
      {"unterminated after a long run", R"({"src":"abcdefghijklmnop)", false},
      {"unterminated after an escape", R"({"src":"abcdefghijklmno\)", false},
      {"overlong UTF-8", "{\"src\":\"\xC0\xAF\"}", false},
      {"UTF-8 surrogate", "{\"src\":\"\xED\xA0\x80\"}", false},
      {"UTF-8 past U+10FFFF", "{\"src\":\"\xF4\x90\x80\x80\"}", false},
      {"cut UTF-8", "{\"src\":\"\xE2\x82\"}", false},
      {"single quotes", "{'src':'s'}", false},
  };
  RequestReader reader;
  std::vector<LineCase> all = cases;
  for (std::string special : {"\\n", "\\\"", "\\u00e9", "\xC3\xA9", "\t"}) {
    for (std::size_t at = 0; at <= 20; ++at) {
      std::string src(24, 'x');
      src.insert(at, special);
      all.push_back({"a long source", "{\"src\":\"" + src + "\",\"id\":\"" + src + "\"}", special != "\t"});
    }
  }
  for (const LineCase& c : all) {
    SCOPED_TRACE(c.what + (": " + c.line));
    Request request;
    // In a buffer of its own size, so that a read past the line's end is
    // a read past the buffer (for the sanitizers).
    std::unique_ptr<char[]> exact(new char[c.line.size()]);
    std::memcpy(exact.get(), c.line.data(), c.line.size());
    bool taken = reader.read(std::string_view(exact.get(), c.line.size()), request);
    EXPECT_EQ(taken, c.taken);
    if (taken) expect_same_meaning(c.line, request);
  }
}

// Every line of the shared corpus: the reader takes all of them, and reads
// them as the general parser does.
TEST(ExpandBatchReader, ReadsTheCorpusAsTheGeneralParserDoes) {
  MINTLEND_NEEDS_FILES(mintlend::testing::corpus_file("items.jsonl"), mintlend::testing::corpus_file("tricky.jsonl"));
  RequestReader reader;
  for (const char* name : {"items.jsonl", "tricky.jsonl"}) {
    std::ifstream in(mintlend::testing::corpus_file(name));
    ASSERT_TRUE(in) << "cannot read " << mintlend::testing::corpus_file(name);
    std::string line;
    std::size_t count = 0;
    while (std::getline(in, line)) {
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      Request request;
      ASSERT_TRUE(reader.read(line, request)) << name << ": " << line.substr(0, 200);
      expect_same_meaning(line, request);
      ++count;
    }
    EXPECT_GT(count, 0u) << name;
  }
}

TEST(ExpandBatchWriter, WritesStringsAsTheGeneralSerializerDoes) {
  std::string controls;
  for (int c = 0; c < 0x20; ++c) controls += static_cast<char>(c);
  const std::vector<std::string> texts = {
      "",
      "impl < 'ml, > mintlend :: MintLend < 'ml, S < >> for S < > where {}",
      "quote \" backslash \\ slash / del \x7F",
      controls,
      std::string("nul \0 inside", 12),
      "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xEF\xBF\xBF \xF4\x8F\xBF\xBF",
      "tab\tat the end\n",
  };
  // Long texts too, each with one byte that needs care at every offset
  // of a run of plain ones (plain bytes are skipped several at a time).
  std::vector<std::string> all = texts;
  for (std::string special : {"\"", "\\", "\n", "\x01", "\x1f", "\x7f", "\xC3\xA9", "\xF0\x9F\x98\x80"}) {
    for (std::size_t at = 0; at <= 20; ++at) {
      std::string text(24, 'x');
      text.insert(at, special);
      all.push_back(text);
    }
  }
  for (const std::string& text : all) {
    std::string out = "prefix";
    std::unique_ptr<char[]> exact(new char[text.size() + 1]);
    std::memcpy(exact.get(), text.data(), text.size());
    ASSERT_TRUE(append_json_string_body(out, std::string_view(exact.get(), text.size()))) << text;
    std::string dumped = nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    EXPECT_EQ(out, "prefix" + dumped.substr(1, dumped.size() - 2)) << text;
  }
}

TEST(ExpandBatchWriter, DeclinesTextThatIsNotUtf8) {
  for (std::string text : {"\xC0\xAF", "a\xFF", "\xED\xA0\x80", "cut \xE2\x82", "\x80", "\xF4\x90\x80\x80"}) {
    std::string out = "kept";
    EXPECT_FALSE(append_json_string_body(out, text)) << text;
    EXPECT_EQ(out, "kept");
  }
}

}  // namespace
