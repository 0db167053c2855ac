// Fuzz target: the whole wizard on the bytes of a .vlm file, as velmor-cli runs it (the same
// batch host): Open, Next at step 2 and Next at step 3 with each method (also after an Open that
// failed), every error an AppError. A table of at most 5 variables, 4 functions and 64 cells is
// then checked against the literal model (tests/reference): the result sheet after each step (but
// where a column's minimal terms are shown compact), and the DNF variant search against the
// literal search.
// Files of larger tables are left out: their phases take long (up to seconds) and nothing checks
// their result here, so they would only slow the search for the small tables that are checked
// (the big ones have tests of their own).
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "app/batch_host.h"
#include "app/form.h"
#include "engine/limits.h"
#include "io/vlm_file.h"
#include "tests/reference/literal_model.h"
#include "tests/reference/literal_search.h"
#include "workspace/app_error.h"
#include "workspace/text_int.h"

namespace {

using velmor::Sheet;
using velmor::app::Form;
using velmor::reference::LiteralMethod;
using velmor::reference::LiteralSheet;
using velmor::reference::LiteralState;

// The literal model could check up to 5 variables and 8 functions; runs stop at 5 and 4, and at
// 64 cells (lines times functions: 4 variables and 4 functions, or 5 and 2). With 8 functions the
// target made about 2.5 times fewer runs a second (the exact minimum that step 4 shows took the
// largest part of a run); with 5 variables and 4 functions a 10-minute run made 50,000-60,000
// runs, as the corpus moved to tables of many minimal terms (the literal search over thousands of
// variants, the exact minimum). What this target adds is the file, the window's steps and the
// checks on their way, which these tables reach; engine_fuzz runs the engine on tables of 5
// variables and 4 functions, and larger tables have tests of their own.
constexpr int kMaxVars = 5, kMaxFuncs = 4, kMaxCells = 64;
constexpr std::size_t kMaxLevelTerms = 2000;  // the literal model gives up beyond this
constexpr std::uint64_t kMaxVariants = 2000;  // and the literal search

// For n >= 0 and m >= 0.
bool TooBig(int n, int m) { return n > kMaxVars || m > kMaxFuncs || (m << n) > kMaxCells; }

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

void ExpectSameSheet(const Sheet& real, const LiteralSheet& model, const char* step) {
  const std::string where = std::string(step) + ": ";
  if (real.ColCount() != model.ColCount() || real.RowCount() != model.RowCount())
    Fail(where + "counts differ");
  for (const auto& [at, text] : model.Cells())
    if (real.Cell(at.first, at.second) != text) Fail(where + "cell differs");
  for (int c = 0; c < real.ColCount() + 2; ++c)
    for (int r = 0; r < real.RowCount() + 2; ++r)
      if (real.Cell(c, r) != model.Cell(c, r)) Fail(where + "cell differs");
}

// Presses Next; false when it ended with an AppError (any other exception ends the fuzzer).
bool Next(Form& form) {
  try {
    form.Button1Click();
    return true;
  } catch (const velmor::AppError&) {
    return false;
  }
}

// Opens the file and presses Next at step 2; false when an AppError ended a step. After a failed
// step 1 to 2 the window stands at step 2 with Next enabled, and the user may go on with the
// sizes that step left: so does this, without an oracle.
bool OpenAndExtract(Form& form, LiteralMethod method) {
  form.FormCreate();
  try {
    form.Action3Execute();
  } catch (const velmor::AppError&) {
    if (form.ws.step == 2 && form.Button1.enabled && Next(form)) {
      form.RadioGroup1.itemIndex = method == LiteralMethod::kCnf ? 1 : 0;
      Next(form);
    }
    return false;
  }
  return Next(form);
}

void RunMethod(const std::string& path, LiteralMethod method) {
  velmor::app::BatchHost host(path);
  Form form(host);
  if (!OpenAndExtract(form, method)) return;
  const velmor::Workspace& ws = form.ws;
  const bool checked = ws.varCount >= 0 && ws.funcCount >= 1 && !TooBig(ws.varCount, ws.funcCount);
  LiteralState model;
  if (checked) {
    model = velmor::reference::LiteralStart(ws.varCount, ws.funcCount, ws.lineCount);
    velmor::reference::LiteralExtract(model, form.StringGrid1);
    ExpectSameSheet(form.StringGrid2, model.sheet, "difference table");
  }
  form.RadioGroup1.itemIndex = method == LiteralMethod::kCnf ? 1 : 0;
  try {
    form.Button1Click();
  } catch (const velmor::AppError&) {
    if (checked) Fail("a small table was refused");
    return;
  }
  if (!checked || !velmor::reference::LiteralStep3To4(model, method, kMaxLevelTerms)) return;
  // A column of more minimal terms than kMaxFullList is shown compact (each distinct term once,
  // with its repeats), the model lists every one: the differential tests compare those lists.
  if (std::ranges::any_of(model.minCount,
                          [](int count) { return count > velmor::engine::kMaxFullList; }))
    return;
  ExpectSameSheet(form.StringGrid2, model.sheet, "step 3 to 4");
  if (method == LiteralMethod::kCnf) return;
  const auto want =
      velmor::reference::LiteralSearch(velmor::reference::LiteralToWorkspace(model), kMaxVariants);
  if (!want) return;
  if (ws.variantCount != want->variantCount || ws.bestVariant != want->bestVariant ||
      ws.bestCost != want->bestCost || ws.chosen.terms != want->chosen.terms ||
      ws.chosen.sets != want->chosen.sets)
    Fail("variant search differs from the literal search");
}

// True when the file's first two lines are numbers past kMaxVars or kMaxFuncs, or a table of
// more than kMaxCells cells.
bool TooBigToRun(const std::string& path) {
  velmor::io::VlmReader reader(path);
  const auto n = velmor::TryTextToInt(reader.NextLine());
  const auto m = velmor::TryTextToInt(reader.NextLine());
  return (n && *n > kMaxVars) || (m && *m > kMaxFuncs) ||
         (n && m && *n >= 0 && *m >= 0 && TooBig(*n, *m));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = ::memfd_create("vlm", MFD_CLOEXEC);
  if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (TooBigToRun(path)) {
    ::close(fd);
    return 0;
  }
  RunMethod(path, LiteralMethod::kDnf);
  RunMethod(path, LiteralMethod::kCnf);
  ::close(fd);
  return 0;
}
