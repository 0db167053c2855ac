// pipeline/minimize.h — the two minimization transitions of the wizard, each as one call.
//
// ExtractTerms: the step 2 to 3 phase. Reads the function cells of the truth-table sheet,
//   rebuilds ones/zeros/diffTable and writes the difference table, the complemented zero-term
//   headers and the function lists on the result sheet (cleared first).
// RunDnfPath / RunCnfPath: the step 3 to 4 phase of each method. `clausesListed` is called right
//   after the surviving clauses are listed and before anything else of the phase (the window
//   hides its method choice there).
// All three throw AppError for sizes past the named limits (checked before allocating) and
// AppError(msg::kCancelled) when the progress callback asks to stop. What they changed before
// an error stays.
#pragma once

#include <functional>

#include "workspace/progress.h"
#include "workspace/sheet.h"
#include "workspace/workspace.h"

namespace velmor::engine {

void ExtractTerms(Workspace& ws, const Sheet& truthTable, Sheet& result,
                  ProgressReporter& progress);

void RunDnfPath(Workspace& ws, Sheet& result, const std::function<void()>& clausesListed,
                ProgressReporter& progress);

void RunCnfPath(Workspace& ws, Sheet& result, const std::function<void()>& clausesListed,
                ProgressReporter& progress);

}  // namespace velmor::engine
