/*
 * Carries out the drawing calls of io::Canvas with a QPainter on a QPrinter, and runs the table
 * printing and page counting on top of it. Pen colour, font and pen position are kept in the
 * object, so they can be set before a document is open; BeginDoc hands colour and font to the
 * painter. Measuring goes straight to the printer and needs no open document, which lets
 * SheetPageCount work without printing.
 */
#include "app/qt/qt_canvas.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPen>
#include <QPrinterInfo>
#include <QRect>
#include <QString>
#include <cerrno>

#include "workspace/app_error.h"

namespace velmor::qt {
namespace {

constexpr int kRequestedDpi = 300;
constexpr int kMarginMm = 16;

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString InstalledFamily(std::string_view family) {
  const QString name = ToQString(family);
  if (name == QLatin1String("Courier New") && !QFontDatabase::hasFamily(name)) {
    return QStringLiteral("Liberation Mono");
  }
  return name;
}

QtCanvas::QtCanvas(QPrinter& printer) : printer_(printer) {}

QtCanvas::~QtCanvas() {
  // EndDoc has ended the painter after a complete document, so an active one means the drawing
  // broke off. The abort must precede end(), which would otherwise finish the job.
  if (painter_.isActive()) {
    printer_.abort();
    painter_.end();
  }
}

int QtCanvas::DpiX() const { return printer_.logicalDpiX(); }
int QtCanvas::DpiY() const { return printer_.logicalDpiY(); }
io::PageSize QtCanvas::PageDots() const { return {printer_.width(), printer_.height()}; }

void QtCanvas::SetJobTitle(std::string_view title) { printer_.setDocName(ToQString(title)); }

void QtCanvas::BeginDoc() {
  if (!painter_.begin(&printer_)) {
    // The same failure gets one of two messages: a PDF with a file name points to the file;
    // anything else, also a PDF without a name, points to the printer.
    const bool toFile =
        printer_.outputFormat() == QPrinter::PdfFormat && !printer_.outputFileName().isEmpty();
    throw AppError(toFile ? msg::kFileAccessDenied : msg::kNoPrinter);
  }
  painter_.setPen(QPen(penColor_, 1));
  painter_.setFont(font_);
  painter_.setBackground(Qt::white);
}

void QtCanvas::NewPage() {
  if (!printer_.newPage()) throw AppError(msg::IoError(EIO));
}

void QtCanvas::EndDoc() {
  if (!painter_.end()) throw AppError(msg::IoError(EIO));
}

void QtCanvas::SetPenColor(std::uint32_t rgb) {
  penColor_ = QColor::fromRgb(static_cast<QRgb>(rgb));
  if (painter_.isActive()) painter_.setPen(QPen(penColor_, 1));
}

void QtCanvas::SetFont(std::string_view family, int points, io::FontStyle style) {
  font_ = QFont(InstalledFamily(family), points);
  font_.setBold(style.bold);
  font_.setItalic(style.italic);
  font_.setUnderline(style.underline);
  font_.setStrikeOut(style.strikeOut);
  if (painter_.isActive()) painter_.setFont(font_);
}

int QtCanvas::FontSize() const { return font_.pointSize(); }

const QFontMetrics& QtCanvas::Metrics(std::string_view family, int points) const {
  const QString name = InstalledFamily(family);
  // Keeps the metrics of one font, so repeated measuring in the same family and size builds
  // nothing new. The style from SetFont is not considered, and the next call with another font
  // replaces the object behind the returned reference.
  if (!metrics_ || metricsFamily_ != name || metricsPoints_ != points) {
    metrics_.emplace(QFont(name, points), &printer_);
    metricsFamily_ = name;
    metricsPoints_ = points;
  }
  return *metrics_;
}

int QtCanvas::TextWidth(std::string_view family, int points, std::string_view text) const {
  return Metrics(family, points).horizontalAdvance(ToQString(text));
}

int QtCanvas::LineSpacing(std::string_view family, int points) const {
  return Metrics(family, points).lineSpacing();
}

void QtCanvas::TextOut(int x, int y, std::string_view text) {
  // The canvas places text by its top-left corner, QPainter by its baseline.
  painter_.drawText(x, y + painter_.fontMetrics().ascent(), ToQString(text));
}

void QtCanvas::TextRect(int left, int top, int right, int bottom, int x, int y,
                        std::string_view text) {
  const QRect cell(left, top, right - left, bottom - top);
  // The white fill wipes what lay under the cell; the clip, undone by restore(), cuts text that
  // would run into neighbouring cells.
  painter_.fillRect(cell, Qt::white);
  painter_.save();
  painter_.setClipRect(cell);
  painter_.drawText(x, y + painter_.fontMetrics().ascent(), ToQString(text));
  painter_.restore();
}

void QtCanvas::MoveTo(int x, int y) { penPos_ = QPoint(x, y); }

void QtCanvas::LineTo(int x, int y) {
  const QPoint to(x, y);
  painter_.drawLine(penPos_, to);
  penPos_ = to;
}

void PrintSheet(QPrinter& printer, const Sheet& grid, int n, std::string_view text,
                std::span<const io::Picture> pictures) {
  if (printer.outputFormat() == QPrinter::NativeFormat &&
      QPrinterInfo::availablePrinters().isEmpty()) {
    throw AppError(msg::kNoPrinter);
  }
  // Set before the canvas reads anything, because page size, dpi and text widths all come from the
  // printer at its current resolution.
  printer.setResolution(kRequestedDpi);
  QtCanvas canvas(printer);
  io::PrintTable(canvas, grid, n, kMarginMm, kMarginMm, io::kPrintTitle, text, pictures);
}

std::int64_t SheetPageCount(QPrinter& printer, const Sheet& grid, int n, std::string_view text,
                            std::span<const io::Picture> pictures) {
  printer.setResolution(kRequestedDpi);
  const QtCanvas canvas(printer);
  return io::PageCount(canvas, grid, n, kMarginMm, kMarginMm, text, pictures);
}

}  // namespace velmor::qt
