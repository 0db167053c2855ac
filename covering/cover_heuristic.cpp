// The matrix is renumbered once (columns by their place among the distinct columns present) and
// held both ways, rows' columns and columns' rows. A greedy cover keeps, per column, how many of
// its rows are still open, and a heap of scores that only grow as rows close, so a popped column
// whose score is stale goes back in with its new score.
#include "covering/cover_heuristic.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "workspace/index.h"

namespace velmor::covering {

namespace {

// splitmix64: a small generator with a fixed sequence for a seed.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }  // in [0, 1)

 private:
  std::uint64_t state_;
};

class Matrix {
 public:
  Matrix(const CoverRows& rows, const std::vector<std::int64_t>& cost) {
    std::vector<std::int32_t> ids;
    for (const auto& row : rows) ids.insert(ids.end(), row.begin(), row.end());
    std::ranges::sort(ids);
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    global = std::move(ids);
    colRows.resize(global.size());
    rowCols.resize(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (const std::int32_t c : rows[r]) {
        const auto local = Local(c);
        rowCols[r].push_back(local);
        colRows[Ix(local)].push_back(static_cast<std::int32_t>(r));
      }
    for (const std::int32_t c : global) {
      icost.push_back(cost[Ix(c)]);
      dcost.push_back(static_cast<double>(cost[Ix(c)]));
    }
  }

  [[nodiscard]] std::int32_t Local(std::int32_t c) const {
    return static_cast<std::int32_t>(std::ranges::lower_bound(global, c) - global.begin());
  }
  [[nodiscard]] std::size_t Rows() const { return rowCols.size(); }
  [[nodiscard]] std::size_t Cols() const { return global.size(); }

  // Reduced costs for `price`, and the Lagrangian value sum(price) + sum(min(0, reduced)).
  double Reduced(const std::vector<double>& price, std::vector<double>& reduced) const {
    reduced = dcost;
    double value = 0;
    for (std::size_t r = 0; r < Rows(); ++r) {
      value += price[r];
      for (const std::int32_t c : rowCols[r]) reduced[Ix(c)] -= price[r];
    }
    for (const double rc : reduced) value += std::min(rc, 0.0);
    return value;
  }

  // Completes `cover` (local columns) to a cover. A column's score is its cost less the prices
  // of its rows still open, per open row when positive, else times the open rows; the least
  // score goes first. Then every column that others cover for is dropped, dearest first (of
  // equal costs, the one of higher reduced cost). Returns the cover's cost.
  std::int64_t Complete(std::vector<std::int32_t>& cover, const std::vector<double>& colCost,
                        const std::vector<double>& price, const std::vector<double>& reduced) {
    covered_.assign(Rows(), 0);
    for (const std::int32_t c : cover)
      for (const std::int32_t r : colRows[Ix(c)]) ++covered_[Ix(r)];
    open_.assign(Cols(), 0);
    left_ = colCost;
    std::size_t openRows = 0;
    for (std::size_t r = 0; r < Rows(); ++r) {
      if (covered_[r] > 0) continue;
      ++openRows;
      for (const std::int32_t c : rowCols[r]) {
        ++open_[Ix(c)];
        left_[Ix(c)] -= price[r];
      }
    }
    const auto score = [&](std::int32_t c) {
      const double g = left_[Ix(c)];
      const auto n = static_cast<double>(open_[Ix(c)]);
      return g > 0 ? g / n : g * n;
    };
    // A binary heap of (score, column), least first, kept in heap_ so that the rounds of the
    // local search allocate nothing.
    const auto push = [&](double s, std::int32_t c) {
      heap_.emplace_back(s, c);
      std::ranges::push_heap(heap_, std::greater<>{});
    };
    heap_.clear();
    for (std::size_t c = 0; c < Cols(); ++c)
      if (open_[c] > 0) push(score(static_cast<std::int32_t>(c)), static_cast<std::int32_t>(c));
    while (openRows > 0 && !heap_.empty()) {
      std::ranges::pop_heap(heap_, std::greater<>{});
      const auto [s, c] = heap_.back();
      heap_.pop_back();
      if (open_[Ix(c)] == 0) continue;
      if (const double now = score(c); now != s) {
        push(now, c);
        continue;
      }
      cover.push_back(c);
      for (const std::int32_t r : colRows[Ix(c)]) {
        if (covered_[Ix(r)]++ > 0) continue;
        --openRows;
        for (const std::int32_t c2 : rowCols[Ix(r)]) {
          --open_[Ix(c2)];
          left_[Ix(c2)] += price[Ix(r)];
        }
      }
    }
    std::ranges::sort(cover, [&](std::int32_t a, std::int32_t b) {
      if (icost[Ix(a)] != icost[Ix(b)]) return icost[Ix(a)] > icost[Ix(b)];
      return reduced[Ix(a)] != reduced[Ix(b)] ? reduced[Ix(a)] > reduced[Ix(b)] : a < b;
    });
    kept_.clear();
    std::int64_t sum = 0;
    for (const std::int32_t c : cover) {
      const bool needed =
          std::ranges::any_of(colRows[Ix(c)], [&](std::int32_t r) { return covered_[Ix(r)] == 1; });
      if (needed) {
        kept_.push_back(c);
        sum += icost[Ix(c)];
      } else {
        for (const std::int32_t r : colRows[Ix(c)]) --covered_[Ix(r)];
      }
    }
    std::ranges::sort(kept_);
    cover.swap(kept_);
    return sum;
  }

  std::vector<std::int32_t> global;                // local column -> global number
  std::vector<std::vector<std::int32_t>> colRows;  // per local column, its rows
  std::vector<std::vector<std::int32_t>> rowCols;  // per row, its local columns
  std::vector<std::int64_t> icost;
  std::vector<double> dcost;

 private:
  std::vector<std::int32_t> covered_, open_, kept_;
  std::vector<double> left_;  // per column, its cost less the prices of its open rows
  std::vector<std::pair<double, std::int32_t>> heap_;
};

}  // namespace

LagrangianCoverResult LagrangianCover(const CoverRows& rows, const std::vector<std::int64_t>& cost,
                                      std::vector<std::int32_t> start,
                                      const LagrangianCoverParams& ps,
                                      const std::function<bool()>& stop) {
  LagrangianCoverResult out;
  out.cover = std::move(start);
  for (const std::int32_t c : out.cover) out.cost += cost[Ix(c)];
  if (rows.empty()) {
    out.optimal = out.cost == 0;
    return out;
  }
  Matrix m(rows, cost);
  double cheapest = m.dcost[0], dearest = 0;
  for (const double c : m.dcost) {
    cheapest = std::min(cheapest, c);
    dearest = std::max(dearest, c);
  }
  const auto keep = [&](std::vector<std::int32_t>& local, std::int64_t sum) {
    if (sum >= out.cost) return false;
    out.cost = sum;
    out.cover.clear();
    for (const std::int32_t c : local) out.cover.push_back(m.global[Ix(c)]);
    std::ranges::sort(out.cover);
    return true;
  };
  // The start prices: each row's cheapest cost per row (no reduced cost below 0).
  std::vector<double> price(m.Rows());
  for (std::size_t r = 0; r < m.Rows(); ++r) {
    double p = -1;
    for (const std::int32_t c : m.rowCols[r]) {
      const double share = m.dcost[Ix(c)] / static_cast<double>(m.colRows[Ix(c)].size());
      if (p < 0 || share < p) p = share;
    }
    price[r] = p;
  }
  std::vector<double> reduced, slope(m.Rows()), bestPrice = price;
  double best = 0, scale = 2.0;
  int idle = 0;
  std::vector<std::int32_t> cover;
  bool stopped = false;
  for (int step = 0; step <= ps.steps; ++step) {
    const double value = m.Reduced(price, reduced);
    if (value > best) {
      best = value;
      bestPrice = price;
      idle = 0;
    } else if (++idle >= 5) {
      scale /= 2;
      idle = 0;
    }
    // A greedy cover after each of the first steps, where the prices move most, then after
    // every tenth and the last.
    if (step < 20 || step % 10 == 0 || step == ps.steps) {
      cover.clear();
      if (keep(cover, m.Complete(cover, m.dcost, price, reduced))) ++out.improvedBySteps;
    }
    if (step == ps.steps || best >= static_cast<double>(out.cost)) break;
    if (stop && (stopped = stop())) break;
    double norm = 0;
    for (std::size_t r = 0; r < m.Rows(); ++r) {
      double g = 1;
      for (const std::int32_t c : m.rowCols[r]) g -= reduced[Ix(c)] < 0 ? 1 : 0;
      slope[r] = g;
      norm += g * g;
    }
    if (norm == 0) break;
    const double move = scale * (static_cast<double>(out.cost) - value) / norm;
    for (std::size_t r = 0; r < m.Rows(); ++r) price[r] = std::max(0.0, price[r] + move * slope[r]);
  }
  const double value = m.Reduced(bestPrice, reduced);
  out.bound = std::min(RoundedLagrangianBound(value, cheapest, dearest), out.cost);
  // The local search, from the best cover on the best bound's prices.
  Random random(ps.seed);
  std::vector<std::int32_t> current;
  for (const std::int32_t c : out.cover)
    if (std::ranges::binary_search(m.global, c)) current.push_back(m.Local(c));
  std::int64_t currentCost = out.cost;
  std::vector<double> shaken(m.Cols());
  std::vector<std::int32_t> trial;
  for (int quiet = 0; quiet < ps.rounds && !stopped && out.bound < out.cost; ++quiet) {
    if (stop && (stopped = stop())) break;
    const double share = 0.02 + 0.2 * random.Unit();
    trial.clear();
    for (const std::int32_t c : current)
      if (random.Unit() >= share) trial.push_back(c);
    for (std::size_t c = 0; c < m.Cols(); ++c)
      shaken[c] = m.dcost[c] * (1 + 0.1 * (random.Unit() - 0.5));
    const std::int64_t sum = m.Complete(trial, shaken, bestPrice, reduced);
    if (sum <= currentCost) {
      current = trial;
      currentCost = sum;
      if (keep(trial, sum)) {
        ++out.improvedByRounds;
        quiet = -1;
      }
    }
  }
  // A column j is in no cover cheaper than the best when the bound with j forced in,
  // value + max(0, reduced j), exceeds the best cost less one.
  const double margin = LagrangianMargin(value);
  std::vector<char> gone(m.Cols(), 0);
  for (std::size_t c = 0; c < m.Cols(); ++c)
    if (reduced[c] > 0 && value + reduced[c] - margin > static_cast<double>(out.cost - 1)) {
      gone[c] = 1;
      out.dropped.push_back(m.global[c]);
    }
  out.optimal = out.bound >= out.cost || std::ranges::any_of(m.rowCols, [&](const auto& row) {
                  return std::ranges::all_of(row, [&](std::int32_t c) { return gone[Ix(c)]; });
                });
  return out;
}

}  // namespace velmor::covering
