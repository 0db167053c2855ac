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
#include "optimum/detail/prime_cubes.h"
#include "report/optimum_text.h"
#include "tests/support/truth_pass.h"
#include "workspace/index.h"

namespace velmor::engine {
namespace {

using testing::HasSubstr;
using testing::Not;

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
  int heuristicGain = 0, heuristicDropped = 0, heuristicProved = 0;
  std::mt19937 rng(12);
  ProgressReporter quiet;
  for (int i = 0; i < kTables; ++i) {
    const FunctionTable t = RandomTable(rng);
    for (const Method method : {Method::kDnf, Method::kCnf}) {
      SCOPED_TRACE(testing::Message()
                   << "table " << i << (method == Method::kDnf ? " dnf" : " cnf"));
      const Cost want = BruteForce(method == Method::kDnf ? t : Swapped(t)).Minimum();
      // The root heuristic on every core here (by default it leaves small cores to the branch
      // and bound, as the runs below do).
      OptimumStats st;
      const OptimumCover got = FindOptimum(t, method, quiet, {.heuristicMinEntries = 0}, &st);
      ASSERT_EQ(got.status, OptimumStatus::kProven);
      EXPECT_TRUE(got.matches);
      EXPECT_TRUE(CoverMatches(t, method, got.terms));
      EXPECT_EQ(CostOf(got), want) << "brute force " << want.terms << "/" << want.literals;
      EXPECT_EQ(got.termBound, want.terms);
      EXPECT_EQ(got.ConnectionCount(),
                FewestConnections(method == Method::kDnf ? t : Swapped(t), got));
      const OptimumCover plain = FindOptimum(t, method, quiet, {.reduce = false});
      EXPECT_EQ(CostOf(plain), want);
      // The 0-1 solver alone, and the own branch and bound alone.
      const OptimumCover solverOnly = FindOptimum(t, method, quiet, {.ownShare = 0});
      EXPECT_EQ(CostOf(solverOnly), want);
      EXPECT_EQ(solverOnly.status, OptimumStatus::kProven);
      const OptimumCover ownOnly =
          FindOptimum(t, method, quiet, {.useSolver = false, .ownShare = 1});
      EXPECT_EQ(CostOf(ownOnly), want);
      EXPECT_EQ(ownOnly.status, OptimumStatus::kProven);
      essential += st.essential > 0;
      rowsDominated += st.rowsDominated > 0;
      columnsDominated += st.columnsDominated > 0;
      heuristicGain += st.heuristicGain > 0;
      heuristicDropped += st.heuristicDropped > 0;
      heuristicProved += st.heuristicProved > 0;
      if (st.solverRuns == 0 && st.searchNodes == 0) continue;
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
  RecordProperty("searchedCore", solver);
  RecordProperty("stoppedRuns", stoppedChecked);
  RecordProperty("heuristicLoweredTheCover", heuristicGain);
  RecordProperty("heuristicDroppedColumns", heuristicDropped);
  RecordProperty("heuristicProved", heuristicProved);
  // The generator must reach every branch often.
  EXPECT_GT(essential, kTables / 2);
  EXPECT_GT(rowsDominated, kTables / 4);
  EXPECT_GT(columnsDominated, kTables / 4);
  EXPECT_GT(solver, 50);
  EXPECT_GT(heuristicGain, 10);
  EXPECT_GT(heuristicDropped, 10);
  EXPECT_GT(heuristicProved, 5);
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

// Beside the method, a stopped search's cover is the best one found, with its bound: never
// called the minimum.
TEST(DescribeOptimum, StoppedCoverIsNotCalledTheMinimum) {
  std::mt19937 rng(5);
  std::vector<std::string> funcs(3);
  for (auto& f : funcs)
    for (int r = 0; r < 128; ++r) f += "01-"[std::uniform_int_distribution<int>(0, 2)(rng)];
  const Pass pass(7, funcs, Method::kDnf);
  ProgressReporter stop(
      [](std::string_view, std::uint64_t, std::uint64_t) { return ProgressAnswer::kStop; });
  OptimumCover cover;
  const std::string text = DescribeOptimum(pass.ws, pass.truth, Method::kDnf, stop, {}, &cover);
  ASSERT_EQ(cover.status, OptimumStatus::kStopped);
  EXPECT_THAT(text, Not(HasSubstr("; минимум:")));
  EXPECT_THAT(text, HasSubstr("; лучшее найденное покрытие: " + std::to_string(cover.TermCount()) +
                              " терм"));
  EXPECT_THAT(text, HasSubstr("(нижняя граница: " + std::to_string(cover.termBound) + " терм"));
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
            "Точный минимум не вычислялся: больше 16 переменных.\n");
  // Past the primes limit (here lowered to 3; the full adder has 7 useful primes).
  const FunctionTable adder = Table(3, {"01101001", "00010111"});
  OptimumParams few;
  few.maxPrimes = 3;
  const OptimumCover refused = FindOptimum(adder, Method::kDnf, quiet, few);
  EXPECT_EQ(refused.status, OptimumStatus::kTooLarge);
  EXPECT_EQ(refused.refusal, "больше 3 простых импликант");
  EXPECT_TRUE(refused.terms.empty());
}

// The useful multi-output primes of small tables, written out by hand (cube text: position 0,
// the most significant variable, first; "x" no literal).
TEST(MultiOutputPrimes, CaseTable) {
  struct Case {
    const char* name;
    FunctionTable table;
    std::vector<std::pair<std::string, FuncSet>> want;  // sorted by text
  };
  const std::string nine(9, '0');
  std::vector<std::string> manyX1(9, "0101"), fortyX1(40, "0101");
  const Case cases[] = {
      {"xor", Table(2, {"0110"}), {{"01", 1}, {"10", 1}}},
      // The sum's minterms; 111 serves the carry too and no literal can go without losing the
      // sum; the carry's three 2-literal terms.
      {"full adder",
       Table(3, {"01101001", "00010111"}),
       {{"001", 1}, {"010", 1}, {"100", 1}, {"111", 3}, {"11x", 2}, {"1x1", 2}, {"x11", 2}}},
      // An unspecified line joins the 1 line.
      {"unspecified", Table(2, {"1-00"}), {{"0x", 1}}},
      {"one 1 among unspecified", Table(2, {"--1-"}), {{"xx", 1}}},
      // The prime 10 holds only an unspecified line: not listed.
      {"no 1 at all", Table(2, {"00-0"}), {}},
      // Tags wider than a byte and than 32 bits.
      {"nine functions", Table(2, manyX1), {{"x1", (FuncSet{1} << 9) - 1}}},
      {"forty functions", Table(2, fortyX1), {{"x1", (FuncSet{1} << 40) - 1}}},
      // Two functions with different primes over the same lines.
      {"and, or", Table(2, {"0001", "0111"}), {{"11", 3}, {"1x", 2}, {"x1", 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<detail::PrimeCube> primes;
    ASSERT_TRUE(detail::MultiOutputPrimes(c.table, 1000, primes));
    std::vector<std::pair<std::string, FuncSet>> got;
    for (const detail::PrimeCube& p : primes)
      got.emplace_back(ToText(p.cube, c.table.n, TermStyle::kList), p.tag);
    std::ranges::sort(got);
    auto want = c.want;
    std::ranges::sort(want);
    EXPECT_EQ(got, want);
  }
}

// The Shannon expansion against the cube table on seeded tables of 1 to 10 variables: the same
// primes with the same tags in the same order. The tables are of four kinds, so that every way
// of the expansion is taken: random cells (1 lines from 2 to 60 %, up to half unspecified);
// unions of a few random cubes, with unspecified lines sprinkled in (large primes, constant
// subtables); functions made from others (equal, or one's 1 lines within another's), so that
// primes of one half are found inside primes shared by several functions; and columns that are
// all 1, all 0 or all unspecified. Each way's count is recorded and must be non-zero. Then the
// refusals (past maxPrimes, past the budget) and the choice FindOptimum makes at 12 variables.
TEST(MultiOutputPrimes, ExpansionSameAsCubeTable) {
  std::mt19937 rng(1613);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const auto random = [&](int n, int m, int kind) {
    FunctionTable t{n, m, std::vector<FuncSet>(Ix(1) << n), std::vector<FuncSet>(Ix(1) << n)};
    const int onePercent = pick(2, 60), unspecified = pick(0, 50);
    for (int k = 0; k < m; ++k) {
      const FuncSet bit = FuncSet{1} << k;
      const int how = kind == 3 ? pick(0, 3) : kind;
      const int from = k > 0 ? pick(0, k - 1) : 0;
      for (std::uint32_t line = 0; line < t.ones.size(); ++line) {
        bool one = false, free = false;
        if (how == 0 || (how == 2 && k == 0)) {
          free = pick(0, 99) < unspecified;
          one = pick(0, 99) < onePercent;
        } else if (how == 2) {
          const FuncSet src = FuncSet{1} << from;
          one = (t.ones[line] & src) != 0 && pick(0, 3) > 0;
          free = (t.ones[line] & src) == 0 && (t.zeros[line] & src) == 0;
        } else if (how == 3) {
          one = k % 2 == 0;
          free = k % 3 == 0;
        }
        if (free) continue;
        (one ? t.ones : t.zeros)[line] |= bit;
      }
      if (how == 1) {  // a union of cubes
        for (std::uint32_t line = 0; line < t.ones.size(); ++line) t.zeros[line] |= bit;
        for (int c = pick(1, 4); c > 0; --c) {
          const std::uint32_t care = static_cast<std::uint32_t>(pick(0, (1 << n) - 1)),
                              value = static_cast<std::uint32_t>(pick(0, (1 << n) - 1)) & care;
          for (std::uint32_t line = 0; line < t.ones.size(); ++line)
            if ((line & care) == value) {
              t.ones[line] |= bit;
              t.zeros[line] &= ~bit;
            }
        }
        for (std::uint32_t line = 0; line < t.ones.size(); ++line)
          if (pick(0, 99) < unspecified / 5) {
            t.ones[line] &= ~bit;
            t.zeros[line] &= ~bit;
          }
      }
    }
    return t;
  };
  const auto text = [](const FunctionTable& t, const std::vector<detail::PrimeCube>& primes) {
    std::vector<std::pair<std::string, FuncSet>> out;
    for (const detail::PrimeCube& p : primes)
      out.emplace_back(ToText(p.cube, t.n, TermStyle::kList), p.tag);
    return out;
  };
  detail::ExpansionStats hits;
  int tables = 0, refusals = 0;
  for (int i = 0; i < 800; ++i) {
    const int n = 1 + i % 10, kind = (i / 10) % 4;
    const int m = i % 37 == 0 ? 40 : i % 23 == 0 ? 12 : pick(1, 6);
    const FunctionTable t = random(n, m, kind);
    SCOPED_TRACE(testing::Message()
                 << "table " << i << " n " << n << " m " << m << " kind " << kind);
    std::vector<detail::PrimeCube> byTable, byExpansion;
    ASSERT_TRUE(detail::PrimesByTable(t, kOptimumMaxPrimes, byTable));
    ASSERT_EQ(detail::PrimesByExpansion(t, kOptimumMaxPrimes, INT64_MAX, byExpansion, &hits),
              detail::ExpansionResult::kDone);
    ASSERT_EQ(text(t, byExpansion), text(t, byTable));
    ++tables;
    if (byTable.size() >= 2 && i % 5 == 0) {  // one prime too many: both refuse
      const auto fewer = static_cast<std::int64_t>(byTable.size()) - 1;
      EXPECT_FALSE(detail::PrimesByTable(t, fewer, byTable));
      EXPECT_EQ(detail::PrimesByExpansion(t, fewer, INT64_MAX, byExpansion),
                detail::ExpansionResult::kTooMany);
      ++refusals;
    }
  }
  for (const auto& [name, count] : {std::pair{"all_zero", hits.allZero},
                                    {"constant", hits.constant},
                                    {"split", hits.split},
                                    {"kept_low", hits.keptLow},
                                    {"kept_high", hits.keptHigh},
                                    {"absorbed_by_lines", hits.absorbedByLines},
                                    {"absorbed_by_primes", hits.absorbedByPrimes}}) {
    RecordProperty(name, static_cast<int>(std::min<std::int64_t>(count, INT32_MAX)));
    EXPECT_GT(count, 0) << name;
  }
  RecordProperty("tables", tables);
  EXPECT_GT(refusals, 50);

  // Past the budget: given up, nothing listed.
  const FunctionTable dense = random(8, 3, 0);
  std::vector<detail::PrimeCube> none{{Term{}, 1}};
  EXPECT_EQ(detail::PrimesByExpansion(dense, kOptimumMaxPrimes, 100, none),
            detail::ExpansionResult::kOverBudget);
  EXPECT_TRUE(none.empty());

  // At 12 variables: a sparse table is left to the expansion, a dense one passes its budget and
  // goes to the cube table; both agree with the cube table.
  FunctionTable sparse{12, 5, std::vector<FuncSet>(Ix(1) << 12), std::vector<FuncSet>(Ix(1) << 12)};
  for (std::uint32_t line = 0; line < sparse.ones.size(); ++line) {
    sparse.zeros[line] = 31;
    if (pick(0, 99) < 2) std::swap(sparse.ones[line], sparse.zeros[line]);
  }
  FunctionTable random12{12, 4, std::vector<FuncSet>(Ix(1) << 12),
                         std::vector<FuncSet>(Ix(1) << 12)};
  for (std::uint32_t line = 0; line < random12.ones.size(); ++line)
    for (int k = 0; k < 4; ++k) {
      const int v = pick(0, 99);
      if (v >= 30) (v % 2 ? random12.zeros : random12.ones)[line] |= FuncSet{1} << k;
    }
  for (const auto& [t, viaTable] : {std::pair{&sparse, false}, {&random12, true}}) {
    detail::ExpansionStats chosen;
    std::vector<detail::PrimeCube> got, want;
    ASSERT_TRUE(detail::MultiOutputPrimes(*t, kOptimumMaxPrimes, got, &chosen));
    ASSERT_TRUE(detail::PrimesByTable(*t, kOptimumMaxPrimes, want));
    EXPECT_EQ(text(*t, got), text(*t, want));
    EXPECT_EQ(chosen.byTable, viaTable ? 1 : 0);
    EXPECT_EQ(chosen.overBudget, viaTable ? 1 : 0);
    EXPECT_EQ(chosen.byExpansion, viaTable ? 0 : 1);
  }
}

// Sixteen variables: the parity of 16 needs each of its 32,768 minterms; a sparse table of 16
// variables and 9 functions (two-byte tags) is covered and checked.
TEST(FindOptimum, SixteenVariables) {
  ProgressReporter quiet;
  FunctionTable parity{16, 1, std::vector<FuncSet>(Ix(1) << 16), std::vector<FuncSet>(Ix(1) << 16)};
  for (std::uint32_t line = 0; line < (1u << 16); ++line)
    (std::popcount(line) % 2 ? parity.ones : parity.zeros)[line] = 1;
  const OptimumCover odd = FindOptimum(parity, Method::kDnf, quiet);
  EXPECT_EQ(odd.status, OptimumStatus::kProven);
  EXPECT_EQ(odd.TermCount(), 32768);
  EXPECT_EQ(odd.LiteralCount(), 32768 * 16);
  EXPECT_TRUE(odd.matches);
  FunctionTable sparse{16, 9, std::vector<FuncSet>(Ix(1) << 16), std::vector<FuncSet>(Ix(1) << 16)};
  std::mt19937 rng(16);
  for (std::uint32_t line = 0; line < (1u << 16); ++line)
    sparse.zeros[line] = (FuncSet{1} << 9) - 1;
  for (int k = 0; k < 9; ++k)
    for (int i = 0; i < 12; ++i) {
      const auto line = std::uniform_int_distribution<std::uint32_t>(0, 255)(rng) * 17u;
      sparse.ones[line] |= FuncSet{1} << k;
      sparse.zeros[line] &= ~(FuncSet{1} << k);
    }
  const OptimumCover few = FindOptimum(sparse, Method::kDnf, quiet);
  EXPECT_EQ(few.status, OptimumStatus::kProven);
  EXPECT_TRUE(few.matches);
  EXPECT_GT(few.TermCount(), 0);
}

// The table with its variables renumbered (position p goes to perm[p]), its functions
// renumbered (function k goes to order[k]), or input `flip` complemented.
FunctionTable Permuted(const FunctionTable& t, const std::vector<int>& perm,
                       const std::vector<int>& order, int flip) {
  FunctionTable out{t.n, t.m, std::vector<FuncSet>(t.ones.size()),
                    std::vector<FuncSet>(t.zeros.size())};
  const auto moveFuncs = [&](FuncSet s) {
    FuncSet r = 0;
    for (int k = 0; k < t.m; ++k)
      if (s >> k & 1u) r |= FuncSet{1} << order[Ix(k)];
    return r;
  };
  for (std::uint32_t line = 0; line < t.ones.size(); ++line) {
    std::uint32_t to = 0;
    for (int p = 0; p < t.n; ++p)
      if (line >> p & 1u) to |= 1u << perm[Ix(p)];
    if (flip >= 0) to ^= 1u << flip;
    out.ones[to] = moveFuncs(t.ones[line]);
    out.zeros[to] = moveFuncs(t.zeros[line]);
  }
  return out;
}

// Renumbering the variables, renumbering the functions and complementing an input change no
// minimum: a proven cover of each keeps the term and literal counts. Every cover is checked
// against its table. Tables of 6 to 10 variables, 1 to 3 functions (1 or 2 from 8 variables),
// with sparse 1 lines from 8 variables (that keeps most provable within the limit).
TEST(FindOptimum, InvariantUnderRenamingAndComplement) {
  constexpr int kTables = 30;
  std::mt19937 rng(2023);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  ProgressReporter quiet;
  OptimumParams ps;
  ps.timeLimit = std::chrono::duration<double>(3);
  int compared = 0, unproven = 0;
  for (int i = 0; i < kTables; ++i) {
    const int n = 6 + i % 5, m = pick(1, n <= 7 ? 3 : 2);
    const int onePercent = n <= 7 ? pick(10, 25) : pick(2, 5), unspecified = pick(0, 30);
    FunctionTable t{n, m, std::vector<FuncSet>(Ix(1) << n), std::vector<FuncSet>(Ix(1) << n)};
    for (std::size_t line = 0; line < t.ones.size(); ++line)
      for (int k = 0; k < m; ++k) {
        const int v = pick(0, 99);
        if (v < unspecified) continue;
        (pick(0, 99) < onePercent ? t.ones : t.zeros)[line] |= FuncSet{1} << k;
      }
    std::vector<int> perm(Ix(n)), order(Ix(m));
    for (int p = 0; p < n; ++p) perm[Ix(p)] = p;
    for (int k = 0; k < m; ++k) order[Ix(k)] = k;
    std::ranges::shuffle(perm, rng);
    std::ranges::shuffle(order, rng);
    std::vector<int> identityVars(Ix(n)), identityFuncs(Ix(m));
    for (int p = 0; p < n; ++p) identityVars[Ix(p)] = p;
    for (int k = 0; k < m; ++k) identityFuncs[Ix(k)] = k;
    const FunctionTable variants[] = {Permuted(t, perm, identityFuncs, -1),
                                      Permuted(t, identityVars, order, -1),
                                      Permuted(t, identityVars, identityFuncs, pick(0, n - 1))};
    const Method method = i % 2 ? Method::kCnf : Method::kDnf;
    SCOPED_TRACE(testing::Message() << "table " << i << " n " << n << " m " << m);
    const OptimumCover base = FindOptimum(t, method, quiet, ps);
    EXPECT_TRUE(base.matches);
    for (const FunctionTable& v : variants) {
      const OptimumCover got = FindOptimum(v, method, quiet, ps);
      EXPECT_TRUE(got.matches);
      EXPECT_TRUE(CoverMatches(v, method, got.terms));
      if (base.status != OptimumStatus::kProven || got.status != OptimumStatus::kProven) {
        ++unproven;
        continue;
      }
      EXPECT_EQ(CostOf(got), CostOf(base));
      ++compared;
    }
  }
  RecordProperty("compared", compared);
  RecordProperty("unproven", unproven);
  EXPECT_GE(compared, 3 * kTables * 2 / 3);
}

// Each function's own minimum, from the system's primes, is the minimum of that function alone.
TEST(FindOptimumAndAlone, SameAsEachFunctionOnItsOwn) {
  std::mt19937 rng(31);
  ProgressReporter quiet;
  int shared = 0;
  for (int i = 0; i < 300; ++i) {
    const FunctionTable t = RandomTable(rng);
    if (t.m < 2) continue;
    for (const Method method : {Method::kDnf, Method::kCnf}) {
      SCOPED_TRACE(testing::Message() << "table " << i);
      std::vector<OptimumCover> alone;
      const OptimumCover cover = FindOptimumAndAlone(t, method, quiet, {}, alone);
      EXPECT_EQ(CostOf(cover), CostOf(FindOptimum(t, method, quiet)));
      ASSERT_EQ(alone.size(), Ix(t.m));
      for (int k = 0; k < t.m; ++k) {
        FunctionTable one{t.n, 1, std::vector<FuncSet>(t.ones.size()),
                          std::vector<FuncSet>(t.zeros.size())};
        for (std::size_t line = 0; line < t.ones.size(); ++line) {
          one.ones[line] = t.ones[line] >> k & 1u;
          one.zeros[line] = t.zeros[line] >> k & 1u;
        }
        const OptimumCover want = FindOptimum(one, method, quiet);
        EXPECT_EQ(alone[Ix(k)].status, OptimumStatus::kProven);
        EXPECT_TRUE(alone[Ix(k)].matches);
        EXPECT_EQ(CostOf(alone[Ix(k)]), CostOf(want)) << "function " << k;
        shared += CostOf(alone[Ix(k)]).terms < cover.TermCount();
      }
    }
  }
  RecordProperty("functionsCheaperAlone", shared);
  EXPECT_GT(shared, 50);
}

}  // namespace
}  // namespace velmor::engine
