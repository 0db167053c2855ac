// report/optimum_text.h — the exact minimum beside the method's result, in words, and the same
// cover as tab-separated lines or a PLA file.
//
// DescribeOptimum, after a step 3 to 4 pass, with the truth table's names (ReadNames in
// shown_system.h; the layout's "x<n>" … "f<m>" unless a PLA gave others):
//   "Точный минимум ДНФ (…):" and one formula per function, written as the method's are
//   (DNF "x2·¬x1 ∨ …", CNF "(x2 ∨ x1)·…"; no term is the constant 0, no sum the constant 1);
//   the counts (distinct terms, their literals, connections) and whether the minimum is proven,
//   or, when the search was stopped, that it is not, with the lower bound on the terms;
//   the comparison line "метод: 10 термов, 25 литералов, 27 связей; минимум: 9 термов,
//   18 литералов, 20 связей", counting the method's shown system the same way;
//   the check of the cover against the truth table;
//   then one line per finding: the sharing (each function minimized alone against the system,
//   and each function that shares terms), and each term (sum) of the method's result that is
//   not prime or that a function does not need.
// The method's system is read from the workspace as the result text shows it; a DNF pass
// without variants (some one-term has no minimal term) is not compared.
#pragma once

#include <ostream>
#include <string>

#include "optimum/optimum.h"
#include "report/result_summary.h"
#include "report/shown_system.h"
#include "workspace/progress.h"
#include "workspace/sheet.h"
#include "workspace/workspace.h"

namespace velmor::engine {

// Runs FindOptimum on the truth table (and, for the sharing lines, on each function alone
// within a quarter of the time limit) and describes it; `found`, when given, receives the
// system's cover. UTF-8, lines ended by '\n'. Never throws for a stop or a cancel of the
// progress callback: the search then ends with the best cover found.
[[nodiscard]] std::string DescribeOptimum(const Workspace& ws, const Sheet& truthTable,
                                          Method method, ProgressReporter& progress,
                                          const OptimumParams& ps = {},
                                          OptimumCover* found = nullptr);

// The cover's formulas, one line per function "f1 = …", as in the text above; with `names`
// (shown_system.h) instead of the layout's.
[[nodiscard]] std::string OptimumFormulas(const FunctionTable& table, Method method,
                                          const OptimumCover& cover);
[[nodiscard]] std::string OptimumFormulas(const FunctionTable& table, Method method,
                                          const OptimumCover& cover, const SystemNames& names);
// The first part of the text above: the title, the formulas, the counts with the proof or the
// bound (`timeLimit` is named when it stopped the search), and the check; or the refusal.
[[nodiscard]] std::string OptimumText(const FunctionTable& table, Method method,
                                      const OptimumCover& cover,
                                      std::chrono::duration<double> timeLimit);
[[nodiscard]] std::string OptimumText(const FunctionTable& table, Method method,
                                      const OptimumCover& cover,
                                      std::chrono::duration<double> timeLimit,
                                      const SystemNames& names);

// "status<TAB>proven|timeLimit|stopped|tooLarge", "terms<TAB>T", "literals<TAB>L",
// "connections<TAB>C", "termBound<TAB>B", "matches<TAB>yes|no", then one
// "term<TAB>CUBE<TAB>FUNCTIONS" line per term (CUBE as 1x0, FUNCTIONS as the method's lists:
// "13" for f1 and f3; for CNF the cube of the sum's 0 lines).
void WriteOptimumTsv(std::ostream& out, const FunctionTable& table, const OptimumCover& cover);

}  // namespace velmor::engine
