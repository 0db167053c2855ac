// velmor-screenshots OUTDIR EXAMPLE.vlm — the pictures of the README, taken from the real window:
// the number fields, the truth table, the difference table, the DNF result and the CNF result of
// one example. Run it on a display (scripts/screenshots.sh starts a virtual one).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <cstdio>
#include <string>

#include "app/qt/startup.h"
#include "app/qt/tform1.h"

namespace {

// The window with the open dialog answered by the example's name.
class ScriptedWindow : public velmor::qt::TForm1 {
 public:
  explicit ScriptedWindow(std::string file) : file_(std::move(file)) {}

 private:
  bool ExecuteOpenDialog(velmor::app::FileDialogState& dialog) override {
    dialog.fileName = file_;
    return true;
  }
  void ShowError(const QString& text) override {
    std::fprintf(stderr, "velmor-screenshots: %s\n", text.toUtf8().constData());
    failed = true;
  }

 public:
  bool failed = false;

 private:
  std::string file_;
};

// Lets the window settle (layout, painting) for a moment.
void Settle() {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 50);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: velmor-screenshots OUTDIR EXAMPLE.vlm\n");
    return 2;
  }
  QApplication::setApplicationName(QStringLiteral("velmor"));
  velmor::qt::InstallFontSubstitutes();
  velmor::qt::InstallTranslations();
  const QDir out(QString::fromLocal8Bit(argv[1]));
  ScriptedWindow window{std::string(argv[2])};
  window.show();
  int written = 0;
  const auto shot = [&](const char* name) {
    Settle();
    const QString path = out.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    if (window.grab().save(path))
      ++written;
    else
      std::fprintf(stderr, "velmor-screenshots: cannot write %s\n", path.toUtf8().constData());
  };
  window.Edit1->setText(QStringLiteral("4"));
  window.Edit2->setText(QStringLiteral("7"));
  shot("1-numbers");
  window.meno->trigger();
  shot("2-truth-table");
  window.Button1->click();
  shot("3-difference-table");
  window.Button1->click();
  shot("4-dnf-result");
  window.menother->trigger();
  shot("5-cnf-result");
  return window.failed || written != 5 ? 1 : 0;
}
