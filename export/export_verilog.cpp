/*
 * Writes a shown system as a Verilog module with one assign per function. VerilogPortNames first
 * turns the table's names into distinct identifiers, variables before functions, and WriteVerilog
 * then finds every port by its position in that one list: the first n are inputs, the rest
 * outputs. The header, the comments on changed names and the assignments all rely on this order.
 */
#include "export/export_verilog.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <set>
#include <string_view>

#include "export/result_export.h"
#include "report/formula_text.h"
#include "workspace/index.h"

namespace velmor::engine {
namespace {

// Verilog-2001 and SystemVerilog keywords a table's names could plausibly be.
constexpr std::string_view kKeywords[] = {
    "always",   "and",        "assign",   "begin",       "bit",         "buf",       "case",
    "casex",    "casez",      "cmos",     "deassign",    "default",     "defparam",  "disable",
    "edge",     "else",       "end",      "endcase",     "endfunction", "endmodule", "endtask",
    "event",    "for",        "force",    "forever",     "fork",        "function",  "genvar",
    "generate", "if",         "initial",  "inout",       "input",       "int",       "integer",
    "join",     "localparam", "logic",    "macromodule", "module",      "nand",      "negedge",
    "nmos",     "nor",        "not",      "or",          "output",      "parameter", "pmos",
    "posedge",  "pullup",     "pulldown", "real",        "reg",         "release",   "repeat",
    "signed",   "specify",    "supply0",  "supply1",     "table",       "task",      "time",
    "tran",     "tri",        "tri0",     "tri1",        "unsigned",    "wait",      "wand",
    "while",    "wire",       "wor",      "xnor",        "xor"};

// The range test keeps letters a locale might add above 0x7F out of the identifier. The empty test
// comes first so that id[0] exists, and the keyword test comes last, on the finished text: "3a"
// becomes "_3a", "wire" becomes "wire_", while "Wire" stays, as Verilog is case-sensitive.
std::string Identifier(const std::string& name) {
  std::string id;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    id += std::isalnum(u) != 0 && u < 0x80 ? c : (c == '_' ? c : '_');
  }
  if (id.empty() || std::isdigit(static_cast<unsigned char>(id[0])) != 0) id = "_" + id;
  if (std::ranges::find(kKeywords, std::string_view(id)) != std::end(kKeywords)) id += "_";
  return id;
}

// A comment's text on one line: control characters become '?'.
std::string OneLine(const std::string& text) {
  // A line break inside a name would end the // comment and leave the rest of the name as Verilog
  // code.
  std::string line = text;
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  return line;
}

std::string Literal(const std::string& var, bool plain) { return (plain ? "" : "~") + var; }

std::string Expression(const ShownSystem& s, const std::vector<std::string>& vars, int k) {
  static constexpr FormulaNotation kVerilog{" & ", " | ", Literal, "1'b1", "1'b0", true};
  return WriteFormula(s, vars, k, kVerilog);
}

}  // namespace

std::vector<std::string> VerilogPortNames(const SystemNames& names) {
  std::vector<std::string> ports;
  std::set<std::string> taken;
  for (const auto* list : {&names.vars, &names.funcs})
    for (const std::string& name : *list) {
      const std::string base = Identifier(name);
      std::string id = base;
      // Candidates are checked against all names given out so far, suffixed ones included: "x",
      // "x_2", "x" become x, x_2, x_3. Since variables come first, a function that clashes with a
      // variable is the one renamed.
      for (int i = 2; taken.contains(id); ++i) id = base + "_" + std::to_string(i);
      taken.insert(id);
      ports.push_back(id);
    }
  return ports;
}

void WriteVerilog(std::ostream& out, const ShownSystem& s, const SystemNames& names) {
  const std::vector<std::string> ports = VerilogPortNames(names);
  // The names must hold n variables and m functions, matching the system; otherwise the positions
  // used below point at the wrong ports.
  const std::vector<std::string> vars(ports.begin(), ports.begin() + s.n);
  out << "// The minimized system (" << (s.method == Method::kDnf ? "DNF" : "CNF")
      << "), one assignment per function.\n";
  for (std::size_t i = 0; i < ports.size(); ++i) {
    const std::string& name = i < Ix(s.n) ? names.vars[i] : names.funcs[i - Ix(s.n)];
    // Only changed names are listed, so a table with plain identifiers gets no such comments.
    if (ports[i] != name) out << "// " << ports[i] << ": " << OneLine(name) << '\n';
  }
  out << "module velmor_system(";
  for (std::size_t i = 0; i < ports.size(); ++i)
    out << (i ? ", " : "") << (i < Ix(s.n) ? "input wire " : "output wire ") << ports[i];
  out << ");\n";
  for (int k = 0; k < s.m; ++k)
    out << "  assign " << ports[Ix(s.n + k)] << " = " << Expression(s, vars, k) << ";\n";
  out << "endmodule\n";
}

}  // namespace velmor::engine
