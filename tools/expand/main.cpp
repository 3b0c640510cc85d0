// mintlend-expand: runs the derive on Rust source text, without rustc.
//
//   mintlend-expand [--spans] [FILE]        one item from FILE (or stdin)
//   mintlend-expand --batch [--spans]       JSON Lines on stdin, one answer a line
//   mintlend-expand --all [--spans] FILE    every item of a file that derives MintLend
//   --edition 2015|2018|2021|2024           the source's edition (default 2021), in every mode
//
// Exit status: 0 with output (compile-error output included); 101 when the
// derive aborts or fails internally; 2 for unreadable input, a lex or parse
// error of the input text, or a wrong call.
// Mapping stdin and keeping the heap warm are POSIX and glibc speed-ups;
// elsewhere the batch reads stdin and uses the heap as it comes.
#if defined(__unix__) || defined(__APPLE__)
#define MINTLEND_EXPAND_POSIX 1
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <cstdlib>  // defines __GLIBC__ where glibc is the C library
#if defined(MINTLEND_EXPAND_POSIX) && defined(__GLIBC__)
#define MINTLEND_EXPAND_GLIBC 1
#include <malloc.h>
#endif
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "derive/entry.hpp"
#include "json_lines.hpp"
#include "syntax/file.hpp"
#include "syntax/parse.hpp"
#include "syntax/print.hpp"
#include "syntax/visit.hpp"
#include "tokens/arena.hpp"
#include "tokens/edition.hpp"
#include "tokens/error.hpp"
#include "tokens/lexer.hpp"
#include "tokens/print.hpp"

namespace {

namespace tokens = mintlend::tokens;
namespace syntax = mintlend::syntax;
using mintlend::derive::DeriveAbort;
using mintlend::derive::ml_derive;

constexpr int kExitOk = 0;
constexpr int kExitUsage = 2;
constexpr int kExitAbort = 101;

constexpr std::string_view kUsage =
    "usage: mintlend-expand [--spans] [--edition E] [FILE]\n"
    "       mintlend-expand --batch [--spans] [--edition E]\n"
    "       mintlend-expand --all [--spans] [--edition E] FILE\n"
    "\n"
    "Runs #[derive(MintLend)] on Rust source text and prints the generated tokens\n"
    "the way rustc's proc_macro::TokenStream::to_string() does.\n"
    "\n"
    "  FILE      a file holding one struct, enum or union; stdin when absent or `-`\n"
    "  --spans   print every token with its span: @LINE:COLUMN for input tokens,\n"
    "            @site for the call site, @site~LINE:COLUMN for call-site hygiene\n"
    "            located at an input token, @mixed~LINE:COLUMN for mixed-site\n"
    "            hygiene located there (@mixed at the call site)\n"
    "  --edition E\n"
    "            the edition of the source: 2015, 2018, 2021 (the default) or\n"
    "            2024. It decides how the text is lexed (`k#x` is three tokens\n"
    "            before 2021, `#\"x\"#` an error from 2024 on) and, with --all,\n"
    "            how the file is parsed (`async`, `await`, `dyn`, `try` are names\n"
    "            in 2015, `gen` is reserved from 2024 on). The derive reads its\n"
    "            item as rustc hands it, whatever the edition: a `try` that can\n"
    "            only be a name is a name\n"
    "  --batch   read JSON Lines {\"id\": ANY, \"src\": \"...\"} from stdin (an optional\n"
    "            \"edition\": \"2015\" overrides --edition for its line) and answer\n"
    "            each, in order, with {\"id\": ANY, \"ok\": \"<tokens>\"},\n"
    "            {\"id\": ANY, \"panic\": \"<abort message>\"},\n"
    "            {\"id\": ANY, \"lex_error\": \"LINE:COLUMN: <message>\"} or\n"
    "            {\"id\": ANY, \"internal_error\": \"<message>\"}\n"
    "  --all     run the derive on every item of a whole file that carries\n"
    "            #[derive(..MintLend..)], nested ones included; each result follows\n"
    "            a `// NAME LINE:COLUMN` line, an abort shows as\n"
    "            `// aborted: <message>`; exit status 0 unless the file does not parse\n"
    "  --help    show this text\n"
    "\n"
    "Exit status: 0 with output (compile errors are output too), 101 when the\n"
    "derive aborts (a union) or fails internally, 2 for unreadable input, a lex\n"
    "or parse error of the input, or a wrong call.\n";

void write_out(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }
void write_err(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

int usage_error(std::string_view message) {
  write_err("mintlend-expand: ");
  write_err(message);
  write_err("\n");
  write_err(kUsage);
  return kExitUsage;
}

std::optional<std::string> read_all(const std::string& path) {
  if (path.empty() || path == "-") {
    std::string text;
    char buffer[1 << 16];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) text.append(buffer, n);
    if (std::ferror(stdin)) return std::nullopt;
    return text;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(text).str();
}

std::string printed(const tokens::TokenStream& stream, const tokens::List<tokens::LineColumn>& spans, bool with_spans) {
  return with_spans ? tokens::to_span_string(stream, spans) : tokens::to_display_string(stream);
}

std::string position(const tokens::List<tokens::LineColumn>& spans, tokens::Span span) {
  if (!span.has_input_location() || span.input_index() >= spans.size()) return "?:?";
  return tokens::to_string(spans[span.input_index()]);
}

std::string source_name(const std::string& path) { return path.empty() || path == "-" ? "<stdin>" : path; }

int expand_one(const std::string& path, bool with_spans, tokens::Edition edition) {
  std::optional<std::string> text = read_all(path);
  if (!text) {
    write_err("mintlend-expand: cannot read " + source_name(path) + "\n");
    return kExitUsage;
  }
  // The tokens, the tree and the output live until the output is printed.
  tokens::ArenaScope scope;
  tokens::LexResult lexed = tokens::lex(*text, edition);
  if (!lexed.ok()) {
    write_err(source_name(path) + ":" + tokens::to_string(lexed.error->at) + ": " + lexed.error->message + "\n");
    return kExitUsage;
  }
  const tokens::LexedSource& source = lexed.source;
  try {
    tokens::TokenStream output = ml_derive(source.tokens);
    write_out(printed(output, source.spans, with_spans) + "\n");
    return kExitOk;
  } catch (const DeriveAbort& abort) {
    write_err(std::string(abort.what()) + "\n");
  } catch (const tokens::Error& e) {
    write_err(std::string("internal error: ") + e.what() + "\n");
  } catch (const std::exception& e) {
    write_err(std::string("internal error: ") + e.what() + "\n");
  } catch (...) {
    write_err("internal error: unknown exception\n");
  }
  return kExitAbort;
}

// One JSON Lines request answered. Requests that are not JSON objects with
// a string "src" are a wrong call: the caller's protocol is broken.
std::optional<nlohmann::json> answer(const std::string& line, std::size_t line_number, bool with_spans,
                                     tokens::Edition edition, std::string& problem) {
  nlohmann::json request = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (request.is_discarded() || !request.is_object()) {
    problem = "stdin line " + std::to_string(line_number) + ": not a JSON object";
    return std::nullopt;
  }
  auto src = request.find("src");
  if (src == request.end() || !src->is_string()) {
    problem = "stdin line " + std::to_string(line_number) + ": no string \"src\"";
    return std::nullopt;
  }
  if (auto named = request.find("edition"); named != request.end()) {
    tokens::Optional<tokens::Edition> own =
        named->is_string() ? tokens::edition_from_name(named->get_ref<const std::string&>()) : tokens::none;
    if (!own) {
      problem = "stdin line " + std::to_string(line_number) + ": \"edition\" is not 2015, 2018, 2021 or 2024";
      return std::nullopt;
    }
    edition = *own;
  }
  nlohmann::json reply = nlohmann::json::object();
  auto id = request.find("id");
  reply["id"] = id == request.end() ? nlohmann::json(nullptr) : *id;
  // One arena a request: a batch of any length keeps its memory flat.
  tokens::ArenaScope scope;
  tokens::LexResult lexed = tokens::lex(src->get_ref<const std::string&>(), edition);
  if (!lexed.ok()) {
    reply["lex_error"] = tokens::to_string(lexed.error->at) + ": " + lexed.error->message;
    return reply;
  }
  const tokens::LexedSource& source = lexed.source;
  try {
    reply["ok"] = printed(ml_derive(source.tokens), source.spans, with_spans);
  } catch (const DeriveAbort& abort) {
    reply["panic"] = abort.what();
  } catch (const tokens::Error& e) {
    reply["internal_error"] = e.what();
  } catch (const std::exception& e) {
    reply["internal_error"] = e.what();
  } catch (...) {
    reply["internal_error"] = "unknown exception";
  }
  return reply;
}

// All of stdin: a file is mapped as it is, anything else read in large
// pieces.
class Stdin {
 public:
  Stdin() = default;
  Stdin(const Stdin&) = delete;
  Stdin& operator=(const Stdin&) = delete;
  ~Stdin() {
#ifdef MINTLEND_EXPAND_POSIX
    if (mapped_ != nullptr) munmap(mapped_, size_);
#endif
  }

  bool read() {
#ifdef MINTLEND_EXPAND_POSIX
    struct stat info {};
    if (fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
      off_t at = lseek(STDIN_FILENO, 0, SEEK_CUR);
      if (at >= 0 && at < info.st_size) {
        void* memory = mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, STDIN_FILENO, 0);
        if (memory != MAP_FAILED) {
          madvise(memory, static_cast<std::size_t>(info.st_size), MADV_WILLNEED);
          mapped_ = memory;
          size_ = static_cast<std::size_t>(info.st_size);
          offset_ = static_cast<std::size_t>(at);
          return true;
        }
      }
    }
#endif
    std::optional<std::string> all = read_all("");
    if (!all) return false;
    read_ = std::move(*all);
    return true;
  }

  std::string_view text() const {
    if (mapped_ == nullptr) return read_;
    return std::string_view(static_cast<const char*>(mapped_) + offset_, size_ - offset_);
  }

 private:
  void* mapped_ = nullptr;
  std::size_t size_ = 0;
  std::size_t offset_ = 0;
  std::string read_;
};

// The answers, written out in large pieces.
class Answers {
 public:
  ~Answers() { flush(); }
  std::string& buffer() { return out_; }
  void line_done() {
    out_ += '\n';
    if (out_.size() >= kChunk) flush();
  }
  void flush() {
    write_out(out_);
    out_.clear();
  }

 private:
  static constexpr std::size_t kChunk = 1 << 20;
  std::string out_;
};

// One request answered into `out` (`text` holds the answer's text before
// it is escaped); false, with `out` as it was, when that text cannot be
// written as the general serializer would (it is not UTF-8).
bool answer_fast(const mintlend::expand::Request& request, bool with_spans, tokens::Edition edition,
                 tokens::String& text, std::string& out) {
  const std::size_t before = out.size();
  out += "{\"id\":";
  out += request.id_json;
  // One arena a request: a batch of any length keeps its memory flat.
  tokens::ArenaScope scope;
  tokens::LexResult lexed = tokens::lex(request.src, edition);
  std::string_view key;
  text.clear();
  if (!lexed.ok()) {
    key = "lex_error";
    text = tokens::to_string(lexed.error->at) + ": " + lexed.error->message;
  } else {
    const tokens::LexedSource& source = lexed.source;
    try {
      tokens::TokenStream output = ml_derive(source.tokens);
      if (with_spans) {
        text = tokens::to_span_string(output, source.spans);
      } else {
        tokens::append_display_string(output, text);
      }
      key = "ok";
    } catch (const DeriveAbort& abort) {
      key = "panic";
      text = abort.what();
    } catch (const tokens::Error& e) {
      key = "internal_error";
      text = e.what();
    } catch (const std::exception& e) {
      key = "internal_error";
      text = e.what();
    } catch (...) {
      key = "internal_error";
      text = "unknown exception";
    }
  }
  out += ",\"";
  out += key;
  out += "\":\"";
  if (!mintlend::expand::append_json_string_body(out, text)) {
    out.resize(before);
    return false;
  }
  out += "\"}";
  return true;
}

// A batch builds and frees much the same memory for every request (its
// arena, the lexer's tables), most of it fresh pages for the kernel to
// fault in one by one. Keep what is freed in the heap for the next
// request, and grow the heap once, in huge pages where the kernel gives
// them on request (what glibc's glibc.malloc.hugetlb=1 does).
void prepare_heap() {
#ifdef MINTLEND_EXPAND_GLIBC
  mallopt(M_MMAP_THRESHOLD, 32 << 20);  // The largest it takes.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_TOP_PAD, 128 << 20);
  auto* start = static_cast<char*>(sbrk(0));
  // Through a volatile pointer: the compiler may drop an unused malloc.
  void* volatile grown = std::malloc(1 << 20);
  std::free(grown);
  auto* end = static_cast<char*>(sbrk(0));
  constexpr std::uintptr_t kHuge = 2 << 20;
  std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(start) + kHuge - 1) & ~(kHuge - 1);
  std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end);
  if (start != reinterpret_cast<char*>(-1) && last > first) {
    madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
#endif
}

int expand_batch(bool with_spans, tokens::Edition edition) {
  prepare_heap();
  Stdin input;
  if (!input.read()) {
    write_err("mintlend-expand: cannot read stdin\n");
    return kExitUsage;
  }
  std::string_view text = input.text();
  Answers answers;
  mintlend::expand::RequestReader reader;
  mintlend::expand::Request request;
  tokens::String text_buffer;  // Each answer's text before it is escaped, reused.
  std::size_t line_number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++line_number;
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
    if (reader.read(line, request)) {
      tokens::Optional<tokens::Edition> own = request.has_edition ? tokens::edition_from_name(request.edition) : edition;
      if (own && answer_fast(request, with_spans, *own, text_buffer, answers.buffer())) {
        answers.line_done();
        continue;
      }
    }
    // Whatever the reader or writer above does not take for sure: the
    // general parser and serializer, which also say what is wrong.
    std::string problem;
    std::optional<nlohmann::json> reply = answer(std::string(line), line_number, with_spans, edition, problem);
    if (!reply) {
      answers.flush();
      write_err("mintlend-expand: " + problem + "\n");
      return kExitUsage;
    }
    answers.buffer() += reply->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    answers.line_done();
  }
  return kExitOk;
}

// Whether an attribute is `#[derive(...)]` naming MintLend (bare or by a
// path ending in it, such as `mintlend::MintLend`).
bool derives_mint_lend(const syntax::Attribute& attr) {
  const syntax::Ident* name = attr.path.as_bare_ident();
  if (!name || name->text != "derive" || attr.kind != syntax::AttrKind::List) return false;
  const tokens::TokenStream& list = attr.tokens;
  for (std::size_t i = 0; i < list.size(); i = list.next_sibling(i)) {
    if (!list[i].is_ident("MintLend")) continue;
    std::size_t next = list.next_sibling(i);
    if (next >= list.size() || list[next].is_punct(',')) return true;
  }
  return false;
}

// Every struct, enum and union of a file that derives MintLend, nested ones
// included, in source order.
class DataItems : public syntax::Visit {
 public:
  std::vector<const syntax::DeriveInput*> found;
  void visit_item_data(const syntax::ItemData& node) override {
    for (const syntax::Attribute& attr : node.input.attrs) {
      if (derives_mint_lend(attr)) {
        found.push_back(&node.input);
        break;
      }
    }
    Visit::visit_item_data(node);
  }
};

int expand_all(const std::string& path, bool with_spans, tokens::Edition edition) {
  std::optional<std::string> text = read_all(path);
  if (!text) {
    write_err("mintlend-expand: cannot read " + source_name(path) + "\n");
    return kExitUsage;
  }
  // The file's tokens and tree, for the whole run; each item's derive has
  // an arena of its own below.
  tokens::ArenaScope file_scope;
  tokens::LexResult lexed = tokens::lex(*text, edition);
  if (!lexed.ok()) {
    write_err(source_name(path) + ":" + tokens::to_string(lexed.error->at) + ": " + lexed.error->message + "\n");
    return kExitUsage;
  }
  const tokens::LexedSource& source = lexed.source;
  int status = kExitOk;
  try {
    syntax::File file = syntax::parse_file(source.tokens, edition);
    DataItems items;
    for (const syntax::Item& item : file.items) items.visit_item(item);
    for (const syntax::DeriveInput* input : items.found) {
      write_out("// " + std::string(input->ident.text) + " " + position(source.spans, input->ident.span) + "\n");
      // What one item's derive builds goes once it is printed.
      tokens::ArenaScope item_scope;
      try {
        write_out(printed(ml_derive(syntax::to_tokens(*input)), source.spans, with_spans) + "\n");
      } catch (const DeriveAbort& abort) {
        // What rustc would report as the derive's failure; the file as a
        // whole was still expanded, so the exit status stays 0.
        write_out(std::string("// aborted: ") + abort.what() + "\n");
        write_err(std::string(input->ident.text) + ": derive aborted: " + abort.what() + "\n");
      } catch (const tokens::Error& e) {
        write_err(std::string(input->ident.text) + ": internal error: " + e.what() + "\n");
        write_out(std::string("// internal error: ") + e.what() + "\n");
        status = kExitAbort;
      } catch (const std::exception& e) {
        write_err(std::string(input->ident.text) + ": internal error: " + e.what() + "\n");
        write_out(std::string("// internal error: ") + e.what() + "\n");
        status = kExitAbort;
      }
    }
  } catch (const syntax::ParseError& error) {
    write_err(source_name(path) + ":" + position(source.spans, error.start()) + ": " + error.message() + "\n");
    return kExitUsage;
  } catch (const tokens::Error& e) {
    write_err(std::string("internal error: ") + e.what() + "\n");
    return kExitAbort;
  } catch (const std::exception& e) {
    write_err(std::string("internal error: ") + e.what() + "\n");
    return kExitAbort;
  } catch (...) {
    write_err("internal error: unknown exception\n");
    return kExitAbort;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
  // Bytes as they are: in text mode stdin would end at a Ctrl-Z byte and
  // drop the CR of CR LF, and every LF written would become CR LF.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  bool with_spans = false;
  bool batch = false;
  bool all = false;
  tokens::Edition edition = tokens::kDefaultEdition;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      write_out(kUsage);
      return kExitOk;
    }
    if (arg == "--spans") {
      with_spans = true;
    } else if (arg == "--batch") {
      batch = true;
    } else if (arg == "--all") {
      all = true;
    } else if (arg == "--edition" || arg.substr(0, 10) == "--edition=") {
      std::string_view name;
      if (arg == "--edition") {
        if (i + 1 == argc) return usage_error("--edition needs a value");
        name = argv[++i];
      } else {
        name = arg.substr(10);
      }
      tokens::Optional<tokens::Edition> chosen = tokens::edition_from_name(name);
      if (!chosen) return usage_error("unknown edition " + std::string(name) + " (2015, 2018, 2021 or 2024)");
      edition = *chosen;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usage_error("unknown option " + std::string(arg));
    } else {
      files.emplace_back(arg);
    }
  }
  if (batch && all) return usage_error("--batch and --all do not go together");
  if (batch && !files.empty()) return usage_error("--batch reads stdin and takes no FILE");
  if (files.size() > 1) return usage_error("one FILE at most");
  if (all && files.empty()) return usage_error("--all needs a FILE");
  std::string path = files.empty() ? "" : files[0];
  if (batch) return expand_batch(with_spans, edition);
  if (all) return expand_all(path, with_spans, edition);
  return expand_one(path, with_spans, edition);
}
