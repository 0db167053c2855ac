// Every export of the result is read back or run: the Verilog by iverilog on every truth-table
// line, the JSON and the LaTeX by small parsers here, the PLA by io::ParsePla; each gives the
// specified values of the truth table.
#include "export/result_export.h"
#include "report/formula_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "export/export_json.h"
#include "export/export_latex.h"
#include "export/export_verilog.h"
#include "report/result_summary.h"
#include "io/pla.h"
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

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "velmor-export-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    if (!path_.empty()) fs::remove_all(path_);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  [[nodiscard]] const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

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
      TempDir dir;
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

// A JSON value, parsed strictly enough to catch a malformed export.
struct Json {
  using Object = std::map<std::string, Json>;
  using Array = std::vector<Json>;
  std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<Array>,
               std::shared_ptr<Object>>
      v;
  const Json& operator[](const std::string& key) const {
    const auto& o = *std::get<std::shared_ptr<Object>>(v);
    const auto it = o.find(key);
    if (it == o.end()) throw std::runtime_error("no key " + key);
    return it->second;
  }
  const Json& operator[](std::size_t i) const { return Arr().at(i); }
  [[nodiscard]] const Array& Arr() const { return *std::get<std::shared_ptr<Array>>(v); }
  [[nodiscard]] const std::string& Str() const { return std::get<std::string>(v); }
  [[nodiscard]] double Num() const { return std::get<double>(v); }
  [[nodiscard]] bool Has(const std::string& key) const {
    return std::get<std::shared_ptr<Object>>(v)->contains(key);
  }
  [[nodiscard]] bool IsNull() const { return std::holds_alternative<std::nullptr_t>(v); }
};

class JsonParser {
 public:
  explicit JsonParser(std::string_view text) : s_(text) {}
  Json ParseAll() {
    Json j = Value();
    Blank();
    if (at_ != s_.size()) Fail("text after the value");
    return j;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error("JSON at " + std::to_string(at_) + ": " + what);
  }
  void Blank() {
    while (at_ < s_.size() &&
           (s_[at_] == ' ' || s_[at_] == '\n' || s_[at_] == '\t' || s_[at_] == '\r'))
      ++at_;
  }
  void Expect(char c) {
    Blank();
    if (at_ >= s_.size() || s_[at_] != c) Fail(std::string("expected ") + c);
    ++at_;
  }
  bool Word(std::string_view w) {
    if (s_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }
  std::string String() {
    Expect('"');
    std::string out;
    while (true) {
      if (at_ >= s_.size()) Fail("unterminated string");
      const char c = s_[at_++];
      if (c == '"') return out;
      if (static_cast<unsigned char>(c) < 0x20) Fail("raw control character");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= s_.size()) Fail("bad escape");
      const char e = s_[at_++];
      const std::string_view simple = "\"\\/bfnrt", meant = "\"\\/\b\f\n\r\t";
      if (const auto p = simple.find(e); p != std::string_view::npos) {
        out += meant[p];
      } else if (e == 'u' && at_ + 4 <= s_.size()) {
        const unsigned code =
            static_cast<unsigned>(std::stoul(std::string(s_.substr(at_, 4)), nullptr, 16));
        at_ += 4;
        if (code >= 0x80) Fail("only ASCII \\u escapes expected");
        out += static_cast<char>(code);
      } else {
        Fail("bad escape");
      }
    }
  }
  Json Value() {
    Blank();
    if (at_ >= s_.size()) Fail("value expected");
    const char c = s_[at_];
    if (c == '{') {
      ++at_;
      auto o = std::make_shared<Json::Object>();
      Blank();
      if (at_ < s_.size() && s_[at_] == '}') return {(++at_, o)};
      do {
        std::string key = String();
        Expect(':');
        if (!o->emplace(key, Value()).second) Fail("duplicate key " + key);
        Blank();
      } while (at_ < s_.size() && s_[at_] == ',' && ++at_);
      Expect('}');
      return {o};
    }
    if (c == '[') {
      ++at_;
      auto a = std::make_shared<Json::Array>();
      Blank();
      if (at_ < s_.size() && s_[at_] == ']') return {(++at_, a)};
      do {
        a->push_back(Value());
        Blank();
      } while (at_ < s_.size() && s_[at_] == ',' && ++at_);
      Expect(']');
      return {a};
    }
    if (c == '"') return {String()};
    if (Word("null")) return {nullptr};
    if (Word("true")) return {true};
    if (Word("false")) return {false};
    std::size_t used = 0;
    const double d = std::stod(std::string(s_.substr(at_, 32)), &used);
    at_ += used;
    return {d};
  }

  std::string_view s_;
  std::size_t at_ = 0;
};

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
      ASSERT_NO_THROW(j = JsonParser(text).ParseAll()) << text;
      EXPECT_EQ(j["method"].Str(), MethodName(method));
      EXPECT_EQ(j["n"].Num(), t.n);
      ASSERT_EQ(j["outputs"].Arr().size(), t.funcs.size());
      for (std::size_t c = 0; c < t.headers.size(); ++c)
        EXPECT_EQ(
            c < std::size_t(t.n) ? j["inputs"][c].Str() : j["outputs"][c - std::size_t(t.n)].Str(),
            t.headers[c]);
      const Sheet& sheet = shown.pass.result;
      ASSERT_EQ(j["sheet"]["cells"].Arr().size(), std::size_t(sheet.RowCount()));
      for (int r = 0; r < sheet.RowCount(); ++r)
        for (int c = 0; c < sheet.ColCount(); ++c)
          ASSERT_EQ(j["sheet"]["cells"][std::size_t(r)][std::size_t(c)].Str(), sheet.Cell(c, r));
      EXPECT_EQ(j["lists"]["mode"].Str(), CompactColumns(shown.pass.ws) ? "compact" : "full");
      if (method == Method::kDnf) {
        EXPECT_EQ(j["counts"]["variantCount"].Str(), shown.pass.ws.variantCount.str());
        EXPECT_EQ(j["counts"]["cost"].Num(), double(shown.pass.ws.bestCost));
        EXPECT_EQ(j["chosen"].Arr().size(), shown.pass.ws.chosen.terms.size());
        EXPECT_EQ(j.Has("mend"), shown.pass.ws.variantCount == 0);
      }
      EXPECT_EQ(j["optimum"]["termCount"].Num(), double(optimum.TermCount()));
      const bool dnf = method == Method::kDnf;
      for (std::size_t k = 0; k < t.funcs.size(); ++k) {
        const Json& f = j["system"][k];
        EXPECT_EQ(f["formula"].Str(), FormulaText(shown.system, shown.names, int(k)));
        for (std::uint32_t r = 0; r < 1u << t.n; ++r) {
          const int want = Want(t, int(k), int(r));
          if (want < 0) continue;
          bool got = false;
          if (!f["constant"].IsNull()) {
            got = f["constant"].Num() == 1;
          } else {
            got = !dnf;
            for (const Json& part : f["parts"].Arr()) {
              const bool holds = PartHolds(part.Str(), r, t.n, dnf);
              got = dnf ? got || holds : got && holds;
            }
          }
          EXPECT_EQ(got, want == 1) << "f" << k + 1 << " line " << r;
        }
      }
    }
}

TEST(JsonExport, StringsAreEscaped) {
  for (const std::string& text :
       {std::string("plain"), std::string("a\"b\\c"), std::string("tab\tline\nret\r"),
        std::string("\x01\x1f"), std::string("¬x2·x1 ∨ ×")}) {
    std::ostringstream out;
    WriteJsonString(out, text);
    EXPECT_EQ(JsonParser(out.str()).ParseAll().Str(), text) << out.str();
  }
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
