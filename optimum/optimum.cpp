// The covering problem has one row per (1 line, function) pair and one column per useful
// multi-output prime: a prime covers the pairs of its lines for the functions of its tag, and
// weighs its literal count. For CNF the table's ones and zeros swap places first, so the same
// code finds the cheapest cover of the 0 lines by cubes free of 1 lines.
// After the terms are chosen, each function is covered once more, by the chosen terms of its
// tag alone, with the fewest connections (a small problem of the same kind).
#include "optimum/optimum.h"

#include <algorithm>
#include <bit>

#include "optimum/detail/prime_cubes.h"
#include "optimum/detail/shared_cover.h"
#include "workspace/function_table.h"
#include "workspace/index.h"
#include "workspace/text_int.h"

namespace velmor::engine {

std::int64_t OptimumCover::LiteralCount() const {
  std::int64_t count = 0;
  for (const CoverTerm& t : terms) count += velmor::LiteralCount(t.cube);
  return count;
}

std::int64_t OptimumCover::ConnectionCount() const {
  std::int64_t count = 0;
  for (const CoverTerm& t : terms) count += FlagCount(t.funcs);
  return count;
}

namespace {

// The table whose 1 lines the cover must hold.
FunctionTable Working(const FunctionTable& table, Method method) {
  FunctionTable w = table;
  if (method == Method::kCnf) std::swap(w.ones, w.zeros);
  return w;
}

}  // namespace

bool CoverMatches(const FunctionTable& table, Method method, const std::vector<CoverTerm>& terms) {
  const FunctionTable w = Working(table, method);
  std::vector<FuncSet> held(w.ones.size(), 0);
  for (const CoverTerm& t : terms)
    ForEachLine(t.cube, w.n, [&](std::uint32_t line) { held[line] |= t.funcs; });
  for (std::size_t line = 0; line < held.size(); ++line)
    if ((w.ones[line] & ~held[line]) != 0 || (w.zeros[line] & held[line]) != 0) return false;
  return true;
}

namespace {

// The cover of `table` (w: its working form) by `primes`, with its connections; `out` holds the
// status so far and is returned complete.
OptimumCover CoverByPrimes(const FunctionTable& table, Method method, const FunctionTable& w,
                           const std::vector<detail::PrimeCube>& primes,
                           detail::OptimumControl& control, const OptimumParams& ps,
                           OptimumStats& stats, OptimumCover out) {
  const int n = w.n;
  // Rows: the pairs of each line are numbered in function order from rowBase[line].
  std::vector<std::int32_t> rowBase(w.ones.size() + 1, 0);
  for (std::size_t line = 0; line < w.ones.size(); ++line)
    rowBase[line + 1] = rowBase[line] + FlagCount(w.ones[line]);
  const auto rowOf = [&](std::uint32_t line, int k) {
    return rowBase[line] + FlagCount(w.ones[line] & ((FuncSet{1} << k) - 1));
  };
  detail::CoverProblem problem;
  problem.rows = rowBase.back();
  stats.pairs = problem.rows;
  std::int64_t incidences = 0;
  for (const detail::PrimeCube& prime : primes) {
    incidences += std::int64_t{1} << (n - LiteralCount(prime.cube));
    if (incidences > kOptimumMaxIncidences) {
      out.status = OptimumStatus::kTooLarge;
      out.refusal =
          "больше " + std::to_string(kOptimumMaxIncidences) + " пар «простая импликанта — строка»";
      return out;
    }
  }
  for (const detail::PrimeCube& prime : primes) {
    std::vector<std::int32_t> rows;
    ForEachLine(prime.cube, n, [&](std::uint32_t line) {
      for (FuncSet s = w.ones[line] & prime.tag; s != 0; s &= s - 1)
        rows.push_back(rowOf(line, std::countr_zero(s)));
    });
    std::ranges::sort(rows);
    problem.columns.push_back(std::move(rows));
    problem.weight.push_back(LiteralCount(prime.cube));
  }

  const detail::CoverSolution cover = detail::SolveCover(
      problem, ps.reduce, "покрытие (термов)", control, stats, ps.ownShare, ps.useSolver, ps.gimpel,
      ps.lagrangianSteps, ps.rootLagrangianSteps, ps.heuristicRounds, ps.heuristicMinEntries);
  out.termBound = cover.countBound;
  out.status = cover.proven ? OptimumStatus::kProven : control.Reason();
  stats.stopped = !cover.proven;

  // Connections: per function, the fewest chosen terms of its tag that cover its pairs.
  std::vector<CoverTerm> terms;
  for (const std::int32_t c : cover.chosen) terms.push_back({primes[Ix(c)].cube, 0});
  for (int k = 0; k < w.m; ++k) {
    const FuncSet bit = FuncSet{1} << k;
    detail::CoverProblem own;
    std::vector<std::int32_t> local(Ix(problem.rows), -1);
    std::vector<std::size_t> owners;
    for (std::size_t i = 0; i < terms.size(); ++i) {
      if ((primes[Ix(cover.chosen[i])].tag & bit) == 0) continue;
      std::vector<std::int32_t> rows;
      ForEachLine(terms[i].cube, n, [&](std::uint32_t line) {
        if ((w.ones[line] & bit) == 0) return;
        std::int32_t& r = local[Ix(rowOf(line, k))];
        if (r < 0) r = own.rows++;
        rows.push_back(r);
      });
      if (rows.empty()) continue;
      std::ranges::sort(rows);
      own.columns.push_back(std::move(rows));
      own.weight.push_back(0);
      owners.push_back(i);
    }
    if (own.rows == 0) continue;
    OptimumStats ignored;
    const detail::CoverSolution connected =
        detail::SolveCover(own, true, "связи функции f" + std::to_string(k + 1), control, ignored);
    for (const std::int32_t j : connected.chosen) terms[owners[Ix(j)]].funcs |= bit;
  }
  std::erase_if(terms, [](const CoverTerm& t) { return t.funcs == 0; });
  std::ranges::sort(terms, [&](const CoverTerm& a, const CoverTerm& b) {
    return ToText(a.cube, n, TermStyle::kList) < ToText(b.cube, n, TermStyle::kList);
  });
  out.terms = std::move(terms);
  out.matches = CoverMatches(table, method, out.terms);
  if (out.status == OptimumStatus::kProven) out.termBound = out.TermCount();
  return out;
}

}  // namespace

namespace {

// Function k's own primes among the system's: those of its tag that stay implicants of k with
// no literal dropped (a larger implicant of k holds one of these one-literal expansions).
std::vector<detail::PrimeCube> OwnPrimes(const FunctionTable& w,
                                         const std::vector<detail::PrimeCube>& primes, int k) {
  const FuncSet bit = FuncSet{1} << k;
  std::vector<detail::PrimeCube> own;
  for (const detail::PrimeCube& prime : primes) {
    if ((prime.tag & bit) == 0) continue;
    bool maximal = true;
    for (int p = 0; p < w.n && maximal; ++p) {
      if (prime.cube.At(p) == kAbsent) continue;
      Term larger = prime.cube;
      larger.Set(p, kAbsent);
      bool implicant = true;
      ForEachLine(larger, w.n, [&](std::uint32_t line) {
        if ((w.zeros[line] & bit) != 0) implicant = false;
      });
      if (implicant) maximal = false;
    }
    if (maximal) own.push_back({prime.cube, 1});
  }
  return own;
}

OptimumCover Find(const FunctionTable& table, Method method, ProgressReporter& progress,
                  const OptimumParams& ps, OptimumStats* st, std::vector<OptimumCover>* alone) {
  const auto started = std::chrono::steady_clock::now();
  OptimumStats stats;
  OptimumCover out;
  const auto finish = [&] {
    stats.time = std::chrono::steady_clock::now() - started;
    if (st) *st = stats;
    return out;
  };
  if (table.n > kOptimumMaxVars) {
    out.status = OptimumStatus::kTooLarge;
    out.refusal = "больше " + std::to_string(kOptimumMaxVars) + " переменных";
    return finish();
  }
  const FunctionTable w = Working(table, method);
  detail::OptimumControl control(progress, ps.timeLimit);
  control.Check("простые импликанты", -1, 0, 0, true);

  std::vector<detail::PrimeCube> primes;
  if (!detail::MultiOutputPrimes(w, ps.maxPrimes, primes)) {
    out.status = OptimumStatus::kTooLarge;
    out.refusal = "больше " + std::to_string(ps.maxPrimes) + " простых импликант";
    return finish();
  }
  stats.primes = static_cast<std::int64_t>(primes.size());
  out = CoverByPrimes(table, method, w, primes, control, ps, stats, std::move(out));
  if (alone != nullptr && out.status != OptimumStatus::kStopped &&
      out.status != OptimumStatus::kTooLarge) {
    const OptimumParams each = [&] {
      OptimumParams e = ps;
      e.timeLimit = ps.aloneTimeLimit;
      return e;
    }();
    for (int k = 0; k < table.m; ++k) {
      FunctionTable one{table.n, 1, std::vector<FuncSet>(table.ones.size()),
                        std::vector<FuncSet>(table.zeros.size())};
      for (std::size_t line = 0; line < table.ones.size(); ++line) {
        one.ones[line] = table.ones[line] >> k & 1u;
        one.zeros[line] = table.zeros[line] >> k & 1u;
      }
      detail::OptimumControl own(progress, each.timeLimit);
      OptimumStats ignored;
      alone->push_back(CoverByPrimes(one, method, Working(one, method), OwnPrimes(w, primes, k),
                                     own, each, ignored, OptimumCover{}));
    }
  }
  return finish();
}

}  // namespace

OptimumCover FindOptimum(const FunctionTable& table, Method method, ProgressReporter& progress,
                         const OptimumParams& ps, OptimumStats* st) {
  return Find(table, method, progress, ps, st, nullptr);
}

OptimumCover FindOptimumAndAlone(const FunctionTable& table, Method method,
                                 ProgressReporter& progress, const OptimumParams& ps,
                                 std::vector<OptimumCover>& alone, OptimumStats* st) {
  alone.clear();
  return Find(table, method, progress, ps, st, &alone);
}

}  // namespace velmor::engine
