// search/detail/branch_and_bound.h — the first cheapest choice of one group, by depth-first
// branch and bound over the group's columns.
#pragma once

#include <cstdint>

#include "search/detail/cost_bound.h"
#include "search/detail/search_control.h"
#include "search/detail/search_problem.h"
#include "search/variant_search.h"

namespace velmor::engine::detail {

struct GroupOutcome {
  std::int64_t cost = 0;    // the cost of the choice returned
  std::int64_t bound = 0;   // a lower bound of the group's least cost; equal to cost when proven
  bool firstProven = true;  // the choice is the first of least cost (false only after a stop)
  bool finished = true;     // false: the node budget ran out first, and the rest means nothing
};

// Writes choice[col] (an index into cols[col].picks) for every column of `group`: the group's
// choice of least cost that comes first in variant order (the column with the largest index is
// the most significant digit). After a stop, the best choice found so far.
// REQUIRES: bound.BeginGroup(group) and no column assigned; choice has a slot per column.
// Uses ps.prune, ps.lookAhead and ps.remember. With a nodeBudget above 0 the search gives up
// after that many nodes, or (groups of up to 120,000 candidates) the look-ahead work of that many
// middling nodes (finished = false).
GroupOutcome SearchGroupByBranching(const SearchProblem& problem, CostBound& bound,
                                    const Ids& group, const VariantSearchParams& ps,
                                    SearchControl& control, Ids& choice,
                                    std::uint64_t nodeBudget = 0);

// The same where the group's least cost is known: `least`, with `choice` one choice of that cost
// (the group's slots). Only the second pass runs: the first choice of that cost, built digit by
// digit; after a stop, a choice of that cost (firstProven false). Uses ps.lookAhead and
// ps.remember. With a nodeBudget above 0 it gives up as SearchGroupByBranching does (finished
// false), with a choice of that cost.
GroupOutcome FirstChoiceOfCost(const SearchProblem& problem, CostBound& bound, const Ids& group,
                               const VariantSearchParams& ps, SearchControl& control, Ids& choice,
                               std::int64_t least, std::uint64_t nodeBudget = 0);

}  // namespace velmor::engine::detail
