// covering/cover_heuristic.h — covers and a bound from Lagrangian row prices, for the root of
// the branch and bound (the matrix form of cover_reduce.h).
//
// The subgradient steps of LagrangianBound run towards the cheapest cover found so far; after
// each of the first 20 steps and every tenth one a greedy cover is built on the reduced costs (cost
// less the prices of the column's rows): the column of least reduced cost per row still open is
// taken (a column of negative reduced cost counts more the more open rows it has), then every
// column whose rows the others cover is dropped, dearest first. Then, from the prices of the best
// bound, rounds of a local search: a random share of the current cover's columns is taken out, the
// open rows are covered again greedily on slightly perturbed costs, and the result becomes the
// current cover when it costs no more. Last, with those prices, a column whose reduced cost lifts
// the bound to the cheapest cover found is dropped: no cheaper cover holds it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "covering/cover_reduce.h"

namespace velmor::covering {

struct LagrangianCoverParams {
  int steps = 300;  // subgradient steps, each followed by a greedy cover
  int rounds = 0;   // the local search ends after this many rounds in a row found no cheaper cover
  std::uint64_t seed = 1;  // of the local search (the result is the same for the same seed)
};

struct LagrangianCoverResult {
  std::int64_t bound = 0;           // no cover costs less (rounded as LagrangianBound)
  std::vector<std::int32_t> cover;  // increasing: the start unless a cheaper one was found
  std::int64_t cost = 0;
  // Columns that no cover cheaper than `cost` holds (increasing); when some row has no column
  // outside them, `cost` is the least (`optimal`).
  std::vector<std::int32_t> dropped;
  bool optimal = false;
  std::int64_t improvedBySteps = 0;   // greedy covers after a step that beat the best so far
  std::int64_t improvedByRounds = 0;  // local search rounds that beat it
};

// REQUIRES: `start` (increasing) covers every row; every column of `rows` has a cost >= 0.
// `stop`, when given, is asked before every step and round; once it says yes, the results so far
// are returned (each is valid).
[[nodiscard]] LagrangianCoverResult LagrangianCover(const CoverRows& rows,
                                                    const std::vector<std::int64_t>& cost,
                                                    std::vector<std::int32_t> start,
                                                    const LagrangianCoverParams& ps,
                                                    const std::function<bool()>& stop = {});

}  // namespace velmor::covering
