// Two passes over the group's columns with several candidates (columns with one take it):
// 1. The least cost, by depth-first search in any order. Below each node, every open candidate
//    whose choice alone lifts the bound to the best so far is dropped (look-ahead), a column left
//    with one candidate takes it, and the column with fewest candidates left is branched on,
//    its candidates by increasing bound. States already searched through for a cost (same terms
//    present, same columns assigned, see CostBound::Key) are not searched again: the memo is the
//    group's own, as a state key says nothing of the group it belongs to.
// 2. Unless the first choice already has that cost, the first choice with it is built digit by
//    digit, most significant first: each digit takes its smallest candidate for which the same
//    search still finds a completion at that cost. Ties thus go to the smaller variant number.
// Without pruning every choice is costed in variant order: the reference for the rest.
#include "search/detail/branch_and_bound.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velmor::engine::detail {

namespace {

constexpr std::size_t kMaxRemembered = std::size_t{1} << 20;  // states kept, about 60 MB
// With a node budget, the look-ahead's work counts too: a large group can spend seconds in the
// look-ahead of its first few nodes. Per node of the budget, this many visits of the bound's
// places (a candidate of a column costs the column's functions times the group's columns).
// Groups with more candidates than kWorkBudgetUpTo keep the node budget alone: the solver's
// program for them (hundreds of thousands of variables) takes longer to build and relax than
// most time limits leave, and its start runs past a time limit; the branch and bound answers to
// the clock.
constexpr std::uint64_t kWorkPerNode = 20'000;
constexpr std::size_t kWorkBudgetUpTo = 120'000;

using Candidates = std::vector<std::pair<std::int64_t, std::int32_t>>;  // (bound, pick)

class BranchAndBound {
 public:
  BranchAndBound(const SearchProblem& problem, CostBound& bound, const Ids& group,
                 const VariantSearchParams& ps, SearchControl& control, std::uint64_t budget)
      : p_(problem), bound_(bound), group_(group), ps_(ps), control_(control), budget_(budget) {
    removed_.resize(p_.cols.size());
    std::size_t candidates = 0;
    for (const std::int32_t c : group_) {
      removed_[Ix(c)].assign(p_.cols[Ix(c)].picks.size(), 0);
      candidates += p_.cols[Ix(c)].picks.size();
    }
    workBudget_ = candidates <= kWorkBudgetUpTo ? budget_ * kWorkPerNode : 0;
    found_.assign(p_.cols.size(), 0);
  }

  // least >= 0: the group's least cost is known to be `least`, and `choice` holds a choice of
  // that cost; only the first choice of that cost is searched for.
  GroupOutcome Run(Ids& choice, std::int64_t least = -1) {
    const Ids known = choice;
    // Columns with one candidate take it for good; order_: the others, most significant first.
    for (auto it = group_.rbegin(); it != group_.rend(); ++it) {
      if (p_.cols[Ix(*it)].picks.size() == 1)
        AssignOnTrail(*it, 0);
      else
        order_.push_back(*it);
    }
    const std::size_t fixedMark = assignTrail_.size();
    GroupOutcome out;
    out.bound = bound_.Bound(INT64_MAX);
    rootBound_ = out.bound;
    // The first choice is the starting best, as the method's first variant.
    for (const std::int32_t c : order_) AssignOnTrail(c, 0);
    out.cost = bound_.Bound(INT64_MAX);
    UndoTo(fixedMark, 0);
    for (const std::int32_t c : group_) choice[Ix(c)] = std::max(bound_.Assigned(c), 0);

    if (order_.empty()) {
      out.bound = out.cost;
    } else if (least >= 0) {
      rootBound_ = least;
      if (out.cost > least) {
        ++control_.Stats().coverTieSearched;
        out.cost = out.bound = least;
        for (const std::int32_t c : group_) found_[Ix(c)] = known[Ix(c)];
        FirstOfCost(out, choice);
      } else {
        out.bound = out.cost;  // the first choice has the least cost: it is the first of it
      }
    } else if (!ps_.prune) {
      Enumerate(out, choice);
    } else {
      limit_ = out.cost;
      const bool better = Solve(false);
      if (stop_) {
        out.cost = limit_;
        out.firstProven = !better;
        if (better) Take(found_, choice);
      } else {
        out.cost = out.bound = limit_;
        if (better) FirstOfCost(out, choice);
      }
    }
    UndoTo(0, 0);
    out.finished = !outOfBudget_;
    return out;
  }

 private:
  void AssignOnTrail(std::int32_t col, std::int32_t pick) {
    bound_.Assign(col, pick);
    assignTrail_.push_back(col);
  }
  void UndoTo(std::size_t assignMark, std::size_t removedMark) {
    while (assignTrail_.size() > assignMark) {
      bound_.Unassign(assignTrail_.back());
      assignTrail_.pop_back();
    }
    while (removedTrail_.size() > removedMark) {
      const auto [col, pick] = removedTrail_.back();
      removed_[Ix(col)][Ix(pick)] = 0;
      removedTrail_.pop_back();
    }
  }
  void Take(const Ids& from, Ids& choice) const {
    for (const std::int32_t c : group_) choice[Ix(c)] = from[Ix(c)];
  }

  // Builds the first choice of cost limit_ digit by digit (limit_ then looks below limit_ + 1).
  void FirstOfCost(GroupOutcome& out, Ids& choice) {
    limit_ = out.cost + 1;
    for (const std::int32_t col : order_) {
      const auto count = static_cast<std::int32_t>(p_.cols[Ix(col)].picks.size());
      for (std::int32_t pick = 0; pick < count; ++pick) {
        // found_ agrees with every digit fixed so far.
        const bool completes = pick == found_[Ix(col)];
        AssignOnTrail(col, pick);
        if (completes || Solve(true)) break;
        UndoTo(assignTrail_.size() - 1, removedTrail_.size());
        if (stop_) break;
      }
      if (stop_) {
        // The cost is proven least; the choice may not be the first of that cost.
        Take(found_, choice);
        out.firstProven = false;
        return;
      }
    }
    for (const std::int32_t c : group_) choice[Ix(c)] = bound_.Assigned(c);
  }

  // Below the current state: drops every candidate of an open column whose choice alone lifts
  // the bound to limit_, and assigns a column left with one candidate, until nothing changes.
  // Then names the column to branch on: the one with fewest candidates left (ties: the first in
  // order_), its candidates by increasing bound. col = -1 when every column is assigned. False
  // when some column has no candidate left: no completion beats limit_.
  bool Choose(std::int32_t& col, Candidates& picks) {
    col = -1;
    if (!ps_.lookAhead) {
      for (const std::int32_t c : order_) {
        if (bound_.Assigned(c) >= 0) continue;
        col = c;
        const auto count = static_cast<std::int32_t>(p_.cols[Ix(c)].picks.size());
        for (std::int32_t pick = 0; pick < count; ++pick)
          if (!removed_[Ix(c)][Ix(pick)]) picks.emplace_back(0, pick);
        return true;
      }
      return true;
    }
    Candidates viable;
    std::vector<std::int64_t>& share = share_;
    share.resize(Ix(p_.width) + 1);
    for (bool changed = true; changed;) {
      changed = false;
      col = -1;
      // A choice changes only the shares of the column's own functions.
      std::int64_t base = 0;
      for (const int f : bound_.Funcs()) base += share[Ix(f)] = bound_.Share(f);
      for (const std::int32_t c : order_) {
        if (bound_.Assigned(c) >= 0) continue;
        // A stop ends the search with the best found so far; this node is left unexplored,
        // which is no proof that it holds nothing better.
        if (control_.Poll(limit_, rootBound_)) {
          stop_ = true;
          return false;
        }
        viable.clear();
        const auto count = static_cast<std::int32_t>(p_.cols[Ix(c)].picks.size());
        if (workBudget_ > 0) {
          work_ += static_cast<std::uint64_t>(count) *
                   static_cast<std::uint64_t>(std::popcount(p_.cols[Ix(c)].funcs)) * group_.size();
          if (work_ > workBudget_) {  // unwinds as a stop does
            outOfBudget_ = stop_ = true;
            return false;
          }
        }
        for (std::int32_t pick = 0; pick < count; ++pick) {
          if (removed_[Ix(c)][Ix(pick)]) continue;
          bound_.Assign(c, pick);
          std::int64_t b = base;
          for (FuncSet s = p_.cols[Ix(c)].funcs; s != 0; s &= s - 1) {
            const int f = std::countr_zero(s);
            b += bound_.Share(f) - share[Ix(f)];
          }
          bound_.Unassign(c);
          if (b >= limit_) {
            removed_[Ix(c)][Ix(pick)] = 1;
            removedTrail_.emplace_back(c, pick);
          } else {
            viable.emplace_back(b, pick);
          }
        }
        if (viable.empty()) return false;
        if (viable.size() == 1) {
          AssignOnTrail(c, viable[0].second);
          base = 0;
          for (const int f : bound_.Funcs()) base += share[Ix(f)] = bound_.Share(f);
          if (base >= limit_) return false;
          changed = true;
        } else if (col < 0 || viable.size() < picks.size()) {
          col = c;
          picks = viable;
        }
      }
    }
    std::ranges::sort(picks);
    return true;
  }

  // Searches the completions of the current state for one costing less than limit_. With
  // firstOnly it ends at the first one found; otherwise limit_ drops to each one found. The last
  // one found is in found_. The state is as before on return. Ends early on a stop (stop_).
  bool Solve(bool firstOnly) {
    struct Frame {
      std::int32_t col = -1;
      Candidates picks;  // in try order
      std::size_t next = 0;
      std::size_t assignMark = 0, removedMark = 0;  // trail sizes below the node's own changes
      StateKey key;
    };
    const std::size_t baseAssign = assignTrail_.size(), baseRemoved = removedTrail_.size();
    std::vector<Frame> frames;
    bool found = false, done = false;
    const auto visit = [&] {
      if (control_.Node(limit_, rootBound_)) {
        stop_ = done = true;
        return;
      }
      if (budget_ > 0 && ++nodes_ > budget_) {  // unwinds as a stop does
        outOfBudget_ = stop_ = done = true;
        return;
      }
      if (bound_.Bound(limit_) >= limit_) return;
      const StateKey key = bound_.Key();
      if (ps_.remember) {
        const auto it = searched_.find(key);
        if (it != searched_.end() && it->second >= limit_) return;
      }
      Frame fr;
      if (!Choose(fr.col, fr.picks)) {
        if (stop_) done = true;
        return;
      }
      if (fr.col < 0) {
        ++control_.Stats().visited;
        found = true;
        for (const std::int32_t c : group_) found_[Ix(c)] = bound_.Assigned(c);
        if (firstOnly)
          done = true;
        else
          limit_ = bound_.Bound(limit_);
        return;
      }
      fr.assignMark = assignTrail_.size();
      fr.removedMark = removedTrail_.size();
      fr.key = key;
      frames.push_back(std::move(fr));
    };
    visit();
    while (!done && !frames.empty()) {
      Frame& fr = frames.back();
      UndoTo(fr.assignMark, fr.removedMark);
      while (fr.next < fr.picks.size() && removed_[Ix(fr.col)][Ix(fr.picks[fr.next].second)])
        ++fr.next;
      if (fr.next == fr.picks.size()) {
        // Every completion of the node was cut or costed: none costs less than limit_.
        if (ps_.remember) {
          if (searched_.size() >= kMaxRemembered) searched_.clear();
          std::int64_t& known = searched_[fr.key];
          known = std::max(known, limit_);
        }
        frames.pop_back();
        continue;
      }
      AssignOnTrail(fr.col, fr.picks[fr.next++].second);
      visit();
    }
    UndoTo(baseAssign, baseRemoved);
    return found;
  }

  // Every choice in variant order, no bound. The first one is the starting best, already
  // counted.
  void Enumerate(GroupOutcome& out, Ids& choice) {
    Ids digit(order_.size(), -1);
    std::size_t level = 0;
    while (true) {
      const std::int32_t col = order_[level];
      if (digit[level] >= 0) bound_.Unassign(col);
      if (++digit[level] == static_cast<std::int32_t>(p_.cols[Ix(col)].picks.size())) {
        digit[level] = -1;
        if (level == 0) break;
        --level;
        continue;
      }
      bound_.Assign(col, digit[level]);
      if (control_.Node(out.cost, rootBound_)) {
        for (std::size_t l = 0; l <= level; ++l) bound_.Unassign(order_[level - l]);
        return;
      }
      if (level + 1 < order_.size()) {
        ++level;
        continue;
      }
      // Digits run least significant last in order_, so a complete choice at a later step has
      // a larger variant number; only a strictly smaller cost replaces the best.
      if (digit != Ids(order_.size(), 0)) ++control_.Stats().visited;
      const std::int64_t cost = bound_.Bound(out.cost);
      if (cost < out.cost) {
        out.cost = cost;
        for (const std::int32_t c : group_) choice[Ix(c)] = bound_.Assigned(c);
      }
    }
    out.bound = out.cost;
  }

  const SearchProblem& p_;
  CostBound& bound_;
  const Ids& group_;
  const VariantSearchParams& ps_;
  SearchControl& control_;

  Ids order_;               // the group's columns with several candidates, significant first
  std::int64_t limit_ = 0;  // Solve looks for a cost below it
  std::int64_t rootBound_ = 0;
  bool stop_ = false;
  const std::uint64_t budget_;  // nodes Solve may visit in all, 0 for no limit
  std::uint64_t nodes_ = 0, work_ = 0, workBudget_ = 0;
  bool outOfBudget_ = false;
  std::vector<std::int64_t> share_;  // f: Share(f) at the state Choose looks from
  Ids found_;                        // per column: the pick of the last completion found
  std::vector<std::vector<std::uint8_t>> removed_;  // per column and pick: dropped by look-ahead
  Ids assignTrail_;
  std::vector<std::pair<std::int32_t, std::int32_t>> removedTrail_;
  std::unordered_map<StateKey, std::int64_t, StateKeyHash> searched_;
};

}  // namespace

GroupOutcome SearchGroupByBranching(const SearchProblem& problem, CostBound& bound,
                                    const Ids& group, const VariantSearchParams& ps,
                                    SearchControl& control, Ids& choice, std::uint64_t nodeBudget) {
  return BranchAndBound(problem, bound, group, ps, control, nodeBudget).Run(choice);
}

GroupOutcome FirstChoiceOfCost(const SearchProblem& problem, CostBound& bound, const Ids& group,
                               const VariantSearchParams& ps, SearchControl& control, Ids& choice,
                               std::int64_t least, std::uint64_t nodeBudget) {
  return BranchAndBound(problem, bound, group, ps, control, nodeBudget).Run(choice, least);
}

}  // namespace velmor::engine::detail
