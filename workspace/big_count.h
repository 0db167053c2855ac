// workspace/big_count.h — counts of any size (the variant counts run to millions of digits)
// where the plain big-integer code takes time quadratic in their length: their decimal text, and
// a number written in mixed radix. Both go through GMP, whose products and conversions are
// close to linear.
#pragma once

#include <span>
#include <string>

#include "workspace/tables.h"

namespace velmor {

// As `value.str()`.
[[nodiscard]] std::string CountToText(const BigCount& value);

// value = sum over i of digits[i] * (radices[0] * ... * radices[i - 1]) (digits may be shorter
// than radices: the missing ones are 0); product = the product of all radices (1 for none).
struct MixedRadixValue {
  BigCount value, product;
};
[[nodiscard]] MixedRadixValue MixedRadix(std::span<const BigCount> digits,
                                         std::span<const BigCount> radices);

}  // namespace velmor
