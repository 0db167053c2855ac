/*
 * Guards the two sizes of a table file at both ends: on reading, it turns the leading number lines
 * into checked integers or an error describing the damage, and before saving, it refuses sizes
 * that disagree with each other or the sheet.
 */
#include "io/vlm_shape.h"

#include <optional>
#include <string>

#include "workspace/app_error.h"
#include "workspace/quoted_text.h"
#include "workspace/term.h"
#include "workspace/text_int.h"

namespace velmor::io {

namespace {

// Reads line `number` and returns its integer, or throws the damage it shows.
std::int32_t ReadNumberLine(VlmReader& reader, int number, std::string_view what, int least,
                            int most, std::string_view label, std::string& line) {
  const bool endedBefore = reader.AtEnd();
  line = reader.NextLine();
  // Tested before the conversion, so that a leading NUL gets its own message instead of the
  // general damage text.
  if (number == 1 && !line.empty() && line[0] == '\0') throw AppError(msg::kUnfinishedFile);
  const std::optional<std::int32_t> value = TryTextToInt(line);
  // Only the lower limit is enforced here; `most` merely fills in the range shown in the message.
  if (value && *value >= least) return *value;
  std::string found;
  // An empty result at the end of the text means the line is missing; otherwise it is a blank
  // line.
  if (line.empty() && (endedBefore || reader.AtEnd()))
    found =
        number == 1 ? "а файл пуст" : "а файл кончается после строки " + std::to_string(number - 1);
  else if (line.empty())
    found = "а строка пуста";
  else
    found = "а в строке '" + QuotedText(line) + "'";
  throw AppError(std::string(label) + ": Файл повреждён, строка " + std::to_string(number) + ": " +
                 std::string(what) + " должно быть целым числом от " + std::to_string(least) +
                 " до " + std::to_string(most) + ", " + found + ".");
}

}  // namespace

VlmHeader ReadVlmHeader(VlmReader& reader, std::string_view label) {
  VlmHeader header;
  header.n = ReadNumberLine(reader, 1, "кол-во переменных", 0, kMaxVars, label, header.nLine);
  header.m = ReadNumberLine(reader, 2, "кол-во функций", 1, kMaxFuncs, label, header.mLine);
  return header;
}

void CheckVlmSheet(const Sheet& truthTable, int n, int m, int lineCount) {
  // The range test on n comes first, so the shift is never evaluated for a negative or oversized
  // n.
  const bool sizes = n >= 0 && n <= kMaxVars && m >= 1 && m <= kMaxFuncs && lineCount == 1 << n;
  // For n = 3, m = 2 this needs 5 columns, 3 of them fixed, and 9 rows.
  if (sizes && truthTable.ColCount() == n + m && truthTable.FixedCols() == n &&
      truthTable.RowCount() == lineCount + 1)
    return;
  throw AppError(
      "Таблица не сохранена: размеры n = " + std::to_string(n) + ", m = " + std::to_string(m) +
      " не совпадают с таблицей на листе (столбцов: " + std::to_string(truthTable.ColCount()) +
      ", строк: " + std::to_string(truthTable.RowCount()) + ")");
}

}  // namespace velmor::io
