#include "engine/merge_shared_terms.h"

namespace velmor::engine {

void MergeSharedTerms(std::span<const Ttabl> terms, std::span<FuncSet> sets, int n) {
  const std::size_t count = terms.size();
  for (int r = 1; r <= n; ++r) {
    for (std::size_t i = 0; i < count; ++i) {
      if (terms[i].rank != r || terms[i].active == 0) continue;
      for (std::size_t k = 0; k < count; ++k) {
        if (k == i || terms[k].active == 0) continue;
        if (!IsContainedIn(terms[i].lits, terms[k].lits)) continue;
        if (LiteralCount(terms[i].lits) < LiteralCount(terms[k].lits))
          sets[k] &= ~sets[i];
        else
          sets[i] &= ~sets[k];
      }
    }
  }
}

}  // namespace velmor::engine
