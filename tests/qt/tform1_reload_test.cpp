#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QToolTip>

#include "app/karnaugh_picture.h"
#include "app/qt/qt_canvas.h"
#include "app/qt/startup.h"
#include "io/print_table.h"
#include "tests/qt/window_fixture.h"

namespace velmor::qt {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(TForm1Test, LargeTableUsesUniformSections) {
  TypeSize("16", "1");
  Click(window_.Button1);
  const QTableView& grid = *window_.StringGrid1;
  EXPECT_EQ(grid.model()->rowCount(), 65537);
  EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(), 20);
  EXPECT_EQ(grid.rowHeight(65536), 20);
  EXPECT_EQ(Shown(grid, 65536, 0), "1");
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

}  // namespace
}  // namespace velmor::qt
