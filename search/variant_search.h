// search/variant_search.h — the DNF variant search: the cheapest joint choice of minimal terms.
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
// A search can be stopped through the progress callback (ProgressAnswer::kStop): it then ends
// with the best variant found so far, which is a variant like any other (its number, terms and
// merged sets agree), and says so: stopped, with a lower bound of the least cost and whether
// the variant is known to be the first of its cost.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "workspace/progress.h"
#include "workspace/workspace.h"

namespace velmor::engine {

// Distinct candidate terms times functions that the search keeps tables for (about 50 bytes
// each, so some 200 MB at most).
inline constexpr std::int64_t kMaxSearchCells = 4'000'000;
// Groups with at least kMilpFromColumns one-terms that have a choice go to the 0-1 solver when
// the branch and bound has not finished them within kBranchBudget nodes; smaller groups, and
// quick ones, stay with the branch and bound, which is faster where the solver's start-up
// dominates.
inline constexpr int kMilpFromColumns = 12;
inline constexpr std::uint64_t kBranchBudget = 300;

struct VariantSearchParams {
  bool distinctOnly = true;  // try only the first occurrence of each distinct term of a one-term
  bool prune = true;         // cut partial choices whose cost can no longer beat the best
  bool split = true;         // search independent groups of one-terms separately
  bool lookAhead = true;     // below each node, drop candidates whose choice alone cannot win
  bool remember = true;      // skip states (present terms, assigned columns) searched before
  bool closedForm = true;    // cost by minimal terms per function (false: merge every choice)
  int milpFrom = kMilpFromColumns;  // solver for groups with this many choosing one-terms...
  std::uint64_t branchBudget = kBranchBudget;  // ...that many branch-and-bound nodes did not
                                               // finish (0: the solver at once)
  // Groups of that size first go through their covering problem (detail/cover_view.h): where its
  // choice meets its bound the least cost is proven, and only the first choice of that cost is
  // left to search.
  bool coverView = true;
  // Where the covering problem proves the least cost, the branch and bound gets this many nodes
  // to find the first choice of it before the 0-1 program's tests take over (0: those at once).
  // An 11-input multiplexer needs between 900 and 3,000 nodes there (milliseconds), where the
  // program takes a second; a 9-input ones counter needs the program.
  std::uint64_t tieBudget = 10 * kBranchBudget;
  // Covering problems of at least this many entries first try the covers of their root's prices
  // (covering/cover_heuristic.h).
  std::size_t coverHeuristicFrom = 64;
  // Groups whose 0-1 program has at least this many variables solve its linear relaxation first
  // (its bound counts if the search stops); with a time limit, the solver then starts only where
  // at least `solverRootTimes` times the relaxation's time is left, and the branch and bound goes
  // on otherwise.
  int relaxationFirstFrom = 20'000;
  double solverRootTimes = 3;
  // Its time cap then ends `solverMarginTimes` times the relaxation's time before the deadline
  // (a pass of cuts over a large program runs for seconds without a look at the clock); the
  // branch and bound takes the group on from there.
  double solverMarginTimes = 1;
};

struct VariantSearchStats {
  std::uint64_t visited = 0;       // variants costed: the first, and each complete choice of a
                                   // group reached beyond the group's first (one more variant each)
  std::uint64_t nodes = 0;         // partial choices examined (and the solver's nodes)
  std::uint64_t choiceGroups = 0;  // groups with one-terms that have a choice
  std::uint64_t milpGroups = 0, branchGroups = 0;      // groups searched, by driver (the others'
                                                       // first choice met their lower bound)
  std::uint64_t tieByRelaxation = 0, tieBySolver = 0;  // the solver's digit tests of the first
                                                       // choice of least cost, by what decided,
  std::uint64_t tieSmaller = 0;                        // and those that found a smaller digit
  std::uint64_t stopsBuilding = 0;      // stops that came while the solver's program was built
  std::uint64_t stopsSolverRoot = 0;    // solver calls stopped before a node was finished
  std::uint64_t solverSkipped = 0;      // large groups whose relaxation left too little time for
                                        // the solver: back to the branch and bound,
  std::uint64_t relaxationBound = 0;    // ... which stopped below the relaxation's bound,
  std::uint64_t solverCheaper = 0;      // ... or with a dearer choice than the solver's, kept
  std::uint64_t roundedCheaper = 0;     // large groups where the choice read from the relaxation
                                        // cost less than the first
  std::uint64_t coverGroups = 0;        // groups searched as a covering problem first,
  std::uint64_t coverProven = 0;        // those whose least cost that proved,
  std::uint64_t coverBound = 0;         // those where it only raised the lower bound
  std::uint64_t coverHeuristic = 0;     // groups whose covering search tried the covers of its
                                        // root's prices
  std::uint64_t coverCheaper = 0;       // those whose search stopped with a dearer choice than
                                        // the one read from the covering problem, which is kept
  std::uint64_t coverTieSearched = 0;   // proven groups whose first choice cost more: their first
                                        // choice of the least cost searched digit by digit,
  std::uint64_t coverTieByProgram = 0;  // ... past the node budget, by the 0-1 program's tests
  std::chrono::steady_clock::duration time{};
};

// The outcome of a search, the workspace fields of the same names.
struct VariantSearchResult {
  BigCount variantCount = 0;
  BigCount bestVariant = 0;
  std::int64_t bestCost = 0;
  Tpereb chosen;
  std::vector<std::int32_t> picks;  // picks[i]: index of the chosen term in column i's list as
                                    // stored (an entry of a compact list)
  std::uint64_t examined = 0;       // as VariantSearchStats::visited
  bool stopped = false;             // the user or the time limit stopped the search
  std::int64_t costBound = 0;       // a lower bound of the least cost; bestCost when proven
  bool firstOfCost = true;          // proven: bestVariant is the first variant of least cost
                                    // (never true with costBound below bestCost)
  StopCause stopCause = StopCause::kNone;
};

// What a result may be called. Every front end (the window's text, velmor-cli's tsv line and
// exit status, the exports) says it from this one answer.
enum class SearchProof {
  kFirstCheapest,  // proven the first variant of least cost (also after a stop that came late)
  kCostLeast,      // its cost is proven least; an earlier variant of that cost may exist
  kBestFound,      // the best found before the stop; the least cost is at least the bound
};
[[nodiscard]] SearchProof ProofOf(std::int64_t bestCost, std::int64_t costBound, bool firstOfCost);
// "по ограничению времени" or "пользователем".
[[nodiscard]] const char* StopCauseText(StopCause cause);

// The search over columns 0..funcs.size()-1: column i lists its minimal terms as the first
// minCount[i] entries of lists.Column(i), or, when the column is compact (ColumnLists), its
// minCount[i] terms as its distinct entries with their repeats, and holds the functions funcs[i].
// REQUIRES: minCount.size() == funcs.size() <= lists.Cols(), each full list at least minCount[i]
// long.
// Throws AppError(msg::kCancelled) when the progress callback cancels, and AppError past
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
