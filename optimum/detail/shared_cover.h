// optimum/detail/shared_cover.h — an exact unate covering: choose columns so that every row has a
// chosen one, with the fewest columns and then the least total weight.
//
// The usual reductions run first, repeated until none applies: a row with a single column makes
// that column chosen (essential); a row whose columns include all of another row's is dropped
// (row dominance); a column whose rows are all in a column of no greater weight is dropped
// (column dominance). What remains, the cyclic core, goes to COIN-OR CBC as a 0-1 program with
// a greedy cover as its first solution. The search stops with the best cover found when
// OptimumControl says so.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "optimum/optimum.h"

namespace velmor::engine::detail {

// Says when the exact search must end (time limit, or the progress callback answering kStop
// or kCancel) and reports its figures meanwhile. Never throws.
class OptimumControl {
 public:
  OptimumControl(ProgressReporter& progress, std::chrono::duration<double> limit);
  // Reports the figures now and then (at once when `now`); true once the search must end.
  bool Check(std::string_view what, std::int64_t best, std::int64_t bound, std::uint64_t nodes,
             bool now = false);
  [[nodiscard]] bool Ended() const { return ended_ != OptimumStatus::kProven; }
  // kProven while not ended, else kTimeLimit or kStopped.
  [[nodiscard]] OptimumStatus Reason() const { return ended_; }
  [[nodiscard]] double SecondsLeft() const;
  void EndByTime() { ended_ = OptimumStatus::kTimeLimit; }

 private:
  ProgressReporter& progress_;
  std::chrono::steady_clock::time_point deadline_;
  OptimumStatus ended_ = OptimumStatus::kProven;
};

struct CoverProblem {
  std::int32_t rows = 0;
  std::vector<std::vector<std::int32_t>> columns;  // each column's rows, increasing
  std::vector<std::int32_t> weight;                // per column, >= 0
};

struct CoverSolution {
  std::vector<std::int32_t> chosen;  // increasing
  bool proven = false;
  std::int64_t countBound = 0;  // no cover has fewer columns
};

// REQUIRES: every row lies in some column. `what` names the problem in the progress text.
// The core goes first to the branch and bound of cover_search.h for `ownShare` of the time left
// (0: not at all), then, unproven, to the solver when `useSolver`, starting from the best cover
// found. The branch and bound's root heuristic runs (heuristicRounds >= 0) on a core of at least
// `heuristicMinEntries` entries.
[[nodiscard]] CoverSolution SolveCover(const CoverProblem& problem, bool reduce,
                                       std::string_view what, OptimumControl& control,
                                       OptimumStats& stats, double ownShare = 0.5,
                                       bool useSolver = true, bool gimpel = true,
                                       int lagrangianSteps = 0, int rootLagrangianSteps = 0,
                                       int heuristicRounds = -1,
                                       std::int64_t heuristicMinEntries = 0);

}  // namespace velmor::engine::detail
