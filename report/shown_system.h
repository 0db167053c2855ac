// report/shown_system.h — the method's minimized system as the result shows it: one formula per
// function after the shown-result mends, with the names it is written with.
//
// Built once after a step 3 to 4 pass and read by the result text (result_summary.h) and by
// every export (result_export.h), so that all of them show the same system.
// Formulas, per function k:
//   DNF  the chosen terms that still count f<k+1> after the merge (DnfTermsByFunction); none at
//        all is the constant 0.
//   CNF  the first minimal term of every zero-term that still holds f<k+1> (CnfSumsByFunction),
//        read as a sum (a digit 1 is the variable, 0 its complement); none is the constant 1.
// The shown-result mends, stated here only (the workspace is never changed):
//   - CNF: a function without a 1 line is the constant 0.
//   - DNF: when some one-term has no minimal term (none of its functions has a 0 line, so
//     variantCount is 0), every function without a 0 line (and with a 1 line) is the constant 1
//     and the others get the terms of the same search (same order, same tie rule) over the
//     one-terms that do have minimal terms, with those functions only. A function without a 1
//     line has no term, and so is the constant 0.
// Names: the truth table's header cells (the layout's "x<n>" ... "x1", "f1" ... "f<m>", or the
// names an imported PLA gave); an empty header cell, or a sheet not laid out for the workspace's
// counts (n + m columns, n fixed), falls back to the layout's name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "optimum/optimum.h"
#include "report/result_summary.h"
#include "search/variant_search.h"
#include "workspace/progress.h"
#include "workspace/sheet.h"
#include "workspace/term.h"
#include "workspace/workspace.h"

namespace velmor::engine {

// A constant, or DNF terms / CNF sums (packed like terms: a sum's digit d at p is the literal
// true where variable p is d).
struct ShownFormula {
  bool constant = false;
  bool value = false;
  std::vector<Term> parts;
};

struct SystemNames {
  std::vector<std::string> vars;   // position 0 (x<n>) first
  std::vector<std::string> funcs;  // f1 first
};

struct ShownSystem {
  Method method = Method::kDnf;
  int n = 0, m = 0;
  std::vector<ShownFormula> formulas;  // m entries
  // DNF: pairs "term — function" (bestCost, or the mended search's cost). CNF: 0.
  std::int64_t cost = 0;
  // DNF with the mend: the one-terms (as 1x0) without minimal terms, and the mended search.
  bool mended = false;
  std::vector<std::string> lacking;
  VariantSearchResult mendSearch;
  // DNF: the variant search (the mended one, when there was one) was stopped before it proved
  // its variant the first cheapest one.
  bool unproven = false;
};

// The search the shown DNF result comes from (the workspace's, or the mended one): whether it
// was stopped, by whom, and what it proved. Not stopped for CNF.
struct ShownSearch {
  bool stopped = false;
  StopCause cause = StopCause::kNone;
  std::int64_t cost = 0, bound = 0;
  bool firstOfCost = true;
  SearchProof proof = SearchProof::kFirstCheapest;
};
[[nodiscard]] ShownSearch SearchOfShown(const Workspace& ws, const ShownSystem& s);

// `progress` serves the search of the DNF mend; throws AppError(msg::kCancelled) when it asks
// to stop.
[[nodiscard]] ShownSystem ShowSystem(const Workspace& ws, const Sheet& truthTable, Method method,
                                     ProgressReporter& progress);

[[nodiscard]] SystemNames ReadNames(const Workspace& ws, const Sheet& truthTable);
// "x<n>" … "x1", "f1" … "f<m>".
[[nodiscard]] SystemNames LayoutNames(int n, int m);

// The formula's value on a full line term.
[[nodiscard]] bool Evaluate(const ShownFormula& f, Method method, Term line);
// The formula's value (0 or 1) on every line 0 … 2^n − 1 of the truth table (LineTerm(r, n)), as
// Evaluate gives it. Each part marks the lines of its cube: the work is the parts' lines, never
// more than lines × parts, and far less on the long formulas of large tables.
[[nodiscard]] std::vector<std::uint8_t> EvaluateLines(const ShownFormula& f, Method method, int n);

// The system as a cover in the cube space of optimum.h: each distinct part once, with the
// functions that use it, in order of first use (function 1's parts first). DNF: the product
// terms; a constant-1 function uses the empty term (every line). CNF: the cube of 0 lines of each
// sum; a constant-0 function uses the whole cube. A constant-0 DNF or constant-1 CNF function
// uses nothing.
[[nodiscard]] std::vector<CoverTerm> CoverOf(const ShownSystem& s);

}  // namespace velmor::engine
