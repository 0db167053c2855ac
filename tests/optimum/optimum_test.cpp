// The exact minimum cover against a brute-force minimum on seeded small tables, on hand-checked
// families, and its stop, text and file forms.
#include "optimum/optimum.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "export/cover_pla.h"
#include "report/optimum_text.h"
#include "tests/support/truth_pass.h"
#include "workspace/index.h"

namespace velmor::engine {
namespace {

using testing::HasSubstr;

// One string per function, one character per line in line order: '1', '0' or '-'.
FunctionTable Table(int n, const std::vector<std::string>& funcs) {
  FunctionTable t{n, static_cast<int>(funcs.size()), std::vector<FuncSet>(Ix(1) << n),
                  std::vector<FuncSet>(Ix(1) << n)};
  for (std::size_t k = 0; k < funcs.size(); ++k)
    for (std::size_t r = 0; r < funcs[k].size(); ++r) {
      if (funcs[k][r] == '1') t.ones[r] |= FuncSet{1} << k;
      if (funcs[k][r] == '0') t.zeros[r] |= FuncSet{1} << k;
    }
  return t;
}

struct Cost {
  std::int64_t terms = 0, literals = 0;
  friend bool operator==(const Cost&, const Cost&) = default;
};

// The least (terms, literals) of a shared cover, by exhaustive search written as plainly as
// possible. Candidates: for n <= 3 every cube; for n = 4 the cubes that no larger cube with at
// least the same implicant functions contains, found by comparing all pairs. A chosen cube
// serves every function it is an implicant of. Iterative deepening on the number of cubes,
// branching on the first pair left uncovered; at the least depth every cover is tried for
// literals. REQUIRES: m * 2^n <= 64.
class BruteForce {
 public:
  explicit BruteForce(const FunctionTable& t) : t_(t) {
    const int n = t.n;
    std::vector<Term> cubes;
    for (int code = 0; code < Pow3(n); ++code) {
      Term c;
      for (int p = 0, rest = code; p < n; ++p, rest /= 3)
        if (rest % 3 != 2) c.Set(p, rest % 3);
      cubes.push_back(c);
    }
    std::vector<FuncSet> tags;
    for (const Term c : cubes) tags.push_back(Tag(c));
    for (std::size_t i = 0; i < cubes.size(); ++i) {
      if (tags[i] == 0) continue;
      bool maximal = true;
      for (std::size_t j = 0; j < cubes.size() && n == 4 && maximal; ++j)
        if (j != i && IsContainedIn(cubes[j], cubes[i]) && !(cubes[i] == cubes[j]) &&
            (tags[j] & tags[i]) == tags[i])
          maximal = false;
      if (!maximal) continue;
      std::uint64_t mask = 0;
      for (int r = 0; r < (1 << n); ++r)
        if (IsContainedIn(cubes[i], LineTerm(static_cast<std::uint32_t>(r), n)))
          for (int k = 0; k < t.m; ++k)
            if ((t.ones[Ix(r)] & tags[i]) >> k & 1u) mask |= std::uint64_t{1} << (r * t.m + k);
      if (mask == 0) continue;
      masks_.push_back(mask);
      literals_.push_back(LiteralCount(cubes[i]));
    }
    for (int r = 0; r < (1 << n); ++r)
      for (int k = 0; k < t.m; ++k)
        if (t.ones[Ix(r)] >> k & 1u) all_ |= std::uint64_t{1} << (r * t.m + k);
  }

  Cost Minimum() {
    for (int depth = 0;; ++depth) {
      best_ = INT64_MAX;
      Search(0, depth, 0);
      if (best_ != INT64_MAX) return {depth, best_};
    }
  }

 private:
  static int Pow3(int n) { return n == 0 ? 1 : 3 * Pow3(n - 1); }
  FuncSet Tag(Term c) const {
    FuncSet tag = t_.m >= 64 ? ~FuncSet{0} : (FuncSet{1} << t_.m) - 1;
    for (int r = 0; r < (1 << t_.n); ++r)
      if (IsContainedIn(c, LineTerm(static_cast<std::uint32_t>(r), t_.n))) tag &= ~t_.zeros[Ix(r)];
    return tag;
  }
  void Search(std::uint64_t covered, int left, std::int64_t literals) {
    if (literals >= best_) return;
    if (covered == all_) {
      if (left == 0) best_ = literals;
      return;
    }
    if (left == 0) return;
    const std::uint64_t first = (all_ & ~covered) & (~(all_ & ~covered) + 1);
    for (std::size_t i = 0; i < masks_.size(); ++i)
      if (masks_[i] & first) Search(covered | masks_[i], left - 1, literals + literals_[i]);
  }

  const FunctionTable& t_;
  std::vector<std::uint64_t> masks_;
  std::vector<std::int64_t> literals_;
  std::uint64_t all_ = 0;
  std::int64_t best_ = INT64_MAX;
};

// Seeded tables with real sharing choices: the functions are copies of one random function
// with a few lines changed, so that cubes shared by several functions compete with cubes of
// one function only.
FunctionTable RandomTable(std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int n = pick(2, 4), m = pick(1, 3), lines = 1 << n;
  const int unspecified = pick(0, 40), flips = pick(1, 4);
  std::string base(Ix(lines), '0');
  for (char& c : base) c = pick(0, 99) < unspecified ? '-' : pick(0, 1) ? '1' : '0';
  std::vector<std::string> funcs;
  for (int k = 0; k < m; ++k) {
    std::string f = base;
    for (int j = 0; j < flips; ++j) f[Ix(pick(0, lines - 1))] = "01-"[pick(0, 2)];
    funcs.push_back(f);
  }
  return Table(n, funcs);
}

Cost CostOf(const OptimumCover& c) { return {c.TermCount(), c.LiteralCount()}; }

// The fewest connections each function needs with the cover's terms, by trying every subset.
std::int64_t FewestConnections(const FunctionTable& w, const OptimumCover& c) {
  std::int64_t total = 0;
  const auto terms = c.terms.size();
  for (int k = 0; k < w.m; ++k) {
    int least = 99;
    for (std::uint32_t subset = 0; subset < (1u << terms); ++subset) {
      bool ok = true;
      for (std::size_t r = 0; r < w.ones.size() && ok; ++r) {
        const Term line = LineTerm(static_cast<std::uint32_t>(r), w.n);
        bool held = false, wrong = false;
        for (std::size_t i = 0; i < terms; ++i) {
          if (!(subset >> i & 1u) || !IsContainedIn(c.terms[i].cube, line)) continue;
          held = true;
          wrong = wrong || (w.zeros[r] >> k & 1u);
        }
        ok = !wrong && (held || !(w.ones[r] >> k & 1u));
      }
      if (ok) least = std::min(least, std::popcount(subset));
    }
    total += least;
  }
  return total;
}

FunctionTable Swapped(FunctionTable t) {
  std::swap(t.ones, t.zeros);
  return t;
}

TEST(FindOptimum, SameAsBruteForceOnSeededTables) {
  constexpr int kTables = 3000;
  int essential = 0, rowsDominated = 0, columnsDominated = 0, solver = 0, stoppedChecked = 0;
  std::mt19937 rng(12);
  ProgressReporter quiet;
  for (int i = 0; i < kTables; ++i) {
    const FunctionTable t = RandomTable(rng);
    for (const Method method : {Method::kDnf, Method::kCnf}) {
      SCOPED_TRACE(testing::Message()
                   << "table " << i << (method == Method::kDnf ? " dnf" : " cnf"));
      const Cost want = BruteForce(method == Method::kDnf ? t : Swapped(t)).Minimum();
      OptimumStats st;
      const OptimumCover got = FindOptimum(t, method, quiet, {}, &st);
      ASSERT_EQ(got.status, OptimumStatus::kProven);
      EXPECT_TRUE(got.matches);
      EXPECT_TRUE(CoverMatches(t, method, got.terms));
      EXPECT_EQ(CostOf(got), want) << "brute force " << want.terms << "/" << want.literals;
      EXPECT_EQ(got.termBound, want.terms);
      EXPECT_EQ(got.ConnectionCount(),
                FewestConnections(method == Method::kDnf ? t : Swapped(t), got));
      const OptimumCover plain = FindOptimum(t, method, quiet, {.reduce = false});
      EXPECT_EQ(CostOf(plain), want);
      essential += st.essential > 0;
      rowsDominated += st.rowsDominated > 0;
      columnsDominated += st.columnsDominated > 0;
      if (st.solverRuns == 0) continue;
      ++solver;
      // Stopped at the first report, and out of time at once: a valid cover and a true bound.
      for (const bool byTime : {false, true}) {
        ProgressReporter stop(
            [](std::string_view, std::uint64_t, std::uint64_t) { return ProgressAnswer::kStop; });
        ProgressReporter& reporter = byTime ? quiet : stop;
        OptimumParams ps;
        if (byTime) ps.timeLimit = std::chrono::duration<double>(0);
        const OptimumCover early = FindOptimum(t, method, reporter, ps);
        // The greedy cover may already meet the packing bound: then it is proven all the same.
        if (early.status == OptimumStatus::kProven)
          EXPECT_EQ(CostOf(early), want);
        else
          EXPECT_EQ(early.status, byTime ? OptimumStatus::kTimeLimit : OptimumStatus::kStopped);
        EXPECT_TRUE(early.matches);
        EXPECT_LE(early.termBound, want.terms);
        EXPECT_GE(early.TermCount(), want.terms);
        ++stoppedChecked;
      }
    }
  }
  RecordProperty("tablesTimesMethods", 2 * kTables);
  RecordProperty("withEssential", essential);
  RecordProperty("withRowDominance", rowsDominated);
  RecordProperty("withColumnDominance", columnsDominated);
  RecordProperty("solvedBySolver", solver);
  RecordProperty("stoppedRuns", stoppedChecked);
  // The generator must reach every branch often.
  EXPECT_GT(essential, kTables / 2);
  EXPECT_GT(rowsDominated, kTables / 4);
  EXPECT_GT(columnsDominated, kTables / 4);
  EXPECT_GT(solver, 50);
}

// Hand-checked: a full adder needs its sum's four minterms and the carry's three 2-literal
// terms; the 7-segment decoder (BCD, lines 10-15 unspecified) 9 terms and 18 literals. The 2-bit
// multiplier (a1 a0 b1 b0): p1 = a1·b0 xor a0·b1 needs 4 terms, p0 = a0·b0 and p3 = a1·a0·b1·b0
// one each, and p2's 1 line 1010 lies in no implicant of another output: at least 7 terms. Seven
// suffice when p2 = a1·b1·¬b0 ∨ a1·¬a0·b1·b0 shares its second term with p1 = ¬a1·a0·b1 ∨
// a1·¬a0·b1·b0 ∨ a1·¬b1·b0 ∨ a0·b1·¬b0: 2 + 4 + 3 + 4 + 3·3 = 22 literals.
TEST(FindOptimum, Families) {
  std::string prod[4];
  for (int r = 0; r < 16; ++r) {
    const int a = r >> 2, b = r & 3, p = a * b;
    for (int bit = 0; bit < 4; ++bit) prod[3 - bit] += static_cast<char>('0' + (p >> bit & 1));
  }
  struct Case {
    const char* name;
    FunctionTable table;
    Cost want;
  };
  const Case cases[] = {
      {"full adder", Table(3, {"01101001", "00010111"}), {7, 18}},
      {"7 segments",
       Table(4, {"1011011111------", "1111100111------", "1101111111------", "1011011011------",
                 "1010001010------", "1000111011------", "0011111011------"}),
       {9, 18}},
      {"2-bit multiplier", Table(4, {prod[0], prod[1], prod[2], prod[3]}), {7, 22}},
  };
  ProgressReporter quiet;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OptimumCover got = FindOptimum(c.table, Method::kDnf, quiet);
    EXPECT_EQ(got.status, OptimumStatus::kProven);
    EXPECT_TRUE(got.matches);
    EXPECT_EQ(CostOf(got), c.want);
    if ((c.table.m << c.table.n) <= 64) {  // the brute force packs the pairs into one word
      EXPECT_EQ(CostOf(got), BruteForce(c.table).Minimum());
    }
  }
}

using Pass = support::TruthPass;

const std::vector<std::string> kSevenSegments = {
    "1011011111------", "1111100111------", "1101111111------", "1011011011------",
    "1010001010------", "1000111011------", "0011111011------"};

TEST(DescribeOptimum, SevenSegmentsBesideTheMethod) {
  const Pass pass(4, kSevenSegments, Method::kDnf);
  ProgressReporter quiet;
  const std::string text = DescribeOptimum(pass.ws, pass.truth, Method::kDnf, quiet);
  EXPECT_THAT(text, HasSubstr("Термов: 9, литералов: 18, связей «терм — функция»: 28 — минимум "
                              "доказан.\n"));
  EXPECT_THAT(text, HasSubstr("метод: 10 термов, 25 литералов, 38 связей; минимум: 9 термов, "
                              "18 литералов, 28 связей — на 1 терм и на 7 литералов меньше.\n"));
  EXPECT_THAT(text, HasSubstr("Проверка минимума по таблице истинности: верно\n"));
  EXPECT_THAT(text,
              HasSubstr("Общие термы: по отдельности функции требуют 25 термов, вместе — 9.\n"));
  // Hand-checked: segments b and c are 1 on 8 and 9 (the only specified lines with x4), which
  // the method's ¬x3·¬x2 already holds; ¬x3·x2 holds lines 2, 3 (d and g are 1) and 10, 11
  // (unspecified).
  EXPECT_THAT(text,
              HasSubstr("Метод: терм x4 не нужен в f2, f3: каждая из них верна и без него.\n"));
  EXPECT_THAT(text, HasSubstr("Метод: терм ¬x3·x2·x1 (f4, f7) не простой: ¬x3·x2 — тоже "
                              "импликанта f4, f7, с меньшим числом литералов.\n"));
}

TEST(DescribeOptimum, FullAdderInFull) {
  const Pass pass(3, {"01101001", "00010111"}, Method::kDnf);
  ProgressReporter quiet;
  EXPECT_EQ(DescribeOptimum(pass.ws, pass.truth, Method::kDnf, quiet),
            "Точный минимум ДНФ (простые импликанты, наименьшее общее покрытие):\n"
            "f1 = ¬x3·¬x2·x1 ∨ ¬x3·x2·¬x1 ∨ x3·¬x2·¬x1 ∨ x3·x2·x1\n"
            "f2 = x3·x2 ∨ x3·x1 ∨ x2·x1\n"
            "Термов: 7, литералов: 18, связей «терм — функция»: 7 — минимум доказан.\n"
            "Проверка минимума по таблице истинности: верно\n"
            "метод: 7 термов, 18 литералов, 7 связей; минимум: 7 термов, 18 литералов, 7 связей — "
            "метод достиг минимума.\n"
            "Общие термы ничего не дают: по отдельности функции требуют столько же (7 термов).\n");
}

TEST(DescribeOptimum, StoppedSearchIsLabelledWithItsBound) {
  std::mt19937 rng(3);
  std::vector<std::string> funcs(4);
  for (auto& f : funcs)
    for (int r = 0; r < 256; ++r) f += "01-"[std::uniform_int_distribution<int>(0, 2)(rng)];
  const FunctionTable t = Table(8, funcs);
  ProgressReporter stop(
      [](std::string_view, std::uint64_t, std::uint64_t) { return ProgressAnswer::kStop; });
  const OptimumCover cover = FindOptimum(t, Method::kDnf, stop);
  ASSERT_EQ(cover.status, OptimumStatus::kStopped);
  EXPECT_TRUE(cover.matches);
  EXPECT_LT(cover.termBound, cover.TermCount());
  EXPECT_THAT(OptimumText(t, Method::kDnf, cover, std::chrono::duration<double>(30)),
              HasSubstr("— не доказано минимальным: поиск остановлен пользователем. Нижняя "
                        "граница: " +
                        std::to_string(cover.termBound)));
  ProgressReporter quiet;
  const OptimumCover full = FindOptimum(t, Method::kDnf, quiet);
  EXPECT_EQ(full.status, OptimumStatus::kProven);
  EXPECT_LE(cover.termBound, full.TermCount());
  EXPECT_GE(cover.TermCount(), full.TermCount());
}

TEST(WriteOptimum, TsvAndPlaOfTheFullAdder) {
  const FunctionTable t = Table(3, {"01101001", "00010111"});
  ProgressReporter quiet;
  const OptimumCover cover = FindOptimum(t, Method::kDnf, quiet);
  std::ostringstream tsv, pla, cnf;
  WriteOptimumTsv(tsv, t, cover);
  EXPECT_EQ(tsv.str(),
            "status\tproven\nterms\t7\nliterals\t18\nconnections\t7\ntermBound\t7\nmatches\tyes\n"
            "term\t001\t1\nterm\t010\t1\nterm\t100\t1\nterm\t111\t1\n"
            "term\t11x\t2\nterm\t1x1\t2\nterm\tx11\t2\n");
  WriteOptimumPla(pla, t, Method::kDnf, cover);
  EXPECT_EQ(pla.str(),
            ".i 3\n.o 2\n.ilb x3 x2 x1\n.ob f1 f2\n.type fr\n.p 14\n"
            "001 1~\n010 1~\n100 1~\n111 1~\n11- ~1\n1-1 ~1\n-11 ~1\n"
            "000 00\n001 ~0\n010 ~0\n011 0~\n100 ~0\n101 0~\n110 0~\n.e\n");
  // CNF: the cover's cubes are 0 lines; the 1 lines follow.
  const OptimumCover sums = FindOptimum(t, Method::kCnf, quiet);
  WriteOptimumPla(cnf, t, Method::kCnf, sums);
  for (const char* carry : {"\n00- ~0\n", "\n0-0 ~0\n", "\n-00 ~0\n"})
    EXPECT_THAT(cnf.str(), HasSubstr(carry));
  EXPECT_THAT(cnf.str(), HasSubstr("111 11\n.e\n"));
}

TEST(FindOptimum, RefusesPastTheVariableLimit) {
  const FunctionTable t{kOptimumMaxVars + 1, 1,
                        std::vector<FuncSet>(Ix(1) << (kOptimumMaxVars + 1), 1),
                        std::vector<FuncSet>(Ix(1) << (kOptimumMaxVars + 1), 0)};
  ProgressReporter quiet;
  const OptimumCover cover = FindOptimum(t, Method::kDnf, quiet);
  EXPECT_EQ(cover.status, OptimumStatus::kTooLarge);
  EXPECT_EQ(OptimumText(t, Method::kDnf, cover, std::chrono::duration<double>(30)),
            "Точный минимум не вычислялся: больше 14 переменных.\n");
}

}  // namespace
}  // namespace velmor::engine
