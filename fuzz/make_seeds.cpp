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
#include <vector>
#include <string>

#include "corpus.hpp"
#include "hosts/bridge.hpp"
#include "tokens/arena.hpp"
#include "tokens/lexer.hpp"

namespace {

void write_file(const std::filesystem::path& path, const void* data, std::size_t size) {
  // Binary mode keeps the bytes as they are; in text mode some platforms would rewrite line ends.
  // An existing file of that name is replaced.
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
  // Counts over the items of all the corpus files, so a second file goes on with fresh names
  // instead of overwriting the first one's seeds.
  std::size_t written = 0;
  for (int a = 2; a < argc; ++a) {
    std::vector<mintlend::testing::CorpusItem> items;
    try {
      items = mintlend::testing::read_corpus(argv[a]);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
    for (const mintlend::testing::CorpusItem& item : items) {
      std::string name = std::to_string(written++);
      write_file(out / "text" / (name + ".rs"), item.src.data(), item.src.size());
      mintlend::tokens::ArenaScope scope;
      mintlend::tokens::LexResult lexed = mintlend::tokens::lex(item.src);
      // A source that does not lex still leaves its text seed, so the bridge numbers can have
      // gaps.
      if (lexed.ok()) {
        const mintlend::tokens::LexedSource* ok = &lexed.source;
        auto span_count = static_cast<std::uint32_t>(ok->spans.size());
        // The header is the span count as four bytes in the host's byte order: 3 spans give 03 00
        // 00 00 on a little-endian machine. The encoded tokens follow directly.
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
