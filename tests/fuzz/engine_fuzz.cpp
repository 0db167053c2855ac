// Fuzz target: the method's engine alone, without the window model, on a small truth table made
// from the input (0 to 5 variables, 1 to 4 functions, each cell 1, 0, empty or an odd text).
//
// Input: byte 0 gives n (value % 6) and m (1 + value / 6 % 4); byte 1 picks a second way to
// run the variant search (kSecondSearch); byte 2 below 32 reads the table with sizes that do not
// match its sheet, as a failed step 1 to 2 can leave them; every later byte gives four function
// cells (two bits each, line by line, function 1 first): empty, "0", "1", or an odd text ("3", "
// 1", "x", "00", "1 ", "-1", "01", "+1", by the cell's place). Cells past the input are empty.
//
// Checks, each ending the run with a message and abort() when it fails:
//   - the phases (the difference table; step 3 to 4 of each method, DNF with the variant search
//     as the window runs them) against the literal model of tests/reference, cell by cell, and
//     the DNF variant search against the literal search, where those stay small;
//   - the term lists against the table: the lines with a 1 (a 0), in line order, with exactly
//     the functions that are 1 (0) there;
//   - every column's minimal terms, both methods: with no row that shares a function, none;
//     else exactly the smallest sets of positions where the column's line differs from every
//     such row, with the one-term's literals there (each distinct term once, whatever the
//     repeats), found here by trying every subset;
//   - the variant search: variantCount is the product of minCount, each chosen term is one of
//     its one-term's minimal terms, and a second search with other switches (split, look-ahead,
//     memory, the merging cost, the 0-1 solver) finds the same variant at the same cost;
//   - the shown system of each method (the formulas the result shows, after its mends): every
//     function's formula gives every specified cell's value.
// With mismatched sizes only the literal model comparisons apply. VELMOR_FUZZ_STATS=1 prints at
// exit how often each kind of input and each branch was met (to see what a corpus reaches).
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/absorption.h"
#include "engine/limits.h"
#include "engine/truth_table.h"
#include "pipeline/minimize.h"
#include "report/shown_system.h"
#include "search/variant_search.h"
#include "tests/reference/literal_model.h"
#include "tests/reference/literal_search.h"
#include "workspace/app_error.h"
#include "workspace/index.h"
#include "workspace/text_int.h"

namespace {

using velmor::FuncSet;
using velmor::Ix;
using velmor::Method;
using velmor::Sheet;
using velmor::Term;
using velmor::Workspace;
using velmor::reference::LiteralMethod;
using velmor::reference::LiteralState;

constexpr int kMaxVars = 5, kMaxFuncs = 4;
constexpr std::size_t kMaxLevelTerms = 2000;  // the literal model gives up beyond this
constexpr std::uint64_t kMaxVariants = 1000;  // and the literal search

// How often each branch was met, printed at exit when VELMOR_FUZZ_STATS is set.
struct Stats {
  unsigned long inputs = 0, mismatched = 0, byVars[kMaxVars + 1] = {};
  unsigned long unspecifiedCells = 0, oddCells = 0;  // inputs with such a cell
  unsigned long dnf = 0, cnf = 0, refused = 0;
  unsigned long modelCompared[2] = {}, modelGaveUp[2] = {}, compactSkipped[2] = {};
  unsigned long literalSearches = 0;
  unsigned long oneTermWithChoice = 0;  // DNF passes where some one-term has 2+ distinct terms
  unsigned long choiceGroups = 0;       // DNF passes whose second search met a group with a choice
  unsigned long severalGroups = 0;      // ... two or more such groups
  unsigned long secondSearch[5] = {};
  unsigned long noVariant = 0;      // DNF passes with variantCount 0 (the shown mend)
  unsigned long cnfWithoutOne = 0;  // CNF passes with a function that has no 1 line
  unsigned long formulasChecked = 0, cellsChecked = 0;
};
Stats stats;

void PrintStats() {
  const Stats& s = stats;
  std::fprintf(stderr,
               "engine_fuzz stats: inputs %lu, mismatched sizes %lu; n=0..5: %lu %lu %lu %lu %lu "
               "%lu\n"
               "  inputs with an unspecified cell %lu, with an odd text %lu\n"
               "  passes DNF %lu, CNF %lu, refused %lu\n"
               "  literal model compared DNF %lu CNF %lu, gave up DNF %lu CNF %lu, compact lists "
               "DNF %lu CNF %lu; literal searches %lu\n"
               "  DNF: a one-term with a choice %lu, groups with a choice %lu, two or more %lu, "
               "no variant (mend) %lu\n"
               "  second search: split off %lu, look-ahead off %lu, memory off %lu, merging "
               "cost %lu, solver %lu\n"
               "  CNF with a function without a 1 line %lu; formulas checked %lu, cells %lu\n",
               s.inputs, s.mismatched, s.byVars[0], s.byVars[1], s.byVars[2], s.byVars[3],
               s.byVars[4], s.byVars[5], s.unspecifiedCells, s.oddCells, s.dnf, s.cnf, s.refused,
               s.modelCompared[0], s.modelCompared[1], s.modelGaveUp[0], s.modelGaveUp[1],
               s.compactSkipped[0], s.compactSkipped[1], s.literalSearches, s.oneTermWithChoice,
               s.choiceGroups, s.severalGroups, s.noVariant, s.secondSearch[0], s.secondSearch[1],
               s.secondSearch[2], s.secondSearch[3], s.secondSearch[4], s.cnfWithoutOne,
               s.formulasChecked, s.cellsChecked);
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "engine_fuzz: %s\n", what.c_str());
  std::abort();
}

void Expect(bool ok, const char* what) {
  if (!ok) Fail(what);
}

// The second ways of running the variant search, picked by byte 1.
const std::array<velmor::engine::VariantSearchParams, 5> kSecondSearch = {{
    {.split = false},
    {.lookAhead = false},
    {.remember = false},
    {.closedForm = false},
    {.milpFrom = 0, .branchBudget = 0},
}};
constexpr int kMergingCost = 3;  // the entry with closedForm off
// Byte 1 modulo 16 to the entry: the solver, whose start costs as much as many small searches,
// one time in sixteen.
constexpr std::array<int, 16> kWayOfByte = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 4};
constexpr double kMaxMergedChoices = 500;  // taken only up to this many distinct choices

struct Table {
  int sheetN = 0, sheetM = 1;  // the sheet's sizes
  int n = 0, m = 1;            // the sizes the phases read (differ when mismatched)
  bool mismatched = false;
  int secondSearch = 0;
  std::vector<std::vector<int>> values;  // [function][line]: 1, 0, or -1 unspecified
  Sheet truth{1, 1, 0, 0, 20, 20};
};

const char* const kOddTexts[] = {"3", " 1", "x", "00", "1 ", "-1", "01", "+1"};

Table MakeTable(const std::uint8_t* data, std::size_t size) {
  Table t;
  const auto byte = [&](std::size_t i) -> unsigned { return i < size ? data[i] : 0u; };
  t.sheetN = static_cast<int>(byte(0) % (kMaxVars + 1));
  t.sheetM = 1 + static_cast<int>(byte(0) / (kMaxVars + 1) % kMaxFuncs);
  t.secondSearch = kWayOfByte[byte(1) % kWayOfByte.size()];
  Workspace layout;
  velmor::engine::ReadProblemSize(layout, std::to_string(t.sheetN), std::to_string(t.sheetM));
  velmor::engine::LayOutTruthTable(layout, t.truth);
  const int lines = 1 << t.sheetN;
  t.values.assign(Ix(t.sheetM), std::vector<int>(Ix(lines), -1));
  bool unspecified = false, odd = false;
  std::size_t cell = 0;
  for (int r = 0; r < lines; ++r)
    for (int k = 0; k < t.sheetM; ++k, ++cell) {
      const unsigned code = byte(3 + cell / 4) >> (2 * (cell % 4)) & 3u;
      std::string text;
      if (code == 1) text = "0";
      if (code == 2) text = "1";
      if (code == 3) {
        text = kOddTexts[cell % std::size(kOddTexts)];
        odd = true;
      }
      t.truth.SetCell(t.sheetN + k, r + 1, text);
      // The value as the method reads a cell (diff_table.h).
      const std::int32_t v = velmor::TextToIntDef(text, 3);
      t.values[Ix(k)][Ix(r)] = v == 0 || v == 1 ? v : -1;
      unspecified = unspecified || t.values[Ix(k)][Ix(r)] < 0;
    }
  stats.unspecifiedCells += unspecified ? 1 : 0;
  stats.oddCells += odd ? 1 : 0;
  t.n = t.sheetN;
  t.m = t.sheetM;
  if (byte(2) < 32) {
    t.mismatched = true;
    t.n = std::max(t.sheetN + static_cast<int>(byte(2) % 4) - 2, -1);
    t.m = t.sheetM + static_cast<int>(byte(2) / 4 % 3) - 1;
  }
  return t;
}

void ExpectSameSheet(const Sheet& real, const velmor::reference::LiteralSheet& model,
                     const char* step) {
  const auto differs = [&](int c, int r) {
    Fail(std::string(step) + ": cell (" + std::to_string(c) + ", " + std::to_string(r) +
         ") differs from the literal model");
  };
  if (real.ColCount() != model.ColCount() || real.RowCount() != model.RowCount())
    Fail(std::string(step) + ": sheet counts differ from the literal model");
  for (const auto& [at, text] : model.Cells())
    if (real.Cell(at.first, at.second) != text) differs(at.first, at.second);
  for (int c = 0; c < real.ColCount() + 2; ++c)
    for (int r = 0; r < real.RowCount() + 2; ++r)
      if (real.Cell(c, r) != model.Cell(c, r)) differs(c, r);
}

// The lines with some function at `value`, in line order, with the functions at `value` there.
struct Line {
  Term bits;
  FuncSet funcs = 0;
};
std::vector<Line> LinesAt(const Table& t, int value) {
  std::vector<Line> out;
  for (int r = 0; r < 1 << t.n; ++r) {
    FuncSet funcs = 0;
    for (int k = 0; k < t.m; ++k)
      if (t.values[Ix(k)][Ix(r)] == value) funcs |= FuncSet{1} << k;
    if (funcs != 0) out.push_back({velmor::LineTerm(static_cast<std::uint32_t>(r), t.n), funcs});
  }
  return out;
}

void ExpectTermLists(const Workspace& ws, const std::vector<Line>& ones,
                     const std::vector<Line>& zeros, bool withZeroSets) {
  Expect(ws.onesCount == static_cast<int>(ones.size()), "wrong number of one-terms");
  Expect(ws.zerosCount == static_cast<int>(zeros.size()), "wrong number of zero-terms");
  for (std::size_t i = 0; i < ones.size(); ++i)
    if (ws.ones[i].bits != ones[i].bits || ws.ones[i].funcs != ones[i].funcs)
      Fail("one-term " + std::to_string(i) + " is not the table's");
  for (std::size_t i = 0; i < zeros.size(); ++i)
    if (ws.zeros[i].bits != zeros[i].bits || (withZeroSets && ws.zeros[i].funcs != zeros[i].funcs))
      Fail("zero-term " + std::to_string(i) + " is not the table's");
}

// Every column's minimal terms: the smallest sets of positions where the column's line differs
// from every row line that shares a function with it, each such set once (found by trying every
// subset). The literals are the one-term's bits there: the column's own for DNF, the complement
// of the zero-term's for CNF (the sum that is 0 on the zero-term's line).
void ExpectMinimalTerms(const Workspace& ws, int n, const std::vector<Line>& cols,
                        const std::vector<Line>& rows, bool cnf) {
  const char* method = cnf ? "CNF" : "DNF";
  const std::uint32_t all = (1u << n) - 1;
  for (std::size_t c = 0; c < cols.size(); ++c) {
    const auto where = [&] { return std::string(method) + " column " + std::to_string(c) + ": "; };
    std::vector<std::uint32_t> differ;
    for (const Line& row : rows)
      if ((row.funcs & cols[c].funcs) != 0)
        differ.push_back((row.bits.value ^ cols[c].bits.value) & all);
    const int count = ws.minCount[c];
    const auto& list = ws.minTable.Column(static_cast<int>(c));
    if (differ.empty()) {
      if (count != 0 || !list.empty())
        Fail(where() + "minimal terms where no row shares a function");
      continue;
    }
    std::vector<Term> want;
    for (int size = 0; size <= n && want.empty(); ++size)
      for (std::uint32_t s = 0; s <= all; ++s) {
        if (std::popcount(s) != size) continue;
        bool hits = true;
        for (const std::uint32_t d : differ) hits = hits && (d & s) != 0;
        if (hits) want.push_back({s, (cnf ? ~cols[c].bits.value : cols[c].bits.value) & s});
      }
    if (want.empty()) Fail(where() + "the table has a row equal to the column");
    const std::size_t listed =
        ws.minTable.Compact(static_cast<int>(c)) ? list.size() : std::min(list.size(), Ix(count));
    std::vector<Term> got;
    for (std::size_t t = 0; t < listed; ++t) {
      if (list[t].rank != std::popcount(want[0].care) || list[t].active != 1)
        Fail(where() + "a minimal term's rank or flag is wrong");
      if (std::ranges::find(got, list[t].lits) == got.end()) got.push_back(list[t].lits);
    }
    if (count < static_cast<int>(got.size())) Fail(where() + "minCount below the distinct terms");
    if (got.size() != want.size() ||
        !std::ranges::all_of(want, [&](Term w) { return std::ranges::find(got, w) != got.end(); }))
      Fail(where() + "the minimal terms are not the smallest distinguishing literal sets");
  }
}

// The shown formulas against every specified cell.
void ExpectFormulas(const Workspace& ws, const Table& t, Method method) {
  velmor::ProgressReporter progress;
  const velmor::engine::ShownSystem shown =
      velmor::engine::ShowSystem(ws, t.truth, method, progress);
  const char* name = method == Method::kDnf ? "DNF" : "CNF";
  if (static_cast<int>(shown.formulas.size()) != t.m) Fail(std::string(name) + ": formula count");
  for (int k = 0; k < t.m; ++k) {
    ++stats.formulasChecked;
    for (int r = 0; r < 1 << t.n; ++r) {
      const int want = t.values[Ix(k)][Ix(r)];
      if (want < 0) continue;
      ++stats.cellsChecked;
      const bool got = velmor::engine::Evaluate(
          shown.formulas[Ix(k)], method, velmor::LineTerm(static_cast<std::uint32_t>(r), t.n));
      if (got != (want == 1))
        Fail(std::string(name) + ": f" + std::to_string(k + 1) + " gives " + (got ? "1" : "0") +
             " at line " + std::to_string(r) + ", the table " + std::to_string(want));
    }
  }
}

void ExpectVariantSearch(const Workspace& ws, const Table& t) {
  velmor::BigCount product = 1;
  for (int i = 0; i < ws.onesCount; ++i) product *= ws.minCount[Ix(i)];
  Expect(ws.variantCount == product, "variantCount is not the product of minCount");
  if (ws.variantCount == 0) {
    ++stats.noVariant;
    return;
  }
  Expect(static_cast<int>(ws.chosen.terms.size()) == ws.onesCount,
         "the chosen variant has not one term per one-term");
  bool choice = false;
  double choices = 1;  // the product of the distinct terms of each one-term
  for (int i = 0; i < ws.onesCount; ++i) {
    const auto& list = ws.minTable.Column(i);
    if (std::ranges::find(list, ws.chosen.terms[Ix(i)]) == list.end())
      Fail("chosen term " + std::to_string(i) + " is not one of its minimal terms");
    std::vector<Term> distinct;
    for (const auto& term : list)
      if (std::ranges::find(distinct, term.lits) == distinct.end()) distinct.push_back(term.lits);
    choice = choice || distinct.size() > 1;
    choices *= static_cast<double>(distinct.size());
  }
  stats.oneTermWithChoice += choice ? 1 : 0;
  // The merging cost visits every distinct choice: only where they are few.
  const int way =
      t.secondSearch == kMergingCost && choices > kMaxMergedChoices ? 0 : t.secondSearch;
  Workspace second = ws;
  velmor::ProgressReporter progress;
  velmor::engine::VariantSearchStats st;
  ++stats.secondSearch[way];
  velmor::engine::SearchVariants(second, progress, kSecondSearch[Ix(way)], &st);
  stats.choiceGroups += st.choiceGroups > 0;
  stats.severalGroups += st.choiceGroups > 1;
  if (second.variantCount != ws.variantCount || second.bestVariant != ws.bestVariant ||
      second.bestCost != ws.bestCost || second.chosen.terms != ws.chosen.terms ||
      second.chosen.sets != ws.chosen.sets)
    Fail("the search with other switches (" + std::to_string(way) + ") chose another variant");
}

// The step 2 to 3 phase on the table, as the engine and as the literal model.
struct Extracted {
  Workspace ws;
  Sheet result{5, 5, 1, 1, 64, 24};
  LiteralState model;
};

Extracted Extract(const Table& t) {
  Extracted e;
  e.ws.varCount = t.n;
  e.ws.funcCount = t.m;
  e.ws.lineCount = 1 << t.sheetN;
  e.ws.ones.resize(Ix(e.ws.lineCount));
  e.ws.zeros.resize(Ix(e.ws.lineCount));
  velmor::ProgressReporter progress;
  velmor::engine::ExtractTerms(e.ws, t.truth, e.result, progress);
  e.model = velmor::reference::LiteralStart(t.n, t.m, e.ws.lineCount);
  velmor::reference::LiteralExtract(e.model, t.truth);
  ExpectSameSheet(e.result, e.model.sheet, "difference table");
  return e;
}

void RunMethod(const Table& t, const Extracted& e, LiteralMethod method) {
  const bool cnf = method == LiteralMethod::kCnf;
  ++(cnf ? stats.cnf : stats.dnf);
  Workspace ws = e.ws;
  Sheet result = e.result;
  velmor::ProgressReporter progress;
  try {
    if (cnf)
      velmor::engine::RunCnfPath(ws, result, nullptr, progress);
    else
      velmor::engine::RunDnfPath(ws, result, nullptr, progress);
  } catch (const velmor::AppError& error) {
    if (!t.mismatched) Fail(std::string("a small table was refused: ") + error.what());
    ++stats.refused;
    return;
  }
  LiteralState model = e.model;
  if (!velmor::reference::LiteralStep3To4(model, method, kMaxLevelTerms)) {
    ++stats.modelGaveUp[cnf];
  } else if (std::ranges::any_of(model.minCount,
                                 [](int count) { return count > velmor::engine::kMaxFullList; })) {
    ++stats.compactSkipped[cnf];  // shown compact by the engine, in full by the model
  } else {
    ++stats.modelCompared[cnf];
    ExpectSameSheet(result, model.sheet, cnf ? "CNF step 3 to 4" : "DNF step 3 to 4");
    if (!cnf) {
      const auto want = velmor::reference::LiteralSearch(
          velmor::reference::LiteralToWorkspace(model), kMaxVariants);
      if (want) {
        ++stats.literalSearches;
        Expect(ws.variantCount == want->variantCount && ws.bestVariant == want->bestVariant &&
                   ws.bestCost == want->bestCost && ws.chosen.terms == want->chosen.terms &&
                   ws.chosen.sets == want->chosen.sets,
               "the variant search differs from the literal search");
      }
    }
  }
  if (t.mismatched) return;
  const std::vector<Line> ones = LinesAt(t, 1), zeros = LinesAt(t, 0);
  ExpectTermLists(ws, ones, zeros, !cnf);  // CNF merges the zero-terms' sets
  if (cnf) {
    ExpectMinimalTerms(ws, t.n, zeros, ones, true);
    for (int k = 0; k < t.m; ++k) {
      bool one = false;
      for (const Line& line : ones) one = one || (line.funcs >> k & 1u);
      if (!one) {
        ++stats.cnfWithoutOne;
        break;
      }
    }
  } else {
    ExpectMinimalTerms(ws, t.n, ones, zeros, false);
    ExpectVariantSearch(ws, t);
  }
  ExpectFormulas(ws, t, cnf ? Method::kCnf : Method::kDnf);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::getenv("VELMOR_FUZZ_STATS")) std::atexit(PrintStats);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Table t = MakeTable(data, size);
  ++stats.inputs;
  stats.mismatched += t.mismatched;
  ++stats.byVars[t.sheetN];
  const Extracted e = Extract(t);
  if (!t.mismatched) ExpectTermLists(e.ws, LinesAt(t, 1), LinesAt(t, 0), true);
  RunMethod(t, e, LiteralMethod::kDnf);
  RunMethod(t, e, LiteralMethod::kCnf);
  return 0;
}
