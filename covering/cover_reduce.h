// covering/cover_reduce.h — the classic reductions of a unate covering matrix, and its
// independent-row lower bound.
//
// A matrix is a list of rows, each the increasing list of the columns that cover it; a column
// costs `cost[column]` (columns are global numbers, rows are not). A cover chooses columns so
// that every row holds a chosen one; its cost is the sum of theirs.
//   - Essential column: a row with a single column forces it.
//   - Row dominance: a row whose columns include all of another row's is covered whenever that
//     row is, and is dropped.
//   - Column dominance: a column whose rows all lie in another column of no greater cost is
//     dropped (the other serves instead).
//   - Gimpel's reduction: a row {c1, c2} of two columns of equal cost, where c1 covers only
//     that row and one more row s, and s has another column no dearer than c2, is solved by
//     removing both columns and both rows and adding the columns of s (without c1) to every
//     other row of c2. A cover X of the reduced matrix gives one of the original at cost(X) +
//     cost(c1): X + c2 when X covers s, else X + c1; and a least cover maps to a least cover
//     (one holding both c1 and c2 can swap c1 for that column of s), so both problems have the
//     same minimum up to cost(c1).
// Independent rows (no two share a column) each need a column of their own, so the sum of
// their cheapest columns is a lower bound on any cover.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace velmor::covering {

using CoverRows = std::vector<std::vector<std::int32_t>>;

struct ReduceCounts {
  std::int64_t essential = 0, rowsDominated = 0, columnsDominated = 0;
};

// Applies essential columns, row dominance and column dominance until none applies: the forced
// columns are appended to `chosen`, and `rows` keeps the rows still to cover, each without its
// dropped columns. Returns false when some row has no column left (no cover exists).
// Ties: of equal rows the first is kept; of equal columns the one of lower cost, then the one
// with more rows, then the lower number.
bool ReduceCover(CoverRows& rows, const std::vector<std::int64_t>& cost,
                 std::vector<std::int32_t>& chosen, ReduceCounts* counts = nullptr);

// A set of rows no two of which share a column, picked greedily with the shortest rows first,
// and the sum of their cheapest columns' costs.
struct IndependentRows {
  std::vector<std::int32_t> rows;  // indexes into the matrix, in the order picked
  std::int64_t bound = 0;
};
[[nodiscard]] IndependentRows FindIndependentRows(const CoverRows& rows,
                                                  const std::vector<std::int64_t>& cost);

// The Lagrangian bound: for any row prices u >= 0, sum(u) + sum over columns of
// min(0, cost - the prices of its rows) is a lower bound on every cover. The prices start from
// each row's cheapest cost per row of its columns (no column then goes below 0) and follow
// subgradient steps towards `target` (the cost to beat) for `steps` steps, the step halved after
// every 5 steps that did not raise the bound. A cover holds at least
// ceil(bound / dearest cost) columns, each no cheaper than the cheapest: the result is the larger
// of the rounded bound and that. Returns 0 for no rows. `stop`, when given, is asked before
// every step: once it says yes, the bound reached so far is returned (every step's value is a
// bound).
[[nodiscard]] std::int64_t LagrangianBound(const CoverRows& rows,
                                           const std::vector<std::int64_t>& cost,
                                           std::int64_t target, int steps,
                                           const std::function<bool()>& stop = {});

// Rounding errors of a Lagrangian value: a margin far below any single cost unit at these
// magnitudes, 1e-9 of the value (at least of 1) plus 1e-6.
[[nodiscard]] double LagrangianMargin(double value);
// The bound a Lagrangian value proves, for columns costing `cheapest` to `dearest`: the value
// less its margin, rounded up to whole costs, and at least ceil(that / dearest) columns of the
// cheapest cost; 0 when nothing is left. The one rounding of LagrangianBound and LagrangianCover.
[[nodiscard]] std::int64_t RoundedLagrangianBound(double value, double cheapest, double dearest);

// One application of Gimpel's reduction, when some row allows it: `rows` becomes the reduced
// matrix and `step` says how to map a cover of it back (ExpandGimpel).
struct GimpelStep {
  std::int32_t single = -1;              // c1: covers the two-column row and `second` only
  std::int32_t other = -1;               // c2
  std::vector<std::int32_t> secondCols;  // the columns of row s other than c1, increasing
};
[[nodiscard]] bool ApplyGimpel(CoverRows& rows, const std::vector<std::int64_t>& cost,
                               GimpelStep& step);
// Adds c2 or c1 to a cover of the reduced matrix (kept increasing).
void ExpandGimpel(const GimpelStep& step, std::vector<std::int32_t>& cover);

// True when every row holds a column of `cover` (increasing).
[[nodiscard]] bool CoversAll(const CoverRows& rows, const std::vector<std::int32_t>& cover);

}  // namespace velmor::covering
