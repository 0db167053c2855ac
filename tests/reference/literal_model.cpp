/*
 * Takes a truth table to its minimal terms on plain byte arrays and writes each intermediate
 * result into a text sheet. LiteralStart sizes a LiteralState, LiteralExtract fills its term lists
 * and difference table, and LiteralStep3To4 then absorbs, lists and expands the clauses, with a
 * transposition before and a merge after for CNF. These steps change the state in place, so
 * LiteralExtract has to run again before another LiteralStep3To4. The remaining functions convert
 * to and from the packed types.
 */
#include "tests/reference/literal_model.h"

#include "workspace/text_int.h"

namespace velmor::reference {

namespace {

std::size_t U(int i) { return static_cast<std::size_t>(i); }

// A dynamic array sized with a negative count is empty.
int Len(int count) { return count < 0 ? 0 : count; }

std::uint8_t Byte(int v) { return static_cast<std::uint8_t>(v); }

// Position 0 gets the most significant of the count bits, so index 6 with count 4 gives 0, 1, 1,
// 0.
Bytes FillBits(int index, int count) {
  Bytes bits(U(Len(count)));
  for (int p = 0; p < count; ++p) bits[U(p)] = Byte(index >> (count - 1 - p) & 1);
  return bits;
}

// Numbers are 1-based and run together without a separator: flags 1, 0, 1 give "13".
std::string FunctionList(const Bytes& funcs, int m) {
  std::string text;
  for (int k = 0; k < m; ++k)
    if (funcs[U(k)] == 1) text += std::to_string(k + 1);
  return text;
}

std::string TermText(const Bytes& lits, int n) {
  std::string text;
  for (int p = 0; p < n; ++p) text += lits[U(p)] == 3 ? "x" : std::to_string(lits[U(p)]);
  return text;
}

int LiteralCount(const Bytes& lits, int n) {
  int count = 0;
  for (int p = 0; p < n; ++p)
    if (lits[U(p)] != 3) ++count;
  return count;
}

// Record j is contained in record k: every literal of j is in k with the same value.
bool Contained(const Bytes& j, const Bytes& k, int n) {
  // A 3 in j asks nothing of k, so 1 3 is contained in 1 0 but not the reverse. Equal records
  // contain each other.
  for (int p = 0; p < n; ++p) {
    if (j[U(p)] == 1 && (k[U(p)] == 0 || k[U(p)] == 3)) return false;
    if (j[U(p)] == 0 && (k[U(p)] == 1 || k[U(p)] == 3)) return false;
  }
  return true;
}

void CopyRecord(const LiteralRecord& from, LiteralRecord& to, int n) {
  to.lits.resize(U(Len(n)));
  for (int p = 0; p < n; ++p) to.lits[U(p)] = from.lits[U(p)];
  to.active = from.active;
  to.rank = from.rank;
}

// The line of column col and the positions along it.
struct Lines {
  LiteralSheet& sheet;
  LiteralMethod method;

  // For DNF the positions of a column run down the sheet's rows; for CNF they run across its
  // columns.
  int Extent() const { return method == LiteralMethod::kDnf ? sheet.RowCount() : sheet.ColCount(); }
  void SetExtent(int extent) {
    if (method == LiteralMethod::kDnf)
      sheet.SetRowCount(extent);
    else
      sheet.SetColCount(extent);
  }
  void Write(int col, int position, const std::string& text) {
    if (method == LiteralMethod::kDnf)
      sheet.SetCell(col + 1, position, text);
    else
      sheet.SetCell(position, col + 1, text);
  }
};

int Columns(const LiteralState& s, LiteralMethod method) {
  return method == LiteralMethod::kDnf ? s.onesCount : s.zerosCount;
}
int Rows(const LiteralState& s, LiteralMethod method) {
  return method == LiteralMethod::kDnf ? s.zerosCount : s.onesCount;
}

// Goes through temp because writing [j][i] directly would overwrite records not yet read. Records
// outside the moved part stay as they were; later steps keep within Rows and Columns.
void Transpose(LiteralState& s, int rowCount, int colCount) {
  const int n = s.n, lines = s.lineCount;
  std::vector<std::vector<LiteralRecord>> temp(U(lines));
  for (int i = 0; i < rowCount; ++i) temp[U(i)].resize(U(lines));
  for (int i = 0; i < rowCount; ++i)
    for (int j = 0; j < colCount; ++j) CopyRecord(s.diffTable[U(i)][U(j)], temp[U(i)][U(j)], n);
  for (int i = 0; i < rowCount; ++i)
    for (int j = 0; j < colCount; ++j) CopyRecord(temp[U(i)][U(j)], s.diffTable[U(j)][U(i)], n);
}

void AbsorbAndList(LiteralState& s, LiteralMethod method) {
  const int n = s.n, cols = Columns(s, method), rows = Rows(s, method);
  auto& diff = s.diffTable;
  s.clauseCount.resize(U(cols));
  // Lower ranks act first, and a record already absorbed no longer acts. Of equal records the
  // first stays: with 1-, 11 and 1- in rows 0 to 2, row 0 switches off both others.
  for (int col = 0; col < cols; ++col)
    for (int r = 1; r <= n; ++r)
      for (int j = 0; j < rows; ++j) {
        if (diff[U(j)][U(col)].rank != r || diff[U(j)][U(col)].active != 1) continue;
        for (int k = 0; k < rows; ++k)
          if (k != j && diff[U(k)][U(col)].active == 1 &&
              Contained(diff[U(j)][U(col)].lits, diff[U(k)][U(col)].lits, n))
            diff[U(k)][U(col)].active = 0;
      }

  Lines lines{s.sheet, method};
  for (int col = 0; col < cols; ++col) {
    s.clauseCount[U(col)] = 0;
    for (int j = 0; j < rows; ++j) {
      if (diff[U(j)][U(col)].active != 1) continue;
      const int c = ++s.clauseCount[U(col)];
      // The extent starts at rows + 2 and grows only for a column longer than those before it, so
      // clauseRows ends as the longest clause count: columns of 2, 3 and 1 clauses leave 3.
      if (rows + c + 2 > lines.Extent()) {
        lines.SetExtent(rows + c + 2);
        s.clauseRows = c;
      }
      lines.Write(col, rows + c + 1, TermText(diff[U(j)][U(col)].lits, n));
      CopyRecord(diff[U(j)][U(col)], s.clauseTable[U(c - 1)][U(col)], n);
    }
  }

  // The function lists take one more line after the longest clause list. From here on clauseRows
  // includes it, and Expand places its cells by that.
  s.clauseRows += 1;
  lines.SetExtent(rows + s.clauseRows + 2);
  for (int col = 0; col < cols; ++col) {
    const auto& term = method == LiteralMethod::kDnf ? s.ones[U(col)] : s.zeros[U(col)];
    lines.Write(col, rows + s.clauseRows + 1, FunctionList(term.funcs, s.m));
  }
}

// Picks one literal from each clause of a column in all combinations and keeps the shortest
// products. Clauses of 2, 3 and 2 literals make levels of 2, 6 and 12 terms, so a cap of 12 passes
// and 11 returns false.
bool Expand(LiteralState& s, LiteralMethod method, std::size_t maxLevelTerms) {
  const int n = s.n, cols = Columns(s, method), rows = Rows(s, method);
  Lines lines{s.sheet, method};
  s.minLits.resize(U(cols));
  s.minCount.resize(U(cols));
  for (int c = 0; c < cols; ++c) {
    s.minCount[U(c)] = 0;
    // A column without clauses is skipped below, so its first record must be inactive or
    // MergeFirstTerms could take up an old one.
    s.minTable[0][U(c)].active = 0;
  }
  s.minRows = 0;

  for (int c = 0; c < cols; ++c) {
    const int clauses = s.clauseCount[U(c)];
    if (clauses == 0) continue;
    // StartExpansion
    s.dashTerm.assign(U(Len(n)), 3);
    s.levels.assign(U(clauses), {});
    s.levelLast[0] = -1;
    for (int p = 0; p < n; ++p) {
      const std::uint8_t lit = s.clauseTable[0][U(c)].lits[U(p)];
      if (lit == 3) continue;
      ++s.levelLast[0];
      Bytes term = s.dashTerm;
      term[U(p)] = lit;
      s.levels[0].push_back(term);
    }
    for (int level = 1; level < clauses; ++level) {
      s.levelLast[U(level)] = -1;
      for (int t = 0; t <= s.levelLast[U(level - 1)]; ++t)
        for (int p = 0; p < n; ++p) {
          const std::uint8_t lit = s.clauseTable[U(level)][U(c)].lits[U(p)];
          if (lit == 3) continue;
          if (s.levels[U(level)].size() >= maxLevelTerms) return false;
          // ExtendTerm
          ++s.levelLast[U(level)];
          Bytes term = s.levels[U(level - 1)][U(t)];
          // Within a column, all clauses that use a position have the same value there: the one's
          // bit for DNF, the opposite of the zero's bit for CNF. So this fills a 3 or repeats a
          // literal, but never reverses one.
          term[U(p)] = lit;
          s.levels[U(level)].push_back(term);
        }
    }
    const int final = clauses - 1;
    const auto& terms = s.levels[U(final)];
    s.minLits[U(c)] = n;
    for (int t = 0; t <= s.levelLast[U(final)]; ++t)
      if (s.minLits[U(c)] >= LiteralCount(terms[U(t)], n))
        s.minLits[U(c)] = LiteralCount(terms[U(t)], n);
    // Takes every shortest term in the order it was made, repeats included. Clauses 11-, -11 and
    // 1-1 give 8 terms, of which 6 have two literals: 11-, 1-1 and -11, twice each.
    for (int t = 0; t <= s.levelLast[U(final)]; ++t) {
      if (LiteralCount(terms[U(t)], n) != s.minLits[U(c)]) continue;
      const int number = ++s.minCount[U(c)];
      const int end = rows + s.clauseRows + number + 2;
      if (lines.Extent() < end) {
        lines.SetExtent(end);
        s.minRows = number;
      }
      lines.Write(c, rows + s.clauseRows + number + 1, TermText(terms[U(t)], n));
      // A column can have more shortest terms than the table has rows, so rows are added, as wide
      // as row 0.
      if (static_cast<int>(s.minTable.size()) < number)
        s.minTable.resize(U(number), std::vector<LiteralRecord>(s.minTable[0].size()));
      LiteralRecord& rec = s.minTable[U(number - 1)][U(c)];
      rec.lits.resize(U(Len(n)));
      for (int p = 0; p < n; ++p) rec.lits[U(p)] = terms[U(t)][U(p)];
      rec.rank = s.minLits[U(c)];
      rec.active = 1;
    }
  }
  return true;
}

// Only the first minimal term of each zero takes part. The zeros' function sets are reduced in
// place, so later pairs see what earlier ones left.
void MergeFirstTerms(LiteralState& s) {
  const int n = s.n, m = s.m, count = s.zerosCount;
  const auto& terms = s.minTable[0];
  for (int r = 1; r <= n; ++r)
    for (int i = 0; i < count; ++i) {
      if (terms[U(i)].rank != r || terms[U(i)].active == 0) continue;
      for (int k = 0; k < count; ++k) {
        if (k == i || terms[U(k)].active == 0) continue;
        if (!Contained(terms[U(i)].lits, terms[U(k)].lits, n)) continue;
        Bytes& si = s.zeros[U(i)].funcs;
        Bytes& sk = s.zeros[U(k)].funcs;
        // Say i has functions 1 2 and k has 2 3. A shorter i leaves k only 3. With equal counts
        // the terms are the same, and i gives up the shared 2, so the later index keeps it.
        if (LiteralCount(terms[U(i)].lits, n) < LiteralCount(terms[U(k)].lits, n)) {
          for (int f = 0; f < m; ++f)
            if (si[U(f)] == 1) sk[U(f)] = 0;
        } else {
          for (int f = 0; f < m; ++f)
            if (si[U(f)] == 1 && sk[U(f)] == 1) si[U(f)] = 0;
        }
      }
    }
}

}  // namespace

std::string LiteralSheet::Cell(int col, int row) const {
  const auto it = cells_.find({col, row});
  return it == cells_.end() ? std::string() : it->second;
}

// Empty text removes the cell, so cells_ holds no empty strings. The two counts are not touched.
void LiteralSheet::SetCell(int col, int row, const std::string& text) {
  if (text.empty())
    cells_.erase({col, row});
  else
    cells_[{col, row}] = text;
}

LiteralState LiteralStart(int n, int m, int lineCount) {
  LiteralState s;
  s.n = n;
  s.m = m;
  s.lineCount = lineCount;
  s.ones.resize(U(Len(lineCount)));
  s.zeros.resize(U(Len(lineCount)));
  return s;
}

void LiteralExtract(LiteralState& s, const Sheet& truthTable) {
  const int n = s.n, m = s.m, lines = s.lineCount;
  s.onesCount = 0;
  s.zerosCount = 0;
  for (auto& t : s.ones) t.funcs.assign(U(Len(m)), 0);
  for (auto& t : s.zeros) t.funcs.assign(U(Len(m)), 0);
  s.sheet.Clear();

  for (auto* table : {&s.diffTable, &s.clauseTable, &s.minTable}) {
    table->resize(U(lines));
    for (auto& row : *table) row.resize(U(lines));
  }
  s.levelLast.resize(U(lines));

  // A line gets at most one entry in each list, shared by its functions, so the counts move only
  // after the function loop. Values 1, 0, 1 put functions 1 and 3 into ones and function 2 into
  // zeros.
  for (int r = 0; r < lines; ++r) {
    bool one = false, zero = false;
    for (int k = 0; k < m; ++k) {
      const std::int32_t value = TextToIntDef(truthTable.Cell(n + k, r + 1), 3);
      if (value == 1) {
        s.ones[U(s.onesCount)].funcs[U(k)] = 1;
        s.ones[U(s.onesCount)].bits = FillBits(r, n);
        one = true;
      } else if (value == 0) {
        s.zeros[U(s.zerosCount)].funcs[U(k)] = 1;
        s.zeros[U(s.zerosCount)].bits = FillBits(r, n);
        zero = true;
      }
    }
    if (one) ++s.onesCount;
    if (zero) ++s.zerosCount;
  }
  const int o = s.onesCount, z = s.zerosCount;

  s.sheet.SetColCount(o + 1);
  s.sheet.SetRowCount(z + 1);
  for (int j = 0; j < o; ++j) {
    std::string text;
    for (int p = 0; p < n; ++p) text += std::to_string(s.ones[U(j)].bits[U(p)]);
    s.sheet.SetCell(j + 1, 0, text);
  }
  for (int i = 0; i < z; ++i) {
    std::string text;
    // The header shows the zero inverted, 0 1 0 as "101", while bits keeps the line's own values.
    for (int p = 0; p < n; ++p) text += s.zeros[U(i)].bits[U(p)] == 1 ? "0" : "1";
    s.sheet.SetCell(0, i + 1, text);
  }

  for (int i = 0; i < z; ++i)
    for (int j = 0; j < o; ++j) {
      s.diffTable[U(i)][U(j)].lits.resize(U(Len(n)));
      s.clauseTable[U(i)][U(j)].lits.resize(U(Len(n)));
      s.minTable[U(i)][U(j)].lits.resize(U(Len(n)));
      LiteralRecord& rec = s.diffTable[U(i)][U(j)];
      rec.rank = 0;
      rec.active = 1;
      bool shares = false;
      for (int k = 0; k < m; ++k)
        if (s.zeros[U(i)].funcs[U(k)] == 1 && s.ones[U(j)].funcs[U(k)] == 1) shares = true;
      // Without a common function the two need not be told apart: the record is inactive, its cell
      // stays empty and absorption passes it by.
      if (!shares) {
        rec.active = 0;
        continue;
      }
      std::string text;
      for (int p = 0; p < n; ++p) {
        const std::uint8_t one = s.ones[U(j)].bits[U(p)];
        if (one == s.zeros[U(i)].bits[U(p)]) {
          rec.lits[U(p)] = 3;
          text += "-";
        } else {
          // The literal takes the one's value: one 1 1 0 against zero 1 0 0 gives "-1-" with rank
          // 1.
          rec.lits[U(p)] = one;
          ++rec.rank;
          text += std::to_string(one);
        }
      }
      s.sheet.SetCell(j + 1, i + 1, text);
    }

  s.clauseRows = 1;
  s.sheet.SetRowCount(z + 2);
  for (int j = 0; j < o; ++j) s.sheet.SetCell(j + 1, z + 1, FunctionList(s.ones[U(j)].funcs, m));
  s.sheet.SetColCount(o + 2);
  for (int i = 0; i < z; ++i) s.sheet.SetCell(o + 1, i + 1, FunctionList(s.zeros[U(i)].funcs, m));
}

bool LiteralStep3To4(LiteralState& s, LiteralMethod method, std::size_t maxLevelTerms) {
  if (method == LiteralMethod::kCnf) {
    s.clauseCount.resize(U(s.zerosCount));
    // Now zeros index the columns and ones the rows, as Columns and Rows report for CNF, so the
    // same steps serve both methods.
    Transpose(s, s.zerosCount, s.onesCount);
  }
  AbsorbAndList(s, method);
  if (!Expand(s, method, maxLevelTerms)) return false;
  if (method == LiteralMethod::kCnf) {
    MergeFirstTerms(s);
    const int o = s.onesCount;
    // The last column follows the longest list of minimal terms and shows the sets after the
    // merge; the list written by AbsorbAndList still shows them before it.
    s.sheet.SetColCount(o + 3 + s.clauseRows + s.minRows);
    for (int i = 0; i < s.zerosCount; ++i)
      s.sheet.SetCell(o + 2 + s.clauseRows + s.minRows, i + 1,
                      FunctionList(s.zeros[U(i)].funcs, s.m));
  }
  return true;
}

Bytes TermBytes(Term t, int n) {
  Bytes lits(U(Len(n)));
  for (int p = 0; p < n; ++p) lits[U(p)] = Byte(t.At(p));
  return lits;
}

Bytes SetBytes(FuncSet s, int m) {
  Bytes flags(U(Len(m)));
  for (int k = 0; k < m; ++k) flags[U(k)] = Byte(static_cast<int>(s >> k & 1u));
  return flags;
}

Term BytesTerm(const Bytes& lits) {
  Term t;
  for (std::size_t p = 0; p < lits.size(); ++p)
    if (lits[p] != 3) t.Set(static_cast<int>(p), lits[p]);
  return t;
}

FuncSet BytesSet(const Bytes& flags) {
  FuncSet s = 0;
  for (std::size_t k = 0; k < flags.size(); ++k)
    if (flags[k] == 1) s |= FuncSet{1} << k;
  return s;
}

Workspace LiteralToWorkspace(const LiteralState& s) {
  Workspace ws;
  ws.varCount = s.n;
  ws.funcCount = s.m;
  ws.lineCount = s.lineCount;
  ws.onesCount = s.onesCount;
  ws.zerosCount = s.zerosCount;
  for (const auto& [from, to] : {std::pair{&s.ones, &ws.ones}, std::pair{&s.zeros, &ws.zeros}})
    for (const LiteralKon& t : *from) to->push_back(Tkon{BytesTerm(t.bits), BytesSet(t.funcs)});
  const int cols = static_cast<int>(s.minCount.size());
  ws.minCount.assign(s.minCount.begin(), s.minCount.end());
  ws.minLits.assign(s.minLits.begin(), s.minLits.end());
  ws.minRows = s.minRows;
  // Record [t][c] of the model becomes entry t of column c, and a column with minCount 0 stays
  // empty.
  ws.minTable.Reset(cols);
  for (int c = 0; c < cols; ++c)
    for (int t = 0; t < s.minCount[U(c)]; ++t) {
      const LiteralRecord& rec = s.minTable[U(t)][U(c)];
      ws.minTable.Column(c).push_back(
          Ttabl{BytesTerm(rec.lits), rec.rank, static_cast<std::uint8_t>(rec.active)});
    }
  return ws;
}

}  // namespace velmor::reference
