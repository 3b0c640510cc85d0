// Engine throughput on the real-code corpus: the derive over every item of
// items.jsonl with the tokens lexed beforehand (lexing is not what rustc
// pays us for), and the bridge's encode/decode cost per token, both ways.
// All figures come from one run, so the ratios printed at the end compare
// like with like even on a busy machine. The corpus's tokens stay in the
// process arena; every timed call has an arena of its own, as a call
// through the C ABI does.
//
//   bench_engine [google-benchmark flags] [ITEMS.jsonl]
//
// Without a path the corpus is ../shared/corpus/items.jsonl beside the repo.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "derive/entry.hpp"
#include "hosts/bridge.hpp"
#include "tokens/arena.hpp"
#include "tokens/lexer.hpp"

namespace {

namespace tokens = mintlend::tokens;
namespace hosts = mintlend::hosts;

struct Item {
  std::string id;
  std::string source;
  tokens::TokenStream input;
  std::uint32_t span_count = 0;
  // Prepared once so the decode benchmarks measure decoding alone.
  std::vector<std::uint8_t> encoded_input;
  tokens::TokenStream output;
  std::vector<std::uint8_t> encoded_output;
};

struct Corpus {
  std::vector<Item> items;
  std::size_t source_bytes = 0;
  std::size_t input_tokens = 0;
  std::size_t output_tokens = 0;
  std::size_t lex_failures = 0;
  std::size_t aborts = 0;
  std::size_t other_failures = 0;
};

Corpus corpus;

// Runs the derive the way the C ABI does; an abort (a union) yields no tokens.
tokens::TokenStream derive_or_empty(const tokens::TokenStream& input, bool& aborted) {
  aborted = false;
  try {
    return mintlend::derive::ml_derive(input);
  } catch (const mintlend::derive::DeriveAbort&) {
    aborted = true;
    return {};
  }
}

bool load_corpus(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "bench_engine: cannot open %s\n", path.c_str());
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    auto record = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (record.is_discarded() || !record.contains("src")) continue;
    Item item;
    item.id = record.value("id", "");
    item.source = record["src"].get<std::string>();
    // Outside any scope: the corpus's tokens live as long as the program.
    tokens::LexResult lexed = tokens::lex(item.source);
    if (!lexed.ok()) {
      ++corpus.lex_failures;
      continue;
    }
    item.input = lexed.source.tokens;
    item.span_count = static_cast<std::uint32_t>(lexed.source.spans.size());
    try {
      bool aborted = false;
      {
        // What the derive builds on the way goes with this scope; its
        // output is kept as the bridge's bytes, decoded again below into
        // the process arena.
        tokens::ArenaScope scope;
        item.encoded_output = hosts::encode_tokens(derive_or_empty(item.input, aborted));
      }
      item.output = hosts::decode_tokens(item.encoded_output, item.span_count);
      if (aborted) ++corpus.aborts;
      item.encoded_input = hosts::encode_tokens(item.input);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "bench_engine: skipping %s: %s\n", item.id.c_str(), e.what());
      ++corpus.other_failures;
      continue;
    }
    corpus.source_bytes += item.source.size();
    corpus.input_tokens += item.input.size();
    corpus.output_tokens += item.output.size();
    corpus.items.push_back(std::move(item));
  }
  return !corpus.items.empty();
}

void set_item_rates(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * corpus.items.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus.source_bytes));
}

// Time per token, inverted rate: Google Benchmark prints it in seconds.
void set_per_token(benchmark::State& state, std::size_t tokens_per_iteration) {
  state.counters["per_token"] = benchmark::Counter(static_cast<double>(tokens_per_iteration),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void bm_lex(benchmark::State& state) {
  for (auto _ : state) {
    for (const Item& item : corpus.items) {
      tokens::ArenaScope scope;
      auto lexed = tokens::lex(item.source);
      benchmark::DoNotOptimize(lexed);
    }
  }
  set_item_rates(state);
}

void bm_derive(benchmark::State& state) {
  for (auto _ : state) {
    for (const Item& item : corpus.items) {
      tokens::ArenaScope scope;
      bool aborted = false;
      auto out = derive_or_empty(item.input, aborted);
      benchmark::DoNotOptimize(out);
    }
  }
  set_item_rates(state);
}

// What one call through the C ABI costs the core: decode the input, derive,
// encode the output.
void bm_derive_through_bridge(benchmark::State& state) {
  for (auto _ : state) {
    for (const Item& item : corpus.items) {
      tokens::ArenaScope scope;
      auto outcome = hosts::run_derive(item.encoded_input, item.span_count, &mintlend::derive::ml_derive);
      benchmark::DoNotOptimize(outcome);
    }
  }
  set_item_rates(state);
}

void bm_encode_input(benchmark::State& state) {
  for (auto _ : state) {
    for (const Item& item : corpus.items) {
      auto bytes = hosts::encode_tokens(item.input);
      benchmark::DoNotOptimize(bytes);
    }
  }
  set_per_token(state, corpus.input_tokens);
}

void bm_decode_input(benchmark::State& state) {
  for (auto _ : state) {
    for (const Item& item : corpus.items) {
      tokens::ArenaScope scope;
      auto stream = hosts::decode_tokens(item.encoded_input, item.span_count);
      benchmark::DoNotOptimize(stream);
    }
  }
  set_per_token(state, corpus.input_tokens);
}

void bm_encode_output(benchmark::State& state) {
  for (auto _ : state) {
    for (const Item& item : corpus.items) {
      auto bytes = hosts::encode_tokens(item.output);
      benchmark::DoNotOptimize(bytes);
    }
  }
  set_per_token(state, corpus.output_tokens);
}

void bm_decode_output(benchmark::State& state) {
  for (auto _ : state) {
    for (const Item& item : corpus.items) {
      tokens::ArenaScope scope;
      auto stream = hosts::decode_tokens(item.encoded_output, item.span_count);
      benchmark::DoNotOptimize(stream);
    }
  }
  set_per_token(state, corpus.output_tokens);
}

// Keeps each benchmark's mean time per iteration (one pass over the corpus)
// for the summary, while printing as usual.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> seconds_per_pass;

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      std::string name = run.run_name.function_name;
      double per_pass = run.real_accumulated_time / static_cast<double>(run.iterations);
      // With repetitions, keep the fastest: the least disturbed by other load.
      auto [at, inserted] = seconds_per_pass.emplace(name, per_pass);
      if (!inserted) at->second = std::min(at->second, per_pass);
    }
  }
};

struct ItemTiming {
  double seconds;
  const Item* item;
};

// Per-item times (best of a few runs each): where the tail is.
std::vector<ItemTiming> time_each_item() {
  std::vector<ItemTiming> timings;
  timings.reserve(corpus.items.size());
  for (const Item& item : corpus.items) {
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
      tokens::ArenaScope scope;
      auto start = std::chrono::steady_clock::now();
      bool aborted = false;
      auto out = derive_or_empty(item.input, aborted);
      benchmark::DoNotOptimize(out);
      best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    timings.push_back({best, &item});
  }
  std::sort(timings.begin(), timings.end(), [](const ItemTiming& a, const ItemTiming& b) {
    return a.seconds < b.seconds;
  });
  return timings;
}

void print_summary(const RecordingReporter& reporter) {
  auto pass = [&](const char* name) {
    auto at = reporter.seconds_per_pass.find(name);
    return at == reporter.seconds_per_pass.end() ? 0.0 : at->second;
  };
  const double items = static_cast<double>(corpus.items.size());
  const double derive = pass("derive/corpus");
  const double through_bridge = pass("derive+bridge/corpus");
  const double lex = pass("lex/corpus");
  const double encode_in = pass("bridge/encode-input");
  const double decode_in = pass("bridge/decode-input");
  const double encode_out = pass("bridge/encode-output");
  const double decode_out = pass("bridge/decode-output");
  const double in_tokens = static_cast<double>(corpus.input_tokens);
  const double out_tokens = static_cast<double>(corpus.output_tokens);

  std::printf("\n== summary (one run, figures side by side) ==\n");
  std::printf("corpus: %zu items (%zu not lexable, %zu unions aborted, %zu skipped), %.2f MB of source,\n",
              corpus.items.size(), corpus.lex_failures, corpus.aborts, corpus.other_failures,
              static_cast<double>(corpus.source_bytes) / 1e6);
  std::printf("        %zu input tokens, %zu output tokens\n", corpus.input_tokens, corpus.output_tokens);
  if (derive > 0) {
    std::printf("engine (ml_derive, tokens prepared): %.0f items/s, %.2f MB/s of input, %.2f us/item, %.1f ns/input token\n",
                items / derive, static_cast<double>(corpus.source_bytes) / derive / 1e6, derive / items * 1e6,
                derive / in_tokens * 1e9);
  }
  if (encode_in > 0 && decode_in > 0 && encode_out > 0 && decode_out > 0) {
    std::printf("bridge per token: input encode %.1f ns, decode %.1f ns; output encode %.1f ns, decode %.1f ns\n",
                encode_in / in_tokens * 1e9, decode_in / in_tokens * 1e9, encode_out / out_tokens * 1e9,
                decode_out / out_tokens * 1e9);
  }
  if (derive > 0 && through_bridge > 0) {
    std::printf("ratio derive through the C ABI (decode input + derive + encode output) / derive alone: %.3f\n",
                through_bridge / derive);
    std::printf("ratio (C++ decode input + encode output) / derive: %.3f\n", (decode_in + encode_out) / derive);
  }
  if (derive > 0 && lex > 0) {
    std::printf("ratio lexing the source text / derive (reference; rustc does the lexing): %.3f\n", lex / derive);
  }

  auto timings = time_each_item();
  if (!timings.empty()) {
    auto at = [&](double q) { return timings[static_cast<std::size_t>(q * static_cast<double>(timings.size() - 1))]; };
    std::printf("per item (best of 5): median %.1f us, p90 %.1f us, p99 %.1f us, max %.1f us\n",
                at(0.5).seconds * 1e6, at(0.9).seconds * 1e6, at(0.99).seconds * 1e6,
                timings.back().seconds * 1e6);
    std::printf("slowest items:\n");
    for (std::size_t k = 0; k < 5 && k < timings.size(); ++k) {
      const ItemTiming& t = timings[timings.size() - 1 - k];
      std::printf("  %8.1f us  %6zu tokens in, %6zu out  %s\n", t.seconds * 1e6, t.item->input.size(),
                  t.item->output.size(), t.item->id.c_str());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::string path = MINTLEND_SHARED_DIR "/corpus/items.jsonl";
  if (argc > 1) path = argv[1];
  if (!load_corpus(path)) {
    std::fprintf(stderr, "bench_engine: no usable items in %s\n", path.c_str());
    return 2;
  }

  benchmark::RegisterBenchmark("lex/corpus", bm_lex)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("derive/corpus", bm_derive)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("derive+bridge/corpus", bm_derive_through_bridge)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("bridge/encode-input", bm_encode_input)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("bridge/decode-input", bm_decode_input)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("bridge/encode-output", bm_encode_output)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("bridge/decode-output", bm_decode_output)->Unit(benchmark::kMillisecond);

  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  print_summary(reporter);
  benchmark::Shutdown();
  return 0;
}
