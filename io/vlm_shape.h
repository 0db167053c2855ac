// io/vlm_shape.h — the sizes of a .vlm file: its two number lines as they are read, checked
// before anything of the table is; and the truth-table sheet a save writes, checked against the
// sizes written in front of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "io/vlm_file.h"
#include "workspace/sheet.h"

namespace velmor::io {

// Lines 1 and 2 of a .vlm file as they stand, and the numbers they hold.
struct VlmHeader {
  std::string nLine, mLine;
  std::int32_t n = 0, m = 0;
};

// Reads lines 1 and 2 from `reader` (which has read nothing yet). A line that holds no integer,
// or one below its least value (0 variables, 1 function), is damage: AppError
// "<label>: Файл повреждён, строка 1: кол-во переменных должно быть целым числом от 0 до 16, а
// в строке 'abc'." (or "а строка пуста", "а файл пуст", "а файл кончается после строки 1").
// A number above the program's limit is returned as it is: the caller's size check refuses it
// with its own message. A first byte NUL throws msg::kUnfinishedFile (a save that was cut off).
[[nodiscard]] VlmHeader ReadVlmHeader(VlmReader& reader, std::string_view label);

// Throws AppError when a save of n, m and lineCount would not write the table on `truthTable`:
// n from 0 to kMaxVars, m from 1 to kMaxFuncs, lineCount = 2^n, and a sheet laid out for them
// (n + m columns, n of them fixed, lineCount + 1 rows). Nothing a user does leads there; it
// keeps a table whose sizes and cells disagree from ever reaching a file.
void CheckVlmSheet(const Sheet& truthTable, int n, int m, int lineCount);

}  // namespace velmor::io
