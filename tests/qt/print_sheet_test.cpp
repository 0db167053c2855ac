#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "app/qt/qt_canvas.h"
#include "workspace/app_error.h"

namespace velmor::qt {
namespace {

using testing::StrEq;
using testing::ThrowsMessage;

// A result sheet as the method leaves it for n = 2, m = 2: one-terms across the top, complemented
// zero-terms down the left, difference clauses, function lists, clauses and minimal terms.
Sheet ResultLikeSheet() {
  Sheet grid(5, 6, 1, 1, 64, 24);
  const char* rows[][5] = {{"", "01", "10", "11", ""},     {"11", "-1", "1-", "", "1"},
                           {"00", "0-", "-0", "00", "12"}, {"", "1", "1", "2", ""},
                           {"", "x1", "1x", "11", ""},     {"", "01", "10", "11", ""}};
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 5; ++c) grid.SetCell(c, r, rows[r][c]);
  }
  return grid;
}

Sheet NumberedSheet(int cols, int rows) {
  Sheet grid(cols, rows, 1, 1, 64, 24);
  for (int c = 0; c < cols; ++c) {
    for (int r = 0; r < rows; ++r) grid.SetCell(c, r, std::to_string(c) + "." + std::to_string(r));
  }
  return grid;
}

class PrintSheetTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (QCoreApplication::instance() == nullptr) {
      static int argc = 1;
      static char name[] = "print_sheet_test";
      static char* argv[] = {name, nullptr};
      app_ = std::make_unique<QApplication>(argc, argv);
    }
  }
  // Before static destruction, which would run after Qt's own globals are gone.
  static void TearDownTestSuite() { app_.reset(); }

  // A4 with 10-mm page margins: 190 x 277 mm printable, 2244 x 3272 dots at 300 dpi.
  std::unique_ptr<QPrinter> PdfPrinter(const QString& fileName) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(fileName);
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                       QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    return printer;
  }

  // Page objects in the file; -1 when it is not a PDF.
  static int PdfPageCount(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("%PDF-")) return -1;
    static const QRegularExpression kPage(QStringLiteral("/Type\\s*/Page(?!s)"));
    int count = 0;
    for (auto it = kPage.globalMatch(QString::fromLatin1(bytes)); it.hasNext(); it.next()) ++count;
    return count;
  }

  static inline std::unique_ptr<QApplication> app_;
  QTemporaryDir dir_;
};

TEST_F(PrintSheetTest, AsksForThreeHundredDpiAndFitsElevenPointTextInItsCell) {
  auto printer = PdfPrinter(dir_.filePath("small.pdf"));
  PrintSheet(*printer, ResultLikeSheet(), 2);
  EXPECT_EQ(printer->resolution(), 300);
  QtCanvas canvas(*printer);
  EXPECT_EQ(canvas.DpiX(), 300);
  EXPECT_EQ(canvas.DpiY(), 300);

  QFont font(InstalledFamily("Courier New"), 11);
  EXPECT_TRUE(QFontInfo(font).fixedPitch());
  const QFontMetrics metrics(font, printer.get());
  // Text starts 7 dots into the 50-dot cell; every digit, sign and letter of a result cell
  // must end above its bottom edge.
  const QRect ink = metrics.tightBoundingRect(QStringLiteral("0123456789x-"));
  EXPECT_GT(ink.height(), 20);  // sized against 300 dpi, not the screen's 96
  EXPECT_LE(7 + metrics.ascent() + ink.bottom(), 50);
}

struct PdfCase {
  const char* name;
  Sheet grid;
  int n, pages;
};

TEST_F(PrintSheetTest, PrintsToPdfSplittingWhatDoesNotFit) {
  // 300 dpi, margins 189 dots: 16 cells of 124 dots across (n = 4) and 61 rows down a page.
  // The texts of columns 10 and on ("10.0" to "29.69") are five characters, 138 dots in 11-pt
  // Courier: those columns widen to 152 dots, and 13 of them fit across a page.
  const PdfCase cases[] = {
      {"result sheet", ResultLikeSheet(), 2, 1},
      {"30 x 70 cells: three pages across, two down", NumberedSheet(30, 70), 4, 6},
      {"16 x 61 cells: widened, two pages across", NumberedSheet(16, 61), 4, 2},
      {"10 x 61 cells of 155 dots fill one page", NumberedSheet(10, 61), 5, 1}};
  for (const PdfCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString fileName = dir_.filePath(QString::fromUtf8(c.name) + ".pdf");
    EXPECT_EQ(SheetPageCount(*PdfPrinter(fileName), c.grid, c.n), c.pages);
    PrintSheet(*PdfPrinter(fileName), c.grid, c.n);
    EXPECT_EQ(PdfPageCount(fileName), c.pages);
  }
}

TEST_F(PrintSheetTest, PdfHoldsTheTitleAndTheCellTexts) {
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const QString fileName = dir_.filePath(QStringLiteral("result.pdf"));
  PrintSheet(*PdfPrinter(fileName), ResultLikeSheet(), 2);
  QProcess process;
  process.start(pdftotext, {QStringLiteral("-layout"), fileName, QStringLiteral("-")});
  ASSERT_TRUE(process.waitForFinished());
  const QString text = QString::fromUtf8(process.readAllStandardOutput());
  EXPECT_TRUE(text.contains(QString::fromUtf8(io::kPrintTitle))) << text.toStdString();
  for (const char* cell : {"01", "-1", "1-", "0-", "-0", "x1", "1x", "12"}) {
    EXPECT_TRUE(text.contains(QLatin1String(cell))) << cell << " in\n" << text.toStdString();
  }
}

TEST_F(PrintSheetTest, NoPrinterAndUnwritableFile) {
  // With no printer installed Qt falls back to PDF output without a file: nothing to print on.
  auto printer = PdfPrinter(QString());
  EXPECT_THAT([&] { PrintSheet(*printer, ResultLikeSheet(), 2); },
              ThrowsMessage<AppError>(StrEq(msg::kNoPrinter)));
  if (QPrinterInfo::availablePrinters().isEmpty()) {
    QPrinter defaultPrinter;
    EXPECT_THAT([&] { PrintSheet(defaultPrinter, ResultLikeSheet(), 2); },
                ThrowsMessage<AppError>(StrEq(msg::kNoPrinter)));
  }
  auto blocked = PdfPrinter(dir_.filePath(QStringLiteral("no-such-folder/out.pdf")));
  EXPECT_THAT([&] { PrintSheet(*blocked, ResultLikeSheet(), 2); },
              ThrowsMessage<AppError>(StrEq(msg::kFileAccessDenied)));
}

}  // namespace
}  // namespace velmor::qt
