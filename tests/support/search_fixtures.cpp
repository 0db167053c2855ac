/*
 * Prepares workspaces by three routes: terms written as text, a truth table run through the
 * engine, and random columns drawn from small pools of terms. The first and last fill ones,
 * minTable and minCount directly, and index i must mean the same column in all three. The engine
 * route needs its calls in order, since the sheet must be laid out and filled before terms are
 * extracted from it.
 */
#include "tests/support/search_fixtures.h"

#include <algorithm>
#include <utility>

#include "engine/truth_table.h"
#include "pipeline/minimize.h"

namespace velmor::support {

Workspace MakeWorkspace(int n, int m, const std::vector<OneTerm>& ones) {
  Workspace ws;
  ws.varCount = n;
  ws.funcCount = m;
  ws.onesCount = static_cast<std::int32_t>(ones.size());
  ws.minTable.Reset(ws.onesCount);
  for (std::size_t i = 0; i < ones.size(); ++i) {
    ws.ones.push_back({Term{}, F(ones[i].funcs)});
    for (const auto text : ones[i].minTerms)
      ws.minTable.Column(static_cast<int>(i)).push_back(Rec(text));
    ws.minCount.push_back(static_cast<std::int32_t>(ones[i].minTerms.size()));
  }
  return ws;
}

Workspace ThroughExpansion(int n, int m, const std::vector<std::string>& lines) {
  Workspace ws;
  engine::ReadProblemSize(ws, std::to_string(n), std::to_string(m));
  engine::SizeTermLists(ws);
  Sheet truth(1, 1, 0, 0, 64, 24);
  engine::LayOutTruthTable(ws, truth);
  for (int r = 0; r < ws.lineCount; ++r)
    for (int k = 0; k < m; ++k) {
      // The indexing is unchecked, so lines must hold a text for every table line, each with m
      // digits.
      const char v = lines[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)];
      if (v != '3') truth.SetCell(n + k, r + 1, std::string(1, v));
    }
  Sheet result(5, 5, 1, 1, 64, 24);
  ProgressReporter progress;
  engine::ExtractTerms(ws, truth, result, progress);
  engine::RunDnfPath(ws, result, nullptr, progress);
  return ws;
}

Workspace GroupedLists(std::mt19937& rng) {
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int n = uniform(4, 5), m = uniform(1, 4), groups = uniform(1, 4);
  Workspace ws;
  ws.varCount = n;
  ws.funcCount = m;
  std::vector<Term> pool;
  std::vector<std::pair<FuncSet, std::vector<Ttabl>>> cols;
  for (int g = 0; g < groups; ++g) {
    Term tag;
    // Positions 0 and 1 take the low and high bit of g, so group 2 is tagged 0, 1; two positions
    // tell apart at most four groups.
    tag.Set(0, g & 1);
    tag.Set(1, g >> 1 & 1);
    pool.clear();
    const int poolSize = uniform(2, 5);
    for (int k = 0; k < poolSize; ++k) {
      Term t = tag;
      const int extra = uniform(0, 2);
      // Positions start at 2 to leave the tag alone. Both draws may hit one position, so a term
      // can end up with fewer new literals than extra.
      for (int e = 0; e < extra; ++e) t.Set(uniform(2, n - 1), uniform(0, 1));
      pool.push_back(t);
    }
    const int columns = uniform(1, 3);
    for (int c = 0; c < columns; ++c) {
      // A column's entries share one literal count, as the expansion lists them.
      const Term first = pool[static_cast<std::size_t>(uniform(0, poolSize - 1))];
      std::vector<Ttabl> list;
      // Draws 1, 2, 3, 4 give 1, 2, 2, 3 entries.
      const int count = uniform(1, 4) / 2 + 1;
      for (int k = 0; k < count; ++k) {
        std::vector<Term> same;
        // Never empty, because first itself came from the pool.
        for (const Term t : pool)
          if (LiteralCount(t) == LiteralCount(first)) same.push_back(t);
        const Term t = same[static_cast<std::size_t>(uniform(0, int(same.size()) - 1))];
        list.push_back({t, LiteralCount(t), 1});
      }
      // The mask starts at 1 so that no column has an empty function set; m = 3 gives 1 to 7.
      cols.emplace_back(static_cast<FuncSet>(uniform(1, (1 << m) - 1)), std::move(list));
    }
  }
  // Mixes the groups' columns; each function set moves together with its list.
  std::shuffle(cols.begin(), cols.end(), rng);
  ws.onesCount = static_cast<std::int32_t>(cols.size());
  ws.minTable.Reset(ws.onesCount);
  for (std::size_t i = 0; i < cols.size(); ++i) {
    ws.ones.push_back({Term{}, cols[i].first});
    ws.minTable.Column(static_cast<int>(i)) = cols[i].second;
    ws.minCount.push_back(static_cast<std::int32_t>(cols[i].second.size()));
  }
  return ws;
}

}  // namespace velmor::support
