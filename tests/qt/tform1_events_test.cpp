#include <QApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>
#include <QUrl>

#include "app/karnaugh_picture.h"
#include "app/qt/qt_canvas.h"
#include "app/qt/startup.h"
#include "io/print_table.h"
#include "tests/qt/window_fixture.h"

namespace velmor::qt {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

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

// A failed step 1 -> 2 shows its error, which names the field, and changes nothing; corrected
// numbers then build their truth table.
TEST_F(TForm1Test, ErrorBoxShowsTheMessageWithItsFullStop) {
  TypeSize("abc", "1");
  Click(window_.Button1);
  EXPECT_THAT(window_.errors, ElementsAre("Кол-во переменных: 'abc' — не целое число."));
  EXPECT_EQ(form_.ws.step, 1);
  EXPECT_TRUE(window_.Edit1->isVisible());
  EXPECT_FALSE(window_.StringGrid1->isVisible());
  EXPECT_FALSE(window_.Button2->isEnabled());
  EXPECT_FALSE(window_.mensas->isEnabled());
  TypeSize("3", "1");
  Click(window_.Button1);
  EXPECT_THAT(window_.errors, ElementsAre("Кол-во переменных: 'abc' — не целое число."));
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
  // Enter moved to f2 of the same line, without an editor; the next digit typed opens one.
  EXPECT_EQ(form_.StringGrid1.Col(), 4);
  EXPECT_EQ(form_.StringGrid1.Row(), 1);
  EXPECT_EQ(grid.currentIndex(), grid.model()->index(1, 4));
  EXPECT_FALSE(grid.IsEditing());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_0);
  EXPECT_TRUE(grid.IsEditing());
  EXPECT_EQ(form_.StringGrid1.Cell(4, 1), "0");

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(grid.currentIndex(), grid.model()->index(2, 3));
  EXPECT_FALSE(grid.IsEditing());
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
  EXPECT_EQ(text.toStdString(), "Кол-во переменных: 'abc' — не целое число.");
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

}  // namespace
}  // namespace velmor::qt
