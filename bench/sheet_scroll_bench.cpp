// Scrolling the result sheet of the real window over a 2^15 x 2^15 difference table: the
// 16-variable parity function has 32,768 one-terms and 32,768 zero-terms. Each iteration moves
// both scroll bars to a new place and paints the view synchronously, as a frame of smooth
// scrolling would; a frame takes well under 16 ms when scrolling is smooth.
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <bit>
#include <chrono>
#include <random>

#include "app/form.h"
#include "app/qt/sheet_view.h"
#include "app/qt/tform1.h"

namespace {

using velmor::qt::TForm1;

QApplication& App() {
  static int argc = 1;
  static char name[] = "sheet_scroll_bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

// The window at step 3 with the parity table's difference table on screen.
TForm1& ParityWindow(double* secondsToStep3) {
  // Never destroyed: a window torn down by the exit handlers, after the application has shut
  // down, crashes in its destructor.
  static TForm1* window = nullptr;
  static double seconds = 0;
  if (!window) {
    App();
    window = new TForm1();
    window->resize(1000, 700);
    window->show();
    QApplication::processEvents();
    window->Edit1->setText(QStringLiteral("16"));
    window->Edit2->setText(QStringLiteral("1"));
    window->Button1->click();
    velmor::app::Form& form = window->form();
    for (int r = 1; r <= 65536; ++r)
      form.StringGrid1.SetCell(16, r, std::popcount(static_cast<unsigned>(r - 1)) % 2 ? "1" : "0");
    const auto start = std::chrono::steady_clock::now();
    window->Button1->click();
    QApplication::processEvents();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  *secondsToStep3 = seconds;
  return *window;
}

void BM_ScrollParity16DifferenceTable(benchmark::State& state) {
  double toStep3 = 0;
  TForm1& window = ParityWindow(&toStep3);
  velmor::qt::SheetView& view = *window.StringGrid2;
  QScrollBar& across = *view.horizontalScrollBar();
  QScrollBar& down = *view.verticalScrollBar();
  std::mt19937 rng(7);
  const bool jump = state.range(0) != 0;  // far jumps, or a few rows and columns at a time
  for (auto _ : state) {
    if (jump) {
      across.setValue(std::uniform_int_distribution<int>(0, across.maximum())(rng));
      down.setValue(std::uniform_int_distribution<int>(0, down.maximum())(rng));
    } else {
      across.setValue((across.value() + 3) % (across.maximum() + 1));
      down.setValue((down.value() + 5) % (down.maximum() + 1));
    }
    view.viewport()->repaint();
    view.TopPart()->viewport()->repaint();
    view.LeftPart()->viewport()->repaint();
  }
  state.counters["rows"] = view.model()->rowCount();
  state.counters["cols"] = view.model()->columnCount();
  state.counters["s_to_step3"] = toStep3;
}
BENCHMARK(BM_ScrollParity16DifferenceTable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
