#include "engine/detail/term_containment.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <unordered_map>

#include "workspace/index.h"

namespace velmor::engine::detail {

namespace {

std::uint64_t Key(Term t) { return std::uint64_t{t.care} << 32 | t.value; }

// A hash look-up costs about this many one-by-one comparisons.
constexpr std::uint64_t kLookupCost = 8;

// C(n, k), saturating well past any count of terms.
std::uint64_t Choose(int n, int k) {
  std::uint64_t c = 1;
  for (int i = 1; i <= k && c < (std::uint64_t{1} << 40); ++i)
    c = c * static_cast<std::uint64_t>(n - k + i) / static_cast<std::uint64_t>(i);
  return c;
}

}  // namespace

std::vector<std::vector<std::int32_t>> StrictSubterms(std::span<const Term> terms) {
  const std::size_t k = terms.size();
  std::unordered_map<std::uint64_t, std::int32_t> ids;
  ids.reserve(k);
  // Terms by literal count, for the one-by-one comparison.
  std::vector<std::vector<std::int32_t>> byCount(33);
  for (std::size_t a = 0; a < k; ++a) {
    ids.emplace(Key(terms[a]), static_cast<std::int32_t>(a));
    byCount[Ix(LiteralCount(terms[a]))].push_back(static_cast<std::int32_t>(a));
  }
  std::vector<std::vector<std::int32_t>> sub(k);
  std::uint32_t positions[32];
  for (std::size_t a = 0; a < k; ++a) {
    const Term ta = terms[a];
    const int lits = LiteralCount(ta);
    int p = 0;
    for (std::uint32_t rest = ta.care; rest != 0; rest &= rest - 1)
      positions[p++] = rest & (~rest + 1u);
    // Each shorter literal count that some term has, by whichever way is cheaper: drop every
    // combination of lits - c literals and look the rest up, or compare the terms of c literals.
    for (int c = 0; c < lits; ++c) {
      const auto& shorter = byCount[Ix(c)];
      if (shorter.empty()) continue;
      const int drop = lits - c;
      if (Choose(lits, drop) * kLookupCost > shorter.size()) {
        for (const std::int32_t b : shorter)
          if (IsContainedIn(terms[Ix(b)], ta)) sub[a].push_back(b);
        continue;
      }
      // Every pattern of `drop` bits among `lits`, in increasing order (Gosper).
      const std::uint64_t end = std::uint64_t{1} << lits;
      for (std::uint64_t pattern = (std::uint64_t{1} << drop) - 1; pattern < end;) {
        std::uint32_t dropped = 0;
        for (std::uint64_t bits = pattern; bits != 0; bits &= bits - 1)
          dropped |= positions[std::countr_zero(bits)];
        const std::uint32_t care = ta.care & ~dropped;
        const auto it = ids.find(Key(Term{care, ta.value & care}));
        if (it != ids.end()) sub[a].push_back(it->second);
        const std::uint64_t low = pattern & (~pattern + 1u);
        const std::uint64_t ripple = pattern + low;
        pattern = ripple | (((pattern ^ ripple) >> 2) / low);
      }
    }
    std::ranges::sort(sub[a]);
  }
  return sub;
}

}  // namespace velmor::engine::detail
