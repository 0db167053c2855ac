/*
 * Builds the page as one string in memory and writes it to the stream in a single step at the end.
 * WriteSolutionHtml walks the stages from SolutionStages; each table, block of text lines and map
 * is first rendered to a string of its own (by TableHtml and MapHtml for the tables and maps),
 * then appended or replaced by a short note, depending on the size reached. Captions, names, cells
 * and formulas pass through HtmlEscaped, while tags, axis codes and map cells are written as they
 * are.
 */
#include "export/solution_html.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "export/solution.h"
#include "report/formula_text.h"
#include "report/karnaugh.h"
#include "workspace/function_table.h"
#include "workspace/index.h"
#include "workspace/quoted_text.h"

namespace velmor::engine {
namespace {

// white-space:pre keeps the spaces inside a cell, which Blocks counts as characters of the
// column's width. overflow-wrap:anywhere lets a long formula break where it has no spaces, and the
// print rule lifts the 60em limit.
constexpr const char* kStyle =
    "body{font-family:sans-serif;max-width:60em;margin:1em auto;padding:0 1em;line-height:1.4}"
    "h1{font-size:1.5em}h2{font-size:1.2em;margin-top:1.6em}"
    "table{border-collapse:collapse;margin:.5em 0 1em;font:12px monospace}"
    "td,th{border:1px solid #888;padding:1px 4px;text-align:left;white-space:pre}"
    "th{background:#eee;font-weight:normal}caption{text-align:left;font:inherit;"
    "font-family:sans-serif}"
    ".lines p{margin:.2em 0;overflow-wrap:anywhere}.note{color:#555}"
    "svg{display:block;margin:.5em 0}ol.legend{font:12px monospace;margin:0 0 1em}"
    "@media print{body{max-width:none;margin:0}}";

// Counts code points, not bytes: a UTF-8 continuation byte is 10xxxxxx, so masking it with 0xC0
// gives 0x80 and it is skipped. "ДНФ" is 6 bytes but counts as 3; by size() a Cyrillic column
// would seem twice as wide.
int Chars(const std::string& text) {
  int chars = 0;
  for (const char c : text) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return chars;
}

// '#', six digits and the closing zero fill the 8 bytes exactly; the mask keeps a value with
// higher bits set from needing more digits.
std::string Colour(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xffffffu));
  return text;
}

// The sheet's columns after the fixed ones, in blocks of at most kHtmlBlockChars characters
// beside the fixed columns (each column its longest text and two for the padding).
std::vector<std::vector<int>> Blocks(const Sheet& sheet) {
  std::vector<int> width(Ix(sheet.ColCount()), 0);
  for (int c = 0; c < sheet.ColCount(); ++c)
    for (int r = 0; r < sheet.RowCount(); ++r)
      width[Ix(c)] = std::max(width[Ix(c)], Chars(sheet.Cell(c, r)) + 2);
  // What the fixed columns leave of the limit, since each block repeats them. It can fall to zero
  // or below when they are wide; each remaining column then gets a block of its own.
  int room = kHtmlBlockChars;
  for (int c = 0; c < sheet.FixedCols(); ++c) room -= width[Ix(c)];
  std::vector<std::vector<int>> blocks;
  int used = room;
  for (int c = sheet.FixedCols(); c < sheet.ColCount(); ++c) {
    // A block takes at least one column, even one wider than the room, so the loop cannot stall.
    // With one fixed column of 10 characters the room is 96 - 12 = 84; columns of 5 characters
    // take 7 each, so 12 fit and the 13th opens a new block.
    if (blocks.empty() || used + width[Ix(c)] > room) {
      blocks.emplace_back();
      used = 0;
    }
    blocks.back().push_back(c);
    used += width[Ix(c)];
  }
  // A sheet of fixed columns only still needs one block, or TableHtml would print no table for it.
  if (blocks.empty()) blocks.emplace_back();
  return blocks;
}

std::string TableHtml(const SolutionTable& table) {
  const Sheet& sheet = table.sheet;
  std::ostringstream out;
  const std::string tooLarge = TooLargeNote(sheet);
  if (!tooLarge.empty()) {
    if (!table.caption.empty()) out << "<p>" << HtmlEscaped(table.caption) << "</p>\n";
    out << "<p class=\"note\">" << HtmlEscaped(tooLarge) << "</p>\n";
    return out.str();
  }
  const std::vector<std::vector<int>> blocks = Blocks(sheet);
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    std::vector<int> columns;
    for (int c = 0; c < sheet.FixedCols(); ++c) columns.push_back(c);
    columns.insert(columns.end(), blocks[b].begin(), blocks[b].end());
    out << "<table>";
    std::string caption = table.caption;
    // The numbers are 1-based positions in the whole sheet, fixed columns included: with one fixed
    // column the first block starts at 2. A block is a run of neighbouring columns, so its first
    // and last describe it fully.
    if (blocks.size() > 1 && !blocks[b].empty())
      caption += (caption.empty() ? "" : ", ") + std::string("столбцы ") +
                 std::to_string(blocks[b].front() + 1) + "–" +
                 std::to_string(blocks[b].back() + 1) + " из " + std::to_string(sheet.ColCount());
    if (!caption.empty()) out << "<caption>" << HtmlEscaped(caption) << "</caption>";
    out << '\n';
    for (int r = 0; r < sheet.RowCount(); ++r) {
      out << "<tr>";
      for (const int c : columns) {
        const bool head = r < sheet.FixedRows() || c < sheet.FixedCols();
        out << (head ? "<th>" : "<td>") << HtmlEscaped(sheet.Cell(c, r))
            << (head ? "</th>" : "</td>");
      }
      out << "</tr>\n";
    }
    out << "</table>\n";
  }
  return out.str();
}

// One function's map: the heading, the svg, the legend.
std::string MapHtml(const ExportSource& source, const FunctionTable& table, int k) {
  const ShownSystem& s = source.system;
  const KarnaughMap map = BuildKarnaugh(table, k);
  const bool cnf = s.method == Method::kCnf;
  struct Frame {
    Term cube;
    std::string text;
  };
  // A frame's index in this list picks its colour and inset and is its number in the legend, so
  // the order must not change between drawing and legend. For a CNF the frame's cells come from
  // SumZeroCube, while its text stays that of the sum itself.
  std::vector<Frame> frames;
  const ShownFormula& formula = s.formulas[Ix(k)];
  for (const Term part : formula.parts)
    frames.push_back({cnf ? SumZeroCube(part) : part, PartText(s, source.names, part)});
  // A constant formula covers the whole map (DNF 1, CNF 0) or nothing.
  if (formula.constant && formula.value != cnf)
    frames.push_back({Term{}, formula.value ? "1" : "0"});

  // Variable names in table order: the first map.rowVars of them label the rows, the rest the
  // columns.
  const auto join = [&](int first, int count) {
    std::string text;
    for (int p = first; p < first + count; ++p)
      text += (text.empty() ? "" : " ") + source.names.vars[Ix(p)];
    return text;
  };
  constexpr int kCell = 30, kChar = 8;
  // The left margin grows with the row code, at 8 units a character, and keeps room for one when
  // there are no row variables. With 2 row variables and 4 columns, left is 30 and the width 30 +
  // 120 + 2 = 152.
  const int left = std::max(map.rowVars, 1) * kChar + 14, top = 22;
  const int width = left + map.cols * kCell + 2, height = top + map.rows * kCell + 2;
  std::ostringstream out;
  out << "<p>" << HtmlEscaped(source.names.funcs[Ix(k)]) << ": "
      << HtmlEscaped((map.rowVars > 0 ? join(0, map.rowVars) + " \\ " : "") +
                     join(map.rowVars, map.colVars))
      << "</p>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\""
      << height << "\" viewBox=\"0 0 " << width << ' ' << height
      << "\" font-family=\"monospace\" font-size=\"13\" role=\"img\">\n";
  for (int c = 0; c < map.cols; ++c)
    out << "<text x=\"" << left + c * kCell + kCell / 2 << "\" y=\"16\" text-anchor=\"middle\">"
        << AxisText(map.colCode[Ix(c)], map.colVars) << "</text>";
  for (int r = 0; r < map.rows; ++r)
    out << "<text x=\"" << left - 6 << "\" y=\"" << top + r * kCell + kCell / 2 + 5
        << "\" text-anchor=\"end\">" << AxisText(map.rowCode[Ix(r)], map.rowVars) << "</text>";
  out << '\n';
  for (int r = 0; r < map.rows; ++r)
    for (int c = 0; c < map.cols; ++c)
      out << "<rect x=\"" << left + c * kCell << "\" y=\"" << top + r * kCell << "\" width=\""
          << kCell << "\" height=\"" << kCell << "\" fill=\"none\" stroke=\"#888\"/><text x=\""
          << left + c * kCell + kCell / 2 << "\" y=\"" << top + r * kCell + kCell / 2 + 5
          << "\" text-anchor=\"middle\">" << map.At(r, c) << "</text>";
  out << '\n';
  // Each term inset by its own distance, so that frames over the same cells stay apart.
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const std::string colour = Colour(kKarnaughPalette[i % kKarnaughPalette.size()]);
    // Insets run 3, 5, 7, 9, 11 and then start again, so the sixth frame has the first one's
    // inset. The largest, 11, is under half of the 30-unit cell, so a frame around a single cell
    // keeps a positive size.
    const int d = 3 + 2 * static_cast<int>(i % 5);
    // One term may give several rectangles; they share colour and inset, so the pieces read as one
    // frame. A side that is open gets no inset and no line: its neighbours run up to the cell
    // boundary, which shows that the frame goes on past the edge.
    for (const KarnaughRect& rect : CubeRects(map, frames[i].cube)) {
      const int x0 = left + rect.col * kCell + (rect.openLeft ? 0 : d);
      const int x1 = left + (rect.col + rect.cols) * kCell - (rect.openRight ? 0 : d);
      const int y0 = top + rect.row * kCell + (rect.openTop ? 0 : d);
      const int y1 = top + (rect.row + rect.rows) * kCell - (rect.openBottom ? 0 : d);
      const auto line = [&](int ax, int ay, int bx, int by) {
        out << "<line x1=\"" << ax << "\" y1=\"" << ay << "\" x2=\"" << bx << "\" y2=\"" << by
            << "\" stroke=\"" << colour << "\" stroke-width=\"2\"/>";
      };
      if (!rect.openTop) line(x0, y0, x1, y0);
      if (!rect.openBottom) line(x0, y1, x1, y1);
      if (!rect.openLeft) line(x0, y0, x0, y1);
      if (!rect.openRight) line(x1, y0, x1, y1);
    }
  }
  out << "\n</svg>\n";
  if (!frames.empty()) {
    out << "<ol class=\"legend\">";
    for (std::size_t i = 0; i < frames.size(); ++i)
      out << "<li style=\"color:" << Colour(kKarnaughPalette[i % kKarnaughPalette.size()]) << "\">"
          << HtmlEscaped(frames[i].text) << "</li>";
    out << "</ol>\n";
  }
  return out.str();
}

}  // namespace

// Invalid UTF-8 is dealt with before the escaping. Each input character is replaced once, so the &
// of a reference just written is not escaped again. Quotes are covered too, which lets the result
// stand inside a quoted attribute.
std::string HtmlEscaped(const std::string& raw) {
  const std::string text = ValidUtf8(raw);
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // Control characters other than tab become spaces, line breaks included. The cast matters
        // where char is signed: the bytes of Cyrillic letters would be negative there, pass the <
        // 0x20 test and turn into spaces.
        out += static_cast<unsigned char>(c) < 0x20 && c != '\t' ? ' ' : c;
    }
  }
  return out;
}

void WriteSolutionHtml(std::ostream& out, const ExportSource& source,
                       const std::string& optimumText) {
  const std::string title = SolutionTitle(source.system);
  std::string page;
  page +=
      "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
      HtmlEscaped(title) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n<h1>" +
      HtmlEscaped(title) + "</h1>\n";
  if (source.system.unproven)
    page += "<p><strong>ВНИМАНИЕ: " + HtmlEscaped(kUnprovenNote) + ".</strong></p>\n";
  // Room kept for the closing tags and the notes that replace what does not fit.
  constexpr std::size_t kReserve = 64u << 10;
  // A part goes in whole or not at all, so its tags stay balanced. With the reserve, parts may
  // fill the page to 8 MiB - 64 KiB; headings, sentences and notes are appended without this check
  // and draw on the reserve. After a part is refused, a smaller later one can still fit.
  const auto add = [&](const std::string& part) {
    if (page.size() + part.size() + kReserve <= kSolutionMaxBytes) {
      page += part;
    } else {
      page += "<p class=\"note\">Эта часть не выведена: файл решения не бывает больше " +
              std::to_string(kSolutionMaxBytes >> 20) + " МБ.</p>\n";
    }
  };
  // Read once here, since every map is built from the same table.
  const FunctionTable table = ReadFunctionTable(source.ws, source.truthTable);
  for (const SolutionStage& stage : SolutionStages(source, optimumText)) {
    page += "<section>\n<h2>" + HtmlEscaped(stage.heading) + "</h2>\n<p>" +
            HtmlEscaped(stage.sentence) + "</p>\n";
    for (const SolutionTable& t : stage.tables) add(TableHtml(t));
    if (!stage.lines.empty()) {
      std::string lines = "<div class=\"lines\">\n";
      for (const std::string& line : stage.lines) lines += "<p>" + HtmlEscaped(line) + "</p>\n";
      add(lines + "</div>\n");
    }
    if (stage.maps)
      for (int k = 0; k < source.system.m; ++k) add(MapHtml(source, table, k));
    page += "</section>\n";
  }
  page += "</body>\n</html>\n";
  out << page;
}

}  // namespace velmor::engine
