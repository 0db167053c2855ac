/*
 * Turns the function cells of a truth table into two bit sets per line, with bit k standing for
 * function k.
 */
#include "workspace/function_table.h"

#include <algorithm>
#include <cstdint>

#include "workspace/index.h"
#include "workspace/text_int.h"

namespace velmor {

FunctionTable ReadFunctionTable(const Workspace& ws, const Sheet& truthTable) {
  FunctionTable t;
  t.n = std::clamp(ws.varCount, 0, kMaxVars);
  t.m = std::clamp(ws.funcCount, 0, kMaxFuncs);
  const int lines = std::min(std::max(ws.lineCount, 0), 1 << t.n);
  t.ones.assign(Ix(1) << t.n, 0);
  t.zeros.assign(Ix(1) << t.n, 0);
  for (int k = 0; k < t.m; ++k)
    for (int r = 0; r < lines; ++r) {
      const std::int32_t v = TextToIntDef(truthTable.Cell(t.n + k, r + 1), 3);
      if (v == 1) t.ones[Ix(r)] |= FuncSet{1} << k;
      if (v == 0) t.zeros[Ix(r)] |= FuncSet{1} << k;
    }
  return t;
}

}  // namespace velmor
