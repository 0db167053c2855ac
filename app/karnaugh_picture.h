// app/karnaugh_picture.h — a Karnaugh map drawn as a picture, the same in the window and in the
// printout: the title, the axis codes, the cells with 1, 0 or "-", and one coloured rectangle
// per term of the shown result (in pieces where it wraps across an edge: no line on the side
// that leaves the map), with a legend under the map that numbers the terms in their colours.
// The highlighted term is drawn red and thick, and its legend line is marked.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "io/print_table.h"
#include "report/karnaugh.h"
#include "workspace/term.h"

namespace velmor::app {

// A term of the result on the map: the cube of cells it covers (a DNF term itself, the 0 cube
// of a CNF sum) and its text in the formula.
struct KarnaughTerm {
  Term cube;
  std::string text;
};

inline constexpr int kKarnaughCell = 100;  // dots at io::kPictureDpi
inline constexpr std::uint32_t kHighlight = 0xD00000;

// `varNames`: position 0 (x<n>) first. `highlighted`: an index into `terms`, or -1.
[[nodiscard]] io::Picture KarnaughPicture(const engine::KarnaughMap& map, std::string_view title,
                                          const std::vector<std::string>& varNames,
                                          const std::vector<KarnaughTerm>& terms, int highlighted);

}  // namespace velmor::app
