// workspace/index.h — the one conversion of a signed count or index to a container index.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmor {

// REQUIRES: i >= 0.
[[nodiscard]] constexpr std::size_t Ix(std::int64_t i) { return static_cast<std::size_t>(i); }

}  // namespace velmor
