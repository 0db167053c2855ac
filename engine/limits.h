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

// Minimal terms stored in one pass over all columns: every term of a full list, each distinct
// term of a compact one once. An entry of a full list takes 24 bytes (16 in minTable, 8 as the
// sheet's entry); a distinct term of a compact list also keeps its count and its first
// occurrence (about 120 bytes), so it counts as kCompactTermWeight terms. The limit stands for
// about 240 MB either way.
inline constexpr std::int64_t kMaxMinimalTerms = 10'000'000;
inline constexpr std::int64_t kCompactTermWeight = 5;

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

// Throws unless `count` minimal terms (compact ones weighted, see kCompactTermWeight) stay
// within kMaxMinimalTerms.
inline void CheckMinimalTerms(std::uint64_t count) {
  if (count > static_cast<std::uint64_t>(kMaxMinimalTerms))
    throw AppError("Слишком много минимальных термов: больше " + std::to_string(kMaxMinimalTerms));
}

}  // namespace velmor::engine
