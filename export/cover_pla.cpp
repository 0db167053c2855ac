/*
 * Prints a cover as PLA text, followed by the truth-table lines that hold the opposite value. The
 * method settles which side the cover stands for and so which table set is listed after it;
 * header, cover rows and table rows then go to the stream in one forward pass.
 */
#include "export/cover_pla.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "workspace/index.h"

namespace velmor::engine {
namespace {

// The layout's names: a PLA header line is split at blanks, so a name with one cannot be kept.
SystemNames PlaNames(const SystemNames& names, int n, int m) {
  const auto fits = [](const std::string& name) {
    return !name.empty() && name.find_first_of(" \t\r\n#") == std::string::npos;
  };
  // The layout's names replace both lists as soon as one name or one count does not fit, so given
  // and layout names are never mixed.
  if (std::ranges::all_of(names.vars, fits) && std::ranges::all_of(names.funcs, fits) &&
      static_cast<int>(names.vars.size()) == n && static_cast<int>(names.funcs.size()) == m)
    return names;
  return LayoutNames(n, m);
}

}  // namespace

void WriteCoverPla(std::ostream& out, const FunctionTable& table, Method method,
                   const std::vector<CoverTerm>& cover, const SystemNames& names) {
  const bool dnf = method == Method::kDnf;
  const SystemNames shown = PlaNames(names, table.n, table.m);
  const auto& stated = dnf ? table.zeros : table.ones;  // the other side, line by line
  std::int64_t lines = static_cast<std::int64_t>(cover.size());
  // The row count stands in the header, ahead of the rows, so this test must match the skip in the
  // last loop.
  for (const FuncSet s : stated) lines += s != 0 ? 1 : 0;
  out << ".i " << table.n << "\n.o " << table.m << "\n.ilb";
  for (const std::string& name : shown.vars) out << ' ' << name;
  out << "\n.ob";
  for (const std::string& name : shown.funcs) out << ' ' << name;
  out << "\n.type fr\n.p " << lines << '\n';
  const char mark = dnf ? '1' : '0', other = dnf ? '0' : '1';
  for (const CoverTerm& t : cover) {
    out << ToText(t.cube, table.n, TermStyle::kDiff) << ' ';
    // Bit k of the set is output column k: with m = 3, a DNF term with funcs 0b101 prints "1~1".
    for (int k = 0; k < table.m; ++k) out << ((t.funcs >> k & 1u) ? mark : '~');
    out << '\n';
  }
  for (std::size_t line = 0; line < stated.size(); ++line) {
    if (stated[line] == 0) continue;
    out << ToText(LineTerm(static_cast<std::uint32_t>(line), table.n), table.n, TermStyle::kDiff)
        << ' ';
    for (int k = 0; k < table.m; ++k) out << ((stated[line] >> k & 1u) ? other : '~');
    out << '\n';
  }
  out << ".e\n";
}

void WriteOptimumPla(std::ostream& out, const FunctionTable& table, Method method,
                     const OptimumCover& cover) {
  WriteCoverPla(out, table, method, cover.terms, LayoutNames(table.n, table.m));
}

}  // namespace velmor::engine
