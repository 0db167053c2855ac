// engine/limits.h — the largest results a minimization pass builds, and the refusals past them.
//
// Every limit is checked before the result it bounds is allocated or written, so a refused pass
// ends with a message that names the limit instead of exhausting memory. The window's language
// is Russian, and so are the messages.
#pragma once

#include <cstdint>
#include <string>

#include "workspace/app_error.h"

namespace velmor::engine {

// Cells of the result sheet: the number of lines times the extent along them, empty cells
// included, since the sheet stores every cell up to the last one written. A cell costs about
// 50 bytes between its text and the table record behind it (measured: 200 MB for 4.2 million
// cells of 12 variables); a text of 16 characters no longer fits inside its string and adds
// about 32 bytes, so a pass stays below about 400 MB.
// The full table of 12 variables and one function (2048 x 2048 difference cells) fits.
inline constexpr std::int64_t kMaxResultCells = 5'000'000;

// Minimal terms listed in one pass over all columns, each repeat of an equal term counted.
// The lists of the product expansion repeat terms; with 12 variables a single column can
// list billions of them, none of which a user could read.
inline constexpr std::int64_t kMaxMinimalTerms = 1'000'000;

// Throws unless a sheet of `lines` lines with `extent` positions each stays within
// kMaxResultCells. Arguments below 0 count as 0.
inline void CheckResultCells(std::int64_t lines, std::int64_t extent) {
  if (lines > 0 && extent > 0 && lines > kMaxResultCells / extent)
    throw AppError("Слишком большая таблица результата: больше " + std::to_string(kMaxResultCells) +
                   " ячеек");
}

// Throws unless `count` minimal terms stay within kMaxMinimalTerms.
inline void CheckMinimalTerms(std::uint64_t count) {
  if (count > static_cast<std::uint64_t>(kMaxMinimalTerms))
    throw AppError("Слишком много минимальных термов: больше " + std::to_string(kMaxMinimalTerms));
}

}  // namespace velmor::engine
