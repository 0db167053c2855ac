/*
 * Builds the worked solution as nine numbered stages, from the truth table to the exact minimum.
 * Most tables are cut out of the finished result sheet and not computed again: SolutionStages
 * works out where each section starts, and Part copies the chosen lines and positions. DNF and CNF
 * sheets are transposed to each other, so the code speaks of lines and positions and a few helpers
 * map these to columns and rows. The offsets have to follow the layout of the result sheet
 * exactly.
 */
#include "export/solution.h"

#include <algorithm>
#include <sstream>

#include "engine/sheet_lines.h"
#include "report/formula_text.h"
#include "report/karnaugh.h"
#include "report/result_summary.h"
#include "search/variant_search.h"
#include "workspace/index.h"
#include "workspace/term.h"

namespace velmor::engine {
namespace {

// Lines of the result sheet: DNF columns, CNF rows; positions run along them.
std::string LineCell(const Sheet& sheet, Method method, int line, int position) {
  // Cell takes the column first, so a DNF line is a column and a CNF line is a row.
  return method == Method::kDnf ? sheet.Cell(line, position) : sheet.Cell(position, line);
}

int LineCount(const Sheet& sheet, Method method) {
  return method == Method::kDnf ? sheet.ColCount() : sheet.RowCount();
}

int PositionCount(const Sheet& sheet, Method method) {
  return method == Method::kDnf ? sheet.RowCount() : sheet.ColCount();
}

// Half-open: Range(0, 3) is 0, 1, 2, and the result is empty when `from` is not below `to`.
std::vector<int> Range(int from, int to) {
  std::vector<int> values;
  for (int v = from; v < to; ++v) values.push_back(v);
  return values;
}

// The part of the result sheet at these lines and positions, in the screen's orientation, its
// first line and position as headers. Positions past the sheet are left out.
Sheet Part(const Sheet& sheet, Method method, const std::vector<int>& lines,
           std::vector<int> positions) {
  // Only positions are filtered here; the caller must keep the lines inside the sheet, as
  // SolutionStages does with LineCount.
  std::erase_if(positions, [&](int p) { return p >= PositionCount(sheet, method); });
  // At least one line and one position, so the sheet never has a zero dimension even when nothing
  // is selected.
  const int l = std::max(1, static_cast<int>(lines.size()));
  const int p = std::max(1, static_cast<int>(positions.size()));
  const bool dnf = method == Method::kDnf;
  // For CNF the two sizes swap along with the cells below: 3 lines and 2 positions make 2 columns
  // and 3 rows.
  Sheet part = HeadedSheet(dnf ? l : p, dnf ? p : l);
  for (std::size_t i = 0; i < lines.size(); ++i)
    for (std::size_t j = 0; j < positions.size(); ++j) {
      const std::string text = LineCell(sheet, method, lines[i], positions[j]);
      if (dnf)
        part.SetCell(static_cast<int>(i), static_cast<int>(j), text);
      else
        part.SetCell(static_cast<int>(j), static_cast<int>(i), text);
    }
  return part;
}

Sheet TermList(const std::vector<Tkon>& terms, int count, int n, int m) {
  Sheet list = HeadedSheet(2, count + 1);
  // HeadedSheet would fix the first of the two columns, but the terms are ordinary data here, not
  // row headers.
  list.SetFixedCols(0);
  list.SetCell(0, 0, "Терм");
  list.SetCell(1, 0, "Функции");
  // The count sets the length of the list, not the size of the vector, which must hold at least
  // that many terms.
  for (int i = 0; i < count; ++i) {
    list.SetCell(0, i + 1, ToText(terms[Ix(i)].bits, n, TermStyle::kList));
    list.SetCell(1, i + 1, ShownFunctionList(terms[Ix(i)].funcs, m));
  }
  return list;
}

// Blank lines are dropped, so indexes into the result count only lines with text, and an empty
// input gives an empty list. SolutionStages depends on both.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string HowFound(const Workspace& ws, const ShownSystem& s) {
  const ShownSearch search = SearchOfShown(ws, s);
  switch (search.proof) {
    case SearchProof::kFirstCheapest:
      return "Как найден: доказано, что это первый вариант наименьшей стоимости.";
    case SearchProof::kCostLeast:
      return "Как найден: его стоимость доказана наименьшей; более ранний вариант той же "
             "стоимости не исключён.";
    case SearchProof::kBestFound:
      // No proof was reached, so the text after the switch gives the cause of the stop and the
      // lower bound known for the cost.
      break;
  }
  return std::string("Как найден: поиск остановлен ") + StopCauseText(search.cause) +
         "; это лучший найденный вариант, наименьшая стоимость не меньше " +
         std::to_string(search.bound) + ".";
}

}  // namespace

Sheet HeadedSheet(int cols, int rows) {
  // A sheet with a single column or row gets no header there, since the header would take up all
  // of it.
  return Sheet(cols, rows, cols > 1 ? 1 : 0, rows > 1 ? 1 : 0, 64, 24);
}

std::string TooLargeNote(const Sheet& sheet) {
  // Multiplied in 64 bits, so that a very large sheet cannot overflow and pass as a small one. An
  // empty note means that the sheet may be printed.
  const std::int64_t cells = std::int64_t{sheet.RowCount()} * sheet.ColCount();
  if (cells <= kSolutionMaxCells) return {};
  return "Таблица (" + std::to_string(sheet.RowCount()) + " строк, " +
         std::to_string(sheet.ColCount()) + " столбцов) не выведена: в ней больше " +
         std::to_string(kSolutionMaxCells) + " ячеек.";
}

std::string SolutionTitle(const ShownSystem& s) {
  return std::string("Решение методом Вельмора: ") + (s.method == Method::kDnf ? "ДНФ" : "КНФ");
}

std::vector<SolutionStage> SolutionStages(const ExportSource& source,
                                          const std::string& optimumText) {
  const Workspace& ws = source.ws;
  const ShownSystem& s = source.system;
  const Method method = s.method;
  const bool dnf = method == Method::kDnf;
  const int n = ws.varCount, m = ws.funcCount;
  const Sheet& sheet = source.resultSheet;
  std::vector<SolutionStage> stages;

  stages.push_back({"1. Таблица истинности",
                    "Значения функций на каждом наборе переменных; пустая клетка — значение не "
                    "задано.",
                    {{"", source.truthTable}},
                    {},
                    false});

  stages.push_back(
      {"2. Единичные и нулевые термы",
       "Единичный терм — набор, на котором хоть одна функция равна 1, нулевой — набор, на "
       "котором хоть одна равна 0; рядом — номера этих функций.",
       {{"Единичные термы (" + std::to_string(ws.onesCount) + ")",
         TermList(ws.ones, ws.onesCount, n, m)},
        {"Нулевые термы (" + std::to_string(ws.zerosCount) + ")",
         TermList(ws.zeros, ws.zerosCount, n, m)}},
       {},
       false});

  // Along each line: the difference table (its header, its rows, the function list), the
  // surviving clauses, the function list again, the minimal terms, then (CNF) the merge.
  const int columns = ColumnCount(ws, method), rows = RowCount(ws, method);
  const std::vector<int> lines = Range(0, std::min(columns + 1, LineCount(sheet, method)));
  std::vector<int> diffLines = Range(0, std::min(columns + 2, LineCount(sheet, method)));
  // Positions 0 to rows + 1 are the header, the difference rows and the function list. With 3
  // rows, 2 clause rows and 2 minimal-term rows, the clauses start at 5, the second function list
  // is at 7, the minimal terms start at 8 and the merge at 10.
  const int clausesAt = rows + 2, listAt = clausesAt + ws.clauseRows, minAt = listAt + 1;
  const int mergeAt = minAt + ws.minRows;
  // Every selection starts with position 0, so each cut-out table keeps the sheet's own headers.
  // The minimal terms also take the function list just before them.
  std::vector<int> clausePositions = {0}, minPositions = {0, listAt}, mergePositions = {0};
  for (int p = clausesAt; p < listAt; ++p) clausePositions.push_back(p);
  for (int p = minAt; p < mergeAt; ++p) minPositions.push_back(p);
  for (int p = mergeAt; p < PositionCount(sheet, method); ++p) mergePositions.push_back(p);
  const std::string along =
      dnf ? "под каждым единичным термом" : "справа от каждого нулевого терма";

  // The range rows + 2 ends after the function list, so this table shows the lists of both
  // directions.
  stages.push_back({"3. Таблица различий",
                    "Для каждой пары единичного и нулевого терма с общей функцией — литералы, "
                    "которыми они различаются; последние строка и столбец — номера функций "
                    "термов.",
                    {{"", Part(sheet, method, diffLines, Range(0, rows + 2))}},
                    {},
                    false});
  stages.push_back({"4. Оставшиеся скобки после поглощения",
                    "Различия каждого терма, поглощённые другими его различиями, отброшены; " +
                        along + " — оставшиеся.",
                    {{"", Part(sheet, method, lines, clausePositions)}},
                    {},
                    false});
  stages.push_back({"5. Минимальные термы по столбцам",
                    "Произведение оставшихся скобок раскрыто; " + along +
                        " — номера его функций и термы с наименьшим числом литералов.",
                    {{"", Part(sheet, method, lines, minPositions)}},
                    {},
                    false});

  // The result text: the title, one line per function, then the counts and the check.
  const std::vector<std::string> text =
      Lines(DescribeShown(ws, source.truthTable, s, source.names));
  std::vector<std::string> formulas, counts, check;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i >= 1 && i <= static_cast<std::size_t>(s.m))
      formulas.push_back(text[i]);
    else if (text[i].starts_with("Проверка"))
      check.push_back(text[i]);
    else if (i > 0)
      counts.push_back(text[i]);
  }
  SolutionStage chosen;
  chosen.heading = "6. Выбранный вариант";
  // The two methods choose differently, so only DNF reports how far the search proved its variant.
  // CNF takes the first minimal term of each zero term and shows the merge instead.
  if (dnf) {
    chosen.sentence =
        "Из минимальных термов каждого единичного терма взят один так, чтобы стоимость "
        "системы (пары «терм — функция») была наименьшей; функции делят общие термы.";
    chosen.lines = counts;
    chosen.lines.push_back(HowFound(ws, s));
  } else {
    chosen.sentence =
        "Для каждого нулевого терма взят его первый минимальный терм; одинаковые суммы "
        "функции делят, итог — в последнем столбце.";
    // Size 1 means only the header position was found, so the sheet has no merge section to show.
    if (mergePositions.size() > 1)
      chosen.tables.push_back({"", Part(sheet, method, lines, mergePositions)});
    chosen.lines = counts;
  }
  stages.push_back(std::move(chosen));

  SolutionStage result;
  result.heading = "7. Формулы и проверка";
  result.sentence =
      "Система по выбранному варианту и её проверка на каждом наборе таблицы истинности, где "
      "значение задано.";
  result.lines = formulas;
  result.lines.insert(result.lines.end(), check.begin(), check.end());
  stages.push_back(std::move(result));

  SolutionStage maps;
  maps.heading = "8. Карты Карно";
  maps.sentence =
      "Каждая функция на карте Карно, под ней — термы её формулы по номерам (в КНФ — нули "
      "сумм); в HTML рамки термов на карте в тех же цветах, что и на экране.";
  // The stage carries only this flag, not the maps themselves. Outside the range from 1 to
  // kKarnaughMaxVars variables it holds a line with the limit and the actual count instead.
  maps.maps = n >= 1 && n <= kKarnaughMaxVars;
  if (!maps.maps)
    maps.lines.push_back("Карты строятся для таблиц до " + std::to_string(kKarnaughMaxVars) +
                         " переменных, здесь их " + std::to_string(n) + ".");
  stages.push_back(std::move(maps));

  SolutionStage optimum;
  optimum.heading = "9. Точный минимум";
  optimum.sentence =
      "Наименьшее покрытие той же таблицы, найденное отдельно от метода, рядом с системой "
      "метода.";
  optimum.lines = Lines(optimumText);
  // Text that is empty or has only empty lines counts as no computed minimum, so the stage still
  // appears and the numbering of the headings stays complete.
  if (optimum.lines.empty()) optimum.lines.push_back("Точный минимум не вычислялся.");
  stages.push_back(std::move(optimum));
  return stages;
}

}  // namespace velmor::engine
