// The in-place save in the real window: a file that is writable in a folder that refuses a new
// file. The window asks first; "Отмена" leaves the file as it was (and the edits in the window),
// "Перезаписать" writes the new text over it.
//
// Only a user without root's rights meets that situation (root may create a file in any folder),
// so the window runs in a child process: run as root, the child becomes the user nobody before
// it creates the QApplication, with a home and a runtime folder of its own; run as any other user,
// the folder is made read-only for that user. No display is needed (Qt's offscreen platform, as
// ctest sets it).
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/qt/startup.h"
#include "app/qt/tform1.h"

namespace velmor::qt {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 65534;  // nobody
constexpr const char* kOldText = "2\r\n1\r\n0\r\n1\r\n1\r\n0\r\n";
constexpr const char* kNewText = "2\r\n1\r\n1\r\n1\r\n1\r\n0\r\n";  // f1 of line 1 typed as 1

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the child saw, checked there; each failure is printed and counted in the exit status.
class Checks {
 public:
  void Expect(bool ok, const std::string& what) {
    if (ok) return;
    std::cerr << "FAILED: " << what << "\n";
    ++failures_;
  }
  void ExpectEq(const std::string& got, const std::string& want, const std::string& what) {
    Expect(got == want, what + ": got \"" + got + "\", want \"" + want + "\"");
  }
  [[nodiscard]] int Failures() const { return failures_; }

 private:
  int failures_ = 0;
};

// A message box seen by the child: its icon, title, text and buttons, and the button pressed.
struct SeenBox {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  std::string title, text;
  std::vector<std::string> buttons;
  std::string defaultButton;
};

// Answers the next message boxes in turn, box k with the button captioned buttons[k] (an empty
// caption, or one the box does not have, closes it as Escape does); each box is kept in `seen`.
// Looks every 10 ms, for 5 s per box.
void AnswerMessageBoxes(std::vector<QString> buttons, std::vector<SeenBox>& seen,
                        QPointer<QMessageBox> answered = {}, int triesLeft = 500) {
  if (buttons.empty()) return;
  QTimer::singleShot(10, [buttons = std::move(buttons), &seen, answered, triesLeft]() mutable {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || box == answered.data()) {  // a box closed since is no longer `answered`
      if (triesLeft > 0) AnswerMessageBoxes(std::move(buttons), seen, answered, triesLeft - 1);
      return;
    }
    SeenBox& s = seen.emplace_back();
    s.icon = box->icon();
    s.title = box->windowTitle().toStdString();
    s.text = box->text().toStdString();
    if (box->defaultButton()) s.defaultButton = box->defaultButton()->text().toStdString();
    QAbstractButton* press = nullptr;
    for (QAbstractButton* b : box->buttons()) {
      s.buttons.push_back(b->text().toStdString());
      if (!buttons.front().isEmpty() && b->text() == buttons.front()) press = b;
    }
    buttons.erase(buttons.begin());
    AnswerMessageBoxes(std::move(buttons), seen, box);
    if (press)
      QTest::mouseClick(press, Qt::LeftButton);
    else
      box->reject();
  });
}

// The child: becomes the user, runs the window on `file` and returns the number of failures.
int RunWindow(const fs::path& file, const fs::path& home) {
  if (::geteuid() == 0 &&
      (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0))
    return 100;
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int argc = 1;
  char name[] = "velmor";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("velmor"));
  InstallFontSubstitutes();
  InstallTranslations();  // as the program does: Qt's own texts in Russian
  Checks check;
  TForm1 window;
  window.show();
  check.Expect(QTest::qWaitForWindowExposed(&window), "the window is not shown");
  window.OpenFile(QString::fromStdString(file.string()));
  app::Form& form = window.form();
  check.ExpectEq(window.windowTitle().toStdString(), "Метод Вельмора — t.vlm", "title after open");

  // Types 1 into f1 of line 1 with the real cell editor, then presses Ctrl+S.
  window.activateWindow();
  check.Expect(QTest::qWaitForWindowActive(&window), "the window is not active");
  SheetView& grid = *window.StringGrid1;
  grid.setFocus();
  grid.setCurrentIndex(grid.model()->index(1, form.ws.varCount));
  QTest::keyClick(&grid, Qt::Key_1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  check.ExpectEq(form.StringGrid1.Cell(2, 1), "1", "the typed cell");
  const auto save = [&] {
    window.activateWindow();
    check.Expect(QTest::qWaitForWindowActive(&window), "the window is not active");
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
  };

  const std::string question =
      "Папка файла «t.vlm» не позволяет сохранить его безопасно (через новый файл), либо файл "
      "принадлежит другому пользователю. Файл будет перезаписан на месте; если запись "
      "прервётся, файл нельзя будет открыть. Перезаписать?";
  // "Отмена": nothing is written, the edits stay, and the error box says the save was cancelled.
  std::vector<SeenBox> boxes;
  AnswerMessageBoxes({QStringLiteral("Отмена"), QString()}, boxes);
  save();
  QTest::qWait(50);
  check.Expect(boxes.size() == 2, "not two boxes after Отмена: " + std::to_string(boxes.size()));
  boxes.resize(2);
  const SeenBox& asked = boxes[0];
  check.ExpectEq(asked.text, question, "the question");
  check.ExpectEq(asked.title, "Метод Вельмора", "the question's title");
  check.Expect(asked.icon == QMessageBox::Warning, "the question has no warning icon");
  check.Expect(asked.buttons == std::vector<std::string>{"Перезаписать", "Отмена"},
               "the question's buttons");
  check.ExpectEq(asked.defaultButton, "Отмена", "the question's default button");
  check.ExpectEq(boxes[1].text, "Операция прервана пользователем.", "the box after Отмена");
  check.Expect(boxes[1].icon == QMessageBox::Critical, "the box after Отмена is no error box");
  check.ExpectEq(Contents(file), kOldText, "the file after Отмена");
  check.Expect(form.Modified(), "the edits were marked saved after Отмена");
  check.ExpectEq(window.windowTitle().toStdString(), "Метод Вельмора — t.vlm *",
                 "title after Отмена");

  // "Перезаписать": the new text over the old file, and no other box.
  boxes.clear();
  AnswerMessageBoxes({QStringLiteral("Перезаписать"), QString()}, boxes);
  save();
  QTest::qWait(300);  // a second box would be answered (and counted) meanwhile
  check.Expect(boxes.size() == 1,
               "not one box after Перезаписать: " + std::to_string(boxes.size()));
  boxes.resize(1);
  check.ExpectEq(boxes[0].text, question, "the question, asked again");
  check.ExpectEq(Contents(file), kNewText, "the file after Перезаписать");
  check.Expect(!form.Modified(), "the edits are still marked unsaved after Перезаписать");
  check.ExpectEq(window.windowTitle().toStdString(), "Метод Вельмора — t.vlm",
                 "title after Перезаписать");
  return check.Failures();
}

TEST(SaveInPlaceWindow, AsksThenKeepsOrWritesTheFile) {
  char pattern[] = "/tmp/velmor-in-place-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const fs::path top = pattern, folder = top / "locked", home = top / "home";
  const fs::path file = folder / "t.vlm";
  fs::create_directories(folder);
  fs::create_directories(home / "run");
  std::ofstream(file, std::ios::binary) << kOldText;
  const bool root = ::geteuid() == 0;
  const auto rx = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(top, rx | fs::perms::owner_write);
  fs::permissions(home / "run", fs::perms::owner_all);
  if (root) {
    // The folder stays root's (nobody may not create in it); the file and the home are nobody's.
    for (const fs::path& p : {file, home, home / "run"})
      ASSERT_EQ(::chown(p.c_str(), kOtherUser, kOtherUser), 0) << p;
  }
  fs::permissions(folder, rx);  // no one but root may create a file in it
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);

  EXPECT_EXIT(std::_Exit(RunWindow(file, home)), testing::ExitedWithCode(0), "");

  EXPECT_EQ(Contents(file), kNewText);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_ino, before.st_ino);  // written in place, not replaced
  EXPECT_EQ(st.st_uid, before.st_uid);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"t.vlm"});
  fs::permissions(folder, fs::perms::owner_all);
  fs::remove_all(top);
}

}  // namespace
}  // namespace velmor::qt
