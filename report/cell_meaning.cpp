/*
 * Explains a cell of the result sheet by working out which region its column and row fall in and
 * composing a Russian sentence from the workspace data behind it. Regions are tested in sheet
 * order: headers, differences, the function lists beside the table, then the lists of a finished
 * method pass. The first match returns, so later tests rely on the earlier ones having failed.
 * Nothing is modified, and an empty string means the cell has no meaning to show.
 */
#include "report/cell_meaning.h"

#include <algorithm>
#include <cstddef>

#include "workspace/index.h"
#include "workspace/term.h"

namespace velmor::engine {
namespace {

// "1, 2, 3": the numbers of the functions in a set, for reading.
std::string Numbers(FuncSet set) {
  std::string text;
  for (int k = 0; k < 64; ++k) {
    // Bit k stands for function k + 1, so the set 0b101 reads "1, 3".
    if (!(set >> k & 1u)) continue;
    if (!text.empty()) text += ", ";
    text += std::to_string(k + 1);
  }
  return text;
}

std::string Functions(FuncSet set) {
  if (set == 0) return "ни одной функции";
  // Clearing the lowest set bit leaves zero just when there is one function, which selects the
  // singular: 0b100 gives 0, while 0b110 leaves 0b100 and takes the plural.
  return (set & (set - 1)) == 0 ? "функции " + Numbers(set) : "функциям " + Numbers(set);
}

}  // namespace

std::string CellMeaning(const Workspace& ws, const std::vector<FuncSet>& zeroFuncs, bool listed,
                        Method method, int col, int row) {
  const bool cnf = method == Method::kCnf;
  const int n = ws.varCount, ones = ws.onesCount;
  // Capped by the saved sets, so that zeroSet never indexes past the end of zeroFuncs.
  const int zeros = std::min(ws.zerosCount, static_cast<int>(zeroFuncs.size()));
  if (n < 1 || col < 0 || row < 0) return {};
  const auto zeroSet = [&](int i) { return zeroFuncs[Ix(i)]; };
  const auto one = [&](int j) { return ToText(ws.ones[Ix(j)].bits, n, TermStyle::kList); };
  const auto zero = [&](int i) { return ToText(ws.zeros[Ix(i)].bits, n, TermStyle::kList); };
  const auto oneName = [&](int j) { return "единичного набора " + one(j); };
  const auto zeroName = [&](int i) { return "нулевого набора " + zero(i); };

  // The difference table and its headers (also there at step 4, unchanged).
  if (row == 0 && col >= 1 && col <= ones) {
    const int j = col - 1;
    return "единичный набор " + one(j) + " (функции " + Numbers(ws.ones[Ix(j)].funcs) + ")";
  }
  if (col == 0 && row >= 1 && row <= zeros) {
    const int i = row - 1;
    return "нулевой набор " + zero(i) +
           " в дополнении: " + ComplementText(ws.zeros[Ix(i)].bits, n) + " (функции " +
           Numbers(zeroSet(i)) + ")";
  }
  if (col >= 1 && col <= ones && row >= 1 && row <= zeros) {
    const int j = col - 1, i = row - 1;
    const FuncSet shared = ws.ones[Ix(j)].funcs & zeroSet(i);
    // A one-term and a zero-term are compared only for functions they share; without one the cell
    // has no difference to name.
    if (shared == 0)
      return "единичный набор " + one(j) + " и нулевой набор " + zero(i) +
             " не имеют общих функций: разности нет";
    return "разность " + oneName(j) + " и нулевого " + zero(i) + " по " + Functions(shared);
  }

  // Function sets sit one step past the table: right of it for zero-terms, below it for one-terms.
  if (col == ones + 1 && row >= 1 && row <= zeros)
    return "функции " + zeroName(row - 1) + ": " + Numbers(zeroSet(row - 1));
  if (row == zeros + 1 && col >= 1 && col <= ones)
    return "функции " + oneName(col - 1) + ": " + Numbers(ws.ones[Ix(col - 1)].funcs);

  // The lists: a line per column of the method's table, positions along it.
  const int columns = listed && cnf ? zeros : ones;  // terms that own a line
  // DNF lists run down under their one-term's column, CNF lists run right along their zero-term's
  // row. Swapping the roles here lets one set of position tests serve both.
  const int others = listed && cnf ? ones : zeros;   // R: the difference table's depth
  const int line = (listed && cnf ? row : col) - 1;  // the column of the table, 0-based
  const int position = listed && cnf ? col : row;
  if (line < 0 || line >= columns) return {};
  const auto owner = [&] { return listed && cnf ? zeroName(line) : oneName(line); };
  const FuncSet funcs = listed && cnf ? zeroSet(line) : ws.ones[Ix(line)].funcs;
  if (!listed) return {};

  // A line without a recorded count is treated as having no clauses.
  const int clauses = Ix(line) < ws.clauseCount.size() ? ws.clauseCount[Ix(line)] : 0;
  // With others = 3, position 4 is the function list handled above (c = 0), and position 5 is
  // clause 1.
  const int c = position - others - 1;  // 1-based place in the clause list
  if (c >= 1 && c < ws.clauseRows) {
    // The clause area is equally long for all lines, so a line with fewer clauses has blank cells
    // at its end.
    if (c > clauses) return {};
    return "выжившая после поглощения дизъюнкция " + std::to_string(c) + " из " +
           std::to_string(clauses) + " " + owner();
  }
  // With clauseRows = 4, c = 1 to 3 are clause places, 4 repeats the functions, and c = 5 is
  // minimal term 1 (t = 1).
  if (c == ws.clauseRows)
    return "функции " + owner() + " (после списка дизъюнкций): " + Numbers(funcs);
  const int t = c - ws.clauseRows;  // 1-based place in the minimal-term list
  if (t >= 1 && t <= ws.minRows) {
    // The rows listed: every minimal term, or in a compact list each distinct one once.
    const bool known = line < ws.minTable.Cols();
    const auto rows = known ? ws.minTable.Column(line).size() : std::size_t{0};
    if (static_cast<std::size_t>(t) > rows) return {};
    const std::string what = ": произведение выживших дизъюнкций с наименьшим числом литералов";
    if (ws.minTable.Compact(line)) {
      const Repeats& r = ws.minTable.RepeatsOf(line)[Ix(t - 1)];
      // The stored first place counts from 0, the text from 1.
      const BigCount first = r.first + 1;
      return "минимальный терм " + owner() + what + "; в полном списке из " +
             ws.minTable.FullCount(line, 0).str() + " встречается " + r.count.str() +
             " раз, впервые под номером " + first.str() + " (список сжат: " + std::to_string(rows) +
             " различных)";
    }
    return "минимальный терм " + std::to_string(t) + " " + owner() + " (из " +
           std::to_string(rows) + ")" + what;
  }
  if (cnf && t == ws.minRows + 1) {
    // Reads the workspace's current sets, which the merge has reduced, and not the saved zeroFuncs
    // used above.
    const FuncSet merged = ws.zeros[Ix(line)].funcs;
    if (merged == 0)
      return "у " + owner() + " после слияния по первым минимальным термам не осталось функций";
    return "функции " + owner() +
           ", оставшиеся после слияния по первым минимальным термам: " + Numbers(merged);
  }
  return {};
}

}  // namespace velmor::engine
