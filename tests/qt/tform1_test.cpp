#include "app/qt/tform1.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QHeaderView>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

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
  // When set, the work dialog's "Остановить поиск" is pressed at the first report that has it
  // enabled, and the report answers what the dialog then says.
  bool pressStop = false;
  bool stopPressed = false;

 protected:
  void ShowError(const QString& text) override { errors.push_back(text.toStdString()); }
  engine::ProgressAnswer WorkProgress(std::string_view phase, std::uint64_t done,
                                      std::uint64_t total) override {
    const engine::ProgressAnswer answer = TForm1::WorkProgress(phase, done, total);
    auto* dialog = findChild<WorkDialog*>();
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

  Window window_;
  app::Form& form_ = window_.form();
};

TEST_F(TForm1Test, LayoutAsDesigned) {
  EXPECT_EQ(window_.windowTitle().toStdString(), "Метод Вельмора");
  struct Place {
    QWidget* widget;
    QRect rect;
  };
  for (const Place& p :
       {Place{window_.Label1, {256, 128, 100, 13}}, Place{window_.Edit1, {256, 144, 49, 21}},
        Place{window_.Label2, {256, 184, 80, 13}}, Place{window_.Edit2, {256, 200, 49, 21}},
        Place{window_.StringGrid1, {8, 8, 705, 489}}, Place{window_.StringGrid2, {8, 8, 705, 409}},
        Place{window_.Button1, {456, 512, 75, 25}}, Place{window_.Button2, {232, 512, 75, 25}},
        Place{window_.RadioGroup1, {288, 440, 185, 57}}}) {
    SCOPED_TRACE(p.widget->metaObject()->className());
    EXPECT_EQ(p.widget->geometry(), p.rect);
  }
  EXPECT_EQ(window_.Label1->text().toStdString(), "Кол-во переменных");
  EXPECT_EQ(window_.RadioGroup1->title().toStdString(), "Выбор способа минимизации");
  EXPECT_EQ(QFontInfo(window_.Edit1->font()).family().toStdString(), "Liberation Sans");
  EXPECT_EQ(QFontInfo(window_.StringGrid1->font()).family().toStdString(), "Liberation Mono");
  EXPECT_EQ(window_.Edit1->font().pixelSize(), 11);
  EXPECT_EQ(window_.StringGrid1->font().pixelSize(), 15);
  EXPECT_EQ(window_.StringGrid2->font().pixelSize(), 16);

  EXPECT_EQ(window_.menf->title().toStdString(), "Файл");
  std::vector<std::string> items;
  for (const QAction* action : window_.menf->actions())
    items.push_back(action->text().toStdString() + (action->isEnabled() ? " +" : " -"));
  EXPECT_THAT(items, ElementsAre("Новый -", "Открыть +", "Сохранить -", "Сохранить как -",
                                 "Печатать -", "Предварительный просмотр -"));
  EXPECT_TRUE(window_.Edit1->isVisible());
  EXPECT_FALSE(window_.StringGrid1->isVisible());
  EXPECT_FALSE(window_.StringGrid2->isVisible());
  EXPECT_FALSE(window_.RadioGroup1->isVisible());
  EXPECT_TRUE(window_.Button1->isEnabled());
  EXPECT_FALSE(window_.Button2->isEnabled());
  EXPECT_FALSE(window_.Button1->isDefault() || window_.Button1->autoDefault());
}

TEST_F(TForm1Test, TabOrder) {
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
  window_.Button1->setFocus();
  // Step 1: Back is disabled and the sheets hidden.
  EXPECT_THAT(tabs(3), ElementsAre(window_.Edit1, window_.Edit2, window_.Button1));

  TypeSize("2", "1");
  Click(window_.Button1);
  for (int r = 1; r <= 4; ++r) form_.StringGrid1.SetCell(2, r, "1");
  Click(window_.Button1);
  window_.Button1->setFocus();
  // Step 3: Tab leaves the result sheet at once, for Back and then the method choice.
  const auto* dnf = window_.RadioGroup1->findChildren<QRadioButton*>().at(0);
  EXPECT_THAT(tabs(4), ElementsAre(window_.StringGrid2, window_.Button2, dnf, window_.Button1));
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
  EXPECT_FALSE(window_.StringGrid1->isVisible());
  EXPECT_FALSE(window_.Button2->isEnabled());
  EXPECT_TRUE(window_.mensas->isEnabled());
}

TEST_F(TForm1Test, ErrorBoxShowsTheMessageWithItsFullStop) {
  TypeSize("abc", "1");
  Click(window_.Button1);
  EXPECT_THAT(window_.errors, ElementsAre("'abc' is not a valid integer value."));
  EXPECT_EQ(form_.ws.step, 2);
  EXPECT_TRUE(window_.Edit1->isVisible());
  EXPECT_TRUE(window_.Button2->isEnabled());
  EXPECT_TRUE(window_.mensas->isEnabled());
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

  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_0, Qt::NoModifier);
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(form_.StringGrid1.Cell(3, 1), "10");
  EXPECT_EQ(Shown(grid, 1, 3), "10");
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

// A variant search (n = 8, m = 4, seeded, 30 % unspecified, as the search benchmark's seed 1)
// with the work dialog shown at once: "Остановить поиск" is offered while the search runs, and
// pressing it ends the search with the best variant so far, said so in the result.
TEST_F(TForm1Test, StopButtonEndsTheSearchWithTheBestSoFar) {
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
}

// Runs `answer` on the next modal dialog, once it is open.
void AnswerNextDialog(std::function<void(QDialog&)> answer) {
  QTimer::singleShot(0, [answer = std::move(answer)] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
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
    model.Reload();
    EXPECT_EQ(model.rowCount(), 70);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.rowCount(model.index(1, 1)), 0);
  }
  qInstallMessageHandler(previous);
  EXPECT_THAT(warnings, IsEmpty());
}

}  // namespace
}  // namespace velmor::qt
