// covering/cover_search.h — a branch and bound for unate covering (least total cost).
//
// Every node first reduces its matrix (essential columns, row and column dominance, see
// cover_reduce.h) and bounds it by independent rows (and, when asked, the Lagrangian bound); a node
// that cannot beat the best cover found is cut. Then, in this order: Gimpel's reduction when a row
// allows it (one child); a matrix that falls apart into blocks with no column in common is solved
// block by block; else the node branches on its shortest row: child i takes the row's i-th column
// and leaves out the ones before it, cheapest and widest columns first, so the branches are
// disjoint and the first dive is a greedy cover. A search that is stopped, or that would hold more
// than `maxHeldEntries` matrix entries over the nodes on its path, returns the best cover found,
// not proven. With `rootHeuristic`, the root's bound and first cover come from LagrangianCover
// (cover_heuristic.h), and the columns it drops are left out of the search.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "covering/cover_reduce.h"

namespace velmor::covering {

struct CoverSearchParams {
  std::int64_t maxHeldEntries = 40'000'000;  // about 160 MB of rows on the current path
  bool branchOnColumn = true;                // false: branch on the shortest row's columns
  bool gimpel = true;                        // false: no Gimpel's reduction (for measurement)
  // Subgradient steps of the Lagrangian bound at each node that independent rows do not cut
  // (0: independent rows alone).
  int lagrangianSteps = 0;
  // The same at the root alone, where a better bound is worth more steps (0: none).
  int rootLagrangianSteps = 0;
  // With root steps: the root's bound comes from LagrangianCover (cover_heuristic.h), which also
  // builds covers from the prices, runs this many local search rounds and drops the columns that
  // no cheaper cover holds, before the branch and bound starts from its best cover.
  bool rootHeuristic = false;
  int heuristicRounds = 0;
  // Its local search ends after this long (0: when the rounds say so).
  std::chrono::duration<double> heuristicTime{0};
};

struct CoverSearchResult {
  std::vector<std::int32_t> cover;  // increasing; the start cover unless a cheaper one was found
  std::int64_t cost = 0;
  bool proven = false;     // no cover is cheaper
  std::int64_t bound = 0;  // no cover costs less (the root's bound, or `cost` when proven)
  std::uint64_t nodes = 0;
  std::int64_t gimpel = 0;      // reductions applied
  std::int64_t blocks = 0;      // nodes split into independent blocks
  std::int64_t lagrangian = 0;  // nodes where the Lagrangian bound beat independent rows
  // The root heuristic: the cost of its best cover (-1: not run), the columns it dropped, and
  // whether its bound or its dropped columns proved that cover.
  std::int64_t heuristicCost = -1;
  std::int64_t heuristicDropped = 0;
  bool heuristicProved = false;
};

// Called at every node with the best cost so far, the root's bound and the nodes searched;
// answering true stops the search.
using CoverSearchPoll = std::function<bool(std::int64_t best, std::int64_t bound, std::uint64_t)>;

// REQUIRES: `start` (increasing) covers every row; every column of `rows` has a cost >= 0.
[[nodiscard]] CoverSearchResult SearchCover(CoverRows rows, const std::vector<std::int64_t>& cost,
                                            std::vector<std::int32_t> start,
                                            const CoverSearchPoll& poll,
                                            const CoverSearchParams& ps = {});

}  // namespace velmor::covering
