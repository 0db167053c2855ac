#include "app/qt/tform1.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <new>
#include <string>

#include "app/clipboard.h"
#include "app/error_text.h"
#include "app/full_stop.h"
#include "app/qt/qt_canvas.h"
#include "workspace/app_error.h"

namespace velmor::qt {

namespace {

// Places in the client area (left, top, width, height), as the window was laid out.
constexpr QRect kWindowFrame{276, 139, 732, 627};  // outer frame on the screen
constexpr QRect kLabel1{256, 128, 100, 13};
constexpr QRect kEdit1{256, 144, 49, 21};
constexpr QRect kLabel2{256, 184, 80, 13};
constexpr QRect kEdit2{256, 200, 49, 21};
constexpr QRect kStringGrid1{8, 8, 705, 489};
constexpr QRect kButton1{456, 512, 75, 25};
constexpr QRect kButton2{232, 512, 75, 25};
constexpr QRect kRadioGroup1{288, 440, 185, 57};
constexpr int kPanelGap = 7;  // between the screens, the method choice and the buttons
constexpr int kRadioItemLeft = 8;

constexpr const char* kWindowFont = "MS Sans Serif";
constexpr int kWindowFontPixels = 11;
constexpr const char* kGridFont = "Courier New";
constexpr int kGrid1FontPixels = 15;
constexpr int kGrid2FontPixels = 16;

QString Q(const std::string& text) { return QString::fromStdString(text); }

QFont PixelFont(const char* family, int pixels) {
  QFont font{QString::fromLatin1(family)};
  font.setPixelSize(pixels);
  return font;
}

// "velmor file|*.vlm" -> "velmor file (*.vlm)"; pairs of description and pattern.
QString QtFilter(const std::string& filter) {
  const QStringList parts = Q(filter).split(u'|');
  QStringList entries;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    entries << parts[i] + QStringLiteral(" (") + parts[i + 1] + u')';
  return entries.join(QStringLiteral(";;"));
}

void Show(QWidget* widget, bool visible) {
  if (widget->isVisibleTo(widget->parentWidget()) != visible) widget->setVisible(visible);
}

}  // namespace

bool InstallTranslations() {
  bool loaded = false;
  const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const char* name : {"qtbase_ru", "qt_ru"}) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QString::fromLatin1(name), dir)) {
      QCoreApplication::installTranslator(translator);
      loaded = true;
    } else {
      delete translator;
    }
  }
  if (loaded) QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  return loaded;
}

void InstallFontSubstitutes() {
  QFont::insertSubstitutions(QString::fromLatin1(kWindowFont),
                             {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  QFont::insertSubstitutions(QString::fromLatin1(kGridFont), {QStringLiteral("Liberation Mono"),
                                                              QStringLiteral("DejaVu Sans Mono")});
}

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
  Run([this] { form_.FormCreate(); });
  // Typing starts at once in the first number field.
  Edit1->setFocus();
}

void TForm1::CreateWidgets() {
  auto* client = new QWidget(this);
  setCentralWidget(client);

  // Step 1: the number fields at their places on a page of their own.
  numbersPage = new QWidget(client);
  Label1 = new QLabel(numbersPage);
  Label2 = new QLabel(numbersPage);
  Edit1 = new QLineEdit(numbersPage);
  Edit2 = new QLineEdit(numbersPage);
  const QPoint page = kStringGrid1.topLeft();
  Label1->setGeometry(kLabel1.translated(-page));
  Label2->setGeometry(kLabel2.translated(-page));
  Edit1->setGeometry(kEdit1.translated(-page));
  Edit2->setGeometry(kEdit2.translated(-page));
  const QRect fields = kLabel1 | kEdit1 | kLabel2 | kEdit2;
  numbersPage->setMinimumSize(fields.right() + 1 - page.x(), fields.bottom() + 1 - page.y());

  StringGrid1 = new SheetView(client);
  resultPanel = new QSplitter(Qt::Vertical, client);
  resultTop = new QSplitter(Qt::Horizontal, resultPanel);
  StringGrid2 = new SheetView(resultTop);
  resultTexts = new QSplitter(Qt::Horizontal, resultPanel);
  Memo1 = new QPlainTextEdit(resultTexts);
  Memo2 = new QPlainTextEdit(resultTexts);
  karnaughPanel = new QWidget(resultTop);
  KarnaughFunctions = new QComboBox(karnaughPanel);
  auto* mapScroll = new QScrollArea(karnaughPanel);
  Karnaugh1 = new KarnaughView(mapScroll);
  mapScroll->setWidget(Karnaugh1);
  mapScroll->setWidgetResizable(true);
  mapScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mapScroll->setFocusPolicy(Qt::NoFocus);
  auto* mapLayout = new QVBoxLayout(karnaughPanel);
  mapLayout->setContentsMargins(0, 0, 0, 0);
  mapLayout->setSpacing(2);
  mapLayout->addWidget(KarnaughFunctions);
  mapLayout->addWidget(mapScroll, 1);
  KarnaughFunctions->setToolTip(QStringLiteral("Карта Карно функции"));
  resultTexts->addWidget(Memo1);
  resultTexts->addWidget(Memo2);
  resultTop->addWidget(StringGrid2);
  resultTop->addWidget(karnaughPanel);
  resultTop->setChildrenCollapsible(false);
  resultTop->setStretchFactor(0, 1);
  resultTop->setStretchFactor(1, 0);
  resultPanel->addWidget(resultTop);
  resultPanel->addWidget(resultTexts);
  resultPanel->setChildrenCollapsible(false);
  resultTexts->setChildrenCollapsible(false);
  Button1 = new QPushButton(client);
  Button2 = new QPushButton(client);
  RadioGroup1 = new QGroupBox(client);
  Button1->setFixedSize(kButton1.size());
  Button2->setFixedSize(kButton2.size());
  RadioGroup1->setFixedSize(kRadioGroup1.size());

  // The screens share one place that grows with the window; under it the method choice (step 3)
  // and the buttons, kept at the bottom and centred as they were designed.
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(kStringGrid1.left(), kStringGrid1.top(), kStringGrid1.left(),
                             kStringGrid1.left());
  layout->setSpacing(kPanelGap);
  auto* screens = new QGridLayout;
  screens->setContentsMargins(0, 0, 0, 0);
  screens->addWidget(numbersPage, 0, 0, Qt::AlignLeft | Qt::AlignTop);
  screens->addWidget(StringGrid1, 0, 0);
  screens->addWidget(resultPanel, 0, 0);
  layout->addLayout(screens, 1);
  const int centre = (kStringGrid1.left() + kStringGrid1.right() + 1) / 2;
  // Each row centred, then moved right by as much as its design puts it right of the middle.
  auto* choice = new QHBoxLayout;
  choice->setSpacing(0);
  choice->addStretch(1);
  choice->addSpacing(2 * (kRadioGroup1.left() + kRadioGroup1.width() / 2 - centre));
  choice->addWidget(RadioGroup1);
  choice->addStretch(1);
  layout->addLayout(choice);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(0);
  buttons->addStretch(1);
  buttons->addSpacing(2 * ((kButton2.left() + kButton1.right() + 1) / 2 - centre));
  buttons->addWidget(Button2);
  buttons->addSpacing(kButton1.left() - kButton2.right() - 1);
  buttons->addWidget(Button1);
  buttons->addStretch(1);
  layout->addLayout(buttons);

  StringGrid1->setFont(PixelFont(kGridFont, kGrid1FontPixels));
  StringGrid2->setFont(PixelFont(kGridFont, kGrid2FontPixels));
  StringGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed |
                               QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::DoubleClicked);
  StringGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
  model1_ = new SheetModel(form_.StringGrid1, /*editable=*/true, this);
  model2_ = new SheetModel(form_.StringGrid2, /*editable=*/false, this);
  StringGrid1->SetSheetModel(model1_);
  StringGrid2->SetSheetModel(model2_);

  // Return on a focused button presses it; Return elsewhere on the screen presses Next
  // (eventFilter), except in the truth table, where it walks through the cells.
  for (QPushButton* button : {Button1, Button2}) {
    button->setAutoDefault(true);
    button->setDefault(false);
  }

  methods_ = new QButtonGroup(this);
  auto* items = new QVBoxLayout(RadioGroup1);
  items->setContentsMargins(kRadioItemLeft, 0, kRadioItemLeft, 0);
  items->setSpacing(0);
  for (int i = 0; i < static_cast<int>(form_.RadioGroup1.items.size()); ++i) {
    auto* item =
        new QRadioButton(Q(form_.RadioGroup1.items[static_cast<std::size_t>(i)]), RadioGroup1);
    items->addWidget(item);
    methods_->addButton(item, i);
  }
  for (QPlainTextEdit* memo : {Memo1, Memo2}) {
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  }
  for (QWidget* widget : NextOnReturn()) widget->installEventFilter(this);
  statusBar()->setSizeGripEnabled(false);
}

std::vector<QWidget*> TForm1::NextOnReturn() const {
  std::vector<QWidget*> widgets{Edit1, Edit2, StringGrid2};
  for (QAbstractButton* item : methods_->buttons()) widgets.push_back(item);
  return widgets;
}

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
  menexportopt = add(menf, form_.menexportopt, "м");
  menrecent = addMenu(menf, form_.menrecent, "ф");
  mene = addMenu(nullptr, form_.mene, "П");
  mencopy = add(mene, form_.mencopy, "К");
  menpaste = add(mene, form_.menpaste, "В");
  menundo = add(mene, form_.menundo, "О");
  menm = addMenu(nullptr, form_.menm, "М");
  menother = add(menm, form_.menother, "Д");
  mentable = add(menm, form_.mentable, "т");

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
  menother->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
  mentable->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  // F10 opens the first menu, as on other desktops; Alt and a menu's letter open that menu.
  auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
  connect(menuKey, &QShortcut::activated, this, [this] {
    if (!busy_) menuBar()->setActiveAction(menf->menuAction());
  });
}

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
  for (std::size_t i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
}

void TForm1::CreateConnections() {
  // The map follows the function chosen, and a term of the method's system clicked (or reached
  // with the keys) in its text.
  connect(KarnaughFunctions, &QComboBox::activated, this,
          [this](int index) { Run([this, index] { form_.KarnaughFunctionChange(index); }); });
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
  connect(menexportopt, &QAction::triggered, this,
          [this] { Run([this] { form_.ExportOptimum(); }); });
  connect(mencopy, &QAction::triggered, this, &TForm1::CopySelection);
  connect(menpaste, &QAction::triggered, this, [this] {
    const std::string text = QGuiApplication::clipboard()->text().toStdString();
    Run([this, &text] { form_.StringGrid1Paste(text); });
  });
  connect(menundo, &QAction::triggered, this, [this] { Run([this] { form_.menundoClick(); }); });
  model1_->SetWriter([this](int col, int row, std::string text) {
    try {
      form_.StringGrid1SetEditText(col, row, std::move(text));
    } catch (const std::exception& e) {
      // The cell keeps its text; the box comes once the editor has shown it again.
      QTimer::singleShot(0, this,
                         [this, message = Q(app::WithFullStop(e.what()))] { ShowError(message); });
      return false;
    }
    menundo->setEnabled(form_.CanUndo());
    return true;
  });
  // A cell of the result sheet says in the status bar what it is and where it came from.
  connect(StringGrid2->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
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

TForm1::~TForm1() {
  // The controls go first, while the model they write to still exists: an open cell editor
  // commits its text when it is destroyed.
  delete centralWidget();
}

void TForm1::Run(const std::function<void()>& handler) {
  // An event that arrives while a phase lets Qt process events waits for nobody: it is dropped.
  if (busy_) return;
  busy_ = true;
  CopyInput();
  const std::vector<std::string> recent = form_.recentFiles;
  std::string error;
  try {
    handler();
  } catch (...) {
    error = app::CurrentErrorText();
  }
  busy_ = false;
  // What the handler changed before an error stays, and is on screen behind the box.
  Reload();
  if (form_.recentFiles != recent) emit recentFilesChanged(RecentFiles());
  if (closeRequested_) {
    // The phase was cancelled for closing: close now, through the usual question.
    closeRequested_ = false;
    QTimer::singleShot(0, this, &QWidget::close);
    return;
  }
  if (!error.empty()) ShowError(Q(app::WithFullStop(error)));
  // A damaged file was read all the same: the table is on screen, then the warning says how.
  if (!form_.openWarning.empty()) {
    const QString warning = Q(form_.openWarning);
    form_.openWarning.clear();
    ShowWarning(warning);
  }
}

void TForm1::ShowWarning(const QString& text) {
  QMessageBox box(QMessageBox::Warning, Q(form_.Caption), text, QMessageBox::Ok, this);
  box.exec();
}

void TForm1::CopyInput() {
  form_.Edit1.text = Edit1->text().toStdString();
  form_.Edit2.text = Edit2->text().toStdString();
  if (methods_->checkedId() >= 0) form_.RadioGroup1.itemIndex = methods_->checkedId();
}

void TForm1::Reload(bool sheets) {
  setWindowTitle(Q(form_.WindowTitle()));
  ReloadControls();
  ReloadMenus();
  ReloadSheets(sheets);
  // The keyboard goes where the new screen starts: the first number field, the truth table,
  // the result sheet.
  const int step = form_.ws.step;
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
  Show(numbersPage,
       form_.Edit1.visible || form_.Edit2.visible || form_.Label1.visible || form_.Label2.visible);
  button(Button1, form_.Button1);
  button(Button2, form_.Button2);

  const app::RadioGroupState& choice = form_.RadioGroup1;
  RadioGroup1->setTitle(Q(choice.caption));
  if (QAbstractButton* item = methods_->button(choice.itemIndex)) item->setChecked(true);
  Show(RadioGroup1, choice.visible);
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
  KarnaughFunctions->setCurrentIndex(map.function);
  Karnaugh1->SetPicture(form_.KarnaughPicture());
}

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
  apply(menexportopt, form_.menexportopt);
  title(menrecent, form_.menrecent);
  menrecent->setEnabled(!form_.recentFiles.empty());
  if (shownRecent_ != form_.recentFiles) {
    shownRecent_ = form_.recentFiles;
    menrecent->clear();
    for (std::size_t i = 0; i < shownRecent_.size(); ++i) {
      const int index = static_cast<int>(i);
      QString name = Q(shownRecent_[i]);
      name.replace(u'&', QStringLiteral("&&"));
      QAction* item = menrecent->addAction(
          QStringLiteral("&%1 %2").arg(index + 1).arg(name), this,
          [this, index] { Run([this, index] { form_.OpenRecentFile(index); }); });
      item->setData(Q(shownRecent_[i]));
    }
  }
  title(mene, form_.mene);
  apply(mencopy, form_.mencopy);
  apply(menpaste, form_.menpaste);
  apply(menundo, form_.menundo);
  mencopy->setEnabled(true);
  menpaste->setEnabled(form_.ws.step == 2 && form_.StringGrid1.visible);
  menundo->setEnabled(form_.CanUndo());
  title(menm, form_.menm);
  apply(menother, form_.menother);
  apply(mentable, form_.mentable);
}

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
  if (!form_.StringGrid2.visible) statusBar()->clearMessage();
  // Empty, the panel would still take the clicks meant for the number fields below it.
  Show(resultTop, form_.StringGrid2.visible || form_.Karnaugh1.visible);
  Show(resultPanel, form_.StringGrid2.visible || form_.Memo1.visible);
  PlaceResultPanel();
}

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
  const int memo = std::min(wanted, height * 3 / 5);
  resultPanel->setSizes({height - memo - resultPanel->handleWidth(), memo});
  // The map beside the sheet takes a third of the panel's width (at least 180, at most 420
  // pixels).
  if (form_.Karnaugh1.visible) {
    const int across = width - resultTop->handleWidth();
    const int map = std::clamp(across / 3, 180, 420);
    resultTop->setSizes({across - map, map});
  }
  // The method's system as wide as its longest line (at most two thirds), the minimum beside it;
  // once the splitter has its width.
  QTimer::singleShot(0, this, [this, margins] {
    int widest = 0;
    for (const QString& line : Memo1->toPlainText().split(u'\n'))
      widest = std::max(widest, Memo1->fontMetrics().horizontalAdvance(line));
    const int texts = resultTexts->width() - resultTexts->handleWidth();
    const int left =
        form_.Memo2.visible
            ? std::min(widest + margins + Memo1->verticalScrollBar()->sizeHint().width(),
                       texts * 2 / 3)
            : texts;
    resultTexts->setSizes({left, texts - left});
  });
}

void TForm1::CopySelection() {
  // The widget with the keyboard focus copies what is selected in it: a text box its text, a
  // sheet its range of cells.
  QWidget* focus = QApplication::focusWidget();
  if (auto* text = qobject_cast<QPlainTextEdit*>(focus)) {
    text->copy();
    return;
  }
  if (auto* line = qobject_cast<QLineEdit*>(focus)) {
    line->copy();
    return;
  }
  SheetView* view = nullptr;
  for (SheetView* sheet : {StringGrid1, StringGrid2})
    if (focus && (focus == sheet || sheet->isAncestorOf(focus))) view = sheet;
  if (!view) view = form_.StringGrid1.visible ? StringGrid1 : StringGrid2;
  const app::Form& form = form_;
  const Sheet& sheet = view == StringGrid1 ? form.StringGrid1 : form.StringGrid2;
  if (!view->isVisible() || !view->selectionModel()) return;
  int left = sheet.Col(), top = sheet.Row(), right = left, bottom = top;
  const QItemSelection selection = view->selectionModel()->selection();
  if (!selection.isEmpty()) {
    left = top = std::numeric_limits<int>::max();
    right = bottom = -1;
    for (const QItemSelectionRange& range : selection) {
      left = std::min(left, range.left());
      top = std::min(top, range.top());
      right = std::max(right, range.right());
      bottom = std::max(bottom, range.bottom());
    }
  }
  QGuiApplication::clipboard()->setText(Q(app::RangeText(sheet, left, top, right, bottom)));
}

void TForm1::OpenFile(const QString& path) {
  Run([this, name = path.toStdString()] { form_.OpenNamedFile(name); });
}

void TForm1::SetRecentFiles(const QStringList& files) {
  form_.recentFiles.clear();
  for (const QString& file : files) {
    if (form_.recentFiles.size() == app::Form::kRecentFiles) break;
    form_.recentFiles.push_back(file.toStdString());
  }
  Reload();
}

QStringList TForm1::RecentFiles() const {
  QStringList files;
  for (const std::string& file : form_.recentFiles) files << Q(file);
  return files;
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (!busy_ && urls.size() == 1 && urls.constFirst().isLocalFile()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.size() != 1 || !urls.constFirst().isLocalFile()) return;
  event->acceptProposedAction();
  // Opened once the drop is over: Open may ask a question, and the drag must not wait for it.
  const QString path = urls.constFirst().toLocalFile();
  QTimer::singleShot(0, this, [this, path] { OpenFile(path); });
}

void TForm1::OnEnter() {
  Run([this] { form_.StringGrid1KeyPress(app::kEnterChar); });
  StringGrid1->EditCurrent();
}

void TForm1::ShowError(const QString& text) {
  QMessageBox box(QMessageBox::Critical, Q(form_.Caption), text, QMessageBox::Ok, this);
  box.exec();
}

void TForm1::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (busy_) {
    // The phase is cancelled at its next report; Run then closes the window.
    closeRequested_ = true;
    return;
  }
  bool close = false;
  Run([this, &close] { close = form_.FormCloseQuery(); });
  if (close) event->accept();
}

bool TForm1::eventFilter(QObject* object, QEvent* event) {
  if (!busy_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    const bool ret = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const auto onScreen = NextOnReturn();
    if (ret && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        std::find(onScreen.begin(), onScreen.end(), object) != onScreen.end()) {
      if (Button1->isEnabled() && Button1->isVisible()) Button1->click();
      return true;
    }
  }
  // While a phase runs, the user's input to this window is dropped (the work dialog is a window
  // of its own and still takes it); closing is not input and goes through.
  if (busy_ && object->isWidgetType()) {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::ShortcutOverride:
        if (static_cast<QWidget*>(object)->window() == this) return true;
        break;
      default:
        break;
    }
  }
  return QMainWindow::eventFilter(object, event);
}

app::SaveChoice TForm1::AskSaveChanges() {
  QMessageBox box(QMessageBox::Warning, Q(form_.Caption),
                  QStringLiteral("Таблица истинности изменена. Сохранить изменения?"),
                  QMessageBox::NoButton, this);
  QPushButton* save = box.addButton(QStringLiteral("Сохранить"), QMessageBox::AcceptRole);
  QPushButton* discard =
      box.addButton(QStringLiteral("Не сохранять"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == save) return app::SaveChoice::kSave;
  if (box.clickedButton() == discard) return app::SaveChoice::kDiscard;
  return app::SaveChoice::kCancel;
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!placed_) {
    placed_ = true;
    QTimer::singleShot(0, this, &TForm1::PlaceOuterFrame);
  }
}

QSize TForm1::FittingFrame(QSize wanted) const {
  const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!shown) return wanted;
  return wanted.boundedTo(shown->availableGeometry().size());
}

void TForm1::PlaceOuterFrame() {
  if (isMaximized() || isFullScreen()) return;
  // The frame's size is known only once the window manager has framed the window. On a small
  // screen (or a large scale factor) the window takes the screen's room and no more.
  const QSize frameExtra = frameGeometry().size() - geometry().size();
  const QSize outer = FittingFrame(kWindowFrame.size()).expandedTo(minimumSize() + frameExtra);
  resize(outer - frameExtra);
  QPoint place = kWindowFrame.topLeft();
  if (const QScreen* shown = screen()) {
    const QRect room = shown->availableGeometry();
    place.setX(std::clamp(place.x(), room.left(),
                          std::max(room.left(), room.right() + 1 - outer.width())));
    place.setY(std::clamp(place.y(), room.top(),
                          std::max(room.top(), room.bottom() + 1 - outer.height())));
  }
  move(place);
}

bool TForm1::ExecuteOpenDialog(app::FileDialogState& dialog) {
  // No check that the chosen file exists: opening it reports what is wrong.
  QFileDialog box(this, QString(), QString(), QtFilter(dialog.filter));
  box.setAcceptMode(QFileDialog::AcceptOpen);
  box.setFileMode(QFileDialog::AnyFile);
  if (!dialog.fileName.empty()) box.selectFile(Q(dialog.fileName));
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return false;
  dialog.fileName = box.selectedFiles().constFirst().toStdString();
  return true;
}

bool TForm1::ExecuteSaveDialog(app::FileDialogState& dialog) {
  // No default suffix and no overwrite question: the form applies its own name rule.
  const QStringList filters = QtFilter(dialog.filter).split(QStringLiteral(";;"));
  QFileDialog box(this, QString(), QString(), QtFilter(dialog.filter));
  box.setAcceptMode(QFileDialog::AcceptSave);
  box.setFileMode(QFileDialog::AnyFile);
  box.setOption(QFileDialog::DontConfirmOverwrite);
  if (dialog.filterIndex >= 1 && dialog.filterIndex <= filters.size())
    box.selectNameFilter(filters[dialog.filterIndex - 1]);
  if (!dialog.fileName.empty()) box.selectFile(Q(dialog.fileName));
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return false;
  dialog.fileName = box.selectedFiles().constFirst().toStdString();
  const auto chosen = filters.indexOf(box.selectedNameFilter());
  if (chosen >= 0) dialog.filterIndex = static_cast<int>(chosen) + 1;
  return true;
}

bool TForm1::ExecutePrinterSetup() {
  QPrintDialog box(&printer_, this);
  return box.exec() == QDialog::Accepted;
}

void TForm1::PrintTable(const Sheet& grid, int n, std::string_view text,
                        std::span<const io::Picture> pictures) {
  PrintSheet(printer_, grid, n, text, pictures);
}

std::int64_t TForm1::CountPages(const Sheet& grid, int n, std::string_view text,
                                std::span<const io::Picture> pictures) {
  return SheetPageCount(printer_, grid, n, text, pictures);
}

bool TForm1::AskSaveInPlace(std::string_view question) {
  QMessageBox box(QMessageBox::Warning, Q(form_.Caption), Q(std::string(question)),
                  QMessageBox::NoButton, this);
  QPushButton* write = box.addButton(QStringLiteral("Перезаписать"), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  return box.clickedButton() == write;
}

bool TForm1::AskManyPages(std::string_view question) {
  QMessageBox box(QMessageBox::Question, Q(form_.Caption), Q(std::string(question)),
                  QMessageBox::NoButton, this);
  QPushButton* goOn = box.addButton(QStringLiteral("Продолжить"), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  return box.clickedButton() == goOn;
}

void TForm1::PreviewTable(const Sheet& grid, int n, std::string_view text,
                          std::span<const io::Picture> pictures) {
  QPrintPreviewDialog box(&printer_, this);
  // An exception must not leave a slot: it is kept and thrown once the dialog is closed.
  std::string error;
  connect(&box, &QPrintPreviewDialog::paintRequested, this, [&](QPrinter* printer) {
    try {
      PrintSheet(*printer, grid, n, text, pictures);
    } catch (...) {
      error = app::CurrentErrorText();
    }
  });
  box.exec();
  if (!error.empty()) throw AppError(error);
}

void TForm1::WorkStarted() {
  // A close asked for in an earlier phase of the same handler still stands (Run closes after it).
  progress_ = std::make_unique<WorkDialog>(this, Q(form_.Caption), progressDelayMs_);
  QCoreApplication::instance()->installEventFilter(this);
  // The controls the transition changed before its phase are on screen while it runs.
  Reload(/*sheets=*/false);
}

ProgressAnswer TForm1::WorkProgress(std::string_view phase, std::uint64_t done,
                                    std::uint64_t total) {
  if (!progress_) return ProgressAnswer::kGoOn;
  const ProgressAnswer answer = progress_->Update(phase, done, total);
  Reload(/*sheets=*/false);
  QCoreApplication::processEvents();
  if (closeRequested_) return ProgressAnswer::kCancel;
  return answer;
}

void TForm1::WorkTimeLimit(std::string_view phase, std::chrono::duration<double> limit) {
  if (progress_) progress_->SetTimeLimit(phase, limit.count());
}

void TForm1::WorkFinished() {
  QCoreApplication::instance()->removeEventFilter(this);
  progress_.reset();
}

}  // namespace velmor::qt
