// io/print_table.h — the printed result table: a title over a ruled grid of every sheet cell,
// drawn in printer dots onto an abstract Canvas (Qt's printer in the window, a recorder in tests).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "workspace/sheet.h"

namespace velmor::io {

inline constexpr const char* kPrintTitle = "Таблица полученная методом Вельмора";

inline constexpr std::uint32_t kBlack = 0x000000;  // colours are 0xRRGGBB

struct FontStyle {
  bool bold = false, italic = false, underline = false, strikeOut = false;
  friend constexpr bool operator==(FontStyle, FontStyle) = default;
};

struct PageSize {
  int width = 0, height = 0;  // the printable area, in dots
};

// A printer's drawing surface. Coordinates are dots from the top-left corner of the printable
// area; text is UTF-8. Rectangles run from (left, top) up to, not including, (right, bottom).
class Canvas {
 public:
  virtual ~Canvas() = default;

  // Dots per inch the device really uses, across and down.
  [[nodiscard]] virtual int DpiX() const = 0;
  [[nodiscard]] virtual int DpiY() const = 0;
  [[nodiscard]] virtual PageSize PageDots() const = 0;  // 0 or less: no limit that way

  // The name the job is listed under; set before BeginDoc.
  virtual void SetJobTitle(std::string_view title) = 0;
  virtual void BeginDoc() = 0;  // starts the document on its first page
  virtual void NewPage() = 0;   // ends the page and starts the next
  virtual void EndDoc() = 0;    // ends the document and sends it to the device

  virtual void SetPenColor(std::uint32_t rgb) = 0;
  virtual void SetFont(std::string_view family, int points, FontStyle style) = 0;
  // The size in points of the current font, as the device has it.
  [[nodiscard]] virtual int FontSize() const = 0;
  // The width in dots of `text` set in `family` at `points`, and the distance in dots from one
  // line of that font to the next, as the device draws them; the current font stays. 0: the
  // canvas cannot measure, and the layout then never widens a column or wraps a text.
  [[nodiscard]] virtual int TextWidth(std::string_view family, int points,
                                      std::string_view text) const {
    static_cast<void>(family);
    static_cast<void>(points);
    static_cast<void>(text);
    return 0;
  }
  [[nodiscard]] virtual int LineSpacing(std::string_view family, int points) const {
    static_cast<void>(family);
    static_cast<void>(points);
    return 0;
  }

  // The two text calls leave the pen position where it was.
  // Text with its top-left corner at (x, y).
  virtual void TextOut(int x, int y, std::string_view text) = 0;
  // Fills the rectangle with the background (white), then draws the text with its top-left
  // corner at (x, y), showing only what falls inside the rectangle.
  virtual void TextRect(int left, int top, int right, int bottom, int x, int y,
                        std::string_view text) = 0;
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;  // draws with the pen and moves there
};

// A drawing printed after the text (a Karnaugh map): lines and texts in dots at kPictureDpi from
// its top-left corner, within width × height. Texts are in the cells' font, their top-left
// corner at (x, y).
inline constexpr int kPictureDpi = 300;
struct Picture {
  struct Line {
    int x0, y0, x1, y1;
    std::uint32_t rgb = kBlack;
  };
  struct Label {
    int x, y;
    std::string text;
    std::uint32_t rgb = kBlack;
  };
  int width = 0, height = 0;
  std::vector<Line> lines;
  std::vector<Label> labels;
};

// Millimetres to dots at `dpi`: dpi / 25.4 × mm to the nearest integer, halves to even,
// limited to ±kMaxMarginDots.
inline constexpr int kMaxMarginDots = 1 << 20;
[[nodiscard]] int MmToDots(int dpi, int mm);

// Prints every cell of `grid`, fixed cells included, as one document.
//
// Layout in dots: x0 = MmToDots(DpiX, leftMm), y0 = MmToDots(DpiY, topMm); the title's top-left
// at (x0, y0 − 100 − 10·s), s the font size the canvas reports after setting "Courier New"
// 10 pt; cells 31·n wide and 50 high, cell (c, r) of a page from (x0 + c·31n, y0 + r·50), its
// text at +7/+7 clipped to the cell over a white background, then its four sides from (l, t)
// to (l, b), (r, b), (r, t), (l, t). Cells in "Courier New" 11 pt, pen black, no font style.
// Drawing order: title, then column by column (outer loop columns, inner loop rows).
//
// No text is cut off. On a canvas that measures text (TextWidth), a column is made as wide as its
// longest text plus 7 dots on either side when that is more than 31·n, but never wider than the
// page leaves room for from x0; a text still too wide wraps inside its cell, at blanks where it
// can and between characters where it must, one line every LineSpacing dots from top + 7, and
// its row grows by a line's spacing for each further line (the cell is then drawn as one
// TextRect per line, each over the part of the cell from its line down). The column widths and
// row heights below are these.
//
// Nothing is cut off at the page either: a page takes the cells whose right and bottom edges lie
// inside it
// (at least one column and one row). The first page is the sheet's top-left block exactly as
// laid out above; the other cells follow on further pages with the same layout, title, margins
// and order, each page's block starting again at (x0, y0). Pages go across first (the columns
// that did not fit to the right), then down to the next band of rows, as text is read.
// A cell width of 0 or less never splits columns; a page extent of 0 or less never splits.
//
// `text` (UTF-8 lines ended by '\n'; nothing when empty) follows on pages of its own after the
// table, under the same title and margins: one line every 50 dots from (x0, y0), in the cells'
// font, as many lines per page as end inside it. On a canvas that measures text, a line that
// would run past the page's right edge wraps (at blanks where it can), its further lines
// indented by two blanks (PrintedLines).
// `pictures` follow on pages of their own after that, under the same title and margins, one
// under the other from (x0, y0) with 100 dots between them, scaled by DpiX / kPictureDpi
// across and DpiY / kPictureDpi down; a picture that does not end inside the page starts the
// next one (on a page of its own, cut, when it fits none). Each line is MoveTo and LineTo
// with its colour as the pen's, each label TextOut.
void PrintTable(Canvas& canvas, const Sheet& grid, int n, int leftMm, int topMm,
                std::string_view title, std::string_view text = {},
                std::span<const Picture> pictures = {});

// The lines `text` is printed as on `canvas` from x0 (see PrintTable).
[[nodiscard]] std::vector<std::string> PrintedLines(const Canvas& canvas, std::string_view text,
                                                    int x0);
// `text` broken into lines that are at most `width` dots wide in the cells' font: at blanks
// where a part fits, between characters (UTF-8 code points) where it must; each line has at
// least one character. Without a measuring canvas or room, `text` as it is.
[[nodiscard]] std::vector<std::string> WrapText(const Canvas& canvas, std::string_view text,
                                                int width);

// The number of pages PrintTable would produce with the same arguments, without drawing.
[[nodiscard]] std::int64_t PageCount(const Canvas& canvas, const Sheet& grid, int n, int leftMm,
                                     int topMm, std::string_view text = {},
                                     std::span<const Picture> pictures = {});

}  // namespace velmor::io
