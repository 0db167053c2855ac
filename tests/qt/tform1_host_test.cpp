#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/karnaugh_picture.h"
#include "app/qt/qt_canvas.h"
#include "app/qt/startup.h"
#include "io/print_table.h"
#include "tests/qt/window_fixture.h"

namespace velmor::qt {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// "Остановить поиск" is offered while the variant search runs, and pressing it ends the search
// with the best variant so far, said so in the result.
TEST_F(TForm1Test, StopButtonEndsTheSearchWithTheBestSoFar) {
  SearchTableToStep3();
  ASSERT_THAT(window_.errors, IsEmpty());
  window_.pressStop = true;
  Click(window_.Button1);
  EXPECT_THAT(window_.errors, IsEmpty());
  ASSERT_TRUE(window_.stopPressed);
  EXPECT_TRUE(form_.ws.searchStopped);
  EXPECT_EQ(form_.ws.step, 4);
  EXPECT_THAT(form_.Memo1.text, testing::HasSubstr("Поиск остановлен пользователем"));
  EXPECT_THAT(form_.Memo1.text, testing::HasSubstr("Проверка по таблице истинности: верно"));
  EXPECT_EQ(window_.findChild<WorkDialog*>(), nullptr);  // gone with the phase
  // Stopped that early, the variant is not proven: the heading says so in its first line, and
  // so does every export.
  ASSERT_TRUE(form_.ws.costBound < form_.ws.bestCost || !form_.ws.firstOfCost);
  const std::string heading =
      "ДНФ системы по методу (поиск остановлен досрочно, результат не доказан самым дешёвым):";
  EXPECT_EQ(form_.Memo1.text.substr(0, form_.Memo1.text.find('\n')), heading);
  EXPECT_EQ(window_.Memo1->toPlainText().section(u'\n', 0, 0).toStdString(), heading);
  const std::string note =
      "ВНИМАНИЕ: поиск остановлен досрочно, результат не доказан самым дешёвым.";
  EXPECT_EQ(form_.ResultExport(engine::ExportFormat::kVerilog).rfind("// " + note + "\n", 0), 0u);
  EXPECT_EQ(form_.ResultExport(engine::ExportFormat::kPla).rfind("# " + note + "\n", 0), 0u);
  EXPECT_EQ(form_.ResultExport(engine::ExportFormat::kLatex).rfind("% " + note + "\n", 0), 0u);
  EXPECT_THAT(form_.ResultExport(engine::ExportFormat::kJson),
              testing::HasSubstr("\"unproven\": true"));
  EXPECT_EQ(form_.ResultExport(engine::ExportFormat::kText).rfind(heading + "\n", 0), 0u);
}

// "Экспорт…" in the File menu, enabled at step 4, writes the format of the filter chosen in the
// real save dialog.
TEST_F(TForm1PrintTest, ExportWritesTheFormatOfTheChosenFilter) {
  EXPECT_TRUE(window_.menf->actions().contains(window_.menexportres));
  EXPECT_FALSE(window_.menexportres->isEnabled());
  Click(window_.Button1);
  ASSERT_TRUE(window_.menexportres->isEnabled());
  EXPECT_TRUE(window_.menexportopt->isEnabled());
  const QString base = dir_.filePath(QStringLiteral("system"));
  AnswerNextDialog([&](QDialog& dialog) {
    auto* box = qobject_cast<QFileDialog*>(&dialog);
    ASSERT_NE(box, nullptr);
    box->selectNameFilter(QStringLiteral("Verilog (*.v)"));
    box->selectFile(base);
    dialog.accept();
  });
  window_.menexportres->trigger();
  EXPECT_THAT(window_.errors, IsEmpty());
  QFile out(base + QStringLiteral(".v"));
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  EXPECT_EQ(out.readAll().toStdString(), form_.ResultExport(engine::ExportFormat::kVerilog));
}

// "Экспорт решения…", enabled with "Экспорт…", writes the worked solution in the format of the
// filter chosen in the real save dialog: HTML, or LaTeX.
TEST_F(TForm1PrintTest, SolutionExportWritesTheFormatOfTheChosenFilter) {
  EXPECT_TRUE(window_.menf->actions().contains(window_.menexportsol));
  EXPECT_FALSE(window_.menexportsol->isEnabled());
  Click(window_.Button1);
  ASSERT_TRUE(window_.menexportsol->isEnabled());
  struct Case {
    const char* filter;
    const char* extension;
    bool html;
  };
  for (const Case& c :
       {Case{"HTML (*.html)", ".html", true}, Case{"LaTeX (*.tex)", ".tex", false}}) {
    SCOPED_TRACE(c.filter);
    const QString base = dir_.filePath(QStringLiteral("solution"));
    AnswerNextDialog([&](QDialog& dialog) {
      auto* box = qobject_cast<QFileDialog*>(&dialog);
      ASSERT_NE(box, nullptr);
      box->selectNameFilter(QString::fromUtf8(c.filter));
      box->selectFile(base);
      dialog.accept();
    });
    window_.menexportsol->trigger();
    EXPECT_THAT(window_.errors, IsEmpty());
    QFile out(base + QString::fromUtf8(c.extension));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll().toStdString(), form_.SolutionExport(c.html));
  }
}

TEST_F(TForm1PrintTest, CancellingThePrintDialogPrintsNothing) {
  bool asked = false;
  AnswerNextDialog([&](QDialog& dialog) {
    asked = qobject_cast<QPrintDialog*>(&dialog) != nullptr;
    dialog.reject();
  });
  window_.menpr->trigger();
  EXPECT_TRUE(asked);
  EXPECT_THAT(window_.errors, IsEmpty());
}

TEST_F(TForm1PrintTest, PrintsToAPdfFileChosenInTheDialog) {
  const QString pdf = dir_.filePath(QStringLiteral("table.pdf"));
  AnswerNextDialog([&](QDialog& dialog) {
    // Qt's own print dialog: the last printer entry is the PDF file.
    auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
    auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    ASSERT_NE(printers, nullptr);
    ASSERT_NE(file, nullptr);
    printers->setCurrentIndex(printers->count() - 1);
    file->setText(pdf);
    dialog.accept();
  });
  window_.menpr->trigger();
  EXPECT_THAT(window_.errors, IsEmpty());
  QFile out(pdf);
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  EXPECT_TRUE(out.read(5).startsWith("%PDF-"));
}

TEST_F(TForm1PrintTest, PreviewShowsThePage) {
  ASSERT_TRUE(window_.menpv->isEnabled());
  bool previewed = false;
  AnswerNextDialog([&](QDialog& dialog) {
    previewed = qobject_cast<QPrintPreviewDialog*>(&dialog) != nullptr;
    dialog.reject();
  });
  window_.menpv->trigger();
  EXPECT_TRUE(previewed);
  EXPECT_THAT(window_.errors, IsEmpty());
}

// "Сохранить" writes the file that is open, never the one saved before; the title names the
// file and marks unsaved edits.
TEST_F(TForm1FileTest, SaveWritesTheOpenFile) {
  const QByteArray adder = Bytes(QStringLiteral("full_adder.vlm"));
  AnswerFileDialog(dir_.filePath(QStringLiteral("xor.vlm")));
  window_.meno->trigger();
  EXPECT_EQ(Title(), "Метод Вельмора — xor.vlm");
  AnswerFileDialog(dir_.filePath(QStringLiteral("A.vlm")));
  Shortcut(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Title(), "Метод Вельмора — A.vlm");
  const QByteArray a = Bytes(QStringLiteral("A.vlm"));
  EXPECT_EQ(a, Bytes(QStringLiteral("xor.vlm")));

  AnswerFileDialog(dir_.filePath(QStringLiteral("full_adder.vlm")));
  Shortcut(Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(Title(), "Метод Вельмора — full_adder.vlm");
  TypeIntoFirstCell(Qt::Key_1);
  EXPECT_EQ(Title(), "Метод Вельмора — full_adder.vlm *");
  Shortcut(Qt::Key_S, Qt::ControlModifier);
  EXPECT_THAT(window_.errors, IsEmpty());
  EXPECT_EQ(Title(), "Метод Вельмора — full_adder.vlm");
  EXPECT_EQ(Bytes(QStringLiteral("A.vlm")), a);
  QByteArray want = adder;
  want[6] = '1';  // after "3\r\n2\r\n": f1 of line 1
  EXPECT_EQ(Bytes(QStringLiteral("full_adder.vlm")), want);
}

// A big PLA import shows the work dialog, and its "Отмена" ends the import with the window as
// it was.
TEST_F(TForm1FileTest, PlaImportCanBeCancelled) {
  QFile pla(dir_.filePath(QStringLiteral("dash.pla")));
  ASSERT_TRUE(pla.open(QIODevice::WriteOnly));
  pla.write(".i 16\n.o 64\n");
  for (int c = 0; c < 3600; ++c) pla.write(QByteArray(16, '-') + ' ' + QByteArray(64, '1') + '\n');
  pla.close();
  AnswerFileDialog(dir_.filePath(QStringLiteral("xor.vlm")));
  window_.meno->trigger();
  window_.SetProgressDelay(0);
  window_.pressCancel = true;
  AnswerFileDialog(pla.fileName());
  window_.menimport->trigger();
  EXPECT_EQ(window_.cancelledPhase, "Чтение PLA");
  // Not an error: no box, a note in the status bar.
  EXPECT_THAT(window_.errors, IsEmpty());
  EXPECT_EQ(window_.statusBar()->currentMessage().toStdString(),
            "Операция прервана пользователем.");
  EXPECT_EQ(form_.ws.varCount, 2);
  EXPECT_EQ(Title(), "Метод Вельмора — xor.vlm");
  EXPECT_EQ(window_.findChild<WorkDialog*>(), nullptr);
}

// Closing with unsaved edits asks first: "Отмена" keeps the window, "Не сохранять" closes it.
// Open asks the same, and a failed save keeps the edits and says why.
TEST_F(TForm1FileTest, UnsavedEditsAreNeverLostSilently) {
  AnswerFileDialog(dir_.filePath(QStringLiteral("xor.vlm")));
  window_.meno->trigger();
  TypeIntoFirstCell(Qt::Key_1);
  ASSERT_TRUE(form_.Modified());

  QString title, text;
  AnswerMessageBox(QStringLiteral("Отмена"), &title, &text);
  window_.close();
  EXPECT_TRUE(window_.isVisible());
  EXPECT_EQ(title.toStdString(), "Метод Вельмора");
  EXPECT_EQ(text.toStdString(), "Таблица истинности изменена. Сохранить изменения?");

  bool openAsked = false;
  AnswerMessageBox(QStringLiteral("Отмена"));
  window_.meno->trigger();
  QTest::qWait(0);
  EXPECT_EQ(form_.StringGrid1.Cell(2, 1), "1");
  static_cast<void>(openAsked);

  // "Сохранить" into a folder that is gone: the error says why, the window stays, edits too.
  form_.ws.fileName = dir_.filePath(QStringLiteral("gone/xor.vlm")).toStdString();
  AnswerMessageBox(QStringLiteral("Сохранить"));
  window_.close();
  EXPECT_TRUE(window_.isVisible());
  EXPECT_THAT(window_.errors, ElementsAre("File not found."));
  EXPECT_TRUE(form_.Modified());

  AnswerMessageBox(QStringLiteral("Не сохранять"));
  window_.close();
  EXPECT_FALSE(window_.isVisible());
  EXPECT_EQ(Bytes(QStringLiteral("xor.vlm")), QByteArray("2\r\n1\r\n0\r\n1\r\n1\r\n0\r\n"));
}

// The open dialog offers both kinds of file it reads, under Russian labels; a PLA file opened
// by name shows its name in the title and counts as not edited.
TEST_F(TForm1FileTest, OpenDialogAndPlaTitle) {
  QStringList filters;
  AnswerNextDialog([&filters](QDialog& dialog) {
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    ASSERT_NE(files, nullptr);
    filters = files->nameFilters();
    dialog.reject();
  });
  window_.meno->trigger();
  EXPECT_EQ(filters, QStringList({QStringLiteral("Таблицы истинности и PLA (*.vlm *.pla)"),
                                  QStringLiteral("Таблица истинности velmor (*.vlm)"),
                                  QStringLiteral("Файл PLA (*.pla)")}));
  window_.OpenFile(Example("full_adder.pla"));
  EXPECT_THAT(window_.errors, IsEmpty());
  EXPECT_EQ(window_.windowTitle().toStdString(), "Метод Вельмора — full_adder.pla");
}

// Qt's dialogs speak Russian, the usual shortcuts work, and after Next typing starts at once.
// A printout of more than 50 pages is asked about first, saying how many; "Отмена" shows nothing.
TEST_F(TForm1Test, ManyPagesAreAskedAboutBeforeThePreview) {
  TypeSize("9", "1");
  Click(window_.Button1);
  for (int r = 1; r <= 512; ++r)
    form_.StringGrid1.SetCell(9, r, std::popcount(static_cast<unsigned>(r - 1)) % 2 ? "1" : "0");
  Click(window_.Button1);  // the difference table of parity: 256 x 256 clauses
  ASSERT_EQ(form_.ws.step, 3);
  ASSERT_TRUE(window_.menpv->isEnabled());
  bool previewed = false;
  QTimer guard;  // closes a preview, were one shown, so that the test ends either way
  QObject::connect(&guard, &QTimer::timeout, [&] {
    if (auto* d = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
      previewed = true;
      d->reject();
    }
  });
  guard.start(50);
  QString title, text;
  AnswerMessageBox(QStringLiteral("Отмена"), &title, &text);
  window_.menpv->trigger();
  QTest::qWait(200);
  EXPECT_FALSE(previewed);
  EXPECT_EQ(title.toStdString(), form_.Caption);
  const QRegularExpression question(
      QStringLiteral("^Результат займёт (\\d+) страниц\\S*\\. Продолжить\\?$"));
  const auto match = question.match(text);
  ASSERT_TRUE(match.hasMatch()) << text.toStdString();
  EXPECT_GT(match.captured(1).toInt(), 50);
  EXPECT_THAT(window_.errors, IsEmpty());
}

// The printer's canvas, checking that no text it draws runs past its cell's right edge or the
// page's, measured with the printer's own font metrics.
class CheckingCanvas : public QtCanvas {
 public:
  explicit CheckingCanvas(QPrinter& printer) : QtCanvas(printer), printer_(printer) {}
  std::vector<std::string> cut;  // what ran past an edge
  int cells = 0, lines = 0, widened = 0, wrapped = 0;

  void SetFont(std::string_view family, int points, io::FontStyle style) override {
    QtCanvas::SetFont(family, points, style);
    metrics_.emplace(QFont(InstalledFamily(family), points), &printer_);
  }
  void TextRect(int left, int top, int right, int bottom, int x, int y,
                std::string_view text) override {
    const int width = Width(text);
    if (x + width > right || right >= printer_.width())
      cut.push_back(std::string(text) + " in " + std::to_string(right - left));
    if (!text.empty()) ++cells;
    if (right - left > 31 * 4) ++widened;
    if (y != top + 7) ++wrapped;
    QtCanvas::TextRect(left, top, right, bottom, x, y, text);
  }
  void TextOut(int x, int y, std::string_view text) override {
    if (x + Width(text) >= printer_.width()) cut.push_back(std::string(text) + " on the page");
    ++lines;
    QtCanvas::TextOut(x, y, text);
  }

 private:
  int Width(std::string_view text) const {
    return metrics_->horizontalAdvance(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  }
  QPrinter& printer_;
  std::optional<QFontMetrics> metrics_;
};

// The printout of the 7-segment decoder and of a table of 10 functions, laid out on A4 pages as
// the window prints them: no text of a cell, a result line or the title runs past an edge.
// With VELMOR_PDF_DIR set, the PDF files are kept there to be looked at.
TEST_F(TForm1Test, PrintedPagesCutNoText) {
  QTemporaryDir temporary;
  const QString dir = qEnvironmentVariableIsSet("VELMOR_PDF_DIR")
                          ? qEnvironmentVariable("VELMOR_PDF_DIR")
                          : temporary.path();
  const auto print = [&](const char* name) {
    SCOPED_TRACE(name);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir + u'/' + QString::fromLatin1(name) + QStringLiteral(".pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setResolution(300);
    CheckingCanvas canvas(printer);
    const std::string text = form_.Memo1.text + "\n" + form_.Memo2.text;
    const std::vector<io::Picture> pictures = form_.KarnaughPictures();
    io::PrintTable(canvas, form_.StringGrid2, form_.ws.varCount, 16, 16, io::kPrintTitle, text,
                   pictures);
    EXPECT_THAT(canvas.cut, IsEmpty());
    EXPECT_GT(canvas.cells, 50);
    EXPECT_GT(canvas.lines, 10);
    EXPECT_GT(canvas.widened, 0);  // the lists of functions are wider than 31·n dots
    return canvas.wrapped;
  };
  OpenExample(window_, "seven_segment.vlm");
  Click(window_.Button1);
  Click(window_.Button1);
  ASSERT_THAT(window_.errors, IsEmpty());
  print("seven_segment");

  window_.mentable->trigger();
  Click(window_.Button2);
  TypeSize("4", "10");
  Click(window_.Button1);
  ASSERT_EQ(form_.ws.funcCount, 10);
  std::mt19937 rng(10);
  for (int r = 1; r <= 16; ++r)
    for (int k = 0; k < 10; ++k)
      form_.StringGrid1.SetCell(4 + k, r, rng() % 4 == 0 ? "" : (rng() % 2 ? "1" : "0"));
  Click(window_.Button1);
  Click(window_.Button1);
  ASSERT_EQ(form_.ws.step, 4);
  ASSERT_THAT(window_.errors, IsEmpty());
  print("ten_functions");
}

// The work dialog shows the time spent, and for the exact minimum also its limit.
TEST_F(TForm1Test, WorkDialogShowsTheTimeAndTheLimit) {
  SearchTableToStep3();
  std::vector<std::string> times;
  window_.onReport = [&](std::string_view phase, WorkDialog& dialog) {
    times.push_back(std::string(phase.substr(0, phase.find(','))) + ": " +
                    dialog.TimeText().toStdString());
  };
  window_.pressStop = true;  // the search ends soon with the best found so far
  Click(window_.Button1);
  ASSERT_THAT(times, testing::Not(IsEmpty()));
  for (const std::string& time : times) EXPECT_THAT(time, testing::HasSubstr(": Прошло "));
  EXPECT_THAT(times, testing::Contains(testing::MatchesRegex(
                         "Точный минимум: Прошло [0-9:]+, из них точный минимум [0-9:]+ из 0:30")));
}

}  // namespace
}  // namespace velmor::qt
