// Real code: every `.rs` file of the corpus crates (Debian's crate sources
// under /usr/share/cargo/registry) is lexed and parsed as a whole file in
// its crate's edition, and printed back; the printed tokens must equal the
// lexed ones exactly (texts, spacing, delimiters, spans). Files that are
// not Rust (or not a whole file) are listed with their reason in
// real_code_skips.txt.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "needs_files.hpp"
#include "syntax/file.hpp"
#include "syntax/parse.hpp"
#include "syntax/print.hpp"
#include "tokens/arena.hpp"
#include "tokens/lexer.hpp"

namespace fs = std::filesystem;
using namespace mintlend;

namespace {

// Crate directories are joined onto this path and file names are taken relative to it, so the skip
// list's keys match only paths written from this directory down.
const char* const kRegistry = "/usr/share/cargo/registry";

// Binary mode keeps line endings as they are on disk, so the lexer sees the real bytes and the
// size counts them. A file that can't be opened reads as empty text.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A missing file gives an empty list, the same as a file with only comments. A `#` starts a
// comment only in the first column, and leading spaces stay part of the line.
std::vector<std::string> read_lines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

// The edition in a crate's Cargo.toml; Cargo's default is 2015.
std::string crate_edition(const fs::path& crate_dir) {
  std::ifstream in(crate_dir / "Cargo.toml");
  for (std::string line; std::getline(in, line);) {
    std::size_t start = line.find_first_not_of(" \t");
    // A prefix test on the trimmed line. A matching line without two quotes, such as
    // `edition.workspace = true`, is passed over and the search goes on, down to the default.
    if (start == std::string::npos || line.compare(start, 7, "edition") != 0) continue;
    std::size_t q1 = line.find('"');
    std::size_t q2 = q1 == std::string::npos ? q1 : line.find('"', q1 + 1);
    // For `edition = "2021"` the quotes are at 10 and 15, so this takes 4 characters from 11.
    if (q2 != std::string::npos) return line.substr(q1 + 1, q2 - q1 - 1);
  }
  return "2015";
}

// `crate-1.0/src/a.rs  reason words`: the path relative to the registry,
// two or more spaces, then the reason. The reason's first word is its
// category (`invalid-syntax`, `not-rust`, `not-a-file`).
struct Skip {
  std::string reason;
  std::string category;
};

std::map<std::string, Skip> read_skips(const fs::path& path) {
  std::map<std::string, Skip> skips;
  for (const std::string& line : read_lines(path)) {
    std::size_t gap = line.find("  ");
    if (gap == std::string::npos) {
      // Not fatal, so one run reports every malformed line and still uses the good ones.
      ADD_FAILURE() << "skip list line without a reason: " << line;
      continue;
    }
    // A non-space always follows the gap, because read_lines has stripped trailing spaces.
    // `a-1.0/src/b.rs  not-rust template` has its gap at 14, so the reason is `not-rust template`
    // and the category `not-rust`. A one-word reason is its own category.
    std::string reason = line.substr(line.find_first_not_of(' ', gap));
    skips[line.substr(0, gap)] = Skip{reason, reason.substr(0, reason.find(' '))};
  }
  return skips;
}

struct FileJob {
  std::string rel;  // relative to the registry
  fs::path path;
  std::string edition;   // as Cargo.toml writes it
  bool skipped = false;  // listed in the skip list: run, but only to spot stale entries
};

// Ordered from full success back to the earliest failing stage. PrintDiffers implies that lexing
// and parsing succeeded, and the totals rely on that.
enum class Outcome { RoundTripped, PrintDiffers, ParseFailed, LexFailed };

struct FileResult {
  // The default also covers a file that stops before lexing, such as one with an unknown edition,
  // which is then reported under "lex".
  Outcome outcome = Outcome::LexFailed;
  std::size_t bytes = 0;
  std::string detail;
};

// A group shows only its delimiters, since its contents are separate tokens in the stream. The
// last form is the invisible group.
std::string describe(const tokens::Token& t) {
  switch (t.kind) {
    case tokens::TokenKind::Group:
      return t.delimiter == tokens::Delimiter::Parenthesis ? "(…)"
             : t.delimiter == tokens::Delimiter::Brace     ? "{…}"
             : t.delimiter == tokens::Delimiter::Bracket   ? "[…]"
                                                           : "⟦…⟧";
    default:
      return "`" + std::string(t.text) + "`";
  }
}

// An input span is an index into the lexed source's position table, not a position itself. Any
// other span, or an index past the table, gives "?".
std::string where(const tokens::LexedSource& lexed, tokens::Span span) {
  if (span.is_input() && span.input_index() < lexed.spans.size()) {
    return tokens::to_string(lexed.spans[span.input_index()]);
  }
  return "?";
}

// Runs on several threads at once, so it works only on its job and on locals. What it returns is
// plain counts and owned strings, which stay valid after the arena is gone.
FileResult run_file(const FileJob& job) {
  FileResult result;
  std::string text = read_file(job.path);
  result.bytes = text.size();
  tokens::Optional<tokens::Edition> edition = tokens::edition_from_name(job.edition);
  if (!edition) {
    result.detail = "unknown edition `" + job.edition + "` in Cargo.toml";
    return result;
  }
  // The file's tokens and tree live until its result is taken, and no
  // longer: thousands of files would otherwise pile up in one arena (and
  // the worker threads would share the process arena).
  tokens::ArenaScope arena;
  tokens::LexResult lexed_or = tokens::lex(text, *edition);
  if (!lexed_or.ok()) {
    result.outcome = Outcome::LexFailed;
    result.detail = tokens::to_string(lexed_or.error->at) + ": " + lexed_or.error->message;
    return result;
  }
  const tokens::LexedSource& lexed = lexed_or.source;
  // Declared outside the `try` because printing needs it afterwards, and after the arena so that
  // it is destroyed first.
  syntax::File file;
  try {
    file = syntax::parse_file(lexed.tokens, *edition);
  } catch (const syntax::ParseError& e) {
    result.outcome = Outcome::ParseFailed;
    result.detail = where(lexed, e.start()) + ": " + e.message();
    return result;
  }
  tokens::TokenStream printed = syntax::to_tokens(file);
  if (printed == lexed.tokens) {
    result.outcome = Outcome::RoundTripped;
    return result;
  }
  result.outcome = Outcome::PrintDiffers;
  // Stops at the first unequal token, or at the shorter length when one stream is a prefix of the
  // other. With 5 input tokens and 4 equal printed ones, i is 4 and only the input token is
  // described; with extra printed tokens, only the counts and the index are given.
  std::size_t i = 0;
  while (i < printed.size() && i < lexed.tokens.size() && printed[i] == lexed.tokens[i]) ++i;
  std::ostringstream msg;
  msg << "printed " << printed.size() << " tokens for " << lexed.tokens.size() << "; first difference at token " << i;
  if (i < lexed.tokens.size()) {
    msg << " (input " << describe(lexed.tokens[i]) << " at " << where(lexed, lexed.tokens[i].span);
    if (i < printed.size()) msg << ", printed " << describe(printed[i]);
    msg << ")";
  }
  result.detail = msg.str();
  return result;
}

TEST(RealCode, EveryCorpusFileRoundTrips) {
  MINTLEND_NEEDS_FILES(mintlend::testing::corpus_file("crates.txt"), kRegistry);
  std::vector<std::string> crates = read_lines(mintlend::testing::corpus_file("crates.txt"));
  // Without this, an empty list would leave nothing to check and the test would pass.
  ASSERT_FALSE(crates.empty()) << "no crate list at " << mintlend::testing::corpus_file("crates.txt");
  std::map<std::string, Skip> skips =
      read_skips(fs::path(MINTLEND_SOURCE_DIR) / "tests" / "core" / "syntax" / "real_code_skips.txt");

  std::vector<std::string> missing_crates;
  std::vector<FileJob> jobs;
  std::map<std::string, std::size_t> skipped_by_category;
  std::set<std::string> seen_skips;
  for (const std::string& crate : crates) {
    fs::path dir = fs::path(kRegistry) / crate;
    if (!fs::is_directory(dir)) {
      missing_crates.push_back(crate);
      continue;
    }
    std::string edition = crate_edition(dir);
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (entry.is_regular_file() && entry.path().extension() == ".rs") files.push_back(entry.path());
    }
    // Directory iteration has no specified order; sorting keeps jobs, and so the failure list, in
    // the same order from run to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
      // Forward slashes, as in the skip list's keys.
      std::string rel = fs::relative(path, kRegistry).generic_string();
      if (auto it = skips.find(rel); it != skips.end()) {
        seen_skips.insert(rel);
        ++skipped_by_category[it->second.category];
        jobs.push_back(FileJob{rel, path, edition, true});
        continue;
      }
      jobs.push_back(FileJob{rel, path, edition, false});
    }
  }
  EXPECT_TRUE(missing_crates.empty()) << missing_crates.size() << " corpus crates are not installed (first: "
                                      << (missing_crates.empty() ? "" : missing_crates[0])
                                      << "); run scripts/install-corpus-crates";

  // Sized before any thread starts and never resized, so each worker can write its own slots
  // without a lock.
  std::vector<FileResult> results(jobs.size());
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    // The atomic increment hands each index to one worker, and a worker stops at its first index
    // past the end. With 3 jobs and 2 threads, `next` ends at 5.
    for (std::size_t i = next++; i < jobs.size(); i = next++) results[i] = run_file(jobs[i]);
  };
  // hardware_concurrency may return 0 when unknown: 0 gives 1 thread, 4 gives 4, 32 gives 8.
  unsigned thread_count = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  auto started = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < thread_count; ++t) threads.emplace_back(worker);
  // Results may be read only after every join.
  for (std::thread& t : threads) t.join();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  std::size_t parsed = 0, round_tripped = 0, bytes = 0, checked = 0;
  std::map<std::string, std::size_t> files_by_edition;
  std::vector<std::string> failures;
  std::vector<std::string> stale_skips;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const FileResult& r = results[i];
    // Skipped files count here too, since they were run within the timed span; otherwise the MB/s
    // figure would be too low.
    bytes += r.bytes;
    ++files_by_edition[jobs[i].edition];
    if (jobs[i].skipped) {
      // A listed file that still fails is expected, so it never reaches the failures.
      if (r.outcome == Outcome::RoundTripped) stale_skips.push_back(jobs[i].rel);
      continue;
    }
    ++checked;
    if (r.outcome == Outcome::RoundTripped || r.outcome == Outcome::PrintDiffers) ++parsed;
    if (r.outcome == Outcome::RoundTripped) {
      ++round_tripped;
      continue;
    }
    const char* what = r.outcome == Outcome::LexFailed     ? "lex"
                       : r.outcome == Outcome::ParseFailed ? "parse"
                                                           : "print";
    failures.push_back(std::string(what) + " " + jobs[i].rel + " (edition " + jobs[i].edition + "): " + r.detail);
  }

  std::size_t skipped = 0;
  std::ostringstream skipped_text;
  for (const auto& [category, count] : skipped_by_category) {
    skipped += count;
    skipped_text << " " << category << "=" << count;
  }
  std::ostringstream edition_text;
  for (const auto& [edition, count] : files_by_edition) edition_text << " " << edition << "=" << count;
  // Each category adds a leading space, which the `+ 1` steps over inside the parentheses. With
  // nothing skipped the text is empty, so the offset must be 0.
  std::printf(
      "real code: %zu files (editions%s), %zu parsed, %zu round-tripped, %zu skipped (%s), %.1f MB in %.2f s "
      "on %u threads = %.1f MB/s\n",
      checked + skipped, edition_text.str().c_str(), parsed, round_tripped, skipped,
      skipped_text.str().c_str() + (skipped ? 1 : 0), static_cast<double>(bytes) / 1e6, seconds, thread_count,
      seconds > 0 ? static_cast<double>(bytes) / 1e6 / seconds : 0.0);
  for (const std::string& rel : stale_skips) {
    std::printf("real code: skipped file now round-trips (drop it from the skip list): %s\n", rel.c_str());
  }
  // Printed only, without failing the test. Files of a crate that isn't installed also show up
  // here.
  for (const auto& [rel, skip] : skips) {
    if (!seen_skips.count(rel)) std::printf("real code: skip list names a file not in the corpus: %s\n", rel.c_str());
  }

  // The whole list, for working through the failures.
  if (const char* report_path = std::getenv("MINTLEND_REAL_CODE_REPORT")) {
    // Opened even when nothing failed, so an earlier report is replaced by an empty one.
    std::ofstream out(report_path);
    for (const std::string& f : failures) out << f << "\n";
  }

  // Keeps the test's message readable; with 45 failures it lists 40 and adds "and 5 more".
  const std::size_t shown = std::min<std::size_t>(failures.size(), 40);
  std::ostringstream report;
  for (std::size_t i = 0; i < shown; ++i) report << "  " << failures[i] << "\n";
  if (failures.size() > shown) report << "  … and " << failures.size() - shown << " more\n";
  EXPECT_TRUE(failures.empty()) << failures.size() << " corpus files failed:\n" << report.str();
}

}  // namespace
