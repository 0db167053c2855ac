// engine/detail/term_containment.h — which distinct terms lie strictly inside which.
//
// Term b lies strictly inside term a when b has fewer literals and every literal of b is a
// literal of a (IsContainedIn(b, a), b != a); the term without literals lies inside every other
// term. Near-linear for the short terms the search meets: a term with L literals has 2^L - 1
// proper sub-terms, each looked up by its masks in a hash index; only where 2^L exceeds the
// number of terms are the shorter terms compared one by one.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "workspace/term.h"

namespace velmor::engine::detail {

// result[a]: indices of the terms strictly inside terms[a], increasing.
// REQUIRES: the terms are distinct.
[[nodiscard]] std::vector<std::vector<std::int32_t>> StrictSubterms(std::span<const Term> terms);

}  // namespace velmor::engine::detail
