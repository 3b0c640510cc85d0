// Reading the shared corpus files (`items.jsonl`, `tricky.jsonl`): one JSON
// object a line, with the item's "id", its source text "src" and, for
// items written inside a macro call's body, "macro" (`true` or the
// macro's name).
#pragma once

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace mintlend::testing {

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
