/*
 * Runs WithFullStop over a table of messages: a full stop is expected only after a last character
 * above '.' in code order, and other messages, the empty one included, come back unchanged.
 */
#include "app/full_stop.h"

#include <gtest/gtest.h>

#include <string_view>

namespace velmor::app {
namespace {

struct StopCase {
  std::string_view message, shown;
};
// In UTF-8 the Cyrillic row ends in byte 0xBC, above '.' (0x2E) only as an unsigned value; a
// signed 8-bit char would be negative.
constexpr StopCase kStopCases[] = {
    {"Disk full", "Disk full."},
    {"I/O error 5", "I/O error 5."},  // digit
    {"'abc' is not a valid integer value", "'abc' is not a valid integer value."},
    {"Range check error.", "Range check error."},   // '.' itself
    {"Ends with a comma,", "Ends with a comma,"},   // ',' is below '.'
    {"Ends with a dash-", "Ends with a dash-"},     // '-' is below '.'
    {"Ends with a slash/", "Ends with a slash/."},  // '/' is above '.'
    {"Question?", "Question?."},
    {"Quoted 'x'", "Quoted 'x'"},  // quote is below '.'
    {"Bracket)", "Bracket)"},
    {"Операция прервана пользователем", "Операция прервана пользователем."},  // Cyrillic
    {"", ""},
};

TEST(WithFullStop, Cases) {
  for (const auto& c : kStopCases) {
    // Names the failing row, since the loop shares one expectation.
    SCOPED_TRACE(c.message);
    EXPECT_EQ(WithFullStop(c.message), c.shown);
  }
}

}  // namespace
}  // namespace velmor::app
