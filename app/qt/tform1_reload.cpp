/*
 * Brings the window in line with form_: captions, texts, visibility, menus, sheets and the sizes
 * of the result panel. Data flows one way here, from the form to the widgets; CopyInput carries
 * the user's input back before a handler runs. Run calls Reload after each handler, and a long
 * phase calls it at its reports without the sheets. While busy_ is set, the focus and the panel
 * sizes are left alone, and the Reload after the handler catches up. Since it runs so often, texts
 * and lists that the user may be working in are replaced only when they differ.
 */
#include <QLayout>
#include <QMenu>
#include <QScrollBar>
#include <QStatusBar>
#include <QStringList>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <string>

#include "app/qt/tform1.h"
#include "app/qt/tform1_parts.h"

namespace velmor::qt {

void TForm1::Reload(bool sheets) {
  setWindowTitle(Q(form_.WindowTitle()));
  ReloadControls();
  ReloadMenus();
  ReloadSheets(sheets);
  // The keyboard goes where the new screen starts: the first number field, the truth table,
  // the result sheet.
  const int step = form_.ws.step;
  // lastStep_ is not moved while busy, so a step changed during a phase is still seen as new
  // afterwards: from 1 to 2 under a handler, the last Reload finds 2 against 1 and focuses the
  // truth table.
  if (step != lastStep_ && !busy_) {
    if (step == 1 && form_.Edit1.visible) {
      Edit1->setFocus();
    } else if (step == 2 && form_.StringGrid1.visible) {
      StringGrid1->setFocus();
    } else if (step >= 3 && form_.StringGrid2.visible) {
      StringGrid2->setFocus();
    }
  }
  if (!busy_) lastStep_ = step;
}

void TForm1::ReloadControls() {
  const auto edit = [](QLineEdit* widget, const app::EditState& state) {
    // Setting the same text again would lose the caret, the selection and the undo history.
    if (widget->text().toStdString() != state.text) widget->setText(Q(state.text));
    widget->setEnabled(state.enabled);
    Show(widget, state.visible);
  };
  const auto label = [](QLabel* widget, const app::LabelState& state) {
    widget->setText(Q(state.caption));
    Show(widget, state.visible);
  };
  const auto button = [](QPushButton* widget, const app::ButtonState& state) {
    widget->setText(Q(state.caption));
    widget->setEnabled(state.enabled);
    Show(widget, state.visible);
  };
  label(Label1, form_.Label1);
  label(Label2, form_.Label2);
  edit(Edit1, form_.Edit1);
  edit(Edit2, form_.Edit2);
  // The page holds these four controls, so it must be shown as long as one of them is.
  Show(numbersPage,
       form_.Edit1.visible || form_.Edit2.visible || form_.Label1.visible || form_.Label2.visible);
  button(Button1, form_.Button1);
  button(Button2, form_.Button2);

  const app::RadioGroupState& choice = form_.RadioGroup1;
  RadioGroup1->setTitle(Q(choice.caption));
  // Button ids are item indexes; an index with no button, such as -1, leaves the present choice
  // checked.
  if (QAbstractButton* item = methods_->button(choice.itemIndex)) item->setChecked(true);
  Show(RadioGroup1, choice.visible);
  // The flag is up only while the program itself replaces the memo texts, so a slot called by that
  // change can tell it from the user's action.
  reloading_ = true;
  if (Memo1->toPlainText().toStdString() != form_.Memo1.text)
    Memo1->setPlainText(Q(form_.Memo1.text));
  if (Memo2->toPlainText().toStdString() != form_.Memo2.text)
    Memo2->setPlainText(Q(form_.Memo2.text));
  reloading_ = false;
  const app::KarnaughState& map = form_.Karnaugh1;
  QStringList functions;
  for (const std::string& name : map.functions) functions << Q(name);
  QStringList listed;
  for (int i = 0; i < KarnaughFunctions->count(); ++i) listed << KarnaughFunctions->itemText(i);
  if (listed != functions) {
    KarnaughFunctions->clear();
    KarnaughFunctions->addItems(functions);
  }
  // Must follow the refill: clear resets the index to -1, and an index can be set only when its
  // item exists.
  KarnaughFunctions->setCurrentIndex(map.function);
  Karnaugh1->SetPicture(form_.KarnaughPicture());
}

// The captions and states come from the form's items first; the setEnabled calls after them
// override the enabled state with what the form can do at this moment, so the order matters.
void TForm1::ReloadMenus() {
  const auto apply = [this](QAction* action, const app::MenuItemState& item) {
    action->setText(MenuText(action, item.caption));
    action->setEnabled(item.enabled);
    action->setVisible(item.visible);
  };
  const auto title = [this](QMenu* menu, const app::MenuItemState& item) {
    menu->setTitle(MenuText(menu->menuAction(), item.caption));
  };
  title(menf, form_.menf);
  apply(menn, form_.menn);
  apply(meno, form_.meno);
  apply(mens, form_.mens);
  apply(mensas, form_.mensas);
  apply(menpr, form_.menpr);
  apply(menpv, form_.menpv);
  apply(menimport, form_.menimport);
  apply(menexport, form_.menexport);
  apply(menexportres, form_.menexportres);
  apply(menexportsol, form_.menexportsol);
  apply(menexportopt, form_.menexportopt);
  title(menrecent, form_.menrecent);
  menrecent->setEnabled(!form_.recentFiles.empty());
  // Each entry keeps an index, not a name, so the menu must list the same files in the same order
  // as form_.recentFiles. It is rebuilt as soon as the two lists differ.
  if (shownRecent_ != form_.recentFiles) {
    shownRecent_ = form_.recentFiles;
    menrecent->clear();
    for (std::size_t i = 0; i < shownRecent_.size(); ++i) {
      const int index = static_cast<int>(i);
      QString name = Q(shownRecent_[i]);
      // A single & would mark a shortcut letter and vanish from the name: "a&b.vlm" is passed as
      // "a&&b.vlm" and shown with one &.
      name.replace(u'&', QStringLiteral("&&"));
      // The name is filled in last, so a "%1" inside a path is not taken for a place to fill.
      QAction* item = menrecent->addAction(
          QStringLiteral("&%1 %2").arg(index + 1).arg(name), this,
          [this, index] { Run([this, index] { form_.OpenRecentFile(index); }); });
      // The data holds the name as it is, without the doubled &.
      item->setData(Q(shownRecent_[i]));
    }
  }
  title(mene, form_.mene);
  apply(mencopy, form_.mencopy);
  apply(menpaste, form_.menpaste);
  apply(menundo, form_.menundo);
  apply(menredo, form_.menredo);
  mencopy->setEnabled(true);
  menpaste->setEnabled(form_.ws.step == 2 && form_.StringGrid1.visible);
  menundo->setEnabled(form_.CanUndo());
  menredo->setEnabled(form_.CanRedo());
  title(menm, form_.menm);
  apply(menother, form_.menother);
  apply(mentable, form_.mentable);
}

// With sheets false the cells keep what the last sync showed, but visibility is still updated.
void TForm1::ReloadSheets(bool sheets) {
  if (sheets) {
    model1_->Sync();
    model2_->Sync();
    StringGrid1->ShowCurrent();
  }
  Show(StringGrid1, form_.StringGrid1.visible);
  Show(StringGrid2, form_.StringGrid2.visible);
  Show(Memo1, form_.Memo1.visible);
  Show(Memo2, form_.Memo2.visible);
  Show(karnaughPanel, form_.Karnaugh1.visible);
  Show(resultTexts, form_.Memo1.visible || form_.Memo2.visible);
  // Run shows its note about a cancelled phase after Reload, so this does not wipe it at once.
  if (!form_.StringGrid2.visible) statusBar()->clearMessage();
  // Empty, the panel would still take the clicks meant for the number fields below it.
  Show(resultTop, form_.StringGrid2.visible || form_.Karnaugh1.visible);
  Show(resultPanel, form_.StringGrid2.visible || form_.Memo1.visible);
  PlaceResultPanel();
}

// Sizes the splitters once each time Memo1 appears. resultShown_ then keeps later reloads from
// undoing what the user has dragged; hiding Memo1 clears it for the next result.
void TForm1::PlaceResultPanel() {
  if (!form_.Memo1.visible) {
    resultShown_ = false;
    return;
  }
  // Sized once the step is over, with both texts in place.
  if (resultShown_ || busy_) return;
  resultShown_ = true;
  // The splitter has its size once the layout has run.
  centralWidget()->layout()->activate();
  const int height = resultPanel->height();
  const int width = resultPanel->width();
  // The whole text when it fits in three fifths of the room; the sheet keeps the rest.
  const int lines = Memo1->document()->blockCount();
  const int margins =
      2 * (Memo1->frameWidth() + static_cast<int>(Memo1->document()->documentMargin()));
  const int scrollBar = Memo1->horizontalScrollBar()->sizeHint().height();
  // A line of the text takes a little more than the font's spacing.
  const int wanted = lines * (Memo1->fontMetrics().lineSpacing() + 2) + margins + scrollBar;
  // With a height of 500 the text gets at most 300: a wanted 195 is given in full, a wanted 900 is
  // cut to 300 and scrolls.
  const int memo = std::min(wanted, height * 3 / 5);
  resultPanel->setSizes({height - memo - resultPanel->handleWidth(), memo});
  // The map beside the sheet takes a third of the panel's width (at least 180, at most 420
  // pixels).
  if (form_.Karnaugh1.visible) {
    const int across = width - resultTop->handleWidth();
    // For 700 pixels the map gets 233 and the sheet 467; for 450 a third would be 150, so the map
    // gets 180; for 1500 it stops at 420.
    const int map = std::clamp(across / 3, 180, 420);
    resultTop->setSizes({across - map, map});
  }
  // The method's system as wide as its longest line (at most two thirds), the minimum beside it;
  // once the splitter has its width.
  QTimer::singleShot(0, this, [this, margins] {
    // Widths are read again here because the sizes set above change them; margins is copied, as
    // the function has returned by now.
    int widest = 0;
    for (const QString& line : Memo1->toPlainText().split(u'\n'))
      widest = std::max(widest, Memo1->fontMetrics().horizontalAdvance(line));
    const int texts = resultTexts->width() - resultTexts->handleWidth();
    // With 900 pixels for both texts the limit is 600: a line of 300 with 27 for margins and
    // scroll bar gives 327 to the left and 573 to the right. Without Memo2 the left text takes
    // everything.
    const int left =
        form_.Memo2.visible
            ? std::min(widest + margins + Memo1->verticalScrollBar()->sizeHint().width(),
                       texts * 2 / 3)
            : texts;
    resultTexts->setSizes({left, texts - left});
  });
}

}  // namespace velmor::qt
