// The truth table's size as the window model keeps it: a refused size or file changes nothing,
// a new size keeps the values by their meaning, and a save never writes sizes that disagree
// with the sheet.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/form.h"
#include "tests/app/fake_host.h"
#include "tests/support/temp_dir.h"
#include "workspace/app_error.h"

namespace velmor::app {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// The full adder: f1 the sum, f2 the carry.
constexpr const char* kAdder = "3\r\n2\r\n00\r\n10\r\n10\r\n01\r\n10\r\n01\r\n01\r\n11\r\n";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class FormSizeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_.FormCreate();
    WriteAll(File("fa.vlm"), kAdder);
  }
  [[nodiscard]] std::string File(const char* name) const { return (dir_.Path() / name).string(); }
  void Open(const std::string& path) {
    host_.openAnswers.push_back(path);
    form_.Action3Execute();
  }
  void Next(const char* n, const char* m) {
    form_.Edit1.text = n;
    form_.Edit2.text = m;
    form_.Button1Click();
  }
  // Function k (from 0) down the table: "0", "1", "." for unspecified.
  [[nodiscard]] std::string Column(int k) const {
    std::string text;
    for (int r = 1; r <= form_.ws.lineCount; ++r) {
      const std::string cell = form_.StringGrid1.Cell(form_.ws.varCount + k, r);
      text += cell.empty() ? "." : cell;
    }
    return text;
  }
  // What a user sees of the window: sizes, every cell, the title and the file.
  [[nodiscard]] std::string Snapshot() const {
    const Sheet& grid = form_.StringGrid1;
    std::string text = std::to_string(form_.ws.step) + " " + std::to_string(form_.ws.varCount) +
                       " " + std::to_string(form_.ws.funcCount) + " " +
                       std::to_string(form_.ws.lineCount) + " " + form_.WindowTitle() + " " +
                       form_.ws.fileName + (form_.Button2.enabled ? " +back" : " -back") +
                       (form_.StringGrid1.visible ? " +table" : " -table") + "\n";
    for (int r = 0; r < grid.RowCount() + 2; ++r) {
      for (int c = 0; c < grid.ColCount() + 2; ++c) text += grid.Cell(c, r) + "|";
      text += "\n";
    }
    return text;
  }

  support::TempDir dir_{"velmor-size"};
  FakeHost host_;
  Form form_{host_};
};

// A step 1 -> 2 that fails on its second number changes nothing, and "Сохранить" then writes
// the table on screen: the file stays byte for byte (the cell was typed again as it was).
TEST_F(FormSizeTest, FailedStepChangesNothingAndSaveKeepsTheFile) {
  Open(File("fa.vlm"));
  form_.StringGrid1SetEditText(3, 2, "1");  // typed as it was: "Сохранить" is enabled
  form_.StringGrid1KeyUp('1');
  form_.Button2Click();
  const std::string before = Snapshot();
  for (const auto& [n, m] : {std::pair{"4", ""}, std::pair{"4", "x"}, std::pair{"17", "2"},
                             std::pair{"-1", "2"}, std::pair{"3", "0"}}) {
    SCOPED_TRACE(std::string(n) + " / " + m);
    form_.Edit1.text = n;
    form_.Edit2.text = m;
    EXPECT_THROW(form_.Button1Click(), AppError);
    EXPECT_EQ(Snapshot(), before);
  }
  ASSERT_TRUE(form_.mens.enabled);
  form_.mensClick();
  EXPECT_EQ(ReadAll(File("fa.vlm")), kAdder);
}

// A word in a number field names the field; the size limit comes before the question about
// unsaved edits.
TEST_F(FormSizeTest, FieldMessagesNameTheFieldAndLimitsComeFirst) {
  Open(File("fa.vlm"));
  form_.StringGrid1SetEditText(3, 1, "1");
  form_.Button2Click();
  host_.calls.clear();
  form_.Edit1.text = "17";
  EXPECT_THAT([&] { form_.Button1Click(); },
              ThrowsMessage<AppError>(StrEq("Кол-во переменных не может быть больше 16")));
  form_.Edit1.text = "3";
  form_.Edit2.text = "hello";
  EXPECT_THAT([&] { form_.Button1Click(); },
              ThrowsMessage<AppError>(StrEq("Кол-во функций: 'hello' — не целое число")));
  EXPECT_THAT(host_.calls, IsEmpty());  // no question came before the refusal
  EXPECT_TRUE(form_.Modified());
}

// A damaged or empty header is refused with the file and the line, before anything of the
// window changes; "Сохранить" then writes the table that was open into its own file.
TEST_F(FormSizeTest, DamagedHeadersChangeNothing) {
  struct Case {
    const char* name;
    const char* bytes;
    const char* message;
  };
  const Case cases[] = {
      {"empty.vlm", "",
       "empty.vlm: Файл повреждён, строка 1: кол-во переменных должно быть целым числом от 0 до "
       "16, а файл пуст."},
      {"word.vlm", "hello\r\n2\r\n",
       "word.vlm: Файл повреждён, строка 1: кол-во переменных должно быть целым числом от 0 до "
       "16, а в строке 'hello'."},
      {"negative.vlm", "-5\r\n1\r\n0\r\n",
       "negative.vlm: Файл повреждён, строка 1: кол-во переменных должно быть целым числом от 0 "
       "до 16, а в строке '-5'."},
      {"one_line.vlm", "4\r\n",
       "one_line.vlm: Файл повреждён, строка 2: кол-во функций должно быть целым числом от 1 до "
       "64, а файл кончается после строки 1."},
      {"empty_m.vlm", "2\r\n\r\n0\r\n1\r\n1\r\n0\r\n",
       "empty_m.vlm: Файл повреждён, строка 2: кол-во функций должно быть целым числом от 1 до "
       "64, а строка пуста."},
      {"zero_m.vlm", "2\r\n0\r\n",
       "zero_m.vlm: Файл повреждён, строка 2: кол-во функций должно быть целым числом от 1 до "
       "64, а в строке '0'."},
      {"too_big.vlm", "17\r\n1\r\n", "Кол-во переменных не может быть больше 16"},
  };
  Open(File("fa.vlm"));
  form_.StringGrid1SetEditText(4, 1, "1");  // carry of line 0, unsaved
  const std::string before = Snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAll(File(c.name), c.bytes);
    host_.saveChoices.push_back(SaveChoice::kDiscard);
    EXPECT_THAT([&] { Open(File(c.name)); }, ThrowsMessage<AppError>(StrEq(c.message)));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(form_.Edit1.text, "3");
    EXPECT_EQ(form_.Edit2.text, "2");
  }
  form_.mensClick();
  std::string want = kAdder;
  want[7] = '1';  // after "3\r\n2\r\n0": f2 of line 0
  EXPECT_EQ(ReadAll(File("fa.vlm")), want);
}

// n 3 -> 4 -> 2 -> 3 keeps each line's values by meaning; the table is then edited ("*") and
// "Сохранить" writes it whole. Only a size that drops values of an edited table asks first.
TEST_F(FormSizeTest, NewSizeKeepsValuesByMeaning) {
  Open(File("fa.vlm"));
  EXPECT_EQ(form_.WindowTitle(), "Метод Вельмора — fa.vlm");
  form_.Button2Click();
  Next("4", "2");
  EXPECT_EQ(Column(0), "01101001........");
  EXPECT_EQ(Column(1), "00010111........");
  EXPECT_EQ(form_.StringGrid1.Cell(0, 0), "x4");
  EXPECT_EQ(form_.WindowTitle(), "Метод Вельмора — fa.vlm *");
  EXPECT_TRUE(form_.mens.enabled);  // what the title marks edited, "Сохранить" can write
  EXPECT_THAT(host_.calls, ElementsAre("open"));  // nothing was dropped: no question

  form_.Button2Click();
  host_.saveChoices.push_back(SaveChoice::kDiscard);  // lines 4 to 7 go
  Next("2", "2");
  EXPECT_THAT(host_.calls, ElementsAre("open", "ask"));
  EXPECT_EQ(Column(0), "0110");
  EXPECT_EQ(Column(1), "0001");
  form_.Button2Click();
  Next("3", "2");
  EXPECT_EQ(Column(0), "0110....");
  EXPECT_EQ(Column(1), "0001....");
  EXPECT_EQ(form_.WindowTitle(), "Метод Вельмора — fa.vlm *");
  form_.mensClick();
  EXPECT_EQ(ReadAll(File("fa.vlm")), "3\r\n2\r\n00\r\n10\r\n10\r\n01\r\n33\r\n33\r\n33\r\n33\r\n");
  EXPECT_EQ(form_.WindowTitle(), "Метод Вельмора — fa.vlm");

  // m 2 -> 1: f1 keeps its column, f2 goes (asked about only while the table is edited).
  form_.Button2Click();
  Next("3", "1");
  EXPECT_EQ(Column(0), "0110....");
  EXPECT_EQ(form_.ws.funcCount, 1);
  EXPECT_EQ(form_.WindowTitle(), "Метод Вельмора — fa.vlm *");
  EXPECT_TRUE(form_.mens.enabled);  // also right after a save had disabled it
  EXPECT_EQ(std::count(host_.calls.begin(), host_.calls.end(), "ask"), 1);
}

// Cancelling the question about dropped values leaves the table as it was.
TEST_F(FormSizeTest, CancelledQuestionKeepsTheTable) {
  Open(File("fa.vlm"));
  form_.StringGrid1SetEditText(3, 1, "1");
  form_.Button2Click();
  form_.Edit1.text = "1";
  const std::string before = Snapshot();
  host_.saveChoices.push_back(SaveChoice::kCancel);
  form_.Button1Click();
  EXPECT_EQ(Snapshot(), before);
}

// Without a file, a first table and an empty one of another size hold nothing to save.
TEST_F(FormSizeTest, EmptyTablesAreNotEdited) {
  Next("3", "2");
  EXPECT_FALSE(form_.Modified());
  form_.Button2Click();
  Next("4", "3");
  EXPECT_FALSE(form_.Modified());
  EXPECT_EQ(form_.WindowTitle(), "Метод Вельмора");
  form_.StringGrid1SetEditText(5, 3, "1");
  form_.Button2Click();
  Next("2", "3");  // line 2 stays, with its value
  EXPECT_EQ(Column(1), "..1.");
  EXPECT_TRUE(form_.Modified());
}

// The save path itself refuses sizes that disagree with the sheet, and writes nothing.
TEST_F(FormSizeTest, SaveRefusesSizesThatDisagreeWithTheSheet) {
  Open(File("fa.vlm"));
  form_.ws.varCount = 4;
  form_.ws.lineCount = 16;
  EXPECT_THAT(
      [&] { form_.mensClick(); },
      ThrowsMessage<AppError>(StrEq("Таблица не сохранена: размеры n = 4, m = 2 не "
                                    "совпадают с таблицей на листе (столбцов: 5, строк: 9)")));
  EXPECT_EQ(ReadAll(File("fa.vlm")), kAdder);
}

// "Новый": after the question, an empty table of the same size without a file.
TEST_F(FormSizeTest, NewMakesAnEmptyTableOfTheSameSize) {
  EXPECT_FALSE(form_.menn.enabled);  // no size yet
  Open(File("fa.vlm"));
  EXPECT_TRUE(form_.menn.enabled);
  form_.StringGrid1SetEditText(3, 1, "1");
  host_.saveChoices.push_back(SaveChoice::kCancel);
  form_.mennClick();
  EXPECT_EQ(Column(0), "11101001");
  host_.saveChoices.push_back(SaveChoice::kDiscard);
  form_.mennClick();
  EXPECT_EQ(Column(0), "........");
  EXPECT_EQ(Column(1), "........");
  EXPECT_EQ(form_.StringGrid1.Cell(3, 0), "f1");
  EXPECT_EQ(form_.ws.varCount, 3);
  EXPECT_EQ(form_.WindowTitle(), "Метод Вельмора");
  EXPECT_FALSE(form_.Modified());
  EXPECT_TRUE(form_.ws.fileName.empty());
  EXPECT_EQ(ReadAll(File("fa.vlm")), kAdder);
}

}  // namespace
}  // namespace velmor::app
