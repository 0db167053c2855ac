#include "app/karnaugh_picture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace velmor::app {
namespace {

Term Cube(const char* text) {  // position 0 (x<n>) first, x for no literal
  Term t;
  for (int p = 0; text[p] != '\0'; ++p) t.Set(p, text[p] == 'x' ? kAbsent : text[p] - '0');
  return t;
}

// x2 xor x1 over four variables, x4 x3 unspecified where x4 = 1.
FunctionTable Table() {
  FunctionTable t;
  t.n = 4;
  t.m = 1;
  for (std::uint32_t line = 0; line < 16; ++line) {
    const bool unspecified = line >= 8;
    const bool one = ((line >> 1) ^ line) & 1;
    t.ones.push_back(!unspecified && one ? 1 : 0);
    t.zeros.push_back(!unspecified && !one ? 1 : 0);
  }
  return t;
}

const io::Picture::Label* LabelAt(const io::Picture& p, int x, int y) {
  for (const io::Picture::Label& l : p.labels)
    if (l.x == x && l.y == y) return &l;
  return nullptr;
}

TEST(KarnaughPicture, CellsTermsAndLegend) {
  const engine::KarnaughMap map = engine::BuildKarnaugh(Table(), 0);
  const std::vector<std::string> names = {"a", "b", "c", "d"};
  // ¬x2·x1 (column 01) and x2·¬x1 (column 10), then ¬x1 wrapping across the side edges.
  const std::vector<KarnaughTerm> terms = {
      {Cube("xx01"), "¬c·d"}, {Cube("xx10"), "c·¬d"}, {Cube("xxx0"), "¬d"}};
  const io::Picture p = KarnaughPicture(map, "f", names, terms, 1);

  EXPECT_EQ(p.labels.front().text, "f:  a b \\ c d");
  // The grid's top-left corner is where the first horizontal line starts.
  const int left = p.lines.front().x0, top = p.lines.front().y0;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      const auto* label = LabelAt(p, left + c * kKarnaughCell + 36, top + r * kKarnaughCell + 27);
      ASSERT_NE(label, nullptr) << r << "," << c;
      EXPECT_EQ(label->text, std::string(1, map.At(r, c))) << r << "," << c;
    }
  auto linesOf = [&](std::uint32_t rgb) {
    std::vector<io::Picture::Line> out;
    for (const auto& l : p.lines)
      if (l.rgb == rgb) out.push_back(l);
    return out;
  };
  // The highlighted term: one rectangle drawn three times, in red.
  EXPECT_EQ(linesOf(kHighlight).size(), 12u);
  // The wrapping term: two pieces without their outer sides, so no line on the map's left or
  // right edge, and three sides each.
  const std::uint32_t third = 0x9467bd;
  const auto wrap = linesOf(third);
  EXPECT_EQ(wrap.size(), 6u);
  for (const auto& l : wrap) {
    EXPECT_FALSE(l.x0 == l.x1 && (l.x0 == left || l.x0 == left + 4 * kKarnaughCell));
  }
  // ... and the left piece's top and bottom run from the map's left edge.
  EXPECT_EQ(
      std::ranges::count_if(wrap, [&](const auto& l) { return l.y0 == l.y1 && l.x0 == left; }), 2);
  // The legend numbers the terms in their colours and marks the highlighted one.
  std::vector<std::string> legend;
  for (const auto& l : p.labels)
    if (l.x == 0 && l.y > top) legend.push_back(l.text);
  EXPECT_THAT(legend, testing::ElementsAre("  1. ¬c·d", "* 2. c·¬d", "  3. ¬d"));
  EXPECT_GE(p.height, top + 4 * kKarnaughCell + 3 * 55);
}

}  // namespace
}  // namespace velmor::app
