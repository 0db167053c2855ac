// search/detail/milp_search.h — the first cheapest choice of one group through an exact 0-1
// program solved by COIN-OR CBC; the same contract as SearchGroupByBranching.
//
// Variables: x(c, k) = column c takes candidate k; y(a, f) = term a is a minimal chosen term of
// function f, for the pool terms of f (candidates of columns holding f).
//   sum_k x(c, k) = 1                                   every column takes one candidate
//   x(c, k) <= sum of y(b, f) over the pool terms b of f at or inside candidate k, for every f
//     the column holds                                  a chosen term lies on a minimal one
//   y(a, f) <= sum of x(c, k) over the columns c holding f whose candidate k is a
//                                                       a minimal term is chosen
// minimize sum y. At an optimum the y are exactly the minimal chosen terms per function, so the
// optimum is the least closed-form cost.
#pragma once

#include "search/detail/branch_and_bound.h"

namespace velmor::engine::detail {

// Uses ps.relaxationFirstFrom, ps.solverRootTimes and ps.solverMarginTimes; where the solver
// does not start or does not finish, the branch and bound (default switches) searches the group
// (a stopped one keeps the solver's choice where it costs less).
// least >= 0: the group's least cost is known to be `least`, and `choice` holds a choice of that
// cost: stage 1 still runs (its objective gives a choice of that cost with small digits), then
// stage 2; that choice stands where the solver stops, and FirstChoiceOfCost takes it on where
// the solver does not finish.
GroupOutcome SearchGroupByMilp(const SearchProblem& problem, CostBound& bound, const Ids& group,
                               const VariantSearchParams& ps, SearchControl& control, Ids& choice,
                               std::int64_t least = -1);

}  // namespace velmor::engine::detail
