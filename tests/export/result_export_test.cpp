// Every export of the result is read back or run: the Verilog by iverilog on every truth-table
// line, the JSON and the LaTeX by small parsers here, the PLA by io::ParsePla; each gives the
// specified values of the truth table.
#include "export/result_export.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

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
#include "io/pla.h"
#include "report/formula_text.h"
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

// "\[ NAME = FORMULA \]" back to a value per line: literals are the LaTeX names of the
// variables, optionally inside \overline{}; \cdot, \lor and brackets as the method writes them.
bool EvaluateLatex(std::string formula, const std::vector<std::string>& vars, std::uint32_t line,
                   bool dnf) {
  if (formula == "0" || formula == "1") return formula == "1";
  const std::string outer = dnf ? " \\lor " : " \\cdot ", inner = dnf ? " \\cdot " : " \\lor ";
  const auto split = [](const std::string& s, const std::string& sep) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    for (std::size_t next; (next = s.find(sep, at)) != std::string::npos; at = next + sep.size())
      parts.push_back(s.substr(at, next - at));
    parts.push_back(s.substr(at));
    return parts;
  };
  const int n = static_cast<int>(vars.size());
  bool result = !dnf;
  for (std::string piece : split(formula, outer)) {
    if (!dnf && piece.front() == '(') piece = piece.substr(1, piece.size() - 2);
    bool value = dnf;
    for (const std::string& lit : split(piece, inner)) {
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

TEST(LatexExport, FormulasEvaluateAndTheTabularHasTheSheetsShape) {
  for (const Table& t : Tables())
    for (const Method method : kMethods) {
      SCOPED_TRACE(t.name + " " + MethodName(method));
      const Shown shown(t, method);
      const std::string doc = shown.Write(ExportFormat::kLatex);
      EXPECT_TRUE(BracesBalance(doc)) << doc;
      EXPECT_TRUE(doc.starts_with("\\documentclass{article}\n"));
      EXPECT_TRUE(doc.ends_with("\\end{document}\n"));
      std::vector<std::string> vars;
      for (const std::string& v : shown.names.vars) vars.push_back(LatexName(v));
      std::istringstream lines(doc);
      std::vector<std::string> formulas, rows;
      std::string columns;
      bool inTable = false;
      for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("\\[ ") && line.ends_with(" \\]"))
          formulas.push_back(line.substr(3, line.size() - 6));
        if (line.starts_with("\\noindent\\begin{tabular}{")) {
          columns = line.substr(25, line.size() - 26);
          inTable = true;
        } else if (line == "\\end{tabular}") {
          inTable = false;
        } else if (inTable && line != "\\hline") {
          rows.push_back(line);
        }
      }
      const Sheet& sheet = shown.pass.result;
      EXPECT_EQ(std::ranges::count(columns, 'l'), sheet.ColCount());
      ASSERT_EQ(rows.size(), std::size_t(sheet.RowCount()));
      for (const std::string& row : rows) {
        int amps = 0;
        for (std::size_t i = 0; i < row.size(); ++i)
          amps += row[i] == '&' && (i == 0 || row[i - 1] != '\\');
        EXPECT_EQ(amps, sheet.ColCount() - 1) << row;
        EXPECT_TRUE(row.ends_with(" \\\\")) << row;
      }
      ASSERT_EQ(formulas.size(), t.funcs.size());
      for (std::size_t k = 0; k < formulas.size(); ++k) {
        const std::string head = LatexName(shown.names.funcs[k]) + " = ";
        ASSERT_TRUE(formulas[k].starts_with(head)) << formulas[k];
        for (std::uint32_t r = 0; r < 1u << t.n; ++r) {
          const int want = Want(t, int(k), int(r));
          if (want >= 0) {
            EXPECT_EQ(
                EvaluateLatex(formulas[k].substr(head.size()), vars, r, method == Method::kDnf),
                want == 1)
                << formulas[k] << " line " << r;
          }
        }
      }
    }
}

TEST(LatexExport, NamesAndCellsAreEscaped) {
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

TEST(LatexExport, AHugeSheetIsLeftOutWithANote) {
  const Shown shown({"xor", 2, {"0110"}, {}}, Method::kDnf);
  Sheet big(201, 101, 1, 1, 64, 24);
  std::ostringstream out;
  WriteLatex(out, shown.system, shown.names, big);
  EXPECT_THAT(out.str(),
              ::testing::HasSubstr("Таблица результата (101 строк, 201 столбцов) не выведена"));
  EXPECT_THAT(out.str(), ::testing::Not(::testing::HasSubstr("tabular")));
  EXPECT_THAT(out.str(), ::testing::HasSubstr("\\[ f_{1} = "));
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
