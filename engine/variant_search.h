// engine/variant_search.h — the DNF variant search: the cheapest joint choice of minimal terms.
//
// A variant picks minimal term t_i of every one-term i; variants are numbered in mixed radix,
// one-term 0 fastest: v = sum t_i * P_i, P_0 = 1, P_i = minCount[0] * ... * minCount[i-1].
// Two one-terms with minCount 2 and 3 give (t_0, t_1) = (0,0) (1,0) (0,1) (1,1) (0,2) (1,2).
// Cost of a variant: after MergeSharedTerms over the chosen terms and copies of ones[i].funcs,
// the sum of the flag counts of the sets. Result: the first variant (smallest v) of least cost.
// Writes variantCount (exact product of minCount), bestCost (onesCount * m when there is no
// variant), bestVariant (0 when there is none), chosen (terms and merged sets of bestVariant,
// empty when variantCount is 0) and variantsExamined. Never builds all variants.
//
// How the search stays exact without building the variants:
// - Equal choices. Variants that choose equal terms for every one-term merge alike and cost the
//   same; the first of them takes each term at its first occurrence in the one-term's list.
//   So only the distinct terms of each one-term, at their first occurrence, are tried.
// - Cost per function. MergeSharedTerms treats every function on its own (a set loses bit f only
//   because of bit f of another set). When every listed term has rank = literal count and is
//   active (as the expansion lists them), the merge leaves function f counted exactly once for
//   every distinct chosen term, among the one-terms holding f, that contains no shorter chosen
//   term of those one-terms: cost = sum over f of the number of such minimal terms.
// - Independent groups. One-terms are linked when they hold a common function and have
//   candidates of which one contains the other; groups of linked one-terms never affect each
//   other's cost, so each is searched alone and their first optima make the first optimum.
// - Bound. For a partial choice, per function: the chosen minimal terms that no open one-term
//   can undercut stay; every other minimal chosen term, and every open one-term that cannot
//   reuse a kept term, needs a minimal term at or below it (among the candidates of one-terms
//   holding f), and places with no such term in common need distinct ones. A lower bound of
//   every completion; exact when nothing is open.
// - Two passes per group. First the least cost, by depth-first search in any order: below each
//   node every open candidate whose choice alone lifts the bound to the best so far is dropped,
//   a one-term left with one candidate takes it, the one-term with fewest candidates left is
//   branched on, and states (terms present, one-terms chosen) already searched through are not
//   searched again (zobrist keys of 128 bits: two states share one with odds near 2^-128).
//   Then, unless the first variant already has that cost, the first variant with it is built
//   digit by digit, most significant (one-term O-1) first: each digit takes the smallest
//   candidate for which the same search still finds a completion at that cost. Ties thus go
//   to the smaller variant number, as in the method.
// Lists whose terms break the rank / active invariant are searched by merging each variant.
// Memory: a few arrays of (distinct term, function) cells, refused past kMaxSearchCells.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/progress.h"
#include "workspace/workspace.h"

namespace velmor::engine {

// Distinct candidate terms times functions that the search keeps tables for (about 50 bytes
// each, so some 200 MB at most).
inline constexpr std::int64_t kMaxSearchCells = 4'000'000;

struct VariantSearchParams {
  bool distinctOnly = true;  // try only the first occurrence of each distinct term of a one-term
  bool prune = true;         // cut partial choices whose cost can no longer beat the best
  bool split = true;         // search independent groups of one-terms separately
  bool lookAhead = true;     // below each node, drop candidates whose choice alone cannot win
  bool remember = true;      // skip states (present terms, assigned columns) searched before
  bool closedForm = true;    // cost by minimal terms per function (false: merge every choice)
};

struct VariantSearchStats {
  std::uint64_t visited = 0;  // variants costed: the first, and each complete choice of a
                              // group reached beyond the group's first (one more variant each)
  std::uint64_t nodes = 0;    // partial choices examined
  std::chrono::steady_clock::duration time{};
};

// The outcome of a search, the workspace fields of the same names.
struct VariantSearchResult {
  BigCount variantCount = 0;
  BigCount bestVariant = 0;
  std::int64_t bestCost = 0;
  Tpereb chosen;
  std::vector<std::int32_t> picks;  // picks[i]: index of the chosen term in column i's list
  std::uint64_t examined = 0;       // as VariantSearchStats::visited
};

// The search over columns 0..funcs.size()-1: column i lists its minimal terms as the first
// minCount[i] entries of lists.Column(i) and holds the functions funcs[i].
// REQUIRES: minCount.size() == funcs.size() <= lists.Cols(), each list at least minCount[i] long.
// Throws AppError(msg::kCancelled) when the progress callback asks to stop, and AppError past
// kMaxSearchCells before allocating.
[[nodiscard]] VariantSearchResult FindBestVariant(const ColumnLists& lists,
                                                  std::span<const std::int32_t> minCount,
                                                  std::span<const FuncSet> funcs, int n, int m,
                                                  ProgressReporter& progress,
                                                  const VariantSearchParams& ps = {},
                                                  VariantSearchStats* st = nullptr);

// The search over the one-terms of ws (minTable, minCount, ones), results written to ws.
void SearchVariants(Workspace& ws, ProgressReporter& progress, const VariantSearchParams& ps = {},
                    VariantSearchStats* st = nullptr);

}  // namespace velmor::engine
