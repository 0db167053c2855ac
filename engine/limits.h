// engine/limits.h — the largest results a minimization pass builds, and the refusals past them.
//
// Every limit is checked before the result it bounds is allocated or written, so a refused pass
// ends with a message that names the limit instead of exhausting memory. The window's language
// is Russian, and so are the messages.
#pragma once

#include <cstdint>
#include <string>

#include "workspace/app_error.h"
#include "workspace/term.h"

namespace velmor::engine {

// Memory of the result sheet of a pass and of the table records behind its cells. A cell costs
// at most ResultCellBytes: its string, twice over since a sheet column grows by doubling, the
// table record behind it, and, for a text past the string's inline room (15 characters in
// libstdc++: a term of 16 variables), the heap block that holds the text. Measured on the
// difference table of 16 variables: 4.2 million cells with 2,041 rows take 316 MB, 4.8 million
// with 2,202 rows (columns just past a doubling) 440 MB.
inline constexpr std::int64_t kMaxResultBytes = 400'000'000;
inline constexpr std::int64_t kInlineTextLength = 15;
inline constexpr std::int64_t kLongTextBytes = 32;

[[nodiscard]] constexpr std::int64_t ResultCellBytes(std::int64_t textLength) {
  return std::int64_t{2 * sizeof(std::string) + sizeof(Ttabl)} +
         (textLength > kInlineTextLength ? kLongTextBytes : 0);
}

// Cells of the result sheet: the number of lines times the extent along them, empty cells
// included, since the sheet stores every cell up to the last one written. With texts of up to
// 15 characters this is the memory limit above (80 bytes a cell); the full table of 12
// variables and one function (2048 x 2048 difference cells) fits.
inline constexpr std::int64_t kMaxResultCells = kMaxResultBytes / ResultCellBytes(0);

// Minimal terms stored in one pass over all columns: every term of a full list, each distinct
// term of a compact one once (32 bytes each with its sheet entry).
inline constexpr std::int64_t kMaxMinimalTerms = 1'000'000;

// The longest minimal-term list shown in full. The product expansion repeats equal terms, with
// 12 variables a single column billions of times, none of which a user could read: a longer
// list is shown compact, each distinct term once with its number of occurrences ("x01x ×12").
inline constexpr std::int64_t kMaxFullList = 100;

// minCount is a 32-bit count: a (compact) list longer than this keeps it at this value, and the
// exact length, at any size, is ColumnLists::FullCount.
inline constexpr std::int32_t kMinCountSaturated = 2'147'483'647;

// Surviving clauses kept over all columns (about 40 bytes each with their rows and sheet entry).
inline constexpr std::int64_t kMaxSurvivingClauses = 8'000'000;

// Finding where the distinct terms of a compact list first occur keeps, after each clause of
// the column, the partial products that can still end with the fewest literals, each with its
// count of completions: 16 bytes each, more where counts pass 64 bits (a column of thousands
// of clauses counts in thousands of digits).
inline constexpr std::int64_t kMaxCompactBytes = 512'000'000;

// Throws unless a sheet of `lines` lines with `extent` positions each, whose longest cell texts
// have `textLength` characters, stays within kMaxResultCells and kMaxResultBytes. Called
// before the sheet or the table behind it grows. Arguments below 0 count as 0.
inline void CheckResultCells(std::int64_t lines, std::int64_t extent, std::int64_t textLength) {
  if (lines <= 0 || extent <= 0) return;
  if (lines > kMaxResultCells / extent)
    throw AppError("Слишком большая таблица результата: больше " + std::to_string(kMaxResultCells) +
                   " ячеек");
  if (lines * extent > kMaxResultBytes / ResultCellBytes(textLength))
    throw AppError("Слишком большая таблица результата: больше " +
                   std::to_string(kMaxResultBytes / 1'000'000) + " МБ памяти");
}

// Throws unless `count` surviving clauses stay within kMaxSurvivingClauses.
inline void CheckSurvivingClauses(std::uint64_t count) {
  if (count > static_cast<std::uint64_t>(kMaxSurvivingClauses))
    throw AppError("Слишком много оставшихся дизъюнкций: больше " +
                   std::to_string(kMaxSurvivingClauses));
}

// Throws unless `bytes` of kept partial products stay within kMaxCompactBytes.
inline void CheckCompactBytes(std::uint64_t bytes) {
  if (bytes > static_cast<std::uint64_t>(kMaxCompactBytes))
    throw AppError("Слишком длинный подсчёт повторов минимального терма: больше " +
                   std::to_string(kMaxCompactBytes / 1'000'000) + " МБ памяти");
}

// Throws unless `count` minimal terms stay within kMaxMinimalTerms.
inline void CheckMinimalTerms(std::uint64_t count) {
  if (count > static_cast<std::uint64_t>(kMaxMinimalTerms))
    throw AppError("Слишком много минимальных термов: больше " + std::to_string(kMaxMinimalTerms));
}

}  // namespace velmor::engine
