// export/solution.h — the whole worked solution of a table: every stage of the method in order,
// each with a heading, one sentence on what the stage does, and its tables, texts or maps. The
// HTML and LaTeX writers (solution_html.h, solution_latex.h) print the same stages.
//
// Stages, for both methods (the result sheet's parts are cut along its lines, engine/
// sheet_lines.h, and keep the screen's orientation):
//   1 the truth table;            2 the one-terms and zero-terms with their function lists;
//   3 the difference table;       4 the surviving clauses after absorption;
//   5 the minimal terms per column (under the column's function list);
//   6 the variant chosen (DNF: its cost, the counts and how it was found; CNF: the first-term
//     merge and its last column);
//   7 the formulas and their check against the truth table;
//   8 the Karnaugh maps (up to kKarnaughMaxVars variables; drawn by the writers);
//   9 the exact minimum beside the method's system, as the window shows it.
// A table of more than kSolutionMaxCells cells is not listed: the stage gives its counts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/result_export.h"
#include "workspace/sheet.h"

namespace velmor::engine {

inline constexpr std::int64_t kSolutionMaxCells = 20'000;
// No solution file is larger: a part that would pass it is replaced by its counts.
inline constexpr std::size_t kSolutionMaxBytes = 8u << 20;

struct SolutionTable {
  std::string caption;  // may be empty
  Sheet sheet{1, 1, 0, 0, 64, 24};
};

struct SolutionStage {
  std::string heading, sentence;
  std::vector<SolutionTable> tables;
  std::vector<std::string> lines;  // text lines after the tables (formulas, counts, notes)
  bool maps = false;               // the Karnaugh maps go here
};

// `optimumText`: the exact minimum's text as the window shows it beside the result (empty when
// it was not computed).
[[nodiscard]] std::vector<SolutionStage> SolutionStages(const ExportSource& source,
                                                        const std::string& optimumText);

// A sheet of that size whose first column and row are headers (when there is more than one).
[[nodiscard]] Sheet HeadedSheet(int cols, int rows);

// "Таблица (R строк, C столбцов) не выведена: в ней больше N ячеек." for a sheet past
// kSolutionMaxCells, else empty.
[[nodiscard]] std::string TooLargeNote(const Sheet& sheet);

// The document's title: "Решение методом Вельмора: ДНФ" / "…: КНФ".
[[nodiscard]] std::string SolutionTitle(const ShownSystem& s);

}  // namespace velmor::engine
