// search/detail/cost_bound.h — a lower bound of the cost of every completion of a partial choice.
//
// The state is a partial choice in one group: some columns assigned a candidate, the others
// open. Bound() is a lower bound of the closed-form cost (search_problem.h) of every completion;
// once every column of the group is assigned it equals that cost exactly. Assign and Unassign
// update the state in O(functions of the column x terms above its candidates); Unassign undoes
// the latest Assign still in effect (last in, first out).
//
// Also keeps a 128-bit key of the state (zobrist): the terms present per function and the
// columns assigned. Completions depend on nothing else, so states with equal keys have the same
// completions; two different states share a key with odds near 2^-128.
#pragma once

#include <cstdint>
#include <vector>

#include "search/detail/search_problem.h"
#include "workspace/index.h"

namespace velmor::engine::detail {

struct StateKey {
  std::uint64_t a = 0, b = 0;
  friend bool operator==(const StateKey&, const StateKey&) = default;
  StateKey& operator^=(const StateKey& o) {
    a ^= o.a;
    b ^= o.b;
    return *this;
  }
};
struct StateKeyHash {
  std::size_t operator()(const StateKey& k) const { return static_cast<std::size_t>(k.a); }
};

class CostBound {
 public:
  // With `progress`, a stop or the time limit ends the construction early (PollStop): the bound
  // is then incomplete, to be dropped, and progress->StopRequested() is true.
  explicit CostBound(const SearchProblem& problem, ProgressReporter* progress = nullptr);

  // Makes `group` the columns the bound speaks of. REQUIRES: no column assigned.
  void BeginGroup(const Ids& group);
  // The functions held by the group's columns, increasing.
  [[nodiscard]] const std::vector<int>& Funcs() const { return funcs_; }

  // REQUIRES: col open, 0 <= pick < cols[col].picks.size().
  void Assign(std::int32_t col, std::int32_t pick);
  void Unassign(std::int32_t col);
  // The pick in effect for col, -1 when open.
  [[nodiscard]] std::int32_t Assigned(std::int32_t col) const { return assigned_[Ix(col)]; }

  // The bound, summed over Funcs(); stops adding once it reaches `stop`.
  [[nodiscard]] std::int64_t Bound(std::int64_t stop);
  // The share of function f in Bound.
  [[nodiscard]] std::int64_t Share(int f);

  [[nodiscard]] StateKey Key() const {
    StateKey k = presentKey_;
    k ^= assignedKey_;
    return k;
  }

 private:
  // A place: an open column holding f. Some minimal chosen term of f will lie at or inside its
  // candidate, so it needs one of the terms of `down`: the pool terms of f at or inside any of
  // its candidates.
  struct Place {
    int f;
    std::int32_t col;
    Ids down;
  };
  [[nodiscard]] std::size_t At(std::int32_t term, int f) const {
    return Ix(term) * Ix(width_) + static_cast<std::size_t>(f);
  }
  // Counts a need for one of the terms `down`: 1 when no need counted before can be met by one
  // of them (they are then claimed for this one), else 0.
  int ClaimNeed(const Ids& down);

  const SearchProblem& p_;
  const int width_;
  std::vector<Ids> poolDown_;               // (a, f): a and the pool terms of f inside it
  std::vector<std::vector<Place>> places_;  // column: one per function it holds
  std::vector<Ids> colSup_;                 // column: terms strictly above any of its candidates
  std::vector<std::int32_t> inside_;  // (a, f): open columns holding f with a candidate inside a
  std::vector<std::int32_t> count_;   // (a, f): assigned columns holding f that chose a
  std::vector<Ids> present_;          // f: terms with count > 0, in the order they came
  Ids assigned_;
  std::vector<std::uint64_t> mark_;
  std::uint64_t stamp_ = 0;
  Ids unsafe_;
  std::vector<int> funcs_;
  std::vector<std::vector<const Place*>> groupPlaces_;  // f: the group's places, smaller first
  std::vector<StateKey> termKey_, colKey_;
  StateKey presentKey_, assignedKey_;
};

}  // namespace velmor::engine::detail
