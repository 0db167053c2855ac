// The tags of all 3^n cubes come from one pass per position: a cube without a literal at p has
// the tag of its two halves (p = 0 and p = 1) intersected. Processing positions in order keeps
// that exact: after the pass for p, every cube whose positions above p hold literals is right,
// and the pass for p reads only such cubes. A prime is then a cube whose every single-literal
// expansion has a smaller tag: a larger cube with the same tag would contain one of those.
#include "optimum/detail/prime_cubes.h"

#include <bit>

#include "workspace/index.h"

namespace velmor::engine::detail {

namespace {

// Tag is the narrowest unsigned type that holds the table's functions: the cube table is the
// memory that grows as 3^n, and at 16 variables a byte a cube is 43 MB where 8 would be 344.
template <typename Tag>
bool Primes(const FunctionTable& table, std::int64_t maxPrimes, std::vector<PrimeCube>& primes) {
  const int n = table.n;
  const FuncSet all = table.m >= 64 ? ~FuncSet{0} : (FuncSet{1} << table.m) - 1;
  std::vector<std::int64_t> weight(Ix(n) + 1, 1);
  for (int p = 0; p < n; ++p) weight[Ix(p) + 1] = weight[Ix(p)] * 3;
  const std::int64_t cubes = weight[Ix(n)];
  std::vector<Tag> tag(Ix(cubes), 0);
  // Full cubes: the functions not 0 on that line. Their index has only digits 0 and 1.
  for (std::uint32_t values = 0; values < (1u << n); ++values) {
    std::int64_t index = 0;
    for (int p = 0; p < n; ++p) index += (values >> p & 1u) * weight[Ix(p)];
    tag[Ix(index)] = static_cast<Tag>(all & ~table.zeros[LineOf(values, n)]);
  }
  for (int p = 0; p < n; ++p) {
    const std::int64_t w = weight[Ix(p)];
    for (std::int64_t high = 0; high < cubes; high += 3 * w)
      for (std::int64_t low = 0; low < w; ++low) {
        const std::int64_t i = high + 2 * w + low;
        tag[Ix(i)] = static_cast<Tag>(tag[Ix(i - 2 * w)] & tag[Ix(i - w)]);
      }
  }
  std::vector<int> digit(Ix(n), 0);
  for (std::int64_t i = 0; i < cubes; ++i) {
    if (i > 0)
      for (int p = 0; p < n; ++p) {  // odometer: the digits of i
        if (++digit[Ix(p)] < 3) break;
        digit[Ix(p)] = 0;
      }
    const Tag t = tag[Ix(i)];
    if (t == 0) continue;
    bool prime = true;
    Term cube;
    for (int p = 0; p < n && prime; ++p) {
      const int d = digit[Ix(p)];
      if (d == 2) continue;
      cube.Set(p, d);
      if (tag[Ix(i + (2 - d) * weight[Ix(p)])] == t) prime = false;
    }
    if (!prime) continue;
    // Useful only when some line of the cube is a 1 line of a function of the tag.
    const std::uint32_t free = ~cube.care & ((1u << n) - 1);
    bool useful = false;
    for (std::uint32_t s = free;; s = (s - 1) & free) {
      if ((table.ones[LineOf(cube.value | s, n)] & t) != 0) {
        useful = true;
        break;
      }
      if (s == 0) break;
    }
    if (!useful) continue;
    if (static_cast<std::int64_t>(primes.size()) >= maxPrimes) return false;
    primes.push_back({cube, FuncSet{t}});
  }
  return true;
}

}  // namespace

std::int64_t CubeTableBytes(int n, int m) {
  std::int64_t cubes = 1;
  for (int p = 0; p < n; ++p) cubes *= 3;
  return cubes * (m <= 8 ? 1 : m <= 16 ? 2 : m <= 32 ? 4 : 8);
}

bool MultiOutputPrimes(const FunctionTable& table, std::int64_t maxPrimes,
                       std::vector<PrimeCube>& primes) {
  primes.clear();
  if (table.m <= 8) return Primes<std::uint8_t>(table, maxPrimes, primes);
  if (table.m <= 16) return Primes<std::uint16_t>(table, maxPrimes, primes);
  if (table.m <= 32) return Primes<std::uint32_t>(table, maxPrimes, primes);
  return Primes<std::uint64_t>(table, maxPrimes, primes);
}

}  // namespace velmor::engine::detail
