/*
 * Exercises three Qt-side pieces without the main window: the item model over a Sheet, the mapping
 * from Qt keys to virtual key codes, and the work dialog's time text. The model test resizes the
 * sheet under a live model while Qt's messages are collected. The other two walk tables of cases.
 */
#include <QAbstractItemModelTester>

#include "app/karnaugh_picture.h"
#include "app/qt/qt_canvas.h"
#include "app/qt/startup.h"
#include "io/print_table.h"
#include "tests/qt/window_fixture.h"

namespace velmor::qt {
namespace {

using ::testing::IsEmpty;

TEST(SheetModel, PassesTheModelTester) {
  std::vector<std::string> warnings;
  // The message handler is a plain function pointer, so its lambda cannot capture; it reaches the
  // local list through this static pointer.
  static std::vector<std::string>* sink = nullptr;
  sink = &warnings;
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg && type != QtInfoMsg) sink->push_back(text.toStdString());
      });
  Sheet sheet(4, 3, 1, 1, 64, 24);
  sheet.SetCell(1, 1, "-1");
  // SetCell takes the column first and index() the row first, so this cell is index(2, 0), in the
  // fixed column.
  sheet.SetCell(0, 2, "00");
  SheetModel model(sheet, /*editable=*/false);
  {
    // In Warning mode the tester logs its findings instead of failing, so they reach the handler
    // and the final IsEmpty check.
    QAbstractItemModelTester tester(&model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(model.data(model.index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("-1"));
    EXPECT_FALSE(model.data(model.index(1, 1), Qt::ToolTipRole).isValid());
    EXPECT_EQ(model.flags(model.index(0, 2)), Qt::NoItemFlags);
    EXPECT_EQ(model.flags(model.index(2, 0)), Qt::NoItemFlags);
    EXPECT_FALSE(model.flags(model.index(1, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(1, 1), QStringLiteral("x")));
    sheet.SetRowCount(70);
    sheet.SetColCount(2);
    // The first Sync picks up the new size and returns true; the second finds nothing changed.
    EXPECT_TRUE(model.Sync());
    EXPECT_FALSE(model.Sync());
    EXPECT_EQ(model.rowCount(), 70);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.rowCount(model.index(1, 1)), 0);
  }
  // Restored before the local list the handler writes to goes away.
  qInstallMessageHandler(previous);
  EXPECT_THAT(warnings, IsEmpty());
}

// The keys of the truth table as the form's handlers see them.
TEST(ToVirtualKey, MapsQtKeysToVirtualKeyCodes) {
  struct Case {
    int qt, vk;
  };
  const Case cases[] = {
      {Qt::Key_End, 35},      {Qt::Key_Home, 36},    {Qt::Key_Left, 37},     {Qt::Key_Up, 38},
      {Qt::Key_Right, 39},    {Qt::Key_Down, 40},    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},
      {Qt::Key_Return, 13},   {Qt::Key_Enter, 13},   {Qt::Key_Shift, 16},    {Qt::Key_Control, 17},
      {Qt::Key_Alt, 18},      {Qt::Key_Escape, 27},  {Qt::Key_Space, 32},    {Qt::Key_PageUp, 33},
      {Qt::Key_PageDown, 34}, {Qt::Key_Insert, 45},  {Qt::Key_Delete, 46},   {Qt::Key_0, '0'},
      {Qt::Key_9, '9'},       {Qt::Key_A, 'A'},      {Qt::Key_Z, 'Z'},       {Qt::Key_F1, 112},
      {Qt::Key_F10, 121},     {Qt::Key_F24, 135},    {Qt::Key_Minus, 0},     {0x0410, 0},
      {Qt::Key_unknown, 0},   {Qt::Key_CapsLock, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QKeySequence(c.qt).toString().toStdString());
    EXPECT_EQ(ToVirtualKey(c.qt), c.vk);
  }
  // The navigation keys are the only ones that leave "Сохранить" as it is.
  for (const Case& c : cases) {
    // PageUp (33) and PageDown (34) fall just below this range, and in Qt's numbering they follow
    // Key_Down, so both sides exclude them.
    const bool navigation = c.vk >= app::kVkEnd && c.vk <= app::kVkDown;
    EXPECT_EQ(navigation, c.qt >= Qt::Key_Home && c.qt <= Qt::Key_Down);  // End lies among them
  }
}

// The work dialog's clock: minutes and seconds, hours when there are any.
TEST(WorkDialog, DurationsReadAsAClock) {
  struct Case {
    std::int64_t seconds;
    const char* text;
  };
  // Minutes are padded only after hours: 65 s gives 1:05, 3605 s gives 1:00:05.
  for (const Case c : {Case{0, "0:00"}, Case{5, "0:05"}, Case{65, "1:05"}, Case{600, "10:00"},
                       Case{3605, "1:00:05"}, Case{36000, "10:00:00"}})
    EXPECT_EQ(WorkDialog::Duration(c.seconds).toStdString(), c.text);
}

}  // namespace
}  // namespace velmor::qt
