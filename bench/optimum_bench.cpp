// The exact minimum cover on seeded random truth tables: each benchmark runs a set of tables once
// per iteration and reports, over the set, how many were proven minimal, the median and slowest
// time, and for the unproven ones the sum of their gaps (terms found minus the term bound).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "optimum/optimum.h"
#include "workspace/index.h"

namespace velmor::engine {
namespace {

// Every function cell unspecified with odds 30 %, else 1 or 0 with equal odds; one seed per table.
FunctionTable RandomTable(int n, int m, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> percent(0, 99);
  FunctionTable t{n, m, std::vector<FuncSet>(Ix(1) << n), std::vector<FuncSet>(Ix(1) << n)};
  for (std::size_t r = 0; r < t.ones.size(); ++r)
    for (int k = 0; k < m; ++k) {
      const int v = percent(rng);
      if (v < 30) continue;
      ((v - 30) % 2 == 0 ? t.ones : t.zeros)[r] |= FuncSet{1} << k;
    }
  return t;
}

// Arguments: n, m, number of tables (seeds 1...), time limit per table in seconds.
void BM_OptimumTables(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0)), m = static_cast<int>(state.range(1));
  const int tables = static_cast<int>(state.range(2));
  std::vector<FunctionTable> set;
  for (int s = 1; s <= tables; ++s) set.push_back(RandomTable(n, m, static_cast<unsigned>(s)));
  OptimumParams ps;
  ps.timeLimit = std::chrono::duration<double>(static_cast<double>(state.range(3)));
  ProgressReporter quiet;
  std::vector<double> seconds;
  std::int64_t proven = 0, gaps = 0, terms = 0, primes = 0, solved = 0;
  for (auto _ : state) {
    seconds.clear();
    proven = gaps = terms = primes = solved = 0;
    for (const FunctionTable& t : set) {
      OptimumStats st;
      const OptimumCover cover = FindOptimum(t, Method::kDnf, quiet, ps, &st);
      benchmark::DoNotOptimize(cover.terms.data());
      seconds.push_back(std::chrono::duration<double>(st.time).count());
      proven += cover.status == OptimumStatus::kProven;
      gaps += cover.TermCount() - cover.termBound;
      terms += cover.TermCount();
      primes += st.primes;
      solved += st.solverRuns > 0;
    }
  }
  std::ranges::sort(seconds);
  state.counters["tables"] = tables;
  state.counters["proven"] = static_cast<double>(proven);
  state.counters["median_s"] = seconds[seconds.size() / 2];
  state.counters["max_s"] = seconds.back();
  state.counters["gap_sum"] = static_cast<double>(gaps);
  state.counters["terms_mean"] = static_cast<double>(terms) / tables;
  state.counters["primes_mean"] = static_cast<double>(primes) / tables;
  state.counters["solver_tables"] = static_cast<double>(solved);
}
BENCHMARK(BM_OptimumTables)
    ->Args({8, 4, 40, 60})
    ->Args({10, 4, 4, 60})
    ->Args({11, 4, 4, 60})
    ->Args({12, 4, 4, 60})
    ->ArgNames({"n", "m", "tables", "limit_s"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace velmor::engine

BENCHMARK_MAIN();
