#include "report/shown_system.h"

#include <algorithm>
#include <cstddef>

#include "workspace/index.h"

namespace velmor::engine {
namespace {

std::vector<ShownFormula> DnfFormulas(const Tpereb& chosen, int m) {
  std::vector<ShownFormula> formulas(Ix(m));
  std::vector<std::vector<Term>> parts = DnfTermsByFunction(chosen, m);
  for (int k = 0; k < m; ++k) {
    formulas[Ix(k)].parts = std::move(parts[Ix(k)]);
    formulas[Ix(k)].constant = formulas[Ix(k)].parts.empty();  // value false: the constant 0
  }
  return formulas;
}

// The functions with a 1 line and those with a 0 line.
struct Specified {
  FuncSet hasOne = 0, hasZero = 0;
};

Specified ReadSpecified(const Workspace& ws, const Sheet& truthTable) {
  const FunctionTable t = ReadFunctionTable(ws, truthTable);
  Specified s;
  for (const FuncSet f : t.ones) s.hasOne |= f;
  for (const FuncSet f : t.zeros) s.hasZero |= f;
  return s;
}

void ShowDnf(const Workspace& ws, const Specified& specified, ShownSystem& s,
             ProgressReporter& progress) {
  if (ws.variantCount != 0) {
    s.formulas = DnfFormulas(ws.chosen, s.m);
    s.cost = ws.bestCost;
    return;
  }
  // The one-terms without minimal terms hold only functions without a 0 line; those functions
  // are the constant 1, the others are searched over the remaining one-terms.
  s.mended = true;
  FuncSet constantOne = 0;
  for (int k = 0; k < s.m; ++k)
    if ((specified.hasZero >> k & 1u) == 0 && (specified.hasOne >> k & 1u) != 0)
      constantOne |= FuncSet{1} << k;
  ColumnLists lists;
  std::vector<std::int32_t> counts;
  std::vector<FuncSet> funcs;
  std::vector<int> kept;
  const auto ones = std::min({static_cast<std::size_t>(std::max(ws.onesCount, 0)), ws.ones.size(),
                              ws.minCount.size(), static_cast<std::size_t>(ws.minTable.Cols())});
  for (int i = 0; i < static_cast<int>(ones); ++i) {
    if (ws.minCount[Ix(i)] > 0) {
      kept.push_back(i);
      counts.push_back(ws.minCount[Ix(i)]);
      funcs.push_back(ws.ones[Ix(i)].funcs & ~constantOne);
    } else {
      s.lacking.push_back(ToText(ws.ones[Ix(i)].bits, s.n, TermStyle::kList));
    }
  }
  lists.Reset(static_cast<int>(kept.size()));
  for (std::size_t c = 0; c < kept.size(); ++c) {
    lists.Column(static_cast<int>(c)) = ws.minTable.Column(kept[c]);
    const auto repeats = ws.minTable.RepeatsOf(kept[c]);
    if (!repeats.empty()) lists.SetCompact(static_cast<int>(c), {repeats.begin(), repeats.end()});
  }
  s.mendSearch = FindBestVariant(lists, counts, funcs, s.n, s.m, progress);
  s.formulas = DnfFormulas(s.mendSearch.chosen, s.m);
  for (int k = 0; k < s.m; ++k)
    if (constantOne >> k & 1u) s.formulas[Ix(k)] = {true, true, {}};
  s.cost = s.mendSearch.bestCost;
}

// A stopped search proved its variant only when its cost reached the lower bound and it is
// the first variant of that cost.
bool StoppedUnproven(bool stopped, std::int64_t cost, std::int64_t bound, bool firstOfCost) {
  return stopped && (bound < cost || !firstOfCost);
}

void ShowCnf(const Workspace& ws, const Specified& specified, ShownSystem& s) {
  s.formulas.assign(Ix(s.m), {});
  std::vector<std::vector<Term>> sums = CnfSumsByFunction(ws, s.m);
  for (int k = 0; k < s.m; ++k) {
    ShownFormula& f = s.formulas[Ix(k)];
    f.parts = std::move(sums[Ix(k)]);
    if ((specified.hasOne >> k & 1u) == 0)
      f = {true, false, {}};  // mend: a function without a 1 line is the constant 0
    else if (f.parts.empty())
      f = {true, true, {}};
  }
}

}  // namespace

ShownSearch SearchOfShown(const Workspace& ws, const ShownSystem& s) {
  ShownSearch r;
  if (s.method != Method::kDnf) return r;
  if (s.mended) {
    const VariantSearchResult& m = s.mendSearch;
    r = {m.stopped, m.stopCause, m.bestCost, m.costBound, m.firstOfCost, {}};
  } else {
    r = {ws.searchStopped, ws.stopCause, ws.bestCost, ws.costBound, ws.firstOfCost, {}};
  }
  r.proof = ProofOf(r.cost, r.bound, r.firstOfCost);
  return r;
}

ShownSystem ShowSystem(const Workspace& ws, const Sheet& truthTable, Method method,
                       ProgressReporter& progress) {
  ShownSystem s;
  s.method = method;
  s.n = std::clamp(ws.varCount, 0, kMaxVars);
  s.m = std::clamp(ws.funcCount, 0, kMaxFuncs);
  const Specified specified = ReadSpecified(ws, truthTable);
  if (method == Method::kDnf) {
    ShowDnf(ws, specified, s, progress);
    const VariantSearchResult& r = s.mendSearch;
    s.unproven = s.mended
                     ? StoppedUnproven(r.stopped, r.bestCost, r.costBound, r.firstOfCost)
                     : StoppedUnproven(ws.searchStopped, ws.bestCost, ws.costBound, ws.firstOfCost);
  } else
    ShowCnf(ws, specified, s);
  return s;
}

SystemNames ReadNames(const Workspace& ws, const Sheet& truthTable) {
  const int n = std::clamp(ws.varCount, 0, kMaxVars), m = std::clamp(ws.funcCount, 0, kMaxFuncs);
  const SystemNames layout = LayoutNames(n, m);
  SystemNames names;
  // A header row of another shape is not this table's (a layout that failed part way).
  const bool laidOut = truthTable.ColCount() == n + m && truthTable.FixedCols() == n;
  const auto header = [&](int col, std::string fallback) {
    std::string cell = laidOut ? truthTable.Cell(col, 0) : std::string();
    return cell.empty() ? fallback : cell;
  };
  for (int p = 0; p < n; ++p) names.vars.push_back(header(p, layout.vars[Ix(p)]));
  for (int k = 0; k < m; ++k) names.funcs.push_back(header(n + k, layout.funcs[Ix(k)]));
  return names;
}

SystemNames LayoutNames(int n, int m) {
  SystemNames names;
  for (int p = 0; p < n; ++p) names.vars.push_back("x" + std::to_string(n - p));
  for (int k = 0; k < m; ++k) names.funcs.push_back("f" + std::to_string(k + 1));
  return names;
}

bool Evaluate(const ShownFormula& f, Method method, Term line) {
  if (f.constant) return f.value;
  if (method == Method::kDnf)
    return std::ranges::any_of(f.parts, [&](Term t) { return IsContainedIn(t, line); });
  // A sum is 1 when one of its literals is: a position where the line has the term's digit.
  return std::ranges::all_of(f.parts,
                             [&](Term sum) { return (~(line.value ^ sum.value) & sum.care) != 0; });
}

std::vector<std::uint8_t> EvaluateLines(const ShownFormula& f, Method method, int n) {
  n = std::clamp(n, 0, kMaxVars);
  const std::uint32_t lines = 1u << n, all = lines - 1;
  if (f.constant) return std::vector<std::uint8_t>(lines, f.value ? 1 : 0);
  const bool dnf = method == Method::kDnf;
  // DNF: 1 on the lines of some product term. CNF: 0 on the lines where a sum has none of its
  // literals, those that hold the other digit at each of its positions.
  std::vector<std::uint8_t> values(lines, dnf ? 0 : 1);
  const std::uint8_t mark = dnf ? 1 : 0;
  for (const Term part : f.parts) {
    // Position p is bit n − 1 − p of the line number.
    std::uint32_t fixed = 0, digits = 0;
    for (int p = 0; p < n; ++p) {
      if ((part.care >> p & 1u) == 0) continue;
      const std::uint32_t bit = 1u << (n - 1 - p);
      fixed |= bit;
      if (((part.value >> p & 1u) != 0) == dnf) digits |= bit;
    }
    const std::uint32_t free = all & ~fixed;
    for (std::uint32_t s = free;; s = (s - 1) & free) {
      values[digits | s] = mark;
      if (s == 0) break;
    }
  }
  return values;
}

std::vector<CoverTerm> CoverOf(const ShownSystem& s) {
  const bool dnf = s.method == Method::kDnf;
  std::vector<CoverTerm> cover;
  const auto use = [&](Term cube, int k) {
    auto it = std::ranges::find(cover, cube, &CoverTerm::cube);
    if (it == cover.end()) it = cover.insert(cover.end(), CoverTerm{cube, 0});
    it->funcs |= FuncSet{1} << k;
  };
  const Term whole{};
  for (int k = 0; k < s.m; ++k) {
    const ShownFormula& f = s.formulas[Ix(k)];
    if (f.constant) {
      if (f.value == dnf) use(whole, k);  // DNF 1: every line is on; CNF 0: every line is off
      continue;
    }
    for (const Term part : f.parts) use(dnf ? part : Term{part.care, ~part.value & part.care}, k);
  }
  return cover;
}

}  // namespace velmor::engine
