#include "engine/detail/term_containment.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>

#include "workspace/index.h"

namespace velmor::engine::detail {

namespace {

std::uint64_t Key(Term t) { return std::uint64_t{t.care} << 32 | t.value; }

}  // namespace

std::vector<std::vector<std::int32_t>> StrictSubterms(std::span<const Term> terms) {
  const std::size_t k = terms.size();
  std::unordered_map<std::uint64_t, std::int32_t> ids;
  ids.reserve(k);
  // Terms by literal count, for the one-by-one comparison of long terms.
  std::vector<std::vector<std::int32_t>> byCount(33);
  for (std::size_t a = 0; a < k; ++a) {
    ids.emplace(Key(terms[a]), static_cast<std::int32_t>(a));
    byCount[Ix(LiteralCount(terms[a]))].push_back(static_cast<std::int32_t>(a));
  }
  std::vector<std::vector<std::int32_t>> sub(k);
  for (std::size_t a = 0; a < k; ++a) {
    const Term ta = terms[a];
    const int lits = LiteralCount(ta);
    if (lits == 0) {
      // Nothing lies strictly inside the term without literals.
    } else if (lits < 20 && (std::size_t{1} << lits) <= k) {
      // Every proper sub-mask, the empty one (the term without literals) last.
      for (std::uint32_t s = (ta.care - 1) & ta.care;; s = (s - 1) & ta.care) {
        const auto it = ids.find(Key(Term{s, ta.value & s}));
        if (it != ids.end()) sub[a].push_back(it->second);
        if (s == 0) break;
      }
    } else {
      for (int c = 0; c < lits; ++c)
        for (const std::int32_t b : byCount[Ix(c)])
          if (IsContainedIn(terms[Ix(b)], ta)) sub[a].push_back(b);
    }
    std::ranges::sort(sub[a]);
  }
  return sub;
}

}  // namespace velmor::engine::detail
