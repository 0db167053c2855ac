#include "app/qt/tform1.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFont>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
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
constexpr QRect kStringGrid2{8, 8, 705, 409};
constexpr QRect kButton1{456, 512, 75, 25};
constexpr QRect kButton2{232, 512, 75, 25};
constexpr QRect kRadioGroup1{288, 440, 185, 57};
constexpr int kPanelGap = 7;  // between the result panel and the buttons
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

void Apply(QAction* action, const app::MenuItemState& item) {
  action->setText(Q(item.caption));
  action->setEnabled(item.enabled);
  action->setVisible(item.visible);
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
  auto* client = new QWidget(this);
  setCentralWidget(client);

  Label1 = new QLabel(client);
  Label2 = new QLabel(client);
  Edit1 = new QLineEdit(client);
  Edit2 = new QLineEdit(client);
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
  Label1->setGeometry(kLabel1);
  Label2->setGeometry(kLabel2);
  Edit1->setGeometry(kEdit1);
  Edit2->setGeometry(kEdit2);
  StringGrid1->setGeometry(kStringGrid1);
  resultPanel->setGeometry(kStringGrid2);
  Button1->setGeometry(kButton1);
  Button2->setGeometry(kButton2);
  RadioGroup1->setGeometry(kRadioGroup1);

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

  // Neither button answers Enter or Escape in a number field.
  for (QPushButton* button : {Button1, Button2}) {
    button->setAutoDefault(false);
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

  menf = menuBar()->addMenu(Q(form_.menf.caption));
  menn = menf->addAction(Q(form_.menn.caption));
  meno = menf->addAction(Q(form_.meno.caption));
  mens = menf->addAction(Q(form_.mens.caption));
  mensas = menf->addAction(Q(form_.mensas.caption));
  menpr = menf->addAction(Q(form_.menpr.caption));
  menpv = menf->addAction(Q(form_.menpv.caption));
  meno->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  mens->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  mensas->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  menpr->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  menf->addSeparator();
  menimport = menf->addAction(Q(form_.menimport.caption));
  menexport = menf->addAction(Q(form_.menexport.caption));
  menexportres = menf->addAction(Q(form_.menexportres.caption));
  menexportopt = menf->addAction(Q(form_.menexportopt.caption));
  menrecent = menf->addMenu(Q(form_.menrecent.caption));
  mene = menuBar()->addMenu(Q(form_.mene.caption));
  mencopy = mene->addAction(Q(form_.mencopy.caption));
  menpaste = mene->addAction(Q(form_.menpaste.caption));
  menundo = mene->addAction(Q(form_.menundo.caption));
  mencopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  menpaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  menundo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  menm = menuBar()->addMenu(Q(form_.menm.caption));
  menother = menm->addAction(Q(form_.menother.caption));
  mentable = menm->addAction(Q(form_.mentable.caption));

  setTabOrder(Button1, Edit1);
  setTabOrder(Edit1, Edit2);
  setTabOrder(Edit2, StringGrid1);
  setTabOrder(StringGrid1, StringGrid2);
  setTabOrder(StringGrid2, Button2);
  QWidget* previous = Button2;
  for (QAbstractButton* item : methods_->buttons()) {
    setTabOrder(previous, item);
    previous = item;
  }
  setTabOrder(previous, Memo1);
  setTabOrder(Memo1, Memo2);
  setTabOrder(Memo2, KarnaughFunctions);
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
      QTimer::singleShot(0, this, [this, message = Q(app::WithFullStop(e.what()))] {
        ShowError(message);
      });
      return false;
    }
    menundo->setEnabled(form_.CanUndo());
    return true;
  });
  // A cell of the result sheet says in the status bar what it is and where it came from.
  statusBar()->setSizeGripEnabled(false);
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

  setAcceptDrops(true);
  move(kWindowFrame.topLeft());
  resize(kWindowFrame.size());
  Run([this] { form_.FormCreate(); });
  Button1->setFocus();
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
  } catch (const std::bad_alloc&) {
    error = msg::kOutOfMemory;
  } catch (const std::exception& e) {
    error = e.what();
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

  menf->setTitle(Q(form_.menf.caption));
  Apply(menn, form_.menn);
  Apply(meno, form_.meno);
  Apply(mens, form_.mens);
  Apply(mensas, form_.mensas);
  Apply(menpr, form_.menpr);
  Apply(menpv, form_.menpv);
  Apply(menimport, form_.menimport);
  Apply(menexport, form_.menexport);
  Apply(menexportres, form_.menexportres);
  Apply(menexportopt, form_.menexportopt);
  menrecent->setTitle(Q(form_.menrecent.caption));
  menrecent->setEnabled(!form_.recentFiles.empty());
  if (shownRecent_ != form_.recentFiles) {
    shownRecent_ = form_.recentFiles;
    menrecent->clear();
    for (std::size_t i = 0; i < shownRecent_.size(); ++i) {
      const int index = static_cast<int>(i);
      QAction* item = menrecent->addAction(
          QStringLiteral("&%1 %2").arg(index + 1).arg(Q(shownRecent_[i])), this,
          [this, index] { Run([this, index] { form_.OpenRecentFile(index); }); });
      item->setData(Q(shownRecent_[i]));
    }
  }
  mene->setTitle(Q(form_.mene.caption));
  mencopy->setEnabled(form_.StringGrid1.visible || form_.StringGrid2.visible);
  menpaste->setEnabled(form_.ws.step == 2 && form_.StringGrid1.visible);
  menundo->setEnabled(form_.CanUndo());
  menm->setTitle(Q(form_.menm.caption));
  Apply(menother, form_.menother);
  Apply(mentable, form_.mentable);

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
  // Typing starts at once on the truth table when it comes on screen.
  if (form_.ws.step == 2 && lastStep_ != 2 && form_.StringGrid1.visible) StringGrid1->setFocus();
  lastStep_ = form_.ws.step;
}

void TForm1::PlaceResultPanel() {
  const bool result = form_.Memo1.visible;
  if (!result) {
    resultShown_ = false;
    resultPanel->setGeometry(kStringGrid2);
    // A hidden child is not laid out by the splitter: it is given the sheet's place itself.
    if (!StringGrid2->isVisibleTo(resultPanel)) {
      resultTop->setGeometry(QRect({0, 0}, kStringGrid2.size()));
      StringGrid2->setGeometry(QRect({0, 0}, kStringGrid2.size()));
    }
    return;
  }
  const QWidget* client = centralWidget();
  const int width = std::max(kStringGrid2.width(), client->width() - 2 * kStringGrid2.left());
  const int height = kButton1.top() - kPanelGap - kStringGrid2.top();
  resultPanel->setGeometry(kStringGrid2.left(), kStringGrid2.top(), width, height);
  // Sized once the step is over, with both texts in place.
  if (resultShown_ || busy_) return;
  resultShown_ = true;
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
  SheetView* view = form_.StringGrid1.visible ? StringGrid1 : StringGrid2;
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

void TForm1::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  PlaceResultPanel();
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

void TForm1::PlaceOuterFrame() {
  // The frame's size is known only once the window manager has framed the window.
  const QSize frameExtra = frameGeometry().size() - geometry().size();
  resize(kWindowFrame.size() - frameExtra);
  move(kWindowFrame.topLeft());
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
    } catch (const std::bad_alloc&) {
      error = msg::kOutOfMemory;
    } catch (const std::exception& e) {
      error = e.what();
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

void TForm1::WorkFinished() {
  QCoreApplication::instance()->removeEventFilter(this);
  progress_.reset();
}

}  // namespace velmor::qt
