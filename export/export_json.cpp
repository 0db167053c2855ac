/*
 * Turns a finished result into a JSON document in two stages. Small builders each make one section
 * from the workspace or the shown system, and WriteJson collects them in an ordered object. A
 * recursive printer then lays that tree out by hand, so that long arrays get one element a line
 * while the rest stays compact. Strings and keys pass through WriteJsonString, which does the
 * escaping.
 */
#include "export/export_json.h"

#include <algorithm>
#include <bit>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/limits.h"
#include "report/formula_text.h"
#include "workspace/big_count.h"
#include "workspace/index.h"
#include "workspace/quoted_text.h"

namespace velmor::engine {
namespace {

using Json = nlohmann::ordered_json;

// The numbers k+1 of the functions k in the set.
Json Functions(FuncSet s) {
  Json list = Json::array();
  // Each step clears the lowest set bit, so the numbers come out ascending: 0b101 gives [1, 3],
  // and an empty set gives [].
  for (; s != 0; s &= s - 1) list.push_back(std::countr_zero(s) + 1);
  return list;
}

Json Texts(const std::vector<std::string>& texts) {
  Json list = Json::array();
  for (const std::string& t : texts) list.push_back(t);
  return list;
}

Json SheetJson(const Sheet& sheet) {
  const int rows = sheet.RowCount(), cols = sheet.ColCount();
  Json j = {{"rows", rows},
            {"cols", cols},
            {"fixedRows", sheet.FixedRows()},
            {"fixedCols", sheet.FixedCols()},
            {"cells", nullptr}};
  // One factor is widened first so that the product cannot overflow int. A sheet of exactly
  // kJsonMaxCells cells is still written; above that "cells" keeps its null.
  if (std::int64_t{rows} * cols > kJsonMaxCells) return j;
  // An empty sheet gets [] here, which keeps it distinct from the null of an oversized one. The
  // reference into j holds because no key is added to j afterwards.
  Json& cells = j["cells"] = Json::array();
  for (int r = 0; r < rows; ++r) {
    Json& row = cells.emplace_back(Json::array());
    for (int c = 0; c < cols; ++c) row.push_back(sheet.Cell(c, r));
  }
  return j;
}

Json Lists(const Workspace& ws) {
  const int compact = CompactColumns(ws);
  if (compact == 0) return {{"mode", "full"}};
  return {{"mode", "compact"}, {"columns", compact}, {"limit", kMaxFullList}};
}

// Both methods share "minCount"; DNF then adds the search figures and returns early, while CNF
// falls through to totals taken from the shown formulas.
Json Counts(const ExportSource& src) {
  const Workspace& ws = src.ws;
  Json j = {{"minCount", ws.minCount}};
  if (src.system.method == Method::kDnf) {
    j["variantCount"] = CountToText(ws.variantCount);
    j["bestVariant"] = CountToText(ws.bestVariant);
    j["cost"] = ws.bestCost;
    j["examined"] = ws.variantsExamined;
    // The search the shown system comes from: the same labels as the text and velmor-cli.
    static constexpr const char* kProof[] = {"firstCheapest", "costLeast", "bestFound"};
    const ShownSearch search = SearchOfShown(ws, src.system);
    j["stopped"] = search.stopped;
    // The arms are wrapped in Json because a conditional expression needs one common type for null
    // and text. The cause is given only for a stopped search.
    j["stopCause"] = !search.stopped                         ? Json(nullptr)
                     : search.cause == StopCause::kTimeLimit ? Json("timeLimit")
                                                             : Json("user");
    j["costBound"] = search.bound;
    j["firstOfCost"] = search.firstOfCost;
    // The enum value is the index into kProof, so the labels must stay in the order of the
    // enumerators.
    j["proof"] = kProof[static_cast<int>(search.proof)];
    return j;
  }
  // Totals run per function: a sum that two functions share counts twice, with its literals.
  // Constant functions add nothing.
  std::int64_t sums = 0, literals = 0;
  for (const ShownFormula& f : src.system.formulas) {
    if (f.constant) continue;
    sums += static_cast<std::int64_t>(f.parts.size());
    for (const Term t : f.parts) literals += LiteralCount(t);
  }
  j["sums"] = sums;
  j["literals"] = literals;
  return j;
}

Json Chosen(const ExportSource& src) {
  const Workspace& ws = src.ws;
  const int n = src.system.n;
  Json list = Json::array();
  if (src.system.method == Method::kDnf) {
    // Terms and sets are read in parallel, so the shorter length bounds the loop; with no chosen
    // terms the result is [].
    const std::size_t count = std::min(ws.chosen.terms.size(), ws.chosen.sets.size());
    for (std::size_t i = 0; i < count; ++i)
      list.push_back({{"oneTerm", i},
                      {"term", ToText(ws.chosen.terms[i].lits, n, TermStyle::kList)},
                      {"functions", Functions(ws.chosen.sets[i])}});
    return list;
  }
  const int zeros = std::min(ws.zerosCount, static_cast<int>(ws.zeros.size()));
  for (int i = 0; i < zeros; ++i) {
    // A named empty list lets the reference bind to an lvalue in both arms, so no column is
    // copied. A zero-term without a column, or with an empty one, is still listed, with "" as its
    // term.
    static const std::vector<Ttabl> kNone;
    const auto& terms = i < ws.minTable.Cols() ? ws.minTable.Column(i) : kNone;
    list.push_back(
        {{"zeroTerm", i},
         {"term", terms.empty() ? std::string() : ToText(terms.front().lits, n, TermStyle::kList)},
         {"functions", Functions(ws.zeros[Ix(i)].funcs)}});
  }
  return list;
}

Json Mend(const ShownSystem& s) {
  return {{"lacking", Texts(s.lacking)},
          {"variantCount", CountToText(s.mendSearch.variantCount)},
          {"examined", s.mendSearch.examined},
          {"cost", s.cost}};
}

Json System(const ExportSource& src) {
  const ShownSystem& s = src.system;
  Json list = Json::array();
  for (int k = 0; k < s.m; ++k) {
    const ShownFormula& f = s.formulas[Ix(k)];
    Json parts = Json::array();
    for (const Term t : f.parts) parts.push_back(ToText(t, s.n, TermStyle::kList));
    // "constant" is null for an ordinary function, so a reader can tell it from the constant 0.
    list.push_back({{"name", src.names.funcs[Ix(k)]},
                    {"constant", f.constant ? Json(f.value ? 1 : 0) : Json(nullptr)},
                    {"parts", std::move(parts)},
                    {"formula", FormulaText(s, src.names, k)}});
  }
  return list;
}

Json Optimum(const OptimumCover& o, int n) {
  // Indexed by the status enum, so the order of these texts must follow the enumerators.
  static constexpr const char* kStatus[] = {"proven", "timeLimit", "stopped", "tooLarge"};
  Json terms = Json::array();
  for (const CoverTerm& t : o.terms)
    terms.push_back(
        {{"cube", ToText(t.cube, n, TermStyle::kList)}, {"functions", Functions(t.funcs)}});
  return {{"status", kStatus[static_cast<int>(o.status)]},
          {"terms", std::move(terms)},
          {"termCount", o.TermCount()},
          {"literalCount", o.LiteralCount()},
          {"connectionCount", o.ConnectionCount()},
          {"termBound", o.termBound},
          {"matches", o.matches}};
}

// The file's layout: the outer object one key a line, the arrays under these keys one element a
// line, everything else on one line with ", " between items and ": " after keys.
bool OneALine(const std::string& key) {
  return key == "cells" || key == "chosen" || key == "system";
}

// The flag affects only the array it is passed for: elements are written with the default false,
// so each row of "cells" stays on one line. Keys of nested objects are tested again by OneALine.
// Numbers, booleans and null take the library's own text.
void Write(std::ostream& out, const Json& value, bool oneALine = false) {
  if (value.is_object()) {
    out << '{';
    bool first = true;
    for (const auto& [key, item] : value.items()) {
      out << (first ? "" : ", ");
      first = false;
      WriteJsonString(out, key);
      out << ": ";
      Write(out, item, OneALine(key));
    }
    out << '}';
  } else if (value.is_array()) {
    out << '[';
    for (std::size_t i = 0; i < value.size(); ++i) {
      // With one element a line, the break comes before each element, the first included, and an
      // empty array still prints as [].
      out << (oneALine ? (i ? ",\n    " : "\n    ") : (i ? ", " : ""));
      Write(out, value[i]);
    }
    out << ']';
  } else if (value.is_string()) {
    WriteJsonString(out, value.get_ref<const std::string&>());
  } else {
    out << value.dump();
  }
}

}  // namespace

void WriteJsonString(std::ostream& out, std::string_view text) {
  // Indent -1 keeps the output on one line, and false leaves non-ASCII characters as UTF-8. With
  // the replace handler, invalid UTF-8 becomes the replacement character; the default handler
  // would throw.
  out << Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

void WriteJson(std::ostream& out, const ExportSource& src) {
  const ShownSystem& s = src.system;
  // The ordered type keeps insertion order, so the order of these statements is the key order in
  // the file. Nothing reaches the stream until the whole document is built.
  Json doc;
  doc["method"] = s.method == Method::kDnf ? "dnf" : "cnf";
  doc["n"] = s.n;
  doc["m"] = s.m;
  doc["unproven"] = s.unproven;
  doc["inputs"] = Texts(src.names.vars);
  doc["outputs"] = Texts(src.names.funcs);
  doc["sheet"] = SheetJson(src.resultSheet);
  doc["lists"] = Lists(src.ws);
  doc["counts"] = Counts(src);
  doc["chosen"] = Chosen(src);
  if (s.mended) doc["mend"] = Mend(s);
  doc["system"] = System(src);
  if (src.optimum != nullptr) doc["optimum"] = Optimum(*src.optimum, s.n);

  // The outermost object is written here instead of by Write, which would put its keys on one
  // line.
  out << '{';
  bool first = true;
  for (const auto& [key, value] : doc.items()) {
    out << (first ? "\n  " : ",\n  ");
    first = false;
    WriteJsonString(out, key);
    out << ": ";
    Write(out, value, OneALine(key));
  }
  out << "\n}\n";
}

}  // namespace velmor::engine
