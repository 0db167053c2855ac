// engine/term_containment.h — which distinct terms lie strictly inside which.
//
// Term b lies strictly inside term a when b has fewer literals and every literal of b is a
// literal of a (IsContainedIn(b, a), b != a); the term without literals lies inside every other
// term. For each literal count c below a term's L that some term has, the cheaper of two ways:
// drop every combination of L - c literals and look the rest up in a hash index (C(L, c)
// look-ups), or compare the terms of c literals one by one. Where the positions are few for the
// number of terms, a bit per possible term (3^width) rules out most look-ups first.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "workspace/progress.h"
#include "workspace/term.h"

namespace velmor::engine::detail {

// result[a]: indices of the terms strictly inside terms[a], increasing.
// REQUIRES: the terms are distinct.
// With `progress`, a stop or the time limit (ProgressReporter::PollStop, reported as `phase`)
// ends the work early: the result is then incomplete and StopRequested() is true.
[[nodiscard]] std::vector<std::vector<std::int32_t>> StrictSubterms(
    std::span<const Term> terms, ProgressReporter* progress = nullptr, std::string_view phase = {});

}  // namespace velmor::engine::detail
