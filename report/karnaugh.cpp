#include "report/karnaugh.h"

#include <cstddef>
#include <utility>

namespace velmor::engine {
namespace {

std::vector<std::uint32_t> GrayCodes(int bits) {
  std::vector<std::uint32_t> codes;
  for (std::uint32_t i = 0; i < (1u << bits); ++i) codes.push_back(i ^ (i >> 1));
  return codes;
}

// A run of positions on a cyclic axis, and whether it was cut at the axis's start or end.
struct Run {
  int first = 0, count = 0;
  bool openBefore = false, openAfter = false;
};

// The maximal runs of covered positions on an axis of `size` positions; a run through the
// edge becomes two pieces, each open on the edge's side.
std::vector<Run> Runs(const std::vector<bool>& covered) {
  const int size = static_cast<int>(covered.size());
  std::vector<Run> runs;
  for (int i = 0; i < size;) {
    if (!covered[static_cast<std::size_t>(i)]) {
      ++i;
      continue;
    }
    int j = i;
    while (j < size && covered[static_cast<std::size_t>(j)]) ++j;
    runs.push_back({i, j - i});
    i = j;
  }
  // The last run ends at the edge and the first starts there: one run that wraps, unless it is
  // the whole axis.
  if (runs.size() >= 2 && runs.front().first == 0 &&
      runs.back().first + runs.back().count == size) {
    runs.front().openBefore = true;
    runs.back().openAfter = true;
  }
  return runs;
}

}  // namespace

KarnaughMap BuildKarnaugh(const FunctionTable& table, int function) {
  KarnaughMap map;
  map.n = table.n;
  map.colVars = table.n - table.n / 2;
  map.rowVars = table.n / 2;
  map.rows = 1 << map.rowVars;
  map.cols = 1 << map.colVars;
  map.rowCode = GrayCodes(map.rowVars);
  map.colCode = GrayCodes(map.colVars);
  const FuncSet bit = FuncSet{1} << function;
  for (int r = 0; r < map.rows; ++r)
    for (int c = 0; c < map.cols; ++c) {
      const std::uint32_t line = map.Line(r, c);
      map.cells.push_back((table.ones[line] & bit) ? '1' : (table.zeros[line] & bit) ? '0' : '-');
    }
  return map;
}

std::string AxisText(std::uint32_t code, int bits) {
  std::string text;
  for (int b = bits - 1; b >= 0; --b) text += (code >> b & 1u) ? '1' : '0';
  return text;
}

std::vector<KarnaughRect> CubeRects(const KarnaughMap& map, Term cube) {
  // Term position p is variable x<n-p>, bit n-1-p of a line.
  const Term whole = {cube.care & ((1u << map.n) - 1), cube.value & ((1u << map.n) - 1)};
  auto covered = [&](const std::vector<std::uint32_t>& codes, int shift) {
    std::vector<bool> on;
    for (const std::uint32_t code : codes) {
      bool holds = true;
      for (int p = 0; p < map.n && holds; ++p) {
        const int bit = map.n - 1 - p;
        if (bit < shift || bit >= shift + (shift == 0 ? map.colVars : map.rowVars)) continue;
        if (whole.At(p) == kAbsent) continue;
        holds = static_cast<int>(code >> (bit - shift) & 1u) == whole.At(p);
      }
      on.push_back(holds);
    }
    return on;
  };
  const std::vector<Run> rowRuns = Runs(covered(map.rowCode, map.colVars));
  const std::vector<Run> colRuns = Runs(covered(map.colCode, 0));
  std::vector<KarnaughRect> rects;
  for (const Run& r : rowRuns)
    for (const Run& c : colRuns)
      rects.push_back({r.first, c.first, r.count, c.count, r.openBefore, r.openAfter, c.openBefore,
                       c.openAfter});
  return rects;
}

}  // namespace velmor::engine
