// search/detail/cover_view.h — a group's search seen as a unate covering problem: a cheap choice
// and a lower bound from the covering core of optimum/.
//
// Rows: (column c, function f) for every column of the group and function it holds. Columns:
// (term b, f) for the pool terms b of f (candidates of the group's columns holding f), each
// costing 1. Row (c, f) is covered by (b, f) when b is at or inside a candidate of c (every
// literal of b is in it).
//
// A lower bound. In a choice, every column's chosen term lies on a minimal chosen term of each of
// its functions, and the closed-form cost counts exactly those (term, function) pairs: they cover
// every row. So the least cover costs no more than the least choice.
//
// A choice. Each column takes the candidate whose (term, f) pairs the cover holds for most of
// its functions, the first such candidate on a tie; the choice is costed by the closed form. Where
// every column finds a candidate with all its pairs in the cover, the chosen terms of f are among
// the cover's terms of f and the choice costs no more than the cover. With one function and no
// candidate inside another (the symmetric functions), the two problems are the same.
#pragma once

#include <cstdint>

#include "search/detail/cost_bound.h"
#include "search/detail/search_control.h"
#include "search/detail/search_problem.h"

namespace velmor::engine::detail {

struct CoverViewOutcome {
  bool searched = false;   // false: the group was too large to build, or a stop came first
  std::int64_t cost = 0;   // the closed-form cost of `choice`
  std::int64_t bound = 0;  // a lower bound of the group's least cost (0 when not searched)
  Ids choice;              // per column of the problem (only the group's slots are written)
  std::uint64_t nodes = 0;
  bool heuristic = false;  // the covers from the root's prices were tried
};

// Searches the group's covering problem for at most `nodeBudget` nodes of the covering search
// (and until `seconds` have passed, when above 0; a stop of the search ends it too); with at
// least `heuristicFrom` entries, the covers of its root's prices come first (for at most half
// of those seconds). REQUIRES: no column of the group assigned in `bound`; the bound is left so.
[[nodiscard]] CoverViewOutcome SearchCoverView(const SearchProblem& problem, CostBound& bound,
                                               const Ids& group, SearchControl& control,
                                               std::uint64_t nodeBudget, double seconds,
                                               std::size_t heuristicFrom);

}  // namespace velmor::engine::detail
