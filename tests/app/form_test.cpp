#include "tests/app/form_fixture.h"

namespace velmor::app {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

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
  EXPECT_EQ(form_.SaveDialog1.filter, "Таблица истинности velmor|*.vlm");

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

// Edits of the truth table are never lost without a question: closing, Open, and a step 1 -> 2
// whose n or m has no room for some of them ask; cancel leaves everything as it was; a save that
// fails keeps the edits.
TEST_F(FormTest, UnsavedEditsAreAskedFor) {
  const fs::path other = WriteFile("other.vlm", "1\r\n1\r\n1\r\n0\r\n");
  // Nothing typed yet: no question anywhere.
  Next("2", "1");
  EXPECT_FALSE(form_.Modified());
  EXPECT_TRUE(form_.FormCloseQuery());
  form_.Button2Click();
  Next("3", "1");
  EXPECT_THAT(host_.calls, testing::IsEmpty());

  Fill({"1", "0", "", "", "1"});  // line 4 has no place in a table of 2 variables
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

  // Once the folder exists, the same save works: written, and nothing is asked any more. The
  // failed Save As kept no name, so the save asks for it again.
  fs::create_directory(dir_ / "missing-folder");
  host_.saveChoices = {SaveChoice::kSave};
  host_.saveAnswers = {(dir_ / "missing-folder" / "t").string()};
  host_.openAnswers = {other.string()};
  form_.Action3Execute();
  EXPECT_EQ(ReadAll(dir_ / "missing-folder" / "t.vlm"),
            "3\r\n1\r\n1\r\n0\r\n3\r\n3\r\n1\r\n3\r\n3\r\n3\r\n");
  EXPECT_EQ(form_.ws.varCount, 1);
  EXPECT_FALSE(form_.Modified());
  EXPECT_TRUE(form_.FormCloseQuery());

  // Discard: goes on without writing.
  form_.StringGrid1.SetCell(1, 1, "0");
  host_.saveChoices = {SaveChoice::kDiscard};
  EXPECT_TRUE(form_.FormCloseQuery());
  EXPECT_EQ(ReadAll(other), "1\r\n1\r\n1\r\n0\r\n");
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

}  // namespace
}  // namespace velmor::app
