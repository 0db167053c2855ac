// The DNF variant search on the minimal-term lists of truth tables: seeded random tables and the
// standard families. The lists come from the engine's own phases, run once before timing; each
// timed pass searches them afresh.
#include <benchmark/benchmark.h>

#include <bit>
#include <exception>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/truth_table.h"
#include "pipeline/minimize.h"
#include "search/variant_search.h"

namespace velmor::engine {
namespace {

// The lists of a truth table given as one text per line, a digit per function: 1, 0, or 3 for
// unspecified.
Workspace ListsOfTable(int n, int m, const std::vector<std::string>& lines) {
  Workspace ws;
  ReadProblemSize(ws, std::to_string(n), std::to_string(m));
  SizeTermLists(ws);
  Sheet truth(1, 1, 0, 0, 20, 20);
  LayOutTruthTable(ws, truth);
  for (int r = 0; r < ws.lineCount; ++r)
    for (int k = 0; k < m; ++k) {
      const char v = lines[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)];
      if (v != '3') truth.SetCell(n + k, r + 1, std::string(1, v));
    }
  Sheet result(5, 5, 1, 1, 64, 24);
  ProgressReporter progress;
  ExtractTerms(ws, truth, result, progress);
  RunDnfPath(ws, result, nullptr, progress);
  return ws;
}

// One text per line of 2^n, each cell drawn by `cell` in line order, function order.
std::vector<std::string> RandomLines(int n, int m, const std::function<char()>& cell) {
  std::vector<std::string> lines(std::size_t{1} << n);
  for (std::string& line : lines)
    for (int k = 0; k < m; ++k) line += cell();
  return lines;
}

// Every function cell 1 or 0 with odds 2/5 each, empty otherwise, seed 7.
void BM_SearchVariants(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0)), m = static_cast<int>(state.range(1));
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> fifth(1, 5);
  Workspace ws = ListsOfTable(n, m, RandomLines(n, m, [&] { return "11003"[fifth(rng) - 1]; }));
  ProgressReporter progress;
  VariantSearchStats st;
  for (auto _ : state) {
    SearchVariants(ws, progress, {}, &st);
    benchmark::DoNotOptimize(ws.bestCost);
  }
  state.counters["ones"] = ws.onesCount;
  state.counters["variantDigits"] = static_cast<double>(ws.variantCount.str().size());
  state.counters["nodes"] = static_cast<double>(st.nodes);
}
BENCHMARK(BM_SearchVariants)
    ->ArgsProduct({benchmark::CreateDenseRange(4, 7, 1), {1, 2, 3}})
    ->Args({8, 1})
    ->Args({8, 2})
    ->ArgNames({"n", "m"})
    ->Unit(benchmark::kMillisecond);

// The tables users bring: n = 8 and 9, 30 % unspecified, the rest 1 or 0 alike, one table per
// seed (the third argument). A table the listing limits refuse is skipped.
void BM_SearchRandomTables(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0)), m = static_cast<int>(state.range(1));
  std::mt19937 rng(static_cast<unsigned>(state.range(2)));
  std::uniform_int_distribution<int> percent(0, 99);
  Workspace ws;
  try {
    ws = ListsOfTable(n, m, RandomLines(n, m, [&] {
                        const int v = percent(rng);
                        return v < 30 ? '3' : (v - 30) % 2 == 0 ? '1' : '0';
                      }));
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  ProgressReporter progress;
  VariantSearchStats st;
  for (auto _ : state) {
    SearchVariants(ws, progress, {}, &st);
    benchmark::DoNotOptimize(ws.bestCost);
  }
  state.counters["cost"] = static_cast<double>(ws.bestCost);
  state.counters["solverGroups"] = static_cast<double>(st.milpGroups);
}
BENCHMARK(BM_SearchRandomTables)
    ->ArgsProduct({{8}, {2, 3, 4}, benchmark::CreateDenseRange(1, 40, 1)})
    ->ArgsProduct({{9}, {2, 3, 4}, benchmark::CreateDenseRange(1, 10, 1)})
    ->ArgNames({"n", "m", "seed"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The standard families, each line's outputs computed from its input bits (x_n most significant).
struct Family {
  const char* name;
  int n, m;
  std::function<std::string(unsigned)> outputs;
};
std::string Bits(unsigned value, int count) {  // least significant output first: f1 = bit 0
  std::string s;
  for (int k = 0; k < count; ++k) s += (value >> k & 1u) ? '1' : '0';
  return s;
}
const Family kFamilies[] = {
    {"full adder", 3, 2,
     [](unsigned x) { return Bits((x & 1u) + (x >> 1 & 1u) + (x >> 2 & 1u), 2); }},
    {"2-bit adder with carry in", 5, 3,
     [](unsigned x) { return Bits((x & 3u) + (x >> 2 & 3u) + (x >> 4 & 1u), 3); }},
    {"2-bit multiplier", 4, 4, [](unsigned x) { return Bits((x & 3u) * (x >> 2 & 3u), 4); }},
    {"7-segment decoder", 4, 7,
     [](unsigned x) -> std::string {
       const char* digits[] = {"1111110", "0110000", "1101101", "1111001", "0110011",
                               "1011011", "1011111", "1110000", "1111111", "1111011"};
       return x < 10 ? digits[x] : "3333333";
     }},
    {"parity of 8", 8, 1,
     [](unsigned x) { return Bits(static_cast<unsigned>(std::popcount(x)) & 1u, 1); }},
};

void BM_SearchFamilies(benchmark::State& state) {
  const Family& family = kFamilies[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(family.name);
  std::vector<std::string> lines;
  for (unsigned x = 0; x < (1u << family.n); ++x) lines.push_back(family.outputs(x));
  Workspace ws = ListsOfTable(family.n, family.m, lines);
  ProgressReporter progress;
  for (auto _ : state) {
    SearchVariants(ws, progress);
    benchmark::DoNotOptimize(ws.bestCost);
  }
  state.counters["cost"] = static_cast<double>(ws.bestCost);
}
BENCHMARK(BM_SearchFamilies)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmor::engine

BENCHMARK_MAIN();
