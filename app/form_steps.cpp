#include <algorithm>

#include "app/form.h"
#include "app/work_scope.h"
#include "engine/truth_table.h"
#include "export/cover_pla.h"
#include "pipeline/minimize.h"
#include "report/cell_meaning.h"
#include "report/formula_text.h"
#include "report/karnaugh.h"
#include "report/optimum_text.h"
#include "report/result_summary.h"
#include "workspace/index.h"
#include "workspace/progress.h"
#include "workspace/text_int.h"

namespace velmor::app {

void Form::Button1Click() {
  switch (ws.step) {
    case 1:
      TruthTableStep(/*fresh=*/false);
      break;
    case 2:
      DifferenceTableStep();
      break;
    case 3:
      MinimizeStep();
      break;
    default:
      break;
  }
}

void Form::TruthTableStep(bool fresh) {
  // Both sizes are read and checked before anything changes: a size that is refused leaves the
  // window, the workspace and the sheets as they were.
  const engine::TableShape shape = engine::CheckProblemSize(Edit1.text, Edit2.text);
  const engine::TableShape previous{ws.varCount, ws.funcCount};
  const bool resized = shape != previous;
  // Values of the edited table that the new size has no room for are not dropped unasked.
  if (resized && !fresh && Modified() && engine::ReshapeDropsValues(StringGrid1, previous, shape) &&
      !ConfirmDiscardEdits())
    return;
  const bool wasModified = Modified();
  engine::ReadProblemSize(ws, Edit1.text, Edit2.text);
  engine::SizeTermLists(ws);
  const std::int64_t kept =
      engine::ReshapeTruthTable(ws, StringGrid1, fresh ? engine::TableShape{} : previous);
  ws.step = 2;
  mensas.enabled = true;
  Button2.enabled = true;
  menother.enabled = false;
  mentable.enabled = false;
  DropResult();
  Edit1.visible = false;
  Edit2.visible = false;
  Label1.visible = false;
  Label2.visible = false;
  StringGrid1.visible = true;
  menexport.enabled = true;
  menn.enabled = true;
  if (!resized && !fresh) {
    // The same table again: edited or not, as it was.
    if (!wasModified) MarkSaved();
    return;
  }
  // A table of another shape starts at its first function cell. It differs from its file (or
  // holds values kept from the old table) until it is saved; an empty one without a file holds
  // nothing to lose.
  const bool edited = !fresh && (kept > 0 || !shownName_.empty());
  if (edited)
    mens.enabled = true;  // no key was typed, yet the table differs from its file
  else
    MarkSaved();
  FirstFunctionCell();
}

void Form::DifferenceTableStep() {
  ws.step = 3;
  resultOnSheet_ = false;
  menpr.enabled = true;
  menpv.enabled = true;
  StringGrid1.visible = false;
  StringGrid2.visible = true;
  // The method is chosen on this screen, below the result sheet, on every pass.
  RadioGroup1.visible = true;
  Memo1.visible = false;
  Memo1.text.clear();
  Memo2.visible = false;
  Memo2.text.clear();
  menother.enabled = false;
  mentable.enabled = true;
  DropResult();
  listed_ = false;
  zeroFuncs_.clear();
  // Unfinished (cancelled or failed), the step leaves the truth table on screen.
  struct BackUnlessFinished {
    Form& form;
    bool finished = false;
    ~BackUnlessFinished() {
      if (finished) return;
      form.ShowTruthTable();
      form.StringGrid1.visible = true;
    }
  } back{*this};
  WorkScope work(host_);
  engine::ExtractTerms(ws, StringGrid1, StringGrid2, work.Progress());
  back.finished = true;
  for (int i = 0; i < ws.zerosCount && Ix(i) < ws.zeros.size(); ++i)
    zeroFuncs_.push_back(ws.zeros[Ix(i)].funcs);
}

void Form::MinimizeStep() {
  // Back from step 4 left the last result on the sheet: the lists start again from a fresh
  // difference table of the same truth table.
  if (resultOnSheet_) {
    ws.step = 2;
    DifferenceTableStep();
  }
  ws.step = 4;
  resultOnSheet_ = true;
  menpr.enabled = true;
  menpv.enabled = true;
  Button1.enabled = false;
  Button2.enabled = false;
  const auto method = RadioGroup1.itemIndex == 1 ? Method::kCnf : Method::kDnf;
  menother.caption = method == Method::kCnf ? "Другой способ: ДНФ" : "Другой способ: КНФ";
  menother.enabled = false;  // once there is a result
  mentable.enabled = true;
  DropResult();
  const auto clausesListed = [this] { RadioGroup1.visible = false; };
  // Back leads to step 3 again once the phase is over; a run that does not finish (cancelled or
  // failed) goes back there itself, with the method choice, as Back would.
  struct BackAfterwards {
    Form& form;
    bool finished = false;
    ~BackAfterwards() {
      form.Button2.enabled = true;
      if (!finished) form.Button2Click();
    }
  } backAfterwards{*this};
  WorkScope work(host_);
  if (method == Method::kDnf && searchTimeLimit.count() > 0)
    host_.WorkTimeLimit(kSearchPhase, searchTimeLimit);
  if (method == Method::kCnf)
    engine::RunCnfPath(ws, StringGrid2, clausesListed, work.Progress());
  else
    engine::RunDnfPath(ws, StringGrid2, clausesListed, work.Progress());
  listed_ = true;
  listedMethod_ = method;
  shown_ = engine::ShowSystem(ws, StringGrid1, method, work.Progress());
  names_ = engine::ReadNames(ws, StringGrid1);
  Memo1.text = engine::DescribeShown(ws, StringGrid1, *shown_, names_);
  Memo1.visible = true;
  menother.enabled = true;
  backAfterwards.finished = true;
  menexportres.enabled = true;
  menexportsol.enabled = true;
  Karnaugh1.functions = names_.funcs;
  Karnaugh1.function = std::clamp(Karnaugh1.function, 0, std::max(ws.funcCount - 1, 0));
  Karnaugh1.term = -1;
  Karnaugh1.visible =
      ws.varCount >= 1 && ws.varCount <= engine::kKarnaughMaxVars && ws.funcCount >= 1;
  // Beside the method's result, the exact minimum of the same table (a stop ends it early).
  if (!withOptimum) return;
  engine::OptimumCover cover;
  const engine::OptimumParams params;
  host_.WorkTimeLimit(kOptimumPhase, params.timeLimit);
  Memo2.text = engine::DescribeOptimum(ws, StringGrid1, method, work.Progress(), params, &cover);
  Memo2.visible = true;
  menexportopt.enabled = cover.status != engine::OptimumStatus::kTooLarge;
  optimum_ = std::move(cover);
}

void Form::DropResult() {
  Karnaugh1.visible = false;
  Karnaugh1.term = -1;
  shown_.reset();
  optimum_.reset();
  menexportres.enabled = false;
  menexportsol.enabled = false;
  menexportopt.enabled = false;
}

void Form::Button2Click() {
  switch (ws.step) {
    case 1:
      Button2.enabled = false;
      break;
    case 2:
      ws.step = 1;
      StringGrid1.visible = false;
      Label1.visible = true;
      Label2.visible = true;
      Edit1.visible = true;
      Edit2.visible = true;
      Button2.enabled = false;
      break;
    case 3:
      ws.step = 2;
      StringGrid1.visible = true;
      StringGrid2.visible = false;
      RadioGroup1.visible = false;
      // A result kept from step 4 goes with the result sheet.
      Memo1.visible = false;
      Memo2.visible = false;
      DropResult();
      menother.enabled = false;
      mentable.enabled = false;
      break;
    case 4:
      // The result stays on screen until the next Next; the method can be chosen again.
      ws.step = 3;
      Button1.enabled = true;
      Button2.enabled = true;
      RadioGroup1.visible = true;
      menother.enabled = false;
      break;
    default:
      break;
  }
}

void Form::menotherClick() {
  if (ws.step != 4) return;
  RadioGroup1.itemIndex = RadioGroup1.itemIndex == 1 ? 0 : 1;
  ws.step = 2;
  DifferenceTableStep();
  MinimizeStep();
}

void Form::mentableClick() {
  if (ws.step < 3) return;
  ShowTruthTable();
  StringGrid1.visible = true;
  Button2.enabled = true;
  menother.enabled = false;
  mentable.enabled = false;
}

void Form::ShowTruthTable() {
  ws.step = 2;
  DropResult();
  Button1.enabled = true;
  StringGrid2.visible = false;
  RadioGroup1.visible = false;
  Memo1.visible = false;
  Memo2.visible = false;
}

void Form::FirstFunctionCell() {
  StringGrid1.SetRow(1);
  StringGrid1.SetCol(ws.varCount);
  // The cells of another table: nothing to take back.
  undo_.clear();
  redo_.clear();
  editCol_ = editRow_ = -1;
  savedUndo_ = Modified() ? kNoSavedState : 0;
}

}  // namespace velmor::app
