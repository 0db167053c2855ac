#include "app/qt/tform1.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPageSize>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <algorithm>
#include <bit>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/karnaugh_picture.h"
#include "app/qt/qt_canvas.h"
#include "io/print_table.h"

// Qt's own: offers a key to the shortcuts first, as a key typed does (QTest uses it).
bool qt_sendShortcutOverrideEvent(QObject* o, unsigned long timestamp, int k,
                                  Qt::KeyboardModifiers mods, const QString& text, bool autorep,
                                  unsigned short count);

namespace velmor::qt {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    app_ = std::make_unique<QApplication>(argc_, argv_);
    QApplication::setApplicationName(QStringLiteral("velmor"));
    InstallFontSubstitutes();
    EXPECT_TRUE(InstallTranslations());
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[8] = "velmor";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};
[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// The window with the error box replaced by a list of the texts it would show.
class Window : public TForm1 {
 public:
  std::vector<std::string> errors;
  bool realErrorBox = false;  // show the window's own box instead of recording the text
  // When set, the window is closed at the first report with the work dialog on screen.
  bool closeAtReport = false;
  bool closed = false;
  // When set, the work dialog's "Остановить поиск" is pressed at the first report that has it
  // enabled, and the report answers what the dialog then says.
  bool pressStop = false;
  bool stopPressed = false;
  // When set, the work dialog's "Отмена" is pressed at the first report with the dialog shown;
  // the phase named there is kept.
  bool pressCancel = false;
  std::string cancelledPhase;
  // Called at every report with the work dialog.
  std::function<void(std::string_view, WorkDialog&)> onReport;
  // The warning boxes' texts, and whether the truth table was on screen, with how many lines,
  // when each came.
  std::vector<std::string> warnings;
  std::vector<int> linesShownAtWarning;

 protected:
  void ShowError(const QString& text) override {
    errors.push_back(text.toStdString());
    if (realErrorBox) TForm1::ShowError(text);
  }
  void ShowWarning(const QString& text) override {
    warnings.push_back(text.toStdString());
    linesShownAtWarning.push_back(StringGrid1->isVisible() ? StringGrid1->model()->rowCount() - 1
                                                           : -1);
  }
  ProgressAnswer WorkProgress(std::string_view phase, std::uint64_t done,
                              std::uint64_t total) override {
    const ProgressAnswer answer = TForm1::WorkProgress(phase, done, total);
    auto* dialog = findChild<WorkDialog*>();
    if (pressCancel && cancelledPhase.empty() && dialog && dialog->isVisible()) {
      cancelledPhase = std::string(phase);
      QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
      return TForm1::WorkProgress(phase, done, total);
    }
    if (onReport && dialog) onReport(phase, *dialog);
    if (closeAtReport && !closed && dialog && dialog->isVisible()) {
      EXPECT_EQ(dialog->windowModality(), Qt::NonModal);  // a modal one blocks the close button
      closed = true;
      close();
      return TForm1::WorkProgress(phase, done, total);
    }
    if (!pressStop || stopPressed || !dialog || !dialog->isVisible() ||
        !dialog->StopButton()->isEnabled())
      return answer;
    EXPECT_EQ(dialog->CancelButton()->text().toStdString(), "Отмена");
    EXPECT_EQ(dialog->StopButton()->text().toStdString(), "Остановить поиск");
    QTest::mouseClick(dialog->StopButton(), Qt::LeftButton);
    stopPressed = true;
    return TForm1::WorkProgress(phase, done, total);
  }
};

class TForm1Test : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }
  void TypeSize(const char* n, const char* m) {
    window_.Edit1->clear();
    window_.Edit2->clear();
    QTest::keyClicks(window_.Edit1, QString::fromLatin1(n));
    QTest::keyClicks(window_.Edit2, QString::fromLatin1(m));
  }
  void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  // The text a view shows in a cell, through whatever model it draws.
  static std::string Shown(const QAbstractItemView& view, int row, int col) {
    return view.model()->index(row, col).data().toString().toStdString();
  }

  // A table whose variant search runs a while (n = 8, m = 4, seeded, 30 % unspecified, as the
  // search benchmark's seed 1), up to its difference table, with the work dialog shown at once.
  void SearchTableToStep3() {
    window_.SetProgressDelay(0);
    TypeSize("8", "4");
    Click(window_.Button1);
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> percent(0, 99);
    for (int r = 1; r <= 256; ++r)
      for (int k = 0; k < 4; ++k) {
        const int v = percent(rng);
        if (v >= 30) form_.StringGrid1.SetCell(8 + k, r, (v - 30) % 2 == 0 ? "1" : "0");
      }
    Click(window_.Button1);
  }

  Window window_;
  app::Form& form_ = window_.form();
};

// A menu's or item's caption as the model has it: without its mnemonic mark.
std::string Caption(const QAction* action) {
  return action->text().remove(QRegularExpression(QStringLiteral("&(?!&)"))).toStdString();
}

TEST_F(TForm1Test, LayoutAsDesigned) {
  EXPECT_EQ(window_.windowTitle().toStdString(), "Метод Вельмора");
  struct Place {
    QWidget* widget;
    QRect rect;
  };
  // The number fields keep their places; the screens start at (8, 8).
  for (const Place& p :
       {Place{window_.Label1, {256, 128, 100, 13}}, Place{window_.Edit1, {256, 144, 49, 21}},
        Place{window_.Label2, {256, 184, 80, 13}}, Place{window_.Edit2, {256, 200, 49, 21}}}) {
    SCOPED_TRACE(p.widget->metaObject()->className());
    const QPoint place = p.widget->mapTo(window_.centralWidget(), QPoint(0, 0));
    EXPECT_EQ(QRect(place, p.widget->size()), p.rect);
    EXPECT_EQ(p.widget->visibleRegion().boundingRect(), p.widget->rect());  // nothing cut off
  }
  EXPECT_EQ(window_.Button1->size(), QSize(75, 25));
  EXPECT_EQ(window_.Button2->size(), QSize(75, 25));
  EXPECT_EQ(window_.RadioGroup1->size(), QSize(185, 57));
  // Back left of Next, 149 pixels between them, as designed.
  EXPECT_EQ(window_.Button1->x() - window_.Button2->x() - 75, 149);
  EXPECT_EQ(window_.Label1->text().toStdString(), "Кол-во переменных");
  EXPECT_EQ(window_.RadioGroup1->title().toStdString(), "Выбор способа минимизации");
  EXPECT_EQ(QFontInfo(window_.Edit1->font()).family().toStdString(), "Liberation Sans");
  EXPECT_EQ(QFontInfo(window_.StringGrid1->font()).family().toStdString(), "Liberation Mono");
  EXPECT_EQ(window_.Edit1->font().pixelSize(), 11);
  EXPECT_EQ(window_.StringGrid1->font().pixelSize(), 15);
  EXPECT_EQ(window_.StringGrid2->font().pixelSize(), 16);

  EXPECT_EQ(Caption(window_.menf->menuAction()), "Файл");
  std::vector<std::string> items;
  for (const QAction* action : window_.menf->actions())
    items.push_back(Caption(action) + (action->isEnabled() ? " +" : " -"));
  // The items of the method's menu in their order; the recent files after a separator.
  EXPECT_THAT(items,
              ElementsAre("Новый -", "Открыть +", "Сохранить -", "Сохранить как -", "Печатать -",
                          "Предварительный просмотр -", " +", "Импорт PLA… +", "Экспорт PLA… -",
                          "Экспорт… -", "Экспорт минимума (PLA)… -", "Недавние файлы -"));
  EXPECT_TRUE(window_.Edit1->isVisible());
  EXPECT_FALSE(window_.StringGrid1->isVisible());
  EXPECT_FALSE(window_.StringGrid2->isVisible());
  EXPECT_FALSE(window_.RadioGroup1->isVisible());
  EXPECT_TRUE(window_.Button1->isEnabled());
  EXPECT_FALSE(window_.Button2->isEnabled());
  // Neither is the window's default button: Return presses the focused one, or Next.
  EXPECT_FALSE(window_.Button1->isDefault());
}

TEST_F(TForm1Test, TabOrderFollowsTheScreen) {
  window_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  const auto tabs = [&](int count) {
    std::vector<QWidget*> seen;
    for (int i = 0; i < count; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      seen.push_back(QApplication::focusWidget());
    }
    return seen;
  };
  // The first number field has the focus at start.
  EXPECT_EQ(QApplication::focusWidget(), window_.Edit1);
  // Step 1: Back is disabled and the sheets hidden.
  EXPECT_THAT(tabs(3), ElementsAre(window_.Edit2, window_.Button1, window_.Edit1));

  TypeSize("2", "1");
  Click(window_.Button1);
  for (int r = 1; r <= 4; ++r) form_.StringGrid1.SetCell(2, r, "1");
  Click(window_.Button1);
  // Step 3: the result sheet has the focus; then the method choice under it, then Back and
  // Next from left to right.
  EXPECT_EQ(QApplication::focusWidget(), window_.StringGrid2);
  const auto* dnf = window_.RadioGroup1->findChildren<QRadioButton*>().at(0);
  EXPECT_THAT(tabs(4), ElementsAre(dnf, window_.Button2, window_.Button1, window_.StringGrid2));
}

TEST_F(TForm1Test, NextAndBack) {
  TypeSize("3", "2");
  Click(window_.Button1);
  EXPECT_THAT(window_.errors, IsEmpty());
  EXPECT_FALSE(window_.Edit1->isVisible());
  EXPECT_FALSE(window_.Label2->isVisible());
  ASSERT_TRUE(window_.StringGrid1->isVisible());
  EXPECT_TRUE(window_.Button2->isEnabled());
  EXPECT_TRUE(window_.mensas->isEnabled());
  const QTableView& grid = *window_.StringGrid1;
  EXPECT_EQ(grid.model()->rowCount(), 9);
  EXPECT_EQ(grid.model()->columnCount(), 5);
  EXPECT_EQ(Shown(grid, 0, 0), "x3");
  EXPECT_EQ(Shown(grid, 6, 2), "1");
  EXPECT_EQ(grid.rowHeight(8), 20);
  EXPECT_EQ(grid.columnWidth(4), 20);
  // The header row and the variable columns are fixed: only the function cells are in the
  // scrolling part of the view, and only they can be edited.
  EXPECT_TRUE(grid.isRowHidden(0));
  EXPECT_TRUE(grid.isColumnHidden(2));
  EXPECT_FALSE(grid.isColumnHidden(3));
  EXPECT_FALSE(grid.model()->flags(grid.model()->index(1, 2)) & Qt::ItemIsEditable);
  EXPECT_TRUE(grid.model()->flags(grid.model()->index(1, 3)) & Qt::ItemIsEditable);

  Click(window_.Button2);
  EXPECT_TRUE(window_.Edit1->isVisible());
  EXPECT_EQ(window_.Edit1->text(), QStringLiteral("3"));
  // Nothing lies over the number fields: a click there reaches them.
  for (QWidget* field : {window_.Edit1, window_.Edit2})
    EXPECT_EQ(window_.childAt(field->mapTo(&window_, field->rect().center())), field);
  EXPECT_FALSE(window_.StringGrid1->isVisible());
  EXPECT_FALSE(window_.Button2->isEnabled());
  EXPECT_TRUE(window_.mensas->isEnabled());
}

// A failed step 1 -> 2 shows its error and the number fields again; corrected numbers then
// build their truth table.
TEST_F(TForm1Test, ErrorBoxShowsTheMessageWithItsFullStop) {
  TypeSize("abc", "1");
  Click(window_.Button1);
  EXPECT_THAT(window_.errors, ElementsAre("'abc' is not a valid integer value."));
  EXPECT_EQ(form_.ws.step, 1);
  EXPECT_TRUE(window_.Edit1->isVisible());
  EXPECT_FALSE(window_.StringGrid1->isVisible());
  EXPECT_TRUE(window_.Button2->isEnabled());
  EXPECT_TRUE(window_.mensas->isEnabled());
  TypeSize("3", "1");
  Click(window_.Button1);
  EXPECT_THAT(window_.errors, ElementsAre("'abc' is not a valid integer value."));
  ASSERT_TRUE(window_.StringGrid1->isVisible());
  EXPECT_FALSE(window_.StringGrid2->isVisible());
  EXPECT_EQ(window_.StringGrid1->model()->rowCount(), 9);
  EXPECT_EQ(Shown(*window_.StringGrid1, 0, 3), "f1");
}

TEST_F(TForm1Test, TypingAndEnterInTheTruthTable) {
  TypeSize("3", "2");
  Click(window_.Button1);
  SheetView& grid = *window_.StringGrid1;
  grid.setFocus();
  grid.setCurrentIndex(grid.model()->index(1, 3));
  QTest::keyClick(&grid, Qt::Key_1);
  ASSERT_TRUE(grid.IsEditing());
  EXPECT_EQ(form_.StringGrid1.Cell(3, 1), "1");  // the cell holds every keystroke
  EXPECT_TRUE(window_.mens->isEnabled());

  // A second digit would make "10", which is no value: refused, the cell keeps "1".
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_0, Qt::NoModifier);
  EXPECT_EQ(form_.StringGrid1.Cell(3, 1), "1");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(form_.StringGrid1.Cell(3, 1), "1");
  EXPECT_EQ(Shown(grid, 1, 3), "1");
  QTest::qWait(20);
  EXPECT_THAT(window_.errors, ElementsAre(testing::HasSubstr("Значение '10' не принято")));
  // Enter moved to f2 of the same line and opened the editor there.
  EXPECT_EQ(form_.StringGrid1.Col(), 4);
  EXPECT_EQ(form_.StringGrid1.Row(), 1);
  EXPECT_EQ(grid.currentIndex(), grid.model()->index(1, 4));
  EXPECT_TRUE(grid.IsEditing());

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(grid.currentIndex(), grid.model()->index(2, 3));
  EXPECT_TRUE(grid.IsEditing());
}

TEST_F(TForm1Test, NavigationKeysLeaveSaveAlone) {
  TypeSize("2", "1");
  Click(window_.Button1);
  SheetView& grid = *window_.StringGrid1;
  grid.setFocus();
  grid.setCurrentIndex(grid.model()->index(1, 2));
  QTest::keyClick(&grid, Qt::Key_Down);
  QTest::keyClick(&grid, Qt::Key_End);
  EXPECT_FALSE(window_.mens->isEnabled());
  EXPECT_EQ(form_.StringGrid1.Row(), 2);
  EXPECT_EQ(form_.StringGrid1.Col(), 2);
  QTest::keyClick(&grid, Qt::Key_PageUp);
  EXPECT_TRUE(window_.mens->isEnabled());
}

TEST_F(TForm1Test, MethodChoiceAndResult) {
  TypeSize("2", "1");
  Click(window_.Button1);
  for (int r = 1; r <= 4; ++r) form_.StringGrid1.SetCell(2, r, r == 2 || r == 3 ? "1" : "0");
  Click(window_.Button1);
  ASSERT_TRUE(window_.StringGrid2->isVisible());
  ASSERT_TRUE(window_.RadioGroup1->isVisible());
  EXPECT_TRUE(window_.menpr->isEnabled());
  EXPECT_EQ(Shown(*window_.StringGrid2, 1, 1), "-1");
  auto* cnf = window_.RadioGroup1->findChildren<QRadioButton*>().at(1);
  EXPECT_EQ(cnf->text().toStdString(), "КНФ");
  QTest::mouseClick(cnf, Qt::LeftButton, {}, QPoint(6, cnf->height() / 2));
  Click(window_.Button1);
  EXPECT_THAT(window_.errors, IsEmpty());
  EXPECT_EQ(form_.RadioGroup1.itemIndex, 1);
  EXPECT_FALSE(window_.RadioGroup1->isVisible());
  EXPECT_FALSE(window_.Button1->isEnabled());
  ASSERT_TRUE(window_.Memo1->isVisible());
  EXPECT_EQ(window_.Memo1->toPlainText().toStdString(), form_.Memo1.text);
  EXPECT_EQ(window_.StringGrid2->model()->columnCount(), form_.StringGrid2.ColCount());
}

TEST_F(TForm1Test, LargeTableUsesUniformSections) {
  TypeSize("16", "1");
  Click(window_.Button1);
  const QTableView& grid = *window_.StringGrid1;
  EXPECT_EQ(grid.model()->rowCount(), 65537);
  EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(), 20);
  EXPECT_EQ(grid.rowHeight(65536), 20);
  EXPECT_EQ(Shown(grid, 65536, 0), "1");
}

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

// Runs `answer` on the next modal dialog, once it is open (looking every 10 ms for 5 s: a long
// phase may run before it).
void AnswerNextDialog(std::function<void(QDialog&)> answer, int triesLeft = 500) {
  QTimer::singleShot(triesLeft == 500 ? 0 : 10, [answer = std::move(answer), triesLeft]() mutable {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      if (triesLeft > 0) {
        AnswerNextDialog(std::move(answer), triesLeft - 1);
        return;
      }
      ADD_FAILURE() << "no dialog open";
      return;
    }
    answer(*dialog);
  });
}

class TForm1PrintTest : public TForm1Test {
 protected:
  void SetUp() override {
    TForm1Test::SetUp();
    TypeSize("2", "1");
    Click(window_.Button1);
    for (int r = 1; r <= 4; ++r) form_.StringGrid1.SetCell(2, r, r == 2 || r == 3 ? "1" : "0");
    Click(window_.Button1);
    ASSERT_TRUE(window_.menpr->isEnabled());
    ASSERT_TRUE(dir_.isValid());
  }
  QTemporaryDir dir_;
};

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

// ---- The window as a new user meets it: files opened one after another, typing, saving,
// closing, reading the result.

QString Example(const char* name) {
  return QStringLiteral(VELMOR_EXAMPLES_DIR "/") + QString::fromLatin1(name);
}

// Answers the next file dialog with `path`, or cancels it when `path` is empty.
void AnswerFileDialog(const QString& path, bool* asked = nullptr) {
  AnswerNextDialog([path, asked](QDialog& dialog) {
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    ASSERT_NE(files, nullptr);
    if (asked) *asked = true;
    if (path.isEmpty()) {
      dialog.reject();
      return;
    }
    // Typed into the name field, as a user does. Typing with the focus there drops the file
    // the dialog selected in its list (the name it was opened with); without the focus it has to
    // be dropped here.
    for (auto* list : files->findChildren<QAbstractItemView*>()) list->clearSelection();
    auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(path);
    dialog.accept();
  });
}

// Answers the next message box with the button captioned `button`; keeps its title and text.
void AnswerMessageBox(const QString& button, QString* title = nullptr, QString* text = nullptr) {
  AnswerNextDialog([=](QDialog& dialog) {
    auto* box = qobject_cast<QMessageBox*>(&dialog);
    ASSERT_NE(box, nullptr);
    if (title) *title = box->windowTitle();
    if (text) *text = box->text();
    for (QAbstractButton* b : box->buttons()) {
      if (b->text() == button) {
        b->click();
        return;
      }
    }
    ADD_FAILURE() << "no button " << button.toStdString();
    dialog.reject();
  });
}

void OpenExample(Window& window, const char* name) {
  AnswerFileDialog(Example(name));
  window.meno->trigger();
}

void Size(Window& window, const char* n, const char* m) {
  window.Edit1->setText(QString::fromLatin1(n));
  window.Edit2->setText(QString::fromLatin1(m));
}

// Every part of `view` shows `sheet` as it is now: the fixed rows and columns in the frozen
// parts, every other one in the scrolling part, each at the sheet's size.
void ExpectShowsSheet(const SheetView& view, const Sheet& sheet) {
  const int fixedRows = sheet.FixedRows(), fixedCols = sheet.FixedCols();
  ASSERT_EQ(view.model()->rowCount(), sheet.RowCount());
  ASSERT_EQ(view.model()->columnCount(), sheet.ColCount());
  for (int c = 0; c < sheet.ColCount(); ++c) {
    SCOPED_TRACE("column " + std::to_string(c));
    const bool fixed = c < fixedCols;
    EXPECT_EQ(view.isColumnHidden(c), fixed);
    EXPECT_EQ(view.TopPart()->isColumnHidden(c), fixed);
    EXPECT_FALSE(view.LeftPart()->isColumnHidden(c));
    EXPECT_FALSE(view.CornerPart()->isColumnHidden(c));
    EXPECT_EQ((fixed ? view.CornerPart() : &view)->columnWidth(c), sheet.ColWidth(c));
  }
  for (int r = 0; r < std::min(sheet.RowCount(), 40); ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    const bool fixed = r < fixedRows;
    EXPECT_EQ(view.isRowHidden(r), fixed);
    EXPECT_EQ(view.LeftPart()->isRowHidden(r), fixed);
    EXPECT_FALSE(view.TopPart()->isRowHidden(r));
    EXPECT_EQ((fixed ? view.TopPart() : &view)->rowHeight(r), sheet.RowHeight(r));
  }
  EXPECT_EQ(view.TopPart()->isVisibleTo(&view), fixedRows > 0);
  EXPECT_EQ(view.LeftPart()->isVisibleTo(&view), fixedCols > 0);
}

struct ShowCase {
  const char* name;
  std::function<void(Window&)> steps;
  int errors;
};

// Whatever was shown before, both sheets show exactly what they hold: columns that were fixed
// in an earlier table come back, and a header row or column that the sheet rules turned into an
// ordinary one stays on screen.
TEST(TForm1User, SheetsShowWhatTheyHoldAfterAnyOpenSequence) {
  const ShowCase cases[] = {
      {"full adder, then xor",
       [](Window& w) {
         OpenExample(w, "full_adder.vlm");
         OpenExample(w, "xor.vlm");
       },
       0},
      {"full adder, then n = 1, m = 1",
       [](Window& w) {
         OpenExample(w, "full_adder.vlm");
         w.Button2->click();
         Size(w, "1", "1");
         w.Button1->click();
       },
       0},
      {"seven segment, then full adder",
       [](Window& w) {
         OpenExample(w, "seven_segment.vlm");
         OpenExample(w, "full_adder.vlm");
       },
       0},
      {"a pass without one-terms, then one with",
       [](Window& w) {
         Size(w, "2", "1");
         w.Button1->click();
         w.Button1->click();
         w.Button2->click();
         for (int r = 1; r <= 4; ++r)
           w.form().StringGrid1.SetCell(2, r, r == 2 || r == 3 ? "1" : "0");
         w.Button1->click();
       },
       0},
      {"n = -1, then a table",
       [](Window& w) {
         Size(w, "-1", "2");
         w.Button1->click();
         Size(w, "2", "1");
         w.Button1->click();
       },
       1},
      {"xor to step 4, then seven segment",
       [](Window& w) {
         OpenExample(w, "xor.vlm");
         w.Button1->click();
         w.Button1->click();
         OpenExample(w, "seven_segment.vlm");
         w.Button1->click();
       },
       0},
  };
  for (const ShowCase& c : cases) {
    SCOPED_TRACE(c.name);
    Window window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    c.steps(window);
    EXPECT_EQ(static_cast<int>(window.errors.size()), c.errors);
    ExpectShowsSheet(*window.StringGrid1, window.form().StringGrid1);
    ExpectShowsSheet(*window.StringGrid2, window.form().StringGrid2);
    if (window.form().StringGrid2.visible) {
      // The first row of the result sheet (fixed or not) is on screen.
      const SheetView& grid = *window.StringGrid2;
      const QTableView& top = grid.model()->flags(grid.model()->index(0, 1))
                                  ? static_cast<const QTableView&>(grid)
                                  : *grid.TopPart();
      EXPECT_GT(top.rowHeight(0), 0);
    }
  }
}

// A digit typed after seven segment and full adder goes into the cell the user clicked.
TEST_F(TForm1Test, TypingGoesIntoTheClickedCell) {
  OpenExample(window_, "seven_segment.vlm");
  OpenExample(window_, "full_adder.vlm");
  window_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  SheetView& grid = *window_.StringGrid1;
  EXPECT_EQ(grid.currentIndex(), grid.model()->index(1, 3));      // a new table starts at f1
  const QRect cell = grid.visualRect(grid.model()->index(2, 3));  // f1 of line 2
  ASSERT_TRUE(cell.isValid());
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
  QTest::keyClick(&grid, Qt::Key_0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(form_.StringGrid1.Cell(3, 2), "0");
  EXPECT_EQ(form_.StringGrid1.Cell(4, 2), "0");  // f2 of line 2 as the file has it
  EXPECT_EQ(form_.StringGrid1.Cell(3, 3), "1");
}

class TForm1FileTest : public TForm1Test {
 protected:
  void SetUp() override {
    TForm1Test::SetUp();
    window_.activateWindow();  // the menu shortcuts work in the active window
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    ASSERT_TRUE(dir_.isValid());
    for (const char* name : {"xor.vlm", "full_adder.vlm"})
      ASSERT_TRUE(QFile::copy(Example(name), dir_.filePath(QString::fromLatin1(name))));
  }
  QByteArray Bytes(const QString& name) const {
    QFile file(dir_.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  std::string Title() const { return window_.windowTitle().toStdString(); }
  // Presses a menu shortcut in the window, made active first (a dialog may have had the focus).
  void Shortcut(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    QTest::keyClick(&window_, key, modifiers);
  }
  // Types `digit` into the first function cell of line 1 with the real cell editor.
  void TypeIntoFirstCell(Qt::Key digit) {
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    SheetView& grid = *window_.StringGrid1;
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(1, form_.ws.varCount));
    QTest::keyClick(&grid, digit);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }
  QTemporaryDir dir_;
};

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
  EXPECT_THAT(window_.errors, ElementsAre("Операция прервана пользователем."));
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

// Closing while a phase runs cancels the phase, then asks about the edits, then closes; no
// "cancelled" box comes in between.
TEST_F(TForm1Test, ClosingDuringAPhaseCancelsItAndThenCloses) {
  SearchTableToStep3();
  window_.closeAtReport = true;
  AnswerMessageBox(QStringLiteral("Не сохранять"));
  Click(window_.Button1);
  ASSERT_TRUE(window_.closed);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window_.isVisible(); }, 5000));
  EXPECT_THAT(window_.errors, IsEmpty());
  EXPECT_EQ(window_.findChild<WorkDialog*>(), nullptr);
}

// Error boxes and questions carry the window's caption as their title.
TEST_F(TForm1Test, ErrorBoxIsTitledWithTheWindowsCaption) {
  window_.realErrorBox = true;
  QString title, text;
  AnswerMessageBox(QStringLiteral("OK"), &title, &text);
  TypeSize("abc", "1");
  Click(window_.Button1);
  EXPECT_EQ(title.toStdString(), "Метод Вельмора");
  EXPECT_EQ(text.toStdString(), "'abc' is not a valid integer value.");
}

// At step 4 the minimized system has room of its own: all of it shows at the default size, and
// it grows with the window. The other method runs from the menu, and the truth table comes back.
TEST_F(TForm1Test, ResultPanelAndTheOtherMethod) {
  OpenExample(window_, "seven_segment.vlm");
  Click(window_.Button1);
  Click(window_.Button1);
  ASSERT_THAT(window_.errors, IsEmpty());
  ASSERT_TRUE(window_.Memo1->isVisible());
  QApplication::processEvents();
  const QPlainTextEdit& memo = *window_.Memo1;
  EXPECT_EQ(memo.verticalScrollBar()->maximum(), 0)
      << memo.height() << " " << memo.viewport()->height() << " "
      << memo.fontMetrics().lineSpacing() << " " << memo.document()->blockCount() << "\n"
      << memo.toPlainText().toStdString();
  EXPECT_EQ(memo.horizontalScrollBar()->maximum(), 0);
  EXPECT_LE(memo.mapTo(&window_, QPoint(0, memo.height())).y(),
            window_.Button1->mapTo(&window_, QPoint(0, 0)).y());
  EXPECT_GT(window_.StringGrid2->height(), 200);
  const int before = memo.width() + window_.Memo2->width();
  window_.resize(window_.width() + 200, window_.height() + 100);
  QApplication::processEvents();
  EXPECT_EQ(memo.width() + window_.Memo2->width(), before + 200);
  // Selectable, so that it can be copied.
  EXPECT_TRUE(memo.textInteractionFlags() & Qt::TextSelectableByMouse);
  // Beside it, the exact minimum and how the two compare.
  ASSERT_TRUE(window_.Memo2->isVisible());
  EXPECT_GT(window_.Memo2->mapTo(&window_, QPoint(0, 0)).x(),
            memo.mapTo(&window_, QPoint(0, 0)).x());
  EXPECT_THAT(window_.Memo2->toPlainText().toStdString(),
              testing::HasSubstr("метод: 10 термов, 25 литералов"));

  ASSERT_TRUE(window_.menother->isEnabled());
  EXPECT_EQ(Caption(window_.menother), "Другой способ: КНФ");
  window_.menother->trigger();
  EXPECT_THAT(memo.toPlainText().toStdString(), testing::HasSubstr("КНФ системы по методу"));
  EXPECT_EQ(Caption(window_.menother), "Другой способ: ДНФ");
  EXPECT_FALSE(window_.Button1->isEnabled());

  window_.mentable->trigger();
  EXPECT_TRUE(window_.StringGrid1->isVisible());
  EXPECT_FALSE(window_.StringGrid2->isVisible());
  EXPECT_FALSE(window_.Memo1->isVisible());
  EXPECT_TRUE(window_.Button1->isEnabled());
  EXPECT_TRUE(window_.Button2->isEnabled());
  ExpectShowsSheet(*window_.StringGrid1, form_.StringGrid1);
}

// A cut-off text shows whole as a tooltip; a column's border drags to a new width, and a
// double click on it fits the column to its longest text.
TEST_F(TForm1Test, ColumnsResizeAndCutTextsShowAsTooltips) {
  OpenExample(window_, "seven_segment.vlm");
  Click(window_.Button1);
  Click(window_.Button1);
  SheetView& grid = *window_.StringGrid2;
  // The last row lists the function sets of the one-terms: "1234567" is wider than 64 pixels.
  int row = -1, col = -1;
  for (int c = 1; c < grid.model()->columnCount() && col < 0; ++c)
    for (int r = 1; r < grid.model()->rowCount(); ++r)
      if (Shown(grid, r, c) == "1234567") {
        row = r;
        col = c;
        break;
      }
  ASSERT_GE(col, 1);
  grid.scrollTo(grid.model()->index(row, col));
  const QRect cell = grid.visualRect(grid.model()->index(row, col));
  QHelpEvent tip(QEvent::ToolTip, cell.center(), grid.viewport()->mapToGlobal(cell.center()));
  QApplication::sendEvent(grid.viewport(), &tip);
  EXPECT_EQ(QToolTip::text().toStdString(), "1234567");
  // A text that fits has none.
  const QRect small = grid.visualRect(grid.model()->index(1, 1));
  QHelpEvent none(QEvent::ToolTip, small.center(), grid.viewport()->mapToGlobal(small.center()));
  if (Shown(grid, 1, 1).size() <= 4) {
    QApplication::sendEvent(grid.viewport(), &none);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
  }

  QTableView& top = *grid.TopPart();
  grid.horizontalScrollBar()->setValue(0);
  const int right = top.columnViewportPosition(1) + top.columnWidth(1) - 1;
  const QPoint border(right, 5);
  QTest::mousePress(top.viewport(), Qt::LeftButton, {}, border);
  QTest::mouseMove(top.viewport(), border + QPoint(40, 0));
  QTest::mouseRelease(top.viewport(), Qt::LeftButton, {}, border + QPoint(40, 0));
  EXPECT_EQ(top.columnWidth(1), 104);
  EXPECT_EQ(grid.columnWidth(1), 104);
  EXPECT_EQ(form_.StringGrid2.ColWidth(1), 64);  // the sheet keeps its widths

  const int fit = grid.FittingWidth(col);
  EXPECT_GT(fit, grid.fontMetrics().horizontalAdvance(QStringLiteral("1234567")));
  grid.horizontalScrollBar()->setValue(0);
  const int edge = top.columnViewportPosition(col) + top.columnWidth(col) - 1;
  QTest::mouseDClick(top.viewport(), Qt::LeftButton, {}, QPoint(edge, 5));
  EXPECT_EQ(grid.columnWidth(col), fit);
}

// The variable headers "x16" to "x10" are drawn whole in their 20-pixel columns: no two of them
// look alike, and none looks like "x1" (cut at the cell's edge, all of them did).
TEST_F(TForm1Test, WideVariableHeadersAreDrawnWhole) {
  TypeSize("16", "1");
  Click(window_.Button1);
  QTableView& corner = *window_.StringGrid1->CornerPart();
  QApplication::processEvents();
  const auto picture = [&](int col) {
    const QRect cell(corner.columnViewportPosition(col), corner.rowViewportPosition(0),
                     corner.columnWidth(col), corner.rowHeight(0));
    return corner.viewport()->grab(cell).toImage();
  };
  ASSERT_EQ(Shown(corner, 0, 15), "x1");
  std::vector<QImage> seen{picture(15)};
  for (int col = 0; col <= 6; ++col) {
    SCOPED_TRACE(Shown(corner, 0, col));
    const QImage image = picture(col);
    for (const QImage& other : seen) EXPECT_NE(image, other);
    seen.push_back(image);
  }
}

// A file named on the command line or dropped on the window opens as "Открыть" opens it; the
// files opened and saved are offered again under "Недавние файлы", latest first.
TEST_F(TForm1FileTest, DroppedAndRecentFiles) {
  std::vector<QStringList> reported;
  QObject::connect(&window_, &TForm1::recentFilesChanged,
                   [&](const QStringList& files) { reported.push_back(files); });
  const QString xorFile = dir_.filePath(QStringLiteral("xor.vlm"));
  const QString adder = dir_.filePath(QStringLiteral("full_adder.vlm"));
  window_.OpenFile(xorFile);
  EXPECT_EQ(Title(), "Метод Вельмора — xor.vlm");

  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(adder)});
  QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window_, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window_, &drop);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Title() == "Метод Вельмора — full_adder.vlm"; }, 2000));
  EXPECT_EQ(form_.ws.varCount, 3);

  ASSERT_TRUE(window_.menrecent->isEnabled());
  const QList<QAction*> items = window_.menrecent->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->data().toString(), adder);
  EXPECT_EQ(items[1]->data().toString(), xorFile);
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.back(), (QStringList{adder, xorFile}));
  items[1]->trigger();
  EXPECT_EQ(Title(), "Метод Вельмора — xor.vlm");
  EXPECT_EQ(window_.menrecent->actions()[0]->data().toString(), xorFile);

  // A list kept from an earlier run.
  Window next;
  next.SetRecentFiles({adder});
  ASSERT_EQ(next.menrecent->actions().size(), 1);
  EXPECT_TRUE(next.menrecent->isEnabled());
  next.menrecent->actions()[0]->trigger();
  EXPECT_EQ(next.form().ws.varCount, 3);
}

// Ctrl+C copies the selected range, Ctrl+V pastes a block into the truth table, Ctrl+Z takes an
// edit or a paste back; a bad paste is refused whole with its message.
TEST_F(TForm1FileTest, ClipboardAndUndo) {
  window_.OpenFile(dir_.filePath(QStringLiteral("full_adder.vlm")));
  SheetView& grid = *window_.StringGrid1;
  const auto keys = [&](Qt::Key key) {
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    grid.setFocus();
    QTest::keyClick(&grid, key, Qt::ControlModifier);
  };
  // Lines 1 and 2, f1 and f2 of the full adder: "00" and "10".
  grid.selectionModel()->select(
      QItemSelection(grid.model()->index(1, 3), grid.model()->index(2, 4)),
      QItemSelectionModel::ClearAndSelect);
  keys(Qt::Key_C);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("0\t0\n1\t0\n"));

  QGuiApplication::clipboard()->setText(QStringLiteral("1\t-\nx\t1\n"));
  grid.setCurrentIndex(grid.model()->index(7, 3));
  keys(Qt::Key_V);
  EXPECT_THAT(window_.errors, IsEmpty());
  EXPECT_EQ(form_.StringGrid1.Cell(3, 7), "1");
  EXPECT_EQ(form_.StringGrid1.Cell(4, 7), "");
  EXPECT_EQ(form_.StringGrid1.Cell(3, 8), "");
  EXPECT_EQ(form_.StringGrid1.Cell(4, 8), "1");
  EXPECT_EQ(Shown(grid, 7, 3), "1");
  EXPECT_EQ(window_.windowTitle().toStdString(), "Метод Вельмора — full_adder.vlm *");

  QGuiApplication::clipboard()->setText(QStringLiteral("1\tyes\n"));
  keys(Qt::Key_V);
  EXPECT_THAT(window_.errors, ElementsAre(testing::HasSubstr("значение 'yes'")));
  EXPECT_EQ(form_.StringGrid1.Cell(4, 7), "");

  keys(Qt::Key_Z);
  EXPECT_EQ(form_.StringGrid1.Cell(3, 7), "0");
  EXPECT_EQ(form_.StringGrid1.Cell(4, 7), "1");
  EXPECT_EQ(Shown(grid, 7, 3), "0");
  EXPECT_FALSE(window_.menundo->isEnabled());
  // Back to the table as it was opened: no unsaved edit in the title.
  EXPECT_EQ(window_.windowTitle().toStdString(), "Метод Вельмора — full_adder.vlm");
}

// Waits up to a second for the events posted so far (a deferred box) to be handled.
void WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 100 && !done(); ++i) QTest::qWait(10);
}

// A character typed into a function cell goes through the rules of a paste: a Cyrillic "о"
// (which looks like a 0), a 2 or a letter is refused at once with the cell named, and the cell
// keeps its value, so the result is that of the table as it was (the exclusive or, checked).
TEST_F(TForm1FileTest, TypedValuesOutsideTheRulesAreRefused) {
  struct Typed {
    Qt::Key key;
    QString text;
  };
  const Typed typed[] = {{static_cast<Qt::Key>(0x41E), QStringLiteral("о")},
                         {Qt::Key_2, QStringLiteral("2")},
                         {Qt::Key_A, QStringLiteral("a")}};
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.text.toStdString());
    window_.errors.clear();
    window_.OpenFile(dir_.filePath(QStringLiteral("xor.vlm")));
    ASSERT_EQ(form_.ws.step, 2);
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    SheetView& grid = *window_.StringGrid1;
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(4, 2));  // f1 of line 11
    QTest::sendKeyEvent(QTest::Press, &grid, t.key, t.text, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, QApplication::focusWidget(), t.key, t.text, Qt::NoModifier);
    WaitFor([&] { return !window_.errors.empty(); });
    EXPECT_THAT(window_.errors,
                ElementsAre("Значение '" + t.text.toStdString() +
                            "' не принято: ячейка f1, строка 4 (набор 11); допустимы 0, 1, 3, -, "
                            "x или пусто."));
    EXPECT_EQ(form_.StringGrid1.Cell(2, 4), "0");
    if (QWidget* editor = QApplication::focusWidget()) QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(form_.StringGrid1.Cell(2, 4), "0");
    EXPECT_EQ(Shown(grid, 4, 2), "0");
    EXPECT_EQ(window_.windowTitle().toStdString(), "Метод Вельмора — xor.vlm");
    Click(window_.Button1);
    Click(window_.Button1);
    EXPECT_THAT(form_.Memo1.text, testing::HasSubstr("f1 = ¬x2·x1 ∨ x2·¬x1\n"));
    EXPECT_THAT(form_.Memo1.text, testing::HasSubstr("Проверка по таблице истинности: верно"));
    EXPECT_THAT(window_.errors, testing::SizeIs(1));
  }
}

// Typing over a cell replaces its value; "-" and "3" are unspecified and show as every
// unspecified cell does: empty.
TEST_F(TForm1FileTest, TypedValuesReplaceTheCellAndUnspecifiedShowsEmpty) {
  window_.OpenFile(dir_.filePath(QStringLiteral("xor.vlm")));
  SheetView& grid = *window_.StringGrid1;
  for (const auto& [key, want] : {std::pair{Qt::Key_1, "1"}, std::pair{Qt::Key_Minus, ""},
                                  std::pair{Qt::Key_3, ""}, std::pair{Qt::Key_0, "0"}}) {
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(1, 2));
    QTest::keyClick(&grid, key);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(form_.StringGrid1.Cell(2, 1), want);
    EXPECT_EQ(Shown(grid, 1, 2), want);
  }
  WaitFor([] { return false; });
  EXPECT_THAT(window_.errors, IsEmpty());
}

// A damaged file is read all the same, and once the table is on screen a warning box names the
// first bad line, what was wrong and how it was read. A sound file gives no box.
TEST_F(TForm1FileTest, DamagedFilesAreShownAndWarnedAbout) {
  struct Case {
    const char* name;
    QByteArray content;
    std::string warning;  // after "<name>: Файл повреждён, строка "
  };
  const Case cases[] = {
      {"sound.vlm", "3\r\n2\r\n00\r\n10\r\n10\r\n01\r\n10\r\n01\r\n01\r\n11\r\n", ""},
      {"missing.vlm", "3\r\n2\r\n00\r\n10\r\n",
       "5: файл кончается после строки 4, а в нём должно быть 10 строк: 2 строки размеров и 8 "
       "строк значений; недостающие значения прочитаны как неопределённые. Строк с ошибками: 6."},
      {"short.vlm", "3\r\n2\r\n00\r\n1\r\n10\r\n01\r\n10\r\n01\r\n01\r\n11\r\n",
       "4: в строке 1 символ, а функций 2; недостающие значения прочитаны как неопределённые."},
      {"long.vlm", "3\r\n2\r\n00\r\n10\r\n10\r\n01\r\n10\r\n01\r\n01\r\n1111\r\n",
       "10: в строке 4 символа, а функций 2; лишние символы не прочитаны."},
      {"extra.vlm", "3\r\n2\r\n00\r\n10\r\n10\r\n01\r\n10\r\n01\r\n01\r\n11\r\n11\r\n",
       "11: после последней строки таблицы (строки 10) есть ещё строки; они не прочитаны."},
      {"value.vlm", "3\r\n2\r\n00\r\n10\r\n10\r\n01\r\n70\r\n01\r\n01\r\n11\r\n",
       "7: значение '7' функции f1 — не 0, 1 и не 3; прочитано как неопределённое."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir_.filePath(QString::fromLatin1(c.name));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.content);
    file.close();
    window_.warnings.clear();
    window_.linesShownAtWarning.clear();
    window_.OpenFile(path);
    EXPECT_THAT(window_.errors, IsEmpty());
    if (c.warning.empty()) {
      EXPECT_THAT(window_.warnings, IsEmpty());
    } else {
      EXPECT_THAT(window_.warnings,
                  ElementsAre(std::string(c.name) + ": Файл повреждён, строка " + c.warning));
      EXPECT_THAT(window_.linesShownAtWarning, ElementsAre(8));
    }
    EXPECT_EQ(form_.ws.step, 2);
    EXPECT_EQ(window_.windowTitle().toStdString(), "Метод Вельмора — " + std::string(c.name));
  }
  // What could not be read shows as unspecified: the missing lines, and the "7".
  EXPECT_EQ(Shown(*window_.StringGrid1, 5, 3), "");
  EXPECT_EQ(Shown(*window_.StringGrid1, 5, 4), "0");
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

// From ten functions on, the function lists on the result sheet read with commas, and so does
// a copy of them.
TEST_F(TForm1FileTest, FunctionListsOfTenFunctionsHaveCommas) {
  // n = 1, m = 11: at x1 = 0 functions 2, 6, 8 and 11 are 1, every other value 0.
  const QString path = dir_.filePath(QStringLiteral("eleven.vlm"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("1\r\n11\r\n01000101001\r\n00000000000\r\n");
  file.close();
  window_.OpenFile(path);
  Click(window_.Button1);
  SheetView& grid = *window_.StringGrid2;
  ASSERT_EQ(Shown(grid, 0, 1), "0");
  EXPECT_EQ(Shown(grid, 3, 1), "2,6,8,11");
  grid.selectionModel()->select(
      QItemSelection(grid.model()->index(3, 1), grid.model()->index(3, 1)),
      QItemSelectionModel::ClearAndSelect);
  window_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  grid.setFocus();
  QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("2,6,8,11\n"));
  Click(window_.Button1);
  bool listed = false;
  for (int r = 4; r < grid.model()->rowCount(); ++r)
    listed = listed || Shown(grid, r, 1) == "2,6,8,11";
  EXPECT_TRUE(listed);
}

// Clicking a cell of the result sheet says in the status bar what it is.
TEST_F(TForm1Test, ResultCellSaysWhatItIs) {
  OpenExample(window_, "xor.vlm");
  Click(window_.Button1);
  SheetView& grid = *window_.StringGrid2;
  const QRect cell = grid.visualRect(grid.model()->index(1, 2));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(window_.statusBar()->currentMessage().toStdString(),
            "разность единичного набора 10 и нулевого 00 по функции 1");
  Click(window_.Button2);
  EXPECT_EQ(window_.statusBar()->currentMessage().toStdString(), "");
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

// The Karnaugh map beside the result sheet: a term clicked in the method's system is highlighted
// on the map of its function, and another function is chosen from the list.
TEST_F(TForm1Test, KarnaughMapFollowsClicksAndTheFunctionList) {
  OpenExample(window_, "seven_segment.vlm");
  Click(window_.Button1);
  Click(window_.Button1);
  ASSERT_THAT(window_.errors, IsEmpty());
  QApplication::processEvents();
  ASSERT_TRUE(window_.Karnaugh1->isVisible());
  EXPECT_EQ(window_.KarnaughFunctions->count(), 7);
  EXPECT_GT(window_.Karnaugh1->Scale(), 0.2)  // cells of 20 pixels at least
      << window_.karnaughPanel->width() << " " << window_.Karnaugh1->width() << " "
      << window_.Karnaugh1->Picture().width;
  EXPECT_LE(window_.karnaughPanel->mapTo(&window_, QPoint(0, window_.karnaughPanel->height())).y(),
            window_.Memo1->mapTo(&window_, QPoint(0, 0)).y());  // beside the sheet, above the text

  // Click on the third term of f3's formula.
  const QString text = window_.Memo1->toPlainText();
  const qsizetype lineStart = text.indexOf(QStringLiteral("\nf3 = ")) + 1;
  qsizetype place = lineStart;
  for (int i = 0; i < 2; ++i) place = text.indexOf(QStringLiteral(" ∨ "), place) + 3;
  QTextCursor cursor(window_.Memo1->document());
  cursor.setPosition(static_cast<int>(place) + 1);
  window_.Memo1->ensureCursorVisible();
  const QRect at = window_.Memo1->cursorRect(cursor);
  QTest::mouseClick(window_.Memo1->viewport(), Qt::LeftButton, {}, at.center());
  EXPECT_EQ(form_.Karnaugh1.function, 2);
  EXPECT_EQ(form_.Karnaugh1.term, 2);
  EXPECT_EQ(window_.KarnaughFunctions->currentIndex(), 2);
  auto highlighted = [&] {
    return std::ranges::count_if(
        window_.Karnaugh1->Picture().lines,
        [](const io::Picture::Line& l) { return l.rgb == app::kHighlight; });
  };
  EXPECT_GT(highlighted(), 0);

  // The next function, chosen with the keyboard in the list.
  window_.KarnaughFunctions->setFocus();
  QTest::keyClick(window_.KarnaughFunctions, Qt::Key_Down);
  EXPECT_EQ(form_.Karnaugh1.function, 3);
  EXPECT_EQ(form_.Karnaugh1.term, -1);
  EXPECT_EQ(highlighted(), 0);

  window_.mentable->trigger();
  EXPECT_FALSE(window_.Karnaugh1->isVisible());
}

TEST_F(TForm1Test, NativeConventions) {
  EXPECT_EQ(QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text(),
            QStringLiteral("Отмена"));
  EXPECT_EQ(window_.meno->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
  EXPECT_EQ(window_.mens->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
  EXPECT_EQ(window_.mensas->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
  EXPECT_EQ(window_.menpr->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
  bool asked = false;
  AnswerFileDialog(QString(), &asked);
  QTest::keyClick(&window_, Qt::Key_O, Qt::ControlModifier);
  EXPECT_TRUE(asked);

  window_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  TypeSize("16", "2");
  Click(window_.Button1);
  EXPECT_TRUE(window_.StringGrid1->hasFocus());
  QTest::keyClick(window_.StringGrid1, Qt::Key_1);
  EXPECT_EQ(form_.StringGrid1.Cell(16, 1), "1");
}

TEST(SheetModel, PassesTheModelTester) {
  std::vector<std::string> warnings;
  static std::vector<std::string>* sink = nullptr;
  sink = &warnings;
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg && type != QtInfoMsg) sink->push_back(text.toStdString());
      });
  Sheet sheet(4, 3, 1, 1, 64, 24);
  sheet.SetCell(1, 1, "-1");
  sheet.SetCell(0, 2, "00");
  SheetModel model(sheet, /*editable=*/false);
  {
    QAbstractItemModelTester tester(&model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(model.data(model.index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("-1"));
    EXPECT_FALSE(model.data(model.index(1, 1), Qt::ToolTipRole).isValid());
    EXPECT_EQ(model.flags(model.index(0, 2)), Qt::NoItemFlags);
    EXPECT_EQ(model.flags(model.index(2, 0)), Qt::NoItemFlags);
    EXPECT_FALSE(model.flags(model.index(1, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(1, 1), QStringLiteral("x")));
    sheet.SetRowCount(70);
    sheet.SetColCount(2);
    EXPECT_TRUE(model.Sync());
    EXPECT_FALSE(model.Sync());
    EXPECT_EQ(model.rowCount(), 70);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.rowCount(model.index(1, 1)), 0);
  }
  qInstallMessageHandler(previous);
  EXPECT_THAT(warnings, IsEmpty());
}

// Return presses Next in the number fields, on the result sheet and on Next itself; Back at
// step 4 leads to step 3 with the result still shown, and Next then lists the method chosen.
TEST_F(TForm1Test, ReturnPressesNextAndBackLeavesStepFour) {
  window_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  TypeSize("2", "1");
  QTest::keyClick(window_.Edit2, Qt::Key_Return);
  ASSERT_EQ(form_.ws.step, 2);
  EXPECT_THAT(window_.errors, IsEmpty());
  for (int r = 1; r <= 4; ++r) form_.StringGrid1.SetCell(2, r, r == 2 || r == 3 ? "1" : "0");
  window_.Button1->setFocus();
  QTest::keyClick(window_.Button1, Qt::Key_Return);
  ASSERT_EQ(form_.ws.step, 3);
  QTest::keyClick(window_.StringGrid2, Qt::Key_Return);
  ASSERT_EQ(form_.ws.step, 4);
  const QString dnf = window_.Memo1->toPlainText();
  EXPECT_TRUE(dnf.contains(QStringLiteral("ДНФ")));

  ASSERT_TRUE(window_.Button2->isEnabled());
  Click(window_.Button2);
  EXPECT_EQ(form_.ws.step, 3);
  EXPECT_TRUE(window_.Memo1->isVisible());
  EXPECT_EQ(window_.Memo1->toPlainText(), dnf);
  EXPECT_TRUE(window_.RadioGroup1->isVisible());
  EXPECT_TRUE(window_.Button1->isEnabled());
  auto* cnf = window_.RadioGroup1->findChildren<QRadioButton*>().at(1);
  QTest::mouseClick(cnf, Qt::LeftButton, {}, QPoint(6, cnf->height() / 2));
  QTest::keyClick(cnf, Qt::Key_Return);
  EXPECT_EQ(form_.ws.step, 4);
  EXPECT_TRUE(window_.Memo1->toPlainText().contains(QStringLiteral("КНФ")));
  EXPECT_FALSE(window_.RadioGroup1->isVisible());
  EXPECT_THAT(window_.errors, IsEmpty());
  // Return in the truth table still walks through its cells.
  window_.mentable->trigger();
  ASSERT_EQ(form_.ws.step, 2);
  QTest::keyClick(window_.StringGrid1, Qt::Key_Return);
  EXPECT_EQ(form_.ws.step, 2);
}

// Ctrl+C copies from the widget that has the focus: the selected text of a text box, the
// selected cells of a sheet.
TEST_F(TForm1Test, CopyTakesWhatTheFocusedWidgetSelects) {
  OpenExample(window_, "xor.vlm");
  Click(window_.Button1);
  Click(window_.Button1);
  ASSERT_TRUE(window_.Memo1->isVisible());
  window_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  for (QPlainTextEdit* memo : {window_.Memo1, window_.Memo2}) {
    memo->setFocus();
    QTextCursor cursor(memo->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    ASSERT_FALSE(cursor.selectedText().isEmpty());
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), cursor.selectedText());
  }
  window_.StringGrid2->setFocus();
  window_.StringGrid2->setCurrentIndex(window_.StringGrid2->model()->index(1, 1));
  QTest::keyClick(window_.StringGrid2, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
            form_.StringGrid2.Cell(1, 1) + "\n");
}

// Every menu and item has a mnemonic of its own within its menu; Alt and a menu's letter, and
// F10, open a menu from the keyboard; the commands named in the menus have shortcuts.
TEST_F(TForm1Test, MenusAnswerTheKeyboard) {
  for (QAction* bar : window_.menuBar()->actions()) {
    SCOPED_TRACE(Caption(bar));
    std::vector<QChar> letters;
    for (QAction* action : bar->menu()->actions()) {
      if (action->isSeparator()) continue;
      const QString text = action->text();
      const qsizetype mark = text.indexOf(QRegularExpression(QStringLiteral("&[^&]")));
      ASSERT_GE(mark, 0) << action->text().toStdString();
      letters.push_back(text.at(mark + 1).toLower());
    }
    std::sort(letters.begin(), letters.end());
    EXPECT_EQ(std::adjacent_find(letters.begin(), letters.end()), letters.end());
    EXPECT_TRUE(bar->text().contains(QRegularExpression(QStringLiteral("&[^&]"))));
  }
  EXPECT_EQ(window_.menimport->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
  EXPECT_EQ(window_.menexport->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+E")));
  EXPECT_EQ(window_.menexportres->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
  EXPECT_EQ(window_.menother->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
  EXPECT_EQ(window_.mentable->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));

  window_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  // Alt+Ф opens "Файл"; its letter О then runs "Открыть". (QTest types Latin keys only: the
  // Cyrillic key goes to the shortcuts as QTest sends any key.)
  ASSERT_TRUE(qt_sendShortcutOverrideEvent(window_.Edit1, 0, 0x0424, Qt::AltModifier,
                                           QStringLiteral("ф"), false, 1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window_.menf->isVisible(); }, 2000));
  bool asked = false;
  AnswerFileDialog(QString(), &asked);
  QKeyEvent press(QEvent::KeyPress, 0x041E, Qt::NoModifier, QStringLiteral("о"));
  QApplication::sendEvent(window_.menf, &press);
  EXPECT_TRUE(QTest::qWaitFor([&] { return asked; }, 2000));
  EXPECT_FALSE(window_.menf->isVisible());
  // F10 opens the first menu; Escape closes it.
  window_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  QTest::keyClick(window_.Edit1, Qt::Key_F10);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window_.menf->isVisible(); }, 2000));
  QTest::keyClick(window_.menf, Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window_.menf->isVisible(); }, 2000));
  // Ctrl+M runs the other method at step 4, Ctrl+T shows the truth table again.
  OpenExample(window_, "xor.vlm");
  Click(window_.Button1);
  Click(window_.Button1);
  window_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  QTest::keyClick(&window_, Qt::Key_M, Qt::ControlModifier);
  EXPECT_TRUE(window_.Memo1->toPlainText().contains(QStringLiteral("КНФ")));
  QTest::keyClick(&window_, Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(form_.ws.step, 2);
}

// The screens grow with the window in both directions; the method choice and the buttons stay
// at the bottom.
TEST_F(TForm1Test, LayoutGrowsWithTheWindow) {
  OpenExample(window_, "seven_segment.vlm");
  QWidget& client = *window_.centralWidget();
  const auto rect = [&](const QWidget* widget) {
    return QRect(widget->mapTo(&client, QPoint(0, 0)), widget->size());
  };
  std::vector<QSize> grids;
  for (const QSize size : {QSize(800, 600), QSize(1920, 1080)}) {
    SCOPED_TRACE(size.width());
    window_.resize(size);
    QApplication::processEvents();
    const int bottom = client.height() - 8;
    EXPECT_EQ(rect(window_.Button1).bottom() + 1, bottom);
    EXPECT_EQ(rect(window_.Button2).top(), rect(window_.Button1).top());
    // Step 2: the truth table from (8, 8) to the right edge and down to the buttons.
    ASSERT_EQ(form_.ws.step, 2);
    EXPECT_EQ(rect(window_.StringGrid1),
              QRect(8, 8, client.width() - 16, rect(window_.Button1).top() - 7 - 8));
    grids.push_back(window_.StringGrid1->size());
    // Step 3: the result sheet over the method choice.
    Click(window_.Button1);
    EXPECT_EQ(rect(window_.StringGrid2).topLeft(), QPoint(8, 8));
    EXPECT_EQ(rect(window_.StringGrid2).width(), client.width() - 16);
    EXPECT_EQ(rect(window_.StringGrid2).bottom() + 1 + 7, rect(window_.RadioGroup1).top());
    EXPECT_EQ(rect(window_.RadioGroup1).bottom() + 1 + 7, rect(window_.Button1).top());
    // Step 4: the result panel takes the whole room above the buttons.
    Click(window_.Button1);
    QApplication::processEvents();
    EXPECT_EQ(rect(window_.resultPanel),
              QRect(8, 8, client.width() - 16, rect(window_.Button1).top() - 7 - 8));
    EXPECT_EQ(rect(window_.StringGrid2).top(), 8);
    EXPECT_LT(rect(window_.Memo1).bottom(), rect(window_.Button1).top());
    window_.mentable->trigger();
  }
  EXPECT_GT(grids[1].width(), grids[0].width() + 1000);
  EXPECT_GT(grids[1].height(), grids[0].height() + 400);
  EXPECT_THAT(window_.errors, IsEmpty());
}

// The keys of the truth table as the form's handlers see them.
TEST(ToVirtualKey, MapsQtKeysToVirtualKeyCodes) {
  struct Case {
    int qt, vk;
  };
  const Case cases[] = {
      {Qt::Key_End, 35},      {Qt::Key_Home, 36},    {Qt::Key_Left, 37},     {Qt::Key_Up, 38},
      {Qt::Key_Right, 39},    {Qt::Key_Down, 40},    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},
      {Qt::Key_Return, 13},   {Qt::Key_Enter, 13},   {Qt::Key_Shift, 16},    {Qt::Key_Control, 17},
      {Qt::Key_Alt, 18},      {Qt::Key_Escape, 27},  {Qt::Key_Space, 32},    {Qt::Key_PageUp, 33},
      {Qt::Key_PageDown, 34}, {Qt::Key_Insert, 45},  {Qt::Key_Delete, 46},   {Qt::Key_0, '0'},
      {Qt::Key_9, '9'},       {Qt::Key_A, 'A'},      {Qt::Key_Z, 'Z'},       {Qt::Key_F1, 112},
      {Qt::Key_F10, 121},     {Qt::Key_F24, 135},    {Qt::Key_Minus, 0},     {0x0410, 0},
      {Qt::Key_unknown, 0},   {Qt::Key_CapsLock, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QKeySequence(c.qt).toString().toStdString());
    EXPECT_EQ(ToVirtualKey(c.qt), c.vk);
  }
  // The navigation keys are the only ones that leave "Сохранить" as it is.
  for (const Case& c : cases) {
    const bool navigation = c.vk >= app::kVkEnd && c.vk <= app::kVkDown;
    EXPECT_EQ(navigation, c.qt >= Qt::Key_Home && c.qt <= Qt::Key_Down);  // End lies among them
  }
}

// The work dialog's clock: minutes and seconds, hours when there are any.
TEST(WorkDialog, DurationsReadAsAClock) {
  struct Case {
    std::int64_t seconds;
    const char* text;
  };
  for (const Case c : {Case{0, "0:00"}, Case{5, "0:05"}, Case{65, "1:05"}, Case{600, "10:00"},
                       Case{3605, "1:00:05"}, Case{36000, "10:00:00"}})
    EXPECT_EQ(WorkDialog::Duration(c.seconds).toStdString(), c.text);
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
