// The phases from the truth table to the minimal terms and the CNF merge, on small tables whose
// every sheet text is known.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/absorption.h"
#include "engine/cnf_path.h"
#include "engine/expansion.h"
#include "engine/limits.h"
#include "pipeline/minimize.h"
#include "tests/support/term_text.h"
#include "workspace/app_error.h"
#include "workspace/index.h"

namespace velmor::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Pair;
using ::testing::ThrowsMessage;
using Rows = std::vector<std::string>;

using support::Rec;

std::vector<Ttabl> Clauses(const std::vector<std::string>& texts) {
  std::vector<Ttabl> out;
  for (const auto& t : texts) out.push_back(Rec(t));
  return out;
}

std::vector<std::string> MinimalTexts(const std::vector<std::string>& clauses, int n) {
  ProgressReporter progress;
  const auto list = Clauses(clauses);
  const ProductSummary s = SummarizeProducts(list, n, progress);
  std::vector<std::string> texts;
  ForEachMinimalProduct(
      list, n, s.minLits, [&](Term t) { texts.push_back(ToText(t, n, TermStyle::kList)); },
      progress);
  EXPECT_EQ(s.count, texts.size());
  return texts;
}

class PhasesTest : public ::testing::Test {
 protected:
  // One string per function, one character per truth-table line (line 0 first): the cell
  // text, '.' for an empty cell.
  void Load(int n, const std::vector<std::string>& funcs) {
    const int m = static_cast<int>(funcs.size()), lines = 1 << n;
    ws_.varCount = n;
    ws_.funcCount = m;
    ws_.lineCount = lines;
    ws_.ones.resize(Ix(lines));
    ws_.zeros.resize(Ix(lines));
    truth_ = velmor::Sheet(n + m, lines + 1, n, 1, 20, 20);
    for (int k = 0; k < m; ++k)
      for (int r = 0; r < lines; ++r)
        truth_.SetCell(n + k, r + 1,
                       funcs[Ix(k)][Ix(r)] == '.' ? "" : funcs[Ix(k)].substr(Ix(r), 1));
  }
  void Extract() { ExtractTerms(ws_, truth_, result_, progress_); }
  void Dnf() {
    Extract();
    RunDnfPath(ws_, result_, {}, progress_);
  }
  void Cnf() {
    Extract();
    RunCnfPath(ws_, result_, {}, progress_);
  }
  // Every row of the result sheet within its counts, cells joined by '|'.
  Rows Dump() const {
    Rows rows;
    for (int r = 0; r < result_.RowCount(); ++r) {
      std::string row;
      for (int c = 0; c < result_.ColCount(); ++c) row += (c ? "|" : "") + result_.Cell(c, r);
      rows.push_back(row);
    }
    return rows;
  }
  std::vector<std::string> MinTexts(int col) const {
    std::vector<std::string> texts;
    for (const Ttabl& t : ws_.minTable.Column(col))
      texts.push_back(ToText(t.lits, ws_.varCount, TermStyle::kList));
    return texts;
  }

  Workspace ws_;
  velmor::Sheet truth_{1, 1, 0, 0, 20, 20};
  velmor::Sheet result_{5, 5, 1, 1, 64, 24};
  ProgressReporter progress_;
};

// n = 2, m = 1, f1 = 1 at 01 and 10, 0 at 00 and 11.
const std::vector<std::string> kXor = {"0110"};

TEST_F(PhasesTest, XorDifferenceTable) {
  Load(2, kXor);
  Extract();
  EXPECT_THAT(Dump(), ElementsAre("|01|10|", "11|-1|1-|1", "00|0-|-0|1", "|1|1|"));
  EXPECT_EQ(ws_.clauseRows, 1);
  ASSERT_EQ(ws_.diffTable.Rows(), 2);
  ASSERT_EQ(ws_.diffTable.Cols(), 2);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      EXPECT_EQ(ws_.diffTable.At(i, j).rank, 1);
      EXPECT_EQ(ws_.diffTable.At(i, j).active, 1);
    }
}

struct SheetCase {
  const char* name;
  int n;
  std::vector<std::string> funcs;
  Rows sheet;
};

TEST_F(PhasesTest, DifferenceTableCases) {
  const SheetCase cases[] = {
      {"one pair, n = 3", 3, {"....01.."}, {"|101|", "011|--1|1", "|1|"}},
      {"a line in both lists pairs with itself to nothing",
       1,
       {"1.", "01"},
       {"|0|1|", "1||1|2", "|1|2|"}},
      {"two shared functions, one clause", 1, {"01", "01"}, {"|1|", "1|1|12", "|12|"}},
      {"no value at all", 2, {"...."}, {"|", "|"}},
      {"only zeros", 1, {"00"}, {"|", "1|1", "0|1", "|"}},
      {"only ones", 1, {"11"}, {"|0|1|", "|1|1|"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.n, c.funcs);
    result_ = velmor::Sheet(5, 5, 1, 1, 64, 24);
    Extract();
    EXPECT_THAT(Dump(), ElementsAreArray(c.sheet));
    EXPECT_EQ(ws_.clauseRows, 1);
  }
}

TEST_F(PhasesTest, OnlyTextsThatConvertTo0Or1AreValues) {
  Load(3, {"........"});
  const char* texts[] = {" 1", "3", "2", "-1", "a", "0x1", "$0", "1 "};
  for (int r = 0; r < 8; ++r) truth_.SetCell(3, r + 1, texts[r]);
  Extract();
  // ones: 000 (" 1") and 101 ("0x1"); zeros: 110 ("$0"); "1 " fails on its trailing blank
  EXPECT_THAT(Dump(), ElementsAre("|000|101|", "001|00-|-01|1", "|1|1|"));
}

TEST_F(PhasesTest, FunctionListsAreInFunctionOrder) {
  std::vector<std::string> funcs(11, "..");
  funcs[1] = "1.";
  funcs[10] = "1.";
  Load(1, funcs);
  Extract();
  EXPECT_EQ(result_.Cell(1, 1), "211");
}

TEST_F(PhasesTest, XorDnf) {
  Load(2, kXor);
  Dnf();
  EXPECT_THAT(Dump(), ElementsAre("|01|10|", "11|-1|1-|1", "00|0-|-0|1", "|1|1|", "|x1|1x|",
                                  "|0x|x0|", "|1|1|", "|01|10|"));
  EXPECT_EQ(ws_.clauseRows, 3);
  EXPECT_EQ(ws_.minRows, 1);
  EXPECT_THAT(ws_.clauseCount, ElementsAre(2, 2));
  EXPECT_THAT(ws_.minLits, ElementsAre(2, 2));
}

TEST_F(PhasesTest, ClausesListedComesBeforeTheFunctionLists) {
  Load(2, kXor);
  Extract();
  int calls = 0;
  RunDnfPath(
      ws_, result_,
      [&] {
        ++calls;
        EXPECT_EQ(result_.RowCount(), 6);
        EXPECT_EQ(ws_.clauseRows, 2);
        EXPECT_EQ(result_.Cell(1, 5), "0x");
        EXPECT_EQ(result_.Cell(1, 6), "");
      },
      progress_);
  EXPECT_EQ(calls, 1);
}

struct ListCase {
  const char* name;
  int n;
  std::vector<std::string> funcs;
  std::vector<std::vector<std::string>> clauses;  // surviving clauses of each column
  int clauseRows;
  int rowCount;
};

TEST_F(PhasesTest, AbsorptionAndClauseLists) {
  const ListCase cases[] = {
      // 011 against 000 (-11, rank 2) and 001 (-1-, rank 1, in the later row)
      {"absorbed by a later row of lower rank", 3, {"00.1...."}, {{"x1x"}}, 2, 6},
      {"one literal absorbs all that hold it", 3, {".000...1"}, {{"1xx"}}, 2, 7},
      {"no clause anywhere", 1, {"11"}, {{}, {}}, 2, 4},
      // columns with 1, 3 and 2 surviving clauses; R = 4
      {"growth 1, 3, 2",
       3,
       {"10......", "0..1.00.", ".....001"},
       {{"xx0"}, {"x11", "01x", "0x1"}, {"x1x", "xx1"}},
       4,
       10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    result_ = velmor::Sheet(5, 5, 1, 1, 64, 24);
    Load(c.n, c.funcs);
    Extract();
    const int rows = ws_.zerosCount;
    AbsorbClauses(ws_, Method::kDnf, progress_);
    ListClauses(ws_, result_, Method::kDnf);
    ListColumnFunctions(ws_, result_, Method::kDnf);
    EXPECT_EQ(ws_.clauseRows, c.clauseRows);
    EXPECT_EQ(result_.RowCount(), c.rowCount);
    for (std::size_t col = 0; col < c.clauses.size(); ++col) {
      const int line = static_cast<int>(col) + 1;
      std::vector<std::string> listed;
      for (int r = rows + 2; r < rows + ws_.clauseRows + 1; ++r)
        if (!result_.Cell(line, r).empty()) listed.push_back(result_.Cell(line, r));
      EXPECT_THAT(listed, ElementsAreArray(c.clauses[col]));
      EXPECT_EQ(ws_.clauseCount[col], static_cast<int>(c.clauses[col].size()));
      EXPECT_EQ(result_.Cell(line, rows + ws_.clauseRows + 1), FunctionList(ws_.ones[col].funcs));
    }
  }
}

struct ExpansionCase {
  int n;
  std::vector<std::string> clauses;
  std::vector<std::string> minimal;
};

TEST(Expansion, MinimalTermsInListingOrder) {
  const ExpansionCase cases[] = {
      {3, {"1x0"}, {"1xx", "xx0"}},
      {3, {"11x", "1x1"}, {"1xx"}},
      {4, {"11xx", "1x1x", "x11x"}, {"11xx", "1x1x", "1x1x", "11xx", "x11x", "x11x"}},
      // as many clauses as variables: every final term still counts
      {3, {"11x", "1x1", "x11"}, {"11x", "1x1", "1x1", "11x", "x11", "x11"}},
      {4, {"11xx", "1x1x", "x1x1", "xx11"}, {"1xx1", "x11x"}},
      {1, {"1"}, {"1"}},
      {3, {"0x1", "x01"}, {"xx1"}},  // the second choice may fall inside the first
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.clauses));
    EXPECT_THAT(MinimalTexts(c.clauses, c.n), ElementsAreArray(c.minimal));
  }
}

TEST(Expansion, CountsRepeatsWithoutListingThem) {
  // Every pair of n positions as a clause: the fewest literals are n - 1, and each of the n
  // minimal terms occurs 2^((n-1)(n-2)/2) times.
  for (int n : {4, 5, 6}) {
    SCOPED_TRACE(n);
    std::vector<std::string> pairs;
    for (int a = 0; a < n; ++a)
      for (int b = a + 1; b < n; ++b) {
        std::string t(Ix(n), 'x');
        t[Ix(a)] = t[Ix(b)] = '1';
        pairs.push_back(t);
      }
    const std::vector<std::string> listed = MinimalTexts(pairs, n);
    std::map<std::string, int> each;
    for (const auto& t : listed) ++each[t];
    ASSERT_EQ(each.size(), Ix(n));
    for (const auto& [term, count] : each) {
      EXPECT_EQ(std::ranges::count(term, 'x'), 1);
      EXPECT_EQ(count, 1 << ((n - 1) * (n - 2) / 2));
    }
  }
}

TEST(Expansion, AClauseWithoutLiteralLeavesNoProduct) {
  ProgressReporter progress;
  const auto list = Clauses({"1x", "xx"});
  const ProductSummary s = SummarizeProducts(list, 2, progress);
  EXPECT_EQ(s.minLits, 2);
  EXPECT_EQ(s.count, 0u);
}

TEST_F(PhasesTest, ThirtyTwoMinimalTermsOfOneColumn) {
  // 1111 against the six lines with two ones: clauses 11xx, 1x1x, 1xx1, x11x, x1x1, xx11.
  Load(4, {"...0.00..00.0..1"});
  Dnf();
  ASSERT_THAT(ws_.clauseCount, ElementsAre(6));
  EXPECT_EQ(ws_.minLits[0], 3);
  EXPECT_EQ(ws_.minCount[0], 32);
  EXPECT_EQ(ws_.minRows, 32);
  const auto texts = MinTexts(0);
  EXPECT_EQ(texts.front(), "111x");
  std::map<std::string, int> each;
  for (const auto& t : texts) ++each[t];
  EXPECT_THAT(each,
              ElementsAre(Pair("111x", 8), Pair("11x1", 8), Pair("1x11", 8), Pair("x111", 8)));
  EXPECT_EQ(result_.RowCount(), 6 + 7 + 32 + 2);
  EXPECT_EQ(result_.Cell(1, 6 + 7 + 32 + 1), texts.back());
  for (const Ttabl& t : ws_.minTable.Column(0)) EXPECT_EQ(t.rank, 3);
}

TEST_F(PhasesTest, NoCutRuleWithAsManyClausesAsVariables) {
  Load(4, {"...0.0....0.0..1"});
  Dnf();
  EXPECT_THAT(MinTexts(0), ElementsAre("1xx1", "x11x"));
}

TEST_F(PhasesTest, MinimalTermBlockGrowsWithTheLongestList) {
  // Columns with 2, 6 and 3 minimal terms, written after clause lists the test sets up.
  ws_.varCount = 4;
  ws_.onesCount = 3;
  ws_.zerosCount = 3;
  ws_.clauseRows = 3;
  ws_.clauseCount = {1, 3, 1};
  ws_.clauseTable.Reset(3);
  ws_.clauseTable.Column(0) = Clauses({"1x0x"});
  ws_.clauseTable.Column(1) = Clauses({"11xx", "1x1x", "x11x"});
  ws_.clauseTable.Column(2) = Clauses({"110x"});
  result_.SetRowCount(3 + 3 + 2);
  ExpandColumns(ws_, result_, Method::kDnf, progress_);
  EXPECT_THAT(ws_.minCount, ElementsAre(2, 6, 3));
  EXPECT_EQ(ws_.minRows, 6);
  EXPECT_EQ(result_.RowCount(), 3 + 3 + 8);
  EXPECT_EQ(result_.Cell(1, 8), "1xxx");  // R + clauseRows + t + 1
  EXPECT_EQ(result_.Cell(1, 9), "xx0x");
  EXPECT_EQ(result_.Cell(2, 13), "x11x");
  EXPECT_EQ(result_.Cell(3, 10), "xx0x");
}

TEST_F(PhasesTest, XorCnf) {
  Load(2, kXor);
  Cnf();
  EXPECT_THAT(Dump(), ElementsAre("|01|10||||||", "11|-1|1-|1|x1|1x|1|11|1",
                                  "00|0-|-0|1|0x|x0|1|00|1", "|1|1||||||"));
}

TEST_F(PhasesTest, CnfMergeTakesTheFunctionFromTheFirstOfEqualTerms) {
  Load(2, {"0001"});
  Cnf();
  EXPECT_THAT(Dump(), ElementsAre("|11||||||", "11|11|1|11|1|1x|x1|", "10|1-|1|1x|1|1x||1",
                                  "01|-1|1|x1|1|x1||1", "|1||||||"));
  EXPECT_EQ(ws_.zeros[0].funcs, 0u);
}

TEST_F(PhasesTest, CnfMergeTakesTheFunctionFromTheLongerTerm) {
  Load(2, {"011.", "00.1"});
  Cnf();
  EXPECT_THAT(Dump(), ElementsAre("|01|10|11||||||", "11|-1|1-|11|12|x1|1x|12|11|1",
                                  "10|||1-|2|1x||2|1x|2", "|1|1|2||||||"));
  EXPECT_EQ(ws_.zeros[0].funcs, 1u);
  EXPECT_EQ(ws_.zeros[1].funcs, 2u);
}

TEST_F(PhasesTest, CnfColumnCounts) {
  struct Case {
    const char* name;
    std::vector<std::string> funcs;
    int colCount, clauseRows, minRows;
  } cases[] = {
      {"no zero-terms: O + 5", {"11"}, 2 + 5, 2, 0},
      {"no zero-term has a clause: C = 1, M = 0", {"1.", ".0"}, 1 + 5, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    result_ = velmor::Sheet(5, 5, 1, 1, 64, 24);
    Load(1, c.funcs);
    Cnf();
    EXPECT_EQ(result_.ColCount(), c.colCount);
    EXPECT_EQ(ws_.clauseRows, c.clauseRows);
    EXPECT_EQ(ws_.minRows, c.minRows);
    if (ws_.zerosCount == 1) {
      EXPECT_EQ(result_.Cell(4, 1), "2");  // before the merge, at O + 3
      EXPECT_EQ(result_.Cell(5, 1), "2");  // after it, at O + 4
    }
  }
}

TEST_F(PhasesTest, ZeroTermWithoutClausesAfterAnEarlierPass) {
  Load(2, {"00.1"});
  Cnf();
  ASSERT_EQ(ws_.minCount[0], 2);
  // Second pass: line 00 is a zero-term of f2 only, which no one-term has.
  truth_ = velmor::Sheet(4, 5, 2, 1, 20, 20);
  ws_.funcCount = 2;
  const char* f1[] = {"", "0", "", "1"};
  const char* f2[] = {"0", "", "", ""};
  for (int r = 0; r < 4; ++r) {
    truth_.SetCell(2, r + 1, f1[r]);
    truth_.SetCell(3, r + 1, f2[r]);
  }
  Cnf();
  EXPECT_THAT(Dump(), ElementsAre("|11|||||", "11||2||2||2", "10|1-|1|1x|1|1x|1", "|1|||||"));
  EXPECT_EQ(ws_.minCount[0], 0);
  EXPECT_TRUE(ws_.minTable.Column(0).empty());
  EXPECT_EQ(ws_.zeros[0].funcs, 2u);
}

TEST(TransposeDiffTable, TurnsOverOnlyAtItsOwnCounts) {
  // Two one-terms and three zero-terms over 3 variables, one pair without a shared function.
  auto terms = std::make_shared<TermLists>();
  terms->ones = {{LineTerm(1, 3), 1}, {LineTerm(6, 3), 3}};
  terms->zeros = {{LineTerm(0, 3), 1}, {LineTerm(7, 3), 2}, {LineTerm(5, 3), 3}};
  struct Case {
    int rowCount, colCount;
    bool turns;
  } cases[] = {{3, 2, true}, {2, 3, false}, {3, 1, false}, {-1, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rowCount << " x " << c.colCount);
    DiffTable table;
    table.Reset(terms);
    TransposeDiffTable(table, c.rowCount, c.colCount);
    ASSERT_EQ(table.Transposed(), c.turns);
    ASSERT_EQ(table.Rows(), c.turns ? 2 : 3);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 2; ++j) {
        const Ttabl rec = DifferenceClause(terms->ones[Ix(j)], terms->zeros[Ix(i)]);
        EXPECT_EQ(c.turns ? table.At(j, i) : table.At(i, j), rec) << i << "," << j;
      }
  }
  DiffTable table;
  table.Reset(terms);
  TransposeDiffTable(table, 3, 2);
  TransposeDiffTable(table, 2, 3);  // back, at the turned table's counts
  EXPECT_FALSE(table.Transposed());
  EXPECT_EQ(table.At(1, 0).active, 0);  // zero-term 7 and one-term 1 share no function
  // Zero-term 101 and one-term 110 differ at the last two positions, where 110 holds 1 and 0.
  EXPECT_EQ(ToText(table.At(2, 1).lits, 3, TermStyle::kDiff), "-10");
  EXPECT_EQ(table.At(2, 1).rank, 2);
  EXPECT_EQ(table.At(2, 1).active, 1);
}

TEST_F(PhasesTest, ClauseWithoutLiteralAfterAChangedVariableCount) {
  // The sheet was built for n = 2 and a failed step left n = 1: lines 01 and 11 both read as 1.
  Load(1, {"..", ".."});
  ws_.funcCount = 1;
  ws_.lineCount = 4;
  ws_.ones.resize(4);
  ws_.zeros.resize(4);
  truth_ = velmor::Sheet(3, 5, 2, 1, 20, 20);
  truth_.SetCell(1, 2, "1");
  truth_.SetCell(1, 4, "0");
  Dnf();
  EXPECT_THAT(Dump(), ElementsAre("|1|", "0|-|1", "|1|", "|x|", "|1|"));
  EXPECT_EQ(ws_.diffTable.At(0, 0).rank, 0);
  EXPECT_THAT(ws_.clauseCount, ElementsAre(1));
  EXPECT_THAT(ws_.minCount, ElementsAre(0));
  EXPECT_EQ(ws_.minRows, 0);
}

TEST_F(PhasesTest, OddSizesFinishWithoutFault) {
  struct Case {
    int n, m, lines;
  } cases[] = {{-1, 2, 8}, {4, 1, 8}, {0, 3, 8}, {3, 0, 8}, {2, 1, 0}, {3, -2, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "n=" << c.n << " m=" << c.m << " N=" << c.lines);
    truth_ = velmor::Sheet(6, 9, 1, 1, 20, 20);
    for (int r = 1; r <= 8; ++r)
      for (int col = 0; col < 6; ++col) truth_.SetCell(col, r, std::to_string(r * (col + 1) % 3));
    for (bool cnf : {false, true}) {
      ws_ = Workspace{};
      ws_.varCount = c.n;
      ws_.funcCount = c.m;
      ws_.lineCount = c.lines;
      ws_.ones.resize(Ix(c.lines));
      ws_.zeros.resize(Ix(c.lines));
      result_ = velmor::Sheet(5, 5, 1, 1, 64, 24);
      cnf ? Cnf() : Dnf();
      EXPECT_EQ(result_.RowCount(),
                cnf ? ws_.zerosCount + 2 : ws_.zerosCount + ws_.clauseRows + ws_.minRows + 2);
    }
  }
}

TEST(Limits, MinimalTerms) {
  EXPECT_NO_THROW(CheckMinimalTerms(kMaxMinimalTerms));
  EXPECT_THAT([] { CheckMinimalTerms(kMaxMinimalTerms + 1); },
              ThrowsMessage<AppError>("Слишком много минимальных термов: больше 10000000"));
}

// 16 variables, one function, 2,200 lines at 1 and 2,200 at 0: 4.8 million difference cells of
// 16 characters, which as stored texts took some 440 MB. The cells are computed when read.
TEST(Limits, LongTermsAreComputedWhenRead) {
  constexpr int n = 16, lines = 1 << n;
  Sheet truth(n + 1, lines + 1, n, 1, 20, 20);
  for (int r = 0; r < 2200 * 29; r += 29) {
    truth.SetCell(n, r + 1, "1");
    truth.SetCell(n, r + 2, "0");
  }
  Workspace ws;
  ws.varCount = n;
  ws.funcCount = 1;
  ws.lineCount = lines;
  ws.ones.resize(lines);
  ws.zeros.resize(lines);
  Sheet result(5, 5, 1, 1, 64, 24);
  ProgressReporter progress;
  ExtractTerms(ws, truth, result, progress);
  EXPECT_EQ(ws.diffTable.Rows(), 2200);
  EXPECT_EQ(ws.diffTable.Cols(), 2200);
  EXPECT_EQ(result.ColCount(), 2202);
  EXPECT_EQ(result.RowCount(), 2202);
  // One-term 2199 is line 29 * 2199 = 63771, zero-term 0 is line 1: they differ where
  // 63771 ^ 1 = 1111100100011010 has a 1, and the cell shows the one-term's digits there.
  EXPECT_EQ(result.Cell(2200, 0), "1111100100011011");
  EXPECT_EQ(result.Cell(0, 1), "1111111111111110");
  EXPECT_EQ(result.Cell(2200, 1), "11111--1---11-1-");
  EXPECT_EQ(result.Cell(1, 1), "---------------0");
  EXPECT_EQ(ws.diffTable.At(0, 2199).rank, 9);
  EXPECT_EQ(result.Cell(2200, 2201), "1");
  EXPECT_EQ(result.Cell(2201, 2200), "1");
  EXPECT_EQ(result.Cell(2201, 2201), "");
}

// A table that as stored texts passed the old cell limit (4098 x 4098 cells): every line is a
// one-term of f1 and a zero-term of f2, so no pair shares a function and every difference cell
// is empty.
TEST_F(PhasesTest, DifferenceTableOfTwelveVariablesIsComputedWhenRead) {
  Load(12, {std::string(4096, '1'), std::string(4096, '0')});
  Extract();
  EXPECT_EQ(ws_.onesCount, 4096);
  EXPECT_EQ(ws_.zerosCount, 4096);
  EXPECT_EQ(result_.ColCount(), 4098);
  EXPECT_EQ(result_.RowCount(), 4098);
  EXPECT_EQ(result_.Cell(4096, 0), "111111111111");
  EXPECT_EQ(result_.Cell(0, 4096), "000000000000");
  EXPECT_EQ(result_.Cell(4096, 4096), "");
  EXPECT_EQ(ws_.diffTable.At(4095, 4095).active, 0);
  EXPECT_EQ(result_.Cell(4096, 4097), "1");
  EXPECT_EQ(result_.Cell(4097, 4096), "2");
}

TEST_F(PhasesTest, LongListsAreCompact) {
  // 11111111 against the 28 lines with two zeros: every pair of positions is a clause, and
  // 8 * 2^21 products have the fewest (7) literals: 8 distinct terms, each leaving out one
  // position, 2^21 times each.
  std::string f1(256, '.');
  f1[255] = '1';
  for (int r = 0; r < 256; ++r)
    if (std::popcount(static_cast<unsigned>(r)) == 6) f1[Ix(r)] = '0';
  Load(8, {f1});
  Extract();
  RunDnfPath(ws_, result_, {}, progress_);
  EXPECT_THAT(ws_.clauseCount, ElementsAre(28));
  EXPECT_THAT(ws_.minCount, ElementsAre(8 << 21));
  EXPECT_EQ(ws_.minRows, 8);
  EXPECT_EQ(result_.RowCount(), 28 + 29 + 2 + 8);
  ASSERT_TRUE(ws_.minTable.Compact(0));
  // The clauses in row order: 00 at positions (0, 1), (0, 2), ... so the first product picks
  // position 0 seven times and leaves out position 7 at its first chance.
  std::vector<std::string> cells;
  for (int t = 0; t < 8; ++t) cells.push_back(result_.Cell(1, 28 + 29 + 2 + t));
  EXPECT_THAT(cells, ElementsAre("1111111x ×2097152", "111111x1 ×2097152", "11111x11 ×2097152",
                                 "1111x111 ×2097152", "111x1111 ×2097152", "11x11111 ×2097152",
                                 "1x111111 ×2097152", "x1111111 ×2097152"));
  const auto repeats = ws_.minTable.RepeatsOf(0);
  ASSERT_EQ(repeats.size(), 8u);
  EXPECT_EQ(repeats[0].first, 0);
  for (std::size_t k = 1; k < repeats.size(); ++k)
    EXPECT_LT(repeats[k - 1].first, repeats[k].first);
  EXPECT_EQ(ws_.variantCount, 8 << 21);
  EXPECT_EQ(ws_.bestVariant, 0);
  EXPECT_EQ(ws_.bestCost, 1);
}

TEST_F(PhasesTest, CompactListsCountPast64Bits) {
  // The same with 13 variables: 78 clauses, 13 distinct terms of 12 literals, each 2^66 times.
  constexpr int n = 13;
  std::string f1(1 << n, '.');
  f1.back() = '1';
  for (int r = 0; r < (1 << n); ++r)
    if (std::popcount(static_cast<unsigned>(r)) == n - 2) f1[Ix(r)] = '0';
  Load(n, {f1});
  Extract();
  RunDnfPath(ws_, result_, {}, progress_);
  EXPECT_THAT(ws_.clauseCount, ElementsAre(78));
  EXPECT_THAT(ws_.minCount, ElementsAre(kMinCountSaturated));
  const BigCount each = BigCount(1) << 66;
  EXPECT_EQ(ws_.minTable.FullCount(0, ws_.minCount[0]), 13 * each);
  EXPECT_EQ(ws_.variantCount, 13 * each);
  const auto repeats = ws_.minTable.RepeatsOf(0);
  ASSERT_EQ(repeats.size(), 13u);
  for (const Repeats& r : repeats) EXPECT_EQ(r.count, each);
  EXPECT_EQ(result_.Cell(1, 78 + 79 + 2), "111111111111x ×" + each.str());
  EXPECT_EQ(ws_.bestVariant, 0);
  EXPECT_EQ(ws_.bestCost, 1);
}

TEST_F(PhasesTest, ProgressCallbackCancels) {
  Load(2, kXor);
  std::vector<std::string> phases;
  // The difference table goes on; the first report of the DNF path cancels.
  progress_ = ProgressReporter([&](std::string_view phase, std::uint64_t, std::uint64_t) {
    phases.emplace_back(phase);
    return phase == "Таблица различий" ? ProgressAnswer::kGoOn : ProgressAnswer::kCancel;
  });
  Extract();
  ASSERT_GE(phases.size(), 2u);  // at least its start and its end
  const std::size_t before = phases.size();
  EXPECT_THAT([&] { RunDnfPath(ws_, result_, {}, progress_); },
              ThrowsMessage<AppError>(msg::kCancelled));
  EXPECT_EQ(phases.size(), before + 1);  // the cancelling report is the path's first
  EXPECT_EQ(result_.RowCount(), 4);      // stopped before the clause lists
}

// One long column: its progress moves within the column, not only from column to column. The
// one-term 11111111 against the zero-terms with five ones has 56 clauses (every three of the
// eight positions), listed compact. The callback is slow for its first reports, so that the
// next ones come after the next 1024 steps, wherever the column's work is then.
TEST_F(PhasesTest, ExpansionProgressMovesWithinAColumn) {
  constexpr int n = 8;
  std::string f1(1 << n, '.');
  f1.back() = '1';
  for (int r = 0; r < (1 << n); ++r)
    if (std::popcount(static_cast<unsigned>(r)) == 5) f1[Ix(r)] = '0';
  Load(n, {f1});
  std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;  // done, total
  progress_ =
      ProgressReporter([&](std::string_view phase, std::uint64_t done, std::uint64_t total) {
        if (phase == "Раскрытие скобок") {
          reports.emplace_back(done, total);
          if (reports.size() <= 12) std::this_thread::sleep_for(std::chrono::milliseconds(55));
        }
        return ProgressAnswer::kGoOn;
      });
  Dnf();
  ASSERT_THAT(ws_.clauseCount, ElementsAre(56));
  ASSERT_TRUE(ws_.minTable.Compact(0));
  ASSERT_GE(reports.size(), 8u);
  std::set<std::uint64_t> seen;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    EXPECT_LT(reports[i].first, reports[i].second) << i;
    if (i > 0) {
      EXPECT_GE(reports[i].first, reports[i - 1].first) << i;
    }
    seen.insert(reports[i].first);
  }
  // The first report is the phase's start at 0; the column is the only one.
  EXPECT_GE(seen.size(), 6u);
}

}  // namespace
}  // namespace velmor::engine
