// The rule compares every entry i with every other entry k whose term contains i's. Done pair by
// pair that is quadratic; here the pairs are found through the distinct terms instead:
// - k's term contains i's term either because it is equal (same distinct term) or because it
//   lies strictly above it (StrictSubterms, near-linear for short terms);
// - for a term with nothing strictly above it, the loop over k only takes from sets[i] the
//   functions any other entry of the same term holds at that moment (equal terms' sets do not
//   change while i is taken), so a count per function and distinct term answers at once;
// - otherwise the entries of the equal and the strictly larger terms are walked in entry order,
//   exactly as the rule walks k, because an equal entry changes sets[i] for the larger entries
//   that come after it.
// Sets change as in the rule; the counts follow every change.
#include "engine/merge_shared_terms.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/term_containment.h"
#include "workspace/index.h"

namespace velmor::engine {

void MergeSharedTerms(std::span<const Ttabl> terms, std::span<FuncSet> sets, int n) {
  const std::size_t count = terms.size();
  // Distinct terms of the active entries; members in entry order.
  std::unordered_map<std::uint64_t, std::int32_t> ids;
  std::vector<Term> distinct;
  std::vector<std::int32_t> termOf(count, -1);
  std::vector<std::vector<std::int32_t>> members;
  for (std::size_t i = 0; i < count; ++i) {
    if (terms[i].active == 0) continue;
    const Term t = terms[i].lits;
    const auto [it, added] = ids.try_emplace(std::uint64_t{t.care} << 32 | t.value,
                                             static_cast<std::int32_t>(distinct.size()));
    if (added) {
      distinct.push_back(t);
      members.emplace_back();
    }
    termOf[i] = it->second;
    members[Ix(it->second)].push_back(static_cast<std::int32_t>(i));
  }
  if (distinct.empty()) return;
  const std::vector<std::vector<std::int32_t>> sub = detail::StrictSubterms(distinct);
  std::vector<std::vector<std::int32_t>> above(distinct.size());  // entries of larger terms
  for (std::size_t a = 0; a < distinct.size(); ++a)
    for (const std::int32_t b : sub[a])
      above[Ix(b)].insert(above[Ix(b)].end(), members[a].begin(), members[a].end());
  for (auto& list : above) std::ranges::sort(list);

  // holders[d * width + f]: entries of distinct term d whose set holds function f.
  FuncSet all = 0;
  for (std::size_t i = 0; i < count; ++i)
    if (termOf[i] >= 0) all |= sets[i];
  const auto width = static_cast<std::size_t>(std::bit_width(all));
  std::vector<std::int32_t> holders(distinct.size() * width, 0);
  for (std::size_t i = 0; i < count; ++i)
    if (termOf[i] >= 0)
      for (FuncSet s = sets[i]; s != 0; s &= s - 1)
        ++holders[Ix(termOf[i]) * width + Ix(std::countr_zero(s))];
  const auto drop = [&](std::size_t k, FuncSet lost) {
    lost &= sets[k];
    sets[k] &= ~lost;
    for (; lost != 0; lost &= lost - 1)
      --holders[Ix(termOf[k]) * width + Ix(std::countr_zero(lost))];
  };

  for (int r = 1; r <= n; ++r) {
    for (std::size_t i = 0; i < count; ++i) {
      if (terms[i].rank != r || termOf[i] < 0) continue;
      const auto d = Ix(termOf[i]);
      if (above[d].empty()) {
        FuncSet others = 0;
        for (FuncSet s = sets[i]; s != 0; s &= s - 1) {
          const int f = std::countr_zero(s);
          if (holders[d * width + Ix(f)] > 1) others |= FuncSet{1} << f;
        }
        drop(i, others);
        continue;
      }
      // Entry order over the equal and the larger entries.
      const auto& equal = members[d];
      const auto& larger = above[d];
      std::size_t e = 0, l = 0;
      while (e < equal.size() || l < larger.size()) {
        const bool takeEqual = l == larger.size() || (e < equal.size() && equal[e] < larger[l]);
        const auto k = Ix(takeEqual ? equal[e++] : larger[l++]);
        if (k == i) continue;
        if (takeEqual)
          drop(i, sets[k]);
        else
          drop(k, sets[i]);
      }
    }
  }
}

}  // namespace velmor::engine
