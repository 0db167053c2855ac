#include "io/print_table.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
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
  if (count < 1) return 1;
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
                      grid.ShownCell(block.firstCol + c, block.firstRow + r));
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

namespace {

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Where things go on a page, as PrintTable lays them out.
struct Layout {
  int x0, y0, cellWidth, colsPerPage, rowsPerPage, linesPerPage;
};

Layout LayOut(const Canvas& canvas, const Sheet& grid, int n, int leftMm, int topMm,
              std::size_t lines) {
  Layout l{};
  l.x0 = MmToDots(canvas.DpiX(), leftMm);
  l.y0 = MmToDots(canvas.DpiY(), topMm);
  l.cellWidth = kDotsPerVariable * n;
  const PageSize page = canvas.PageDots();
  l.colsPerPage = CellsPerPage(l.x0, l.cellWidth, page.width, grid.ColCount());
  l.rowsPerPage = CellsPerPage(l.y0, kCellHeight, page.height, grid.RowCount());
  l.linesPerPage = CellsPerPage(l.y0, kCellHeight, page.height, static_cast<int>(lines));
  return l;
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return b <= 0 ? 0 : (a + b - 1) / b; }

constexpr int kPictureGap = 100;

int Scaled(int dots, double scale) { return static_cast<int>(std::lround(dots * scale)); }

// Where each picture goes: its page, counted from the first page of pictures, and its top.
struct Placed {
  std::int64_t page;
  int top;
};

std::vector<Placed> PlacePictures(std::span<const Picture> pictures, int y0, int pageHeight,
                                  double scaleY) {
  std::vector<Placed> placed;
  std::int64_t page = 0;
  int top = y0;
  bool pageEmpty = true;
  for (const Picture& picture : pictures) {
    const int height = Scaled(picture.height, scaleY);
    if (!pageEmpty && pageHeight > 0 && top + height >= pageHeight) {
      ++page;
      top = y0;
    }
    placed.push_back({page, top});
    top += height + Scaled(kPictureGap, scaleY);
    pageEmpty = false;
  }
  return placed;
}

double ScaleX(const Canvas& canvas) { return canvas.DpiX() / static_cast<double>(kPictureDpi); }
double ScaleY(const Canvas& canvas) { return canvas.DpiY() / static_cast<double>(kPictureDpi); }

}  // namespace

std::int64_t PageCount(const Canvas& canvas, const Sheet& grid, int n, int leftMm, int topMm,
                       std::string_view text, std::span<const Picture> pictures) {
  const std::size_t lines = SplitLines(text).size();
  const Layout l = LayOut(canvas, grid, n, leftMm, topMm, lines);
  const std::int64_t table = std::max<std::int64_t>(
      1, CeilDiv(grid.RowCount(), l.rowsPerPage) * CeilDiv(grid.ColCount(), l.colsPerPage));
  const std::vector<Placed> placed =
      PlacePictures(pictures, l.y0, canvas.PageDots().height, ScaleY(canvas));
  return table + CeilDiv(static_cast<std::int64_t>(lines), l.linesPerPage) +
         (placed.empty() ? 0 : placed.back().page + 1);
}

void PrintTable(Canvas& canvas, const Sheet& grid, int n, int leftMm, int topMm,
                std::string_view title, std::string_view text, std::span<const Picture> pictures) {
  const std::vector<std::string_view> lines = SplitLines(text);
  const Layout l = LayOut(canvas, grid, n, leftMm, topMm, lines.size());
  const int x0 = l.x0, y0 = l.y0, cellWidth = l.cellWidth;
  const int colsPerPage = l.colsPerPage, rowsPerPage = l.rowsPerPage;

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
  if (!lines.empty()) {
    const int linesPerPage = l.linesPerPage;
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
  const double sx = ScaleX(canvas), sy = ScaleY(canvas);
  const std::vector<Placed> placed = PlacePictures(pictures, y0, canvas.PageDots().height, sy);
  for (std::size_t i = 0; i < placed.size(); ++i) {
    if (i == 0 || placed[i].page != placed[i - 1].page) {
      canvas.NewPage();
      canvas.SetPenColor(kBlack);
      canvas.SetFont(kFontFamily, kTitlePoints, {});
      canvas.TextOut(x0, y0 - kTitleGap - kTitleDotsPerPoint * canvas.FontSize(), title);
      canvas.SetFont(kFontFamily, kCellPoints, {});
    }
    const Picture& picture = pictures[i];
    const int top = placed[i].top;
    for (const Picture::Line& line : picture.lines) {
      canvas.SetPenColor(line.rgb);
      canvas.MoveTo(x0 + Scaled(line.x0, sx), top + Scaled(line.y0, sy));
      canvas.LineTo(x0 + Scaled(line.x1, sx), top + Scaled(line.y1, sy));
    }
    for (const Picture::Label& label : picture.labels) {
      canvas.SetPenColor(label.rgb);
      canvas.TextOut(x0 + Scaled(label.x, sx), top + Scaled(label.y, sy), label.text);
    }
  }
  canvas.EndDoc();
}

}  // namespace velmor::io
