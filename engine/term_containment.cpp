#include "engine/term_containment.h"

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

std::vector<std::vector<std::int32_t>> StrictSubterms(std::span<const Term> terms,
                                                      ProgressReporter* progress,
                                                      std::string_view phase) {
  const std::size_t k = terms.size();
  std::unordered_map<std::uint64_t, std::int32_t> ids;
  ids.reserve(k);
  // Terms by literal count, for the one-by-one comparison.
  std::vector<std::vector<std::int32_t>> byCount(33);
  for (std::size_t a = 0; a < k; ++a) {
    ids.emplace(Key(terms[a]), static_cast<std::int32_t>(a));
    byCount[Ix(LiteralCount(terms[a]))].push_back(static_cast<std::int32_t>(a));
  }
  // Where the positions are few for the number of terms, a bit per possible term (3^width of
  // them) rules out most looked-up sub-terms before the hash index is asked.
  std::uint32_t held = 0;
  for (const Term& t : terms) held |= t.care;
  const int width = static_cast<int>(std::bit_width(held));
  std::vector<std::uint64_t> present;
  std::uint64_t pow3[17] = {1};
  if (width <= 16) {
    for (int p = 1; p <= width; ++p) pow3[p] = pow3[p - 1] * 3;
    if (pow3[width] / 64 <= 16 * static_cast<std::uint64_t>(k))
      present.resize(pow3[width] / 64 + 1);
  }
  // The term's place among the 3^width: digit p is 0 without a literal at p, else 1 + its value.
  auto ternary = [&](Term t) {
    std::uint64_t index = 0;
    for (std::uint32_t rest = t.care; rest != 0; rest &= rest - 1) {
      const int p = std::countr_zero(rest);
      index += pow3[p] * (1 + (t.value >> p & 1u));
    }
    return index;
  };
  if (!present.empty())
    for (const Term& t : terms) {
      const std::uint64_t index = ternary(t);
      present[index / 64] |= std::uint64_t{1} << (index % 64);
    }
  std::vector<std::vector<std::int32_t>> sub(k);
  std::uint32_t positions[32];
  std::uint64_t digits[32];
  for (std::size_t a = 0; a < k; ++a) {
    if (progress != nullptr && progress->PollStop(phase, a, k)) break;
    const Term ta = terms[a];
    const int lits = LiteralCount(ta);
    int p = 0;
    for (std::uint32_t rest = ta.care; rest != 0; rest &= rest - 1, ++p) {
      positions[p] = rest & (~rest + 1u);
      const int at = std::countr_zero(rest);
      digits[p] = present.empty() ? 0 : pow3[at] * (1 + (ta.value >> at & 1u));
    }
    const std::uint64_t own = present.empty() ? 0 : ternary(ta);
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
        const std::uint64_t current = pattern;
        const std::uint64_t low = pattern & (~pattern + 1u);
        const std::uint64_t ripple = pattern + low;
        pattern = ripple | (((pattern ^ ripple) >> 2) / low);
        if (!present.empty()) {
          std::uint64_t index = own;
          for (std::uint64_t bits = current; bits != 0; bits &= bits - 1)
            index -= digits[std::countr_zero(bits)];
          if ((present[index / 64] >> (index % 64) & 1u) == 0) continue;
        }
        std::uint32_t dropped = 0;
        for (std::uint64_t bits = current; bits != 0; bits &= bits - 1)
          dropped |= positions[std::countr_zero(bits)];
        const std::uint32_t care = ta.care & ~dropped;
        const auto it = ids.find(Key(Term{care, ta.value & care}));
        if (it != ids.end()) sub[a].push_back(it->second);
      }
    }
    std::ranges::sort(sub[a]);
  }
  return sub;
}

}  // namespace velmor::engine::detail
