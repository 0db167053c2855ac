/*
 * Prints or previews the result sheet together with the formulas and the Karnaugh maps, and
 * supplies the map shown in the window. Printing and previewing collect the same text and
 * pictures, so the page count that ConfirmPageCount asks about is for exactly what the host then
 * receives. The maps are rebuilt from the truth table and shown_ on each call, and without a shown
 * result there are none.
 */
#include <cstddef>
#include <string>
#include <vector>

#include "app/form.h"
#include "app/karnaugh_picture.h"
#include "engine/truth_table.h"
#include "export/cover_pla.h"
#include "report/cell_meaning.h"
#include "report/formula_text.h"
#include "report/karnaugh.h"
#include "report/optimum_text.h"
#include "report/result_summary.h"
#include "workspace/russian_plural.h"
#include "workspace/term.h"

namespace velmor::app {

std::string ManyPagesQuestion(std::int64_t pages) {
  return "Результат займёт " + CountWith(pages, "страницу", "страницы", "страниц") +
         ". Продолжить?";
}

bool Form::ConfirmPageCount(std::string_view text, std::span<const io::Picture> pictures) {
  const std::int64_t pages = host_.CountPages(StringGrid2, ws.varCount, text, pictures);
  // A count equal to the limit asks nothing, and neither does 0, the answer of a host that cannot
  // count.
  return pages <= kPagesWithoutQuestion || host_.AskManyPages(ManyPagesQuestion(pages));
}

void Form::Button6Click() {
  // The printer is chosen first because the page count depends on it.
  if (!host_.ExecutePrinterSetup()) return;
  const std::string text = ResultText();
  const std::vector<io::Picture> pictures = KarnaughPictures();
  if (!ConfirmPageCount(text, pictures)) return;
  host_.PrintTable(StringGrid2, ws.varCount, text, pictures);
}

void Form::menpvClick() {
  const std::string text = ResultText();
  const std::vector<io::Picture> pictures = KarnaughPictures();
  if (!ConfirmPageCount(text, pictures)) return;
  host_.PreviewTable(StringGrid2, ws.varCount, text, pictures);
}

void Form::KarnaughFunctionChange(int function) {
  if (!Karnaugh1.visible || function < 0 || function >= ws.funcCount) return;
  Karnaugh1.function = function;
  // The marked term is an index into the formula of the old function, so it means nothing for the
  // new one.
  Karnaugh1.term = -1;
}

// The caller must make sure that shown_ is set and that function is a valid index; neither is
// checked here.
io::Picture Form::MapPicture(int function, int term) const {
  const FunctionTable table = ReadFunctionTable(ws, StringGrid1);
  const engine::KarnaughMap map = engine::BuildKarnaugh(table, function);
  const engine::ShownFormula& formula = shown_->formulas[static_cast<std::size_t>(function)];
  std::vector<KarnaughTerm> terms;
  // A CNF part is a sum, so it is turned into the cube of cells where it is 0; a DNF part already
  // is the cube to outline.
  const bool cnf = shown_->method == Method::kCnf;
  for (const Term part : formula.parts)
    terms.push_back(
        {cnf ? engine::SumZeroCube(part) : part, engine::PartText(*shown_, names_, part)});
  // A constant formula covers the whole map (DNF 1, CNF 0) or nothing.
  if (formula.constant && formula.value != cnf)
    terms.push_back({Term{}, formula.value ? "1" : "0"});
  return app::KarnaughPicture(map, names_.funcs[static_cast<std::size_t>(function)], names_.vars,
                              terms, term);
}

io::Picture Form::KarnaughPicture() const {
  if (!Karnaugh1.visible || !shown_) return {};
  return MapPicture(Karnaugh1.function, Karnaugh1.term);
}

// One map for each function, in table order. Only the selected function keeps its marked term; the
// others get -1, which marks none.
std::vector<io::Picture> Form::KarnaughPictures() const {
  std::vector<io::Picture> pictures;
  if (!Karnaugh1.visible || !shown_) return pictures;
  for (int k = 0; k < ws.funcCount; ++k)
    pictures.push_back(MapPicture(k, k == Karnaugh1.function ? Karnaugh1.term : -1));
  return pictures;
}

}  // namespace velmor::app
