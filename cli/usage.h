// cli/usage.h — what velmor-cli says about itself, stated once: its options, its output formats
// and its exit statuses, each a row of a table in usage.cpp. Printed three ways: the usage line
// (after a bad option), the `--help` text and the man page velmor-cli.1 (troff, written at build
// time by velmor-cli-man), so the three cannot disagree.
//
// An option added to the parser in main.cpp gets its row in kOptions; tests/cli/help_and_man.sh
// fails when the parser, the help and the man page do not list the same options.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace velmor::cli {

struct OptionHelp {
  std::string_view name;    // "--method"
  std::string_view alias;   // another spelling ("-h" for "--help"), or empty
  std::string_view value;   // what follows it ("dnf|cnf", "SEC"), empty for a switch
  std::string_view text;    // what it does: whole sentences
  bool inUsageLine = true;  // false: left out of the usage line (--help)
};

struct FormatHelp {
  std::string_view name;  // the value of --format
  std::string_view text;
};

struct ExitStatusHelp {
  int status;
  std::string_view text;
};

[[nodiscard]] std::span<const OptionHelp> Options();
[[nodiscard]] std::span<const FormatHelp> Formats();
[[nodiscard]] std::span<const ExitStatusHelp> ExitStatuses();

// "usage: velmor-cli FILE [--method dnf|cnf] ...", wrapped at 80 columns, ending in a newline.
void WriteUsage(std::ostream& out);
// The usage line, what the program does, then every option, format and exit status.
void WriteHelp(std::ostream& out);
// The same as a man page in troff (man macros); every character outside ASCII is written as a
// troff escape (\[u0414]), so any troff reads it.
void WriteManPage(std::ostream& out);

}  // namespace velmor::cli
