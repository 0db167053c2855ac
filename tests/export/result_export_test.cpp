// Every export of the result is read back or run: the Verilog by iverilog on every truth-table
// line, the JSON and the LaTeX by small parsers here, the PLA by io::ParsePla; each gives the
// specified values of the truth table.
#include "export/result_export.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "export/export_json.h"
#include "export/export_latex.h"
#include "export/export_verilog.h"
#include "export/solution.h"
#include "export/solution_html.h"
#include "export/solution_latex.h"
#include "io/pla.h"
#include "report/formula_text.h"
#include "report/karnaugh.h"
#include "report/result_summary.h"
#include "tests/support/temp_dir.h"
#include "tests/support/truth_pass.h"

namespace velmor::engine {
namespace {

namespace fs = std::filesystem;
using support::TruthPass;

// A truth table: one text per function, one character per line ('0', '1', '-'), and the
// header names to give it (empty: the layout's).
struct Table {
  std::string name;
  int n;
  std::vector<std::string> funcs;
  std::vector<std::string> headers;
};

// The value a table specifies for function k on line r: 0, 1, or -1.
int Want(const Table& t, int k, int r) {
  const char c = t.funcs[static_cast<std::size_t>(k)][static_cast<std::size_t>(r)];
  return c == '-' ? -1 : c - '0';
}

Table ReadExample(const std::string& file) {
  const char* root = std::getenv("VELMOR_SOURCE_DIR");
  std::ifstream in(fs::path(root ? root : ".") / "examples" / file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  Table t{file, std::stoi(lines.at(0)), {}, {}};
  const int m = std::stoi(lines.at(1));
  t.funcs.assign(static_cast<std::size_t>(m), "");
  for (int r = 0; r < 1 << t.n; ++r)
    for (int k = 0; k < m; ++k) {
      const char c = lines.at(static_cast<std::size_t>(r) + 2).at(static_cast<std::size_t>(k));
      t.funcs[static_cast<std::size_t>(k)] += c == '3' ? '-' : c;
    }
  return t;
}

std::vector<Table> Tables() {
  std::vector<Table> tables;
  for (const char* file : {"xor.vlm", "full_adder.vlm", "seven_segment.vlm"})
    tables.push_back(ReadExample(file));
  // Constant functions: f1 only 1 (the DNF mend), f2 only 0, f3 nothing specified, f4 = x2.
  tables.push_back({"constants", 2, {"1111", "0000", "----", "0011"}, {}});
  tables.push_back({"all unspecified but one", 3, {"-----1--", "0-------"}, {}});
  // Names that are no identifiers, keywords, duplicates after the rule, LaTeX specials.
  tables.push_back({"imported names",
                    3,
                    {"01101001", "00010111"},
                    {"a b", "module", "a_b", "s{1}%", "carry#\\"}});
  std::mt19937 rng(20261216);
  for (int i = 0; i < 8; ++i) {
    const int n = 2 + i % 4, m = 1 + i % 3;
    std::uniform_int_distribution<int> value(0, 9);
    Table t{"random " + std::to_string(i), n, {}, {}};
    for (int k = 0; k < m; ++k) {
      std::string f;
      for (int r = 0; r < 1 << n; ++r) {
        const int v = value(rng);
        f += v < 2 ? '-' : (v % 2 == 0 ? '1' : '0');
      }
      t.funcs.push_back(f);
    }
    tables.push_back(t);
  }
  return tables;
}

// A table through the method, with its headers set, and its shown system.
struct Shown {
  Shown(const Table& t, Method method) : pass(t.n, t.funcs, method) {
    for (std::size_t c = 0; c < t.headers.size(); ++c)
      pass.truth.SetCell(static_cast<int>(c), 0, t.headers[c]);
    ProgressReporter progress;
    system = ShowSystem(pass.ws, pass.truth, method, progress);
    names = ReadNames(pass.ws, pass.truth);
  }
  std::string Write(ExportFormat format, const OptimumCover* optimum = nullptr) const {
    std::ostringstream out;
    WriteExport(out, format, {pass.ws, pass.truth, pass.result, system, names, optimum});
    return out.str();
  }
  TruthPass pass;
  ShownSystem system;
  SystemNames names;
};

constexpr Method kMethods[] = {Method::kDnf, Method::kCnf};

std::string MethodName(Method m) { return m == Method::kDnf ? "dnf" : "cnf"; }

// ---- Verilog ------------------------------------------------------------------------------

bool HaveIverilog() {
  return std::system("command -v iverilog >/dev/null 2>&1 && command -v vvp >/dev/null 2>&1") == 0;
}

using support::TempDir;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the module on every line; one text per line, the outputs f1 first as '0' / '1' (or 'x').
std::vector<std::string> RunVerilog(const std::string& module, int n, int m, const fs::path& dir) {
  std::ostringstream bench;
  bench << module << "module bench;\n  reg [" << n - 1 << ":0] in;\n  wire [" << m - 1
        << ":0] out;\n  velmor_system dut(";
  for (int p = 0; p < n; ++p) bench << "in[" << n - 1 - p << "], ";
  for (int k = 0; k < m; ++k) bench << (k ? ", " : "") << "out[" << k << "]";
  bench << ");\n  integer i, k;\n  initial begin\n    for (i = 0; i < " << (1 << n)
        << "; i = i + 1) begin\n      in = i;\n      #1;\n"
        << "      for (k = 0; k < " << m << "; k = k + 1) $write(\"%b\", out[k]);\n"
        << "      $write(\"\\n\");\n    end\n  end\nendmodule\n";
  std::ofstream(dir / "system.v") << bench.str();
  const std::string cmd = "cd '" + dir.string() +
                          "' && iverilog -g2001 -Wall -o system.vvp system.v > build.log 2>&1 && "
                          "vvp -n system.vvp > run.log 2>&1";
  if (std::system(cmd.c_str()) != 0) {
    ADD_FAILURE() << "iverilog or vvp failed:\n"
                  << ReadAll(dir / "build.log") << ReadAll(dir / "run.log") << "\n"
                  << bench.str();
    return {};
  }
  std::vector<std::string> lines;
  std::istringstream run(ReadAll(dir / "run.log"));
  for (std::string line; std::getline(run, line);)
    if (static_cast<int>(line.size()) == m) lines.push_back(line);
  return lines;
}

TEST(VerilogExport, IverilogGivesEverySpecifiedValue) {
  if (!HaveIverilog()) GTEST_SKIP() << "iverilog is not installed (scripts/packages.txt has it)";
  int runs = 0;
  for (const Table& t : Tables())
    for (const Method method : kMethods) {
      SCOPED_TRACE(t.name + " " + MethodName(method));
      const Shown shown(t, method);
      const std::string module = shown.Write(ExportFormat::kVerilog);
      TempDir dir("velmor-export");
      const int m = static_cast<int>(t.funcs.size());
      const std::vector<std::string> lines = RunVerilog(module, t.n, m, dir.Path());
      ASSERT_EQ(lines.size(), std::size_t{1} << t.n) << module;
      ++runs;
      for (int r = 0; r < 1 << t.n; ++r)
        for (int k = 0; k < m; ++k) {
          const char got = lines[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)];
          EXPECT_TRUE(got == '0' || got == '1') << "line " << r << " f" << k + 1 << ": " << got;
          if (Want(t, k, r) >= 0) {
            EXPECT_EQ(got - '0', Want(t, k, r)) << "line " << r << " f" << k + 1 << "\n" << module;
          }
        }
    }
  ::testing::Test::RecordProperty("iverilogRuns", runs);
}

TEST(VerilogExport, NamesBecomeDistinctIdentifiers) {
  const SystemNames names{{"a b", "module", "a_b", "9x", "", "é"}, {"a_b", "f1", "f1"}};
  EXPECT_THAT(VerilogPortNames(names), ::testing::ElementsAre("a_b", "module_", "a_b_2", "_9x", "_",
                                                              "__", "a_b_3", "f1", "f1_2"));
}

// ---- JSON ---------------------------------------------------------------------------------

using Json = nlohmann::json;

// The export parsed strictly: malformed JSON throws, and so does a key given twice in an object.
Json ParseExport(const std::string& text) {
  std::vector<std::set<std::string>> keys;  // of the objects open at each depth
  return Json::parse(text, [&](int, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) keys.emplace_back();
    if (event == Json::parse_event_t::object_end) keys.pop_back();
    if (event == Json::parse_event_t::key && !keys.back().insert(parsed.get<std::string>()).second)
      throw std::runtime_error("duplicate key " + parsed.get<std::string>());
    return true;
  });
}

// A part "1x0": position p is the variable p (x<n> first); in a DNF term a digit is the value
// the line must have, in a CNF sum the value that makes its literal true.
bool PartHolds(const std::string& part, std::uint32_t line, int n, bool dnf) {
  bool all = true, any = false;
  for (int p = 0; p < n; ++p) {
    const char c = part.at(static_cast<std::size_t>(p));
    if (c == 'x') continue;
    const bool match = (line >> (n - 1 - p) & 1u) == static_cast<unsigned>(c - '0');
    all = all && match;
    any = any || match;
  }
  return dnf ? all : any;
}

TEST(JsonExport, ParsesBackToTheSystemAndTheSheet) {
  for (const Table& t : Tables())
    for (const Method method : kMethods) {
      SCOPED_TRACE(t.name + " " + MethodName(method));
      const Shown shown(t, method);
      ProgressReporter progress;
      const OptimumCover optimum =
          FindOptimum(ReadFunctionTable(shown.pass.ws, shown.pass.truth), method, progress);
      const std::string text = shown.Write(ExportFormat::kJson, &optimum);
      Json j;
      ASSERT_NO_THROW(j = ParseExport(text)) << text;
      EXPECT_EQ(j["method"], MethodName(method));
      EXPECT_EQ(j["n"], t.n);
      ASSERT_EQ(j["outputs"].size(), t.funcs.size());
      for (std::size_t c = 0; c < t.headers.size(); ++c)
        EXPECT_EQ(c < std::size_t(t.n) ? j["inputs"][c] : j["outputs"][c - std::size_t(t.n)],
                  t.headers[c]);
      const Sheet& sheet = shown.pass.result;
      ASSERT_EQ(j["sheet"]["cells"].size(), std::size_t(sheet.RowCount()));
      for (int r = 0; r < sheet.RowCount(); ++r)
        for (int c = 0; c < sheet.ColCount(); ++c)
          ASSERT_EQ(j["sheet"]["cells"][std::size_t(r)][std::size_t(c)], sheet.Cell(c, r));
      EXPECT_EQ(j["lists"]["mode"], CompactColumns(shown.pass.ws) ? "compact" : "full");
      if (method == Method::kDnf) {
        EXPECT_EQ(j["counts"]["variantCount"], shown.pass.ws.variantCount.str());
        EXPECT_EQ(j["counts"]["cost"], shown.pass.ws.bestCost);
        EXPECT_EQ(j["chosen"].size(), shown.pass.ws.chosen.terms.size());
        EXPECT_EQ(j.contains("mend"), shown.pass.ws.variantCount == 0);
      }
      EXPECT_EQ(j["optimum"]["termCount"], optimum.TermCount());
      const bool dnf = method == Method::kDnf;
      for (std::size_t k = 0; k < t.funcs.size(); ++k) {
        Json& f = j["system"][k];  // a missing key reads as null (and fails below)
        EXPECT_EQ(f["formula"], FormulaText(shown.system, shown.names, int(k)));
        for (std::uint32_t r = 0; r < 1u << t.n; ++r) {
          const int want = Want(t, int(k), int(r));
          if (want < 0) continue;
          bool got = false;
          if (!f["constant"].is_null()) {
            got = f["constant"] == 1;
          } else {
            got = !dnf;
            for (const Json& part : f["parts"]) {
              const bool holds = PartHolds(part.get<std::string>(), r, t.n, dnf);
              got = dnf ? got || holds : got && holds;
            }
          }
          EXPECT_EQ(got, want == 1) << "f" << k + 1 << " line " << r;
        }
      }
    }
}

TEST(JsonExport, StringsAreEscaped) {
  const struct {
    std::string text, written, read;  // read: the text as parsed back
  } cases[] = {
      {"plain", R"("plain")", "plain"},
      {"a\"b\\c", R"("a\"b\\c")", "a\"b\\c"},
      {"tab\tline\nret\r", R"("tab\tline\nret\r")", "tab\tline\nret\r"},
      {"\b\f", R"("\b\f")", "\b\f"},
      {"\x01\x1f\x7f", "\"\\u0001\\u001f\x7f\"", "\x01\x1f\x7f"},
      {"¬x2·x1 ∨ ×", "\"¬x2·x1 ∨ ×\"", "¬x2·x1 ∨ ×"},
      // A byte that is not UTF-8 (a PLA name in Latin-1) becomes U+FFFD: the file stays JSON.
      {"caf\xe9", "\"caf\xef\xbf\xbd\"", "caf\xef\xbf\xbd"},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    WriteJsonString(out, c.text);
    EXPECT_EQ(out.str(), c.written);
    EXPECT_EQ(ParseExport(out.str()), c.read) << out.str();
  }
  // Bytes that are not UTF-8 (a name from elsewhere) become U+FFFD, one for each byte that
  // starts nothing and one for a sequence cut short: the document stays valid.
  std::ostringstream out;
  WriteJsonString(out,
                  "a\xff\xd0"
                  "b\xe2\x82");
  EXPECT_EQ(out.str(),
            "\"a\xEF\xBF\xBD\xEF\xBF\xBD"
            "b\xEF\xBF\xBD\"");
}

// ---- LaTeX --------------------------------------------------------------------------------

// Braces balance once escaped ones (\{ \}) are skipped, and no group closes before it opens.
bool BracesBalance(const std::string& text) {
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() &&
        std::string_view("{}\\#$%&_").find(text[i + 1]) != std::string_view::npos) {
      ++i;
      continue;
    }
    if (text[i] == '{') ++depth;
    if (text[i] == '}' && --depth < 0) return false;
  }
  return depth == 0;
}

// `text` cut at `sep` where it stands outside every brace group.
std::vector<std::string> SplitOutsideGroups(const std::string& text, const std::string& sep) {
  std::vector<std::string> parts;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') ++depth;
    if (text[i] == '}') --depth;
    if (depth == 0 && text.compare(i, sep.size(), sep) == 0) {
      parts.push_back(text.substr(start, i - start));
      start = i + sep.size();
      i = start - 1;
    }
  }
  parts.push_back(text.substr(start));
  return parts;
}

// A formula "{PART} \lor {PART}" (CNF: \cdot between the parts) back to a value per line:
// literals are the LaTeX names of the variables, optionally inside \overline{}. Every part must
// be a group of its own, so that TeX can break the line between parts only.
bool EvaluateLatex(const std::string& formula, const std::vector<std::string>& vars,
                   std::uint32_t line, bool dnf) {
  if (formula == "0" || formula == "1") return formula == "1";
  const std::string outer = dnf ? " \\lor " : " \\cdot ", inner = dnf ? " \\cdot " : " \\lor ";
  const int n = static_cast<int>(vars.size());
  bool result = !dnf;
  for (std::string piece : SplitOutsideGroups(formula, outer)) {
    if (!piece.starts_with("{") || !piece.ends_with("}"))
      throw std::runtime_error("a part that is no group: " + piece);
    piece = piece.substr(1, piece.size() - 2);
    if (!dnf && piece.front() == '(') piece = piece.substr(1, piece.size() - 2);
    bool value = dnf;
    for (const std::string& lit : SplitOutsideGroups(piece, inner)) {
      const bool negated = lit.starts_with("\\overline{");
      const std::string name = negated ? lit.substr(10, lit.size() - 11) : lit;
      const auto it = std::ranges::find(vars, name);
      if (it == vars.end()) throw std::runtime_error("unknown literal " + lit);
      const int p = static_cast<int>(it - vars.begin());
      const bool v = ((line >> (n - 1 - p) & 1u) != 0) != negated;
      value = dnf ? value && v : value || v;
    }
    result = dnf ? result || value : result && value;
  }
  return result;
}

// What TeX prints for a text-mode cell in the document's fonts: the escapes and $\times$ read
// back, and TeX's ligatures applied to what an empty group does not separate (-- and --- become
// dashes, ,, << >> '' `` !` ?` quotes and marks).
std::string TexPrinted(const std::string& source) {
  struct Command {
    std::string_view tex, text;
  };
  static constexpr Command kCommands[] = {{"\\allowbreak{}", ""},
                                          {"\\textbackslash{}", "\\"},
                                          {"\\textasciitilde{}", "~"},
                                          {"\\textasciicircum{}", "^"},
                                          {"$\\times$", "×"},
                                          {"\\#", "#"},
                                          {"\\$", "$"},
                                          {"\\%", "%"},
                                          {"\\&", "&"},
                                          {"\\_", "_"},
                                          {"\\{", "{"},
                                          {"\\}", "}"}};
  static constexpr Command kLigatures[] = {{"---", "—"}, {"--", "–"}, {",,", "„"},
                                           {"<<", "«"},  {">>", "»"}, {"''", "”"},
                                           {"``", "“"},  {"!`", "¡"}, {"?`", "¿"}};
  std::string printed, run;  // run: characters TeX may still join
  const auto flush = [&] {
    for (std::size_t i = 0; i < run.size();) {
      const auto lig = std::ranges::find_if(
          kLigatures, [&](const Command& l) { return run.compare(i, l.tex.size(), l.tex) == 0; });
      if (lig != std::end(kLigatures)) {
        printed += lig->text;
        i += lig->tex.size();
      } else {
        printed += run[i++];
      }
    }
    run.clear();
  };
  for (std::size_t i = 0; i < source.size();) {
    if (source.compare(i, 2, "{}") == 0) {
      flush();
      i += 2;
      continue;
    }
    const auto cmd = std::ranges::find_if(
        kCommands, [&](const Command& c) { return source.compare(i, c.tex.size(), c.tex) == 0; });
    if (cmd != std::end(kCommands)) {
      flush();
      printed += cmd->text;
      i += cmd->tex.size();
      continue;
    }
    run += source[i++];
  }
  flush();
  return printed;
}

TEST(LatexExport, CellsPrintExactlyTheirCharacters) {
  for (const std::string cell : {"--1-", "---0", "-", "1x0-", "x01x ×12", "a,,b", "<<>>", "''``",
                                 "!`?`", "12 ×3", "\\#$%&_{}~^", "Функции", ""})
    EXPECT_EQ(TexPrinted(LatexCell(cell)), cell) << LatexCell(cell);
  // The model sees the fault it is there for.
  EXPECT_EQ(TexPrinted("--1-"), "–1-");
}

// The document read back: its formula lines and its tables, each table's rows split into cells.
struct LatexDoc {
  std::vector<std::string> formulas;  // what \formula{...} holds
  struct Table {
    std::string columns;  // the longtable's column layout, as in \begin{longtable}{...}
    std::vector<std::vector<std::string>> rows;
  };
  std::vector<Table> tables;
};

LatexDoc ReadLatex(const std::string& doc) {
  LatexDoc read;
  std::istringstream lines(doc);
  bool inTable = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("\\formula{") && line.ends_with("}")) {
      read.formulas.push_back(line.substr(9, line.size() - 10));
    } else if (line.starts_with("\\begin{longtable}{")) {
      read.tables.push_back({line.substr(18, line.size() - 19), {}});
      inTable = true;
    } else if (line == "\\end{longtable}") {
      inTable = false;
    } else if (inTable && line.ends_with(" \\\\")) {
      std::vector<std::string> cells;
      const std::string body = line.substr(0, line.size() - 3);
      std::size_t start = 0;
      for (std::size_t i = 0; i <= body.size(); ++i) {
        if (i == body.size() || (body[i] == '&' && (i == 0 || body[i - 1] != '\\'))) {
          std::string cell = body.substr(start, i - start);
          if (cell.starts_with(" ")) cell.erase(0, 1);
          if (cell.ends_with(" ")) cell.pop_back();
          cells.push_back(cell);
          start = i + 1;
        }
      }
      read.tables.back().rows.push_back(cells);
    }
  }
  return read;
}

// Tables for the layout checks: the examples and tables with long cells and many columns.
std::vector<Table> WideTables() {
  std::vector<Table> tables = Tables();
  std::mt19937 rng(33);
  std::uniform_int_distribution<int> value(0, 6);
  for (const auto& [n, m] : {std::pair{5, 10}, std::pair{6, 3}}) {
    Table t{std::to_string(n) + " inputs " + std::to_string(m) + " functions", n, {}, {}};
    for (int k = 0; k < m; ++k) {
      std::string f;
      for (int r = 0; r < 1 << n; ++r) {
        const int v = value(rng);
        f += v == 0 ? '-' : (v < 4 ? '1' : '0');
      }
      t.funcs.push_back(f);
    }
    tables.push_back(t);
  }
  return tables;
}

// Every formula is a ragged paragraph of inline maths whose parts are groups, and it gives every
// specified value of the table.
TEST(LatexExport, FormulasBreakBetweenPartsAndGiveTheTable) {
  for (const Table& t : WideTables())
    for (const Method method : kMethods) {
      SCOPED_TRACE(t.name + " " + MethodName(method));
      const Shown shown(t, method);
      const std::string doc = shown.Write(ExportFormat::kLatex);
      EXPECT_TRUE(BracesBalance(doc)) << doc;
      EXPECT_TRUE(doc.starts_with("\\documentclass[a4paper]{article}\n"));
      EXPECT_TRUE(doc.ends_with("\\end{document}\n"));
      EXPECT_THAT(doc, ::testing::HasSubstr("\\newcommand{\\formula}[1]{{\\raggedright"));
      EXPECT_THAT(doc, ::testing::Not(::testing::HasSubstr("\\[")));  // no display: never breaks
      std::vector<std::string> vars;
      for (const std::string& v : shown.names.vars) vars.push_back(LatexName(v));
      const LatexDoc read = ReadLatex(doc);
      ASSERT_EQ(read.formulas.size(), t.funcs.size());
      for (std::size_t k = 0; k < read.formulas.size(); ++k) {
        const std::string head = LatexName(shown.names.funcs[k]) + " = ";
        ASSERT_TRUE(read.formulas[k].starts_with(head)) << read.formulas[k];
        for (std::uint32_t r = 0; r < 1u << t.n; ++r) {
          const int want = Want(t, int(k), int(r));
          if (want < 0) continue;
          EXPECT_EQ(
              EvaluateLatex(read.formulas[k].substr(head.size()), vars, r, method == Method::kDnf),
              want == 1)
              << read.formulas[k] << " line " << r;
        }
      }
    }
}

// The tables hold every cell of the sheet exactly once outside the repeated row headers, as TeX
// prints it, in blocks of columns no wider than the text (each column as wide as its longest
// text in the tables' type, or its stated p{} width, plus its padding and rule).
TEST(LatexExport, SheetIsSplitIntoBlocksThatFitAndPrintEveryCell) {
  for (const Table& t : WideTables())
    for (const Method method : kMethods) {
      SCOPED_TRACE(t.name + " " + MethodName(method));
      const Shown shown(t, method);
      const LatexDoc read = ReadLatex(shown.Write(ExportFormat::kLatex));
      const Sheet& sheet = shown.pass.result;
      const int fixed = sheet.FixedCols();
      ASSERT_FALSE(read.tables.empty());
      int next = fixed;  // the sheet column the next block must start with
      for (const LatexDoc::Table& block : read.tables) {
        ASSERT_EQ(block.rows.size(), std::size_t(sheet.RowCount()));
        const std::size_t width = block.rows.front().size();
        ASSERT_GT(width, std::size_t(fixed));
        std::vector<double> columnPt(width, 0.0);
        for (std::size_t r = 0; r < block.rows.size(); ++r) {
          ASSERT_EQ(block.rows[r].size(), width) << "row " << r;
          for (std::size_t i = 0; i < width; ++i) {
            const int c = i < std::size_t(fixed) ? int(i) : next + int(i) - fixed;
            const std::string printed = TexPrinted(block.rows[r][i]);
            EXPECT_EQ(printed, sheet.Cell(c, int(r))) << "column " << c << " row " << r;
            double chars = 0;
            for (std::size_t b = 0; b < printed.size(); ++b)
              chars += (static_cast<unsigned char>(printed[b]) & 0xC0) != 0x80;
            for (std::size_t at = 0; (at = printed.find("×", at)) != std::string::npos; ++at)
              ++chars;  // × is two wide
            columnPt[i] = std::max(columnPt[i], chars * 4.2);
          }
        }
        // Wrapping columns state their width: p{W pt}.
        std::size_t i = 0;
        for (std::size_t at = 0; (at = block.columns.find_first_of("lp", at)) != std::string::npos;
             ++i) {
          if (block.columns[at] == 'p') {
            const std::size_t open = block.columns.find('{', at),
                              pt = block.columns.find("pt}", at);
            columnPt.at(i) = std::stod(block.columns.substr(open + 1, pt - open - 1));
            at = pt + 3;
          } else {
            ++at;
          }
        }
        EXPECT_EQ(i, width) << block.columns;
        double total = 0.4;
        for (const double w : columnPt) total += w + 6.4;
        EXPECT_LE(total, 483.69) << block.columns;
        next += int(width) - fixed;
      }
      EXPECT_EQ(next, sheet.ColCount());
    }
}

TEST(LatexExport, NamesAreEscaped) {
  struct Case {
    std::string name, latex;
  };
  const Case cases[] = {
      {"x3", "x_{3}"},
      {"a", "a"},
      {"sum", "\\mathit{sum}"},
      {"x", "x"},
      {"cin12", "\\mathit{cin}_{12}"},
      {"a b", "\\text{a b}"},
      {"s{1}%", "\\text{s\\{1\\}\\%}"},
      {"3x", "\\text{3x}"},
      {"~^\\#$&_", "\\text{\\textasciitilde{}\\textasciicircum{}\\textbackslash{}\\#\\$\\&\\_}"}};
  for (const Case& c : cases) EXPECT_EQ(LatexName(c.name), c.latex) << c.name;
}

TEST(LatexExport, AHugeSheetIsSummarisedByItsCounts) {
  const Shown shown({"xor", 2, {"0110"}, {}}, Method::kDnf);
  Sheet big(201, 101, 1, 1, 64, 24);
  std::ostringstream out;
  WriteLatex(out, shown.system, shown.names, big);
  EXPECT_THAT(out.str(),
              ::testing::HasSubstr("Таблица результата (101 строк, 201 столбцов) не выведена: в "
                                   "ней больше 20000 ячеек."));
  EXPECT_THAT(out.str(), ::testing::Not(::testing::HasSubstr("longtable}{")));
  EXPECT_THAT(out.str(), ::testing::HasSubstr("\\formula{f_{1} = "));
}

// ---- LaTeX through pdflatex and pdftotext -------------------------------------------------

bool HaveTool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// The text without blanks, line ends, page breaks and page numbers (lines of digits alone):
// how a formula reads once its lines are joined, whatever blanks pdftotext guessed.
std::string JoinedText(const std::string& text) {
  std::string joined;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::erase(line, '\f');
    if (!line.empty() &&
        std::ranges::all_of(line, [](char c) { return c == ' ' || (c >= '0' && c <= '9'); }))
      continue;
    std::erase(line, ' ');
    joined += line;
  }
  return joined;
}

std::map<std::string, int> Words(const std::string& text) {
  std::map<std::string, int> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) ++words[word];
  return words;
}

// The tables compiled: the seven-segment example, ten functions, eight inputs and four
// functions. Made in the test, not when the cases are listed: the example is read from the
// source tree, which test discovery does not know.
constexpr const char* kPdfTables[] = {"seven_segment", "ten_functions",
                                      "eight_inputs_four_functions"};

Table RandomTable(std::string name, int n, int m, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> value(0, 6);
  Table t{std::move(name), n, {}, {}};
  for (int k = 0; k < m; ++k) {
    std::string f;
    for (int r = 0; r < 1 << n; ++r) {
      const int v = value(rng);
      f += v == 0 ? '-' : (v < 4 ? '1' : '0');
    }
    t.funcs.push_back(f);
  }
  return t;
}

Table PdfTable(std::string_view name) {
  if (name == kPdfTables[0]) return ReadExample("seven_segment.vlm");
  if (name == kPdfTables[1]) return RandomTable(std::string(name), 5, 10, 10);
  return RandomTable(std::string(name), 8, 4, 84);
}

struct PdfCase {
  std::string table;
  Method method;
};

std::vector<PdfCase> PdfCases() {
  std::vector<PdfCase> cases;
  for (const char* table : kPdfTables)
    for (const Method method : kMethods) cases.push_back({table, method});
  return cases;
}

void PrintTo(const PdfCase& c, std::ostream* out) {
  *out << c.table << " " << MethodName(c.method);
}

class LatexPdf : public ::testing::TestWithParam<PdfCase> {};

// pdflatex compiles the export without an error and without a line wider than the text, and
// pdftotext reads back every word of every cell (or the summary of a huge sheet) and every
// formula with its terms in order. pdftotext cannot see a bar over a letter: the complements are
// checked on the source (FormulasBreakBetweenPartsAndGiveTheTable).
TEST_P(LatexPdf, CompilesInsideThePageAndPrintsEveryCellAndTerm) {
  if (!HaveTool("pdflatex") || !HaveTool("pdftotext"))
    GTEST_SKIP() << "pdflatex or pdftotext is not installed (scripts/packages.txt has them)";
  const PdfCase& c = GetParam();
  const Shown shown(PdfTable(c.table), c.method);
  const TempDir dir("velmor-latex");
  std::ofstream(dir.Path() / "doc.tex") << shown.Write(ExportFormat::kLatex);
  const std::string compile = "cd '" + dir.Path().string() +
                              "' && pdflatex -interaction=nonstopmode -halt-on-error "
                              "-no-shell-escape doc.tex > pdflatex.out 2>&1";
  std::string log;
  // longtable settles its column widths over runs, as any LaTeX document does.
  for (int run = 0; run < 3; ++run) {
    ASSERT_EQ(std::system(compile.c_str()), 0) << ReadAll(dir.Path() / "doc.log");
    log = ReadAll(dir.Path() / "doc.log");
    if (log.find("Rerun LaTeX") == std::string::npos) break;
  }
  EXPECT_EQ(log.find("Overfull \\hbox"), std::string::npos) << log;
  EXPECT_EQ(log.find("\n! "), std::string::npos) << log;
  const std::string toText =
      "cd '" + dir.Path().string() + "' && pdftotext -layout doc.pdf doc.txt";
  ASSERT_EQ(std::system(toText.c_str()), 0);
  const std::string text = ReadAll(dir.Path() / "doc.txt");
  const std::map<std::string, int> printed = Words(text);
  const Sheet& sheet = shown.pass.result;
  const std::string joined = JoinedText(text);
  if (std::int64_t{sheet.RowCount()} * sheet.ColCount() > kLatexMaxCells) {
    EXPECT_NE(joined.find("Таблицарезультата(" + std::to_string(sheet.RowCount()) + "строк," +
                          std::to_string(sheet.ColCount()) + "столбцов)невыведена"),
              std::string::npos)
        << text;
  } else {
    std::string cells;
    for (int r = 0; r < sheet.RowCount(); ++r)
      for (int col = 0; col < sheet.ColCount(); ++col) cells += sheet.Cell(col, r) + "\n";
    for (const auto& [word, count] : Words(cells)) {
      const auto it = printed.find(word);
      EXPECT_GE(it == printed.end() ? 0 : it->second, count) << "cell text " << word;
    }
  }
  for (int k = 0; k < shown.system.m; ++k) {
    // The result text's formula without its ¬ (a bar in the PDF) and its blanks.
    std::string formula = shown.names.funcs[static_cast<std::size_t>(k)] + "=" +
                          Replaced(FormulaText(shown.system, shown.names, k), "¬", "");
    std::erase(formula, ' ');
    EXPECT_NE(joined.find(formula), std::string::npos) << formula << "\n" << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, LatexPdf, ::testing::ValuesIn(PdfCases()),
                         [](const ::testing::TestParamInfo<PdfCase>& param) {
                           return param.param.table + "_" + MethodName(param.param.method);
                         });

// ---- The worked solution ------------------------------------------------------------------

constexpr const char* kStageHeadings[] = {"1. Таблица истинности",
                                          "2. Единичные и нулевые термы",
                                          "3. Таблица различий",
                                          "4. Оставшиеся скобки после поглощения",
                                          "5. Минимальные термы по столбцам",
                                          "6. Выбранный вариант",
                                          "7. Формулы и проверка",
                                          "8. Карты Карно",
                                          "9. Точный минимум"};

std::string SolutionHtml(const Shown& shown, const std::string& optimumText = {}) {
  std::ostringstream out;
  WriteSolutionHtml(
      out, {shown.pass.ws, shown.pass.truth, shown.pass.result, shown.system, shown.names, nullptr},
      optimumText);
  return out.str();
}

// Every stage in order, each one heading and one sentence, in the HTML and in the LaTeX; the
// names of the table (an imported PLA's too) head the maps; the formulas and the check are
// there as the result text has them.
TEST(Solution, EveryStageInOrderWithOneSentence) {
  for (const Table& t : Tables())
    for (const Method method : kMethods) {
      SCOPED_TRACE(t.name + " " + MethodName(method));
      const Shown shown(t, method);
      const ExportSource source{shown.pass.ws, shown.pass.truth, shown.pass.result,
                                shown.system,  shown.names,      nullptr};
      const std::vector<SolutionStage> stages = SolutionStages(source, "");
      ASSERT_EQ(stages.size(), std::size(kStageHeadings));
      for (std::size_t i = 0; i < stages.size(); ++i) {
        EXPECT_EQ(stages[i].heading, kStageHeadings[i]);
        EXPECT_TRUE(stages[i].sentence.ends_with(".")) << stages[i].sentence;
        EXPECT_EQ(stages[i].sentence.find(". "), std::string::npos) << stages[i].sentence;
      }
      const std::string html = SolutionHtml(shown);
      std::size_t at = 0;
      for (const char* heading : kStageHeadings) {
        at = html.find(std::string("<h2>") + heading + "</h2>\n<p>", at);
        EXPECT_NE(at, std::string::npos) << heading;
      }
      const std::string text =
          DescribeShown(shown.pass.ws, shown.pass.truth, shown.system, shown.names);
      for (int k = 0; k < shown.system.m; ++k) {
        const std::string& name = shown.names.funcs[static_cast<std::size_t>(k)];
        EXPECT_THAT(
            html,
            ::testing::HasSubstr(
                "<p>" + HtmlEscaped(name + " = " + FormulaText(shown.system, shown.names, k)) +
                "</p>"));
        if (t.n <= kKarnaughMaxVars) {
          EXPECT_THAT(html, ::testing::HasSubstr("<p>" + HtmlEscaped(name) + ": "));
        }
      }
      EXPECT_THAT(html, ::testing::HasSubstr("Проверка по таблице истинности: верно"));
      EXPECT_THAT(html, ::testing::HasSubstr("Точный минимум не вычислялся."));
      std::ostringstream latex;
      WriteSolutionLatex(latex, source, "");
      EXPECT_TRUE(BracesBalance(latex.str()));
      at = 0;
      for (const char* heading : kStageHeadings) {
        at = latex.str().find(std::string("\\subsection*{") + heading + "}", at);
        EXPECT_NE(at, std::string::npos) << heading;
      }
    }
}

// Each term of a formula is framed on its function's map in the colour of its place in the
// formula, as on screen, and listed in that colour.
TEST(Solution, MapsFrameEveryTermInItsScreenColour) {
  for (const Method method : kMethods) {
    SCOPED_TRACE(MethodName(method));
    const Shown shown(ReadExample("seven_segment.vlm"), method);
    const std::string html = SolutionHtml(shown);
    std::size_t at = html.find("<h2>8. Карты Карно</h2>");
    ASSERT_NE(at, std::string::npos);
    for (int k = 0; k < shown.system.m; ++k) {
      const auto& parts = shown.system.formulas[static_cast<std::size_t>(k)].parts;
      const std::size_t svg = html.find("<svg ", at), end = html.find("</svg>", svg);
      ASSERT_NE(end, std::string::npos);
      const std::string map = html.substr(svg, end - svg);
      const std::size_t legend = html.find("<ol class=\"legend\">", end);
      for (std::size_t i = 0; i < parts.size(); ++i) {
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%06x",
                      static_cast<unsigned>(kKarnaughPalette[i % kKarnaughPalette.size()]));
        EXPECT_THAT(map, ::testing::HasSubstr(std::string("stroke=\"") + colour + "\""));
        EXPECT_NE(
            html.find(std::string("<li style=\"color:") + colour + "\">" +
                          HtmlEscaped(PartText(shown.system, shown.names, parts[i])) + "</li>",
                      legend),
            std::string::npos)
            << k << " " << i;
      }
      at = end;
    }
  }
}

// A table past kSolutionMaxCells is summarised by its counts; no table beyond six variables gets
// a map; the exact minimum goes in as the window shows it.
TEST(Solution, LargeTablesAreSummarisedAndTheFileStaysUnderItsCap) {
  const Shown shown(RandomTable("eight inputs", 8, 4, 84), Method::kDnf);
  const Sheet& sheet = shown.pass.result;
  ASSERT_GT(std::int64_t{sheet.RowCount()} * sheet.ColCount(), kSolutionMaxCells);
  const std::string html = SolutionHtml(shown, "Точный минимум:\nf1 = x1\n");
  EXPECT_THAT(html, ::testing::HasSubstr("ячеек.</p>"));
  EXPECT_THAT(html, ::testing::HasSubstr("строк, " + std::to_string(sheet.ColCount()) +
                                         " столбцов) не выведена"));
  EXPECT_LE(html.size(), kSolutionMaxBytes);
  EXPECT_THAT(html, ::testing::HasSubstr("Карты строятся для таблиц до 6 переменных, здесь их 8."));
  EXPECT_THAT(html, ::testing::HasSubstr("<p>f1 = x1</p>"));
  EXPECT_EQ(html.find("<svg"), std::string::npos);
}

// ---- PLA and text -------------------------------------------------------------------------

TEST(PlaExport, CoverReadsBackAsTheTable) {
  for (const Table& t : Tables())
    for (const Method method : kMethods) {
      SCOPED_TRACE(t.name + " " + MethodName(method));
      const Shown shown(t, method);
      const std::string text = shown.Write(ExportFormat::kPla);
      io::PlaTable back;
      ASSERT_NO_THROW(back = io::ParsePla(text, kMaxVars, kMaxFuncs)) << text;
      ASSERT_EQ(back.values.size(), std::size_t{1} << t.n);
      for (int r = 0; r < 1 << t.n; ++r)
        for (std::size_t k = 0; k < t.funcs.size(); ++k) {
          const int want = Want(t, int(k), r);
          if (want >= 0) {
            EXPECT_EQ(back.values[std::size_t(r)][k], char('0' + want))
                << "line " << r << " f" << k + 1 << "\n"
                << text;
          }
        }
      // Names with blanks cannot go into a PLA header: the layout's names then.
      const bool plain = t.headers.empty();
      EXPECT_EQ(back.inputNames.at(0), plain ? "x" + std::to_string(t.n) : "x3");
    }
}

TEST(TextExport, IsTheResultTextsSystem) {
  for (const Table& t : Tables())
    for (const Method method : kMethods) {
      SCOPED_TRACE(t.name + " " + MethodName(method));
      const Shown shown(t, method);
      const std::string text = shown.Write(ExportFormat::kText);
      EXPECT_EQ(std::ranges::count(text, '\n'), std::ptrdiff_t(t.funcs.size()) + 1);
      EXPECT_TRUE(DescribeResult(shown.pass.ws, shown.pass.truth, method).starts_with(text))
          << text;
      EXPECT_THAT(DescribeResult(shown.pass.ws, shown.pass.truth, method),
                  ::testing::HasSubstr("Проверка по таблице истинности: верно\n"));
    }
}

TEST(ExportFormats, NamesAndExtensions) {
  struct Case {
    std::string_view file;
    std::optional<ExportFormat> format;
  };
  const Case cases[] = {{"a.txt", ExportFormat::kText},    {"a.TEX", ExportFormat::kLatex},
                        {"dir.v/a", std::nullopt},         {"a.v", ExportFormat::kVerilog},
                        {"a.b.json", ExportFormat::kJson}, {"a.Pla", ExportFormat::kPla},
                        {"a.vlm", std::nullopt},           {"noext", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ExportFormatOfFile(c.file), c.format) << c.file;
  for (const char* name : {"text", "latex", "verilog", "json", "pla"}) {
    const auto f = ExportFormatNamed(name);
    ASSERT_TRUE(f) << name;
    EXPECT_EQ(ExportFormatOfFile(std::string("a") + ExportExtension(*f)), f);
  }
  EXPECT_EQ(ExportFormatNamed("tsv"), std::nullopt);
}

// A place in the result text names the formula and the part under it; the separators, the name
// and other lines name none. CNF splits only outside parentheses.
TEST(FormulaPlaceAt, FindsThePartUnderAPlace) {
  auto term = [](int x2, int x1) {
    Term t;
    t.Set(0, x2);
    t.Set(1, x1);
    return t;
  };
  ShownSystem dnf;
  dnf.n = 2;
  dnf.m = 2;
  dnf.formulas = {{false, false, {term(1, 0), term(0, 1)}}, {true, true, {}}};
  const std::string dnfText =
      "ДНФ системы по методу:\nf1 = x2·¬x1 ∨ ¬x2·x1\nf2 = 1\nСтоимость: 4\n";
  ShownSystem cnf = dnf;
  cnf.method = Method::kCnf;
  cnf.formulas = {{false, false, {term(1, 1), term(0, kAbsent)}}, {true, false, {}}};
  const std::string cnfText = "КНФ системы по методу:\nf1 = (x2 ∨ x1)·¬x2\nf2 = 0\n";
  // A search stopped unproven says so in the title; the formulas follow it all the same.
  ShownSystem stopped = dnf;
  stopped.unproven = true;
  const std::string stoppedText = SystemTitle(stopped) + ":\nf1 = x2·¬x1 ∨ ¬x2·x1\nf2 = 1\n";
  EXPECT_EQ(SystemTitle(stopped),
            "ДНФ системы по методу (поиск остановлен досрочно, результат не доказан самым "
            "дешёвым)");
  std::ostringstream written;
  WriteSystemText(written, stopped, LayoutNames(2, 2));
  EXPECT_EQ(written.str(), stoppedText);
  struct Case {
    const ShownSystem* s;
    const std::string* text;
    int line;
    std::string_view before;  // the place is just after this prefix of the line
    int function, part;       // part -1: no place
  };
  const Case cases[] = {
      {&dnf, &dnfText, 1, "f1 = ", 0, 0},
      {&dnf, &dnfText, 1, "f1 = x2·¬", 0, 0},
      {&dnf, &dnfText, 1, "f1 = x2·¬x1 ", 0, -1},  // the separator
      {&dnf, &dnfText, 1, "f1 = x2·¬x1 ∨ ", 0, 1},
      {&dnf, &dnfText, 1, "f1 = x2·¬x1 ∨ ¬x2·x", 0, 1},
      {&dnf, &dnfText, 1, "f", 0, -1},  // the name
      {&dnf, &dnfText, 2, "f2 = ", 1, 0},
      {&dnf, &dnfText, 0, "ДНФ ", 0, -1},
      {&stopped, &stoppedText, 1, "f1 = x2·¬x1 ∨ ", 0, 1},
      {&dnf, &stoppedText, 1, "f1 = ", 0, -1},  // a title that is not this system's
      {&dnf, &dnfText, 3, "Стоимость: ", 0, -1},
      {&cnf, &cnfText, 1, "f1 = (x2 ∨ x", 0, 0},
      {&cnf, &cnfText, 1, "f1 = (x2 ∨ x1)", 0, -1},
      {&cnf, &cnfText, 1, "f1 = (x2 ∨ x1)·", 0, 1},
      {&cnf, &cnfText, 2, "f2 = ", 1, 0},
      {&dnf, &cnfText, 1, "f1 = ", 0, -1},  // the text of the other method
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + ": " + std::string(c.before));
    const auto place = FormulaPlaceAt(*c.text, *c.s, c.line, c.before.size());
    if (c.part < 0) {
      EXPECT_FALSE(place.has_value());
      continue;
    }
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(place->function, c.function);
    EXPECT_EQ(place->part, c.part);
  }
}

}  // namespace
}  // namespace velmor::engine
