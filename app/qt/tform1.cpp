/*
 * Builds the main window and connects its controls to form_. Most signals go through Run, which
 * calls the form's handler and then sets the widgets from the model. Text typed into the first
 * sheet takes a shorter way, through a writer given to model1_, and so does its own error handling
 * and menu updates. The building steps depend on one another: tab order and connections use
 * widgets, buttons and actions that the earlier steps make.
 */
#include "app/qt/tform1.h"

#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <string>

#include "app/full_stop.h"
#include "app/qt/tform1_parts.h"

namespace velmor::qt {

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent), form_(*this), printer_(QPrinter::HighResolution) {
  setFont(PixelFont(kWindowFont, kWindowFontPixels));
  CreateWidgets();
  CreateMenus();
  CreateTabOrder();
  CreateConnections();
  setAcceptDrops(true);
  const QSize size = FittingFrame(kWindowFrame.size());
  move(kWindowFrame.topLeft());
  resize(size);
  // FormCreate comes after all building steps, because Run reads the widgets and sets them again,
  // so they must exist by then.
  Run([this] { form_.FormCreate(); });
  // Typing starts at once in the first number field.
  Edit1->setFocus();
}

// The method buttons are read from their group, so one added there is included without a change
// here. CreateWidgets must have run.
std::vector<QWidget*> TForm1::NextOnReturn() const {
  std::vector<QWidget*> widgets{Edit1, Edit2, StringGrid2};
  for (QAbstractButton* item : methods_->buttons()) widgets.push_back(item);
  return widgets;
}

// Each action's mnemonic letter is stored in mnemonics_ under the action, and a submenu's under
// its menuAction(); the captions set here carry no '&' yet. Letters must differ within one menu,
// or Qt only moves between the items sharing one instead of triggering them.
void TForm1::CreateMenus() {
  const auto add = [this](QMenu* menu, const app::MenuItemState& item, const char* letter) {
    QAction* action = menu->addAction(Q(item.caption));
    mnemonics_.insert(action, QString::fromUtf8(letter));
    return action;
  };
  const auto addMenu = [this](QMenu* parent, const app::MenuItemState& item, const char* letter) {
    QMenu* menu = parent ? parent->addMenu(Q(item.caption)) : menuBar()->addMenu(Q(item.caption));
    mnemonics_.insert(menu->menuAction(), QString::fromUtf8(letter));
    return menu;
  };
  menf = addMenu(nullptr, form_.menf, "Ф");
  menn = add(menf, form_.menn, "Н");
  meno = add(menf, form_.meno, "О");
  mens = add(menf, form_.mens, "С");
  mensas = add(menf, form_.mensas, "к");
  menpr = add(menf, form_.menpr, "П");
  menpv = add(menf, form_.menpv, "д");
  menf->addSeparator();
  menimport = add(menf, form_.menimport, "И");
  menexport = add(menf, form_.menexport, "Э");
  menexportres = add(menf, form_.menexportres, "р");
  menexportsol = add(menf, form_.menexportsol, "ш");
  menexportopt = add(menf, form_.menexportopt, "м");
  menrecent = addMenu(menf, form_.menrecent, "ф");
  mene = addMenu(nullptr, form_.mene, "П");
  mencopy = add(mene, form_.mencopy, "К");
  menpaste = add(mene, form_.menpaste, "В");
  menundo = add(mene, form_.menundo, "О");
  menredo = add(mene, form_.menredo, "П");
  menm = addMenu(nullptr, form_.menm, "М");
  menother = add(menm, form_.menother, "Д");
  mentable = add(menm, form_.mentable, "т");
  menm->addSeparator();
  // This item has no state in form_, so its caption is written here and gets its mnemonic at once.
  // The letter must be inserted first, since MenuText looks it up: "В" gives "&Время поиска ДНФ…".
  menlimit = menm->addAction(QStringLiteral("Время поиска ДНФ…"));
  mnemonics_.insert(menlimit, QStringLiteral("В"));
  menlimit->setText(MenuText(menlimit, "Время поиска ДНФ…"));

  meno->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  mens->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  mensas->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  menpr->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  menimport->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
  menexport->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
  menexportres->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  menexportopt->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
  mencopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  menpaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  menundo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  // The second sequence is the platform's own for redo, which may be Ctrl+Y again or, on many
  // desktops, Ctrl+Shift+Z.
  menredo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence::Redo});
  menother->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
  mentable->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  // F10 opens the first menu, as on other desktops; Alt and a menu's letter open that menu.
  auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
  connect(menuKey, &QShortcut::activated, this, [this] {
    if (!busy_) menuBar()->setActiveAction(menf->menuAction());
  });
}

// Doubles each '&' of the caption first, so that it shows as a character and the one inserted
// later stays the only mnemonic mark. The letter is sought in its exact case, then in either: "к"
// in "Копия как" gives "Копия &как", passing over the capital. With no letter stored or none
// found, the caption comes back without a mnemonic.
QString TForm1::MenuText(const QAction* action, const std::string& caption) const {
  QString text = Q(caption);
  text.replace(u'&', QStringLiteral("&&"));
  const QString letter = mnemonics_.value(action);
  if (letter.isEmpty()) return text;
  const qsizetype at = text.indexOf(letter, 0, Qt::CaseSensitive);
  const qsizetype any = at >= 0 ? at : text.indexOf(letter, 0, Qt::CaseInsensitive);
  if (any >= 0) text.insert(any, u'&');
  return text;
}

void TForm1::CreateTabOrder() {
  // As the screen reads: the number fields, the sheet, the map's function, the result texts,
  // the method choice, then Back and Next from left to right.
  std::vector<QWidget*> chain{Edit1, Edit2, StringGrid1, StringGrid2, KarnaughFunctions,
                              Memo1, Memo2};
  for (QAbstractButton* item : methods_->buttons()) chain.push_back(item);
  chain.push_back(Button2);
  chain.push_back(Button1);
  // Pairs are linked from front to back, because setTabOrder moves its second widget to follow the
  // first; another order could part widgets already linked.
  for (std::size_t i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
}

// The function list uses activated, which Qt emits only for the user's choice, so setting the list
// from code does not call the handler again.
void TForm1::CreateConnections() {
  // The map follows the function chosen, and a term of the method's system clicked (or reached
  // with the keys) in its text.
  connect(KarnaughFunctions, &QComboBox::activated, this,
          [this](int index) { Run([this, index] { form_.KarnaughFunctionChange(index); }); });
  // This signal also comes when code sets the text or moves the cursor, hence the guard. The form
  // gets a line counted from 0 and an offset in UTF-8 bytes, while Qt counts UTF-16 units: after
  // two Cyrillic letters the position is 2 and the offset 4.
  connect(Memo1, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    if (reloading_ || busy_) return;
    const QTextCursor cursor = Memo1->textCursor();
    const int line = cursor.blockNumber();
    const auto byte = static_cast<std::size_t>(
        cursor.block().text().left(cursor.positionInBlock()).toUtf8().size());
    Run([this, line, byte] { form_.Memo1Click(line, byte); });
  });

  connect(Button1, &QPushButton::clicked, this, [this] { Run([this] { form_.Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { Run([this] { form_.Button2Click(); }); });
  connect(meno, &QAction::triggered, this, [this] { Run([this] { form_.Action3Execute(); }); });
  connect(mens, &QAction::triggered, this, [this] { Run([this] { form_.mensClick(); }); });
  connect(mensas, &QAction::triggered, this, [this] { Run([this] { form_.mensasClick(); }); });
  connect(menpr, &QAction::triggered, this, [this] { Run([this] { form_.Button6Click(); }); });
  connect(menpv, &QAction::triggered, this, [this] { Run([this] { form_.menpvClick(); }); });
  connect(menother, &QAction::triggered, this, [this] { Run([this] { form_.menotherClick(); }); });
  connect(mentable, &QAction::triggered, this, [this] { Run([this] { form_.mentableClick(); }); });
  connect(menimport, &QAction::triggered, this, [this] { Run([this] { form_.ImportPla(); }); });
  connect(menexport, &QAction::triggered, this, [this] { Run([this] { form_.ExportPla(); }); });
  connect(menexportres, &QAction::triggered, this,
          [this] { Run([this] { form_.ExportResult(); }); });
  connect(menexportsol, &QAction::triggered, this,
          [this] { Run([this] { form_.ExportSolution(); }); });
  connect(menexportopt, &QAction::triggered, this,
          [this] { Run([this] { form_.ExportOptimum(); }); });
  connect(mencopy, &QAction::triggered, this, &TForm1::CopySelection);
  connect(menpaste, &QAction::triggered, this, [this] {
    const std::string text = QGuiApplication::clipboard()->text().toStdString();
    // The text is captured by reference, so Run has to call the handler before it returns.
    Run([this, &text] { form_.StringGrid1Paste(text); });
  });
  connect(menundo, &QAction::triggered, this, [this] { Run([this] { form_.menundoClick(); }); });
  connect(menredo, &QAction::triggered, this, [this] { Run([this] { form_.menredoClick(); }); });
  connect(menn, &QAction::triggered, this, [this] { Run([this] { form_.mennClick(); }); });
  connect(menlimit, &QAction::triggered, this, &TForm1::AskSearchTimeLimit);
  // The writer's result tells the model whether the form took the text. The error message is
  // copied into the timer's lambda because the exception no longer exists when the timer fires.
  model1_->SetWriter([this](int col, int row, std::string text) {
    try {
      form_.StringGrid1SetEditText(col, row, std::move(text));
    } catch (const std::exception& e) {
      // The cell keeps its text; the box comes once the editor has shown it again.
      QTimer::singleShot(0, this,
                         [this, message = Q(app::WithFullStop(e.what()))] { ShowError(message); });
      return false;
    }
    // An accepted edit can change what undo and redo have to offer, and no Run follows here to
    // update the two items.
    menundo->setEnabled(form_.CanUndo());
    menredo->setEnabled(form_.CanRedo());
    return true;
  });
  // A cell of the result sheet says in the status bar what it is and where it came from.
  connect(StringGrid2->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            // With no current cell the empty string clears the message. The connection belongs to
            // the present selection model, so giving StringGrid2 another one would need it made
            // again.
            statusBar()->showMessage(
                current.isValid() ? Q(form_.ResultCellMeaning(current.column(), current.row()))
                                  : QString());
          });
  connect(StringGrid1, &SheetView::enterPressed, this, &TForm1::OnEnter);
  connect(StringGrid1, &SheetView::keyReleased, this,
          [this](int key) { Run([this, key] { form_.StringGrid1KeyUp(key); }); });
  // An edit committed in a cell marks the title at once.
  connect(model1_, &QAbstractItemModel::dataChanged, this,
          [this] { setWindowTitle(Q(form_.WindowTitle())); });
}

// Without the explicit delete, the child widgets would go in the base class's destructor, after
// form_ is destroyed, and a late commit would reach it through the writer.
TForm1::~TForm1() {
  // The controls go first, while the model they write to still exists: an open cell editor
  // commits its text when it is destroyed.
  delete centralWidget();
}

}  // namespace velmor::qt
