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

// Primes in increasing order of their ternary index (position p has weight 3^p, digit 0 or 1 the
// literal, 2 no literal). Returns false, with `primes` cut short, past `maxPrimes`.
// The table of every cube's tag lives in memory meanwhile: CubeTableBytes(n, m), 3^n cubes of
// the narrowest unsigned type holding m bits (43 MB for 16 variables up to 8 functions, 344 MB
// for 16 variables and 33 to 64 functions).
// REQUIRES: table.n <= kOptimumMaxVars.
bool MultiOutputPrimes(const FunctionTable& table, std::int64_t maxPrimes,
                       std::vector<PrimeCube>& primes);
[[nodiscard]] std::int64_t CubeTableBytes(int n, int m);

// The truth-table line (index into table.ones / zeros) of a full cube given by its values.
[[nodiscard]] inline std::uint32_t LineOf(std::uint32_t values, int n) {
  std::uint32_t line = 0;
  for (int p = 0; p < n; ++p) line |= (values >> p & 1u) << (n - 1 - p);
  return line;
}

}  // namespace velmor::engine::detail
