// Each pass renumbers the columns present (a sorted list, found by binary search), builds every
// column's rows, applies one kind of reduction and rebuilds the matrix when it changed. Subset
// tests start from the shortest list that a superset must contain, so a pass costs about the
// matrix's size times its shortest lists, not rows squared.
#include "covering/cover_reduce.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "workspace/index.h"

namespace velmor::covering {

namespace {

// Every member of `small` is in `big` (both increasing).
bool Within(const std::vector<std::int32_t>& small, const std::vector<std::int32_t>& big) {
  // Both lists must be strictly increasing: each search resumes just past the last match, so a
  // repeated member of `small` would count as missing.
  if (small.size() > big.size()) return false;
  auto it = big.begin();
  for (const std::int32_t x : small) {
    it = std::lower_bound(it, big.end(), x);
    if (it == big.end() || *it != x) return false;
    ++it;
  }
  return true;
}

// Column numbers stay global in the rows; only the tables of one pass use local ones. Local does
// not check that `c` is present: for an absent column it gives the place of the next larger one,
// or the end.
struct Columns {
  std::vector<std::int32_t> ids;                  // increasing global numbers
  std::vector<std::vector<std::int32_t>> rowsOf;  // per local column, increasing rows
  [[nodiscard]] std::int32_t Local(std::int32_t c) const {
    return static_cast<std::int32_t>(std::ranges::lower_bound(ids, c) - ids.begin());
  }
};

// Rows are visited in order, so every rowsOf list comes out increasing, as Within and the binary
// searches need. Rows {3,7} and {7,9} give ids {3,7,9} and rowsOf {0}, {0,1}, {1}.
Columns BuildColumns(const CoverRows& rows) {
  Columns cols;
  for (const auto& row : rows) cols.ids.insert(cols.ids.end(), row.begin(), row.end());
  std::ranges::sort(cols.ids);
  cols.ids.erase(std::unique(cols.ids.begin(), cols.ids.end()), cols.ids.end());
  cols.rowsOf.resize(cols.ids.size());
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (const std::int32_t c : rows[r])
      cols.rowsOf[Ix(cols.Local(c))].push_back(static_cast<std::int32_t>(r));
  return cols;
}

// Drops the rows marked dead and, from the others, the columns marked dead (local numbers).
void Rebuild(CoverRows& rows, const std::vector<char>& rowDead, const Columns& cols,
             const std::vector<char>& colDead) {
  // Surviving rows close up and so get new numbers. `cols` describes the old matrix and must not
  // be used afterwards.
  CoverRows kept;
  kept.reserve(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rowDead[r]) continue;
    std::vector<std::int32_t> row;
    row.reserve(rows[r].size());
    for (const std::int32_t c : rows[r])
      if (!colDead[Ix(cols.Local(c))]) row.push_back(c);
    kept.push_back(std::move(row));
  }
  rows = std::move(kept);
}

}  // namespace

// Runs passes until one changes nothing, in the order essential columns, row dominance, column
// dominance; after any change it starts over, since the tables are then out of date. False means
// some row has no column left, so no cover exists. On true, `rows` is empty or cannot be reduced
// further by these rules. Chosen columns are appended in the order found, not sorted, and counts
// are added to what `counts` already holds.
bool ReduceCover(CoverRows& rows, const std::vector<std::int64_t>& cost,
                 std::vector<std::int32_t>& chosen, ReduceCounts* counts) {
  ReduceCounts none;
  ReduceCounts& n = counts ? *counts : none;
  for (;;) {
    if (std::ranges::any_of(rows, [](const auto& row) { return row.empty(); })) return false;
    if (rows.empty()) return true;
    const Columns cols = BuildColumns(rows);
    std::vector<char> rowDead(rows.size(), 0), colDead(cols.ids.size(), 0);
    bool changed = false;
    // Essential columns.
    for (std::size_t r = 0; r < rows.size(); ++r) {
      // The rowDead test keeps a column from being chosen twice: of two rows {5}, the first takes
      // column 5 and marks the second dead.
      if (rowDead[r] || rows[r].size() != 1) continue;
      const std::int32_t local = cols.Local(rows[r][0]);
      chosen.push_back(rows[r][0]);
      ++n.essential;
      for (const std::int32_t r2 : cols.rowsOf[Ix(local)]) rowDead[Ix(r2)] = 1;
      colDead[Ix(local)] = 1;
      changed = true;
    }
    if (changed) {
      Rebuild(rows, rowDead, cols, colDead);
      continue;
    }
    // Row dominance: r2 goes when it holds every column of r.
    for (std::size_t r = 0; r < rows.size(); ++r) {
      // A dead row can be skipped: whatever contains it also contains the row that removed it.
      if (rowDead[r]) continue;
      // A row that holds all of r's columns is listed under each of them, so looking through one
      // column's rows is enough. For {1,2} and {1,2,5}, any cover of the first covers the second,
      // which goes.
      std::int32_t pivot = -1;
      for (const std::int32_t c : rows[r]) {
        const std::int32_t local = cols.Local(c);
        if (pivot < 0 || cols.rowsOf[Ix(local)].size() < cols.rowsOf[Ix(pivot)].size())
          pivot = local;
      }
      for (const std::int32_t r2 : cols.rowsOf[Ix(pivot)]) {
        const auto i2 = Ix(r2);
        if (i2 == r || rowDead[i2] || rows[i2].size() < rows[r].size()) continue;
        if (rows[i2].size() == rows[r].size() && i2 < r) continue;  // equal rows: keep the first
        if (!Within(rows[r], rows[i2])) continue;
        rowDead[i2] = 1;
        ++n.rowsDominated;
        changed = true;
      }
    }
    if (changed) {
      Rebuild(rows, rowDead, cols, colDead);
      continue;
    }
    // Column dominance: c goes when c2, no dearer, covers all of its rows.
    for (std::size_t c = 0; c < cols.ids.size(); ++c) {
      const auto& mine = cols.rowsOf[c];
      // A column that covers all of c's rows must appear in every one of them, so the shortest
      // such row holds all the candidates. The pivot is always set, because each column listed
      // came from some row.
      std::int32_t pivot = -1;
      for (const std::int32_t r : mine)
        if (pivot < 0 || rows[Ix(r)].size() < rows[Ix(pivot)].size()) pivot = r;
      const std::int64_t myCost = cost[Ix(cols.ids[c])];
      for (const std::int32_t g2 : rows[Ix(pivot)]) {
        const auto c2 = Ix(cols.Local(g2));
        if (c2 == c || colDead[c2]) continue;
        const auto& theirs = cols.rowsOf[c2];
        const std::int64_t theirCost = cost[Ix(g2)];
        if (theirCost > myCost || theirs.size() < mine.size()) continue;
        // Equal cost and, if Within holds, the same rows: only the higher number goes. Without
        // this order, two identical columns could remove each other and leave their rows
        // uncovered.
        if (theirCost == myCost && theirs.size() == mine.size() && c2 > c) continue;
        if (!Within(mine, theirs)) continue;
        colDead[c] = 1;
        ++n.columnsDominated;
        changed = true;
        break;
      }
    }
    if (!changed) return true;
    Rebuild(rows, rowDead, cols, colDead);
  }
}

// Picks rows that share no column, shortest first as they block fewer others. No column covers two
// of them, so the sum of their cheapest costs is a lower bound. With rows {1,2}, {2,3}, {4} and
// costs 3, 5, 4, 2 for columns 1 to 4, {4} adds 2, {1,2} adds 3 and {2,3} is refused over column
// 2: bound 5. Rows must not be empty.
IndependentRows FindIndependentRows(const CoverRows& rows, const std::vector<std::int64_t>& cost) {
  IndependentRows out;
  std::vector<std::int32_t> order(rows.size());
  std::iota(order.begin(), order.end(), 0);
  std::ranges::stable_sort(order, [&](std::int32_t a, std::int32_t b) {
    return rows[Ix(a)].size() < rows[Ix(b)].size();
  });
  std::vector<std::int32_t> used;  // columns of the rows picked, kept sorted
  for (const std::int32_t r : order) {
    const auto& row = rows[Ix(r)];
    const bool free = std::ranges::none_of(
        row, [&](std::int32_t c) { return std::ranges::binary_search(used, c); });
    if (!free) continue;
    out.rows.push_back(r);
    std::int64_t least = cost[Ix(row[0])];
    for (const std::int32_t c : row) least = std::min(least, cost[Ix(c)]);
    out.bound += least;
    const auto middle = used.insert(used.end(), row.begin(), row.end());
    std::inplace_merge(used.begin(), middle, used.end());
  }
  return out;
}

// Takes a row {a,b} of equal costs where a lies in just one other row, s. Both rows go, and b's
// remaining rows get the other columns of s in place of b. The reduced matrix costs exactly
// cost(a) less. Rows {1,2}, {1,3,4}, {2,5} at cost 1 become {3,4,5}. One reduction is made per
// call; on false `rows` is unchanged, but `step` may have been overwritten.
bool ApplyGimpel(CoverRows& rows, const std::vector<std::int64_t>& cost, GimpelStep& step) {
  const Columns cols = BuildColumns(rows);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].size() != 2) continue;
    std::int32_t a = rows[r][0], b = rows[r][1];
    if (cost[Ix(a)] != cost[Ix(b)]) continue;
    const auto& rowsA = cols.rowsOf[Ix(cols.Local(a))];
    const auto& rowsB = cols.rowsOf[Ix(cols.Local(b))];
    if (rowsA.size() != 2) {
      if (rowsB.size() != 2) continue;
      std::swap(a, b);
    }
    // Looked up again because a and b may have been swapped; from here a is the column with
    // exactly two rows.
    const auto& single = cols.rowsOf[Ix(cols.Local(a))];
    const auto& other = cols.rowsOf[Ix(cols.Local(b))];
    const std::int32_t second = single[0] == static_cast<std::int32_t>(r) ? single[1] : single[0];
    const auto& secondRow = rows[Ix(second)];
    if (std::ranges::binary_search(secondRow, b)) continue;  // a dominated row: not reduced
    step.single = a;
    step.other = b;
    step.secondCols.clear();
    for (const std::int32_t c : secondRow)
      if (c != a) step.secondCols.push_back(c);
    if (step.secondCols.empty()) continue;
    // With both columns chosen, c1 must be replaceable by a column of s at no extra cost.
    if (std::ranges::none_of(step.secondCols,
                             [&](std::int32_t c) { return cost[Ix(c)] <= cost[Ix(b)]; }))
      continue;
    CoverRows reduced;
    reduced.reserve(rows.size() - 2);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (i == r || static_cast<std::int32_t>(i) == second) continue;
      if (!std::ranges::binary_search(other, static_cast<std::int32_t>(i))) {
        reduced.push_back(rows[i]);
        continue;
      }
      std::vector<std::int32_t> row;
      std::ranges::set_union(rows[i], step.secondCols, std::back_inserter(row));
      std::erase(row, b);
      reduced.push_back(std::move(row));
    }
    rows = std::move(reduced);
    return true;
  }
  return false;
}

// If the cover already holds a column of s, b is added and covers its own rows; otherwise a covers
// both removed rows. In the example at ApplyGimpel, {3} becomes {2,3} and {5} becomes {1,5}.
// `cover` must be increasing and stays so. Several steps must be undone last first, as each
// expects a cover of the matrix it produced.
void ExpandGimpel(const GimpelStep& step, std::vector<std::int32_t>& cover) {
  const bool coversSecond = std::ranges::any_of(
      step.secondCols, [&](std::int32_t c) { return std::ranges::binary_search(cover, c); });
  const std::int32_t add = coversSecond ? step.other : step.single;
  cover.insert(std::ranges::upper_bound(cover, add), add);
}

// `cover` must be increasing. No rows gives true; an empty row gives false.
bool CoversAll(const CoverRows& rows, const std::vector<std::int32_t>& cover) {
  return std::ranges::all_of(rows, [&](const auto& row) {
    return std::ranges::any_of(
        row, [&](std::int32_t c) { return std::ranges::binary_search(cover, c); });
  });
}

// Any prices of at least 0 give a valid bound, so stopping early, by `stop` or by `steps`, only
// makes it weaker. Rows {0,1}, {1,2}, {0,2} at cost 1 start at price 0.5 each: the value is 1.5,
// which rounds up to 2.
std::int64_t LagrangianBound(const CoverRows& rows, const std::vector<std::int64_t>& cost,
                             std::int64_t target, int steps, const std::function<bool()>& stop) {
  if (rows.empty()) return 0;
  std::vector<std::int32_t> ids;
  for (const auto& row : rows) ids.insert(ids.end(), row.begin(), row.end());
  std::ranges::sort(ids);
  std::vector<std::int32_t> width;  // rows per distinct column
  std::vector<std::int32_t> distinct;
  for (std::size_t i = 0; i < ids.size();) {
    std::size_t j = i;
    while (j < ids.size() && ids[j] == ids[i]) ++j;
    distinct.push_back(ids[i]);
    width.push_back(static_cast<std::int32_t>(j - i));
    i = j;
  }
  std::vector<std::vector<std::int32_t>> local(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (const std::int32_t c : rows[r])
      local[r].push_back(
          static_cast<std::int32_t>(std::ranges::lower_bound(distinct, c) - distinct.begin()));
  std::vector<double> colCost(distinct.size());
  double cheapest = 0, dearest = 0;
  for (std::size_t c = 0; c < distinct.size(); ++c) {
    colCost[c] = static_cast<double>(cost[Ix(distinct[c])]);
    cheapest = c == 0 ? colCost[c] : std::min(cheapest, colCost[c]);
    dearest = std::max(dearest, colCost[c]);
  }
  // Each row's price is at most cost/width for every column in it, so the prices over a column's
  // rows never sum to more than its cost, and no reduced cost starts below 0.
  std::vector<double> price(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    double p = -1;
    for (const std::int32_t c : local[r]) {
      const double share = colCost[Ix(c)] / width[Ix(c)];
      if (p < 0 || share < p) p = share;
    }
    price[r] = p;
  }
  std::vector<double> reduced(distinct.size());
  std::vector<double> slope(rows.size());
  double best = 0, scale = 2.0;
  int idle = 0;  // steps since the bound last rose
  for (int step = 0; step <= steps; ++step) {
    reduced = colCost;
    double value = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      value += price[r];
      for (const std::int32_t c : local[r]) reduced[Ix(c)] -= price[r];
    }
    for (const double rc : reduced) value += std::min(rc, 0.0);
    if (value > best) {
      best = value;
      idle = 0;
    } else if (++idle >= 5) {
      scale /= 2;
      idle = 0;
    }
    // Tested after the value is taken, so even `steps` = 0 evaluates the start prices.
    if (step == steps || best >= static_cast<double>(target)) break;
    if (stop && stop()) break;
    double norm = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      // One less the row's columns of negative reduced cost: 1 for an uncovered row, whose price
      // rises, 0 for one covered once, -2 for one covered three times, whose price falls.
      double g = 1;
      for (const std::int32_t c : local[r]) g -= reduced[Ix(c)] < 0 ? 1 : 0;
      slope[r] = g;
      norm += g * g;
    }
    if (norm == 0) break;  // the chosen columns cover every row once: the bound is exact
    // The step shrinks as the value nears the target. With target 10, value 7, scale 2 and norm 4
    // the move is 1.5. Prices are cut off at 0, since a negative one would make the bound invalid.
    const double move = scale * (static_cast<double>(target) - value) / norm;
    for (std::size_t r = 0; r < rows.size(); ++r)
      price[r] = std::max(0.0, price[r] + move * slope[r]);
  }
  return RoundedLagrangianBound(best, cheapest, dearest);
}

double LagrangianMargin(double value) { return 1e-9 * std::max(1.0, std::abs(value)) + 1e-6; }

// Costs are whole numbers, so the value may be rounded up. A cover also needs at least
// safe/dearest columns, each costing at least `cheapest`: value 10.2 with costs from 4 to 5 gives
// 11 by rounding, but 3 columns at 4 give 12.
std::int64_t RoundedLagrangianBound(double value, double cheapest, double dearest) {
  // The margin of LagrangianMargin, taken off in two steps as it always was (the same bits).
  const double safe = value - 1e-9 * std::max(1.0, std::abs(value)) - 1e-6;
  // Also keeps the division below from meeting `dearest` = 0: when every column is free, the value
  // cannot exceed 0.
  if (safe <= 0) return 0;
  const auto rounded = static_cast<std::int64_t>(std::ceil(safe));
  const auto columns = static_cast<std::int64_t>(std::ceil(safe / dearest));
  return std::max(rounded, columns * static_cast<std::int64_t>(cheapest));
}

}  // namespace velmor::covering
