// velmor-cli — runs the wizard of the window on one truth-table file and prints the result.
// Its options, formats and exit statuses, as --help and the man page give them: usage.cpp.
//
// The file is opened exactly as "Открыть" opens it, "Далее" is pressed at step 2, the method
// is selected and "Далее" is pressed at step 3, all on the same window model the program uses.
// tsv: "ROWS<TAB>COLS", then every row of the result sheet (cells joined by TAB, trailing empty
// cells kept; written as read, never built in memory); a sheet of more than kMaxUnaskedCells
// cells is written only with --sheet, and without it the two become the one line
// "sheet<TAB>ROWS<TAB>COLS<TAB>omitted"; then the list mode: "lists<TAB>full", or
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
// shown on one line of stderr when stderr is a terminal. --time-limit SEC bounds the whole
// computation, counted from the start, reading the file included (at most a year; anything
// else, "inf" too, is bad usage): the variant search then ends with the best variant found
// so far, as the window's stop button does, and the result says what is not proven and that the
// time limit stopped it (tsv: "stopped<TAB>BOUND<TAB>first|notFirst<TAB>time|user"); the exit
// status is 3 when the variant is not proven to be the first cheapest one. A limit that strikes
// before there is a result (an earlier phase, or the CNF path) exits with status 4 and names the
// phase on stderr. Only json computes the exact minimum beside the method's result.
// --optimum: the exact minimum cover of the truth table alone (optimum/optimum.h), without the
// method: text (formulas, counts, proof or bound, check), tsv or pla (report/optimum_text.h);
// --time-limit bounds its search (30 s without it), and the exit status is 3 when it is not proven;
// a table past its limits is an error (its message on stderr, nothing on stdout).
// latex, verilog and json go without --optimum only.
// The output goes to stdout (also with -o -), or with -o OUTPUT to that file, saved as the window
// saves (a new file renamed over the old one, so two runs writing one name never mix;
// io/safe_file.h). Every byte of the output is checked: a write that fails (a full disk, a closed
// stdout) is an error. Errors print the window's message to stderr and exit with status 1; bad
// usage exits with 2. A damaged .vlm file is read as "Открыть" reads it, and its warning (the first
// bad line, what was wrong, how it was read) goes to stderr as a line "предупреждение: ..."; with
// --strict it is an error instead ("ошибка: ...", exit status 1, nothing on stdout). Errors print
// the window's message to stderr and exit with status 1, followed by the file's name when they come
// from opening it ("File not found. Файл: x.vlm"); bad usage names the option and what is wrong
// with it, then prints the usage, and exits with 2.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/batch_host.h"
#include "app/error_text.h"
#include "app/form.h"
#include "app/full_stop.h"
#include "cli/usage.h"
#include "engine/limits.h"
#include "export/cover_pla.h"
#include "export/result_export.h"
#include "io/safe_file.h"
#include "report/optimum_text.h"
#include "report/result_summary.h"
#include "workspace/app_error.h"
#include "workspace/big_count.h"
#include "workspace/russian_plural.h"
#include "workspace/sheet.h"
#include "workspace/term.h"

namespace {

using velmor::FunctionTable;
using velmor::Method;
using velmor::ProgressReporter;
using velmor::Sheet;
using velmor::app::BatchHost;
using velmor::app::Form;

// The longest --time-limit: a year. Any deadline up to it fits the clock's 64-bit count.
constexpr double kMaxTimeLimit = 365.0 * 24 * 3600;

// Past this many cells (tens of bytes each) a tsv sheet is written only when --sheet asks for it:
// a 16-input table's sheet runs to tens of gigabytes.
constexpr std::int64_t kMaxUnaskedCells = 10'000'000;

struct Options {
  std::string file;
  Method method = Method::kDnf;
  bool tsv = false;
  bool pla = false;
  std::optional<velmor::engine::ExportFormat> exported;  // latex, verilog, json, pla
  bool html = false;                                     // the worked solution as HTML
  bool solution = false;                                 // with latex: the worked solution
  bool optimum = false;
  bool sheet = false;  // text: the whole sheet, not only its size; tsv: also a sheet past the limit
  double timeLimit = 0;
  std::optional<std::string> output;  // -o: the file written instead of stdout
  bool strict = false;                // a damaged file is an error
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
      options.html = *v == "html";
      if (*v != "tsv" && !options.html && !exported)
        return wrong(*v, "text, tsv, latex, verilog, json, pla or html");
      options.tsv = *v == "tsv";
      options.pla = *v == "pla";
      options.exported = exported == velmor::engine::ExportFormat::kText ? std::nullopt : exported;
    } else if (arg == "-o") {
      const auto v = value();
      if (!v) return missing();
      if (v->empty()) return wrong(*v, "a file name");
      // "-" is standard output, as for most tools; "./-" names a file of that name.
      if (*v == "-")
        options.output.reset();
      else
        options.output = std::string(*v);
    } else if (arg == "--optimum") {
      options.optimum = true;
    } else if (arg == "--solution") {
      options.solution = true;
    } else if (arg == "--sheet") {
      options.sheet = true;
    } else if (arg == "--strict") {
      options.strict = true;
    } else if (arg == "--time-limit") {
      const auto v = value();
      if (!v) return missing();
      double seconds = 0;
      const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), seconds);
      if (ec != std::errc{} || end != v->data() + v->size() || !(seconds > 0) ||
          !(seconds <= kMaxTimeLimit))
        return wrong(*v, "a number of seconds above 0 and at most 31536000 (a year)");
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
  if (options.solution && options.exported != velmor::engine::ExportFormat::kLatex)
    return refuse("--solution: goes with --format latex only (--format html is the solution)");
  if (options.optimum && options.html)
    return refuse("--optimum: goes with --format text, tsv or pla only");
  if (options.optimum && options.exported && !options.pla)
    return refuse("--optimum: goes with --format text, tsv or pla only");
  return options;
}

std::string TermText(const velmor::Workspace& ws, velmor::Term t) {
  return velmor::ToText(t, ws.varCount, velmor::TermStyle::kList);
}

void PrintTsvSheet(const Sheet& sheet, std::ostream& out) {
  out << sheet.RowCount() << '\t' << sheet.ColCount() << '\n';
  // Rows are written in runs of columns into one block, and the block is written out whenever
  // it passes 256 kB (a block that stays in the processor cache): one write per block.
  constexpr std::size_t kBlock = std::size_t{1} << 18;
  constexpr int kRun = 4096;  // columns per run, so that a wide row does not grow the block
  velmor::TextBlock block;
  const auto flush = [&] {
    out.write(block.View().data(), static_cast<std::streamsize>(block.Size()));
    block.Clear();
  };
  for (int r = 0; r < sheet.RowCount(); ++r) {
    for (int c = 0; c < sheet.ColCount(); c += kRun) {
      sheet.AppendRow(r, c, c + std::min(kRun, sheet.ColCount() - c), block);
      if (block.Size() >= kBlock) flush();
    }
    block.Append('\n');
  }
  flush();
}

void PrintTsv(const Form& form, Method method, bool wholeSheet, std::ostream& out) {
  const Sheet& sheet = form.StringGrid2;
  const velmor::Workspace& ws = form.ws;
  if (wholeSheet || std::int64_t{sheet.RowCount()} * sheet.ColCount() <= kMaxUnaskedCells)
    PrintTsvSheet(sheet, out);
  else
    out << "sheet\t" << sheet.RowCount() << '\t' << sheet.ColCount() << "\tomitted\n";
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
  out << "variants\t" << velmor::CountToText(ws.variantCount) << '\n';
  out << "bestVariant\t" << velmor::CountToText(ws.bestVariant) << '\n';
  out << "bestCost\t" << ws.bestCost << '\n';
  // The search the shown result comes from (the mended one when no variant exists).
  const velmor::engine::ShownSearch search = velmor::engine::SearchOfShown(ws, *form.Shown());
  if (search.stopped) {
    const bool first = search.proof == velmor::engine::SearchProof::kFirstCheapest;
    out << "stopped\t" << search.bound << '\t' << (first ? "first" : "notFirst") << '\t'
        << (search.cause == velmor::StopCause::kTimeLimit ? "time" : "user") << '\n';
  }
  if (ws.variantCount == 0) return;
  for (std::size_t i = 0; i < ws.chosen.terms.size(); ++i) {
    out << "term\t" << i << '\t' << TermText(ws, ws.chosen.terms[i].lits) << '\t'
        << velmor::FunctionList(ws.chosen.sets[i]) << '\n';
  }
}

// Seconds with one decimal.
std::string FormatSeconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", seconds);
  return text;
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
    out << "Таблица результата: "
        << velmor::CountWith(sheet.RowCount(), "строка", "строки", "строк") << ", "
        << velmor::CountWith(sheet.ColCount(), "столбец", "столбца", "столбцов")
        << " (вся таблица: --sheet)\n\n"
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

// What is written to the output (stdout or -o), and the exit status when it is written.
struct Output {
  velmor::io::TextWriter write;
  int status = 0;
};

// The exact minimum of the opened truth table, in the chosen format; exit status 3 when it is
// not proven. A table past the search's limits is an error (nullopt): its message on stderr,
// nothing on stdout.
std::optional<Output> Optimum(const Form& form, BatchHost& host, const Options& options) {
  namespace engine = velmor::engine;
  const Method method = options.method;
  const FunctionTable table = ReadFunctionTable(form.ws, form.StringGrid1);
  engine::OptimumParams params;
  if (options.timeLimit > 0) params.timeLimit = std::chrono::duration<double>(options.timeLimit);
  ProgressReporter progress([&](std::string_view phase, std::uint64_t done, std::uint64_t total) {
    return host.WorkProgress(phase, done, total);
  });
  if (const auto deadline = host.WorkDeadline()) progress.SetDeadline(*deadline);
  engine::OptimumCover cover = engine::FindOptimum(table, method, progress, params);
  host.WorkFinished();
  if (cover.status == engine::OptimumStatus::kTooLarge) {
    std::cerr << engine::OptimumText(table, method, cover, params.timeLimit);
    return std::nullopt;
  }
  const int status = cover.status == engine::OptimumStatus::kProven ? 0 : 3;
  const bool pla = options.pla, tsv = options.tsv;
  const auto limit = params.timeLimit;
  return Output{[table, method, cover = std::move(cover), pla, tsv, limit](std::ostream& out) {
                  if (pla)
                    engine::WriteOptimumPla(out, table, method, cover);
                  else if (tsv)
                    engine::WriteOptimumTsv(out, table, cover);
                  else
                    out << engine::OptimumText(table, method, cover, limit);
                },
                status};
}

// Writes the output where the options say; false (after the message on stderr) when it failed.
bool Emit(const Options& options, const velmor::io::TextWriter& write) {
  try {
    if (options.output)
      velmor::io::SaveText(*options.output, write, [] { return true; });
    else
      velmor::io::WriteToDescriptor(STDOUT_FILENO, write);
    return true;
  } catch (...) {
    // A file's error names the file, as errors of opening the input do.
    std::cerr << velmor::app::WithFullStop(velmor::app::CurrentErrorText());
    if (options.output) std::cerr << " Файл: " << *options.output;
    std::cerr << '\n';
    return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h")
      return Emit(Options{}, [](std::ostream& out) { velmor::cli::WriteHelp(out); }) ? 0 : 1;
  }
  std::string problem;
  const auto options = ParseArgs(argc, argv, problem);
  if (!options) {
    std::cerr << "velmor-cli: " << problem << '\n';
    velmor::cli::WriteUsage(std::cerr);
    return 2;
  }
  BatchHost host(options->file, isatty(STDERR_FILENO) != 0);
  host.SetTimeLimit(options->timeLimit);
  Form form(host);
  // Only JSON and the worked solution show the exact minimum beside the method's result.
  form.withOptimum = options->exported == velmor::engine::ExportFormat::kJson || options->html ||
                     options->solution;
  Output output;
  try {
    form.FormCreate();
    try {
      form.Action3Execute();
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const velmor::TimeLimitError&) {
      throw;
    } catch (const std::exception& e) {
      // Opening failed: the message, then the file it is about.
      std::cerr << velmor::app::WithFullStop(e.what()) << " Файл: " << options->file << '\n';
      return 1;
    }
    if (!form.openWarning.empty()) {
      std::cerr << (options->strict ? "ошибка: " : "предупреждение: ") << form.openWarning << '\n';
      if (options->strict) return 1;
    }
    if (options->optimum) {
      std::optional<Output> optimum = Optimum(form, host, *options);
      if (!optimum) return 1;
      output = std::move(*optimum);
    } else {
      form.Button1Click();
      form.RadioGroup1.itemIndex = options->method == Method::kCnf ? 1 : 0;
      form.Button1Click();
      if (options->html || options->solution) {
        output.write = [text = form.SolutionExport(options->html)](std::ostream& out) {
          out << text;
        };
      } else if (options->exported) {
        output.write = [text = form.ResultExport(*options->exported)](std::ostream& out) {
          out << text;
        };
      } else if (options->tsv) {
        output.write = [&](std::ostream& out) {
          PrintTsv(form, options->method, options->sheet, out);
        };
      } else {
        output.write = [&](std::ostream& out) { PrintText(form, options->sheet, out); };
      }
      if (options->method == Method::kDnf && form.Shown()) {
        const velmor::engine::ShownSearch search =
            velmor::engine::SearchOfShown(form.ws, *form.Shown());
        output.status = search.proof == velmor::engine::SearchProof::kFirstCheapest ? 0 : 3;
      }
    }
  } catch (const velmor::TimeLimitError& e) {
    std::cerr << velmor::app::WithFullStop(e.what()) << '\n';
    return 4;
  } catch (...) {
    std::cerr << velmor::app::WithFullStop(velmor::app::CurrentErrorText()) << '\n';
    return 1;
  }
  const double computed = host.Elapsed();
  if (!Emit(*options, output.write)) return 1;
  // Writing a large sheet can outlast the limit: then say how long it took.
  if (options->timeLimit > 0 && host.Elapsed() > options->timeLimit + 1)
    std::cerr << "Вычисление заняло " << FormatSeconds(computed) << " с, запись результата — "
              << FormatSeconds(host.Elapsed() - computed) << " с.\n";
  return output.status;
}
