// The exact minimum cover on seeded random truth tables (30 % of the cells unspecified): each benchmark runs a set of tables once
// per iteration and reports, over the set, how many were proven minimal, the median and slowest
// time, and for the unproven ones the sum of their gaps (terms found minus the term bound).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "optimum/optimum.h"
#include "tests/support/random_table.h"
#include "workspace/index.h"

namespace velmor::engine {
namespace {

// Arguments: n, m, number of tables (seeds 1...), time limit per table in seconds.
void BM_OptimumTables(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0)), m = static_cast<int>(state.range(1));
  const int tables = static_cast<int>(state.range(2));
  std::vector<FunctionTable> set;
  for (int s = 1; s <= tables; ++s) set.push_back(support::RandomFunctionTable(n, m, static_cast<unsigned>(s)));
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
    ->Args({6, 2, 10, 10})  // small: the short run of every benchmark in scripts/test.sh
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
