#include "report/result_summary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/truth_table.h"
#include "pipeline/minimize.h"
#include "report/shown_system.h"
#include "tests/reference/literal_search.h"
#include "tests/support/term_text.h"

namespace velmor::engine {
namespace {

using testing::HasSubstr;
using testing::Not;

using support::T;

// A truth table of n variables whose function k has the values funcs[k], one character per
// line in line order: '0', '1', or '-' for an empty cell.
class Pass {
 public:
  Pass(int n, const std::vector<std::string>& funcs, Method method) : method_(method) {
    ReadProblemSize(ws, std::to_string(n), std::to_string(funcs.size()));
    SizeTermLists(ws);
    LayOutTruthTable(ws, truth);
    for (std::size_t k = 0; k < funcs.size(); ++k)
      for (std::size_t r = 0; r < funcs[k].size(); ++r)
        if (funcs[k][r] != '-')
          truth.SetCell(n + static_cast<int>(k), static_cast<int>(r) + 1,
                        std::string(1, funcs[k][r]));
    ProgressReporter progress;
    ExtractTerms(ws, truth, result_, progress);
    if (method == Method::kDnf)
      RunDnfPath(ws, result_, nullptr, progress);
    else
      RunCnfPath(ws, result_, nullptr, progress);
  }
  std::string Text() const { return DescribeResult(ws, truth, method_); }

  Workspace ws;
  Sheet truth{1, 1, 0, 0, 64, 24};

 private:
  Method method_;
  Sheet result_{5, 5, 1, 1, 64, 24};
};

TEST(DescribeResult, XorInFull) {
  EXPECT_EQ(Pass(2, {"0110"}, Method::kDnf).Text(),
            "ДНФ системы по методу:\n"
            "f1 = ¬x2·x1 ∨ x2·¬x1\n"
            "Стоимость (пар «терм — функция»): 2\n"
            "Вариантов: 1, рассмотрено: 1\n"
            "Проверка по таблице истинности: верно\n");
  EXPECT_EQ(Pass(2, {"0110"}, Method::kCnf).Text(),
            "КНФ системы по методу:\n"
            "f1 = (x2 ∨ x1)·(¬x2 ∨ ¬x1)\n"
            "Сумм: 2, литералов в них: 4, пар «сумма — функция»: 2\n"
            "Проверка по таблице истинности: верно\n");
}

// The CNF counts name what they count, as the exact minimum's text beside them does: a sum that
// two functions share is one sum (its literals counted once) and two pairs.
TEST(DescribeResult, CnfCountsNameWhatTheyCount) {
  EXPECT_THAT(Pass(2, {"0110", "0110"}, Method::kCnf).Text(),
              testing::HasSubstr("Сумм: 2, литералов в них: 4, пар «сумма — функция»: 4\n"));
}

// A count of more than 40 digits is shown by its ends and its length; up to 40, whole.
TEST(DescribeResult, LongVariantCountsAreShortened) {
  Pass pass(2, {"0110"}, Method::kDnf);
  const std::string digits40(40, '7');
  pass.ws.variantCount = BigCount(digits40);
  EXPECT_THAT(pass.Text(), testing::HasSubstr("Вариантов: " + digits40 + ", рассмотрено"));
  for (const auto& [length, noun] : {std::pair{41, "цифры"}, std::pair{45, "цифр"}}) {
    const std::string digits =
        "123456789012" + std::string(static_cast<std::size_t>(length) - 18, '0') + "654321";
    pass.ws.variantCount = BigCount(digits);
    EXPECT_THAT(pass.Text(),
                testing::HasSubstr("Вариантов: 123456789012…654321 (число из " +
                                   std::to_string(length) + " " + noun + "), рассмотрено"));
  }
}

struct FormulaCase {
  const char* name;
  int n;
  std::vector<std::string> funcs;
  Method method;
  std::vector<std::string> lines;  // expected among the text's lines
};

const FormulaCase kFormulaCases[] = {
    {"one term", 3, {"00000001"}, Method::kDnf, {"f1 = x3·x2·x1"}},
    {"unspecified lines widen the term", 3, {"-0-0-0-1"}, Method::kDnf, {"f1 = x3·x2"}},
    {"one sum", 3, {"0-1-1-1-"}, Method::kCnf, {"f1 = x3 ∨ x2"}},
    {"single literals", 2, {"0011", "0101"}, Method::kDnf, {"f1 = x2", "f2 = x1"}},
    {"single-literal sums", 2, {"0011", "0101"}, Method::kCnf, {"f1 = x2", "f2 = x1"}},
    {"no 1 line: 0", 2, {"0000", "0110"}, Method::kDnf, {"f1 = 0", "f2 = ¬x2·x1 ∨ x2·¬x1"}},
    {"no 1 line, CNF mend: 0",
     2,
     {"0000", "0110"},
     Method::kCnf,
     {"f1 = 0", "f2 = (x2 ∨ x1)·(¬x2 ∨ ¬x1)"}},
    {"nothing specified: 0", 2, {"----"}, Method::kDnf, {"f1 = 0"}},
    {"nothing specified, CNF: 0", 2, {"----"}, Method::kCnf, {"f1 = 0"}},
    {"no 0 line, CNF: 1",
     2,
     {"1-11", "0110"},
     Method::kCnf,
     {"f1 = 1", "f2 = (x2 ∨ x1)·(¬x2 ∨ ¬x1)"}},
    // Every one-term has minimal terms: the method's own cover of f2 is shown, not the constant.
    {"no 0 line beside a function with one",
     2,
     {"0110", "-11-"},
     Method::kDnf,
     {"f1 = ¬x2·x1 ∨ x2·¬x1", "f2 = ¬x2·x1 ∨ x2·¬x1", "Стоимость (пар «терм — функция»): 4"}},
    // A shared term loses the function it shares: f1's x2·x1 is f2's too.
    {"shared term", 2, {"0001", "0111"}, Method::kDnf, {"f1 = x2·x1", "f2 = x1 ∨ x2"}},
};

// The names are the truth table's headers (an imported PLA's names) while the sheet is laid out
// for the workspace's counts; a header row of another shape gives the layout's names.
TEST(DescribeResult, NamesComeFromTheHeadersOfTheLaidOutTable) {
  {
    Pass pass(2, {"0110"}, Method::kDnf);
    pass.truth.SetCell(0, 0, "a");
    pass.truth.SetCell(2, 0, "sum");
    EXPECT_THAT(pass.Text(), HasSubstr("sum = ¬a·x1 ∨ a·¬x1\n"));
  }
  {
    Pass pass(2, {"0110"}, Method::kDnf);
    pass.truth.SetCell(0, 0, "x7");
    pass.truth.SetColCount(4);
    EXPECT_THAT(pass.Text(), HasSubstr("f1 = ¬x2·x1 ∨ x2·¬x1\n"));
  }
}

TEST(DescribeResult, Formulas) {
  for (const auto& c : kFormulaCases) {
    SCOPED_TRACE(c.name);
    const std::string text = Pass(c.n, c.funcs, c.method).Text();
    for (const auto& line : c.lines) EXPECT_THAT(text, HasSubstr(line + "\n"));
    EXPECT_THAT(text, HasSubstr("Проверка по таблице истинности: верно\n"));
  }
}

TEST(DescribeResult, OneTermsWithoutMinimalTermsAreMendedInTheTextOnly) {
  // Lines 00 and 11 hold only f2, which has no 0 line: no clause, no minimal term, no variant.
  Pass pass(2, {"0110", "1111"}, Method::kDnf);
  EXPECT_EQ(pass.ws.variantCount, 0);
  EXPECT_EQ(pass.ws.bestCost, 4 * 2);
  EXPECT_TRUE(pass.ws.chosen.terms.empty());
  const Workspace before = pass.ws;
  const std::string text = pass.Text();
  EXPECT_EQ(text,
            "ДНФ системы по методу:\n"
            "f1 = ¬x2·x1 ∨ x2·¬x1\n"
            "f2 = 1\n"
            "Стоимость (пар «терм — функция»): 2\n"
            "Вариантов: 0 — у единичных наборов 00, 11 нет минимальных термов (ни одна их "
            "функция не принимает значение 0).\n"
            "Показан результат, в котором функции без нулевых значений равны 1, а термы "
            "остальных выбраны тем же поиском по прочим наборам: вариантов 1, рассмотрено: 1\n"
            "Проверка по таблице истинности: верно\n");
  EXPECT_EQ(pass.ws.variantCount, before.variantCount);
  EXPECT_EQ(pass.ws.bestVariant, before.bestVariant);
  EXPECT_EQ(pass.ws.minCount, before.minCount);
}

TEST(DescribeResult, MendedSearchIsTheSearchOverTheOtherOneTerms) {
  // f1 = 1 on every line; one-terms that hold only f1 have no minimal term. The text shows the
  // literal search over the other one-terms, with f1 left out of their sets.
  Pass pass(3, {"11111111", "01101001", "0111-110"}, Method::kDnf);
  ASSERT_EQ(pass.ws.variantCount, 0);
  Workspace reduced = pass.ws;
  reduced.ones.clear();
  reduced.minCount.clear();
  std::vector<std::vector<Ttabl>> lists;
  for (int i = 0; i < pass.ws.onesCount; ++i) {
    const auto u = static_cast<std::size_t>(i);
    if (pass.ws.minCount[u] == 0) continue;
    reduced.ones.push_back({pass.ws.ones[u].bits, pass.ws.ones[u].funcs & ~FuncSet{1}});
    reduced.minCount.push_back(pass.ws.minCount[u]);
    lists.push_back(pass.ws.minTable.Column(i));
  }
  reduced.onesCount = static_cast<std::int32_t>(lists.size());
  reduced.minTable.Reset(reduced.onesCount);
  for (std::size_t i = 0; i < lists.size(); ++i)
    reduced.minTable.Column(static_cast<int>(i)) = lists[i];
  const auto literal = reference::LiteralSearch(reduced, 100000);
  ASSERT_TRUE(literal.has_value());
  // f3: the one-terms 011, 101 and 110 each list two terms of two literals, in this order:
  // 01x 0x1, 10x x01, 1x0 x10. Cost 7 needs the minterms 001 and 010 (kept for f2) inside
  // chosen terms of f3; the first such variant takes 1x0 (first), then x01, then 01x.
  std::string text = pass.Text();
  const auto examined = text.find("рассмотрено: ");
  ASSERT_NE(examined, std::string::npos);
  text.replace(examined, text.find('\n', examined) - examined, "рассмотрено: N");
  EXPECT_EQ(literal->variantCount, 8);
  EXPECT_EQ(literal->bestCost, 7);
  EXPECT_EQ(text,
            "ДНФ системы по методу:\n"
            "f1 = 1\n"
            "f2 = ¬x3·¬x2·x1 ∨ ¬x3·x2·¬x1 ∨ x3·¬x2·¬x1 ∨ x3·x2·x1\n"
            "f3 = ¬x3·x2 ∨ ¬x2·x1 ∨ x3·¬x1\n"
            "Стоимость (пар «терм — функция»): 7\n"
            "Вариантов: 0 — у единичных наборов 000 нет минимальных термов (ни одна их функция "
            "не принимает значение 0).\n"
            "Показан результат, в котором функции без нулевых значений равны 1, а термы "
            "остальных выбраны тем же поиском по прочим наборам: вариантов 8, рассмотрено: N\n"
            "Проверка по таблице истинности: верно\n");
  // The literal search over the other one-terms keeps f3 on the same terms.
  std::vector<std::string> f3;
  for (std::size_t i = 0; i < literal->chosen.terms.size(); ++i)
    if (literal->chosen.sets[i] >> 2 & 1u)
      f3.push_back(ToText(literal->chosen.terms[i].lits, 3, TermStyle::kList));
  EXPECT_THAT(f3, testing::ElementsAre("01x", "x01", "1x0"));
}

TEST(DescribeResult, CheckCatchesAWrongDnf) {
  Pass pass(2, {"0110"}, Method::kDnf);
  pass.ws.chosen.terms[0].lits = T("11");
  EXPECT_THAT(pass.Text(),
              HasSubstr("f1 = x2·x1 ∨ x2·¬x1\n"
                        "Стоимость (пар «терм — функция»): 2\n"
                        "Вариантов: 1, рассмотрено: 1\n"
                        "Проверка по таблице истинности: НЕВЕРНО — результат расходится с "
                        "таблицей в 2 значениях. Это ошибка программы.\n"
                        "  f1, строка 2 (x2=0, x1=1): в таблице 1, по формуле 0\n"
                        "  f1, строка 4 (x2=1, x1=1): в таблице 0, по формуле 1\n"));
}

TEST(DescribeResult, CheckCatchesAWrongCnf) {
  Pass pass(2, {"0110"}, Method::kCnf);
  pass.ws.zeros[0].funcs = 0;
  const std::string text = pass.Text();
  EXPECT_THAT(text, HasSubstr("f1 = ¬x2 ∨ ¬x1\n"));
  EXPECT_THAT(text, HasSubstr("  f1, строка 1 (x2=0, x1=0): в таблице 0, по формуле 1\n"));
  EXPECT_THAT(text, Not(HasSubstr("верно")));
}

TEST(DescribeResult, ManyFailuresAreCounted) {
  Pass pass(5, {"01010101010101010101010101010101"}, Method::kDnf);
  ASSERT_THAT(pass.Text(), HasSubstr("f1 = x1\n"));
  for (Ttabl& t : pass.ws.chosen.terms) t.lits = T("xxxx0");
  const std::string text = pass.Text();
  EXPECT_THAT(text, HasSubstr("в 32 значениях"));
  EXPECT_THAT(text, HasSubstr("  f1, строка 20 "));
  EXPECT_THAT(text, Not(HasSubstr("  f1, строка 21 ")));
  EXPECT_THAT(text, HasSubstr("  … и ещё 12\n"));
}

TEST(DescribeResult, FailuresOfSeveralFunctionsListedByLine) {
  // Both functions on the term x2·x1 (line 4) alone: f1 fails on lines 2, 3 and 4, f2 on line 2.
  // Listed by line, then by function.
  Pass pass(2, {"0110", "0101"}, Method::kDnf);
  ASSERT_THAT(pass.Text(), HasSubstr("верно"));
  for (Ttabl& t : pass.ws.chosen.terms) t.lits = T("11");
  for (FuncSet& f : pass.ws.chosen.sets) f = 3;
  EXPECT_THAT(pass.Text(), HasSubstr("в 4 значениях. Это ошибка программы.\n"
                                     "  f1, строка 2 (x2=0, x1=1): в таблице 1, по формуле 0\n"
                                     "  f2, строка 2 (x2=0, x1=1): в таблице 1, по формуле 0\n"
                                     "  f1, строка 3 (x2=1, x1=0): в таблице 1, по формуле 0\n"
                                     "  f1, строка 4 (x2=1, x1=1): в таблице 0, по формуле 1\n"));
}

TEST(EvaluateLines, SameAsEvaluateOnEveryLine) {
  // Random formulas of 0 to 7 variables, with parts of every size, constants included.
  std::mt19937 rng(29);
  int constants = 0, parts = 0;
  for (int round = 0; round < 400; ++round) {
    const int n = std::uniform_int_distribution<int>(0, 7)(rng);
    ShownFormula f;
    f.constant = round % 10 == 0;
    f.value = round % 20 == 0;
    constants += f.constant ? 1 : 0;
    const int count = std::uniform_int_distribution<int>(0, 6)(rng);
    for (int i = 0; i < count && !f.constant; ++i) {
      Term t;
      for (int p = 0; p < n; ++p)
        t.Set(p, std::uniform_int_distribution<int>(-1, 1)(rng) < 0
                     ? kAbsent
                     : std::uniform_int_distribution<int>(0, 1)(rng));
      f.parts.push_back(t);
      ++parts;
    }
    for (const Method method : {Method::kDnf, Method::kCnf}) {
      SCOPED_TRACE(testing::Message() << "round " << round << " n " << n);
      const std::vector<std::uint8_t> values = EvaluateLines(f, method, n);
      ASSERT_EQ(values.size(), std::size_t{1} << n);
      for (std::uint32_t r = 0; r < values.size(); ++r)
        ASSERT_EQ(values[r], Evaluate(f, method, LineTerm(r, n)) ? 1 : 0) << "line " << r;
    }
  }
  EXPECT_GT(constants, 0);
  EXPECT_GT(parts, 0);
}

TEST(DescribeResult, RandomTablesCheckOut) {
  // Whatever the table, the shown system agrees with it on every specified line.
  std::mt19937 rng(11);
  for (int round = 0; round < 200; ++round) {
    const int n = std::uniform_int_distribution<int>(1, 6)(rng);
    const int m = std::uniform_int_distribution<int>(1, 3)(rng);
    std::vector<std::string> funcs(static_cast<std::size_t>(m));
    for (std::string& f : funcs)
      for (int r = 0; r < (1 << n); ++r) f += "01-1"[std::uniform_int_distribution<int>(0, 3)(rng)];
    for (const Method method : {Method::kDnf, Method::kCnf}) {
      SCOPED_TRACE(testing::Message()
                   << "round " << round << (method == Method::kDnf ? " DNF" : " CNF"));
      EXPECT_THAT(Pass(n, funcs, method).Text(),
                  HasSubstr("Проверка по таблице истинности: верно\n"));
    }
  }
}

}  // namespace
}  // namespace velmor::engine
