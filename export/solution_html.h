// export/solution_html.h — the worked solution (solution.h) as one self-contained HTML page.
//
// UTF-8 HTML5 with its style inline and no script, image or link to load: it reads the same
// offline, in any browser, and in print. Every stage is a <section> with an <h2> heading and a
// <p> sentence. Tables are split into blocks of columns of at most kHtmlBlockChars characters,
// each block repeating the row headers, so no table is wider than a narrow window or an A4
// page; header rows and columns are <th>. The Karnaugh maps are inline <svg>: the axis codes,
// the cells' 1, 0 or "-", and each term of the formula as a frame in its on-screen colour
// (kKarnaughPalette; open on the side where it wraps around the edge), with a legend that
// numbers the terms in the same colours. A part that would make the page larger than
// kSolutionMaxBytes is replaced by a note that says so.
#pragma once

#include <ostream>
#include <string>

#include "export/result_export.h"

namespace velmor::engine {

inline constexpr int kHtmlBlockChars = 96;

// & < > " as character references.
[[nodiscard]] std::string HtmlEscaped(const std::string& text);

void WriteSolutionHtml(std::ostream& out, const ExportSource& source,
                       const std::string& optimumText);

}  // namespace velmor::engine
