// engine/merge_shared_terms.h — lets the functions of several terms share them.
//
// For each rank r = 1..n, each entry i (in order) whose term has rank r and is active, each
// other active entry k (in order): when term i is contained in term k (every literal of i is in
// k), then if i has fewer literals, k loses every function that i's set holds; otherwise (the
// terms are equal) i loses every function that k's set holds. Sets change as the loops go and
// later tests see the changes; terms never change. Entries whose rank lies outside 1..n are
// never taken as i but still take part as k.
// Outcome: of equal terms, a shared function stays with the last one; a term containing a
// shorter term loses the functions of that term.
#pragma once

#include <span>

#include "workspace/term.h"

namespace velmor::engine {

// REQUIRES: terms.size() == sets.size().
void MergeSharedTerms(std::span<const Ttabl> terms, std::span<FuncSet> sets, int n);

}  // namespace velmor::engine
