// The window keeps what the user typed: a failed step or a refused file changes nothing, a new
// size keeps the values by their meaning, and typing, Return, undo and paste work one after
// another as people type them. Driven through the real window, offscreen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/qt/tform1.h"
#include "tests/qt/window_fixture.h"

namespace velmor::qt {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Presses the button captioned `button` in the next message box, then calls `then`.
void AnswerMessageBoxThen(const QString& button, const std::function<void()>& then = {}) {
  AnswerNextDialog([button, then](QDialog& dialog) {
    auto* box = qobject_cast<QMessageBox*>(&dialog);
    ASSERT_NE(box, nullptr);
    for (QAbstractButton* b : box->buttons()) {
      if (b->text() == button) {
        b->click();
        if (then) then();
        return;
      }
    }
    ADD_FAILURE() << "no button " << button.toStdString();
    dialog.reject();
  });
}

constexpr const char* kAdder = "3\r\n2\r\n00\r\n10\r\n10\r\n01\r\n10\r\n01\r\n01\r\n11\r\n";

class WindowKeepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    Write("fa.vlm", kAdder);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    Activate();
    window_.OpenFile(Path("fa.vlm"));
    ASSERT_THAT(window_.errors, IsEmpty());
  }
  [[nodiscard]] QString Path(const char* name) const {
    return dir_.filePath(QString::fromLatin1(name));
  }
  void Write(const char* name, const char* bytes) {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  [[nodiscard]] QByteArray Bytes(const char* name) const {
    QFile file(Path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  void Activate() {
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  }
  [[nodiscard]] std::string Title() const { return window_.windowTitle().toStdString(); }
  // A key (with modifiers) as typed: to the widget that has the focus.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key, modifiers);
  }
  // Clicks into the cell (line from 0, function from 0) of the truth table.
  void ClickCell(int line, int function) {
    SheetView& grid = *window_.StringGrid1;
    const QRect cell = grid.visualRect(grid.model()->index(line + 1, form_.ws.varCount + function));
    ASSERT_TRUE(cell.isValid());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
  }
  // Back to the number fields, the sizes typed, Next.
  void Resize(const char* n, const char* m) {
    QTest::mouseClick(window_.Button2, Qt::LeftButton);
    window_.Edit1->selectAll();
    QTest::keyClicks(window_.Edit1, QString::fromLatin1(n));
    window_.Edit2->selectAll();
    if (*m == '\0')
      QTest::keyClick(window_.Edit2, Qt::Key_Delete);
    else
      QTest::keyClicks(window_.Edit2, QString::fromLatin1(m));
    QTest::mouseClick(window_.Button1, Qt::LeftButton);
  }
  // Function k down the table as the view shows it: "0", "1", "." for unspecified.
  [[nodiscard]] std::string Column(int k) const {
    const QAbstractItemModel& model = *window_.StringGrid1->model();
    std::string text;
    for (int r = 1; r < model.rowCount(); ++r) {
      const QString cell = model.index(r, form_.ws.varCount + k).data().toString();
      text += cell.isEmpty() ? "." : cell.toStdString();
    }
    return text;
  }

  QTemporaryDir dir_;
  Window window_;
  app::Form& form_ = window_.form();
};

// The failed step of a new user: a cell typed again, Back, 4 variables and no number of
// functions, Next; the box; Ctrl+S. Nothing changed, and the file stays byte for byte.
TEST_F(WindowKeepsTest, FailedStepThenSaveKeepsTheFile) {
  ClickCell(1, 0);
  Key(Qt::Key_1);  // f1 of line 1 is 1 already
  Key(Qt::Key_Return);
  ASSERT_TRUE(window_.mens->isEnabled());
  Resize("4", "");
  EXPECT_THAT(window_.errors, ElementsAre("Кол-во функций не указано."));
  EXPECT_TRUE(window_.Edit1->isVisible());
  EXPECT_FALSE(window_.Button2->isEnabled());
  EXPECT_EQ(form_.ws.varCount, 3);
  EXPECT_EQ(Title(), "Метод Вельмора — fa.vlm");
  Activate();
  QTest::keyClick(&window_, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(Bytes("fa.vlm"), QByteArray(kAdder));
  // The number fields corrected: the same table, as it was.
  window_.Edit2->setText(QStringLiteral("2"));
  window_.Edit1->setText(QStringLiteral("3"));
  QTest::mouseClick(window_.Button1, Qt::LeftButton);
  EXPECT_EQ(Column(0), "01101001");
  EXPECT_EQ(Column(1), "00010111");
  EXPECT_EQ(window_.errors.size(), 1u);
}

// A damaged header, opened over an edited table: "Файл повреждён" with the file and the line,
// and the window as it was; Ctrl+S then writes the edited table into its own file.
TEST_F(WindowKeepsTest, DamagedHeadersLeaveTheWindowAsItWas) {
  struct Case {
    const char* name;
    const char* bytes;
    const char* message;
  };
  const Case cases[] = {
      {"empty.vlm", "",
       "empty.vlm: Файл повреждён, строка 1: кол-во переменных должно быть целым числом от 0 до "
       "16, а файл пуст."},
      {"word.vlm", "hello\r\n1\r\n0\r\n1\r\n",
       "word.vlm: Файл повреждён, строка 1: кол-во переменных должно быть целым числом от 0 до "
       "16, а в строке 'hello'."},
      {"negative.vlm", "-2\r\n1\r\n",
       "negative.vlm: Файл повреждён, строка 1: кол-во переменных должно быть целым числом от 0 "
       "до 16, а в строке '-2'."},
      {"one_line.vlm", "4\r\n",
       "one_line.vlm: Файл повреждён, строка 2: кол-во функций должно быть целым числом от 1 до "
       "64, а файл кончается после строки 1."},
  };
  ClickCell(0, 1);
  Key(Qt::Key_1);  // the carry of line 0, unsaved
  Key(Qt::Key_Return);
  ASSERT_EQ(Title(), "Метод Вельмора — fa.vlm *");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_.errors.clear();
    Write(c.name, c.bytes);
    AnswerMessageBoxThen(QStringLiteral("Не сохранять"), [&] { AnswerFileDialog(Path(c.name)); });
    Activate();
    QTest::keyClick(&window_, Qt::Key_O, Qt::ControlModifier);
    EXPECT_THAT(window_.errors, ElementsAre(c.message));
    EXPECT_EQ(Title(), "Метод Вельмора — fa.vlm *");
    EXPECT_TRUE(window_.StringGrid1->isVisible());
    EXPECT_EQ(Column(0), "01101001");
    EXPECT_EQ(Column(1), "10010111");
    EXPECT_EQ(window_.Edit1->text().toStdString(), "3");
  }
  Activate();
  QTest::keyClick(&window_, Qt::Key_S, Qt::ControlModifier);
  QByteArray want(kAdder);
  want[7] = '1';
  EXPECT_EQ(Bytes("fa.vlm"), want);
}

// n 3 -> 4 -> 2 -> 3: each line keeps its values by meaning, and the title marks the table
// edited; only the step that drops values of the edited table asks first.
TEST_F(WindowKeepsTest, NewSizesKeepValuesByMeaning) {
  Resize("4", "2");
  EXPECT_THAT(window_.errors, IsEmpty());
  EXPECT_EQ(Column(0), "01101001........");
  EXPECT_EQ(Column(1), "00010111........");
  EXPECT_EQ(Title(), "Метод Вельмора — fa.vlm *");
  AnswerMessageBox(QStringLiteral("Не сохранять"));
  Resize("2", "2");
  EXPECT_EQ(Column(0), "0110");
  EXPECT_EQ(Column(1), "0001");
  Resize("3", "2");
  EXPECT_EQ(Column(0), "0110....");
  EXPECT_EQ(Column(1), "0001....");
  EXPECT_EQ(Title(), "Метод Вельмора — fa.vlm *");
  EXPECT_THAT(window_.errors, IsEmpty());
  EXPECT_EQ(Bytes("fa.vlm"), QByteArray(kAdder));  // nothing written until the user saves
}

// Typing as people do: a value, Return, then Ctrl+Z takes it back and the mark goes; a value,
// Return, Ctrl+V pastes a column block from the next cell on. Ctrl+Z also works while the
// editor is still open.
TEST_F(WindowKeepsTest, ReturnThenUndoOrPasteActOnTheTable) {
  ClickCell(0, 0);
  Key(Qt::Key_1);
  Key(Qt::Key_Return);
  EXPECT_EQ(Column(0), "11101001");
  EXPECT_FALSE(window_.StringGrid1->IsEditing());  // Return moves, it opens no editor
  EXPECT_EQ(Title(), "Метод Вельмора — fa.vlm *");
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Column(0), "01101001");
  EXPECT_EQ(Title(), "Метод Вельмора — fa.vlm");

  QGuiApplication::clipboard()->setText(QStringLiteral("1\n1\n"));
  ClickCell(2, 0);
  Key(Qt::Key_0);
  Key(Qt::Key_Return);  // on to f2 of line 2
  Key(Qt::Key_Down);    // f2 of line 3
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_THAT(window_.errors, IsEmpty());
  EXPECT_EQ(Column(0), "01001001");
  EXPECT_EQ(Column(1), "00011111");

  // A value typed, the editor still open: Ctrl+Z takes it back.
  ClickCell(7, 0);
  Key(Qt::Key_0);
  ASSERT_TRUE(window_.StringGrid1->IsEditing());
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Column(0), "01001001");
  EXPECT_THAT(window_.errors, IsEmpty());
}

// "Время поиска ДНФ…" sets the variant search's time limit through a dialog, and says so for
// the settings that keep it; "Новый" makes an empty table of the same size without a file.
TEST_F(WindowKeepsTest, TimeLimitItemAndNewTable) {
  std::vector<double> told;
  QObject::connect(&window_, &TForm1::searchTimeLimitChanged,
                   [&](double seconds) { told.push_back(seconds); });
  EXPECT_EQ(form_.searchTimeLimit.count(), 60);
  AnswerNextDialog([](QDialog& dialog) {
    auto* spin = dialog.findChild<QSpinBox*>();
    ASSERT_NE(spin, nullptr);
    spin->setValue(5);
    dialog.accept();
  });
  window_.menlimit->trigger();
  EXPECT_EQ(form_.searchTimeLimit.count(), 5);
  EXPECT_THAT(told, ElementsAre(5));

  ASSERT_TRUE(window_.menn->isEnabled());
  window_.menn->trigger();
  EXPECT_THAT(window_.errors, IsEmpty());
  EXPECT_EQ(Column(0), "........");
  EXPECT_EQ(Title(), "Метод Вельмора");
  EXPECT_EQ(Bytes("fa.vlm"), QByteArray(kAdder));
}

// The result text takes the keyboard: its caret moves with the arrow keys, and on a term of a
// formula it highlights that term on the Karnaugh map, as a click does.
TEST_F(WindowKeepsTest, ArrowKeysInTheResultMoveTheMapHighlight) {
  QTest::mouseClick(window_.Button1, Qt::LeftButton);
  QTest::mouseClick(window_.Button1, Qt::LeftButton);
  ASSERT_EQ(form_.ws.step, 4);
  ASSERT_TRUE(window_.Karnaugh1->isVisible());
  Activate();
  window_.Memo1->setFocus();
  QTest::keyClick(window_.Memo1, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(window_.Memo1, Qt::Key_Down);  // "f1 = ..."
  std::vector<int> terms;
  for (int i = 0; i < 40; ++i) {
    QTest::keyClick(window_.Memo1, Qt::Key_Right);
    if (terms.empty() || terms.back() != form_.Karnaugh1.term)
      terms.push_back(form_.Karnaugh1.term);
  }
  EXPECT_EQ(window_.Memo1->textCursor().blockNumber(), 1);
  // Term 0 reached, then the next ones in turn (a separator between them highlights none).
  ASSERT_GE(terms.size(), 3u);
  EXPECT_THAT(terms, ::testing::Contains(0));
  EXPECT_THAT(terms, ::testing::Contains(1));
  EXPECT_EQ(form_.Karnaugh1.function, 0);
}

// The work dialog's texts are never cut: a longer report than the first widens the dialog, and one
// wider than the screen wraps with every line shown.
TEST(WorkDialogText, LongerReportsAreNotCut) {
  WorkDialog dialog(nullptr, QStringLiteral("Метод Вельмора"), 0);
  dialog.Update("Поиск варианта", 1, 10);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  const auto fits = [](QLabel* label) {
    label->window()->layout()->activate();
    const int width = label->contentsRect().width();
    int widest = 0;
    for (const QString& line : label->text().split(u'\n')) {
      widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
    }
    if (widest <= width) return true;
    // Wrapped: the label is as tall as its text at its width.
    return label->wordWrap() && label->height() >= label->heightForWidth(label->width());
  };
  const std::string longer =
      "Поиск варианта: группа 3 из 4, лучшее покрытие 1450, нижняя граница 2624, узлов "
      "123456789, из них отсечено 98765432";
  dialog.Update(longer, 2, 10);
  QTest::qWait(20);
  EXPECT_TRUE(fits(dialog.ReportLabel())) << dialog.ReportLabel()->width();
  EXPECT_TRUE(fits(dialog.TimeLabel()));
  const int wide = dialog.ReportLabel()->width();
  dialog.Update("Поиск варианта", 3, 10);
  EXPECT_EQ(dialog.ReportLabel()->width(), wide);  // it does not jump back
  std::string huge;
  for (int i = 0; i < 12; ++i) huge += "лучшее покрытие 1450, нижняя граница 2624, ";
  dialog.Update(huge, 4, 10);
  QTest::qWait(20);
  EXPECT_TRUE(fits(dialog.ReportLabel()));
  EXPECT_LE(dialog.width(), dialog.screen()->availableGeometry().width());
}

// The window's time limit ends the method's variant search with the best variant found so far,
// says so in the result, and the work dialog shows the limit.
TEST(WindowTimeLimit, EndsTheSearchAndSaysSo) {
  Window window;
  app::Form& form = window.form();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.SetProgressDelay(0);
  window.Edit1->setText(QStringLiteral("8"));
  window.Edit2->setText(QStringLiteral("4"));
  QTest::mouseClick(window.Button1, Qt::LeftButton);
  // The search benchmark's table of seed 1: 30 % unspecified; its search runs for long.
  std::mt19937 rng(1);
  std::uniform_int_distribution<int> percent(0, 99);
  for (int r = 1; r <= 256; ++r)
    for (int k = 0; k < 4; ++k)
      if (const int v = percent(rng); v >= 30)
        form.StringGrid1.SetCell(8 + k, r, (v - 30) % 2 == 0 ? "1" : "0");
  QTest::mouseClick(window.Button1, Qt::LeftButton);
  // Past the limit at its second report, some 50 ms after its first.
  form.searchTimeLimit = std::chrono::milliseconds(10);
  form.withOptimum = false;
  QTest::mouseClick(window.Button1, Qt::LeftButton);
  EXPECT_THAT(window.errors, IsEmpty());
  EXPECT_EQ(form.ws.step, 4);
  EXPECT_TRUE(form.ws.searchStopped);
  EXPECT_NE(form.Memo1.text.find("Поиск остановлен по ограничению времени"), std::string::npos);
}

// A limited part's time counts from its first report; past the limit its reports answer
// kTimeUp, and the time text shows the limit.
TEST(WorkDialogLimit, EndsTheLimitedPartOnly) {
  WorkDialog dialog(nullptr, QStringLiteral("Метод Вельмора"), 60000);
  dialog.SetTimeLimit("Поиск варианта", 2);
  QTest::qWait(50);
  EXPECT_EQ(dialog.Update("Поглощение", 1, 0), ProgressAnswer::kGoOn);
  EXPECT_EQ(dialog.Update("Поиск варианта: узлов 1", 1, 0), ProgressAnswer::kGoOn);
  EXPECT_EQ(dialog.TimeText().toStdString(), "Прошло 0:00, из них поиск варианта 0:00 из 0:02");
  QTest::qWait(2100);
  EXPECT_EQ(dialog.Update("Поиск варианта: узлов 2", 1, 0), ProgressAnswer::kTimeUp);
  EXPECT_EQ(dialog.Update("Точный минимум", 1, 0), ProgressAnswer::kGoOn);
}

// "Остановить поиск" stops the search that runs, and only that one: the exact minimum after the
// variant search runs on and has its own stop.
TEST(WorkDialogStop, EachSearchHasItsOwnStop) {
  WorkDialog dialog(nullptr, QStringLiteral("Метод Вельмора"), 0);
  EXPECT_EQ(dialog.Update("Поиск варианта: узлов 10", 1, 0), ProgressAnswer::kGoOn);
  ASSERT_TRUE(dialog.StopButton()->isEnabled());
  QTest::mouseClick(dialog.StopButton(), Qt::LeftButton);
  EXPECT_EQ(dialog.Update("Поиск варианта: узлов 20", 1, 0), ProgressAnswer::kStop);
  EXPECT_FALSE(dialog.StopButton()->isEnabled());
  EXPECT_EQ(dialog.Update("Вывод результата", 1, 2), ProgressAnswer::kGoOn);
  EXPECT_EQ(dialog.Update("Точный минимум: узлов 5", 1, 0), ProgressAnswer::kGoOn);
  EXPECT_TRUE(dialog.StopButton()->isEnabled());
  QTest::mouseClick(dialog.StopButton(), Qt::LeftButton);
  EXPECT_EQ(dialog.Update("Точный минимум: узлов 6", 1, 0), ProgressAnswer::kStop);
  QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
  EXPECT_EQ(dialog.Update("Точный минимум: узлов 7", 1, 0), ProgressAnswer::kCancel);
}

}  // namespace
}  // namespace velmor::qt
