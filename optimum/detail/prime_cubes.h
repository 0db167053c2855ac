// optimum/detail/prime_cubes.h — the multi-output prime implicants of a system of functions.
//
// A cube is an implicant of function k when none of its lines is a 0 line of k; its tag is the
// set of every function it is an implicant of. A multi-output prime is a cube with a non-empty
// tag from which no literal can be dropped without shrinking the tag. Only the primes that hold
// a 1 line of some function of their tag are listed: the others cover nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "optimum/optimum.h"

namespace velmor::engine::detail {

struct PrimeCube {
  Term cube;
  FuncSet tag = 0;
};

// How often each way of the Shannon expansion (PrimesByExpansion) was taken.
struct ExpansionStats {
  std::int64_t nodes = 0;     // subtables expanded
  std::int64_t allZero = 0;   // subtables with no function anywhere: no primes
  std::int64_t constant = 0;  // subtables with one non-empty tag on every line: one prime
  std::int64_t split = 0;     // subtables split on their first variable
  std::int64_t keptLow = 0;   // primes of the 0 half kept with the literal (not in the 1 half)
  std::int64_t keptHigh = 0;  // the same for the 1 half
  std::int64_t absorbedByLines = 0;           // half primes dropped, found by their lines
  std::int64_t absorbedByPrimes = 0;          // half primes dropped, found among the primes of both
  std::int64_t overBudget = 0;                // expansions given up for the cube table
  std::int64_t work = 0;                      // lines read and cubes made by the last expansion
  std::int64_t byTable = 0, byExpansion = 0;  // MultiOutputPrimes: which generator gave the primes
};

// Primes in increasing order of their ternary index (position p has weight 3^p, digit 0 or 1 the
// literal, 2 no literal). Returns false past `maxPrimes` (`primes` then cut short, or empty).
// From 12 variables the Shannon expansion is tried first, with a work budget of 2 (n - 11) * 3^n;
// past it (dense tables, where nearly every subtable is split) the cube table is used. Both give
// the same primes in the same order.
// REQUIRES: table.n <= kOptimumMaxVars.
bool MultiOutputPrimes(const FunctionTable& table, std::int64_t maxPrimes,
                       std::vector<PrimeCube>& primes, ExpansionStats* stats = nullptr);

// The cube table: the tag of every one of the 3^n cubes lives in memory meanwhile,
// CubeTableBytes(n, m), 3^n cubes of the narrowest unsigned type holding m bits (43 MB for 16
// variables up to 8 functions, 344 MB for 16 variables and 33 to 64 functions).
bool PrimesByTable(const FunctionTable& table, std::int64_t maxPrimes,
                   std::vector<PrimeCube>& primes);
[[nodiscard]] std::int64_t CubeTableBytes(int n, int m);

// The Shannon expansion: the primes of a subtable are those of its two halves that are not
// implicants of the other half, with the splitting literal, and the primes of the two halves'
// intersection (per line, the functions of both) without it. A subtable with one tag on every
// line ends the expansion. Its work (lines read and cubes made) grows with the subtables that
// are not constant, not with 3^n. Returns kOverBudget once the work passes `budget`, and
// kTooMany past `maxPrimes` useful primes; `primes` is then empty.
enum class ExpansionResult { kDone, kTooMany, kOverBudget };
ExpansionResult PrimesByExpansion(const FunctionTable& table, std::int64_t maxPrimes,
                                  std::int64_t budget, std::vector<PrimeCube>& primes,
                                  ExpansionStats* stats = nullptr);

}  // namespace velmor::engine::detail
