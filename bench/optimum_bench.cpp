// The exact minimum cover on seeded random truth tables (30 % of the cells unspecified): each
// benchmark runs a set of tables once per iteration and reports, over the set, how many were proven
// minimal, the median and slowest time, and for the unproven ones the sum of their gaps (terms
// found minus the term bound).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "io/pla.h"
#include "optimum/detail/prime_cubes.h"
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
  for (int s = 1; s <= tables; ++s)
    set.push_back(support::RandomFunctionTable(n, m, static_cast<unsigned>(s)));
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

FunctionTable ReadPla(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const io::PlaTable pla = io::ParsePla(text.str(), kMaxVars, kMaxFuncs);
  FunctionTable t{pla.inputs, pla.outputs, std::vector<FuncSet>(pla.values.size()),
                  std::vector<FuncSet>(pla.values.size())};
  for (std::size_t line = 0; line < pla.values.size(); ++line)
    for (int k = 0; k < pla.outputs; ++k) {
      if (pla.values[line][Ix(k)] == '1') t.ones[line] |= FuncSet{1} << k;
      if (pla.values[line][Ix(k)] == '0') t.zeros[line] |= FuncSet{1} << k;
    }
  return t;
}

// The PLA files named in VELMOR_OPTIMUM_FILES (separated by ':'), one line each on stderr with
// the figures of the search. Arguments: the own branch and bound's share of the time in
// percent (0: the 0-1 solver alone; 100: no solver), the time limit in seconds, 0 to leave
// out Gimpel's reduction, the Lagrangian bound's subgradient steps per node (0: none), at the
// root, and the root heuristic's local search rounds (-1: no heuristic).
void BM_OptimumFiles(benchmark::State& state) {
  const char* files = std::getenv("VELMOR_OPTIMUM_FILES");
  if (files == nullptr) {
    state.SkipWithError("VELMOR_OPTIMUM_FILES is not set");
    return;
  }
  std::vector<std::string> paths;
  std::stringstream list(files);
  for (std::string path; std::getline(list, path, ':');)
    if (!path.empty()) paths.push_back(path);
  OptimumParams ps;
  ps.ownShare = static_cast<double>(state.range(0)) / 100.0;
  ps.useSolver = state.range(0) < 100;
  ps.gimpel = state.range(2) != 0;
  ps.lagrangianSteps = static_cast<int>(state.range(3));
  ps.rootLagrangianSteps = static_cast<int>(state.range(4));
  ps.heuristicRounds = static_cast<int>(state.range(5));
  ps.timeLimit = std::chrono::duration<double>(static_cast<double>(state.range(1)));
  ProgressReporter quiet;
  std::int64_t proven = 0;
  for (auto _ : state) {
    proven = 0;
    for (const std::string& path : paths) {
      const FunctionTable t = ReadPla(path);
      OptimumStats st;
      const OptimumCover cover = FindOptimum(t, Method::kDnf, quiet, ps, &st);
      proven += cover.status == OptimumStatus::kProven;
      std::cerr << path << " share " << state.range(0) << "%" << (ps.gimpel ? "" : " no Gimpel")
                << ": " << cover.TermCount() << " terms (" << cover.LiteralCount()
                << " literals), bound " << cover.termBound
                << (cover.status == OptimumStatus::kProven ? ", proven" : ", NOT proven")
                << (cover.matches ? "" : ", WRONG") << "; "
                << std::chrono::duration<double>(st.time).count() << " s, primes " << st.primes
                << ", core " << st.coreRows << " x " << st.coreColumns << ", nodes "
                << st.searchNodes << ", Gimpel " << st.gimpel << ", Lagrangian " << st.lagrangian
                << ", heuristic gain " << st.heuristicGain << " dropped " << st.heuristicDropped
                << ", solver runs " << st.solverRuns << " nodes " << st.solverNodes << "\n";
    }
  }
  state.counters["files"] = static_cast<double>(paths.size());
  state.counters["proven"] = static_cast<double>(proven);
}
BENCHMARK(BM_OptimumFiles)
    ->Args({0, 60, 1, 0, 0, -1})
    ->Args({50, 60, 1, 0, 0, -1})
    ->Args({100, 60, 1, 0, 0, -1})
    ->Args({100, 60, 0, 0, 0, -1})
    ->Args({50, 60, 1, 30, 0, -1})
    ->Args({100, 60, 1, 30, 0, -1})
    ->Args({50, 60, 1, 0, 300, -1})
    ->Args({100, 60, 1, 0, 300, -1})
    ->Args({50, 60, 1, 0, 300, 1000})
    ->Args({100, 60, 1, 0, 300, 1000})
    ->ArgNames({"own_percent", "limit_s", "gimpel", "lagrangian_steps", "root_steps", "rounds"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The multi-output primes alone of the PLA files in VELMOR_OPTIMUM_FILES, one line each on
// stderr. Argument: 0 the cube table, 1 the Shannon expansion (no budget), 2 the choice that
// FindOptimum makes.
void BM_PrimeFiles(benchmark::State& state) {
  const char* files = std::getenv("VELMOR_OPTIMUM_FILES");
  if (files == nullptr) {
    state.SkipWithError("VELMOR_OPTIMUM_FILES is not set");
    return;
  }
  std::vector<std::string> paths;
  std::stringstream list(files);
  for (std::string path; std::getline(list, path, ':');)
    if (!path.empty()) paths.push_back(path);
  std::vector<FunctionTable> tables;
  for (const std::string& path : paths) tables.push_back(ReadPla(path));
  const char* names[] = {"cube table", "expansion", "chosen"};
  for (auto _ : state) {
    for (std::size_t i = 0; i < tables.size(); ++i) {
      std::vector<detail::PrimeCube> primes;
      detail::ExpansionStats st;
      const auto start = std::chrono::steady_clock::now();
      bool done = true;
      if (state.range(0) == 0)
        done = detail::PrimesByTable(tables[i], kOptimumMaxPrimes, primes);
      else if (state.range(0) == 1)
        done = detail::PrimesByExpansion(tables[i], kOptimumMaxPrimes, INT64_MAX, primes, &st) ==
               detail::ExpansionResult::kDone;
      else
        done = detail::MultiOutputPrimes(tables[i], kOptimumMaxPrimes, primes, &st);
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      benchmark::DoNotOptimize(primes.data());
      std::cerr << paths[i] << " " << names[state.range(0)] << ": " << primes.size() << " primes"
                << (done ? "" : " (refused)") << ", " << took.count() << " s; nodes " << st.nodes
                << ", split " << st.split << ", work " << st.work << ", table " << st.byTable
                << ", over budget " << st.overBudget << "\n";
    }
  }
}
BENCHMARK(BM_PrimeFiles)->DenseRange(0, 2)->ArgName("way")->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace velmor::engine

BENCHMARK_MAIN();
