/*
 * Checks that a count is followed by the word form its last digits call for: 21 and 101 go with
 * the form of 1, while 11 and 111 take the same form as 5.
 */
#include "workspace/russian_plural.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace velmor {
namespace {

TEST(RussianPlural, FormByTheLastDigits) {
  struct Case {
    std::int64_t count;
    const char* want;
  } const cases[] = {{0, "0 знаков"},     {1, "1 знак"},       {2, "2 знака"},
                     {4, "4 знака"},      {5, "5 знаков"},     {11, "11 знаков"},
                     {12, "12 знаков"},   {14, "14 знаков"},   {21, "21 знак"},
                     {22, "22 знака"},    {25, "25 знаков"},   {101, "101 знак"},
                     {111, "111 знаков"}, {112, "112 знаков"}, {1000000, "1000000 знаков"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // The three forms are passed in the order used after 1, 2 and 5.
    EXPECT_EQ(CountWith(c.count, "знак", "знака", "знаков"), c.want);
  }
}

}  // namespace
}  // namespace velmor
