// app/qt/qt_canvas.h — the printed table on a real printer: the Canvas drawn with a QPainter on a
// QPrinter, and the print command that puts the result sheet through it.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPoint>
#include <QPrinter>
#include <optional>
#include <string_view>

#include "io/print_table.h"
#include "workspace/sheet.h"

namespace velmor::qt {

// Draws on `printer` in its device dots. Fonts are sized in points against the printer's own
// resolution, so 11 pt is 11/72 inch whatever the dpi: 46 dots at 300 dpi, and text set 7 dots
// into a 50-dot cell has its baseline 45 dots down, inside the cell. "Courier New" falls back to
// Liberation Mono, which has the same metrics, when it is not installed. If the object is destroyed
// while a document is open (an error stopped the drawing), the job is aborted: a printer job is
// cancelled rather than sent half-drawn; a PDF file keeps what was drawn, since Qt's PDF writer
// cannot abort.
class QtCanvas : public io::Canvas {
 public:
  explicit QtCanvas(QPrinter& printer);
  ~QtCanvas() override;
  QtCanvas(const QtCanvas&) = delete;
  QtCanvas& operator=(const QtCanvas&) = delete;

  int DpiX() const override;
  int DpiY() const override;
  io::PageSize PageDots() const override;
  void SetJobTitle(std::string_view title) override;
  // Throws AppError: "There is no default printer currently selected" when the native printer
  // cannot start, "File access denied" when the PDF file cannot be written.
  void BeginDoc() override;
  void NewPage() override;
  void EndDoc() override;
  void SetPenColor(std::uint32_t rgb) override;
  void SetFont(std::string_view family, int points, io::FontStyle style) override;
  int FontSize() const override;
  int TextWidth(std::string_view family, int points, std::string_view text) const override;
  int LineSpacing(std::string_view family, int points) const override;
  void TextOut(int x, int y, std::string_view text) override;
  void TextRect(int left, int top, int right, int bottom, int x, int y,
                std::string_view text) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;

 private:
  QPrinter& printer_;
  QPainter painter_;
  QColor penColor_ = Qt::black;
  QFont font_;
  QPoint penPos_;
  // The metrics of the last font measured, on the printer.
  [[nodiscard]] const QFontMetrics& Metrics(std::string_view family, int points) const;
  mutable std::optional<QFontMetrics> metrics_;
  mutable QString metricsFamily_;
  mutable int metricsPoints_ = 0;
};

// The family drawn for `family`: itself when installed, Liberation Mono for "Courier New"
// otherwise.
[[nodiscard]] QString InstalledFamily(std::string_view family);

// Prints `grid` (cells 31·n dots wide) on `printer` under io::kPrintTitle with 16-mm margins,
// after asking the printer for 300 dpi; works for native printers, PDF files and print previews.
// Throws AppError("There is no default printer currently selected") when `printer` is a native
// printer and the system has no printer at all, or a PDF printer without a file to write.
void PrintSheet(QPrinter& printer, const Sheet& grid, int n, std::string_view text = {},
                std::span<const io::Picture> pictures = {});
// The number of pages PrintSheet would produce on `printer` (asking it for the same 300 dpi).
[[nodiscard]] std::int64_t SheetPageCount(QPrinter& printer, const Sheet& grid, int n,
                                          std::string_view text = {},
                                          std::span<const io::Picture> pictures = {});

}  // namespace velmor::qt
