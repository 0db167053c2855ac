// optimum/optimum.h — the exact minimum two-level cover of the whole system, from its truth table
// alone, for comparison with the method's result.
//
// DNF: the multi-output prime implicants (a cube with the set of every function it is an
// implicant of, no literal of which can be dropped without losing one of those functions), then
// the cheapest cover of every (1 line, function) pair by them. CNF: the same on the 0 lines (the
// prime implicates), each chosen cube of zeros read as the sum that is 0 exactly on it.
// Cost order: fewest distinct terms over all functions, a term shared by several functions
// counted once; then fewest literals over those distinct terms. The connections (term-function
// pairs) are the fewest that still cover each function with the chosen terms.
// A stop (the time limit, or the progress callback answering kStop or kCancel) ends the search
// with the best cover found so far, which is then labelled not proven and carries a lower bound
// on the number of terms. Every returned cover is checked against the table (`matches`).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "workspace/function_table.h"
#include "workspace/method.h"
#include "workspace/progress.h"
#include "workspace/sheet.h"
#include "workspace/term.h"
#include "workspace/workspace.h"

namespace velmor::engine {

// Tables past these sizes are not searched. Every table the program takes (16 variables, 64
// functions) is within the variable limit; the table of all 3^n cubes then takes at most 344 MB
// while the primes are found (detail::CubeTableBytes).
inline constexpr int kOptimumMaxVars = 16;
inline constexpr std::int64_t kOptimumMaxPrimes = 300'000;
inline constexpr std::int64_t kOptimumMaxIncidences = 30'000'000;  // (prime, pair) entries

// A chosen cube and the functions it is connected to. DNF: the product term. CNF: the cube of 0
// lines; its sum has the complemented literals.
struct CoverTerm {
  Term cube;
  FuncSet funcs = 0;
  friend bool operator==(const CoverTerm&, const CoverTerm&) = default;
};

enum class OptimumStatus {
  kProven,     // the cover is a minimum
  kTimeLimit,  // stopped by OptimumParams::timeLimit
  kStopped,    // stopped by the progress callback (kStop or kCancel)
  kTooLarge,   // not searched: `refusal` says which limit
};

struct OptimumCover {
  OptimumStatus status = OptimumStatus::kProven;
  std::string refusal;
  std::vector<CoverTerm> terms;  // in cube order (ToText order), each with its connections
  std::int64_t termBound = 0;    // no cover has fewer terms; equals the term count when proven
  bool matches = false;          // CoverMatches(table, method, terms): checked before returning
  [[nodiscard]] std::int64_t TermCount() const { return static_cast<std::int64_t>(terms.size()); }
  [[nodiscard]] std::int64_t LiteralCount() const;
  [[nodiscard]] std::int64_t ConnectionCount() const;
};

struct OptimumParams {
  std::chrono::duration<double> timeLimit{30.0};  // the whole search, connections included
  bool reduce = true;     // essential columns, row and column dominance before the solver
  bool useSolver = true;  // false: no 0-1 solver after the own branch and bound
  // Share of the time left that the own branch and bound gets on a cyclic core before the 0-1
  // solver takes over from its best cover (0: the solver alone).
  double ownShare = 0.5;
  bool gimpel = true;  // false: the own branch and bound without Gimpel's reduction (to measure it)
  // Subgradient steps of the Lagrangian bound at each node of the own branch and bound (0: the
  // independent rows' bound alone), and at its root. At the root it comes close to the linear
  // relaxation's bound within a fraction of a second where that relaxation may not be solved in
  // the time left; at the other nodes it cut no more and cost time (measured, so off).
  int lagrangianSteps = 0;
  int rootLagrangianSteps = 300;
  // Local search rounds of the root's cover heuristic (covers from the root's Lagrangian prices,
  // covering/cover_heuristic.h); -1: no heuristic, the root bound alone.
  int heuristicRounds = 1000;
  // The heuristic runs on cores of at least this many entries (a row's columns, summed over the
  // rows). A smaller core is closed by the branch and bound in a few nodes, where the heuristic's
  // hundreds of greedy covers cost more than they save.
  std::int64_t heuristicMinEntries = 64;
  std::int64_t maxPrimes = kOptimumMaxPrimes;  // refused past this many useful primes
  // FindOptimumAndAlone: the time limit of each function's own search.
  std::chrono::duration<double> aloneTimeLimit{30.0};
};

struct OptimumStats {
  std::int64_t primes = 0;            // useful multi-output primes (the columns)
  std::int64_t pairs = 0;             // (line, function) pairs to cover (the rows)
  std::int64_t essential = 0;         // columns taken as the only cover of some row
  std::int64_t rowsDominated = 0;     // rows dropped because another row's cover covers them
  std::int64_t columnsDominated = 0;  // columns dropped for a cheaper one covering as much
  std::int64_t coreRows = 0, coreColumns = 0;  // what was left for the solver
  std::int64_t solverRuns = 0, solverNodes = 0;
  std::int64_t searchNodes = 0, gimpel = 0;  // own branch and bound: nodes, Gimpel reductions
  std::int64_t lagrangian = 0;  // its nodes where the Lagrangian bound beat independent rows
  // Its root heuristic: terms it took off the cover it was given, columns it dropped as in no
  // cheaper cover, and covers it proved alone.
  std::int64_t heuristicGain = 0, heuristicDropped = 0, heuristicProved = 0;
  bool stopped = false;
  std::chrono::steady_clock::duration time{};
};

// REQUIRES: table sized 2^n lines, m <= kMaxFuncs. Never throws for a stop; throws only
// std::bad_alloc.
[[nodiscard]] OptimumCover FindOptimum(const FunctionTable& table, Method method,
                                       ProgressReporter& progress, const OptimumParams& ps = {},
                                       OptimumStats* st = nullptr);

// The same, and in `alone` each function's own exact minimum, one per function in order (none
// when the shared search was refused or stopped by the callback). A function's own primes are
// the system's primes of its tag that stay implicants of it with no literal dropped, so the
// primes are found once; each function's covering problem has only its own rows, and its
// search is bounded by ps.aloneTimeLimit.
[[nodiscard]] OptimumCover FindOptimumAndAlone(const FunctionTable& table, Method method,
                                               ProgressReporter& progress, const OptimumParams& ps,
                                               std::vector<OptimumCover>& alone,
                                               OptimumStats* st = nullptr);

// True when the cover gives every specified value of the table (DNF: 1 where a connected term
// holds the line; CNF: 0 there).
[[nodiscard]] bool CoverMatches(const FunctionTable& table, Method method,
                                const std::vector<CoverTerm>& terms);

}  // namespace velmor::engine
