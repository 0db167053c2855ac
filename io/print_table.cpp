#include "io/print_table.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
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
constexpr std::string_view kContinuation = "  ";  // before the further lines of a wrapped text

// The bands of cells that go on one page, laid from `origin` with the given sizes on a page of
// `extent` dots: each band's first index. A band takes the cells that end inside the page, at
// least one (a cell that fits nowhere still prints, cut, on a page of its own); sizes of 0 or
// less and an extent of 0 or less never split.
std::vector<int> Bands(int origin, const std::vector<int>& sizes, int extent) {
  std::vector<int> starts;
  const int count = static_cast<int>(sizes.size());
  if (count == 0) return {0};
  int i = 0;
  while (i < count) {
    starts.push_back(i);
    long long end =
        static_cast<long long>(origin) + std::max(sizes[static_cast<std::size_t>(i)], 0);
    ++i;
    while (i < count) {
      const int size = sizes[static_cast<std::size_t>(i)];
      if (extent > 0 && size > 0 && end + size > extent - 1) break;
      end += std::max(size, 0);
      ++i;
    }
  }
  return starts;
}

// The length in bytes of the UTF-8 character that starts with `lead`.
std::size_t CharLength(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

int Width(const Canvas& canvas, std::string_view text) {
  return canvas.TextWidth(kFontFamily, kCellPoints, text);
}

// The longest start of `text` (whole characters, at least one) that is at most `width` wide.
std::size_t FittingPrefix(const Canvas& canvas, std::string_view text, int width) {
  std::size_t fit = std::min(text.size(), CharLength(static_cast<unsigned char>(text[0])));
  for (std::size_t end = fit; end < text.size();) {
    const std::size_t next =
        std::min(text.size(), end + CharLength(static_cast<unsigned char>(text[end])));
    if (Width(canvas, text.substr(0, next)) > width) break;
    fit = end = next;
  }
  return fit;
}

}  // namespace

std::vector<std::string> WrapText(const Canvas& canvas, std::string_view text, int width) {
  if (text.empty() || width <= 0 || Width(canvas, text) <= width) return {std::string(text)};
  std::vector<std::string> lines;
  std::string_view rest = text;
  while (!rest.empty()) {
    if (Width(canvas, rest) <= width) {
      lines.emplace_back(rest);
      break;
    }
    std::size_t cut = FittingPrefix(canvas, rest, width);
    // Back to the last blank inside the part that fits, when there is one after the start.
    if (cut < rest.size() && rest[cut] != ' ') {
      const std::size_t blank = rest.substr(0, cut).rfind(' ');
      if (blank != std::string_view::npos && blank > 0) cut = blank;
    }
    std::string_view line = rest.substr(0, cut);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    lines.emplace_back(line.empty() ? rest.substr(0, cut) : line);
    rest.remove_prefix(cut);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  }
  return lines;
}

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
  int x0 = 0, y0 = 0;
  int lineSpacing = 0;          // of the cells' font; 0 when the canvas cannot measure
  std::vector<int> colWidths;   // per sheet column
  std::vector<int> rowHeights;  // per sheet row
  std::vector<int> textWidths;  // per column: the room for a line of text in its cells
  std::vector<int> colBands;    // first column of each page across
  std::vector<int> rowBands;    // first row of each page down
  int linesPerPage = 1;
};

Layout LayOut(const Canvas& canvas, const Sheet& grid, int n, int leftMm, int topMm,
              std::size_t lines) {
  Layout l;
  l.x0 = MmToDots(canvas.DpiX(), leftMm);
  l.y0 = MmToDots(canvas.DpiY(), topMm);
  const int base = kDotsPerVariable * n;
  const PageSize page = canvas.PageDots();
  const int cols = grid.ColCount(), rows = grid.RowCount();
  l.lineSpacing = canvas.LineSpacing(kFontFamily, kCellPoints);
  // The widest a column may be: what the page leaves from x0 (a cell ends inside the page).
  const int room = page.width > 0 ? std::max(page.width - 1 - l.x0, 1) : 0;
  l.colWidths.assign(static_cast<std::size_t>(cols), base);
  l.textWidths.assign(static_cast<std::size_t>(cols), 0);
  l.rowHeights.assign(static_cast<std::size_t>(rows), kCellHeight);
  for (int c = 0; c < cols; ++c) {
    int widest = 0;
    for (int r = 0; r < rows; ++r) {
      const std::string text = grid.ShownCell(c, r);
      if (!text.empty()) widest = std::max(widest, Width(canvas, text));
    }
    int& width = l.colWidths[static_cast<std::size_t>(c)];
    if (widest > 0) width = std::max(width, widest + 2 * kTextInset);
    if (room > 0 && widest > 0 && width > room) width = std::max(base, room);
    l.textWidths[static_cast<std::size_t>(c)] = width - 2 * kTextInset;
    // Texts too wide for the column wrap, and their rows grow.
    if (widest + 2 * kTextInset <= width || l.lineSpacing <= 0) continue;
    for (int r = 0; r < rows; ++r) {
      const std::string text = grid.ShownCell(c, r);
      if (text.empty() || Width(canvas, text) <= l.textWidths[static_cast<std::size_t>(c)])
        continue;
      const auto wrapped = WrapText(canvas, text, l.textWidths[static_cast<std::size_t>(c)]);
      const int height = kCellHeight + static_cast<int>(wrapped.size() - 1) * l.lineSpacing;
      int& rowHeight = l.rowHeights[static_cast<std::size_t>(r)];
      rowHeight = std::max(rowHeight, height);
    }
  }
  l.colBands = Bands(l.x0, l.colWidths, page.width);
  l.rowBands = Bands(l.y0, l.rowHeights, page.height);
  const std::vector<int> lineSizes(lines, kCellHeight);
  const std::vector<int> lineBands = Bands(l.y0, lineSizes, page.height);
  l.linesPerPage =
      lines == 0 || lineBands.size() < 2 ? std::max<int>(static_cast<int>(lines), 1) : lineBands[1];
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

void DrawTitle(Canvas& canvas, int x0, int y0, std::string_view title) {
  canvas.SetPenColor(kBlack);
  canvas.SetFont(kFontFamily, kTitlePoints, {});
  canvas.TextOut(x0, y0 - kTitleGap - kTitleDotsPerPoint * canvas.FontSize(), title);
}

// The cells of columns [firstCol, lastCol) and rows [firstRow, lastRow), from (x0, y0).
void DrawPage(Canvas& canvas, const Sheet& grid, const Layout& l, int firstCol, int lastCol,
              int firstRow, int lastRow, std::string_view title) {
  DrawTitle(canvas, l.x0, l.y0, title);
  canvas.SetPenColor(kBlack);
  canvas.SetFont(kFontFamily, kCellPoints, {});
  int left = l.x0;
  for (int c = firstCol; c < lastCol; ++c) {
    const int right = left + l.colWidths[static_cast<std::size_t>(c)];
    const int room = l.textWidths[static_cast<std::size_t>(c)];
    int top = l.y0;
    for (int r = firstRow; r < lastRow; ++r) {
      const int bottom = top + l.rowHeights[static_cast<std::size_t>(r)];
      const std::string text = grid.ShownCell(c, r);
      canvas.MoveTo(left, top);
      if (l.lineSpacing > 0 && !text.empty() && Width(canvas, text) > room) {
        const std::vector<std::string> lines = WrapText(canvas, text, room);
        for (std::size_t i = 0; i < lines.size(); ++i) {
          const int y = top + kTextInset + static_cast<int>(i) * l.lineSpacing;
          canvas.TextRect(left, i == 0 ? top : y, right, bottom, left + kTextInset, y, lines[i]);
        }
      } else {
        canvas.TextRect(left, top, right, bottom, left + kTextInset, top + kTextInset, text);
      }
      canvas.LineTo(left, bottom);
      canvas.LineTo(right, bottom);
      canvas.LineTo(right, top);
      canvas.LineTo(left, top);
      top = bottom;
    }
    left = right;
  }
}

}  // namespace

std::vector<std::string> PrintedLines(const Canvas& canvas, std::string_view text, int x0) {
  std::vector<std::string> printed;
  const PageSize page = canvas.PageDots();
  const int room = page.width > 0 ? page.width - 1 - x0 : 0;
  const int indent = Width(canvas, kContinuation);
  for (const std::string_view line : SplitLines(text)) {
    if (room <= 0 || line.empty() || Width(canvas, line) <= room) {
      printed.emplace_back(line);
      continue;
    }
    // The first part takes the whole width, the others what the indent leaves.
    const std::vector<std::string> parts = WrapText(canvas, line, room);
    printed.push_back(parts.front());
    if (parts.size() == 1) continue;
    // The rest wrapped again in the narrower room (the first part is a start of the line).
    const std::string_view tail = line.substr(parts.front().size());
    const std::size_t start = tail.find_first_not_of(' ');
    for (std::string& part :
         WrapText(canvas, start == std::string_view::npos ? tail : tail.substr(start),
                  std::max(room - indent, 1)))
      printed.push_back(std::string(kContinuation) + part);
  }
  return printed;
}

std::int64_t PageCount(const Canvas& canvas, const Sheet& grid, int n, int leftMm, int topMm,
                       std::string_view text, std::span<const Picture> pictures) {
  const int x0 = MmToDots(canvas.DpiX(), leftMm);
  const std::size_t lines = text.empty() ? 0 : PrintedLines(canvas, text, x0).size();
  const Layout l = LayOut(canvas, grid, n, leftMm, topMm, lines);
  const std::int64_t table =
      std::max<std::int64_t>(1, static_cast<std::int64_t>(l.rowBands.size()) *
                                    static_cast<std::int64_t>(l.colBands.size()));
  const std::vector<Placed> placed =
      PlacePictures(pictures, l.y0, canvas.PageDots().height, ScaleY(canvas));
  return table + CeilDiv(static_cast<std::int64_t>(lines), l.linesPerPage) +
         (placed.empty() ? 0 : placed.back().page + 1);
}

void PrintTable(Canvas& canvas, const Sheet& grid, int n, int leftMm, int topMm,
                std::string_view title, std::string_view text, std::span<const Picture> pictures) {
  const int x0 = MmToDots(canvas.DpiX(), leftMm);
  const std::vector<std::string> lines =
      text.empty() ? std::vector<std::string>{} : PrintedLines(canvas, text, x0);
  const Layout l = LayOut(canvas, grid, n, leftMm, topMm, lines.size());
  const int y0 = l.y0;

  canvas.SetJobTitle(title);
  canvas.BeginDoc();
  const int cols = grid.ColCount(), rows = grid.RowCount();
  for (std::size_t rb = 0; rb < l.rowBands.size(); ++rb) {
    const int firstRow = l.rowBands[rb];
    const int lastRow = rb + 1 < l.rowBands.size() ? l.rowBands[rb + 1] : rows;
    for (std::size_t cb = 0; cb < l.colBands.size(); ++cb) {
      const int firstCol = l.colBands[cb];
      const int lastCol = cb + 1 < l.colBands.size() ? l.colBands[cb + 1] : cols;
      if (rb != 0 || cb != 0) canvas.NewPage();
      DrawPage(canvas, grid, l, firstCol, lastCol, firstRow, lastRow, title);
    }
  }
  if (!lines.empty()) {
    const auto linesPerPage = static_cast<std::size_t>(l.linesPerPage);
    for (std::size_t first = 0; first < lines.size(); first += linesPerPage) {
      canvas.NewPage();
      DrawTitle(canvas, x0, y0, title);
      canvas.SetFont(kFontFamily, kCellPoints, {});
      const std::size_t last = std::min(lines.size(), first + linesPerPage);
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
      DrawTitle(canvas, x0, y0, title);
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
