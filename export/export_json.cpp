#include "export/export_json.h"

#include <bit>
#include <cstdio>

#include "engine/limits.h"
#include "report/formula_text.h"
#include "workspace/index.h"

namespace velmor::engine {
namespace {

void WriteFunctions(std::ostream& out, FuncSet s) {
  out << '[';
  for (bool first = true; s != 0; s &= s - 1, first = false)
    out << (first ? "" : ", ") << std::countr_zero(s) + 1;
  out << ']';
}

template <typename List, typename Each>
void WriteArray(std::ostream& out, const List& list, Each&& each) {
  out << '[';
  bool first = true;
  for (const auto& item : list) {
    out << (first ? "" : ", ");
    first = false;
    each(item);
  }
  out << ']';
}

void WriteSheet(std::ostream& out, const Sheet& sheet) {
  const int rows = sheet.RowCount(), cols = sheet.ColCount();
  out << "{\"rows\": " << rows << ", \"cols\": " << cols << ", \"fixedRows\": " << sheet.FixedRows()
      << ", \"fixedCols\": " << sheet.FixedCols() << ", \"cells\": ";
  if (std::int64_t{rows} * cols > kJsonMaxCells) {
    out << "null}";
    return;
  }
  out << '[';
  for (int r = 0; r < rows; ++r) {
    out << (r ? ",\n    [" : "\n    [");
    for (int c = 0; c < cols; ++c) {
      if (c) out << ", ";
      WriteJsonString(out, sheet.Cell(c, r));
    }
    out << ']';
  }
  out << "]}";
}

void WriteCounts(std::ostream& out, const ExportSource& src) {
  const Workspace& ws = src.ws;
  out << "{\"minCount\": ";
  WriteArray(out, ws.minCount, [&](std::int32_t c) { out << c; });
  if (src.system.method == Method::kDnf) {
    out << ", \"variantCount\": \"" << ws.variantCount.str() << "\", \"bestVariant\": \""
        << ws.bestVariant.str() << "\", \"cost\": " << ws.bestCost
        << ", \"examined\": " << ws.variantsExamined
        << ", \"stopped\": " << (ws.searchStopped ? "true" : "false")
        << ", \"costBound\": " << ws.costBound
        << ", \"firstOfCost\": " << (ws.firstOfCost ? "true" : "false") << '}';
    return;
  }
  std::int64_t sums = 0, literals = 0;
  for (const ShownFormula& f : src.system.formulas) {
    if (f.constant) continue;
    sums += static_cast<std::int64_t>(f.parts.size());
    for (const Term t : f.parts) literals += LiteralCount(t);
  }
  out << ", \"sums\": " << sums << ", \"literals\": " << literals << '}';
}

void WriteChosen(std::ostream& out, const ExportSource& src) {
  const Workspace& ws = src.ws;
  const int n = src.system.n;
  out << '[';
  if (src.system.method == Method::kDnf) {
    const std::size_t count = std::min(ws.chosen.terms.size(), ws.chosen.sets.size());
    for (std::size_t i = 0; i < count; ++i) {
      out << (i ? ",\n    " : "\n    ") << "{\"oneTerm\": " << i << ", \"term\": \""
          << ToText(ws.chosen.terms[i].lits, n, TermStyle::kList) << "\", \"functions\": ";
      WriteFunctions(out, ws.chosen.sets[i]);
      out << '}';
    }
  } else {
    const int zeros = std::min(ws.zerosCount, static_cast<int>(ws.zeros.size()));
    for (int i = 0; i < zeros; ++i) {
      static const std::vector<Ttabl> kNone;
      const auto& list = i < ws.minTable.Cols() ? ws.minTable.Column(i) : kNone;
      out << (i ? ",\n    " : "\n    ") << "{\"zeroTerm\": " << i << ", \"term\": \""
          << (list.empty() ? std::string() : ToText(list.front().lits, n, TermStyle::kList))
          << "\", \"functions\": ";
      WriteFunctions(out, ws.zeros[Ix(i)].funcs);
      out << '}';
    }
  }
  out << ']';
}

void WriteSystem(std::ostream& out, const ExportSource& src) {
  const ShownSystem& s = src.system;
  out << '[';
  for (int k = 0; k < s.m; ++k) {
    const ShownFormula& f = s.formulas[Ix(k)];
    out << (k ? ",\n    " : "\n    ") << "{\"name\": ";
    WriteJsonString(out, src.names.funcs[Ix(k)]);
    out << ", \"constant\": " << (f.constant ? (f.value ? "1" : "0") : "null") << ", \"parts\": ";
    WriteArray(out, f.parts,
               [&](Term t) { out << '"' << ToText(t, s.n, TermStyle::kList) << '"'; });
    out << ", \"formula\": ";
    WriteJsonString(out, FormulaText(s, src.names, k));
    out << '}';
  }
  out << ']';
}

void WriteOptimum(std::ostream& out, const OptimumCover& o, int n) {
  static constexpr const char* kStatus[] = {"proven", "timeLimit", "stopped", "tooLarge"};
  out << "{\"status\": \"" << kStatus[static_cast<int>(o.status)] << "\", \"terms\": ";
  WriteArray(out, o.terms, [&](const CoverTerm& t) {
    out << "{\"cube\": \"" << ToText(t.cube, n, TermStyle::kList) << "\", \"functions\": ";
    WriteFunctions(out, t.funcs);
    out << '}';
  });
  out << ", \"termCount\": " << o.TermCount() << ", \"literalCount\": " << o.LiteralCount()
      << ", \"connectionCount\": " << o.ConnectionCount() << ", \"termBound\": " << o.termBound
      << ", \"matches\": " << (o.matches ? "true" : "false") << '}';
}

}  // namespace

void WriteJsonString(std::ostream& out, std::string_view text) {
  out << '"';
  for (const char c : text) {
    switch (c) {
      case '"':
        out << "\\\"";
        break;
      case '\\':
        out << "\\\\";
        break;
      case '\n':
        out << "\\n";
        break;
      case '\r':
        out << "\\r";
        break;
      case '\t':
        out << "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char code[8];
          std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(c));
          out << code;
        } else {
          out << c;
        }
    }
  }
  out << '"';
}

void WriteJson(std::ostream& out, const ExportSource& src) {
  const ShownSystem& s = src.system;
  const auto names = [&](const std::vector<std::string>& list) {
    WriteArray(out, list, [&](const std::string& name) { WriteJsonString(out, name); });
  };
  out << "{\n  \"method\": \"" << (s.method == Method::kDnf ? "dnf" : "cnf")
      << "\",\n  \"n\": " << s.n << ",\n  \"m\": " << s.m
      << ",\n  \"unproven\": " << (s.unproven ? "true" : "false") << ",\n  \"inputs\": ";
  names(src.names.vars);
  out << ",\n  \"outputs\": ";
  names(src.names.funcs);
  out << ",\n  \"sheet\": ";
  WriteSheet(out, src.resultSheet);
  const int compact = CompactColumns(src.ws);
  out << ",\n  \"lists\": ";
  if (compact == 0)
    out << "{\"mode\": \"full\"}";
  else
    out << "{\"mode\": \"compact\", \"columns\": " << compact << ", \"limit\": " << kMaxFullList
        << '}';
  out << ",\n  \"counts\": ";
  WriteCounts(out, src);
  out << ",\n  \"chosen\": ";
  WriteChosen(out, src);
  if (s.mended) {
    out << ",\n  \"mend\": {\"lacking\": ";
    names(s.lacking);
    out << ", \"variantCount\": \"" << s.mendSearch.variantCount.str()
        << "\", \"examined\": " << s.mendSearch.examined << ", \"cost\": " << s.cost << '}';
  }
  out << ",\n  \"system\": ";
  WriteSystem(out, src);
  if (src.optimum != nullptr) {
    out << ",\n  \"optimum\": ";
    WriteOptimum(out, *src.optimum, s.n);
  }
  out << "\n}\n";
}

}  // namespace velmor::engine
