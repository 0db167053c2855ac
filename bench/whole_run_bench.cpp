// Whole runs of step 2 to 3 and step 3 to 4, both methods, on the tables the limits were set
// for: seeded random tables with 30 % of the cells unspecified (n = 10 to 16, m = 1, 4, 8, five
// seeds each) and families with structure. The DNF search gets a time allowance (5 s up to
// n = 12, 20 s above) and is stopped there with its best variant, as the window's stop button
// does; the counter `stopped` says whether that happened. `peakMB` is the largest resident
// memory of the run (the kernel's high-water mark, reset before each run; it includes what the
// process held before, a few MB).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "pipeline/minimize.h"
#include "report/result_summary.h"

namespace velmor::engine {
namespace {

struct Table {
  int n = 0, m = 0;
  Sheet truth{1, 1, 0, 0, 20, 20};
};

// f(line, k) gives 1, 0 or -1 (unspecified).
Table MakeTable(int n, int m, const std::function<int(std::uint32_t, int)>& f) {
  Table t;
  t.n = n;
  t.m = m;
  const int lines = 1 << n;
  t.truth = Sheet(n + m, lines + 1, n, 1, 20, 20);
  for (int r = 0; r < lines; ++r)
    for (int k = 0; k < m; ++k) {
      const int v = f(static_cast<std::uint32_t>(r), k);
      if (v >= 0) t.truth.SetCell(n + k, r + 1, std::to_string(v));
    }
  return t;
}

Table RandomTable(int n, int m, unsigned seed) {
  std::mt19937 rng(seed * 7919u + static_cast<unsigned>(n * 100 + m));
  std::uniform_int_distribution<int> percent(0, 99), bit(0, 1);
  return MakeTable(n, m, [&](std::uint32_t, int) { return percent(rng) < 30 ? -1 : bit(rng); });
}

int Bit(std::uint32_t x, int i) { return static_cast<int>(x >> i & 1u); }

// Families: inputs are the line's bits, x1 the lowest.
Table Family(int which) {
  switch (which) {
    case 0:  // parity of 8
      return MakeTable(8, 1, [](std::uint32_t r, int) { return std::popcount(r) % 2; });
    case 1:  // parity of 16
      return MakeTable(16, 1, [](std::uint32_t r, int) { return std::popcount(r) % 2; });
    case 2:  // 4-bit adder: a = bits 8..5, b = bits 4..1, carry in = bit 0; sum bits and carry
      return MakeTable(9, 5, [](std::uint32_t r, int k) {
        const std::uint32_t a = r >> 5 & 15u, b = r >> 1 & 15u, c = r & 1u;
        return Bit(a + b + c, 4 - k);
      });
    case 3:  // 4 x 4 multiplier: a = bits 7..4, b = bits 3..0; f1 the top product bit
      return MakeTable(
          8, 8, [](std::uint32_t r, int k) { return Bit((r >> 4 & 15u) * (r & 15u), 7 - k); });
    case 4:  // 4-to-16 decoder: f(k+1) = 1 exactly at line k
      return MakeTable(
          4, 16, [](std::uint32_t r, int k) { return r == static_cast<std::uint32_t>(k) ? 1 : 0; });
    case 5:  // symmetric of 9: 1 when 4 or 5 inputs are 1
      return MakeTable(9, 1, [](std::uint32_t r, int) {
        const int w = std::popcount(r);
        return w == 4 || w == 5 ? 1 : 0;
      });
    default:  // symmetric of 10: majority (at least 6 of 10)
      return MakeTable(10, 1, [](std::uint32_t r, int) { return std::popcount(r) >= 6 ? 1 : 0; });
  }
}
const char* const kFamilies[] = {"parity8",      "parity16",   "adder4",    "multiplier4x4",
                                 "decoder4to16", "symmetric9", "majority10"};

double PeakMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// Gives freed memory back to the system, then restarts the high-water mark from what is left.
void ResetPeak() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

// One whole run; returns whether the DNF search was stopped.
bool Run(const Table& t, bool cnf, std::chrono::seconds allowance) {
  Workspace ws;
  ws.varCount = t.n;
  ws.funcCount = t.m;
  ws.lineCount = 1 << t.n;
  ws.ones.resize(static_cast<std::size_t>(ws.lineCount));
  ws.zeros.resize(static_cast<std::size_t>(ws.lineCount));
  Sheet result(5, 5, 1, 1, 64, 24);
  const auto start = std::chrono::steady_clock::now();
  ProgressReporter progress([&](std::string_view, std::uint64_t, std::uint64_t) {
    return std::chrono::steady_clock::now() - start > allowance ? ProgressAnswer::kStop
                                                                : ProgressAnswer::kGoOn;
  });
  ExtractTerms(ws, t.truth, result, progress);
  if (cnf)
    RunCnfPath(ws, result, {}, progress);
  else
    RunDnfPath(ws, result, {}, progress);
  const std::string text =
      DescribeResult(ws, t.truth, cnf ? Method::kCnf : Method::kDnf, &progress);
  benchmark::DoNotOptimize(text.data());
  return ws.searchStopped;
}

void Report(benchmark::State& state, const Table& t, bool cnf, std::chrono::seconds allowance) {
  bool stopped = false;
  double peak = 0;
  for (auto _ : state) {
    ResetPeak();
    stopped = Run(t, cnf, allowance);
    peak = std::max(peak, PeakMegabytes());
  }
  state.counters["stopped"] = stopped ? 1 : 0;
  state.counters["peakMB"] = peak;
}

void BM_RandomTable(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0)), m = static_cast<int>(state.range(1));
  const Table t = RandomTable(n, m, static_cast<unsigned>(state.range(3)));
  Report(state, t, state.range(2) == 1, std::chrono::seconds(n <= 12 ? 5 : 20));
}
BENCHMARK(BM_RandomTable)
    ->ArgsProduct({{10, 12, 14, 16}, {1, 4, 8}, {0, 1}, {1, 2, 3, 4, 5}})
    ->ArgNames({"n", "m", "cnf", "seed"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void BM_Family(benchmark::State& state) {
  const Table t = Family(static_cast<int>(state.range(0)));
  state.SetLabel(kFamilies[state.range(0)]);
  Report(state, t, state.range(1) == 1, std::chrono::seconds(20));
}
BENCHMARK(BM_Family)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 6, 1), {0, 1}})
    ->ArgNames({"family", "cnf"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmor::engine

BENCHMARK_MAIN();
