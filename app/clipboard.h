// app/clipboard.h — the sheets' text on the clipboard: a range of cells as tab-separated lines,
// and a pasted block split back into cells.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "workspace/sheet.h"

namespace velmor::app {

// Cells (left..right, top..bottom) of `sheet`: a row's texts joined by tabs, rows ended by '\n'.
[[nodiscard]] std::string RangeText(const Sheet& sheet, int left, int top, int right, int bottom);

// A pasted block: lines split at '\n' (a '\r' before it dropped, and a last empty line after a
// final line break ignored), each line's cells split at tabs.
[[nodiscard]] std::vector<std::vector<std::string>> SplitBlock(std::string_view text);

}  // namespace velmor::app
