// Reading PLA text (io::ParsePla): cubes whose 16 inputs are all '-', 64 outputs '1', as many as
// the argument says (12 500 of them make a file of about 1 MB). The cost of each cube is the
// same (1024 words for each output), so the time grows linearly with the count; the complexity
// line of the report says so.
#include <benchmark/benchmark.h>

#include <string>

#include "io/pla.h"

namespace {

std::string DashCubes(int count) {
  std::string text = ".i 16\n.o 64\n";
  const std::string cube = std::string(16, '-') + ' ' + std::string(64, '1') + '\n';
  for (int c = 0; c < count; ++c) text += cube;
  return text + ".e\n";
}

void BM_DashCubes(benchmark::State& state) {
  const std::string text = DashCubes(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(velmor::io::ParsePla(text, 16, 64));
  state.SetComplexityN(state.range(0));
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_DashCubes)
    ->Arg(400)
    ->Arg(1600)
    ->Arg(3600)
    ->Arg(12500)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
