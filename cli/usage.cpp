/*
 * Prints velmor-cli's usage line, help text and man page from one set of constant tables, so the
 * three agree on options, formats and exit statuses. The tables only describe: cli/main.cpp
 * compares the arguments itself. Terminal output goes through word splitting and wrapping at a
 * fixed screen width, while the man page gets the same strings escaped for troff and leaves line
 * filling to the formatter. The writers keep no state and do not check the stream, so a failed
 * write shows only in the state of the stream the caller passed.
 */
#include "cli/usage.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace velmor::cli {
namespace {

// One row per option, in the order of the usage line. Add a row with the option's parsing.
constexpr std::array kOptions{
    OptionHelp{"--method", "", "dnf|cnf",
               "The method: dnf, the sum of products (ДНФ, the default), or cnf, the product of "
               "sums (КНФ)."},
    OptionHelp{"--format", "", "text|tsv|latex|verilog|json|pla|html",
               "What is printed: one of the formats below. The default is text."},
    OptionHelp{"--solution", "", "",
               "With --format latex: the whole worked solution (every stage of the method, the "
               "Karnaugh maps and the exact minimum) instead of the result alone."},
    OptionHelp{"--sheet", "", "",
               "With the text format: the whole result sheet as an aligned table before the "
               "minimized system, not only its size. With tsv: the sheet also when it has more "
               "than 10,000,000 cells."},
    OptionHelp{"--time-limit", "", "SEC",
               "Bounds the whole computation to SEC seconds of wall-clock time (a number "
               "above 0, at most 31536000: a year), counted from the start, reading the file "
               "included. A DNF variant search that the limit stops ends "
               "with the best variant found so far and says what is not proven (exit status 3); "
               "a limit that strikes before there is any result ends the run with exit status 4. "
               "Writing the output is not counted. With --optimum it bounds the exact minimum's "
               "search (30 s without it)."},
    OptionHelp{"--optimum", "", "",
               "Prints the exact minimum cover of the truth table alone, without the method: "
               "with --format text (the formulas, the counts, proven or the bound, the check), "
               "tsv or pla only. Exit status 3 when the cover is not proven minimal."},
    OptionHelp{"--strict", "", "",
               "A damaged .vlm file is an error (exit status 1, nothing on stdout) instead of a "
               "warning on stderr."},
    OptionHelp{"-o", "", "OUTPUT",
               "Writes the output to the file OUTPUT instead of stdout (- is stdout, ./- a "
               "file of that name), the way the window saves: a new file renamed over the old one, "
               "so two runs writing one name never "
               "mix."},
    OptionHelp{"--help", "-h", "", "Prints this help and exits with status 0.", false},
};

// A name here may have at most 10 characters: WriteHelp puts it after two spaces and pads to
// column 12 with an unsigned subtraction, which would wrap around for a longer one. "verilog"
// takes 9 columns with its indent and gets 3 spaces.
constexpr std::array kFormats{
    FormatHelp{"text",
               "The size of the result sheet (with --sheet the whole sheet) and the minimized "
               "system, as the window shows it."},
    FormatHelp{"tsv",
               "The exact result sheet and results as tab-separated lines, written row by row: "
               "the sheet's size and rows (a sheet of more than 10,000,000 cells only with "
               "--sheet; without it the one line sheet, ROWS, COLS, omitted), the list mode, "
               "then the variant counts and the chosen "
               "term of every one-term (DNF) or the first minimal term of every zero-term (CNF). "
               "With --optimum: the exact minimum's status, counts and terms."},
    FormatHelp{
        "latex",
        "A LaTeX document for pdflatex: the formulas, breaking between terms, and the result "
        "sheet as tables that fit the page, as the window's \"Экспорт…\" writes a .tex "
        "file; with --solution the worked solution, as \"Экспорт решения…\" writes it."},
    FormatHelp{"verilog",
               "A Verilog module velmor_system: the variables as inputs, the functions as "
               "outputs, one assign per function."},
    FormatHelp{"json", "The whole result as JSON, with the exact minimum beside it."},
    FormatHelp{"pla",
               "The method's system as a PLA cover; with --optimum, the exact minimum's cover."},
    FormatHelp{"html",
               "The worked solution as one self-contained HTML page: every stage of the method in "
               "order (truth table, one- and zero-terms, difference table, surviving clauses, "
               "minimal terms, chosen variant, formulas and check, Karnaugh maps as SVG, the "
               "exact minimum), at most 8 MB, as \"Экспорт решения…\" writes a .html file."},
};

// The statuses must stay one digit wide, because WriteHelp counts on a 5-column prefix: two
// spaces, the digit, two spaces.
constexpr std::array kExitStatuses{
    ExitStatusHelp{0,
                   "A result, proven: the DNF method's first cheapest variant, a CNF result, or "
                   "with --optimum a proven minimum."},
    ExitStatusHelp{1,
                   "An error: its message on stderr, followed by the file's name when FILE "
                   "could not be opened or OUTPUT not written."},
    ExitStatusHelp{2,
                   "Bad usage: the option and what is wrong with it, then the usage line, on "
                   "stderr."},
    ExitStatusHelp{3,
                   "A result that is not proven: a DNF variant that the stopped search did not "
                   "prove the first cheapest, or with --optimum a cover not proven minimal."},
    ExitStatusHelp{4,
                   "The time limit struck before there was any result (while the file was read, "
                   "or in a phase before the result): stderr names the phase, and nothing is "
                   "printed on stdout."},
};

constexpr std::string_view kName = "velmor-cli";
constexpr std::string_view kSummary = "minimizes a system of Boolean functions from a truth table";
// One paragraph without line breaks: the help wraps it at its spaces, and Troff escapes a request
// character only at the very start of a text.
constexpr std::string_view kDescription =
    "Opens FILE, a truth table (.vlm, or PLA for a name ending in .pla), as the window's "
    "\"Открыть\" does, builds the difference table, runs the chosen method, and prints the "
    "minimized system on stdout. Warnings, and the progress of long phases when stderr is a "
    "terminal, go to stderr.";
constexpr std::string_view kMoreHelp =
    "The whole reference: man velmor-cli, or docs/cli.md and docs/formats.md in velmor's "
    "sources.";
constexpr std::string_view kSeeAlso =
    "velmor, the window on the same method. The whole reference with the file formats: "
    "docs/cli.md and docs/formats.md in velmor's sources.";
// Printed by WriteManPage only. The size is written out, so a fifth example needs the 4 raised,
// and a removed one needs it lowered, or an empty entry would print as a blank line.
constexpr std::array<std::string_view, 4> kExamples{
    "velmor-cli examples/full_adder.vlm",
    "velmor-cli examples/seven_segment.vlm --method cnf --sheet",
    "velmor-cli examples/full_adder.pla --format verilog -o adder.v",
    "velmor-cli examples/seven_segment.vlm --optimum --format pla",
};

// A line may fill all 80 columns; wrapping starts at the 81st.
constexpr std::size_t kWidth = 80;

// Columns on screen of UTF-8 text: one per character.
std::size_t Columns(std::string_view text) {
  std::size_t n = 0;
  // A byte of the form 10xxxxxx continues a character and is not counted, so "ДНФ" is 6 bytes but
  // 3 columns. Counting bytes would break lines with Cyrillic text too early.
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) ++n;
  return n;
}

// Splits `text` at its spaces.
std::vector<std::string_view> Words(std::string_view text) {
  // The views point into the caller's characters, which must outlive the result.
  std::vector<std::string_view> words;
  while (!text.empty()) {
    const std::size_t end = text.find(' ');
    // A space at position 0 comes from a leading or doubled space; skipping it keeps empty words
    // out of the list.
    if (end != 0) words.push_back(text.substr(0, end));
    // The last word has no space after it. Without this exit, npos + 1 would be 0, nothing would
    // be removed and the loop would not end.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return words;
}

// The words, space-separated, in lines of at most kWidth columns (a longer word stands alone),
// every line after the first starting with `indent` spaces; the first continues a line already
// `used` columns long. Ends with a newline.
void WriteWrapped(std::ostream& out, const std::vector<std::string_view>& words, std::size_t indent,
                  std::size_t used) {
  std::size_t column = used;
  // True while no word stands on the current line. The caller has already written any prefix with
  // its trailing space, so the first word goes out with no space before it and is never moved to a
  // new line, however wide it is.
  bool lineEmpty = true;
  for (const std::string_view word : words) {
    const std::size_t width = Columns(word);
    // The 1 is the separating space. At column 70 a word of 9 columns still fits (70 + 1 + 9 =
    // 80), while one of 10 would reach 81 and goes to the next line.
    if (!lineEmpty && column + 1 + width > kWidth) {
      out << '\n' << std::string(indent, ' ');
      column = indent;
      lineEmpty = true;
    }
    if (!lineEmpty) {
      out << ' ';
      ++column;
    }
    out << word;
    column += width;
    lineEmpty = false;
  }
  out << '\n';
}

// For running text, which may break at any space. Usage words contain spaces of their own, as in
// "[--method dnf|cnf]", so WriteUsage passes a ready list to the other overload instead.
void WriteWrapped(std::ostream& out, std::string_view text, std::size_t indent, std::size_t used) {
  WriteWrapped(out, Words(text), indent, used);
}

// The usage line's words: FILE, then one "[--name VALUE]" per option, each kept on one line.
std::vector<std::string> UsageWords() {
  std::vector<std::string> words{"FILE"};
  for (const OptionHelp& o : kOptions) {
    if (!o.inUsageLine) continue;
    std::string word = "[" + std::string(o.name);
    if (!o.value.empty()) (word += ' ') += o.value;
    words.push_back(word + "]");
  }
  return words;
}

// The plain-text tag of an option in the help, alias first: "-h, --help", or "--time-limit SEC"
// for one with a value.
std::string OptionTag(const OptionHelp& o) {
  std::string tag;
  if (!o.alias.empty()) (tag += o.alias) += ", ";
  tag += o.name;
  if (!o.value.empty()) (tag += ' ') += o.value;
  return tag;
}

// Text for troff: a backslash, a minus (a hyphen in an option would break as a word's), a
// character outside ASCII as an escape, and a leading '.' or '\'' kept from being a request.
std::string Troff(std::string_view text) {
  std::string out;
  // "\&" is a zero-width character, so the line no longer begins with the request character. Only
  // the start is tested, so the text must not contain line breaks.
  if (!text.empty() && (text.front() == '.' || text.front() == '\'')) out += "\\&";
  for (std::size_t i = 0; i < text.size();) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could be negative and pass
    // the ASCII test below.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c == '\\')
        out += "\\e";
      else if (c == '-')
        out += "\\-";
      else
        out += static_cast<char>(c);
      ++i;
      continue;
    }
    // The lead byte tells how many continuation bytes follow, assuming valid UTF-8. The mask then
    // keeps its payload: 5 bits for one extra byte, 4 for two, 3 for three.
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    char32_t code = c & (0x3Fu >> extra);
    // Each continuation byte adds 6 bits. For "Д" (D0 94) the lead gives 0x10, and 0x10 << 6 |
    // 0x14 is 0x414, written as \[u0414]. The size test stops a sequence cut off at the end from
    // reading past the text.
    for (int k = 1; k <= extra && i + static_cast<std::size_t>(k) < text.size(); ++k)
      code =
          (code << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3Fu);
    char escape[16];
    std::snprintf(escape, sizeof escape, "\\[u%04X]", static_cast<unsigned>(code));
    out += escape;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// The man page's counterpart of OptionTag, with names in bold and the value in italics. Each piece
// is escaped before the font switches are added; escaping the finished tag would turn their
// backslashes into printed text.
std::string TroffTag(const OptionHelp& o) {
  std::string tag;
  if (!o.alias.empty()) ((tag += "\\fB") += Troff(o.alias)) += "\\fR, ";
  ((tag += "\\fB") += Troff(o.name)) += "\\fR";
  if (!o.value.empty()) ((tag += " \\fI") += Troff(o.value)) += "\\fR";
  return tag;
}

}  // namespace

// The spans refer to constants with static storage, so callers may keep them.
std::span<const OptionHelp> Options() { return kOptions; }
std::span<const FormatHelp> Formats() { return kFormats; }
std::span<const ExitStatusHelp> ExitStatuses() { return kExitStatuses; }

void WriteUsage(std::ostream& out) {
  // "usage: velmor-cli " is 18 columns, and being ASCII its byte size equals its width. Passing it
  // as both indent and used columns aligns the continuation lines under FILE.
  const std::string head = "usage: " + std::string(kName) + ' ';
  // Must stay a named variable: the vector of views passed on below points into these strings.
  const std::vector<std::string> words = UsageWords();
  out << head;
  WriteWrapped(out, std::vector<std::string_view>(words.begin(), words.end()), head.size(),
               head.size());
}

void WriteHelp(std::ostream& out) {
  WriteUsage(out);
  out << '\n';
  WriteWrapped(out, kDescription, 0, 0);
  out << "\nOptions:\n";
  for (const OptionHelp& o : kOptions) {
    // The tag gets a line of its own and the text starts 6 columns in, so a long tag such as the
    // one of --format cannot push the text out of line.
    out << "  " << OptionTag(o) << "\n      ";
    WriteWrapped(out, o.text, 6, 6);
  }
  out << "\nFormats (--format):\n";
  for (const FormatHelp& f : kFormats) {
    const std::string tag = "  " + std::string(f.name);
    out << tag << std::string(12 - tag.size(), ' ');
    WriteWrapped(out, f.text, 12, 12);
  }
  out << "\nExit status:\n";
  for (const ExitStatusHelp& e : kExitStatuses) {
    out << "  " << e.status << "  ";
    WriteWrapped(out, e.text, 5, 5);
  }
  out << '\n';
  WriteWrapped(out, kMoreHelp, 0, 0);
}

void WriteManPage(std::ostream& out) {
  out << ".TH VELMOR\\-CLI 1 \"\" \"velmor\" \"User Commands\"\n"
      << ".nh\n.ad l\n"  // option values and file names are not hyphenated, lines not justified
      << ".SH NAME\n"
      << Troff(kName) << " \\- " << Troff(kSummary) << '\n'
      << ".SH SYNOPSIS\n"
      << ".B " << Troff(kName) << "\n.I FILE\n";
  for (const OptionHelp& o : kOptions) {
    if (!o.inUsageLine) continue;
    // Each option is its own input line; troff fills them into one paragraph. The opening bracket
    // also keeps the line from starting with a request character.
    out << "[\\fB" << Troff(o.name) << "\\fR";
    if (!o.value.empty()) out << "\\ \\fI" << Troff(o.value) << "\\fR";  // an unbreakable space
    out << "]\n";
  }
  out << ".SH DESCRIPTION\n" << Troff(kDescription) << '\n' << ".SH OPTIONS\n";
  for (const OptionHelp& o : kOptions)
    out << ".TP\n" << TroffTag(o) << '\n' << Troff(o.text) << '\n';
  out << ".SH FORMATS\n";
  for (const FormatHelp& f : kFormats)
    out << ".TP\n.B " << Troff(f.name) << '\n' << Troff(f.text) << '\n';
  out << ".SH EXIT STATUS\n";
  for (const ExitStatusHelp& e : kExitStatuses)
    out << ".TP\n.B " << e.status << '\n' << Troff(e.text) << '\n';
  // No-fill mode keeps each example on its own line; filled, the commands would run together into
  // one paragraph. The .fi after the loop turns filling back on for the last section.
  out << ".SH EXAMPLES\n.nf\n";
  for (const std::string_view example : kExamples) out << Troff(example) << '\n';
  out << ".fi\n.SH SEE ALSO\n" << Troff(kSeeAlso) << '\n';
}

}  // namespace velmor::cli
