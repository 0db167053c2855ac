// engine/variant_search.h — the DNF variant search: the cheapest joint choice of minimal terms.
//
// A variant picks minimal term t_i of every one-term i; variants are numbered in mixed radix,
// one-term 0 fastest: v = sum t_i * P_i, P_0 = 1, P_i = minCount[0] * ... * minCount[i-1].
// Cost of a variant: after MergeSharedTerms over the chosen terms and copies of ones[i].funcs,
// the sum of the flag counts of the sets. Result: the first variant (smallest v) of least cost.
// Writes variantCount (exact product of minCount), bestCost (starts at onesCount * m),
// bestVariant (0 when there is no variant) and chosen (terms and merged sets of bestVariant,
// empty when variantCount is 0). Never builds all variants.
#pragma once

#include <chrono>
#include <cstdint>

#include "engine/progress.h"
#include "workspace/workspace.h"

namespace velmor::engine {

struct VariantSearchParams {
  bool distinctOnly = true;  // try only the first occurrence of each distinct term of a one-term
  bool prune = true;         // cut partial choices whose cost can no longer beat the best
};

struct VariantSearchStats {
  std::uint64_t visited = 0;  // complete variants whose cost was computed
  std::uint64_t nodes = 0;    // partial choices examined
  std::chrono::steady_clock::duration time{};
};

void SearchVariants(Workspace& ws, ProgressReporter& progress, const VariantSearchParams& ps = {},
                    VariantSearchStats* st = nullptr);

}  // namespace velmor::engine
