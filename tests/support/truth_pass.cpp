/*
 * Runs a whole truth table through the engine inside the constructor, so a finished object already
 * holds the processed workspace and both sheets.
 */
#include "tests/support/truth_pass.h"

#include "engine/truth_table.h"
#include "pipeline/minimize.h"

namespace velmor::support {

TruthPass::TruthPass(int n, const std::vector<std::string>& funcs, Method method) {
  engine::ReadProblemSize(ws, std::to_string(n), std::to_string(funcs.size()));
  engine::SizeTermLists(ws);
  engine::LayOutTruthTable(ws, truth);
  // Row 0 is the header: with n = 3, character 5 of funcs[1] lands in column 4, row 6.
  for (std::size_t k = 0; k < funcs.size(); ++k)
    for (std::size_t r = 0; r < funcs[k].size(); ++r)
      if (funcs[k][r] != '-')
        truth.SetCell(n + static_cast<int>(k), static_cast<int>(r) + 1,
                      std::string(1, funcs[k][r]));
  ProgressReporter progress;
  engine::ExtractTerms(ws, truth, result, progress);
  if (method == Method::kDnf)
    engine::RunDnfPath(ws, result, nullptr, progress);
  else
    engine::RunCnfPath(ws, result, nullptr, progress);
}

}  // namespace velmor::support
