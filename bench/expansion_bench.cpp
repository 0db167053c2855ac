// The step 2 to 3 phase and the DNF lists of step 3 to 4 (absorption, clause lists, expansion
// with the minimal terms) on seeded random truth tables of one function.
// Each line is specified with odds density/8 (then 1 or 0 with equal odds). From n = 10 on, even
// sparse tables list more minimal terms than kMaxMinimalTerms (equal terms repeat); there
// BM_CountMinimalTerms times the counting pass that decides the refusal, without listing.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "engine/absorption.h"
#include "engine/expansion.h"
#include "pipeline/minimize.h"

namespace velmor::engine {
namespace {

struct Table {
  Workspace ws;
  Sheet truth{1, 1, 0, 0, 20, 20};
};

Table RandomTable(int n, int density, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> eighth(1, 8), bit(0, 1);
  const int lines = 1 << n;
  Table t;
  t.ws.varCount = n;
  t.ws.funcCount = 1;
  t.ws.lineCount = lines;
  t.ws.ones.resize(static_cast<std::size_t>(lines));
  t.ws.zeros.resize(static_cast<std::size_t>(lines));
  t.truth = Sheet(n + 1, lines + 1, n, 1, 20, 20);
  for (int r = 0; r < lines; ++r)
    if (eighth(rng) <= density) t.truth.SetCell(n, r + 1, std::to_string(bit(rng)));
  return t;
}

void SetCounters(benchmark::State& state, const Workspace& ws) {
  state.counters["ones"] = ws.onesCount;
  state.counters["zeros"] = ws.zerosCount;
  state.counters["clauseRows"] = ws.clauseRows;
}

void BM_ExtractTerms(benchmark::State& state) {
  Table t = RandomTable(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 7);
  Sheet result(5, 5, 1, 1, 64, 24);
  ProgressReporter progress;
  for (auto _ : state) {
    ExtractTerms(t.ws, t.truth, result, progress);
    benchmark::DoNotOptimize(t.ws.onesCount);
  }
  SetCounters(state, t.ws);
}
BENCHMARK(BM_ExtractTerms)
    ->ArgsProduct({benchmark::CreateDenseRange(4, 12, 2), {2, 8}})
    ->ArgNames({"n", "density"})
    ->Unit(benchmark::kMillisecond);

void BM_ExtractAbsorbExpand(benchmark::State& state) {
  Table t = RandomTable(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 7);
  Sheet result(5, 5, 1, 1, 64, 24);
  ProgressReporter progress;
  ExpansionStats st;
  for (auto _ : state) {
    st = {};
    ExtractTerms(t.ws, t.truth, result, progress);  // starts every result afresh
    AbsorbClauses(t.ws, Method::kDnf, progress);
    ListClauses(t.ws, result, Method::kDnf);
    ListColumnFunctions(t.ws, result, Method::kDnf);
    ExpandColumns(t.ws, result, Method::kDnf, progress, &st);
    benchmark::DoNotOptimize(t.ws.minRows);
  }
  SetCounters(state, t.ws);
  state.counters["minimal"] = static_cast<double>(st.listed);
}
BENCHMARK(BM_ExtractAbsorbExpand)
    ->ArgsProduct({{4, 6, 8}, {2, 6}})
    ->ArgNames({"n", "density"})
    ->Unit(benchmark::kMillisecond);

void BM_CountMinimalTerms(benchmark::State& state) {
  Table t = RandomTable(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 7);
  Sheet result(5, 5, 1, 1, 64, 24);
  ProgressReporter progress;
  ExtractTerms(t.ws, t.truth, result, progress);
  AbsorbClauses(t.ws, Method::kDnf, progress);
  double products = 0;
  for (auto _ : state) {
    products = 0;
    for (int col = 0; col < t.ws.onesCount; ++col) {
      const auto& clauses = t.ws.clauseTable.Column(col);
      if (clauses.empty()) continue;
      products += static_cast<double>(SummarizeProducts(clauses, t.ws.varCount, progress).count);
    }
    benchmark::DoNotOptimize(products);
  }
  SetCounters(state, t.ws);
  state.counters["minimal"] = products;  // saturates per column at 2^64 - 1
}
BENCHMARK(BM_CountMinimalTerms)
    ->ArgsProduct({benchmark::CreateDenseRange(4, 12, 2), {2, 6}})
    ->ArgNames({"n", "density"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmor::engine

BENCHMARK_MAIN();
