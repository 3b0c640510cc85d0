// Reading the shared corpus files (`items.jsonl`, `tricky.jsonl`): one JSON
// object a line, with the item's "id", its source text "src" and, for
// items written inside a macro call's body, "macro" (`true` or the
// macro's name).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace mintlend::testing {

// The corpus sits beside the repository (`../shared/corpus`) on the
// project's machines and in CI, not in a contributor's clone: the tests that
// read it skip without it, saying what they need. CI sets
// MINTLEND_REQUIRE_CORPUS=1, so that there a missing corpus fails instead of
// passing unread.
inline std::string corpus_dir() {
  return std::filesystem::path(MINTLEND_SHARED_DIR "/corpus").lexically_normal().string();
}
inline std::string corpus_file(const std::string& name) { return corpus_dir() + "/" + name; }

inline bool corpus_required() {
  const char* value = std::getenv("MINTLEND_REQUIRE_CORPUS");
  return value != nullptr && std::string(value) == "1";
}

// Empty when every path (a file or a folder) exists; otherwise what is
// missing and how to get it.
inline std::string missing_inputs(std::initializer_list<std::string> paths) {
  for (const std::string& path : paths) {
    std::error_code error;
    if (std::filesystem::exists(path, error)) continue;
    if (path.starts_with(corpus_dir())) {
      return "needs " + path +
             ": the project's shared corpus, which sits beside the repository as ../shared/corpus";
    }
    return "needs " + path + ": Debian's crate sources, installed by scripts/install-corpus-crates";
  }
  return {};
}

struct CorpusItem {
  std::string id;
  std::string src;
  bool in_macro = false;
};

// Every item of the file, in order. An unreadable file or a line that is
// not such an object is an error of the corpus, reported by exception.
inline std::vector<CorpusItem> read_corpus(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<CorpusItem> items;
  std::string line;
  for (std::size_t number = 1; std::getline(in, line); ++number) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    nlohmann::json record = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (!record.is_object() || !record.contains("src") || !record["src"].is_string()) {
      throw std::runtime_error(path + ":" + std::to_string(number) + ": not a corpus record");
    }
    CorpusItem item;
    const nlohmann::json& id = record["id"];
    item.id = id.is_string() ? id.get<std::string>() : id.dump();
    item.src = record["src"].get<std::string>();
    auto in_macro = record.find("macro");
    item.in_macro = in_macro != record.end() && !in_macro->is_null() && *in_macro != false;
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace mintlend::testing
