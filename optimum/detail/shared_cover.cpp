// The objective of the 0-1 program is big * columns + weight with big above the weight of any
// cover no larger than the greedy one, so one solve orders by columns first: a cover with more
// columns than the greedy one can never be optimal. The term bound of a stopped solve is the
// larger of the linear relaxation's optimum (rounded down to whole columns) and a packing bound:
// rows no two of which share a column each need a column of their own.
#include "optimum/detail/shared_cover.h"

#include <algorithm>
#include <cmath>
#include <queue>
#include <tuple>

#include "covering/cover_search.h"
#include "solver/zero_one_program.h"
#include "workspace/index.h"

namespace velmor::engine::detail {

using covering::CoverRows;
using covering::CoverSearchParams;
using covering::CoverSearchPoll;
using covering::CoverSearchResult;
using covering::SearchCover;

OptimumControl::OptimumControl(ProgressReporter& progress, std::chrono::duration<double> limit)
    : progress_(progress),
      deadline_(std::chrono::steady_clock::now() +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::min(limit, std::chrono::duration<double>(1e9)))) {}

double OptimumControl::SecondsLeft() const {
  const std::chrono::duration<double> left = deadline_ - std::chrono::steady_clock::now();
  return std::max(left.count(), 0.0);
}

bool OptimumControl::Check(std::string_view what, std::int64_t best, std::int64_t bound,
                           std::uint64_t nodes, bool now) {
  if (Ended()) return true;
  if (std::chrono::steady_clock::now() >= deadline_) {
    ended_ = OptimumStatus::kTimeLimit;
    return true;
  }
  if (!now && !progress_.DueByClock()) return false;
  std::string text = "Точный минимум, " + std::string(what);
  if (best >= 0)
    text += ": лучшее покрытие " + std::to_string(best) + ", нижняя граница " +
            std::to_string(bound) + ", узлов " + std::to_string(nodes);
  if (progress_.Ask(text, nodes, 0) != ProgressAnswer::kGoOn) ended_ = OptimumStatus::kStopped;
  return Ended();
}

namespace {

// Reports the solver's progress and asks it to stop when the control says so (no exception may
// cross the solver).
solver::SearchCallback SolverEvents(OptimumControl& control, std::string_view what, double big,
                                    std::int64_t fixed, std::int64_t firstBest,
                                    std::int64_t floorBound, OptimumStats& stats) {
  return [&control, what, big, fixed, firstBest, floorBound, &stats](const solver::SearchEvent& e) {
    if (e.node) ++stats.solverNodes;
    std::int64_t best = firstBest;
    if (e.hasSolution && e.objective < 1e40)
      best = std::min(best, static_cast<std::int64_t>(std::floor(e.objective / big)));
    std::int64_t bound = floorBound;
    if (std::isfinite(e.bestPossible) && e.bestPossible > 0 && e.bestPossible < 1e40)
      bound = std::max(bound, static_cast<std::int64_t>(std::floor(e.bestPossible / big + 1e-9)));
    return control.Check(what, fixed + best, fixed + std::min(bound, best),
                         static_cast<std::uint64_t>(stats.solverNodes));
  };
}

class Cover {
 public:
  Cover(const CoverProblem& p, std::string_view what, OptimumControl& control, OptimumStats& stats,
        double ownShare, bool useSolver, bool gimpel, int lagrangianSteps, int rootLagrangianSteps,
        int heuristicRounds, std::int64_t heuristicMinEntries)
      : p_(p),
        what_(what),
        control_(control),
        stats_(stats),
        ownShare_(ownShare),
        useSolver_(useSolver),
        gimpel_(gimpel),
        lagrangianSteps_(lagrangianSteps),
        rootLagrangianSteps_(rootLagrangianSteps),
        heuristicRounds_(heuristicRounds),
        heuristicMinEntries_(heuristicMinEntries) {
    const auto cols = p.columns.size();
    colAlive_.assign(cols, 1);
    rowAlive_.assign(Ix(p.rows), 1);
    rowCols_.resize(Ix(p.rows));
    colCount_.assign(cols, 0);
    rowCount_.assign(Ix(p.rows), 0);
    for (std::size_t c = 0; c < cols; ++c) {
      colCount_[c] = static_cast<std::int32_t>(p.columns[c].size());
      for (const std::int32_t r : p.columns[c])
        rowCols_[Ix(r)].push_back(static_cast<std::int32_t>(c));
    }
    for (std::size_t r = 0; r < rowCols_.size(); ++r)
      rowCount_[r] = static_cast<std::int32_t>(rowCols_[r].size());
  }

  CoverSolution Solve(bool reduce) {
    if (reduce) Reduce();
    CoverSolution out;
    std::vector<std::int32_t> rows, cols;
    for (std::int32_t r = 0; r < p_.rows; ++r)
      if (rowAlive_[Ix(r)]) rows.push_back(r);
    for (std::size_t c = 0; c < colAlive_.size(); ++c)
      if (colAlive_[c] && colCount_[c] > 0) cols.push_back(static_cast<std::int32_t>(c));
    stats_.coreRows += static_cast<std::int64_t>(rows.size());
    stats_.coreColumns += static_cast<std::int64_t>(cols.size());
    const auto fixed = static_cast<std::int64_t>(chosen_.size());
    if (rows.empty()) {
      out.chosen = chosen_;
      out.proven = true;
    } else {
      std::vector<std::int32_t> greedy = Greedy(cols);
      const std::int64_t packing = Packing(rows);
      std::vector<std::int32_t> best = greedy;
      std::int64_t bound = packing;
      out.proven = static_cast<std::int64_t>(greedy.size()) == packing && Lightest(greedy, cols);
      if (!out.proven && !control_.Check(what_, fixed + static_cast<std::int64_t>(greedy.size()),
                                         fixed + packing, 0, true)) {
        if (ownShare_ > 0) out.proven = OwnSearch(rows, cols, best, bound);
        if (!out.proven && !control_.Ended() && useSolver_) {
          std::int64_t solverBound = packing;
          const std::vector<std::int32_t> start = best;
          out.proven = Solver(rows, cols, start, packing, best, solverBound);
          bound = out.proven ? solverBound : std::max(bound, solverBound);
        }
      }
      out.chosen = chosen_;
      out.chosen.insert(out.chosen.end(), best.begin(), best.end());
      out.countBound = fixed + (out.proven ? static_cast<std::int64_t>(best.size()) : bound);
    }
    std::ranges::sort(out.chosen);
    if (out.proven) out.countBound = static_cast<std::int64_t>(out.chosen.size());
    return out;
  }

 private:
  void KillRow(std::int32_t r) {
    rowAlive_[Ix(r)] = 0;
    for (const std::int32_t c : rowCols_[Ix(r)]) --colCount_[Ix(c)];
  }
  void KillColumn(std::int32_t c) {
    colAlive_[Ix(c)] = 0;
    for (const std::int32_t r : p_.columns[Ix(c)]) --rowCount_[Ix(r)];
  }
  // Every alive member of `small` is in `big` (both increasing).
  template <typename Alive>
  static bool Within(const std::vector<std::int32_t>& small, const std::vector<std::int32_t>& big,
                     const Alive& alive) {
    auto it = big.begin();
    for (const std::int32_t x : small) {
      if (!alive(x)) continue;
      it = std::lower_bound(it, big.end(), x);
      if (it == big.end() || *it != x) return false;
    }
    return true;
  }

  void Reduce() {
    const auto rowAlive = [&](std::int32_t r) { return rowAlive_[Ix(r)] != 0; };
    const auto colAlive = [&](std::int32_t c) { return colAlive_[Ix(c)] != 0; };
    for (bool changed = true; changed;) {
      changed = false;
      if (control_.Check(what_, -1, 0, 0)) return;
      for (std::int32_t r = 0; r < p_.rows; ++r) {
        if (!rowAlive_[Ix(r)] || rowCount_[Ix(r)] != 1) continue;
        const auto c = *std::ranges::find_if(rowCols_[Ix(r)], colAlive);
        chosen_.push_back(c);
        ++stats_.essential;
        for (const std::int32_t r2 : p_.columns[Ix(c)])
          if (rowAlive_[Ix(r2)]) KillRow(r2);
        KillColumn(c);
        changed = true;
      }
      for (std::int32_t r = 0; r < p_.rows; ++r) {
        if (!rowAlive_[Ix(r)]) continue;
        std::int32_t pivot = -1;  // the row's alive column with the fewest alive rows
        for (const std::int32_t c : rowCols_[Ix(r)])
          if (colAlive_[Ix(c)] && (pivot < 0 || colCount_[Ix(c)] < colCount_[Ix(pivot)])) pivot = c;
        for (const std::int32_t r2 : p_.columns[Ix(pivot)]) {
          if (r2 == r || !rowAlive_[Ix(r2)] || rowCount_[Ix(r2)] < rowCount_[Ix(r)]) continue;
          if (!Within(rowCols_[Ix(r)], rowCols_[Ix(r2)], colAlive)) continue;
          KillRow(r2);  // covering r covers r2
          ++stats_.rowsDominated;
          changed = true;
        }
      }
      for (std::int32_t c = 0; c < static_cast<std::int32_t>(colAlive_.size()); ++c) {
        if (!colAlive_[Ix(c)]) continue;
        if (colCount_[Ix(c)] == 0) {
          KillColumn(c);
          continue;
        }
        std::int32_t pivot = -1;  // the column's alive row with the fewest alive columns
        for (const std::int32_t r : p_.columns[Ix(c)])
          if (rowAlive_[Ix(r)] && (pivot < 0 || rowCount_[Ix(r)] < rowCount_[Ix(pivot)])) pivot = r;
        for (const std::int32_t c2 : rowCols_[Ix(pivot)]) {
          if (c2 == c || !colAlive_[Ix(c2)] || colCount_[Ix(c2)] < colCount_[Ix(c)] ||
              p_.weight[Ix(c2)] > p_.weight[Ix(c)])
            continue;
          if (!Within(p_.columns[Ix(c)], p_.columns[Ix(c2)], rowAlive)) continue;
          KillColumn(c);  // c2 covers as much for no more weight
          ++stats_.columnsDominated;
          changed = true;
          break;
        }
      }
    }
  }

  // Most new rows first, then least weight; afterwards every column whose rows the others cover
  // is dropped, heaviest first.
  std::vector<std::int32_t> Greedy(const std::vector<std::int32_t>& cols) {
    std::vector<std::int32_t> covered(Ix(p_.rows), 0);
    std::vector<std::int32_t> gain(colAlive_.size(), 0);
    using Entry = std::tuple<std::int32_t, std::int32_t, std::int32_t>;  // gain, -weight, -c
    std::priority_queue<Entry> queue;
    for (const std::int32_t c : cols) {
      gain[Ix(c)] = colCount_[Ix(c)];
      queue.emplace(gain[Ix(c)], -p_.weight[Ix(c)], -c);
    }
    std::vector<std::int32_t> picked;
    while (!queue.empty()) {
      const auto [g, w, negC] = queue.top();
      queue.pop();
      const std::int32_t c = -negC;
      if (g != gain[Ix(c)]) {
        if (gain[Ix(c)] > 0) queue.emplace(gain[Ix(c)], w, negC);
        continue;
      }
      if (g == 0) break;
      picked.push_back(c);
      for (const std::int32_t r : p_.columns[Ix(c)]) {
        if (!rowAlive_[Ix(r)] || covered[Ix(r)]++ > 0) continue;
        for (const std::int32_t c2 : rowCols_[Ix(r)])
          if (colAlive_[Ix(c2)]) --gain[Ix(c2)];
      }
    }
    std::ranges::sort(picked, [&](std::int32_t a, std::int32_t b) {
      return p_.weight[Ix(a)] != p_.weight[Ix(b)] ? p_.weight[Ix(a)] > p_.weight[Ix(b)] : a < b;
    });
    std::vector<std::int32_t> kept;
    for (const std::int32_t c : picked) {
      const bool needed = std::ranges::any_of(p_.columns[Ix(c)], [&](std::int32_t r) {
        return rowAlive_[Ix(r)] && covered[Ix(r)] == 1;
      });
      if (needed) {
        kept.push_back(c);
      } else {
        for (const std::int32_t r : p_.columns[Ix(c)])
          if (rowAlive_[Ix(r)]) --covered[Ix(r)];
      }
    }
    std::ranges::sort(kept);
    return kept;
  }

  // Rows no two of which share an alive column, fewest columns first.
  std::int64_t Packing(std::vector<std::int32_t> rows) const {
    std::ranges::sort(rows, [&](std::int32_t a, std::int32_t b) {
      return rowCount_[Ix(a)] != rowCount_[Ix(b)] ? rowCount_[Ix(a)] < rowCount_[Ix(b)] : a < b;
    });
    std::vector<char> used(colAlive_.size(), 0);
    std::int64_t count = 0;
    for (const std::int32_t r : rows) {
      const bool free = std::ranges::none_of(
          rowCols_[Ix(r)], [&](std::int32_t c) { return colAlive_[Ix(c)] && used[Ix(c)]; });
      if (!free) continue;
      ++count;
      for (const std::int32_t c : rowCols_[Ix(r)]) used[Ix(c)] = 1;
    }
    return count;
  }

  // True when every column of `cover` has the least weight of the core: with as many columns as
  // the packing bound, no cover can then be lighter.
  bool Lightest(const std::vector<std::int32_t>& cover,
                const std::vector<std::int32_t>& cols) const {
    std::int32_t least = INT32_MAX;
    for (const std::int32_t c : cols) least = std::min(least, p_.weight[Ix(c)]);
    return std::ranges::all_of(cover, [&](std::int32_t c) { return p_.weight[Ix(c)] == least; });
  }

  // True when the solver proved `best` optimal; otherwise `best` is the best found (at least
  // the greedy cover) and `bound` a bound on its column count.
  bool Solver(const std::vector<std::int32_t>& rows, const std::vector<std::int32_t>& cols,
              const std::vector<std::int32_t>& greedy, std::int64_t packing,
              std::vector<std::int32_t>& best, std::int64_t& bound) {
    ++stats_.solverRuns;
    std::int64_t maxWeight = 0;
    for (const std::int32_t c : cols)
      maxWeight = std::max<std::int64_t>(maxWeight, p_.weight[Ix(c)]);
    const double big =
        static_cast<double>(static_cast<std::int64_t>(greedy.size()) * maxWeight + 1);
    std::vector<std::int32_t> rowIndex(Ix(p_.rows), -1);
    for (std::size_t i = 0; i < rows.size(); ++i)
      rowIndex[Ix(rows[i])] = static_cast<std::int32_t>(i);
    // Every core row needs a chosen column: sum of its columns >= 1.
    std::vector<std::vector<int>> rowColumns(rows.size());
    std::vector<double> objective, start(cols.size(), 0.0);
    for (std::size_t j = 0; j < cols.size(); ++j) {
      const std::int32_t c = cols[j];
      for (const std::int32_t r : p_.columns[Ix(c)])
        if (rowIndex[Ix(r)] >= 0) rowColumns[Ix(rowIndex[Ix(r)])].push_back(static_cast<int>(j));
      objective.push_back(big + p_.weight[Ix(c)]);
      if (std::ranges::binary_search(greedy, c)) start[j] = 1.0;
    }
    solver::ProgramRows entries;
    for (std::vector<int>& index : rowColumns) {
      std::vector<double> value(index.size(), 1.0);
      entries.Add(index, value, 1.0, solver::kInfinity);
    }
    solver::ZeroOneProgram program(static_cast<int>(cols.size()), objective, entries,
                                   /*columnOrdered=*/true);
    // The bound of a stopped search comes from the linear relaxation, solved to the end on a
    // copy (the solver's own start stays as it was), and never from the solver's tree: a linear
    // program cut short by the clock can look infeasible there.
    std::int64_t floorBound = packing;
    if (const solver::Relaxation relaxation = program.SolveRelaxation(control_.SecondsLeft());
        relaxation.optimal)
      floorBound = std::max(
          floorBound, static_cast<std::int64_t>(std::floor(relaxation.objective / big + 1e-9)));
    const auto fixed = static_cast<std::int64_t>(chosen_.size());
    solver::SearchOptions options;
    options.start = &start;
    options.seconds = control_.SecondsLeft();
    options.onEvent = SolverEvents(control_, what_, big, fixed,
                                   static_cast<std::int64_t>(greedy.size()), floorBound, stats_);
    const solver::SearchResult result = program.Search(options);
    // The solver's own clock may run out a moment before ours: that is the time limit too.
    if (!control_.Ended() && (!result.provenOptimal || control_.SecondsLeft() <= 0))
      control_.EndByTime();
    const bool solved = !result.solution.empty();
    std::vector<std::int32_t> found;
    if (solved)
      for (std::size_t j = 0; j < cols.size(); ++j)
        if (result.solution[j] > 0.5) found.push_back(cols[j]);
    if (!found.empty() && Covers(found, rows) && Cheaper(found, greedy)) best = found;
    // A proof counts only while time is left: past the deadline the linear programs were cut
    // short, and nodes pruned on them prove nothing.
    if (result.provenOptimal && !control_.Ended() && control_.SecondsLeft() > 0 && solved) {
      bound = static_cast<std::int64_t>(best.size());
      return true;
    }
    bound = std::min(floorBound, static_cast<std::int64_t>(best.size()));
    return false;
  }

  // The branch and bound of cover_search.h on the core, for ownShare_ of the time left. Each
  // column costs kColumnCost plus its weight, which orders covers by columns, then weight.
  // True when it proved `best` optimal; otherwise `best` is the better of its best and the
  // one given, and `bound` the larger of the given bound and its root's.
  bool OwnSearch(const std::vector<std::int32_t>& rows, const std::vector<std::int32_t>& cols,
                 std::vector<std::int32_t>& best, std::int64_t& bound) {
    static constexpr std::int64_t kColumnCost = std::int64_t{1} << 32;
    std::vector<std::int64_t> cost(colAlive_.size(), 0);
    for (const std::int32_t c : cols) cost[Ix(c)] = kColumnCost + p_.weight[Ix(c)];
    std::vector<char> inCore(colAlive_.size(), 0);
    for (const std::int32_t c : cols) inCore[Ix(c)] = 1;
    CoverRows matrix;
    matrix.reserve(rows.size());
    std::int64_t entries = 0;
    for (const std::int32_t r : rows) {
      std::vector<std::int32_t> row;
      for (const std::int32_t c : rowCols_[Ix(r)])
        if (inCore[Ix(c)]) row.push_back(c);
      entries += static_cast<std::int64_t>(row.size());
      matrix.push_back(std::move(row));
    }
    const auto fixed = static_cast<std::int64_t>(chosen_.size());
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(control_.SecondsLeft() * ownShare_));
    bool timeUp = false;
    const CoverSearchPoll poll = [&](std::int64_t bestCost, std::int64_t rootBound,
                                     std::uint64_t nodes) {
      if (control_.Check(what_, fixed + bestCost / kColumnCost, fixed + rootBound / kColumnCost,
                         nodes))
        return true;
      if ((nodes & 63u) == 0 && std::chrono::steady_clock::now() >= deadline) timeUp = true;
      return timeUp;
    };
    CoverSearchParams ps;
    ps.gimpel = gimpel_;
    ps.lagrangianSteps = lagrangianSteps_;
    ps.rootLagrangianSteps = rootLagrangianSteps_;
    ps.rootHeuristic = heuristicRounds_ >= 0 && entries >= heuristicMinEntries_;
    ps.heuristicRounds = std::max(heuristicRounds_, 0);
    ps.heuristicTime = std::chrono::duration<double>(control_.SecondsLeft() * ownShare_ / 2);
    const auto given = static_cast<std::int64_t>(best.size());
    const CoverSearchResult found = SearchCover(std::move(matrix), cost, best, poll, ps);
    stats_.searchNodes += static_cast<std::int64_t>(found.nodes);
    stats_.gimpel += found.gimpel;
    stats_.lagrangian += found.lagrangian;
    if (found.heuristicCost >= 0) {
      stats_.heuristicGain += given - found.heuristicCost / kColumnCost;
      stats_.heuristicDropped += found.heuristicDropped;
      stats_.heuristicProved += found.heuristicProved ? 1 : 0;
    }
    best = found.cover;
    if (found.proven) {
      bound = static_cast<std::int64_t>(best.size());
      return true;
    }
    bound = std::max(bound, found.bound / kColumnCost);
    return false;
  }

  bool Covers(const std::vector<std::int32_t>& cover, const std::vector<std::int32_t>& rows) const {
    std::vector<char> hit(Ix(p_.rows), 0);
    for (const std::int32_t c : cover)
      for (const std::int32_t r : p_.columns[Ix(c)]) hit[Ix(r)] = 1;
    return std::ranges::all_of(rows, [&](std::int32_t r) { return hit[Ix(r)] != 0; });
  }
  bool Cheaper(const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b) const {
    const auto weight = [&](const std::vector<std::int32_t>& cover) {
      std::int64_t w = 0;
      for (const std::int32_t c : cover) w += p_.weight[Ix(c)];
      return w;
    };
    return a.size() != b.size() ? a.size() < b.size() : weight(a) <= weight(b);
  }

  const CoverProblem& p_;
  std::string_view what_;
  OptimumControl& control_;
  OptimumStats& stats_;
  std::vector<char> colAlive_, rowAlive_;
  std::vector<std::vector<std::int32_t>> rowCols_;  // each row's columns, increasing
  std::vector<std::int32_t> colCount_, rowCount_;  // alive rows of a column, alive columns of a row
  std::vector<std::int32_t> chosen_;
  double ownShare_;
  bool useSolver_;
  bool gimpel_;
  int lagrangianSteps_, rootLagrangianSteps_, heuristicRounds_;
  std::int64_t heuristicMinEntries_;
};

}  // namespace

CoverSolution SolveCover(const CoverProblem& problem, bool reduce, std::string_view what,
                         OptimumControl& control, OptimumStats& stats, double ownShare,
                         bool useSolver, bool gimpel, int lagrangianSteps, int rootLagrangianSteps,
                         int heuristicRounds, std::int64_t heuristicMinEntries) {
  return Cover(problem, what, control, stats, ownShare, useSolver, gimpel, lagrangianSteps,
               rootLagrangianSteps, heuristicRounds, heuristicMinEntries)
      .Solve(reduce);
}

}  // namespace velmor::engine::detail
