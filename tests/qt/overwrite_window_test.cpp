// The real window (offscreen) before it replaces a file: Save As and the exports ask, in
// Russian, and "Отмена" writes nothing; a Save As that fails leaves the title and the file that
// Ctrl+S writes as they were.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "tests/qt/window_fixture.h"

namespace velmor::qt {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// What a message box showed, and the button pressed.
struct Seen {
  std::string text;
  std::vector<std::string> buttons;
  std::string defaultButton;
};

// Answers the next file dialog with `path` (typed into its name field), then the message box
// that follows it, if one does within a second, with `button`; the box is kept in `seen`.
void AnswerSaveThenBox(const QString& path, const QString& button, std::vector<Seen>& seen) {
  AnswerNextDialog([path, button, &seen](QDialog& dialog) {
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    ASSERT_NE(files, nullptr);
    for (auto* list : files->findChildren<QAbstractItemView*>()) list->clearSelection();
    auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(path);
    dialog.accept();
    // The box, once the file dialog is gone: looked for every 10 ms.
    auto look = std::make_shared<std::function<void(int)>>();
    *look = [button, &seen, look](int triesLeft) {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) {
        if (triesLeft > 0) QTimer::singleShot(10, [look, triesLeft] { (*look)(triesLeft - 1); });
        return;
      }
      Seen& s = seen.emplace_back();
      s.text = box->text().toStdString();
      if (box->defaultButton()) s.defaultButton = box->defaultButton()->text().toStdString();
      QAbstractButton* press = nullptr;
      for (QAbstractButton* b : box->buttons()) {
        s.buttons.push_back(b->text().toStdString());
        if (b->text() == button) press = b;
      }
      if (press)
        press->click();
      else
        box->reject();
    };
    QTimer::singleShot(10, [look] { (*look)(100); });
  });
}

TEST_F(TForm1FileTest, ReplacingAFileIsAskedFirst) {
  AnswerFileDialog(dir_.filePath(QStringLiteral("xor.vlm")));
  window_.meno->trigger();
  ASSERT_EQ(Title(), "Метод Вельмора — xor.vlm");
  const QByteArray adder = Bytes(QStringLiteral("full_adder.vlm"));

  // Save As onto full_adder.vlm: "Отмена" leaves it and the window's file as they were.
  std::vector<Seen> seen;
  AnswerSaveThenBox(dir_.filePath(QStringLiteral("full_adder.vlm")), QStringLiteral("Отмена"),
                    seen);
  Shortcut(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::qWait(50);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Файл «full_adder.vlm» уже существует. Заменить его?");
  EXPECT_THAT(seen[0].buttons, ElementsAre("Заменить", "Отмена"));
  EXPECT_EQ(seen[0].defaultButton, "Отмена");
  EXPECT_EQ(Bytes(QStringLiteral("full_adder.vlm")), adder);
  EXPECT_EQ(Title(), "Метод Вельмора — xor.vlm");
  EXPECT_THAT(window_.errors, IsEmpty());

  // "Экспорт PLA…" onto an existing file: asked the same, "Отмена" writes nothing.
  QFile pla(dir_.filePath(QStringLiteral("t.pla")));
  ASSERT_TRUE(pla.open(QIODevice::WriteOnly));
  pla.write("old");
  pla.close();
  seen.clear();
  AnswerSaveThenBox(pla.fileName(), QStringLiteral("Отмена"), seen);
  window_.menexport->trigger();
  QTest::qWait(50);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Файл «t.pla» уже существует. Заменить его?");
  EXPECT_EQ(Bytes(QStringLiteral("t.pla")), "old");

  // A Save As that fails (no such folder): the title and Ctrl+S stay with xor.vlm.
  AnswerFileDialog(dir_.filePath(QStringLiteral("missing/t.vlm")));
  Shortcut(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_THAT(window_.errors, ElementsAre("File not found."));
  EXPECT_EQ(Title(), "Метод Вельмора — xor.vlm");
  TypeIntoFirstCell(Qt::Key_1);
  Shortcut(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(Title(), "Метод Вельмора — xor.vlm");
  EXPECT_EQ(Bytes(QStringLiteral("xor.vlm")), "2\r\n1\r\n1\r\n1\r\n1\r\n0\r\n");

  // "Заменить": written.
  seen.clear();
  AnswerSaveThenBox(dir_.filePath(QStringLiteral("full_adder.vlm")), QStringLiteral("Заменить"),
                    seen);
  Shortcut(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::qWait(50);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(Bytes(QStringLiteral("full_adder.vlm")), Bytes(QStringLiteral("xor.vlm")));
  EXPECT_EQ(Title(), "Метод Вельмора — full_adder.vlm");
}

}  // namespace
}  // namespace velmor::qt
