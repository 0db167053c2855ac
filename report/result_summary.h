// report/result_summary.h — the minimized system in words, for the window and the CLI.
//
// After a step 3 to 4 pass, one line per function, named by the truth table's header cells
// ("f1" ... "f<m>" over "x<n>" ... "x1" as laid out, or an imported PLA's names; ReadNames in
// shown_system.h), then the counts, then the check:
//   DNF  "f1 = x2·¬x1 ∨ ¬x2·x1": the chosen terms that still count the function after the merge;
//        a literal 1 is the variable, 0 its complement; no term at all is the constant 0.
//        Then the cost (bestCost), the number of variants (exact) and how many were examined.
//   CNF  "f1 = (x2 ∨ x1)·(¬x2 ∨ ¬x1)": one sum per zero-term that still holds the function after
//        the first-term merge, made of the zero-term's first minimal term: a digit 1 is the
//        variable, 0 its complement; no sum at all is the constant 1. Then the number of sums
//        and of their literals, over all functions.
// Shown-result mends (applied by ShowSystem, shown_system.h; the workspace is never changed):
//   - CNF: a function without a 1 line is the constant 0.
//   - DNF: when some one-term has no minimal term (none of its functions has a 0 line, so
//     variantCount is 0), every function without a 0 line is the constant 1 and the others get
//     the terms of the same search (same order, same tie rule) over the one-terms that do have
//     minimal terms, with those functions only. A function without a 1 line is the constant 0.
// Compact lists: when some column's minimal-term list is longer than kMaxFullList, a last line
// says in how many columns each distinct term is shown once with its number of repeats, and why.
// The check: every shown formula is evaluated on every line of the truth table whose value is
// specified (the cell read as the engine reads it: TextToIntDef(cell, 3), 1 or 0) and must give
// that value. The summary states "Проверка по таблице истинности: верно" or lists the lines that
// fail, as a fault of the program.
#pragma once

#include <string>
#include <vector>

#include "workspace/method.h"
#include "workspace/progress.h"
#include "workspace/sheet.h"
#include "workspace/workspace.h"

namespace velmor::engine {

// The method's shown system before the shown-result mends, one list of parts per function:
// DNF the chosen terms that still count the function after the merge; CNF the first minimal
// term of every zero-term that still holds the function after the first-term merge (a digit 1
// is the variable, 0 its complement, as the sum shows it).
[[nodiscard]] std::vector<std::vector<Term>> DnfTermsByFunction(const Tpereb& chosen, int m);
[[nodiscard]] std::vector<std::vector<Term>> CnfSumsByFunction(const Workspace& ws, int m);

struct ShownSystem;
struct SystemNames;

// UTF-8, lines ended by '\n'. `progress` serves the search of the DNF mend (a default reporter
// when null); throws AppError(msg::kCancelled) when it asks to stop.
[[nodiscard]] std::string DescribeResult(const Workspace& ws, const Sheet& truthTable,
                                         Method method, ProgressReporter* progress = nullptr);

// The same text for a system already shown (shown_system.h), written with `names`.
[[nodiscard]] std::string DescribeShown(const Workspace& ws, const Sheet& truthTable,
                                        const ShownSystem& s, const SystemNames& names);

// The number of columns whose minimal-term list is compact (expansion.h).
[[nodiscard]] int CompactColumns(const Workspace& ws);
// A line saying that the lists of that many columns are compact and why; empty when none is.
// DescribeResult ends with it.
[[nodiscard]] std::string CompactNote(const Workspace& ws);

}  // namespace velmor::engine
