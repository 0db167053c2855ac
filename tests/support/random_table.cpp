/*
 * Builds truth tables of 2^n lines in three shapes: a text sheet filled by a rule, a workspace
 * whose counts and term lists are sized to match, and a seeded pair of ones and zeros sets. In
 * that pair, bit k of entry r is function k on line r, and a cell in neither set is unspecified.
 */
#include "tests/support/random_table.h"

#include <random>
#include <string>
#include <vector>

#include "workspace/index.h"

namespace velmor::support {

Sheet TruthSheet(int n, int m, const std::function<int(std::uint32_t, int)>& value) {
  const int lines = 1 << n;
  Sheet truth(n + m, lines + 1, n, 1, 20, 20);
  for (int r = 0; r < lines; ++r)
    for (int k = 0; k < m; ++k) {
      const int v = value(static_cast<std::uint32_t>(r), k);
      if (v >= 0) truth.SetCell(n + k, r + 1, std::to_string(v));
    }
  return truth;
}

Workspace SizedWorkspace(int n, int m) {
  Workspace ws;
  ws.varCount = n;
  ws.funcCount = m;
  ws.lineCount = 1 << n;
  ws.ones.resize(Ix(ws.lineCount));
  ws.zeros.resize(Ix(ws.lineCount));
  return ws;
}

FunctionTable RandomFunctionTable(int n, int m, unsigned seed, int unspecifiedPercent) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> percent(0, 99);
  FunctionTable t{n, m, std::vector<FuncSet>(Ix(1) << n), std::vector<FuncSet>(Ix(1) << n)};
  for (std::size_t r = 0; r < t.ones.size(); ++r)
    for (int k = 0; k < m; ++k) {
      const int v = percent(rng);
      // With 30 percent, draws 0 to 29 set no bit, 30 goes to ones, 31 to zeros, and so on
      // alternately.
      if (v < unspecifiedPercent) continue;
      ((v - unspecifiedPercent) % 2 == 0 ? t.ones : t.zeros)[r] |= FuncSet{1} << k;
    }
  return t;
}

}  // namespace velmor::support
