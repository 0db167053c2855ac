// The tags of all 3^n cubes come from one pass per position: a cube without a literal at p has
// the tag of its two halves (p = 0 and p = 1) intersected. Processing positions in order keeps
// that exact: after the pass for p, every cube whose positions above p hold literals is right,
// and the pass for p reads only such cubes. A prime is then a cube whose every single-literal
// expansion has a smaller tag: a larger cube with the same tag would contain one of those.
//
// The Shannon expansion reaches the same primes without the cube table. Split a subtable F on its
// first variable x into F0 and F1, and let F01 be their intersection (per line, the functions of
// both). A prime of F without x is an implicant of both halves, hence a prime of F01, and every
// prime of F01 is one of F (no literal of it can go, nor a function join its tag, in F01). A prime
// of F with x' is x' times a prime c of F0 that is not an implicant of F1 (else x could go); c is
// an implicant of F1 exactly when it is one of F01, that is when every line of c in F01 holds its
// tag, or when a prime of F01 contains it. The primes of F are those three kinds.
#include "optimum/detail/prime_cubes.h"

#include <algorithm>
#include <array>
#include <bit>

#include "workspace/function_table.h"
#include "workspace/index.h"

namespace velmor::engine::detail {

namespace {

// Some line of the cube is a 1 line of a function of `tag`: the prime covers something.
bool Useful(const FunctionTable& table, Term cube, FuncSet tag) {
  const int n = table.n;
  const std::uint32_t free = ~cube.care & ((1u << n) - 1);
  for (std::uint32_t s = free;; s = (s - 1) & free) {
    if ((table.ones[LineOf(cube.value | s, n)] & tag) != 0) return true;
    if (s == 0) return false;
  }
}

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
    if (!Useful(table, cube, t)) continue;
    if (static_cast<std::int64_t>(primes.size()) >= maxPrimes) return false;
    primes.push_back({cube, FuncSet{t}});
  }
  return true;
}

// A cube of a subtable in line bits (bit b of a line is position n - 1 - b), with its tag.
struct LineCube {
  std::uint32_t care = 0, value = 0;
  FuncSet tag = 0;
};

// The expansion of subtables of 2^k lines, k from n down. One subtable of each size is being
// expanded at a time, so each size has one intersection buffer and one set of prime lists.
class Expansion {
 public:
  Expansion(int n, std::int64_t budget, ExpansionStats& stats)
      : budget_(budget), stats_(stats), both_(Ix(n) + 1), lists_(Ix(n) + 1) {
    for (int k = 0; k < n; ++k) both_[Ix(k)].resize(Ix(1) << k);
  }

  // Appends the primes of the subtable t[0, 2^k) to `out`. False once past the budget.
  bool Primes(const FuncSet* t, int k, std::vector<LineCube>& out) {
    ++stats_.nodes;
    const std::size_t size = Ix(1) << k;
    std::size_t same = 1;
    while (same < size && t[same] == t[0]) ++same;
    work_ += static_cast<std::int64_t>(same);
    if (same == size) {
      if (t[0] == 0) {
        ++stats_.allZero;
      } else {
        ++stats_.constant;
        out.push_back({0, 0, t[0]});
      }
      return true;
    }
    if (work_ > budget_) return false;
    ++stats_.split;
    const std::size_t half = size / 2;
    const auto bit = static_cast<std::uint32_t>(half);
    auto& [low, high, both] = lists_[Ix(k)];
    low.clear();
    high.clear();
    both.clear();
    if (!Primes(t, k - 1, low) || !Primes(t + half, k - 1, high)) return false;
    FuncSet* a = both_[Ix(k) - 1].data();
    for (std::size_t i = 0; i < half; ++i) a[i] = t[i] & t[i + half];
    work_ += static_cast<std::int64_t>(half);
    if (!Primes(a, k - 1, both)) return false;
    for (const LineCube& c : low)
      if (!InBoth(c, a, half, both)) {
        ++stats_.keptLow;
        out.push_back({c.care | bit, c.value, c.tag});
      }
    for (const LineCube& c : high)
      if (!InBoth(c, a, half, both)) {
        ++stats_.keptHigh;
        out.push_back({c.care | bit, c.value | bit, c.tag});
      }
    out.insert(out.end(), both.begin(), both.end());
    work_ += static_cast<std::int64_t>(low.size() + high.size() + both.size());
    return work_ <= budget_;
  }

  [[nodiscard]] std::int64_t Work() const { return work_; }

 private:
  // c (a prime of one half) is an implicant of the intersection a, whose primes are `both`:
  // read off its lines or off those primes, whichever is fewer.
  bool InBoth(const LineCube& c, const FuncSet* a, std::size_t half,
              const std::vector<LineCube>& both) {
    const auto free = static_cast<std::uint32_t>(~c.care & (half - 1));
    const std::size_t lines = Ix(1) << std::popcount(free);
    if (lines <= both.size()) {
      work_ += static_cast<std::int64_t>(lines);
      for (std::uint32_t s = free;; s = (s - 1) & free) {
        if ((a[c.value | s] & c.tag) != c.tag) return false;
        if (s == 0) break;
      }
      ++stats_.absorbedByLines;
      return true;
    }
    work_ += static_cast<std::int64_t>(both.size());
    for (const LineCube& p : both)
      if ((p.care & ~c.care) == 0 && ((p.value ^ c.value) & p.care) == 0 && (c.tag & ~p.tag) == 0) {
        ++stats_.absorbedByPrimes;
        return true;
      }
    return false;
  }

  std::int64_t budget_, work_ = 0;
  ExpansionStats& stats_;
  std::vector<std::vector<FuncSet>> both_;  // per size 2^k: the intersection of two halves
  std::vector<std::array<std::vector<LineCube>, 3>> lists_;  // per size: low, high, both
};

std::int64_t TernaryIndex(Term cube, int n) {
  std::int64_t index = 0;
  for (int p = n - 1; p >= 0; --p) {
    const int d = cube.At(p);
    index = index * 3 + (d == kAbsent ? 2 : d);
  }
  return index;
}

}  // namespace

std::int64_t CubeTableBytes(int n, int m) {
  std::int64_t cubes = 1;
  for (int p = 0; p < n; ++p) cubes *= 3;
  return cubes * (m <= 8 ? 1 : m <= 16 ? 2 : m <= 32 ? 4 : 8);
}

bool PrimesByTable(const FunctionTable& table, std::int64_t maxPrimes,
                   std::vector<PrimeCube>& primes) {
  primes.clear();
  if (table.m <= 8) return Primes<std::uint8_t>(table, maxPrimes, primes);
  if (table.m <= 16) return Primes<std::uint16_t>(table, maxPrimes, primes);
  if (table.m <= 32) return Primes<std::uint32_t>(table, maxPrimes, primes);
  return Primes<std::uint64_t>(table, maxPrimes, primes);
}

ExpansionResult PrimesByExpansion(const FunctionTable& table, std::int64_t maxPrimes,
                                  std::int64_t budget, std::vector<PrimeCube>& primes,
                                  ExpansionStats* stats) {
  primes.clear();
  const int n = table.n;
  const FuncSet all = table.m >= 64 ? ~FuncSet{0} : (FuncSet{1} << table.m) - 1;
  std::vector<FuncSet> tags(table.zeros.size());
  for (std::size_t line = 0; line < tags.size(); ++line) tags[line] = all & ~table.zeros[line];
  ExpansionStats local;
  ExpansionStats& st = stats != nullptr ? *stats : local;
  std::vector<LineCube> found;
  {
    Expansion expansion(n, budget, st);
    const bool within = expansion.Primes(tags.data(), n, found);
    st.work = expansion.Work();
    if (!within) {
      ++st.overBudget;
      return ExpansionResult::kOverBudget;
    }
  }
  std::vector<std::pair<std::int64_t, PrimeCube>> useful;
  for (const LineCube& c : found) {
    Term cube;
    for (int b = 0; b < n; ++b)
      if (c.care >> b & 1u) cube.Set(n - 1 - b, static_cast<int>(c.value >> b & 1u));
    if (!Useful(table, cube, c.tag)) continue;
    if (static_cast<std::int64_t>(useful.size()) >= maxPrimes) return ExpansionResult::kTooMany;
    useful.push_back({TernaryIndex(cube, n), {cube, c.tag}});
  }
  std::ranges::sort(useful, {}, [](const auto& u) { return u.first; });
  primes.reserve(useful.size());
  for (const auto& u : useful) primes.push_back(u.second);
  return ExpansionResult::kDone;
}

bool MultiOutputPrimes(const FunctionTable& table, std::int64_t maxPrimes,
                       std::vector<PrimeCube>& primes, ExpansionStats* stats) {
  // The cube table's time per cube grows with n once it no longer fits in the caches (at 16
  // variables a dense 9-function adder takes about 8 * 3^n work by the expansion in the same time
  // as the table), so the budget is 2 (n - 11) * 3^n.
  constexpr int kExpansionFrom = 12;
  if (table.n >= kExpansionFrom) {
    std::int64_t budget = 2 * (table.n - 11);
    for (int p = 0; p < table.n; ++p) budget *= 3;
    const ExpansionResult r = PrimesByExpansion(table, maxPrimes, budget, primes, stats);
    if (r != ExpansionResult::kOverBudget) {
      if (stats != nullptr) ++stats->byExpansion;
      return r == ExpansionResult::kDone;
    }
  }
  if (stats != nullptr) ++stats->byTable;
  return PrimesByTable(table, maxPrimes, primes);
}

}  // namespace velmor::engine::detail
