// The window on a screen of 1280 × 900 pixels at a scale factor of 2 (QT_SCALE_FACTOR), where
// only 640 × 450 logical pixels are free: it must fit, with Back and Next within reach.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/qt/startup.h"
#include "app/qt/tform1.h"

namespace velmor::qt {
namespace {

class ScaledWindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    static QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1280, "height": 900,
                "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
    qputenv("QT_SCALE_FACTOR", "2");
    static int argc = 1;
    static char name[] = "scaled_window_test";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
    InstallFontSubstitutes();
  }
  static void TearDownTestSuite() { app_.reset(); }
  static std::unique_ptr<QApplication> app_;
};
std::unique_ptr<QApplication> ScaledWindowTest::app_;

TEST_F(ScaledWindowTest, WindowFitsTheScreenWithItsButtonsInReach) {
  const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_EQ(room.size(), QSize(640, 450));
  TForm1 window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::qWait(50);  // the window is placed once it is framed
  EXPECT_TRUE(room.contains(window.frameGeometry()))
      << window.frameGeometry().width() << "x" << window.frameGeometry().height();
  // Every screen of the wizard shows its buttons inside the screen.
  window.Edit1->setText(QStringLiteral("4"));
  window.Edit2->setText(QStringLiteral("7"));
  for (int step = 1; step <= 3; ++step) {
    SCOPED_TRACE(step);
    for (QPushButton* button : {window.Button1, window.Button2}) {
      const QRect place(button->mapToGlobal(QPoint(0, 0)), button->size());
      EXPECT_TRUE(button->isVisible());
      EXPECT_TRUE(room.contains(place)) << place.x() << "," << place.y();
    }
    QTest::mouseClick(window.Button1, Qt::LeftButton);
  }
  ASSERT_EQ(window.form().ws.step, 4);
  const QRect memo(window.Memo1->mapToGlobal(QPoint(0, 0)), window.Memo1->size());
  EXPECT_TRUE(room.contains(memo));
  EXPECT_GT(window.StringGrid2->height(), 40);
}

}  // namespace
}  // namespace velmor::qt
