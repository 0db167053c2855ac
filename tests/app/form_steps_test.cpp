#include "tests/app/form_fixture.h"

namespace velmor::app {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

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

// Every failure of the step 1 -> 2 transition: its message, which names the field, and nothing
// changed: both numbers are read and checked before either is stored, so the workspace, the
// sheet and every control stay as they were (step 1, Back and Save As disabled as at start).
struct FailureCase {
  std::string_view n, m, message;
};
constexpr FailureCase kFailures[] = {
    {"abc", "1", "Кол-во переменных: 'abc' — не целое число"},
    {"", "1", "Кол-во переменных не указано"},
    {"2", "x", "Кол-во функций: 'x' — не целое число"},
    {"2", " ", "Кол-во функций не указано"},
    {"-1", "3", "Кол-во переменных не может быть меньше 0"},
    {"-4", "1", "Кол-во переменных не может быть меньше 0"},
    {"2", "0", "Кол-во функций не может быть меньше 1"},
    {"3", "-2", "Кол-во функций не может быть меньше 1"},
    {"0", "-1", "Кол-во функций не может быть меньше 1"},
    {"-2147483648", "-1", "Кол-во переменных не может быть меньше 0"},
    {"$80000000", "$80000000", "Кол-во переменных не может быть меньше 0"},
    {"17", "1", "Кол-во переменных не может быть больше 16"},
    {"2", "65", "Кол-во функций не может быть больше 64"},
};

TEST_F(FormTest, StepOneFailuresChangeNothing) {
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
    const std::uint64_t revision = form.StringGrid1.Revision();
    EXPECT_THAT([&] { form.Button1Click(); }, ThrowsMessage<AppError>(StrEq(c.message)));
    EXPECT_EQ(form.ws.step, 1);
    ExpectStates(form, "-mensas -Button2 +Edit1 +Label2 -StringGrid1");
    EXPECT_EQ(form.ws.varCount, 5);
    EXPECT_EQ(form.ws.funcCount, 7);
    EXPECT_EQ(form.ws.lineCount, 99);
    EXPECT_TRUE(form.ws.ones.empty());
    EXPECT_EQ(form.StringGrid1.Revision(), revision);
    EXPECT_EQ(form.StringGrid1.FixedRows(), 1);
    EXPECT_EQ(form.Edit1.text, c.n);

    // Corrected numbers: Next builds their table.
    form.Edit1.text = "3";
    form.Edit2.text = "1";
    form.Button1Click();
    EXPECT_EQ(form.ws.step, 2);
    ExpectStates(form, "+StringGrid1 -Edit1 -StringGrid2 +Button2 +mensas");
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

// Another size keeps each value by its meaning (the same line, the same function) and leaves
// nothing of the old table in the wrong place, also beyond the counts.
TEST_F(FormTest, AnotherSizeKeepsValuesByMeaning) {
  Next("3", "2");
  Fill({"a1", "b1", "a2", "b2", "a3", "b3", "a4", "b4", "a5", "b5", "a6", "b6", "a7", "b7", "a8",
        "b8"});
  form_.Button2Click();
  host_.saveChoices.push_back(SaveChoice::kDiscard);  // lines 4 to 7 go
  Next("2", "2");
  EXPECT_THAT(host_.calls, ElementsAre("ask"));
  const Sheet& grid = form_.StringGrid1;
  EXPECT_EQ(grid.ColCount(), 4);
  EXPECT_EQ(grid.RowCount(), 5);
  EXPECT_THAT(Row(grid, 0, 4), ElementsAre("x2", "x1", "f1", "f2"));
  EXPECT_THAT(Row(grid, 2, 4), ElementsAre("0", "1", "a2", "b2"));
  EXPECT_THAT(Row(grid, 4, 4), ElementsAre("1", "1", "a4", "b4"));
  EXPECT_EQ(grid.Cell(4, 8), "");
  EXPECT_TRUE(form_.Modified());
  form_.Button2Click();
  Next("3", "2");
  EXPECT_THAT(Row(form_.StringGrid1, 4, 5), ElementsAre("0", "1", "1", "a4", "b4"));
  EXPECT_THAT(Row(form_.StringGrid1, 8, 5), ElementsAre("1", "1", "1", "", ""));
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

// A cancelled step goes back to the screen it started from: the truth table, or the
// difference table with the method choice; "Другой способ" waits for a result.
TEST_F(FormTest, CancelGoesBackToTheScreenItStartedFrom) {
  Next("2", "1");
  Fill({"0", "1", "1", "0"});
  host_.onProgress = [](std::string_view) { return ProgressAnswer::kCancel; };
  EXPECT_THAT([&] { form_.Button1Click(); }, ThrowsMessage<AppError>(StrEq(msg::kCancelled)));
  EXPECT_EQ(form_.ws.step, 2);
  ExpectStates(form_, "+StringGrid1 -StringGrid2 -RadioGroup1 +Button1 +Button2");
  EXPECT_EQ(host_.calls.back(), "work finished");

  host_.onProgress = nullptr;
  form_.Button1Click();
  ASSERT_EQ(form_.ws.step, 3);
  host_.onProgress = [](std::string_view) { return ProgressAnswer::kCancel; };
  EXPECT_THROW(form_.Button1Click(), AppError);
  EXPECT_EQ(form_.ws.step, 3);
  ExpectStates(form_, "+StringGrid2 +RadioGroup1 -Memo1 +Button1 +Button2 -menother");
  EXPECT_EQ(host_.calls.back(), "work finished");
  host_.onProgress = nullptr;
  form_.Button1Click();
  EXPECT_EQ(form_.ws.step, 4);
  ExpectStates(form_, "+Memo1 +menother");
}

TEST_F(FormTest, CancelAfterTheClauseListsShowsTheChoiceAgain) {
  Next("2", "1");
  Fill({"0", "1", "1", "0"});
  form_.Button1Click();
  // Go on until the choice is hidden, then stop at the next report.
  bool hidden = false;
  host_.onProgress = [&](std::string_view) {
    hidden = hidden || !form_.RadioGroup1.visible;
    return hidden ? ProgressAnswer::kCancel : ProgressAnswer::kGoOn;
  };
  EXPECT_THROW(form_.Button1Click(), AppError);
  EXPECT_TRUE(hidden);
  EXPECT_EQ(form_.ws.step, 3);
  ExpectStates(form_, "+RadioGroup1 -Memo1 +Button1");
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
  EXPECT_EQ(form_.ws.step, 2);  // back at the truth table, as the step began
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
