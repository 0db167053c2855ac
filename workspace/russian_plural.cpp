/*
 * Chooses a noun form by the count's last digits and joins it to the number.
 */
#include "workspace/russian_plural.h"

namespace velmor {

const char* PluralForm(std::int64_t count, const char* one, const char* few, const char* many) {
  const std::int64_t tens = count % 100, units = count % 10;
  // Tested before the units: 112 has units 2, yet its tens value 12 gives `many`.
  if (tens >= 11 && tens <= 14) return many;
  if (units == 1) return one;
  if (units >= 2 && units <= 4) return few;
  return many;
}

std::string CountWith(std::int64_t count, const char* one, const char* few, const char* many) {
  return std::to_string(count) + " " + PluralForm(count, one, few, many);
}

}  // namespace velmor
