#include "app/form.h"

#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <new>
#include <optional>
#include <ostream>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/clipboard.h"
#include "app/karnaugh_picture.h"
#include "io/pla.h"
#include "io/print_table.h"
#include "report/karnaugh.h"
#include "report/optimum_text.h"
#include "report/result_summary.h"
#include "tests/app/fake_host.h"
#include "workspace/app_error.h"
#include "workspace/index.h"
#include "workspace/quoted_text.h"

namespace velmor::app {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The texts of one sheet row, columns 0 .. cols-1.
std::vector<std::string> Row(const Sheet& sheet, int row, int cols) {
  std::vector<std::string> texts;
  for (int c = 0; c < cols; ++c) texts.push_back(sheet.Cell(c, row));
  return texts;
}

// Checks controls by name in one line: "+Name" shown (a button or menu item: enabled), "-Name"
// hidden (disabled).
void ExpectStates(const Form& f, std::string_view states) {
  const std::map<std::string, bool, std::less<>> now = {{"Label1", f.Label1.visible},
                                                        {"Label2", f.Label2.visible},
                                                        {"Edit1", f.Edit1.visible},
                                                        {"Edit2", f.Edit2.visible},
                                                        {"StringGrid1", f.StringGrid1.visible},
                                                        {"StringGrid2", f.StringGrid2.visible},
                                                        {"RadioGroup1", f.RadioGroup1.visible},
                                                        {"Memo1", f.Memo1.visible},
                                                        {"Memo2", f.Memo2.visible},
                                                        {"Karnaugh1", f.Karnaugh1.visible},
                                                        {"Button1", f.Button1.enabled},
                                                        {"Button2", f.Button2.enabled},
                                                        {"mens", f.mens.enabled},
                                                        {"mensas", f.mensas.enabled},
                                                        {"menpr", f.menpr.enabled},
                                                        {"menpv", f.menpv.enabled},
                                                        {"menexport", f.menexport.enabled},
                                                        {"menexportres", f.menexportres.enabled},
                                                        {"menexportopt", f.menexportopt.enabled},
                                                        {"menother", f.menother.enabled},
                                                        {"mentable", f.mentable.enabled}};
  std::istringstream in{std::string(states)};
  for (std::string word; in >> word;) {
    const auto it = now.find(std::string_view(word).substr(1));
    ASSERT_NE(it, now.end()) << word;
    EXPECT_EQ(it->second, word[0] == '+') << word;
  }
}

// A fresh form (FormCreate) with the truth table of n variables and m functions laid out.
void NewTable(Form& form, int n, int m) {
  form.FormCreate();
  form.Edit1.text = std::to_string(n);
  form.Edit2.text = std::to_string(m);
  form.Button1Click();
}

// The exclusive or (n = 2, m = 1: 1 at 01 and 10, 0 at 00 and 11) up to its difference table.
void XorDifferenceTable(Form& form) {
  NewTable(form, 2, 1);
  for (int r = 1; r <= 4; ++r) form.StringGrid1.SetCell(2, r, r == 2 || r == 3 ? "1" : "0");
  form.Button1Click();
}

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "velmor-form-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    form_.FormCreate();
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Next(std::string n, std::string m) {
    form_.Edit1.text = std::move(n);
    form_.Edit2.text = std::move(m);
    form_.Button1Click();
  }
  // Types the texts into the function cells of the truth table, line by line.
  void Fill(const std::vector<std::string>& values) {
    const int n = form_.ws.varCount, m = form_.ws.funcCount;
    for (std::size_t i = 0; i < values.size(); ++i) {
      const int line = static_cast<int>(i) / m, k = static_cast<int>(i) % m;
      form_.StringGrid1.SetCell(n + k, line + 1, values[i]);
    }
  }
  fs::path WriteFile(std::string_view name, std::string_view content) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  void OpenFile(const fs::path& path) {
    host_.openAnswers.push_back(path.string());
    form_.Action3Execute();
  }
  // The state every step 1 -> 2 failure leaves before its own part.
  void ExpectStep2Started() {
    EXPECT_EQ(form_.ws.step, 2);
    ExpectStates(form_, "+mensas +Button2");
  }

  FakeHost host_;
  Form form_{host_};
  fs::path dir_;
};

TEST_F(FormTest, StartState) {
  EXPECT_EQ(form_.Caption, "Метод Вельмора");
  EXPECT_EQ(form_.ws.step, 1);
  EXPECT_EQ(form_.Label1.caption, "Кол-во переменных");
  EXPECT_EQ(form_.Label2.caption, "Кол-во функций");
  for (const EditState* edit : {&form_.Edit1, &form_.Edit2}) {
    EXPECT_TRUE(edit->visible);
    EXPECT_EQ(edit->text, "");
  }
  EXPECT_EQ(form_.Button1.caption, "Далее");
  EXPECT_TRUE(form_.Button1.enabled);
  EXPECT_EQ(form_.Button2.caption, "Назад");
  EXPECT_FALSE(form_.Button2.enabled);
  EXPECT_EQ(form_.RadioGroup1.caption, "Выбор способа минимизации");
  EXPECT_THAT(form_.RadioGroup1.items, ElementsAre("ДНФ", "КНФ"));
  EXPECT_EQ(form_.RadioGroup1.itemIndex, 0);
  ExpectStates(form_, "-RadioGroup1 -Memo1");

  EXPECT_EQ(form_.menf.caption, "Файл");
  struct Item {
    const MenuItemState* item;
    std::string_view caption;
    bool enabled;
  };
  for (const Item& i :
       {Item{&form_.menn, "Новый", false}, Item{&form_.meno, "Открыть", true},
        Item{&form_.mens, "Сохранить", false}, Item{&form_.mensas, "Сохранить как", false},
        Item{&form_.menpr, "Печатать", false},
        Item{&form_.menpv, "Предварительный просмотр", false}}) {
    SCOPED_TRACE(i.caption);
    EXPECT_EQ(i.item->caption, i.caption);
    EXPECT_EQ(i.item->enabled, i.enabled);
  }
  EXPECT_EQ(form_.OpenDialog1.filter,
            "Таблицы истинности и PLA|*.vlm *.pla|Таблица истинности velmor|*.vlm|Файл PLA|*.pla");
  EXPECT_EQ(form_.SaveDialog1.filter, "velmor file|*.vlm");

  struct Grid {
    const Sheet* sheet;
    int fixedCols;
  };
  for (const Grid& g : {Grid{&form_.StringGrid1, 0}, Grid{&form_.StringGrid2, 1}}) {
    EXPECT_FALSE(g.sheet->visible);
    EXPECT_EQ(g.sheet->ColCount(), 5);
    EXPECT_EQ(g.sheet->RowCount(), 5);
    EXPECT_EQ(g.sheet->FixedRows(), 1);
    EXPECT_EQ(g.sheet->FixedCols(), g.fixedCols);
    EXPECT_EQ(g.sheet->ColWidth(2), 64);
    EXPECT_EQ(g.sheet->RowHeight(2), 24);
  }
}

TEST_F(FormTest, NextBuildsTheTruthTable) {
  Next("3", "2");
  ExpectStep2Started();
  ExpectStates(form_, "-Edit1 -Edit2 -Label1 -Label2");
  const Sheet& grid = form_.StringGrid1;
  EXPECT_TRUE(grid.visible);
  EXPECT_EQ(grid.RowCount(), 9);
  EXPECT_EQ(grid.ColCount(), 5);
  EXPECT_EQ(grid.FixedCols(), 3);
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_THAT(Row(grid, 0, 5), ElementsAre("x3", "x2", "x1", "f1", "f2"));
  EXPECT_THAT(Row(grid, 1, 5), ElementsAre("0", "0", "0", "", ""));
  EXPECT_THAT(Row(grid, 6, 5), ElementsAre("1", "0", "1", "", ""));
  EXPECT_THAT(Row(grid, 8, 5), ElementsAre("1", "1", "1", "", ""));
  EXPECT_EQ(grid.ColWidth(4), 20);
  EXPECT_EQ(grid.RowHeight(8), 20);
  ExpectStates(form_, "-mens -menpr");
}

// Every failure of the step 1 -> 2 transition: its message and what it leaves. Each one shows
// the number fields again at step 1 (Save As and Back stay enabled), so that the next Next
// builds the table anew.
struct FailureCase {
  std::string_view n, m, message;
  int varCount, funcCount, lineCount;  // workspace before: 5, 7, 99
  int rows, cols, fixedRows;           // the truth-table sheet (unchanged: 5, 5, 1)
};
constexpr FailureCase kFailures[] = {
    {"abc", "1", "'abc' is not a valid integer value", 5, 7, 99, 5, 5, 1},
    {"", "1", "'' is not a valid integer value", 5, 7, 99, 5, 5, 1},
    {"2", "x", "'x' is not a valid integer value", 2, 7, 99, 5, 5, 1},
    {"-1", "3", "Grid index out of range", -1, 3, 0, 1, 2, 0},
    {"-4", "1", "Grid index out of range", -4, 1, 0, 1, 1, 0},
    {"2", "0", "Fixed column count must be less than column count", 2, 0, 4, 5, 2, 1},
    {"3", "-2", "Fixed column count must be less than column count", 3, -2, 8, 9, 1, 1},
    {"0", "-1", "Range check error", 0, -1, 1, 2, 1, 1},
    // n + m is below the 32-bit range: the sheet gets one column, as for any sum below 1.
    {"-2147483648", "-1", "Grid index out of range", INT32_MIN, -1, 0, 1, 1, 0},
    {"$80000000", "$80000000", "Grid index out of range", INT32_MIN, INT32_MIN, 0, 1, 1, 0},
};

TEST_F(FormTest, StepOneFailuresLeaveTheirState) {
  for (const FailureCase& c : kFailures) {
    SCOPED_TRACE(std::string(c.n) + " / " + std::string(c.m));
    FakeHost host;
    Form form(host);
    form.FormCreate();
    form.ws.varCount = 5;
    form.ws.funcCount = 7;
    form.ws.lineCount = 99;
    form.Edit1.text = c.n;
    form.Edit2.text = c.m;
    EXPECT_THAT([&] { form.Button1Click(); }, ThrowsMessage<AppError>(StrEq(c.message)));
    EXPECT_EQ(form.ws.step, 1);
    ExpectStates(form, "+mensas +Button2 +Edit1 +Label2 -StringGrid1");
    EXPECT_EQ(form.ws.varCount, c.varCount);
    EXPECT_EQ(form.ws.funcCount, c.funcCount);
    EXPECT_EQ(form.ws.lineCount, c.lineCount);
    if (c.lineCount != 99) {
      EXPECT_EQ(form.ws.ones.size(), static_cast<std::size_t>(c.lineCount));
      EXPECT_EQ(form.ws.zeros.size(), static_cast<std::size_t>(c.lineCount));
    }
    EXPECT_EQ(form.StringGrid1.RowCount(), c.rows);
    EXPECT_EQ(form.StringGrid1.ColCount(), c.cols);
    EXPECT_EQ(form.StringGrid1.FixedRows(), c.fixedRows);
    // No header or variable text of this pass was written.
    EXPECT_EQ(form.StringGrid1.Cell(0, 0), "");
    EXPECT_EQ(form.StringGrid1.Cell(0, 1), "");

    // Back stays at step 1 and disables itself.
    form.Button2Click();
    EXPECT_EQ(form.ws.step, 1);
    ExpectStates(form, "-Button2 +Edit1 +Edit2 -StringGrid1");
    EXPECT_EQ(form.Edit1.text, c.n);

    // Corrected numbers: Next builds their table (not the difference table of the old one).
    form.Edit1.text = "3";
    form.Edit2.text = "1";
    form.Button1Click();
    EXPECT_EQ(form.ws.step, 2);
    ExpectStates(form, "+StringGrid1 -Edit1 -StringGrid2");
    EXPECT_EQ(form.StringGrid1.RowCount(), 9);
    EXPECT_EQ(form.StringGrid1.ColCount(), 4);
    EXPECT_EQ(form.StringGrid1.Cell(3, 0), "f1");
  }
}

TEST_F(FormTest, SizeLimitIsRefusedWithItsMessage) {
  EXPECT_THAT([&] { Next("17", "1"); }, ThrowsMessage<AppError>(HasSubstr("16")));
  EXPECT_EQ(form_.ws.step, 1);
  EXPECT_TRUE(form_.Edit1.visible);
  form_.Button2Click();
  EXPECT_THAT([&] { Next("2", "65"); }, ThrowsMessage<AppError>(HasSubstr("64")));
}

TEST_F(FormTest, HeaderRowLostToANegativeCountStaysUnfixed) {
  EXPECT_THROW(Next("-1", "2"), AppError);
  form_.Button2Click();
  Next("2", "1");
  EXPECT_EQ(form_.StringGrid1.FixedRows(), 0);
  EXPECT_EQ(form_.StringGrid1.FixedCols(), 2);
  EXPECT_THAT(Row(form_.StringGrid1, 0, 3), ElementsAre("x2", "x1", "f1"));
}

TEST_F(FormTest, BackAndNextKeepEveryTypedValue) {
  Next("3", "2");
  Fill({"1", "0", "", "1", "0", "0", "1", "1", "", "", "0", "1", "1", "0", "x", "1"});
  const Sheet before = form_.StringGrid1;
  form_.Button2Click();
  EXPECT_EQ(form_.ws.step, 1);
  EXPECT_TRUE(form_.mensas.enabled);
  EXPECT_EQ(form_.Edit1.text, "3");
  EXPECT_EQ(form_.Edit2.text, "2");
  Next(form_.Edit1.text, form_.Edit2.text);
  for (int r = 0; r < 9; ++r) EXPECT_EQ(Row(form_.StringGrid1, r, 5), Row(before, r, 5)) << r;
}

TEST_F(FormTest, SecondPassShowsLeftoverTexts) {
  Next("3", "2");
  Fill({"a1", "b1", "a2", "b2", "a3", "b3", "a4", "b4", "a5", "b5", "a6", "b6", "a7", "b7", "a8",
        "b8"});
  form_.Button2Click();
  host_.saveChoices.push_back(SaveChoice::kDiscard);  // the edited table is laid out anew
  Next("2", "2");
  const Sheet& grid = form_.StringGrid1;
  EXPECT_EQ(grid.ColCount(), 4);
  EXPECT_EQ(grid.RowCount(), 5);
  EXPECT_THAT(Row(grid, 0, 4), ElementsAre("x2", "x1", "f1", "f2"));
  // Column 2 ("f1" now) still shows the former x1 digits; column 3 the former f1 values.
  EXPECT_THAT(Row(grid, 2, 4), ElementsAre("0", "1", "1", "a2"));
  EXPECT_THAT(Row(grid, 4, 4), ElementsAre("1", "1", "1", "a4"));
  // The former f2 column is hidden, its texts kept; they show again on a larger pass.
  EXPECT_EQ(grid.Cell(4, 8), "b8");
  form_.Button2Click();
  Next("3", "2");
  EXPECT_THAT(Row(form_.StringGrid1, 8, 5), ElementsAre("1", "1", "1", "a8", "b8"));
}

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

TEST_F(FormTest, SaveAsWritesAndOpenReadsBack) {
  Next("2", "2");
  Fill({"1", "0", "", "2", "abc", "1", "0", "0"});
  form_.StringGrid1KeyUp('1');
  host_.saveAnswers.push_back((dir_ / "table").string());
  form_.mensasClick();
  const fs::path file = dir_ / "table.vlm";
  EXPECT_EQ(form_.ws.fileName, file.string());
  EXPECT_EQ(ReadAll(file), "2\r\n2\r\n10\r\n33\r\n31\r\n00\r\n");
  EXPECT_FALSE(form_.mens.enabled);

  // Open on a table that was typed over: every function cell comes from the file.
  form_.Button2Click();
  Next("2", "2");
  Fill({"9", "9", "9", "9", "9", "9", "9", "9"});
  host_.saveChoices.push_back(SaveChoice::kDiscard);
  OpenFile(file);
  EXPECT_EQ(form_.Edit1.text, "2");
  EXPECT_EQ(form_.Edit2.text, "2");
  EXPECT_EQ(form_.ws.step, 2);
  ExpectStates(form_, "+Button1 +StringGrid1 -StringGrid2");
  EXPECT_THAT(Row(form_.StringGrid1, 1, 4), ElementsAre("0", "0", "1", "0"));
  EXPECT_THAT(Row(form_.StringGrid1, 2, 4), ElementsAre("0", "1", "", ""));
  EXPECT_THAT(Row(form_.StringGrid1, 3, 4), ElementsAre("1", "0", "", "1"));
  EXPECT_THAT(Row(form_.StringGrid1, 4, 4), ElementsAre("1", "1", "0", "0"));
  // Open keeps the name Save writes to, and "Сохранить" as it was.
  EXPECT_EQ(form_.ws.fileName, file.string());
  EXPECT_FALSE(form_.mens.enabled);
}

TEST_F(FormTest, OpenReadsOtherCharactersAndShortLinesAsUnspecified) {
  OpenFile(WriteFile("odd.vlm", "1\r\n3\r\nx13\n1"));
  EXPECT_EQ(form_.ws.varCount, 1);
  EXPECT_THAT(Row(form_.StringGrid1, 0, 4), ElementsAre("x1", "f1", "f2", "f3"));
  // Unspecified shows one way: empty, for "3" as for any other character.
  EXPECT_THAT(Row(form_.StringGrid1, 1, 4), ElementsAre("0", "", "1", ""));
  // "1" gives f1 only; the missing positions read as unspecified.
  EXPECT_THAT(Row(form_.StringGrid1, 2, 4), ElementsAre("1", "1", "", ""));
  EXPECT_EQ(form_.openWarning,
            "odd.vlm: Файл повреждён, строка 3: значение 'x' функции f1 — не 0, 1 и не 3; "
            "прочитано как неопределённое. Строк с ошибками: 2.");
  EXPECT_FALSE(form_.Modified());
}

// Every kind of damage is read as the file format says and warned about: the first bad line of
// the file, what was wrong, how it was read, and how many lines were bad. A sound file (also one
// with empty lines after the table, a byte 26 at the end or no last line end) gives no warning.
TEST_F(FormTest, DamagedFilesAreReadAndWarnedAbout) {
  struct Case {
    std::string_view name, content;
    std::vector<std::string> f1, f2;  // lines 1 to 4 as the sheet shows them
    std::string_view warning;
  };
  const Case cases[] = {
      {"sound", "2\r\n2\r\n10\r\n03\r\n31\r\n00\r\n", {"1", "0", "", "0"}, {"0", "", "1", "0"}, ""},
      {"trailing",
       "2\r\n2\r\n10\r\n03\r\n31\r\n00\r\n\r\n\n",
       {"1", "0", "", "0"},
       {"0", "", "1", "0"},
       ""},
      {"eof_byte",
       "2\r\n2\r\n10\r\n03\r\n31\r\n00\x1a"
       "11\r\n",
       {"1", "0", "", "0"},
       {"0", "", "1", "0"},
       ""},
      {"no_last_end",
       "2\r\n2\r\n10\r\n03\r\n31\r\n00",
       {"1", "0", "", "0"},
       {"0", "", "1", "0"},
       ""},
      {"missing",
       "2\r\n2\r\n10\r\n01\r\n",
       {"1", "0", "", ""},
       {"0", "1", "", ""},
       "Файл повреждён, строка 5: файл кончается после строки 4, а в нём должно быть 6 строк: "
       "2 строки размеров и 4 строки значений; недостающие значения прочитаны как "
       "неопределённые. Строк с ошибками: 2."},
      {"short",
       "2\r\n2\r\n10\r\n0\r\n11\r\n00\r\n",
       {"1", "0", "1", "0"},
       {"0", "", "1", "0"},
       "Файл повреждён, строка 4: в строке 1 символ, а функций 2; недостающие значения "
       "прочитаны как неопределённые."},
      {"long",
       "2\r\n2\r\n10\r\n011\r\n11\r\n00\r\n",
       {"1", "0", "1", "0"},
       {"0", "1", "1", "0"},
       "Файл повреждён, строка 4: в строке 3 символа, а функций 2; лишние символы не "
       "прочитаны."},
      {"bad_value",
       "2\r\n2\r\n10\r\n17\r\n11\r\n00\r\n",
       {"1", "1", "1", "0"},
       {"0", "", "1", "0"},
       "Файл повреждён, строка 4: значение '7' функции f2 — не 0, 1 и не 3; прочитано как "
       "неопределённое."},
      {"cyrillic_o",
       "2\r\n2\r\n10\r\n01\r\n11\r\n\xd0\xbe"
       "0\r\n",
       {"1", "0", "1", ""},
       {"0", "1", "1", ""},
       "Файл повреждён, строка 6: значение 'о' функции f1 — не 0, 1 и не 3; прочитано как "
       "неопределённое."},
      {"extra",
       "2\r\n2\r\n10\r\n01\r\n11\r\n00\r\n\r\n11\r\n",
       {"1", "0", "1", "0"},
       {"0", "1", "1", "0"},
       "Файл повреждён, строка 8: после последней строки таблицы (строки 6) есть ещё строки; они "
       "не прочитаны."},
      {"several",
       "2\r\n2\r\n1a\r\n01\r\n1\r\n00\r\n11\r\n",
       {"1", "0", "1", "0"},
       {"", "1", "", "0"},
       "Файл повреждён, строка 3: значение 'a' функции f2 — не 0, 1 и не 3; прочитано как "
       "неопределённое. Строк с ошибками: 3."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = std::string(c.name) + ".vlm";
    if (form_.Modified()) host_.saveChoices.push_back(SaveChoice::kDiscard);
    OpenFile(WriteFile(name, c.content));
    ASSERT_EQ(form_.ws.step, 2);
    EXPECT_EQ(form_.openWarning, c.warning.empty() ? "" : name + ": " + std::string(c.warning));
    for (int r = 1; r <= 4; ++r) {
      EXPECT_EQ(form_.StringGrid1.Cell(2, r), c.f1[Ix(r - 1)]) << r;
      EXPECT_EQ(form_.StringGrid1.Cell(3, r), c.f2[Ix(r - 1)]) << r;
    }
    EXPECT_FALSE(form_.Modified());
    EXPECT_EQ(form_.WindowTitle(), "Метод Вельмора — " + name);
  }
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

TEST_F(FormTest, OpenCancelledChangesNothing) {
  host_.openAnswers.push_back(std::nullopt);
  form_.Action3Execute();
  EXPECT_EQ(form_.ws.step, 1);
  ExpectStates(form_, "+Edit1 -mensas");
}

TEST_F(FormTest, OpenOfAMissingFileFailsBeforeAnyChange) {
  Next("2", "1");
  EXPECT_THAT([&] { OpenFile(dir_ / "none.vlm"); },
              ThrowsMessage<AppError>(StrEq("File not found")));
  EXPECT_EQ(form_.Edit1.text, "2");
  EXPECT_EQ(form_.ws.step, 2);
}

TEST_F(FormTest, OpenOfABadNumberStopsInTheTruthTableStep) {
  Next("2", "1");
  Fill({"1", "1", "1", "1"});
  form_.Button2Click();
  host_.saveChoices.push_back(SaveChoice::kDiscard);
  EXPECT_THAT([&] { OpenFile(WriteFile("bad.vlm", "abc\r\n1\r\n0\r\n0\r\n")); },
              ThrowsMessage<AppError>(StrEq("'abc' is not a valid integer value")));
  EXPECT_EQ(form_.Edit1.text, "abc");
  EXPECT_EQ(form_.ws.step, 1);
  EXPECT_TRUE(form_.Edit1.visible);
  EXPECT_EQ(form_.StringGrid1.Cell(2, 1), "1");  // no function cell was filled from the file
}

TEST_F(FormTest, SaveWithoutANameAsksForOne) {
  Next("1", "1");
  Fill({"1", "0"});
  form_.StringGrid1KeyUp('1');
  host_.saveAnswers.push_back(std::nullopt);
  form_.mensClick();
  EXPECT_THAT(host_.calls, ElementsAre("save "));
  EXPECT_TRUE(form_.mens.enabled);
  EXPECT_EQ(form_.ws.fileName, "");

  host_.saveAnswers.push_back((dir_ / "asked").string());
  form_.mensClick();
  EXPECT_EQ(ReadAll(dir_ / "asked.vlm"), "1\r\n1\r\n1\r\n0\r\n");
  EXPECT_FALSE(form_.mens.enabled);

  // Now Save writes to that name without asking.
  form_.StringGrid1.SetCell(1, 2, "1");
  form_.mensClick();
  EXPECT_EQ(host_.calls.size(), 2u);
  EXPECT_EQ(ReadAll(dir_ / "asked.vlm"), "1\r\n1\r\n1\r\n1\r\n");
}

TEST_F(FormTest, SaveAsNameRule) {
  struct NameCase {
    std::string_view chosen, written;
  };
  constexpr NameCase kNames[] = {{"a", "a.vlm"},
                                 {"a.vlm", "a.vlm"},
                                 {"a.vlm.txt", "a.vlm.txt"},
                                 {"A.VLM", "A.VLM.vlm"},
                                 {"dir.vlm/b", "dir.vlm/b"}};  // the folder counts too
  fs::create_directory(dir_ / "dir.vlm");
  Next("1", "1");
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.chosen);
    host_.saveAnswers.push_back((dir_ / c.chosen).string());
    form_.mensasClick();
    EXPECT_EQ(form_.ws.fileName, (dir_ / c.written).string());
    EXPECT_EQ(form_.SaveDialog1.fileName, form_.ws.fileName);  // offered the next time
    EXPECT_TRUE(fs::exists(dir_ / c.written));
  }
  // The dialog offers the name it gave last.
  EXPECT_EQ(host_.calls.back(), "save " + (dir_ / "A.VLM.vlm").string());
}

TEST_F(FormTest, FailedWriteLeavesSaveEnabled) {
  Next("1", "1");
  form_.StringGrid1KeyUp('1');
  host_.saveAnswers.push_back((dir_ / "missing-folder" / "t").string());
  EXPECT_THAT([&] { form_.mensasClick(); }, ThrowsMessage<AppError>(StrEq("File not found")));
  EXPECT_TRUE(form_.mens.enabled);
}

TEST_F(FormTest, NextShowsTheDifferenceTable) {
  Next("2", "1");
  Fill({"0", "1", "1", "0"});
  host_.calls.clear();
  form_.Button1Click();
  EXPECT_EQ(form_.ws.step, 3);
  ExpectStates(form_, "+menpr +menpv -StringGrid1 +StringGrid2 +RadioGroup1 +Button1 +Button2");
  EXPECT_THAT(host_.calls, ElementsAre("work started", "work finished"));
  const Sheet& result = form_.StringGrid2;
  EXPECT_THAT(Row(result, 0, 4), ElementsAre("", "01", "10", ""));
  EXPECT_THAT(Row(result, 1, 4), ElementsAre("11", "-1", "1-", "1"));
  EXPECT_THAT(Row(result, 2, 4), ElementsAre("00", "0-", "-0", "1"));
  EXPECT_THAT(Row(result, 3, 4), ElementsAre("", "1", "1", ""));

  // Back leaves Print enabled; an edit in between is seen by the next Next.
  form_.Button2Click();
  EXPECT_EQ(form_.ws.step, 2);
  ExpectStates(form_, "+StringGrid1 -StringGrid2 -RadioGroup1 +menpr");
  Fill({"0", "1", "1", "1"});
  form_.Button1Click();
  EXPECT_THAT(Row(form_.StringGrid2, 0, 4), ElementsAre("", "01", "10", "11"));
}

TEST_F(FormTest, NextRunsTheChosenMethod) {
  for (int method : {0, 1}) {
    SCOPED_TRACE(method);
    FakeHost host;
    Form form(host);
    XorDifferenceTable(form);
    form.RadioGroup1.itemIndex = method;
    form.Button1Click();
    EXPECT_EQ(form.ws.step, 4);
    EXPECT_FALSE(form.Button1.enabled);
    EXPECT_TRUE(form.Button2.enabled);  // Back leads to step 3
    ExpectStates(form, "+menpr -RadioGroup1 +Memo1");
    const auto kind = method == 1 ? Method::kCnf : Method::kDnf;
    // The method's result, then the exact minimum of the same table.
    ProgressReporter quiet;
    EXPECT_EQ(form.Memo1.text, engine::DescribeResult(form.ws, form.StringGrid1, kind));
    EXPECT_EQ(form.Memo2.text, engine::DescribeOptimum(form.ws, form.StringGrid1, kind, quiet));
    EXPECT_TRUE(form.Memo2.visible);
    EXPECT_NE(form.Memo1.text, "");
    // DNF lists the minimal terms under the one-terms (column 1 is 01, its term 01); CNF
    // lists to the right of the zero-terms' rows.
    if (method == 0) {
      EXPECT_EQ(form.StringGrid2.ColCount(), 4);
    } else {
      EXPECT_GT(form.StringGrid2.ColCount(), 4);
    }

    // Next does nothing at step 4; Back leads to step 3 with the result kept, and Next then
    // lists the method again on a fresh difference table: the same sheet and the same texts.
    const Sheet before = form.StringGrid2;
    const std::string text = form.Memo1.text;
    form.Button1Click();
    EXPECT_EQ(form.ws.step, 4);
    form.Button2Click();
    EXPECT_EQ(form.ws.step, 3);
    EXPECT_EQ(form.Memo1.text, text);
    form.Button1Click();
    EXPECT_EQ(form.ws.step, 4);
    EXPECT_EQ(form.Memo1.text, text);
    ASSERT_EQ(form.StringGrid2.RowCount(), before.RowCount());
    ASSERT_EQ(form.StringGrid2.ColCount(), before.ColCount());
    for (int r = 0; r < before.RowCount(); ++r)
      EXPECT_EQ(Row(form.StringGrid2, r, before.ColCount()), Row(before, r, before.ColCount()));
  }
}

// What the window shows, by the names of its controls: the step, the controls shown and the
// buttons and menu items enabled.
struct Screen {
  int step;
  std::string shown, enabled;
  friend bool operator==(const Screen&, const Screen&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Screen& s) {
    return out << "{" << s.step << ", \"" << s.shown << "\", \"" << s.enabled << "\"}";
  }
};

Screen ScreenOf(const Form& f) {
  Screen screen{f.ws.step, {}, {}};
  const auto add = [](std::string& names, bool on, const char* name) {
    if (on) names += (names.empty() ? "" : " ") + std::string(name);
  };
  add(screen.shown, f.Label1.visible, "Label1");
  add(screen.shown, f.Edit1.visible, "Edit1");
  add(screen.shown, f.Label2.visible, "Label2");
  add(screen.shown, f.Edit2.visible, "Edit2");
  add(screen.shown, f.StringGrid1.visible, "StringGrid1");
  add(screen.shown, f.StringGrid2.visible, "StringGrid2");
  add(screen.shown, f.RadioGroup1.visible, "RadioGroup1");
  add(screen.shown, f.Memo1.visible, "Memo1");
  add(screen.shown, f.Memo2.visible, "Memo2");
  add(screen.shown, f.Karnaugh1.visible, "Karnaugh1");
  add(screen.enabled, f.Button1.enabled, "Button1");
  add(screen.enabled, f.Button2.enabled, "Button2");
  add(screen.enabled, f.mens.enabled, "mens");
  add(screen.enabled, f.mensas.enabled, "mensas");
  add(screen.enabled, f.menpr.enabled, "menpr");
  add(screen.enabled, f.menpv.enabled, "menpv");
  add(screen.enabled, f.menexport.enabled, "menexport");
  add(screen.enabled, f.menexportres.enabled, "menexportres");
  add(screen.enabled, f.menexportopt.enabled, "menexportopt");
  add(screen.enabled, f.menother.enabled, "menother");
  add(screen.enabled, f.mentable.enabled, "mentable");
  return screen;
}

// Every screen of the wizard, reached one action after the other on the exclusive or.
TEST_F(FormTest, ScreenStates) {
  const std::string numbers = "Label1 Edit1 Label2 Edit2";
  const std::string result = "StringGrid2 Memo1 Memo2 Karnaugh1";
  const std::string exports = "menexportres menexportopt";
  struct Step {
    const char* action;
    std::function<void()> run;
    Screen want;
  };
  const std::vector<Step> steps = {
      {"start", [] {}, {1, numbers, "Button1"}},
      {"Next 1 -> 2",
       [&] { Next("2", "1"); },
       {2, "StringGrid1", "Button1 Button2 mensas menexport"}},
      {"Back 2 -> 1", [&] { form_.Button2Click(); }, {1, numbers, "Button1 mensas menexport"}},
      {"Next 1 -> 2 again",
       [&] {
         form_.Button1Click();
         Fill({"0", "1", "1", "0"});
       },
       {2, "StringGrid1", "Button1 Button2 mensas menexport"}},
      {"Next 2 -> 3",
       [&] { form_.Button1Click(); },
       {3, "StringGrid2 RadioGroup1", "Button1 Button2 mensas menpr menpv menexport mentable"}},
      {"Back 3 -> 2",
       [&] { form_.Button2Click(); },
       {2, "StringGrid1", "Button1 Button2 mensas menpr menpv menexport"}},
      {"Next 2 -> 3 again",
       [&] { form_.Button1Click(); },
       {3, "StringGrid2 RadioGroup1", "Button1 Button2 mensas menpr menpv menexport mentable"}},
      {"Next 3 -> 4",
       [&] { form_.Button1Click(); },
       {4, result, "Button2 mensas menpr menpv menexport " + exports + " menother mentable"}},
      {"Next at step 4",
       [&] { form_.Button1Click(); },
       {4, result, "Button2 mensas menpr menpv menexport " + exports + " menother mentable"}},
      // Back at step 4: the result stays until the next Next, with the method choice under it.
      {"Back 4 -> 3",
       [&] { form_.Button2Click(); },
       {3, "StringGrid2 RadioGroup1 Memo1 Memo2 Karnaugh1",
        "Button1 Button2 mensas menpr menpv menexport " + exports + " mentable"}},
      {"Next 3 -> 4 with КНФ",
       [&] {
         form_.RadioGroup1.itemIndex = 1;
         form_.Button1Click();
         EXPECT_THAT(form_.Memo1.text, HasSubstr("КНФ"));
       },
       {4, result, "Button2 mensas menpr menpv menexport " + exports + " menother mentable"}},
      {"Back 4 -> 3 again",
       [&] { form_.Button2Click(); },
       {3, "StringGrid2 RadioGroup1 Memo1 Memo2 Karnaugh1",
        "Button1 Button2 mensas menpr menpv menexport " + exports + " mentable"}},
      // Back once more hides the result with the result sheet.
      {"Back 3 -> 2 from a result",
       [&] { form_.Button2Click(); },
       {2, "StringGrid1", "Button1 Button2 mensas menpr menpv menexport"}},
      {"Next, Next",
       [&] {
         form_.Button1Click();
         form_.Button1Click();
       },
       {4, result, "Button2 mensas menpr menpv menexport " + exports + " menother mentable"}},
      {"the other method",
       [&] { form_.menotherClick(); },
       {4, result, "Button2 mensas menpr menpv menexport " + exports + " menother mentable"}},
      {"to the truth table",
       [&] { form_.mentableClick(); },
       {2, "StringGrid1", "Button1 Button2 mensas menpr menpv menexport"}},
      {"Open at step 4",
       [&] {
         form_.Button1Click();
         form_.Button1Click();
         host_.saveChoices.push_back(SaveChoice::kDiscard);  // the values typed above
         OpenFile(WriteFile("xor.vlm", "2\r\n1\r\n0\r\n1\r\n1\r\n0\r\n"));
       },
       {2, "StringGrid1", "Button1 Button2 mensas menpr menpv menexport"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.action);
    step.run();
    EXPECT_EQ(ScreenOf(form_), step.want);
  }
}

TEST_F(FormTest, CancelEndsTheTransitionLikeAnError) {
  Next("2", "1");
  Fill({"0", "1", "1", "0"});
  host_.onProgress = [](std::string_view) { return ProgressAnswer::kCancel; };
  EXPECT_THAT([&] { form_.Button1Click(); }, ThrowsMessage<AppError>(StrEq(msg::kCancelled)));
  EXPECT_EQ(form_.ws.step, 3);
  EXPECT_TRUE(form_.StringGrid2.visible);
  EXPECT_EQ(host_.calls.back(), "work finished");

  form_.Button2Click();
  host_.onProgress = nullptr;
  form_.Button1Click();
  // Cancelled before the clause lists: the method choice stays on screen.
  host_.onProgress = [](std::string_view) { return ProgressAnswer::kCancel; };
  EXPECT_THROW(form_.Button1Click(), AppError);
  EXPECT_EQ(form_.ws.step, 4);
  EXPECT_FALSE(form_.Button1.enabled);
  EXPECT_TRUE(form_.Button2.enabled);  // Back leads to step 3 after a cancel too
  ExpectStates(form_, "+RadioGroup1 -Memo1");
  EXPECT_EQ(host_.calls.back(), "work finished");
}

TEST_F(FormTest, CancelAfterTheClauseListsHidesTheChoice) {
  Next("2", "1");
  Fill({"0", "1", "1", "0"});
  form_.Button1Click();
  // Go on until the choice is hidden, then stop at the next report.
  host_.onProgress = [this](std::string_view) {
    return form_.RadioGroup1.visible ? ProgressAnswer::kGoOn : ProgressAnswer::kCancel;
  };
  EXPECT_THROW(form_.Button1Click(), AppError);
  EXPECT_EQ(form_.ws.step, 4);
  ExpectStates(form_, "-RadioGroup1 -Memo1");
}

TEST_F(FormTest, OpenAtStepFourReturnsToStepTwo) {
  const fs::path file = WriteFile("xor.vlm", "2\r\n1\r\n0\r\n1\r\n1\r\n0\r\n");
  OpenFile(file);
  form_.Button1Click();
  form_.Button1Click();
  ASSERT_EQ(form_.ws.step, 4);
  const Sheet result = form_.StringGrid2;

  OpenFile(file);
  EXPECT_EQ(form_.ws.step, 2);
  ExpectStates(form_, "+Button1 +Button2 +StringGrid1 -StringGrid2 -Memo1");
  // Hidden, the result sheet keeps its texts until the next step 2 -> 3.
  for (int r = 0; r < result.RowCount(); ++r)
    EXPECT_EQ(Row(form_.StringGrid2, r, result.ColCount()), Row(result, r, result.ColCount()));

  // A new pass offers the method choice again.
  form_.Button1Click();
  EXPECT_EQ(form_.ws.step, 3);
  EXPECT_TRUE(form_.RadioGroup1.visible);
}

TEST_F(FormTest, PrintAsksForThePrinterFirst) {
  host_.printerAnswers = {false, true};
  form_.Button6Click();
  EXPECT_THAT(host_.calls, ElementsAre("setup"));
  Next("3", "1");
  form_.Button6Click();
  EXPECT_THAT(host_.calls, ElementsAre("setup", "setup", "print 3 5x5"));
  form_.menpvClick();
  EXPECT_EQ(host_.calls.back(), "preview 3");
}

// More than 50 pages are asked about before printing or previewing; "no" produces nothing.
TEST_F(FormTest, ManyPagesAreAskedAboutFirst) {
  Next("3", "1");
  host_.pages = 50;
  host_.printerAnswers = {true, true, true};
  form_.Button6Click();
  EXPECT_THAT(host_.calls, ElementsAre("setup", "print 3 5x5"));

  host_.calls.clear();
  host_.pages = 51;
  host_.manyPagesAnswers = {false, true, false, true};
  form_.Button6Click();
  EXPECT_EQ(host_.pagesQuestion, "Результат займёт 51 страницу. Продолжить?");
  form_.Button6Click();
  form_.menpvClick();
  form_.menpvClick();
  EXPECT_THAT(host_.calls, ElementsAre("setup", "ask pages", "setup", "ask pages", "print 3 5x5",
                                       "ask pages", "ask pages", "preview 3"));
}

TEST(ManyPagesQuestion, TheNounAgreesWithTheNumber) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {51, "51 страницу"},   {52, "52 страницы"},     {54, "54 страницы"},
      {55, "55 страниц"},    {111, "111 страниц"},    {112, "112 страниц"},
      {122, "122 страницы"}, {1001, "1001 страницу"}, {60, "60 страниц"}};
  for (const auto& [pages, words] : cases)
    EXPECT_EQ(ManyPagesQuestion(pages), std::string("Результат займёт ") + words + ". Продолжить?");
}

// Edits of the truth table are never lost without a question: closing, Open, and a step 1 -> 2
// with another n or m ask; cancel leaves everything as it was; a save that fails keeps the edits.
TEST_F(FormTest, UnsavedEditsAreAskedFor) {
  const fs::path other = WriteFile("other.vlm", "1\r\n1\r\n1\r\n0\r\n");
  // Nothing typed yet: no question anywhere.
  Next("2", "1");
  EXPECT_FALSE(form_.Modified());
  EXPECT_TRUE(form_.FormCloseQuery());
  form_.Button2Click();
  Next("3", "1");
  EXPECT_THAT(host_.calls, testing::IsEmpty());

  Fill({"1", "0"});
  ASSERT_TRUE(form_.Modified());
  EXPECT_EQ(form_.WindowTitle(), "Метод Вельмора *");
  const Sheet typed = form_.StringGrid1;
  const auto unchanged = [&] {
    EXPECT_TRUE(form_.Modified());
    EXPECT_EQ(form_.ws.varCount, 3);
    EXPECT_EQ(Row(form_.StringGrid1, 1, 4), Row(typed, 1, 4));
    EXPECT_EQ(Row(form_.StringGrid1, 2, 4), Row(typed, 2, 4));
  };

  // Cancel: nothing happens.
  host_.saveChoices = {SaveChoice::kCancel, SaveChoice::kCancel, SaveChoice::kCancel};
  EXPECT_FALSE(form_.FormCloseQuery());
  form_.Action3Execute();  // no open dialog follows (it would fail: no answer queued)
  form_.Button2Click();
  Next("2", "1");
  EXPECT_EQ(form_.ws.step, 1);
  form_.Edit1.text = "3";  // the same n and m lay out the same table without a question
  form_.Button1Click();
  EXPECT_EQ(form_.ws.step, 2);
  EXPECT_EQ(std::count(host_.calls.begin(), host_.calls.end(), "ask"), 3);
  EXPECT_EQ(std::count(host_.calls.begin(), host_.calls.end(), "open"), 0);
  unchanged();

  // Save, but its dialog is cancelled, or the write fails: the edits stay, the close does not
  // happen, and the failure says why.
  host_.saveChoices = {SaveChoice::kSave, SaveChoice::kSave};
  host_.saveAnswers = {std::nullopt, (dir_ / "missing-folder" / "t").string()};
  EXPECT_FALSE(form_.FormCloseQuery());
  EXPECT_THAT([&] { form_.FormCloseQuery(); }, ThrowsMessage<AppError>(StrEq("File not found")));
  unchanged();

  // Once the folder exists, the same save works: written, and nothing is asked any more.
  fs::create_directory(dir_ / "missing-folder");
  host_.saveChoices = {SaveChoice::kSave};
  host_.openAnswers = {other.string()};
  form_.Action3Execute();
  EXPECT_EQ(ReadAll(dir_ / "missing-folder" / "t.vlm"),
            "3\r\n1\r\n1\r\n0\r\n3\r\n3\r\n3\r\n3\r\n3\r\n3\r\n");
  EXPECT_EQ(form_.ws.varCount, 1);
  EXPECT_FALSE(form_.Modified());
  EXPECT_TRUE(form_.FormCloseQuery());

  // Discard: goes on without writing.
  form_.StringGrid1.SetCell(1, 1, "0");
  host_.saveChoices = {SaveChoice::kDiscard};
  EXPECT_TRUE(form_.FormCloseQuery());
  EXPECT_EQ(ReadAll(other), "1\r\n1\r\n1\r\n0\r\n");
}

// "Сохранить" writes the file that is open, and the title names it.
TEST_F(FormTest, SaveWritesTheOpenFile) {
  Next("1", "1");
  Fill({"1", "1"});
  host_.saveAnswers.push_back((dir_ / "A").string());
  form_.mensasClick();
  EXPECT_EQ(form_.WindowTitle(), "Метод Вельмора — A.vlm");
  const fs::path b = WriteFile("B.vlm", "1\r\n1\r\n0\r\n0\r\n");
  OpenFile(b);
  EXPECT_EQ(form_.WindowTitle(), "Метод Вельмора — B.vlm");
  form_.StringGrid1.SetCell(1, 2, "1");
  EXPECT_EQ(form_.WindowTitle(), "Метод Вельмора — B.vlm *");
  form_.StringGrid1KeyUp('1');
  form_.mensClick();
  EXPECT_EQ(ReadAll(b), "1\r\n1\r\n0\r\n1\r\n");
  EXPECT_EQ(ReadAll(dir_ / "A.vlm"), "1\r\n1\r\n1\r\n1\r\n");
  EXPECT_EQ(form_.WindowTitle(), "Метод Вельмора — B.vlm");
  // The save dialog offers the open file's name.
  host_.saveAnswers.push_back(std::nullopt);
  form_.mensasClick();
  EXPECT_EQ(host_.calls.back(), "save " + b.string());
}

// At step 4 the other method runs on the same table, and the truth table can be shown again;
// the print takes the minimized system along.
TEST_F(FormTest, OtherMethodAndBackToTheTable) {
  OpenFile(WriteFile("xor.vlm", "2\r\n1\r\n0\r\n1\r\n1\r\n0\r\n"));
  EXPECT_FALSE(form_.menother.enabled);
  form_.Button1Click();
  EXPECT_FALSE(form_.menother.enabled);
  form_.Button1Click();
  ASSERT_EQ(form_.ws.step, 4);
  EXPECT_THAT(form_.Memo1.text, HasSubstr("ДНФ"));
  ASSERT_TRUE(form_.menother.enabled);
  EXPECT_EQ(form_.menother.caption, "Другой способ: КНФ");

  form_.menotherClick();
  EXPECT_EQ(form_.ws.step, 4);
  EXPECT_EQ(form_.RadioGroup1.itemIndex, 1);
  EXPECT_THAT(form_.Memo1.text, HasSubstr("КНФ"));
  EXPECT_THAT(form_.Memo1.text, HasSubstr("Проверка по таблице истинности: верно"));
  EXPECT_EQ(form_.menother.caption, "Другой способ: ДНФ");
  host_.printerAnswers = {true};
  form_.Button6Click();
  EXPECT_EQ(host_.printedText, form_.Memo1.text + "\n" + form_.Memo2.text);

  form_.mentableClick();
  EXPECT_EQ(form_.ws.step, 2);
  ExpectStates(form_, "+StringGrid1 -StringGrid2 -Memo1 +Button1 +Button2 -menother -mentable");
  // An edit there counts in the next pass.
  form_.StringGrid1.SetCell(2, 4, "1");
  form_.Button1Click();
  form_.Button1Click();
  EXPECT_THAT(form_.Memo1.text, HasSubstr("Проверка по таблице истинности: верно"));
  EXPECT_THAT(form_.Memo1.text, testing::Not(HasSubstr("(x2 ∨ x1)·(¬x2 ∨ ¬x1)")));
  form_.menpvClick();
  EXPECT_EQ(host_.printedText, form_.Memo1.text + "\n" + form_.Memo2.text);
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

// A PLA file read into the truth table (by "Импорт PLA…" and by any Open of a ".pla" name), its
// names in the headers, and the table written back as a PLA file with the same values.
TEST_F(FormTest, PlaImportAndExport) {
  const fs::path pla = WriteFile("adder.PLA",
                                 ".i 3\n.o 2\n.ilb a b cin\n.ob sum cout\n.type fr\n"
                                 "000 00\n001 10\n01- 1~\n011 ~1\n1-- -1\n.e\n");
  host_.openAnswers.push_back(pla.string());
  form_.ImportPla();
  // The dialog, then the reading as a phase.
  EXPECT_THAT(host_.calls, ElementsAre("open", "work started", "work finished"));
  EXPECT_EQ(form_.ws.step, 2);
  EXPECT_THAT(Row(form_.StringGrid1, 0, 5), ElementsAre("a", "b", "cin", "sum", "cout"));
  EXPECT_THAT(Row(form_.StringGrid1, 1, 5), ElementsAre("0", "0", "0", "0", "0"));
  EXPECT_THAT(Row(form_.StringGrid1, 3, 5), ElementsAre("0", "1", "0", "1", ""));
  EXPECT_THAT(Row(form_.StringGrid1, 4, 5), ElementsAre("0", "1", "1", "1", "1"));
  EXPECT_THAT(Row(form_.StringGrid1, 6, 5), ElementsAre("1", "0", "1", "", "1"));
  EXPECT_EQ(form_.ws.fileName, "");  // "Сохранить" asks: this is no .vlm file
  EXPECT_FALSE(form_.Modified());    // ... but nothing is edited yet
  EXPECT_EQ(form_.WindowTitle(), "Метод Вельмора — adder.PLA");
  EXPECT_TRUE(form_.menexport.enabled);

  host_.saveAnswers.push_back((dir_ / "out").string());
  form_.ExportPla();
  const io::PlaTable back = io::ParsePla(ReadAll(dir_ / "out.pla"), 16, 64);
  EXPECT_THAT(back.inputNames, ElementsAre("a", "b", "cin"));
  EXPECT_THAT(back.values, ElementsAre("00", "10", "1-", "11", "-1", "-1", "-1", "-1"));

  // Open of a ".pla" name reads it as a PLA; a bad one is refused with its line, nothing read.
  host_.saveChoices.push_back(SaveChoice::kDiscard);
  EXPECT_THAT([&] { OpenFile(WriteFile("bad.pla", ".i 2\n.o 1\n1x 1\n")); },
              ThrowsMessage<AppError>(StrEq("PLA, строка 3: вход 2 'x' не 0, 1 или -")));
  EXPECT_EQ(form_.StringGrid1.Cell(0, 0), "a");
}

// A big PLA import runs as a phase does: its progress is reported ("Чтение PLA"), and a cancel
// ends it before anything of the window changed.
TEST_F(FormTest, PlaImportReportsProgressAndCanBeCancelled) {
  std::string text = ".i 16\n.o 64\n";
  for (int c = 0; c < 400; ++c) text += std::string(16, '-') + " " + std::string(64, '1') + "\n";
  const fs::path pla = WriteFile("dash.pla", text);
  Next("2", "1");
  const std::vector<std::string> before = Row(form_.StringGrid1, 0, 3);
  std::vector<std::string> phases;
  host_.onProgress = [&](std::string_view phase) {
    phases.emplace_back(phase);
    return ProgressAnswer::kCancel;
  };
  host_.openAnswers.push_back(pla.string());
  // The first cube reports at once (the clock is read at every cube).
  EXPECT_THAT([&] { form_.ImportPla(); }, ThrowsMessage<AppError>(StrEq(msg::kCancelled)));
  ASSERT_FALSE(phases.empty());
  EXPECT_EQ(phases.front(), "Чтение PLA");
  EXPECT_EQ(host_.calls.back(), "work finished");
  EXPECT_EQ(form_.ws.varCount, 2);
  EXPECT_EQ(Row(form_.StringGrid1, 0, 3), before);
  // Let through, the same file is read whole.
  host_.onProgress = nullptr;
  host_.openAnswers.push_back(pla.string());
  form_.ImportPla();
  EXPECT_EQ(form_.ws.varCount, 16);
  EXPECT_EQ(form_.StringGrid1.Cell(16 + 63, 65536), "1");
}

// A save that can only write over the file itself asks first; "no" leaves the file and the
// edits as they were. As root (who may write into any folder) the test runs as another user,
// in a child process.
TEST_F(FormTest, SaveInPlaceAsksFirst) {
  const fs::path file = WriteFile("t.vlm", "2\r\n1\r\n0\r\n1\r\n1\r\n0\r\n");
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
  }
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  EXPECT_EXIT(
      {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
          std::_Exit(20);
        OpenFile(file);
        form_.StringGrid1.SetCell(2, 1, "1");
        host_.inPlaceAnswers.push_back(false);
        host_.inPlaceAnswers.push_back(true);
        try {
          form_.mensClick();
          std::_Exit(10);
        } catch (const AppError& e) {
          if (std::string(e.what()) != msg::kCancelled) std::_Exit(11);
        }
        if (host_.calls.back() != "ask in place" || !form_.Modified()) std::_Exit(12);
        if (host_.inPlaceQuestion.find("«t.vlm»") == std::string::npos) std::_Exit(13);
        if (ReadAll(file) != "2\r\n1\r\n0\r\n1\r\n1\r\n0\r\n") std::_Exit(14);
        form_.mensClick();
        if (form_.Modified()) std::_Exit(15);
        std::_Exit(ReadAll(file) == "2\r\n1\r\n1\r\n1\r\n1\r\n0\r\n" ? 0 : 16);
      },
      testing::ExitedWithCode(0), "");
  fs::permissions(dir_, fs::perms::owner_all);
}

// The result's exports exist while a result is shown: at step 4, after the method finished.
TEST_F(FormTest, ResultExportsAreEnabledOnlyWithAResult) {
  const auto enabled = [&] {
    return std::pair(form_.menexportres.enabled, form_.menexportopt.enabled);
  };
  EXPECT_EQ(enabled(), std::pair(false, false));
  OpenFile(WriteFile("xor.vlm", "2\r\n1\r\n0\r\n1\r\n1\r\n0\r\n"));
  EXPECT_EQ(enabled(), std::pair(false, false));
  form_.ExportResult();  // disabled: no dialog
  form_.ExportOptimum();
  EXPECT_THAT(host_.calls, testing::Not(testing::Contains(testing::StartsWith("save"))));
  form_.Button1Click();
  EXPECT_EQ(enabled(), std::pair(false, false));
  form_.Button1Click();
  EXPECT_EQ(enabled(), std::pair(true, true));
  form_.mentableClick();
  EXPECT_EQ(enabled(), std::pair(false, false));
  EXPECT_THAT([&] { static_cast<void>(form_.ResultExport(engine::ExportFormat::kText)); },
              ThrowsMessage<AppError>(StrEq("Нет результата для экспорта")));
  form_.Button1Click();
  form_.Button1Click();
  form_.menotherClick();
  EXPECT_EQ(enabled(), std::pair(true, true));
  // A cancelled step 3 -> 4 shows no result.
  form_.mentableClick();
  form_.Button1Click();
  host_.onProgress = [](std::string_view) { return ProgressAnswer::kCancel; };
  EXPECT_THROW(form_.Button1Click(), AppError);
  EXPECT_EQ(form_.ws.step, 4);
  EXPECT_EQ(enabled(), std::pair(false, false));
}

// The name's extension decides the format; a name without a known one takes the chosen
// filter's format and its extension. Cancel writes nothing.
TEST_F(FormTest, ExportWritesTheFormatOfTheNameOrTheFilter) {
  OpenFile(WriteFile("xor.vlm", "2\r\n1\r\n0\r\n1\r\n1\r\n0\r\n"));
  form_.Button1Click();
  form_.Button1Click();
  ASSERT_TRUE(form_.menexportres.enabled);
  struct Case {
    const char* answer;
    int filter;
    const char* written;
    engine::ExportFormat format;
    const char* starts;
  };
  const Case cases[] = {
      {"a", 1, "a.txt", engine::ExportFormat::kText, "ДНФ системы по методу:\nf1 = "},
      {"b", 2, "b.tex", engine::ExportFormat::kLatex, "\\documentclass"},
      {"c", 3, "c.v", engine::ExportFormat::kVerilog, "// The minimized system (DNF)"},
      {"d", 4, "d.json", engine::ExportFormat::kJson, "{\n  \"method\": \"dnf\""},
      {"e", 5, "e.pla", engine::ExportFormat::kPla, ".i 2\n.o 1\n"},
      {"f.V", 1, "f.V", engine::ExportFormat::kVerilog, "// The minimized system"},
      {"g.json", 2, "g.json", engine::ExportFormat::kJson, "{"},
      {"h.out", 2, "h.out.tex", engine::ExportFormat::kLatex, "\\documentclass"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    host_.saveAnswers.push_back((dir_ / c.answer).string());
    host_.saveFilters.push_back(c.filter);
    form_.ExportResult();
    const std::string text = ReadAll(dir_ / c.written);
    EXPECT_TRUE(text.starts_with(c.starts)) << text;
    EXPECT_EQ(text, form_.ResultExport(c.format));
  }
  EXPECT_TRUE(form_.Memo1.text.starts_with(ReadAll(dir_ / "a.txt")));
  EXPECT_THAT(ReadAll(dir_ / "d.json"), HasSubstr("\"optimum\": {\"status\": \"proven\""));

  const auto files = [&] {
    return std::distance(fs::directory_iterator(dir_), fs::directory_iterator());
  };
  const auto before = files();
  host_.saveAnswers.push_back(std::nullopt);
  form_.ExportResult();
  host_.saveAnswers.push_back(std::nullopt);
  form_.ExportOptimum();
  EXPECT_EQ(files(), before);
}

// A write that fails throws the message the window shows, and leaves what was there.
TEST_F(FormTest, FailedExportShowsTheMessageAndKeepsTheTarget) {
  OpenFile(WriteFile("xor.vlm", "2\r\n1\r\n0\r\n1\r\n1\r\n0\r\n"));
  form_.Button1Click();
  form_.Button1Click();
  host_.saveAnswers.push_back((dir_ / "missing-folder" / "t.txt").string());
  EXPECT_THAT([&] { form_.ExportResult(); }, ThrowsMessage<AppError>(StrEq("File not found")));
  fs::create_directory(dir_ / "taken.pla");
  host_.saveAnswers.push_back((dir_ / "taken.pla").string());
  EXPECT_THAT([&] { form_.ExportOptimum(); }, ThrowsMessage<AppError>(StrEq("File access denied")));
  EXPECT_TRUE(fs::is_directory(dir_ / "taken.pla"));
  EXPECT_TRUE(form_.menexportres.enabled);
}

// From ten functions on, the function lists of the result sheet are shown, copied and printed
// with commas; the sheet's own texts (the tsv output, the exports) stay as they are, and tables
// of nine functions or fewer show them as before.
TEST_F(FormTest, FunctionListsOfTenOrMoreFunctionsHaveCommas) {
  struct Case {
    int m;
    std::string shown, plain;
  };
  for (const Case& c : {Case{11, "2,6,8,11", "26811"}, Case{9, "268", "268"}}) {
    SCOPED_TRACE(c.m);
    if (form_.Modified()) host_.saveChoices.push_back(SaveChoice::kDiscard);
    NewTable(form_, 1, c.m);
    // x1 = 0: f2, f6, f8 (and f11) are 1, the others 0; x1 = 1: every function 0.
    for (int k = 0; k < c.m; ++k) {
      const bool one = k == 1 || k == 5 || k == 7 || k == 10;
      form_.StringGrid1.SetCell(1 + k, 1, one ? "1" : "0");
      form_.StringGrid1.SetCell(1 + k, 2, "0");
    }
    form_.Button1Click();
    const Sheet& sheet = form_.StringGrid2;
    ASSERT_EQ(sheet.Cell(1, 0), "0");  // the one-term, with its list in row Z + 1 = 3
    EXPECT_EQ(sheet.ShownCell(1, 3), c.shown);
    EXPECT_EQ(sheet.Cell(1, 3), c.plain);
    EXPECT_EQ(RangeText(sheet, 1, 3, 1, 3), c.shown + "\n");
    form_.Button1Click();  // DNF: the lists again after the surviving clauses
    bool listed = false;
    for (int r = 4; r < sheet.RowCount(); ++r)
      if (sheet.Cell(1, r) == c.plain && sheet.ShownCell(1, r) == c.shown) listed = true;
    EXPECT_TRUE(listed);
    EXPECT_THAT(form_.ResultExport(engine::ExportFormat::kJson), HasSubstr('"' + c.plain + '"'));
  }
}

// The exact minimum as a PLA cover gives the table's values back; imported names carry into
// the result text and the exports.
TEST_F(FormTest, OptimumExportAndImportedNames) {
  host_.openAnswers.push_back(WriteFile("adder.pla",
                                        ".i 3\n.o 2\n.ilb a b cin\n.ob sum cout\n.type fr\n"
                                        "000 00\n001 10\n010 10\n011 01\n100 10\n101 01\n"
                                        "110 01\n111 11\n.e\n")
                                  .string());
  form_.ImportPla();
  form_.Button1Click();
  form_.Button1Click();
  ASSERT_TRUE(form_.menexportopt.enabled);
  host_.saveAnswers.push_back((dir_ / "min").string());
  form_.ExportOptimum();
  const io::PlaTable back = io::ParsePla(ReadAll(dir_ / "min.pla"), 16, 64);
  EXPECT_THAT(back.values, ElementsAre("00", "10", "10", "01", "10", "01", "01", "11"));
  EXPECT_THAT(form_.Memo1.text, HasSubstr("\nsum = "));
  EXPECT_THAT(form_.Memo1.text, HasSubstr("\ncout = "));
  EXPECT_THAT(form_.Memo2.text, HasSubstr("\nsum = "));
  EXPECT_THAT(form_.Memo2.text, testing::Not(HasSubstr("x3")));
  EXPECT_THAT(form_.ResultExport(engine::ExportFormat::kVerilog),
              HasSubstr("input wire a, input wire b, input wire cin, output wire sum"));
  EXPECT_THAT(form_.ResultExport(engine::ExportFormat::kPla),
              HasSubstr(".ilb a b cin\n.ob sum cout\n"));
}

// Every cell of the result sheet says what it is: the exclusive or in both methods, cell by
// cell, and seeded tables where every cell with a text has its line.
TEST_F(FormTest, ResultCellsExplainThemselves) {
  struct Want {
    int col, row;
    const char* meaning;
  };
  const Want dnf[] = {
      {1, 0, "единичный набор 01 (функции 1)"},
      {0, 2, "нулевой набор 11 в дополнении: 00 (функции 1)"},
      {2, 1, "разность единичного набора 10 и нулевого 00 по функции 1"},
      {3, 2, "функции нулевого набора 11: 1"},
      {1, 3, "функции единичного набора 01: 1"},
      {1, 5, "выжившая после поглощения дизъюнкция 2 из 2 единичного набора 01"},
      {2, 6, "функции единичного набора 10 (после списка дизъюнкций): 1"},
      {1, 7,
       "минимальный терм 1 единичного набора 01 (из 1): произведение выживших дизъюнкций с "
       "наименьшим числом литералов"},
      {1, 8, ""},
  };
  const Want cnf[] = {
      {4, 2, "выжившая после поглощения дизъюнкция 1 из 2 нулевого набора 11"},
      {7, 1,
       "минимальный терм 1 нулевого набора 00 (из 1): произведение выживших дизъюнкций с "
       "наименьшим числом литералов"},
      {8, 2,
       "функции нулевого набора 11, оставшиеся после слияния по первым минимальным термам: 1"},
  };
  for (const int method : {0, 1}) {
    FakeHost host;
    Form form(host);
    XorDifferenceTable(form);
    EXPECT_EQ(form.ResultCellMeaning(1, 1),
              "разность единичного набора 01 и нулевого 00 по функции 1");
    EXPECT_EQ(form.ResultCellMeaning(1, 4), "");  // no lists before step 4
    form.RadioGroup1.itemIndex = method;
    form.Button1Click();
    for (const Want& w : method == 0 ? std::span<const Want>(dnf) : std::span<const Want>(cnf)) {
      SCOPED_TRACE(std::to_string(method) + ": " + std::to_string(w.col) + "," +
                   std::to_string(w.row));
      EXPECT_EQ(form.ResultCellMeaning(w.col, w.row), w.meaning);
    }
  }

  // A compact list: 11111111 against the 28 lines with two zeros gives 8 distinct minimal terms,
  // each 2^21 times; each row says how often its term occurs and where first.
  {
    FakeHost host;
    Form form(host);
    NewTable(form, 8, 1);
    form.StringGrid1.SetCell(8, 256, "1");
    for (int r = 0; r < 256; ++r)
      if (std::popcount(static_cast<unsigned>(r)) == 6) form.StringGrid1.SetCell(8, r + 1, "0");
    form.Button1Click();
    form.Button1Click();
    ASSERT_TRUE(form.ws.minTable.Compact(0));
    const int firstRow = 28 + form.ws.clauseRows + 2;
    EXPECT_EQ(form.ResultCellMeaning(1, firstRow),
              "минимальный терм единичного набора 11111111: произведение выживших дизъюнкций с "
              "наименьшим числом литералов; в полном списке из 16777216 встречается 2097152 "
              "раз, впервые под номером 1 (список сжат: 8 различных)");
    EXPECT_NE(form.ResultCellMeaning(1, firstRow + 7), "");
    EXPECT_EQ(form.ResultCellMeaning(1, firstRow + 8), "");
  }

  std::mt19937 rng(3);
  int cells = 0;
  for (int seed = 0; seed < 200; ++seed) {
    FakeHost host;
    Form form(host);
    const int n = 2 + static_cast<int>(rng() % 3), m = 1 + static_cast<int>(rng() % 3);
    NewTable(form, n, m);
    for (int r = 1; r <= 1 << n; ++r)
      for (int k = 0; k < m; ++k)
        form.StringGrid1.SetCell(n + k, r, std::string(1, "01 "[rng() % 3]));
    form.Button1Click();
    form.RadioGroup1.itemIndex = static_cast<int>(rng() % 2);
    form.Button1Click();
    const Sheet& sheet = form.StringGrid2;
    for (int c = 0; c < sheet.ColCount(); ++c)
      for (int r = 0; r < sheet.RowCount(); ++r) {
        if (sheet.Cell(c, r).empty()) continue;
        ++cells;
        EXPECT_NE(form.ResultCellMeaning(c, r), "") << "seed " << seed << " cell " << c << "," << r;
      }
  }
  EXPECT_GT(cells, 5000);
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

// At step 4 the Karnaugh map shows the function chosen, with the term clicked in the result text
// highlighted; every function's map is printed after the texts; past six variables there is none.
TEST_F(FormTest, KarnaughMapFollowsTheChosenFunctionAndTerm) {
  Next("3", "2");  // a full adder: f1 the sum, f2 the carry
  std::vector<std::string> values;
  for (unsigned line = 0; line < 8; ++line) {
    values.push_back(std::popcount(line) % 2 ? "1" : "0");
    values.push_back(std::popcount(line) >= 2 ? "1" : "0");
  }
  Fill(values);
  form_.Button1Click();
  form_.Button1Click();
  ASSERT_EQ(form_.ws.step, 4);
  ASSERT_TRUE(form_.Karnaugh1.visible);
  EXPECT_THAT(form_.Karnaugh1.functions, ElementsAre("f1", "f2"));
  EXPECT_EQ(form_.Karnaugh1.term, -1);

  // The line of a function's formula, its number, and the byte where its second part starts.
  auto formula = [&](const std::string& name, std::string_view separator) {
    std::istringstream in(form_.Memo1.text);
    std::string line;
    for (int i = 0; std::getline(in, line); ++i)
      if (line.rfind(name + " = ", 0) == 0)
        return std::tuple(line, i, line.find(separator) + separator.size());
    ADD_FAILURE() << "no formula of " << name;
    return std::tuple(std::string(), -1, std::size_t{0});
  };
  auto marked = [](const io::Picture& p) {
    std::vector<std::string> out;
    for (const auto& label : p.labels)
      if (label.text.rfind("* ", 0) == 0) out.push_back(label.text);
    return out;
  };
  const auto [carry, carryLine, second] = formula("f2", " ∨ ");
  form_.Memo1Click(carryLine, second + 1);
  EXPECT_EQ(form_.Karnaugh1.function, 1);
  EXPECT_EQ(form_.Karnaugh1.term, 1);
  const std::size_t end = carry.find(" ∨ ", second);
  EXPECT_THAT(marked(form_.KarnaughPicture()),
              ElementsAre("* 2. " + carry.substr(second, end - second)));
  form_.Memo1Click(carryLine, 1);  // on the name
  EXPECT_EQ(form_.Karnaugh1.term, -1);
  EXPECT_THAT(marked(form_.KarnaughPicture()), testing::IsEmpty());
  form_.Memo1Click(carryLine, second + 1);
  form_.KarnaughFunctionChange(0);
  EXPECT_EQ(form_.Karnaugh1.function, 0);
  EXPECT_EQ(form_.Karnaugh1.term, -1);

  host_.printerAnswers = {true};
  form_.Button6Click();
  EXPECT_EQ(host_.printedPictures, 2u);

  // CNF: a sum is drawn over the cells where it is 0, none of which is a 1 of its function.
  form_.menotherClick();
  ASSERT_TRUE(form_.Karnaugh1.visible);
  const auto [sum, sumLine, secondSum] = formula("f1", "·");
  form_.Memo1Click(sumLine, secondSum + 2);
  ASSERT_EQ(form_.Karnaugh1.term, 1);
  std::string piece = sum.substr(secondSum, sum.find("·", secondSum) - secondSum);
  if (piece.front() == '(') piece = piece.substr(1, piece.size() - 2);
  ASSERT_THAT(marked(form_.KarnaughPicture()), ElementsAre("* 2. " + piece));
  // The lines where the sum is 0: none of its literals is 1. The function is never 1 there.
  auto sumIsZero = [&](std::uint32_t line) {
    for (int p = 0; p < 3; ++p) {
      const std::string var = "x" + std::to_string(3 - p);
      const int bit = static_cast<int>(line >> (2 - p) & 1u);
      if (piece.find("¬" + var) != std::string::npos
              ? bit == 0
              : piece.find(var) != std::string::npos && bit == 1)
        return false;
    }
    return true;
  };
  const FunctionTable table = ReadFunctionTable(form_.ws, form_.StringGrid1);
  for (std::uint32_t line = 0; line < 8; ++line)
    if (sumIsZero(line)) {
      EXPECT_EQ(table.ones[line] & 1, 0u) << line;
    }
  // Every red side runs through a cell where the sum is 0 (its middle lies inside the cell: the
  // sides are set in from the grid lines).
  const engine::KarnaughMap map = engine::BuildKarnaugh(table, 0);
  const io::Picture picture = form_.KarnaughPicture();
  const int left = picture.lines.front().x0, top = picture.lines.front().y0;
  int red = 0;
  for (const io::Picture::Line& l : picture.lines) {
    if (l.rgb != kHighlight) continue;
    ++red;
    const int col = ((l.x0 + l.x1) / 2 - left) / kKarnaughCell;
    const int row = ((l.y0 + l.y1) / 2 - top) / kKarnaughCell;
    ASSERT_TRUE(col >= 0 && col < map.cols && row >= 0 && row < map.rows);
    EXPECT_TRUE(sumIsZero(map.Line(row, col))) << row << "," << col;
  }
  EXPECT_GT(red, 0);

  host_.saveChoices = {SaveChoice::kDiscard};  // the adder's edits
  NewTable(form_, 7, 1);
  form_.StringGrid1.SetCell(7, 1, "1");
  form_.StringGrid1.SetCell(7, 2, "0");
  form_.Button1Click();
  form_.Button1Click();
  ASSERT_EQ(form_.ws.step, 4);
  EXPECT_FALSE(form_.Karnaugh1.visible);
  EXPECT_TRUE(form_.KarnaughPictures().empty());
}

// A new window opens `file` and runs its DNF to step 4.
void OpenAndMinimize(Form& form, FakeHost& host, const fs::path& file) {
  form.FormCreate();
  host.openAnswers.push_back(file.string());
  form.Action3Execute();
  form.Button1Click();
  form.Button1Click();
}

// Memory that runs out inside a step (std::bad_alloc from anywhere in its phase) ends that step
// like an error; the window then works as before. The steps no longer hold tables large enough
// to exhaust a modest address-space limit, so the allocation failure is raised at the phase's
// first progress report.
TEST_F(FormTest, ExhaustedMemoryEndsTheStepAndLeavesTheWindowUsable) {
  // n = 16, m = 1: 1,700 lines at 1 and 1,700 at 0, a step long enough to report progress.
  std::string big = "16\r\n1\r\n";
  for (int r = 0; r < 1 << 16; ++r)
    big += r < 1700 * 29 && r % 29 == 0   ? "1\r\n"
           : r < 1700 * 29 && r % 29 == 1 ? "0\r\n"
                                          : "3\r\n";
  const fs::path bigFile = WriteFile("big.vlm", big);
  const fs::path xorFile = WriteFile("xor.vlm", "2\r\n1\r\n0\r\n1\r\n1\r\n0\r\n");

  // The result of the small table in a window that never ran out.
  FakeHost freshHost;
  Form fresh(freshHost);
  OpenAndMinimize(fresh, freshHost, xorFile);

  OpenFile(bigFile);
  host_.onProgress = [](std::string_view) -> ProgressAnswer { throw std::bad_alloc(); };
  EXPECT_THROW(form_.Button1Click(), std::bad_alloc);
  EXPECT_EQ(form_.ws.step, 3);
  host_.onProgress = nullptr;
  OpenFile(xorFile);
  form_.Button1Click();
  form_.Button1Click();
  EXPECT_EQ(form_.ws.step, 4);
  EXPECT_EQ(form_.Memo1.text, fresh.Memo1.text);
  for (int r = 0; r < fresh.StringGrid2.RowCount(); ++r)
    EXPECT_EQ(Row(form_.StringGrid2, r, fresh.StringGrid2.ColCount()),
              Row(fresh.StringGrid2, r, fresh.StringGrid2.ColCount()));
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELMOR_SHADOW_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define VELMOR_SHADOW_MEMORY 1
#endif
#endif

// The same with a real address-space limit: a child process limits itself to 64 MB more than
// it has, then runs the DNF of "fewer than 6 of 12 inputs are 1" (about 180 MB at its peak).
// The step must end in std::bad_alloc, not a kill; the limit is lifted again, and the same
// window then minimizes another table exactly as a fresh window does.
TEST_F(FormTest, ExhaustedAddressSpaceEndsTheStepAndLeavesTheWindowUsable) {
#ifdef VELMOR_SHADOW_MEMORY
  GTEST_SKIP() << "a sanitizer's shadow memory needs more address space than the limit leaves";
#else
  std::string big = "12\r\n1\r\n";
  for (int r = 0; r < 1 << 12; ++r)
    big += std::popcount(static_cast<unsigned>(r)) < 6 ? "1\r\n" : "0\r\n";
  const fs::path bigFile = WriteFile("threshold12.vlm", big);
  const fs::path xorFile = WriteFile("xor.vlm", "2\r\n1\r\n0\r\n1\r\n1\r\n0\r\n");
  FakeHost freshHost;
  Form fresh(freshHost);
  OpenAndMinimize(fresh, freshHost, xorFile);
  const std::string want = fresh.Memo1.text;

  // Exit codes of the child: 0 all as expected, 2 no std::bad_alloc, 3 another error, 4 the
  // window did not work afterwards.
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    const rlim_t hard = limit.rlim_max;
    limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) +
                     (rlim_t{64} << 20);
    setrlimit(RLIMIT_AS, &limit);
    FakeHost host;
    Form form(host);
    int code = 2;
    try {
      OpenAndMinimize(form, host, bigFile);
    } catch (const std::bad_alloc&) {
      code = 0;
    } catch (...) {
      code = 3;
    }
    limit.rlim_cur = hard;
    setrlimit(RLIMIT_AS, &limit);
    if (code == 0) {
      try {
        host.openAnswers.push_back(xorFile.string());
        form.Action3Execute();
        form.Button1Click();
        form.Button1Click();
        if (form.ws.step != 4 || form.Memo1.text != want) code = 4;
      } catch (...) {
        code = 4;
      }
    }
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child was killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

}  // namespace
}  // namespace velmor::app
