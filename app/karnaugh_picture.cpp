/*
 * Lays out a Karnaugh map as a list of labels and lines measured in dots; nothing is painted here.
 * From the top come the heading, the column codes, the grid with its row codes and values, and a
 * numbered legend of the terms. The outlines and the legend are built by two separate loops that
 * share the term's index, and that index alone ties a colour in the map to its legend line.
 */
#include "app/karnaugh_picture.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace velmor::app {
namespace {

// The cells' font (11 pt) at 300 dpi: a character 28 dots wide, a line 46 high.
constexpr int kCharWidth = 28;
constexpr int kTextHeight = 46;
constexpr int kTitleHeight = 70;
constexpr int kCodesHeight = 60;
constexpr int kLegendGap = 40;
constexpr int kLegendLine = 55;

constexpr const auto& kPalette = engine::kKarnaughPalette;

// The width is an estimate that gives every character the same 28 dots. Counting bytes would make
// Cyrillic names twice as wide: a two-letter Cyrillic word is 4 bytes but 2 characters, so 56
// dots.
int TextWidth(std::string_view text) {
  int chars = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;  // UTF-8 lead bytes
  return chars * kCharWidth;
}

// first + count must not exceed the number of names; the index is not checked.
std::string Join(const std::vector<std::string>& names, int first, int count) {
  std::string text;
  for (int p = first; p < first + count; ++p)
    text += (text.empty() ? "" : " ") + names[static_cast<std::size_t>(p)];
  return text;
}

}  // namespace

io::Picture KarnaughPicture(const engine::KarnaughMap& map, std::string_view title,
                            const std::vector<std::string>& varNames,
                            const std::vector<KarnaughTerm>& terms, int highlighted) {
  io::Picture picture;
  // Rows carry positions 0 … rowVars-1 (x<n> first), columns the rest.
  std::string heading = std::string(title) + ":  " +
                        (map.rowVars > 0 ? Join(varNames, 0, map.rowVars) + " \\ " : "") +
                        Join(varNames, map.rowVars, map.colVars);
  picture.labels.push_back({0, 0, heading});
  // Room for the row codes: 2 row variables take 2 * 28 + 30 = 86 dots. A map without row
  // variables still reserves one character.
  const int left = std::max(map.rowVars, 1) * kCharWidth + 30;
  // The grid starts at 70 + 60 = 130, below the heading and the column codes.
  const int top = kTitleHeight + kCodesHeight;
  const int cell = kKarnaughCell;
  const int right = left + map.cols * cell, bottom = top + map.rows * cell;

  for (int c = 0; c < map.cols; ++c) {
    const std::string code =
        engine::AxisText(map.colCode[static_cast<std::size_t>(c)], map.colVars);
    picture.labels.push_back(
        {left + c * cell + (cell - TextWidth(code)) / 2, kTitleHeight + 5, code});
  }
  for (int r = 0; r < map.rows; ++r) {
    const std::string code =
        engine::AxisText(map.rowCode[static_cast<std::size_t>(r)], map.rowVars);
    // Row codes are aligned to the right, ending 15 dots before the grid.
    picture.labels.push_back(
        {left - 15 - TextWidth(code), top + r * cell + (cell - kTextHeight) / 2, code});
  }
  // One line more than there are rows, to close the grid: 4 rows need 5 lines.
  for (int r = 0; r <= map.rows; ++r)
    picture.lines.push_back({left, top + r * cell, right, top + r * cell});
  for (int c = 0; c <= map.cols; ++c)
    picture.lines.push_back({left + c * cell, top, left + c * cell, bottom});
  for (int r = 0; r < map.rows; ++r)
    for (int c = 0; c < map.cols; ++c)
      picture.labels.push_back({left + c * cell + (cell - kCharWidth) / 2,
                                top + r * cell + (cell - kTextHeight) / 2,
                                std::string(1, map.At(r, c))});

  // Each term inset by its own distance, so that rectangles over the same cells stay apart.
  for (std::size_t i = 0; i < terms.size(); ++i) {
    // The index is compared as int, so a highlighted of -1 matches no term.
    const bool marked = static_cast<int>(i) == highlighted;
    const std::uint32_t colour = marked ? kHighlight : kPalette[i % kPalette.size()];
    // The insets run 10, 17, 24, 31, 38 and then repeat, so the sixth term is inset by 10 again.
    const int inset = 10 + 7 * static_cast<int>(i % 5);
    // The marked term is drawn three times, 3 dots apart, to look thicker: the first term at 7, 10
    // and 13.
    const std::vector<int> insets =
        marked ? std::vector<int>{inset - 3, inset, inset + 3} : std::vector<int>{inset};
    for (const engine::KarnaughRect& r : engine::CubeRects(map, terms[i].cube))
      for (const int d : insets) {
        // On an open side the rectangle runs right to the cell border without an inset, and no
        // line is drawn there. This shows a group that wraps round to the opposite edge of the
        // map.
        const int x0 = left + r.col * cell + (r.openLeft ? 0 : d);
        const int x1 = left + (r.col + r.cols) * cell - (r.openRight ? 0 : d);
        const int y0 = top + r.row * cell + (r.openTop ? 0 : d);
        const int y1 = top + (r.row + r.rows) * cell - (r.openBottom ? 0 : d);
        if (!r.openTop) picture.lines.push_back({x0, y0, x1, y0, colour});
        if (!r.openBottom) picture.lines.push_back({x0, y1, x1, y1, colour});
        if (!r.openLeft) picture.lines.push_back({x0, y0, x0, y1, colour});
        if (!r.openRight) picture.lines.push_back({x1, y0, x1, y1, colour});
      }
  }

  int width = std::max(right, TextWidth(heading));
  int y = bottom + kLegendGap;
  for (std::size_t i = 0; i < terms.size(); ++i) {
    const bool marked = static_cast<int>(i) == highlighted;
    // Numbers start at 1 although the index starts at 0. The two blanks are as wide as "* ", which
    // keeps the numbers in line.
    const std::string line =
        std::string(marked ? "* " : "  ") + std::to_string(i + 1) + ". " + terms[i].text;
    picture.labels.push_back({0, y, line, marked ? kHighlight : kPalette[i % kPalette.size()]});
    // A long formula can be wider than the grid and the heading, so the picture grows to fit it.
    width = std::max(width, TextWidth(line));
    y += kLegendLine;
  }
  picture.width = width;
  // Without terms the picture ends at the grid. With 3 terms it ends 40 + 3 * 55 = 205 dots below.
  picture.height = terms.empty() ? bottom : y;
  return picture;
}

}  // namespace velmor::app
