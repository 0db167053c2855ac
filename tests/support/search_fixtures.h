// tests/support/search_fixtures.h — minimal-term lists for the tests of the variant search and
// its parts (terms and function sets from text: term_text.h), workspaces from a few lines, truth
// tables run through the engine's phases, and seeded lists that split into independent groups.
#pragma once

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/term_text.h"
#include "workspace/workspace.h"

namespace velmor::support {

struct OneTerm {
  std::string_view funcs;
  std::vector<std::string_view> minTerms;
};
// A workspace holding only what the search reads: ones[i].funcs, minTable, minCount.
[[nodiscard]] Workspace MakeWorkspace(int n, int m, const std::vector<OneTerm>& ones);

// A truth table through the engine's DNF phases (the search included; tests search the lists
// again their own way). One text per line, one digit per function: 1, 0, or 3 for unspecified.
[[nodiscard]] Workspace ThroughExpansion(int n, int m, const std::vector<std::string>& lines);

// Minimal-term lists that fall into several independent groups with real choices. Each group
// lives in its own sub-cube (its two tag positions hold a value pair no other group has), so
// terms of different groups never contain each other; within a group the terms come from a
// small pool of that sub-cube with up to two extra literals, so equal and contained terms are
// common. n is 4 or 5, m 1 to 4; a column lists 1 to 3 entries of one literal count, with
// repeats.
[[nodiscard]] Workspace GroupedLists(std::mt19937& rng);

}  // namespace velmor::support
