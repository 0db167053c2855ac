// velmor-cli — runs the wizard of the window on one truth-table file and prints the result.
//
//   velmor-cli FILE.vlm [--method dnf|cnf] [--format text|tsv|latex|verilog|json|pla] [--sheet]
//              [--time-limit SEC] [--optimum] [--strict]
//
// The file is opened exactly as "Открыть" opens it, "Далее" is pressed at step 2, the method
// is selected and "Далее" is pressed at step 3, all on the same window model the program uses.
// tsv: "ROWS<TAB>COLS", then every row of the result sheet (cells joined by TAB, trailing empty
// cells kept; written as read, never built in memory), then the list mode: "lists<TAB>full", or
// "lists<TAB>compact<TAB>COLUMNS<TAB>LIMIT" when COLUMNS minimal-term lists longer than LIMIT
// show each distinct term once as "TERM ×COUNT"; DNF adds "variants", "bestVariant", "bestCost"
// and, when a variant exists, one "term<TAB>i<TAB>TERM<TAB>FUNCTIONS" line per one-term; CNF adds
// one "zero<TAB>i<TAB>TERM<TAB>FUNCTIONS" line per zero-term (its first minimal term, empty when it
// has none, and its merged function list).
// text: the size of the result sheet (with --sheet: the whole sheet as an aligned table) and the
// minimized system in words.
// latex, verilog, json, pla: the result as the window's "Экспорт…" writes it in that format
// (export/result_export.h): a LaTeX document, a Verilog module, the whole result as JSON (with
// the exact minimum the window computes beside it), the method's cover as a PLA file.
// While a phase runs, its progress (for the variant search: best cost, lower bound, nodes) is
// shown on one line of stderr when stderr is a terminal. --time-limit SEC stops the variant
// search after SEC seconds (counted from the start) with the best variant found so far, as the
// window's stop button does; the result then says what is not proven, and the exit status is 3
// when the variant is not proven to be the first cheapest one.
// --optimum: the exact minimum cover of the truth table alone (optimum/optimum.h), without the
// method: text (formulas, counts, proof or bound, check), tsv or pla (report/optimum_text.h);
// --time-limit bounds its search (30 s without it), and the exit status is 3 when it is not proven;
// a table past its limits is an error (its message on stderr, nothing on stdout).
// latex, verilog and json go without --optimum only.
// A damaged .vlm file is read as "Открыть" reads it, and its warning (the first bad line, what
// was wrong, how it was read) goes to stderr as a line "предупреждение: ..."; with --strict it is
// an error instead ("ошибка: ...", exit status 1, nothing on stdout).
// Errors print the window's message to stderr and exit with status 1, followed by the file's name
// when they come from opening it ("File not found. Файл: x.vlm"); bad usage names the option and
// what is wrong with it, then prints the usage, and exits with 2.
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <iostream>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/form.h"
#include "app/full_stop.h"
#include "app/host.h"
#include "engine/limits.h"
#include "export/cover_pla.h"
#include "report/optimum_text.h"
#include "export/result_export.h"
#include "report/result_summary.h"
#include "workspace/app_error.h"
#include "workspace/term.h"

namespace {

using velmor::FunctionTable;
using velmor::Method;
using velmor::ProgressReporter;
using velmor::Sheet;
using velmor::app::FileDialogState;
using velmor::app::Form;

constexpr const char* kUsage =
    "usage: velmor-cli FILE.vlm [--method dnf|cnf] [--format text|tsv|latex|verilog|json|pla] "
    "[--sheet] [--time-limit SEC] [--optimum] [--strict]\n";

// Answers the open dialog with the file named on the command line; every other dialog is
// cancelled and nothing prints.
class BatchHost : public velmor::app::Host {
 public:
  explicit BatchHost(std::string path) : path_(std::move(path)) {}
  bool ExecuteOpenDialog(FileDialogState& dialog) override {
    dialog.fileName = path_;
    return true;
  }
  bool ExecuteSaveDialog(FileDialogState&) override { return false; }
  bool ExecutePrinterSetup() override { return false; }
  void PrintTable(const Sheet&, int, std::string_view,
                  std::span<const velmor::io::Picture>) override {}
  void PreviewTable(const Sheet&, int, std::string_view,
                    std::span<const velmor::io::Picture>) override {}
  // Nothing is ever edited here; were it asked, nothing would be saved behind the user's back.
  velmor::app::SaveChoice AskSaveChanges() override { return velmor::app::SaveChoice::kCancel; }

  // 0: no limit.
  void SetTimeLimit(double seconds) { limit_ = seconds; }

  void WorkFinished() override {
    if (shown_) std::cerr << "\r\033[K" << std::flush;
    shown_ = false;
  }
  velmor::ProgressAnswer WorkProgress(std::string_view phase, std::uint64_t done,
                                              std::uint64_t total) override {
    if (terminal_) {
      std::cerr << "\r\033[K" << phase;
      if (total > 0) std::cerr << ": " << done * 100 / total << "%";
      std::cerr << std::flush;
      shown_ = true;
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start_;
    if (limit_ > 0 && spent.count() >= limit_) return velmor::ProgressAnswer::kStop;
    return velmor::ProgressAnswer::kGoOn;
  }

 private:
  std::string path_;
  double limit_ = 0;
  bool terminal_ = isatty(STDERR_FILENO) != 0;
  bool shown_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

struct Options {
  std::string file;
  Method method = Method::kDnf;
  bool tsv = false;
  bool pla = false;
  std::optional<velmor::engine::ExportFormat> exported;  // latex, verilog, json, pla
  bool optimum = false;
  bool sheet = false;  // text: the whole sheet, not only its size
  double timeLimit = 0;
  bool strict = false;  // a damaged file is an error
};

// Sets `problem` to what is wrong with the command line when it returns nullopt.
std::optional<Options> ParseArgs(int argc, char** argv, std::string& problem) {
  Options options;
  bool haveFile = false;
  const auto refuse = [&](std::string text) -> std::optional<Options> {
    problem = std::move(text);
    return std::nullopt;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string_view(argv[++i]);
    };
    const auto missing = [&] { return refuse(std::string(arg) + ": value missing"); };
    const auto wrong = [&](std::string_view v, const char* want) {
      return refuse(std::string(arg) + ": '" + std::string(v) + "' is not " + want);
    };
    if (arg == "--method") {
      const auto v = value();
      if (!v) return missing();
      if (*v != "dnf" && *v != "cnf") return wrong(*v, "dnf or cnf");
      options.method = *v == "cnf" ? Method::kCnf : Method::kDnf;
    } else if (arg == "--format") {
      const auto v = value();
      if (!v) return missing();
      const auto exported = velmor::engine::ExportFormatNamed(*v);
      if (*v != "tsv" && !exported) return wrong(*v, "text, tsv, latex, verilog, json or pla");
      options.tsv = *v == "tsv";
      options.pla = *v == "pla";
      options.exported = exported == velmor::engine::ExportFormat::kText ? std::nullopt : exported;
    } else if (arg == "--optimum") {
      options.optimum = true;
    } else if (arg == "--sheet") {
      options.sheet = true;
    } else if (arg == "--strict") {
      options.strict = true;
    } else if (arg == "--time-limit") {
      const auto v = value();
      if (!v) return missing();
      double seconds = 0;
      const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), seconds);
      if (ec != std::errc{} || end != v->data() + v->size() || !(seconds > 0))
        return wrong(*v, "a number of seconds above 0");
      options.timeLimit = seconds;
    } else if (arg.starts_with("-") && arg != "-") {
      return refuse(std::string(arg) + ": unknown option");
    } else if (!haveFile) {
      options.file = std::string(arg);
      haveFile = true;
    } else {
      return refuse(std::string(arg) + ": a second file (one file only)");
    }
  }
  if (!haveFile) return refuse("no file named");
  if (options.optimum && options.exported && !options.pla)
    return refuse("--optimum: goes with --format text, tsv or pla only");
  return options;
}

std::string TermText(const velmor::Workspace& ws, velmor::Term t) {
  return velmor::ToText(t, ws.varCount, velmor::TermStyle::kList);
}

void PrintTsv(const Form& form, Method method, std::ostream& out) {
  const Sheet& sheet = form.StringGrid2;
  const velmor::Workspace& ws = form.ws;
  out << sheet.RowCount() << '\t' << sheet.ColCount() << '\n';
  for (int r = 0; r < sheet.RowCount(); ++r) {
    for (int c = 0; c < sheet.ColCount(); ++c) {
      if (c > 0) out << '\t';
      out << sheet.Cell(c, r);
    }
    out << '\n';
  }
  const int compact = velmor::engine::CompactColumns(ws);
  if (compact == 0)
    out << "lists\tfull\n";
  else
    out << "lists\tcompact\t" << compact << '\t' << velmor::engine::kMaxFullList << '\n';
  if (method == Method::kCnf) {
    for (int i = 0; i < ws.zerosCount; ++i) {
      const auto& terms = ws.minTable.Column(i);
      out << "zero\t" << i << '\t' << (terms.empty() ? "" : TermText(ws, terms.front().lits))
          << '\t' << velmor::FunctionList(ws.zeros[static_cast<std::size_t>(i)].funcs) << '\n';
    }
    return;
  }
  out << "variants\t" << ws.variantCount << '\n';
  out << "bestVariant\t" << ws.bestVariant << '\n';
  out << "bestCost\t" << ws.bestCost << '\n';
  if (ws.searchStopped) {
    out << "stopped\t" << ws.costBound << '\t' << (ws.firstOfCost ? "first" : "notFirst") << '\n';
  }
  if (ws.variantCount == 0) return;
  for (std::size_t i = 0; i < ws.chosen.terms.size(); ++i) {
    out << "term\t" << i << '\t' << TermText(ws, ws.chosen.terms[i].lits) << '\t'
        << velmor::FunctionList(ws.chosen.sets[i]) << '\n';
  }
}

// Width on screen of a UTF-8 text: one column per character.
std::size_t DisplayWidth(std::string_view text) {
  std::size_t width = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) ++width;
  return width;
}

void PrintText(const Form& form, bool wholeSheet, std::ostream& out) {
  const Sheet& sheet = form.StringGrid2;
  if (!wholeSheet) {
    out << "Таблица результата: " << sheet.RowCount() << " строк, " << sheet.ColCount()
        << " столбцов (вся таблица: --sheet)\n\n"
        << form.Memo1.text;
    if (!form.Memo1.text.empty() && form.Memo1.text.back() != '\n') out << '\n';
    return;
  }
  std::vector<std::size_t> widths(static_cast<std::size_t>(sheet.ColCount()), 0);
  for (int c = 0; c < sheet.ColCount(); ++c)
    for (int r = 0; r < sheet.RowCount(); ++r)
      widths[static_cast<std::size_t>(c)] =
          std::max(widths[static_cast<std::size_t>(c)], DisplayWidth(sheet.Cell(c, r)));
  for (int r = 0; r < sheet.RowCount(); ++r) {
    std::string line;
    for (int c = 0; c < sheet.ColCount(); ++c) {
      const std::string& cell = sheet.Cell(c, r);
      if (c > 0) line += "  ";
      line += cell;
      line.append(widths[static_cast<std::size_t>(c)] - DisplayWidth(cell), ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << '\n';
  }
  out << '\n' << form.Memo1.text;
  if (!form.Memo1.text.empty() && form.Memo1.text.back() != '\n') out << '\n';
}

// The exact minimum of the opened truth table, printed in the chosen format; exit status 3 when
// it is not proven.
int PrintOptimum(const Form& form, BatchHost& host, const Options& options) {
  namespace engine = velmor::engine;
  const Method method = options.method;
  const FunctionTable table = ReadFunctionTable(form.ws, form.StringGrid1);
  engine::OptimumParams params;
  if (options.timeLimit > 0) params.timeLimit = std::chrono::duration<double>(options.timeLimit);
  ProgressReporter progress(
      [&](std::string_view phase, std::uint64_t done, std::uint64_t total) {
        return host.WorkProgress(phase, done, total);
      });
  const engine::OptimumCover cover = engine::FindOptimum(table, method, progress, params);
  host.WorkFinished();
  // A table past the search's limits is an error: its message on stderr, nothing on stdout.
  if (cover.status == engine::OptimumStatus::kTooLarge) {
    std::cerr << engine::OptimumText(table, method, cover, params.timeLimit);
    return 1;
  }
  if (options.pla)
    engine::WriteOptimumPla(std::cout, table, method, cover);
  else if (options.tsv)
    engine::WriteOptimumTsv(std::cout, table, cover);
  else
    std::cout << engine::OptimumText(table, method, cover, params.timeLimit);
  return cover.status == engine::OptimumStatus::kProven ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
  }
  std::string problem;
  const auto options = ParseArgs(argc, argv, problem);
  if (!options) {
    std::cerr << "velmor-cli: " << problem << '\n' << kUsage;
    return 2;
  }
  BatchHost host(options->file);
  host.SetTimeLimit(options->timeLimit);
  Form form(host);
  try {
    form.FormCreate();
    try {
      form.Action3Execute();
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      // Opening failed: the message, then the file it is about.
      std::cerr << velmor::app::WithFullStop(e.what()) << " Файл: " << options->file << '\n';
      return 1;
    }
    if (!form.openWarning.empty()) {
      std::cerr << (options->strict ? "ошибка: " : "предупреждение: ") << form.openWarning
                << '\n';
      if (options->strict) return 1;
    }
    if (options->optimum) return PrintOptimum(form, host, *options);
    form.Button1Click();
    form.RadioGroup1.itemIndex = options->method == Method::kCnf ? 1 : 0;
    form.Button1Click();
    if (options->exported) std::cout << form.ResultExport(*options->exported);
  } catch (const std::bad_alloc&) {
    std::cerr << velmor::app::WithFullStop(velmor::msg::kOutOfMemory) << '\n';
    return 1;
  } catch (const std::exception& e) {
    std::cerr << velmor::app::WithFullStop(e.what()) << '\n';
    return 1;
  }
  if (options->tsv)
    PrintTsv(form, options->method, std::cout);
  else if (!options->exported)
    PrintText(form, options->sheet, std::cout);
  const velmor::Workspace& ws = form.ws;
  const bool unproven =
      options->method == Method::kDnf && ws.searchStopped && (ws.costBound < ws.bestCost || !ws.firstOfCost);
  return unproven ? 3 : 0;
}
