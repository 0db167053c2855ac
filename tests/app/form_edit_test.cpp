#include "tests/app/form_fixture.h"

namespace velmor::app {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

struct EnterCase {
  int m, col, row, wantCol, wantRow;
};
constexpr EnterCase kEnterCases[] = {
    {2, 3, 1, 4, 1},                   // to f2 of the same line
    {2, 4, 1, 3, 2},                   // to f1 of the next line
    {2, 4, 8, 3, 1},                   // from the last cell back to the first
    {2, 3, 8, 4, 8}, {1, 3, 1, 3, 2},  // one function: one line down
    {1, 3, 7, 3, 8}, {1, 3, 8, 3, 1},
};

TEST_F(FormTest, EnterWalksThroughTheFunctionCells) {
  for (const EnterCase& c : kEnterCases) {
    SCOPED_TRACE(::testing::Message() << "m=" << c.m << " (" << c.col << "," << c.row << ")");
    FakeHost host;
    Form form(host);
    form.FormCreate();
    form.Edit1.text = "3";
    form.Edit2.text = std::to_string(c.m);
    form.Button1Click();
    form.StringGrid1.SetRow(c.row);
    form.StringGrid1.SetCol(c.col);
    form.StringGrid1KeyPress(kEnterChar);
    EXPECT_EQ(form.StringGrid1.Col(), c.wantCol);
    EXPECT_EQ(form.StringGrid1.Row(), c.wantRow);
  }
}

TEST_F(FormTest, OtherCharactersDoNotMove) {
  Next("3", "2");
  form_.StringGrid1.SetRow(2);
  form_.StringGrid1.SetCol(3);
  for (char key : {'1', '\n', '\t', ' '}) form_.StringGrid1KeyPress(key);
  EXPECT_EQ(form_.StringGrid1.Col(), 3);
  EXPECT_EQ(form_.StringGrid1.Row(), 2);
}

TEST_F(FormTest, KeyReleaseEnablesSaveExceptForNavigationKeys) {
  struct KeyCase {
    int key;
    bool enables;
  };
  constexpr KeyCase kKeys[] = {{kVkEnd, false},
                               {kVkHome, false},
                               {kVkLeft, false},
                               {kVkUp, false},
                               {kVkRight, false},
                               {kVkDown, false},
                               {34, true} /* Page Down */,
                               {33, true} /* Page Up */,
                               {16, true} /* Shift */,
                               {'5', true},
                               {13, true} /* Enter */,
                               {46, true} /* Delete */,
                               {0, true} /* no code */};
  for (const KeyCase& k : kKeys) {
    SCOPED_TRACE(k.key);
    form_.mens.enabled = false;
    form_.StringGrid1KeyUp(k.key);
    EXPECT_EQ(form_.mens.enabled, k.enables);
  }
  // Enabled stays enabled under a navigation key.
  form_.StringGrid1KeyUp(kVkDown);
  EXPECT_TRUE(form_.mens.enabled);
}

// A typed value goes through the rules of a paste: 0 and 1 stay, 3, -, x and empty become the
// empty cell, anything else is refused at once with the cell named, and the cell keeps its text.
TEST_F(FormTest, TypedCellsFollowThePasteRules) {
  Next("2", "2");
  Fill({"1", "0", "0", "1", "1", "", "0", "0"});
  struct Typed {
    std::string_view text;
    std::optional<std::string_view> kept;  // nullopt: refused
  };
  const Typed typed[] = {{"0", "0"}, {"1", "1"}, {"3", ""},        {"-", ""},
                         {"x", ""},  {"", ""},   {"\xd0\xbe", {}}, {"2", {}},
                         {"a", {}},  {"10", {}}, {" 1", {}},       {"X", {}}};
  for (const Typed& t : typed) {
    SCOPED_TRACE(std::string(t.text));
    form_.StringGrid1.SetCell(2, 4, "0");
    const std::size_t revision = form_.StringGrid1.Revision();
    if (t.kept) {
      form_.StringGrid1SetEditText(2, 4, std::string(t.text));
      EXPECT_EQ(form_.StringGrid1.Cell(2, 4), *t.kept);
    } else {
      EXPECT_THAT([&] { form_.StringGrid1SetEditText(2, 4, std::string(t.text)); },
                  ThrowsMessage<AppError>(StrEq(
                      "Значение '" + QuotedText(t.text) +
                      "' не принято: ячейка f1, строка 4 (набор 11); допустимы 0, 1, 3, -, x или "
                      "пусто")));
      EXPECT_EQ(form_.StringGrid1.Cell(2, 4), "0");
      EXPECT_EQ(form_.StringGrid1.Revision(), revision);
    }
  }
}

// Undo back to the table as it was opened or saved leaves no unsaved edit; undo past it, or a
// new edit after undoing below it, does.
TEST_F(FormTest, UndoBackToTheSavedTableIsNoEdit) {
  OpenFile(WriteFile("t.vlm", "2\r\n1\r\n0\r\n1\r\n1\r\n0\r\n"));
  EXPECT_FALSE(form_.Modified());
  form_.StringGrid1SetEditText(2, 1, "1");
  EXPECT_TRUE(form_.Modified());
  EXPECT_EQ(form_.WindowTitle(), "Метод Вельмора — t.vlm *");
  form_.menundoClick();
  EXPECT_FALSE(form_.Modified());
  EXPECT_EQ(form_.WindowTitle(), "Метод Вельмора — t.vlm");

  // Saved in the middle of edits: back to the save is no edit, further back is one.
  form_.StringGrid1SetEditText(2, 1, "1");
  form_.mensClick();
  form_.StringGrid1SetEditText(2, 1, "");  // the same cell again: an edit of its own after the save
  EXPECT_TRUE(form_.Modified());
  form_.menundoClick();
  EXPECT_FALSE(form_.Modified());
  form_.menundoClick();
  EXPECT_TRUE(form_.Modified());
  // The saved table cannot come back by undo now: a new edit stays an edit.
  form_.StringGrid1SetEditText(2, 2, "0");
  EXPECT_TRUE(form_.Modified());
}

// Pasting a block into the truth table, and taking pastes and edits back.
TEST_F(FormTest, PasteAndUndo) {
  Next("2", "2");  // function cells: columns 2 and 3, rows 1 to 4
  Fill({"1", "1", "0", "0", "1", "1", "0", "0"});
  const Sheet before = form_.StringGrid1;
  const auto same = [&](const Sheet& want) {
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(Row(form_.StringGrid1, r, 4), Row(want, r, 4)) << r;
  };
  struct Refused {
    int col, row;
    std::string_view text, message;
  };
  const Refused refused[] = {
      {2, 1, "1\t0\n1\t2\n", "в строке 2, столбце 2 блока значение '2'"},
      {2, 1, "1\ty\r\n", "в строке 1, столбце 2 блока значение 'y'"},
      {2, 1, "0\n1\n0\n1\n0\n", "в блоке 5 строк и 1 столбцов"},
      {3, 2, "1\t1\n", "в блоке 1 строк и 2 столбцов"},
      {2, 1, std::string_view("1\0", 2), "значение '1\\x00'"},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(std::string(c.text));
    form_.StringGrid1.SetCol(c.col);
    form_.StringGrid1.SetRow(c.row);
    EXPECT_THAT([&] { form_.StringGrid1Paste(c.text); },
                ThrowsMessage<AppError>(HasSubstr(std::string(c.message))));
    same(before);
    EXPECT_FALSE(form_.CanUndo());
  }

  // From f2 of line 1: "-", "x", "3" and empty cells are unspecified; a short line leaves the
  // rest of its row alone.
  form_.StringGrid1.SetCol(3);
  form_.StringGrid1.SetRow(1);
  form_.StringGrid1Paste("1\n-\n\n0\r\n");
  EXPECT_THAT(Row(form_.StringGrid1, 1, 4), ElementsAre("0", "0", "1", "1"));
  EXPECT_THAT(Row(form_.StringGrid1, 2, 4), ElementsAre("0", "1", "0", ""));
  EXPECT_THAT(Row(form_.StringGrid1, 3, 4), ElementsAre("1", "0", "1", ""));
  EXPECT_THAT(Row(form_.StringGrid1, 4, 4), ElementsAre("1", "1", "0", "0"));
  form_.StringGrid1.SetCol(2);
  form_.StringGrid1.SetRow(4);
  form_.StringGrid1Paste("x\t3");
  EXPECT_THAT(Row(form_.StringGrid1, 4, 4), ElementsAre("1", "1", "", ""));
  const Sheet pasted = form_.StringGrid1;

  // An edit of one cell, keystroke by keystroke, is one step back.
  form_.StringGrid1SetEditText(2, 1, "");
  form_.StringGrid1SetEditText(2, 1, "0");
  EXPECT_THROW(form_.StringGrid1SetEditText(2, 1, "01"), AppError);
  EXPECT_EQ(form_.StringGrid1.Cell(2, 1), "0");
  ASSERT_TRUE(form_.CanUndo());
  form_.menundoClick();
  same(pasted);
  form_.menundoClick();
  form_.menundoClick();
  same(before);
  EXPECT_FALSE(form_.CanUndo());

  // Nothing to take back once a table of another size is laid out.
  form_.StringGrid1Paste("0");
  form_.Button2Click();
  host_.saveChoices.push_back(SaveChoice::kDiscard);
  Next("3", "1");
  EXPECT_FALSE(form_.CanUndo());
}

TEST(Clipboard, RangeTextAndBlocksGoBothWays) {
  Sheet sheet(4, 3, 1, 1, 64, 24);
  sheet.SetCell(1, 1, "-1");
  sheet.SetCell(3, 1, "1-");
  sheet.SetCell(2, 2, "12");
  const std::string text = RangeText(sheet, 1, 1, 3, 2);
  EXPECT_EQ(text, "-1\t\t1-\n\t12\t\n");
  EXPECT_THAT(SplitBlock(text),
              ElementsAre(ElementsAre("-1", "", "1-"), ElementsAre("", "12", "")));
  EXPECT_THAT(SplitBlock("a\r\nb"), ElementsAre(ElementsAre("a"), ElementsAre("b")));
  EXPECT_THAT(SplitBlock(""), testing::IsEmpty());
}

}  // namespace
}  // namespace velmor::app
