// The engine against the literal model (tests/reference/literal_model.h) on seeded random truth
// tables, both methods: every result-sheet cell, the counts and the tables the phases leave.
// One table in eight is read with sizes that do not match its sheet, as a failed step 1 to 2
// can leave them (n off by one or two, or negative; m off by one).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

#include "engine/absorption.h"
#include "engine/cnf_path.h"
#include "engine/expansion.h"
#include "engine/limits.h"
#include "engine/result_cells.h"
#include "pipeline/minimize.h"
#include "search/variant_search.h"
#include "tests/reference/literal_model.h"
#include "workspace/index.h"

namespace velmor::engine {
namespace {

using reference::LiteralMethod;
using reference::LiteralState;

// The tables compared: 400 from seed 20240611, or VELMOR_DIFF_TABLES=SEED:COUNT for any other
// run (the long comparison of docs/testing.md).
struct TableRun {
  unsigned seed = 20240611;
  int tables = 400;
};

TableRun TablesToRun() {
  TableRun run;
  if (const char* text = std::getenv("VELMOR_DIFF_TABLES")) {
    unsigned seed = 0;
    int tables = 0;
    if (std::sscanf(text, "%u:%d", &seed, &tables) == 2 && tables > 0) run = {seed, tables};
  }
  return run;
}
constexpr std::size_t kMaxLevelTerms = 100'000;  // the literal model gives up beyond this

struct RandomTable {
  int n = 0, m = 0, lines = 0;
  Sheet truth{1, 1, 0, 0, 20, 20};
  std::string name;
};

RandomTable MakeTable(std::mt19937& rng, int index) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int sheetN = pick(0, 5), sheetM = pick(1, 3), lines = 1 << sheetN;
  const int specified = pick(1, 4), ones = pick(1, 3);  // in quarters
  RandomTable t;
  t.lines = lines;
  t.truth = Sheet(sheetN + sheetM, lines + 1, sheetN, 1, 20, 20);
  for (int r = 0; r < lines; ++r) {
    for (int p = 0; p < sheetN; ++p)
      t.truth.SetCell(p, r + 1, std::to_string(r >> (sheetN - 1 - p) & 1));
    for (int k = 0; k < sheetM; ++k) {
      std::string text;
      if (pick(1, 4) <= specified) text = pick(1, 4) <= ones ? "1" : "0";
      if (pick(1, 40) == 1) {
        static const char* const kOdd[] = {"3", " 1", "x", "00", "1 ", "-1"};
        text = kOdd[pick(0, 5)];
      }
      t.truth.SetCell(sheetN + k, r + 1, text);
    }
  }
  t.n = sheetN;
  t.m = sheetM;
  if (index % 8 == 7) {
    t.n = std::max(sheetN + pick(-2, 1), -1);
    t.m = sheetM + pick(-1, 1);
  }
  std::ostringstream name;
  name << "table " << index << ": sheet n=" << sheetN << " m=" << sheetM << ", read as n=" << t.n
       << " m=" << t.m;
  t.name = name.str();
  return t;
}

// Cells read both ways (Cell, and AppendCell after a text already in the buffer), by what
// they held: empty, a written text, a source's text (a compact entry counted apart).
struct AppendCounts {
  std::uint64_t empty = 0, text = 0, compact = 0;
  std::uint64_t rows = 0, compactRows = 0;  // rows written whole (AppendRow), with compact entries
};
AppendCounts appendCounts;

// Whether AppendCell adds exactly Cell's text to what the buffer holds.
bool AppendsCell(const Sheet& sheet, int c, int r, const std::string& cell) {
  std::string out = "#\t";
  sheet.AppendCell(c, r, out);
  if (cell.empty())
    ++appendCounts.empty;
  else if (cell.find("×") != std::string::npos)
    ++appendCounts.compact;
  else
    ++appendCounts.text;
  return out == "#\t" + cell;
}

// The first row of `sheet` that AppendRow, as the tsv output writes rows, writes otherwise than
// its cells joined by TABs, or "": each row whole, and in two runs split at a column that moves
// with the row.
std::string RowsDifference(const Sheet& sheet) {
  const int cols = sheet.ColCount() + 2;
  for (int r = 0; r < sheet.RowCount() + 2; ++r) {
    std::string want = "#";
    for (int c = 0; c < cols; ++c) want += (c > 0 ? "\t" : "") + sheet.Cell(c, r);
    TextBlock whole, split;
    whole.Append('#');
    split.Append('#');
    sheet.AppendRow(r, 0, cols, whole);
    const int at = (r * 7) % (cols + 1);
    sheet.AppendRow(r, 0, at, split);
    sheet.AppendRow(r, at, cols, split);
    ++appendCounts.rows;
    if (want.find("×") != std::string::npos) ++appendCounts.compactRows;
    if (whole.View() != want || split.View() != want)
      return "row " + std::to_string(r) + " written otherwise than read (split at " +
             std::to_string(at) + ")";
  }
  return "";
}

// The first difference between the engine's sheet and the model's, or "".
std::string SheetDifference(const Sheet& real, const reference::LiteralSheet& model) {
  std::ostringstream out;
  if (real.ColCount() != model.ColCount() || real.RowCount() != model.RowCount()) {
    out << "counts " << real.ColCount() << "x" << real.RowCount() << " vs " << model.ColCount()
        << "x" << model.RowCount();
    return out.str();
  }
  auto cell = [&](int c, int r) {
    if (!AppendsCell(real, c, r, real.Cell(c, r))) {
      out << "cell (" << c << ", " << r << ") appended otherwise than read";
      return true;
    }
    if (real.Cell(c, r) == model.Cell(c, r)) return false;
    out << "cell (" << c << ", " << r << "): '" << real.Cell(c, r) << "' vs '" << model.Cell(c, r)
        << "'";
    return true;
  };
  for (const auto& entry : model.Cells())
    if (cell(entry.first.first, entry.first.second)) return out.str();
  for (int c = 0; c < real.ColCount() + 2; ++c)
    for (int r = 0; r < real.RowCount() + 2; ++r)
      if (cell(c, r)) return out.str();
  return RowsDifference(real);
}

void ExpectSameRecord(const Ttabl& real, const reference::LiteralRecord& model, int n,
                      const std::string& where) {
  SCOPED_TRACE(where);
  EXPECT_EQ(real.active, model.active);
  EXPECT_EQ(real.rank, model.rank);
  // A record that never held a clause has unfilled lits in the model.
  if (model.active != 0 || model.rank != 0) {
    EXPECT_EQ(reference::TermBytes(real.lits, n), model.lits);
  }
}

void ExpectSameTerms(const Workspace& ws, const LiteralState& model) {
  ASSERT_EQ(ws.onesCount, model.onesCount);
  ASSERT_EQ(ws.zerosCount, model.zerosCount);
  for (const auto& [real, lit, count] : {std::tuple{&ws.ones, &model.ones, ws.onesCount},
                                         std::tuple{&ws.zeros, &model.zeros, ws.zerosCount}})
    for (int j = 0; j < count; ++j) {
      EXPECT_EQ(reference::TermBytes((*real)[Ix(j)].bits, ws.varCount), (*lit)[Ix(j)].bits);
      EXPECT_EQ(reference::SetBytes((*real)[Ix(j)].funcs, ws.funcCount), (*lit)[Ix(j)].funcs);
    }
}

void ExpectSameDiffTable(const Workspace& ws, const LiteralState& model, int rows, int cols) {
  ASSERT_EQ(ws.diffTable.Rows(), rows);
  ASSERT_EQ(ws.diffTable.Cols(), cols);
  for (int j = 0; j < rows; ++j)
    for (int c = 0; c < cols; ++c)
      ExpectSameRecord(ws.diffTable.At(j, c), model.diffTable[Ix(j)][Ix(c)], ws.varCount,
                       "diffTable " + std::to_string(j) + "," + std::to_string(c));
}

void ExpectSameLists(const Workspace& ws, const LiteralState& model, int cols) {
  const int n = ws.varCount;
  EXPECT_EQ(ws.clauseRows, model.clauseRows);
  EXPECT_EQ(ws.minRows, model.minRows);
  ASSERT_EQ(ws.clauseCount, model.clauseCount);
  ASSERT_EQ(ws.minCount, model.minCount);
  for (int c = 0; c < cols; ++c) {
    const std::string col = " of column " + std::to_string(c);
    const int clauses = ws.clauseCount[Ix(c)];
    ASSERT_EQ(ws.clauseTable.Column(c).size(), Ix(clauses));
    for (int k = 0; k < clauses; ++k)
      ExpectSameRecord(ws.clauseTable.Column(c)[Ix(k)], model.clauseTable[Ix(k)][Ix(c)], n,
                       "clause " + std::to_string(k) + col);
    if (clauses > 0) {
      EXPECT_EQ(ws.minLits[Ix(c)], model.minLits[Ix(c)]) << col;
    }
    const int terms = ws.minCount[Ix(c)];
    ASSERT_EQ(ws.minTable.Column(c).size(), Ix(terms));
    for (int t = 0; t < terms; ++t)
      ExpectSameRecord(ws.minTable.Column(c)[Ix(t)], model.minTable[Ix(t)][Ix(c)], n,
                       "minimal term " + std::to_string(t) + col);
    if (terms == 0) {
      EXPECT_EQ(model.minTable[0][Ix(c)].active, 0) << col;
    }
  }
}

// The table's one-terms, zero-terms and difference table, by the engine and by the literal model.
Workspace Extracted(const RandomTable& table, Sheet& result, ProgressReporter& progress) {
  Workspace ws;
  ws.varCount = table.n;
  ws.funcCount = table.m;
  ws.lineCount = table.lines;
  ws.ones.resize(Ix(table.lines));
  ws.zeros.resize(Ix(table.lines));
  ExtractTerms(ws, table.truth, result, progress);
  return ws;
}

LiteralState ExtractedModel(const RandomTable& table) {
  LiteralState model = reference::LiteralStart(table.n, table.m, table.lines);
  reference::LiteralExtract(model, table.truth);
  return model;
}

TEST(Differential, EngineMatchesLiteralModel) {
  const TableRun run = TablesToRun();
  std::mt19937 rng(run.seed);
  ProgressReporter progress;
  int compared = 0, skipped = 0, compact = 0, longestClauses = 0, longestMinimal = 0;
  for (int index = 0; index < run.tables; ++index) {
    const RandomTable table = MakeTable(rng, index);
    SCOPED_TRACE(table.name);

    Sheet result(5, 5, 1, 1, 64, 24);
    Workspace ws = Extracted(table, result, progress);
    LiteralState model = ExtractedModel(table);
    ExpectSameTerms(ws, model);
    ExpectSameDiffTable(ws, model, ws.zerosCount, ws.onesCount);
    EXPECT_EQ(ws.clauseRows, model.clauseRows);
    EXPECT_EQ(SheetDifference(result, model.sheet), "") << "after the difference table";

    for (const LiteralMethod method : {LiteralMethod::kDnf, LiteralMethod::kCnf}) {
      const bool cnf = method == LiteralMethod::kCnf;
      SCOPED_TRACE(cnf ? "CNF" : "DNF");
      LiteralState lit = model;
      if (!reference::LiteralStep3To4(lit, method, kMaxLevelTerms)) {
        ++skipped;
        continue;
      }
      // Past kMaxFullList the engine shows a list compact, which the literal model does not;
      // such passes are compared by CompactListsMatchLiteralModel (whose limits are lower).
      if (std::ranges::any_of(lit.minCount, [](int count) { return count > kMaxFullList; })) {
        ++compact;
        continue;
      }
      ++compared;
      Workspace real = ws;
      Sheet sheet = result;
      if (cnf) {
        RunCnfPath(real, sheet, {}, progress);
      } else {
        // The DNF path up to its variant search, which has its own differential test. The CNF
        // path above absorbs the way it chooses; here every column that can be is settled by
        // flipping positions.
        AbsorbClauses(real, Method::kDnf, progress, AbsorbWay::kNeighbours);
        ListClauses(real, sheet, Method::kDnf);
        ListColumnFunctions(real, sheet, Method::kDnf);
        ExpandColumns(real, sheet, Method::kDnf, progress);
      }
      const int rows = cnf ? real.onesCount : real.zerosCount;
      const int cols = cnf ? real.zerosCount : real.onesCount;
      EXPECT_EQ(SheetDifference(sheet, lit.sheet), "");
      ExpectSameDiffTable(real, lit, rows, cols);
      ExpectSameLists(real, lit, cols);
      if (cnf) ExpectSameTerms(real, lit);  // the merged function sets of the zero-terms
      for (int c = 0; c < cols; ++c) {
        longestClauses = std::max(longestClauses, real.clauseCount[Ix(c)]);
        longestMinimal = std::max(longestMinimal, real.minCount[Ix(c)]);
      }
    }
  }
  std::cout << "compared " << compared << " passes, skipped " << skipped
            << " where the literal model exceeded " << kMaxLevelTerms << " terms in a level and "
            << compact << " with a list longer than " << kMaxFullList
            << " (compact); longest lists: " << longestClauses << " clauses, " << longestMinimal
            << " minimal terms\n";
  std::cout << "cells appended: " << appendCounts.empty << " empty, " << appendCounts.text
            << " with a text; rows written: " << appendCounts.rows << "\n";
  EXPECT_LT(skipped, compared / 10);
  EXPECT_GT(appendCounts.empty, 0u);
  EXPECT_GT(appendCounts.text, 0u);
}

// A list of the model's as the engine shows it past `limit`: every distinct term once, in the
// order of its first occurrence, with that occurrence's index and its number of occurrences.
struct CompactEntry {
  reference::Bytes lits;
  BigCount first = 0, count = 0;
};
std::vector<CompactEntry> Compacted(const LiteralState& model, int col) {
  std::vector<CompactEntry> out;
  for (int t = 0; t < model.minCount[Ix(col)]; ++t) {
    const auto& lits = model.minTable[Ix(t)][Ix(col)].lits;
    auto it = std::ranges::find(out, lits, &CompactEntry::lits);
    if (it == out.end())
      out.push_back({lits, t, 1});
    else
      ++it->count;
  }
  return out;
}

// The same tables with short full lists: every list longer than the limit is compact. Checked
// against the model: the compact lists, their cells, minCount and minRows, every other cell, and
// (DNF) the variant search, whose variant count, number, cost and chosen terms must be those of
// the search over the full lists. Absorbing a second time, on a table absorbed already, must
// change nothing.
TEST(Differential, CompactListsMatchLiteralModel) {
  const TableRun run = TablesToRun();
  std::mt19937 rng(run.seed);
  ProgressReporter progress;
  int compactColumns = 0, fullColumns = 0, repeatedTerms = 0, searches = 0, reabsorbed = 0;
  for (int index = 0; index < run.tables; ++index) {
    const RandomTable table = MakeTable(rng, index);
    SCOPED_TRACE(table.name);
    const std::int64_t limit = index % 4;  // 0 to 3 terms in full
    Sheet result(5, 5, 1, 1, 64, 24);
    Workspace ws = Extracted(table, result, progress);
    LiteralState model = ExtractedModel(table);

    for (const LiteralMethod method : {LiteralMethod::kDnf, LiteralMethod::kCnf}) {
      const bool cnf = method == LiteralMethod::kCnf;
      SCOPED_TRACE(cnf ? "CNF" : "DNF");
      LiteralState lit = model;
      if (!reference::LiteralStep3To4(lit, method, kMaxLevelTerms)) continue;
      const Method o = cnf ? Method::kCnf : Method::kDnf;
      Workspace real = ws, full = ws;
      Sheet sheet = result, fullSheet = result;
      if (cnf) {
        TransposeDiffTable(real.diffTable, real.zerosCount, real.onesCount);
        TransposeDiffTable(full.diffTable, full.zerosCount, full.onesCount);
      }
      // The two ways of absorbing, each compared with the model below.
      for (auto [w, sh, lim, way] :
           {std::tuple{&real, &sheet, limit, AbsorbWay::kNeighbours},
            std::tuple{&full, &fullSheet, std::int64_t{1} << 40, AbsorbWay::kScanRows}}) {
        AbsorbClauses(*w, o, progress, way);
        ListClauses(*w, *sh, o);
        ListColumnFunctions(*w, *sh, o);
        ExpandColumns(*w, *sh, o, progress, nullptr, lim);
      }
      const int rows = cnf ? real.onesCount : real.zerosCount;
      const int cols = cnf ? real.zerosCount : real.onesCount;
      ExpectSameDiffTable(real, lit, rows, cols);
      ASSERT_EQ(real.minCount, lit.minCount);
      const int first = rows + real.clauseRows + 2;
      int longest = 0;
      for (int c = 0; c < cols; ++c) {
        SCOPED_TRACE("column " + std::to_string(c));
        const int count = lit.minCount[Ix(c)];
        const bool compact = count > limit;
        ASSERT_EQ(real.minTable.Compact(c), compact && count > 0);
        const auto& list = real.minTable.Column(c);
        if (!compact || count == 0) {
          ASSERT_EQ(list.size(), Ix(count));
          for (int t = 0; t < count; ++t)
            ExpectSameRecord(list[Ix(t)], lit.minTable[Ix(t)][Ix(c)], real.varCount, "full");
          longest = std::max(longest, count);
          fullColumns += count > 0;
          continue;
        }
        ++compactColumns;
        const std::vector<CompactEntry> expect = Compacted(lit, c);
        const auto repeats = real.minTable.RepeatsOf(c);
        ASSERT_EQ(list.size(), expect.size());
        ASSERT_EQ(repeats.size(), expect.size());
        for (std::size_t k = 0; k < expect.size(); ++k) {
          EXPECT_EQ(reference::TermBytes(list[k].lits, real.varCount), expect[k].lits);
          EXPECT_EQ(list[k].rank, lit.minLits[Ix(c)]);
          EXPECT_EQ(repeats[k].first, expect[k].first);
          EXPECT_EQ(repeats[k].count, expect[k].count);
          repeatedTerms += expect[k].count > 1;
          const int position = first + static_cast<int>(k);
          const std::string text = CompactEntryText(list[k].lits, real.varCount, repeats[k].count);
          const int sc = cnf ? position : c + 1, sr = cnf ? c + 1 : position;
          EXPECT_EQ(sheet.Cell(sc, sr), text);
          EXPECT_TRUE(AppendsCell(sheet, sc, sr, text)) << sc << "," << sr;
        }
        longest = std::max(longest, static_cast<int>(expect.size()));
      }
      EXPECT_EQ(real.minRows, longest);
      // Every cell before the minimal terms is the model's.
      for (int line = 0; line < (cnf ? sheet.RowCount() : sheet.ColCount()); ++line)
        for (int pos = 0; pos < first; ++pos) {
          const int c = cnf ? pos : line, r = cnf ? line : pos;
          ASSERT_EQ(sheet.Cell(c, r), lit.sheet.Cell(c, r)) << c << "," << r;
          ASSERT_TRUE(AppendsCell(sheet, c, r, lit.sheet.Cell(c, r))) << c << "," << r;
        }
      EXPECT_EQ(RowsDifference(sheet), "");
      EXPECT_EQ(RowsDifference(fullSheet), "");
      if (!cnf) {
        SearchVariants(real, progress);
        SearchVariants(full, progress);
        ++searches;
        EXPECT_EQ(real.variantCount, full.variantCount);
        EXPECT_EQ(real.bestVariant, full.bestVariant);
        EXPECT_EQ(real.bestCost, full.bestCost);
        EXPECT_EQ(real.chosen.terms, full.chosen.terms);
        EXPECT_EQ(real.chosen.sets, full.chosen.sets);
      }
      // Read record by record, a table absorbed already keeps its survivors.
      Workspace again = real;
      AbsorbClauses(again, o, progress);
      ++reabsorbed;
      EXPECT_EQ(again.clauseCount, real.clauseCount);
      for (int c = 0; c < cols; ++c)
        EXPECT_EQ(again.clauseTable.Column(c), real.clauseTable.Column(c));
      ExpectSameDiffTable(again, lit, rows, cols);
    }
  }
  RecordProperty("compactColumns", compactColumns);
  RecordProperty("fullColumns", fullColumns);
  RecordProperty("repeatedCompactTerms", repeatedTerms);
  RecordProperty("searches", searches);
  RecordProperty("reabsorbed", reabsorbed);
  std::cout << "compact columns " << compactColumns
            << " (distinct terms occurring more than once: " << repeatedTerms << "), full columns "
            << fullColumns << ", searches " << searches << ", tables absorbed twice " << reabsorbed
            << "\n";
  std::cout << "cells appended: " << appendCounts.empty << " empty, " << appendCounts.text
            << " with a text, " << appendCounts.compact
            << " compact entries; rows written: " << appendCounts.rows << ", with compact entries "
            << appendCounts.compactRows << "\n";
  EXPECT_GT(repeatedTerms, 0);
  EXPECT_GT(appendCounts.compact, 0u);
  EXPECT_GT(appendCounts.compactRows, 0u);
}

// A table of n variables and m functions, wider than the literal model takes: a function cell
// is specified with odds specified / 20, and then 1 with odds ones / 20.
RandomTable WideTable(std::mt19937& rng, int index, int n, int m, int specified, int ones) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  RandomTable table;
  table.name =
      "table " + std::to_string(index) + ": n=" + std::to_string(n) + " m=" + std::to_string(m);
  table.n = n;
  table.m = m;
  table.lines = 1 << n;
  table.truth = Sheet(n + m, table.lines + 1, n, 1, 20, 20);
  for (int r = 0; r < table.lines; ++r) {
    for (int p = 0; p < n; ++p) table.truth.SetCell(p, r + 1, std::to_string(r >> (n - 1 - p) & 1));
    for (int k = 0; k < m; ++k)
      if (pick(1, 20) <= specified)
        table.truth.SetCell(n + k, r + 1, pick(1, 20) <= ones ? "1" : "0");
  }
  return table;
}

// Wider tables than the literal model can take, whose columns have dozens of clauses and
// distinct terms: every list shown compact must be the engine's full list (compared with the
// model above) with its repeats gathered, each distinct term at its first occurrence with its
// count. Tables whose full lists pass the stored-terms limit are skipped and counted.
TEST(Differential, CompactListsMatchFullListsOnWiderTables) {
  std::mt19937 rng(TablesToRun().seed + 1);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  ProgressReporter progress;
  int compared = 0, skipped = 0, repeated = 0, distinctTerms = 0;
  for (int index = 0; index < 40; ++index) {
    const int n = pick(6, 9), m = pick(1, 3);
    const int specified = pick(8, 20), ones = pick(4, 16);
    const RandomTable table = WideTable(rng, index, n, m, specified, ones);
    SCOPED_TRACE(table.name);
    Sheet result(5, 5, 1, 1, 64, 24);
    const Workspace ws = Extracted(table, result, progress);
    for (const Method o : {Method::kDnf, Method::kCnf}) {
      SCOPED_TRACE(o == Method::kCnf ? "CNF" : "DNF");
      Workspace compact = ws, full = ws;
      Sheet compactSheet = result, fullSheet = result;
      if (o == Method::kCnf)
        for (Workspace* w : {&compact, &full})
          TransposeDiffTable(w->diffTable, w->zerosCount, w->onesCount);
      try {
        for (auto [w, sh, limit] : {std::tuple{&compact, &compactSheet, std::int64_t{0}},
                                    std::tuple{&full, &fullSheet, std::int64_t{1} << 40}}) {
          AbsorbClauses(*w, o, progress);
          ListClauses(*w, *sh, o);
          ListColumnFunctions(*w, *sh, o);
          ExpandColumns(*w, *sh, o, progress, nullptr, limit);
        }
      } catch (const AppError&) {
        ++skipped;
        continue;
      }
      ++compared;
      for (int c = 0; c < compact.diffTable.Cols(); ++c) {
        SCOPED_TRACE("column " + std::to_string(c));
        const auto& fullList = full.minTable.Column(c);
        std::vector<Ttabl> terms;
        std::vector<Repeats> expect;
        for (std::size_t t = 0; t < fullList.size(); ++t) {
          const auto it = std::ranges::find(terms, fullList[t]);
          if (it == terms.end()) {
            terms.push_back(fullList[t]);
            expect.push_back({BigCount(t), 1});
          } else {
            ++expect[static_cast<std::size_t>(it - terms.begin())].count;
          }
        }
        ASSERT_EQ(compact.minTable.Column(c), terms);
        const auto repeats = compact.minTable.RepeatsOf(c);
        ASSERT_EQ(repeats.size(), expect.size());
        for (std::size_t k = 0; k < expect.size(); ++k) {
          EXPECT_EQ(repeats[k].first, expect[k].first) << "term " << k;
          EXPECT_EQ(repeats[k].count, expect[k].count) << "term " << k;
          repeated += expect[k].count > 1;
        }
        distinctTerms += static_cast<int>(expect.size());
        EXPECT_EQ(compact.minCount[Ix(c)], full.minCount[Ix(c)]);
      }
    }
  }
  std::cout << "passes compared " << compared << ", skipped past the limits " << skipped
            << "; distinct terms " << distinctTerms << ", of them repeated " << repeated << "\n";
  EXPECT_GT(compared, 40);
  EXPECT_GT(repeated, 0);
}

// Wider tables than the literal model can take: the ways of absorbing must leave the same
// survivors, lists and active flags as reading every row. The tables range from sparse to dense
// in ones and zeros, so that the columns have anything from no survivor of one position (every
// subset of the positions to try) to all of them.
TEST(Differential, AbsorptionWaysAgreeOnWideTables) {
  std::mt19937 rng(TablesToRun().seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  ProgressReporter progress;
  AbsorbStats chosen, forced;
  for (int index = 0; index < 60; ++index) {
    const int n = pick(1, 11), m = pick(1, 8);
    const int specified = pick(1, 20), ones = pick(1, 19);
    const RandomTable table = WideTable(rng, index, n, m, specified, ones);
    SCOPED_TRACE(table.name);
    Sheet result(5, 5, 1, 1, 64, 24);
    const Workspace ws = Extracted(table, result, progress);
    for (const Method o : {Method::kDnf, Method::kCnf}) {
      SCOPED_TRACE(o == Method::kCnf ? "CNF" : "DNF");
      Workspace scan = ws, choose = ws, flip = ws;
      if (o == Method::kCnf)
        for (Workspace* w : {&scan, &choose, &flip})
          TransposeDiffTable(w->diffTable, w->zerosCount, w->onesCount);
      AbsorbClauses(scan, o, progress, AbsorbWay::kScanRows);
      AbsorbClauses(choose, o, progress, AbsorbWay::kChoose, &chosen);
      AbsorbClauses(flip, o, progress, AbsorbWay::kNeighbours, &forced);
      const int rows = scan.diffTable.Rows(), cols = scan.diffTable.Cols();
      for (const Workspace* w : {&choose, &flip}) {
        ASSERT_EQ(w->clauseCount, scan.clauseCount);
        for (int c = 0; c < cols; ++c)
          ASSERT_EQ(w->clauseTable.Column(c), scan.clauseTable.Column(c)) << "column " << c;
        for (int j = 0; j < rows; ++j)
          for (int c = 0; c < cols; ++c)
            ASSERT_EQ(w->diffTable.At(j, c).active, scan.diffTable.At(j, c).active)
                << j << "," << c;
      }
    }
  }
  std::cout << "columns: chosen way " << chosen.neighbours << " by flipping, " << chosen.scanned
            << " by reading rows; forced " << forced.neighbours << " by flipping, "
            << forced.scanned << " by reading rows\n";
  EXPECT_GT(chosen.neighbours, 0u);
  EXPECT_GT(chosen.scanned, 0u);
  EXPECT_EQ(forced.scanned, 0u);
}

}  // namespace
}  // namespace velmor::engine
