/*
 * Pins down how field text becomes a 32-bit integer, and back. The same parsing is seen through
 * three entry points that differ in how they fail: TryTextToInt gives nullopt, TextToInt throws an
 * AppError quoting the text, and TextToIntDef returns the caller's default.
 */
#include "workspace/text_int.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "workspace/app_error.h"

namespace velmor {
namespace {

struct IntCase {
  std::string_view text;
  // nullopt means that the text must be rejected.
  std::optional<std::int32_t> want;
};

// Leading blanks and one sign are accepted, then decimal digits or hex after $, x or 0x; a
// trailing blank is an error. Decimal is held to the signed range, but hex may fill all 32 bits:
// 2147483648 fails while 0x80000000 gives INT32_MIN and $FFFFFFFF gives -1.
constexpr IntCase kIntCases[] = {
    {"42", 42},
    {"0", 0},
    {"007", 7},
    {"  -7", -7},
    {"\t+13", 13},
    {"-0", 0},
    {"2147483647", INT32_MAX},
    {"-2147483648", INT32_MIN},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"99999999999999999999", std::nullopt},
    {"$1F", 31},
    {"x1f", 31},
    {"X10", 16},
    {"0x10", 16},
    {"0XfF", 255},
    {"-$10", -16},
    {"$7FFFFFFF", INT32_MAX},
    {"0x80000000", INT32_MIN},
    {"$FFFFFFFF", -1},
    {"$100000000", std::nullopt},
    {"$", std::nullopt},
    {"0x", std::nullopt},
    {"$1G", std::nullopt},
    {"12 ", std::nullopt},
    {"1 2", std::nullopt},
    {"+-1", std::nullopt},
    {"--1", std::nullopt},
    {"-", std::nullopt},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"abc", std::nullopt},
    {"1.5", std::nullopt},
    {"1e3", std::nullopt},
};

TEST(TextToInt, Cases) {
  for (const auto& c : kIntCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TryTextToInt(c.text), c.want);
  }
}

TEST(TextToInt, FieldErrorNamesTheWholeText) {
  EXPECT_THAT(
      [] { (void)TextToInt("abc"); },
      testing::ThrowsMessage<AppError>(testing::StrEq("'abc' is not a valid integer value")));
  EXPECT_THAT([] { (void)TextToInt(""); },
              testing::ThrowsMessage<AppError>(testing::StrEq("'' is not a valid integer value")));
  // The trailing blank makes this fail, and the message quotes the text untrimmed.
  EXPECT_THAT(
      [] { (void)TextToInt(" 5 "); },
      testing::ThrowsMessage<AppError>(testing::StrEq("' 5 ' is not a valid integer value")));
}

// The message passes through what(), a C string: a NUL in the text must not end it there.
TEST(TextToInt, FieldErrorShowsBytesThatDoNotShow) {
  using namespace std::string_literals;
  // The fields are std::string so that the s literals keep their NULs. The byte-order mark is
  // split from the "2", which would otherwise be read as part of the last hex escape. Of 100
  // nines, 59 remain before the ellipsis.
  const struct {
    std::string text, message;
  } cases[] = {
      {"2\0"s, "'2\\x00' is not a valid integer value"},
      {"\0\0"s, "'\\x00\\x00' is not a valid integer value"},
      {"1\r", "'1\\r' is not a valid integer value"},
      {"\xEF\xBB\xBF"
       "2",
       "'\\ufeff2' is not a valid integer value"},
      {std::string(100, '9'), "'" + std::string(59, '9') + "…' is not a valid integer value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_THAT([&] { (void)TextToInt(c.text); },
                testing::ThrowsMessage<AppError>(testing::StrEq(c.message)));
  }
}

TEST(TextToInt, CellsFallBackToDefault) {
  EXPECT_EQ(TextToIntDef("1", 3), 1);
  EXPECT_EQ(TextToIntDef(" 0", 3), 0);
  // ReadFunctionTable passes the same default, 3, so that an unreadable cell counts as neither 1
  // nor 0.
  EXPECT_EQ(TextToIntDef("abc", 3), 3);
  EXPECT_EQ(TextToIntDef("", 3), 3);
}

TEST(IntToText, PlainDecimal) {
  EXPECT_EQ(IntToText(0), "0");
  EXPECT_EQ(IntToText(-15), "-15");
  EXPECT_EQ(IntToText(2147483648LL), "2147483648");
}

}  // namespace
}  // namespace velmor
