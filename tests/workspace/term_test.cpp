/*
 * Checks the three-valued terms (1, 0 or absent at a position) and the texts made from terms and
 * function sets. Terms are mostly written as short strings through T, then compared whole,
 * position by position with At, or as text in the list and diff styles. One test repeats the text
 * checks on random terms, with At as the reference.
 */
#include "workspace/term.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/support/term_text.h"

namespace velmor {
namespace {

using support::T;  // "1x0" / "1-0" style

TEST(Term, PositionsAndLiteralCount) {
  Term t = T("1x0");  // x3 = 1, x1 = 0, x2 absent
  EXPECT_EQ(t.At(0), 1);
  EXPECT_EQ(t.At(1), kAbsent);
  EXPECT_EQ(t.At(2), 0);
  EXPECT_EQ(LiteralCount(t), 2);
  t.Set(0, kAbsent);
  EXPECT_EQ(t, T("xx0"));
  // A value bit may be set only where care is set. ForEachLine ORs the free bits into value, so a
  // leftover bit would hold a free position at 1.
  EXPECT_EQ(t.value & ~t.care, 0u);
}

TEST(Term, Texts) {
  EXPECT_EQ(ToText(T("1x0"), 3, TermStyle::kList), "1x0");
  EXPECT_EQ(ToText(T("1x0"), 3, TermStyle::kDiff), "1-0");
  EXPECT_EQ(ComplementText(LineTerm(4, 3), 3), "011");
  EXPECT_EQ(ToText(LineTerm(5, 3), 3, TermStyle::kList), "101");
  EXPECT_EQ(ToText(LineTerm(1, 4), 4, TermStyle::kList), "0001");
  EXPECT_EQ(ToText(LineTerm(0, 0), 0, TermStyle::kList), "");
  EXPECT_EQ(ToText(Term{}, -1, TermStyle::kList), "");
}

// Every width and both styles, on seeded random terms: the texts are position by position what
// At says, and WriteText stores no byte past the 16 it may use.
TEST(Term, TextsOfEveryWidth) {
  std::mt19937 rng(7);
  int terms = 0;
  for (int n = 0; n <= kMaxVars; ++n)
    for (const TermStyle style : {TermStyle::kDiff, TermStyle::kList})
      for (int i = 0; i < 200; ++i) {
        Term t;
        for (int p = 0; p < n; ++p)
          t.Set(p, static_cast<int>(rng() % 3 == 2 ? kAbsent : rng() % 2));
        std::string want;
        for (int p = 0; p < n; ++p)
          want += t.At(p) == kAbsent ? (style == TermStyle::kDiff ? '-' : 'x')
                                     : static_cast<char>('0' + t.At(p));
        ASSERT_EQ(ToText(t, n, style), want) << n;
        std::string appended = "ab";
        AppendText(appended, t, n, style);
        ASSERT_EQ(appended, "ab" + want);
        char buffer[kMaxVars + 1];
        // A sentinel one past the widest text: an overrun would replace the '#'.
        buffer[kMaxVars] = '#';
        ASSERT_EQ(WriteText(buffer, t, n, style), buffer + n);
        ASSERT_EQ(std::string(buffer, static_cast<std::size_t>(n)), want);
        ASSERT_EQ(buffer[kMaxVars], '#');
        ++terms;
      }
  // Widths 0 to 16, two styles, 200 terms each: 6800 rounds.
  EXPECT_EQ(terms, 17 * 2 * 200);
}

TEST(Term, Containment) {
  // Containment is about literals: those of the first term must all occur in the second, so the
  // shorter term is the contained one.
  EXPECT_TRUE(IsContainedIn(T("x1x"), T("x11")));
  EXPECT_FALSE(IsContainedIn(T("x11"), T("x1x")));
  EXPECT_TRUE(IsContainedIn(T("1x0"), T("1x0")));
  EXPECT_FALSE(IsContainedIn(T("1xx"), T("0xx")));
  EXPECT_FALSE(IsContainedIn(T("10x"), T("1x1")));
}

TEST(FunctionList, IncreasingWithoutSeparator) {
  EXPECT_EQ(FunctionList(0), "");
  EXPECT_EQ(FunctionList(0b101), "13");
  // Bit i is function i + 1: bits 1 and 10 print as 2 and 11, run together as "211".
  EXPECT_EQ(FunctionList((1ull << 1) | (1ull << 10)), "211");
  EXPECT_EQ(FunctionList(1ull << 63), "64");
  EXPECT_EQ(FlagCount(0b1011), 3);
}

TEST(ShownFunctionList, CommasFromTenFunctionsOn) {
  const FuncSet s = (1ull << 1) | (1ull << 5) | (1ull << 7) | (1ull << 10);
  EXPECT_EQ(ShownFunctionList(s, 11), "2,6,8,11");
  // The second argument, the total number of functions, picks the separator: 10 brings commas,
  // while 9 below does not.
  EXPECT_EQ(ShownFunctionList(0b101, 10), "1,3");
  EXPECT_EQ(ShownFunctionList(0b100, 64), "3");
  EXPECT_EQ(ShownFunctionList(0, 12), "");
  EXPECT_EQ(ShownFunctionList(0b1000101, 9), "137");
}

}  // namespace
}  // namespace velmor
