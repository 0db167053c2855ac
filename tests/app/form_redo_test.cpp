// Ctrl+Z and Ctrl+Y on the truth table: what undo takes back, redo makes again, and the
// edited mark follows the table back to its saved state either way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "app/form.h"
#include "tests/app/fake_host.h"
#include "tests/support/temp_dir.h"

namespace velmor::app {
namespace {

class FormRedoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_.FormCreate();
    form_.Edit1.text = "2";
    form_.Edit2.text = "1";
    form_.Button1Click();
  }
  [[nodiscard]] std::string Column() const {
    std::string text;
    for (int r = 1; r <= 4; ++r) {
      const std::string cell = form_.StringGrid1.Cell(2, r);
      text += cell.empty() ? "." : cell;
    }
    return text;
  }
  FakeHost host_;
  Form form_{host_};
};

TEST_F(FormRedoTest, RedoMakesAgainWhatUndoTookBack) {
  form_.StringGrid1SetEditText(2, 1, "1");
  form_.StringGrid1SetEditText(2, 2, "0");
  form_.StringGrid1.SetRow(3);
  form_.StringGrid1.SetCol(2);
  form_.StringGrid1Paste("1\n1\n");
  EXPECT_EQ(Column(), "1011");
  EXPECT_FALSE(form_.CanRedo());
  form_.menundoClick();
  form_.menundoClick();
  EXPECT_EQ(Column(), "1...");
  EXPECT_TRUE(form_.CanRedo());
  form_.menredoClick();
  EXPECT_EQ(Column(), "10..");
  form_.menredoClick();
  EXPECT_EQ(Column(), "1011");
  EXPECT_FALSE(form_.CanRedo());
  form_.menredoClick();  // nothing left: nothing changes
  EXPECT_EQ(Column(), "1011");
  // Undo all the way: the table as laid out, not edited; redo: edited again.
  for (int i = 0; i < 3; ++i) form_.menundoClick();
  EXPECT_EQ(Column(), "....");
  EXPECT_FALSE(form_.Modified());
  form_.menredoClick();
  EXPECT_TRUE(form_.Modified());
  // A new edit ends what could be made again.
  form_.StringGrid1SetEditText(2, 4, "0");
  EXPECT_FALSE(form_.CanRedo());
  EXPECT_EQ(Column(), "1..0");
}

// Saved after two edits: one undo leaves the saved table, redo finds it again; a new edit made
// after the undo leaves it out of reach.
TEST_F(FormRedoTest, SavedStateIsFoundAgainByRedo) {
  const support::TempDir dir("velmor-redo");
  form_.StringGrid1SetEditText(2, 1, "1");
  form_.StringGrid1SetEditText(2, 2, "1");
  host_.saveAnswers.push_back((dir.Path() / "t.vlm").string());
  form_.mensasClick();
  ASSERT_FALSE(form_.Modified());
  form_.menundoClick();
  EXPECT_TRUE(form_.Modified());
  form_.menredoClick();
  EXPECT_FALSE(form_.Modified());
  form_.menundoClick();
  form_.StringGrid1SetEditText(2, 2, "1");  // the same value, by a new edit
  EXPECT_TRUE(form_.Modified());
  form_.menundoClick();
  form_.menundoClick();
  EXPECT_EQ(Column(), "....");
  EXPECT_TRUE(form_.Modified());
}

}  // namespace
}  // namespace velmor::app
