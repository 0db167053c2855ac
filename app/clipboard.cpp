/*
 * Turns a range of cells into tab-separated text and such text back into rows of cells. Nothing is
 * quoted or escaped, so a tab or line break inside a cell reads back as a separator.
 */
#include "app/clipboard.h"

namespace velmor::app {

std::string RangeText(const Sheet& sheet, int left, int top, int right, int bottom) {
  std::string text;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      if (c > left) text += '\t';
      text += sheet.ShownCell(c, r);
    }
    text += '\n';
  }
  return text;
}

std::vector<std::vector<std::string>> SplitBlock(std::string_view text) {
  std::vector<std::vector<std::string>> rows;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<std::string> cells;
    // Runs at least once, so an empty line still gives one empty cell, and a line ending in a tab
    // gives an empty last cell.
    for (std::size_t from = 0;;) {
      const std::size_t tab = line.find('\t', from);
      cells.emplace_back(line.substr(from, tab == std::string_view::npos ? line.npos : tab - from));
      if (tab == std::string_view::npos) break;
      from = tab + 1;
    }
    rows.push_back(std::move(cells));
    start = end + 1;
  }
  return rows;
}

}  // namespace velmor::app
