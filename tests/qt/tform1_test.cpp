#include <QApplication>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QKeyEvent>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include "app/karnaugh_picture.h"
#include "app/qt/qt_canvas.h"
#include "app/qt/startup.h"
#include "io/print_table.h"
#include "tests/qt/window_fixture.h"

// Qt's own: offers a key to the shortcuts first, as a key typed does (QTest uses it).
bool qt_sendShortcutOverrideEvent(QObject* o, unsigned long timestamp, int k,
                                  Qt::KeyboardModifiers mods, const QString& text, bool autorep,
                                  unsigned short count);

namespace velmor::qt {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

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
  EXPECT_THAT(items, ElementsAre("Новый -", "Открыть +", "Сохранить -", "Сохранить как -",
                                 "Печатать -", "Предварительный просмотр -", " +", "Импорт PLA… +",
                                 "Экспорт PLA… -", "Экспорт… -", "Экспорт решения… -",
                                 "Экспорт минимума (PLA)… -", "Недавние файлы -"));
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

}  // namespace
}  // namespace velmor::qt
