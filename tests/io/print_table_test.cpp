#include "io/print_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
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

}  // namespace
}  // namespace velmor::io
