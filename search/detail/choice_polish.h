// search/detail/choice_polish.h — a group's choice made cheaper one column at a time.
//
// From a complete choice of the group, each column in turn takes the candidate that lowers the
// closed-form cost most (keeping its own on a tie), pass after pass, until a whole pass lowers
// nothing. A move is costed from counts kept per (term, function): the columns holding the
// function that chose the term, and the distinct chosen terms strictly inside it; a term counts
// while it is chosen with nothing chosen inside it. The result is a choice of the group like any
// other, neither the first of its cost nor the least: a starting point for a search, or the best
// found where a search stops.
#pragma once

#include <cstdint>
#include <functional>

#include "search/detail/search_problem.h"

namespace velmor::engine::detail {

// Improves choice[c] for the columns c of `group` (indices into cols[c].picks) and returns the
// closed-form cost of the group's choice left. `stop` is asked every few hundred columns; a true
// answer ends the passes with the cheapest choice so far.
std::int64_t PolishChoice(const SearchProblem& problem, const Ids& group, Ids& choice,
                          const std::function<bool()>& stop);

}  // namespace velmor::engine::detail
