#include "io/print_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "tests/io/recording_canvas.h"

namespace velmor::io {
namespace {

using testing::ElementsAre;

// Every cell holds "c<column>r<row>", so a drawn text names its cell.
Sheet NamedGrid(int cols, int rows) {
  Sheet grid(cols, rows, 0, 0, 64, 24);
  for (int c = 0; c < cols; ++c) {
    for (int r = 0; r < rows; ++r)
      grid.SetCell(c, r, "c" + std::to_string(c) + "r" + std::to_string(r));
  }
  return grid;
}

// The calls of each page, split at NewPage.
std::vector<std::vector<std::string>> Pages(const std::vector<std::string>& calls) {
  std::vector<std::vector<std::string>> pages(1);
  for (const std::string& call : calls) {
    if (call == "NewPage") {
      pages.emplace_back();
    } else {
      pages.back().push_back(call);
    }
  }
  return pages;
}

// The cell texts a page draws, in drawing order.
std::vector<std::string> CellTexts(const std::vector<std::string>& page) {
  std::vector<std::string> texts;
  for (const std::string& call : page) {
    if (call.rfind("TextRect ", 0) == 0) texts.push_back(call.substr(call.rfind(' ') + 1));
  }
  return texts;
}

struct MmCase {
  int dpi, mm, want;
};
constexpr MmCase kMmCases[] = {
    {600, 16, 378},   {300, 16, 189}, {96, 16, 60}, {72, 16, 45}, {254, 16, 160},
    {600, -16, -378}, {600, 0, 0},    {600, 1, 24}, {127, 1, 5},  {381, 1, 15},
    {72, 1, 3},       {1, 38, 1},     {1, 39, 2},
};

TEST(MmToDots, RoundsToNearest) {
  for (const MmCase& c : kMmCases) {
    SCOPED_TRACE(std::to_string(c.dpi) + " dpi, " + std::to_string(c.mm) + " mm");
    EXPECT_EQ(MmToDots(c.dpi, c.mm), c.want);
  }
}

TEST(PrintTable, WorkedNumbersAndDrawingOrder) {
  RecordingCanvas canvas;  // 600 dpi, a page far larger than the grid
  PrintTable(canvas, NamedGrid(2, 3), 3, 16, 16, kPrintTitle);
  const std::vector<std::string>& calls = canvas.calls;
  ASSERT_EQ(calls.size(), 7u + 6 * 6 + 1);
  const std::string title = kPrintTitle;
  EXPECT_THAT(
      std::vector(calls.begin(), calls.begin() + 7),
      ElementsAre("JobTitle " + title, "BeginDoc", "Pen 000000", "Font Courier New 10 plain",
                  "TextOut 378 178 " + title, "Pen 000000", "Font Courier New 11 plain"));
  const auto cell12 = calls.begin() + 7 + (1 * 3 + 2) * 6;
  EXPECT_THAT(std::vector(cell12, cell12 + 6),
              ElementsAre("MoveTo 471 478", "TextRect 471 478 564 528 478 485 c1r2",
                          "LineTo 471 528", "LineTo 564 528", "LineTo 564 478", "LineTo 471 478"));
  EXPECT_EQ(calls.back(), "EndDoc");
  EXPECT_THAT(CellTexts(calls), ElementsAre("c0r0", "c0r1", "c0r2", "c1r0", "c1r1", "c1r2"));
}

TEST(PrintTable, TitleFollowsTheReportedFontSizeAndEachDirectionsResolution) {
  RecordingCanvas canvas;
  canvas.dpiX = 300;
  canvas.dpiY = 600;
  canvas.reportedFontSize = 12;
  PrintTable(canvas, NamedGrid(1, 1), 1, 16, 16, "T");
  EXPECT_THAT(canvas.calls, testing::Contains("TextOut 189 158 T"));  // 378 - 100 - 10 * 12
  EXPECT_THAT(canvas.calls, testing::Contains("TextRect 189 378 220 428 196 385 c0r0"));
}

// 254 dpi: margins of 16 mm are 160 dots. With n = 2 a cell is 62 x 50, so a page 285 dots wide
// holds two columns (the second ends on the last dot, 284) and 261 dots high two rows.
TEST(PrintTable, CellsBeyondThePageContinueOnFurtherPagesAcrossThenDown) {
  RecordingCanvas canvas;
  canvas.dpiX = canvas.dpiY = 254;
  canvas.page = {285, 261};
  PrintTable(canvas, NamedGrid(5, 3), 2, 16, 16, "T");

  const auto pages = Pages(canvas.calls);
  ASSERT_EQ(pages.size(), 6u);
  const std::vector<std::vector<std::string>> want = {{"c0r0", "c0r1", "c1r0", "c1r1"},
                                                      {"c2r0", "c2r1", "c3r0", "c3r1"},
                                                      {"c4r0", "c4r1"},
                                                      {"c0r2", "c1r2"},
                                                      {"c2r2", "c3r2"},
                                                      {"c4r2"}};
  for (std::size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    EXPECT_EQ(CellTexts(pages[p]), want[p]);
    // Each page repeats the title and starts its block at the margins.
    const std::size_t head = p == 0 ? 2 : 0;  // job title and BeginDoc come first
    ASSERT_GE(pages[p].size(), head + 7);
    EXPECT_EQ(pages[p][head + 2], "TextOut 160 -40 T");
    EXPECT_EQ(pages[p][head + 6].substr(0, 29), "TextRect 160 160 222 210 167 ");
  }
  // Nothing drawn lies outside the page.
  for (const std::string& call : canvas.calls) {
    std::istringstream in(call);
    std::string verb;
    in >> verb;
    if (verb != "TextRect" && verb != "LineTo" && verb != "MoveTo") continue;
    int x = 0, y = 0;
    while (in >> x >> y) {
      EXPECT_LE(x, 284) << call;
      EXPECT_LE(y, 260) << call;
    }
  }
}

struct SplitCase {
  const char* name;
  int n, width, height, pages;
};
constexpr SplitCase kSplitCases[] = {
    {"fits", 2, 4960, 7016, 1},
    {"two columns, two rows per page", 2, 285, 261, 6},
    {"one dot narrower: one column", 2, 284, 261, 10},
    {"one dot lower: one row", 2, 285, 260, 9},
    {"margins beyond the page: a cell per page", 2, 100, 100, 15},
    {"zero-width cells never split columns", 0, 285, 261, 2},
    {"unknown page size never splits", 2, 0, 0, 1},
};

TEST(PrintTable, PageCounts) {
  for (const SplitCase& c : kSplitCases) {
    SCOPED_TRACE(c.name);
    RecordingCanvas canvas;
    canvas.dpiX = canvas.dpiY = 254;
    canvas.page = {c.width, c.height};
    PrintTable(canvas, NamedGrid(5, 3), c.n, 16, 16, "T");
    EXPECT_EQ(Pages(canvas.calls).size(), static_cast<std::size_t>(c.pages));
    // Counted without drawing, with and without text pages after the table.
    EXPECT_EQ(PageCount(canvas, NamedGrid(5, 3), c.n, 16, 16), c.pages);
    for (const char* text : {"a\n", "a\nb\n\nc", "1\n2\n3\n4\n5\n6\n7\n"}) {
      RecordingCanvas withText;
      withText.dpiX = withText.dpiY = 254;
      withText.page = canvas.page;
      PrintTable(withText, NamedGrid(5, 3), c.n, 16, 16, "T", text);
      EXPECT_EQ(PageCount(withText, NamedGrid(5, 3), c.n, 16, 16, text),
                static_cast<std::int64_t>(Pages(withText.calls).size()))
          << text;
    }
    EXPECT_EQ(CellTexts(canvas.calls).size(), 15u);  // every cell exactly once
  }
}

// The minimized system follows the table on pages of its own: one line every 50 dots from the
// margins, under the title, split where the page ends.
TEST(PrintTable, TextFollowsOnPagesOfItsOwn) {
  RecordingCanvas canvas;
  canvas.dpiX = canvas.dpiY = 254;
  canvas.page = {4960, 261};  // the table's 3 rows fit; two lines of text per page
  PrintTable(canvas, NamedGrid(2, 2), 2, 16, 16, "T", "f1 = x1\nf2 = ¬x2\n\nверно\n");
  const auto pages = Pages(canvas.calls);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(CellTexts(pages[0]).size(), 4u);
  const auto texts = [](const std::vector<std::string>& page) {
    std::vector<std::string> out;
    for (const std::string& call : page)
      if (call.rfind("TextOut ", 0) == 0) out.push_back(call);
    return out;
  };
  EXPECT_THAT(texts(pages[1]), ElementsAre("TextOut 160 -40 T", "TextOut 160 160 f1 = x1",
                                           "TextOut 160 210 f2 = ¬x2"));
  EXPECT_THAT(texts(pages[2]), ElementsAre("TextOut 160 -40 T", "TextOut 160 210 верно"));
  EXPECT_EQ(canvas.calls.back(), "EndDoc");
}

// Pictures follow the text on pages of their own, one under the other, scaled from 300 dpi to
// the canvas's resolution; one that does not end inside the page starts the next.
TEST(PrintTable, PicturesFollowOnPagesOfTheirOwn) {
  Picture box;
  box.width = 200;
  box.height = 300;
  box.lines = {{0, 0, 200, 0, 0xFF0000}, {0, 300, 200, 300}};
  box.labels = {{10, 20, "f1"}};
  const std::vector<Picture> pictures(3, box);
  struct Case {
    int dpi, pageHeight;
    std::vector<std::size_t> picturesPerPage;
  };
  // At 300 dpi the 16-mm margin is 189 dots: two pictures end at 189 + 300 + 100 + 300 = 889.
  const Case cases[] = {
      {300, 890, {2, 1}}, {300, 889, {1, 1, 1}}, {600, 1779, {2, 1}}, {300, 100, {1, 1, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dpi) + " dpi, page " + std::to_string(c.pageHeight));
    RecordingCanvas canvas;
    canvas.dpiX = canvas.dpiY = c.dpi;
    canvas.page = {4960, c.pageHeight};
    PrintTable(canvas, NamedGrid(1, 1), 2, 16, 16, "T", "", pictures);
    const auto pages = Pages(canvas.calls);
    ASSERT_EQ(pages.size(), 1 + c.picturesPerPage.size());
    EXPECT_EQ(PageCount(canvas, NamedGrid(1, 1), 2, 16, 16, "", pictures),
              static_cast<std::int64_t>(pages.size()));
    const int x0 = MmToDots(c.dpi, 16), y0 = MmToDots(c.dpi, 16), k = c.dpi / 300;
    for (std::size_t p = 0; p < c.picturesPerPage.size(); ++p) {
      std::vector<std::string> want;
      for (std::size_t i = 0; i < c.picturesPerPage[p]; ++i) {
        const int top = y0 + static_cast<int>(i) * 400 * k;
        want.push_back("TextOut " + std::to_string(x0 + 10 * k) + " " +
                       std::to_string(top + 20 * k) + " f1");
      }
      std::vector<std::string> got;
      for (const std::string& call : pages[p + 1])
        if (call.rfind("TextOut ", 0) == 0 && call.substr(call.rfind(' ') + 1) == "f1")
          got.push_back(call);
      EXPECT_EQ(got, want) << "page " << p + 2;
    }
  }
  // Each line in its colour, from its start to its end.
  RecordingCanvas canvas;
  canvas.dpiX = canvas.dpiY = 300;
  PrintTable(canvas, NamedGrid(1, 1), 2, 16, 16, "T", "", std::span(pictures).first(1));
  const auto last = Pages(canvas.calls).back();
  ASSERT_EQ(last.back(), "EndDoc");
  EXPECT_THAT(std::vector<std::string>(last.end() - 9, last.end() - 1),
              ElementsAre("Pen FF0000", "MoveTo 189 189", "LineTo 389 189", "Pen 000000",
                          "MoveTo 189 489", "LineTo 389 489", "Pen 000000", "TextOut 199 209 f1"));
}

// The numbers of a drawing call after its verb, and its text (what follows the numbers).
struct Call {
  std::string verb;
  std::vector<int> numbers;
  std::string text;
};
Call Parse(const std::string& line, int count) {
  std::istringstream in(line);
  Call call;
  in >> call.verb;
  call.numbers.resize(static_cast<std::size_t>(count));
  for (int& number : call.numbers) in >> number;
  in.get();
  std::getline(in, call.text);
  return call;
}

// On a canvas that measures text, a column is as wide as its longest text (plus 7 dots either
// side), never narrower than 31·n; the columns after it move along.
TEST(PrintTable, ColumnsWidenToTheirLongestText) {
  RecordingCanvas canvas;
  canvas.dpiX = canvas.dpiY = 254;  // margins 160
  canvas.charWidth = 10;
  canvas.lineSpacing = 40;
  Sheet grid(3, 2, 0, 0, 64, 24);
  grid.SetCell(0, 0, "ab");       // 20 + 14 < 62: the column stays 62 wide
  grid.SetCell(1, 1, "1234567");  // 70 + 14 = 84
  grid.SetCell(2, 0, "x");
  PrintTable(canvas, grid, 2, 16, 16, "T");
  std::vector<std::string> rects;
  for (const std::string& call : canvas.calls)
    if (call.rfind("TextRect ", 0) == 0) rects.push_back(call);
  EXPECT_THAT(
      rects,
      ElementsAre("TextRect 160 160 222 210 167 167 ab", "TextRect 160 210 222 260 167 217 ",
                  "TextRect 222 160 306 210 229 167 ", "TextRect 222 210 306 260 229 217 1234567",
                  "TextRect 306 160 368 210 313 167 x", "TextRect 306 210 368 260 313 217 "));
}

// A text too wide for the page wraps inside its cell (at blanks where it can), one line every
// LineSpacing dots, and its row grows: the rows under it move down.
TEST(PrintTable, TextTooWideForThePageWrapsInItsCell) {
  RecordingCanvas canvas;
  canvas.dpiX = canvas.dpiY = 254;
  canvas.charWidth = 10;
  canvas.lineSpacing = 40;
  canvas.page = {400, 4000};  // a column may be 400 - 1 - 160 = 239 wide: 22 characters
  Sheet grid(1, 2, 0, 0, 64, 24);
  grid.SetCell(0, 0, "aaaa bbbb cccc dddd eeee ffff 1234567890123456789012345");
  grid.SetCell(0, 1, "z");
  PrintTable(canvas, grid, 2, 16, 16, "T");
  std::vector<std::string> rects;
  for (const std::string& call : canvas.calls)
    if (call.rfind("TextRect ", 0) == 0) rects.push_back(call);
  // Four lines: the row is 50 + 3 · 40 dots high.
  EXPECT_THAT(rects, ElementsAre("TextRect 160 160 399 330 167 167 aaaa bbbb cccc dddd",
                                 "TextRect 160 207 399 330 167 207 eeee ffff",
                                 "TextRect 160 247 399 330 167 247 1234567890123456789012",
                                 "TextRect 160 287 399 330 167 287 345",
                                 "TextRect 160 330 399 380 167 337 z"));
  EXPECT_THAT(WrapText(canvas, "abc", 0), ElementsAre("abc"));
  EXPECT_THAT(WrapText(canvas, "ab cd", 20), ElementsAre("ab", "cd"));
  EXPECT_THAT(WrapText(canvas, "абв", 10), ElementsAre("а", "б", "в"));  // whole characters
  EXPECT_THAT(WrapText(canvas, "abc", 5), ElementsAre("a", "b", "c"));   // at least one each
}

// Lines of the result text that would run past the page's right edge wrap, at blanks where
// they can, their further lines indented by two blanks; the page count follows.
TEST(PrintTable, ResultLinesWrapAtThePageEdge) {
  RecordingCanvas canvas;
  canvas.dpiX = canvas.dpiY = 254;
  canvas.charWidth = 10;
  canvas.lineSpacing = 40;
  canvas.page = {400, 4000};  // 239 dots of room from x0 = 160: 23 characters
  const std::string text = "f1 = x1·x2 ∨ ¬x1·x3 ∨ x2·x3·x4 ∨ x4\nshort\n";
  EXPECT_THAT(PrintedLines(canvas, text, 160),
              ElementsAre("f1 = x1·x2 ∨ ¬x1·x3 ∨", "  x2·x3·x4 ∨ x4", "short"));
  PrintTable(canvas, NamedGrid(1, 1), 2, 16, 16, "T", text);
  std::vector<std::string> outs;
  const auto pages = Pages(canvas.calls);
  for (const std::string& call : pages.back())
    if (call.rfind("TextOut ", 0) == 0) outs.push_back(call);
  EXPECT_THAT(outs, ElementsAre("TextOut 160 -40 T", "TextOut 160 160 f1 = x1·x2 ∨ ¬x1·x3 ∨",
                                "TextOut 160 210   x2·x3·x4 ∨ x4", "TextOut 160 260 short"));
  canvas.page = {400, 261};  // two lines a page: the three lines take two pages
  EXPECT_EQ(PageCount(canvas, NamedGrid(1, 1), 2, 16, 16, text), 3);
}

// Random sheets of random texts on random pages: no text drawn in a cell runs past its cell's
// right edge, no printed line past the page's, and every cell is drawn exactly once.
TEST(PrintTable, NoTextIsCut) {
  std::mt19937 rng(7);
  int wrapped = 0, widened = 0;
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    RecordingCanvas canvas;
    canvas.dpiX = canvas.dpiY = 254;
    canvas.charWidth = 5 + static_cast<int>(rng() % 20);
    canvas.lineSpacing = 30;
    canvas.page = {300 + static_cast<int>(rng() % 900), 300 + static_cast<int>(rng() % 900)};
    const int cols = 1 + static_cast<int>(rng() % 6), rows = 1 + static_cast<int>(rng() % 6);
    const int n = 1 + static_cast<int>(rng() % 4);
    Sheet grid(cols, rows, 0, 0, 64, 24);
    int cells = 0;
    for (int c = 0; c < cols; ++c)
      for (int r = 0; r < rows; ++r) {
        std::string text;
        const int length = static_cast<int>(rng() % 50);
        for (int i = 0; i < length; ++i)
          text += rng() % 5 == 0 ? ' ' : static_cast<char>('a' + rng() % 26);
        grid.SetCell(c, r, text);
        cells += text.empty() ? 0 : 1;
      }
    std::string text;
    for (int i = 0; i < 3; ++i) text += std::string(rng() % 120, 'w') + " ∨ y\n";
    PrintTable(canvas, grid, n, 16, 16, "T", text);
    int drawn = 0;
    for (const std::string& line : canvas.calls) {
      if (line.rfind("TextRect ", 0) == 0) {
        const Call call = Parse(line, 6);
        const int left = call.numbers[0], right = call.numbers[2], x = call.numbers[4];
        EXPECT_LE(x + canvas.charWidth * RecordingCanvas::Chars(call.text), right - 7) << line;
        EXPECT_LT(right, canvas.page.width) << line;
        if (right - left > 31 * n) ++widened;
        if (call.numbers[1] != call.numbers[5] - 7) ++wrapped;  // a further line of a cell
        drawn += !call.text.empty() && call.numbers[1] + 7 == call.numbers[5] ? 1 : 0;
      } else if (line.rfind("TextOut ", 0) == 0) {
        const Call call = Parse(line, 2);
        EXPECT_LT(call.numbers[0] + canvas.charWidth * RecordingCanvas::Chars(call.text),
                  canvas.page.width)
            << line;
      }
    }
    EXPECT_EQ(drawn, cells);
  }
  // Both ways of keeping a text whole were taken, often.
  EXPECT_GT(widened, 100);
  EXPECT_GT(wrapped, 100);
}

}  // namespace
}  // namespace velmor::io
