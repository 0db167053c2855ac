// The DNF variant search on the minimal-term lists of seeded random truth tables: n variables,
// m functions, every function cell 1 or 0 with odds 2/5 each, empty otherwise. The lists come
// from the engine's own phases, run once before timing; each timed pass searches them afresh.
// Counters: one-terms, decimal digits of the number of variants, partial choices examined.
#include <benchmark/benchmark.h>

#include <exception>
#include <random>
#include <string>

#include "engine/minimize.h"
#include "engine/truth_table.h"
#include "engine/variant_search.h"

namespace velmor::engine {
namespace {

// unspecifiedPercent: the share of function cells left empty; the rest are 1 or 0 alike.
Workspace ListsOfRandomTable(int n, int m, unsigned seed, int unspecifiedPercent = 20) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> percent(0, 99);
  Workspace ws;
  ReadProblemSize(ws, std::to_string(n), std::to_string(m));
  SizeTermLists(ws);
  Sheet truth(1, 1, 0, 0, 20, 20);
  LayOutTruthTable(ws, truth);
  for (int r = 0; r < ws.lineCount; ++r)
    for (int k = 0; k < m; ++k) {
      const int v = percent(rng);
      if (v >= unspecifiedPercent)
        truth.SetCell(n + k, r + 1, (v - unspecifiedPercent) % 2 == 0 ? "1" : "0");
    }
  Sheet result(5, 5, 1, 1, 64, 24);
  ProgressReporter progress;
  ExtractTerms(ws, truth, result, progress);
  RunDnfPath(ws, result, nullptr, progress);
  return ws;
}

void BM_SearchVariants(benchmark::State& state) {
  Workspace ws =
      ListsOfRandomTable(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 7);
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

// The tables users bring: n = 8 and 9, 30 % unspecified, one table per seed (the third
// argument). The expansion limits of the lists themselves may refuse a table: it is skipped.
void BM_SearchRandomTables(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0)), m = static_cast<int>(state.range(1));
  Workspace ws;
  try {
    ws = ListsOfRandomTable(n, m, static_cast<unsigned>(state.range(2)), 30);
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

}  // namespace
}  // namespace velmor::engine

BENCHMARK_MAIN();
