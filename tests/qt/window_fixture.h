// tests/qt/window_fixture.h — what the window's tests share: the window with its boxes
// recorded, the fixtures that show it, and the answers to its dialogs.
#pragma once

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
#include "app/qt/startup.h"
#include "app/qt/tform1.h"
#include "io/print_table.h"

namespace velmor::qt {

// The window with the error box replaced by a list of the texts it would show.
class Window : public TForm1 {
 public:
  std::vector<std::string> errors;
  bool realErrorBox = false;  // show the window's own box instead of recording the text
  // When set, the window is closed at the first report with the work dialog on screen.
  bool closeAtReport = false;
  bool closed = false;
  // When set, the work dialog's "Остановить поиск" is pressed at the first report of each search
  // that has it enabled, and the report answers what the dialog then says.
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
    // Each search has its own stop: the variant search's, then the exact minimum's.
    if (!pressStop || !dialog || !dialog->isVisible() || !dialog->StopButton()->isEnabled())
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
inline std::string Caption(const QAction* action) {
  return action->text().remove(QRegularExpression(QStringLiteral("&(?!&)"))).toStdString();
}

// Runs `answer` on the next modal dialog, once it is open (looking every 10 ms for 5 s: a long
// phase may run before it).
inline void AnswerNextDialog(std::function<void(QDialog&)> answer, int triesLeft = 500) {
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

// ---- The window as a new user meets it: files opened one after another, typing, saving,
// closing, reading the result.

inline QString Example(const char* name) {
  return QStringLiteral(VELMOR_EXAMPLES_DIR "/") + QString::fromLatin1(name);
}

// Answers the next file dialog with `path`, or cancels it when `path` is empty.
inline void AnswerFileDialog(const QString& path, bool* asked = nullptr) {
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
inline void AnswerMessageBox(const QString& button, QString* title = nullptr,
                             QString* text = nullptr) {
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

inline void OpenExample(Window& window, const char* name) {
  AnswerFileDialog(Example(name));
  window.meno->trigger();
}

inline void Size(Window& window, const char* n, const char* m) {
  window.Edit1->setText(QString::fromLatin1(n));
  window.Edit2->setText(QString::fromLatin1(m));
}

// Every part of `view` shows `sheet` as it is now: the fixed rows and columns in the frozen
// parts, every other one in the scrolling part, each at the sheet's size.
inline void ExpectShowsSheet(const SheetView& view, const Sheet& sheet) {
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

// Waits up to a second for the events posted so far (a deferred box) to be handled.
inline void WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 100 && !done(); ++i) QTest::qWait(10);
}

}  // namespace velmor::qt
