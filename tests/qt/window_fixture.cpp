/*
 * Gives the test program one QApplication, set up with fonts and translations before the first
 * test and destroyed after the last.
 */
#include "tests/qt/window_fixture.h"

#include <QApplication>
#include <memory>

#include "app/qt/startup.h"

namespace velmor::qt {
namespace {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    app_ = std::make_unique<QApplication>(argc_, argv_);
    QApplication::setApplicationName(QStringLiteral("velmor"));
    InstallFontSubstitutes();
    EXPECT_TRUE(InstallTranslations());
  }
  void TearDown() override { app_.reset(); }

 private:
  // QApplication keeps referring to argc and argv, so both are members declared before app_.
  int argc_ = 1;
  char name_[8] = "velmor";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};
[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
}  // namespace velmor::qt
