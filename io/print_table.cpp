#include "io/print_table.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <vector>

namespace velmor::io {
namespace {

constexpr const char* kFontFamily = "Courier New";
constexpr int kTitlePoints = 10;
constexpr int kCellPoints = 11;
// The title's top sits kTitleGap + kTitleDotsPerPoint · (title font size) dots above the grid.
constexpr int kTitleGap = 100;
constexpr int kTitleDotsPerPoint = 10;
constexpr int kDotsPerVariable = 31;  // a cell is 31·n dots wide
constexpr int kCellHeight = 50;
constexpr int kTextInset = 7;

// How many cells, laid from `origin` in steps of `step`, end inside a page of `extent` dots:
// at least one (a cell that fits nowhere still prints, cut, on a page of its own), at most
// `count`.
int CellsPerPage(int origin, int step, int extent, int count) {
  if (step <= 0 || extent <= 0) return count;
  const long long fit = (static_cast<long long>(extent) - 1 - origin) / step;
  return static_cast<int>(std::clamp<long long>(fit, 1, count));
}

struct Block {
  int firstCol, cols, firstRow, rows;
};

void DrawPage(Canvas& canvas, const Sheet& grid, const Block& block, int cellWidth, int x0, int y0,
              std::string_view title) {
  canvas.SetPenColor(kBlack);
  canvas.SetFont(kFontFamily, kTitlePoints, {});
  canvas.TextOut(x0, y0 - kTitleGap - kTitleDotsPerPoint * canvas.FontSize(), title);
  canvas.SetPenColor(kBlack);
  canvas.SetFont(kFontFamily, kCellPoints, {});
  for (int c = 0; c < block.cols; ++c) {
    for (int r = 0; r < block.rows; ++r) {
      const int left = x0 + c * cellWidth;
      const int top = y0 + r * kCellHeight;
      const int right = left + cellWidth;
      const int bottom = top + kCellHeight;
      canvas.MoveTo(left, top);
      canvas.TextRect(left, top, right, bottom, left + kTextInset, top + kTextInset,
                      grid.Cell(block.firstCol + c, block.firstRow + r));
      canvas.LineTo(left, bottom);
      canvas.LineTo(right, bottom);
      canvas.LineTo(right, top);
      canvas.LineTo(left, top);
    }
  }
}

}  // namespace

int MmToDots(int dpi, int mm) {
  // dpi·mm/25.4 is never k + 1/2 (that needs 10·dpi·mm = 127·(2k + 1), an odd number), so
  // rint's ties-to-even rule only ever meets floating-point noise near a half.
  const double dots = std::rint(dpi / 25.4 * mm);
  return static_cast<int>(std::clamp<double>(dots, -kMaxMarginDots, kMaxMarginDots));
}

void PrintTable(Canvas& canvas, const Sheet& grid, int n, int leftMm, int topMm,
                std::string_view title, std::string_view text) {
  const int x0 = MmToDots(canvas.DpiX(), leftMm);
  const int y0 = MmToDots(canvas.DpiY(), topMm);
  const int cellWidth = kDotsPerVariable * n;
  const PageSize page = canvas.PageDots();
  const int colsPerPage = CellsPerPage(x0, cellWidth, page.width, grid.ColCount());
  const int rowsPerPage = CellsPerPage(y0, kCellHeight, page.height, grid.RowCount());

  canvas.SetJobTitle(title);
  canvas.BeginDoc();
  for (int firstRow = 0; firstRow < grid.RowCount(); firstRow += rowsPerPage) {
    for (int firstCol = 0; firstCol < grid.ColCount(); firstCol += colsPerPage) {
      if (firstRow != 0 || firstCol != 0) canvas.NewPage();
      const Block block{firstCol, std::min(colsPerPage, grid.ColCount() - firstCol), firstRow,
                        std::min(rowsPerPage, grid.RowCount() - firstRow)};
      DrawPage(canvas, grid, block, cellWidth, x0, y0, title);
    }
  }
  if (!text.empty()) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    const int linesPerPage =
        CellsPerPage(y0, kCellHeight, page.height, static_cast<int>(lines.size()));
    for (std::size_t first = 0; first < lines.size();
         first += static_cast<std::size_t>(linesPerPage)) {
      canvas.NewPage();
      canvas.SetPenColor(kBlack);
      canvas.SetFont(kFontFamily, kTitlePoints, {});
      canvas.TextOut(x0, y0 - kTitleGap - kTitleDotsPerPoint * canvas.FontSize(), title);
      canvas.SetFont(kFontFamily, kCellPoints, {});
      const std::size_t last =
          std::min(lines.size(), first + static_cast<std::size_t>(linesPerPage));
      for (std::size_t i = first; i < last; ++i)
        if (!lines[i].empty())
          canvas.TextOut(x0, y0 + static_cast<int>(i - first) * kCellHeight, lines[i]);
    }
  }
  canvas.EndDoc();
}

}  // namespace velmor::io
