#include "app/qt/tform1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFont>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QRect>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <new>
#include <string>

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
constexpr QRect kMemo1{8, 424, 705, 81};  // below the result sheet, where the choice was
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
  StringGrid2 = new SheetView(client);
  Button1 = new QPushButton(client);
  Button2 = new QPushButton(client);
  RadioGroup1 = new QGroupBox(client);
  Memo1 = new QPlainTextEdit(client);
  Label1->setGeometry(kLabel1);
  Label2->setGeometry(kLabel2);
  Edit1->setGeometry(kEdit1);
  Edit2->setGeometry(kEdit2);
  StringGrid1->setGeometry(kStringGrid1);
  StringGrid2->setGeometry(kStringGrid2);
  Button1->setGeometry(kButton1);
  Button2->setGeometry(kButton2);
  RadioGroup1->setGeometry(kRadioGroup1);
  Memo1->setGeometry(kMemo1);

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
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);

  menf = menuBar()->addMenu(Q(form_.menf.caption));
  menn = menf->addAction(Q(form_.menn.caption));
  meno = menf->addAction(Q(form_.meno.caption));
  mens = menf->addAction(Q(form_.mens.caption));
  mensas = menf->addAction(Q(form_.mensas.caption));
  menpr = menf->addAction(Q(form_.menpr.caption));
  menpv = menf->addAction(Q(form_.menpv.caption));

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

  connect(Button1, &QPushButton::clicked, this,
          [this] { Run([this] { form_.Button1Click(); }, Refresh::kAll); });
  connect(Button2, &QPushButton::clicked, this,
          [this] { Run([this] { form_.Button2Click(); }, Refresh::kControls); });
  connect(meno, &QAction::triggered, this,
          [this] { Run([this] { form_.Action3Execute(); }, Refresh::kAll); });
  connect(mens, &QAction::triggered, this,
          [this] { Run([this] { form_.mensClick(); }, Refresh::kControls); });
  connect(mensas, &QAction::triggered, this,
          [this] { Run([this] { form_.mensasClick(); }, Refresh::kControls); });
  connect(menpr, &QAction::triggered, this,
          [this] { Run([this] { form_.Button6Click(); }, Refresh::kControls); });
  connect(menpv, &QAction::triggered, this,
          [this] { Run([this] { form_.menpvClick(); }, Refresh::kControls); });
  connect(StringGrid1, &SheetView::enterPressed, this, &TForm1::OnEnter);
  connect(StringGrid1, &SheetView::keyReleased, this, [this](int key) {
    Run([this, key] { form_.StringGrid1KeyUp(key); }, Refresh::kControls);
  });

  move(kWindowFrame.topLeft());
  resize(kWindowFrame.size());
  Run([this] { form_.FormCreate(); }, Refresh::kAll);
  Button1->setFocus();
}

TForm1::~TForm1() = default;

void TForm1::Run(const std::function<void()>& handler, Refresh refresh) {
  // An event that arrives while a phase lets Qt process events waits for nobody: it is dropped.
  if (busy_) return;
  busy_ = true;
  CopyInput();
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
  Reload(refresh);
  if (!error.empty()) ShowError(Q(app::WithFullStop(error)));
}

void TForm1::CopyInput() {
  form_.Edit1.text = Edit1->text().toStdString();
  form_.Edit2.text = Edit2->text().toStdString();
  if (methods_->checkedId() >= 0) form_.RadioGroup1.itemIndex = methods_->checkedId();
}

void TForm1::Reload(Refresh refresh) {
  setWindowTitle(Q(form_.Caption));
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
  if (Memo1->toPlainText().toStdString() != form_.Memo1.text)
    Memo1->setPlainText(Q(form_.Memo1.text));
  Show(Memo1, form_.Memo1.visible);

  menf->setTitle(Q(form_.menf.caption));
  Apply(menn, form_.menn);
  Apply(meno, form_.meno);
  Apply(mens, form_.mens);
  Apply(mensas, form_.mensas);
  Apply(menpr, form_.menpr);
  Apply(menpv, form_.menpv);

  if (refresh == Refresh::kAll) {
    model1_->Reload();
    model2_->Reload();
    StringGrid1->Reload();
    StringGrid2->Reload();
  }
  StringGrid1->ShowCurrent();
  Show(StringGrid1, form_.StringGrid1.visible);
  Show(StringGrid2, form_.StringGrid2.visible);
}

void TForm1::OnEnter() {
  Run([this] { form_.StringGrid1KeyPress(app::kEnterChar); }, Refresh::kControls);
  StringGrid1->EditCurrent();
}

void TForm1::ShowError(const QString& text) {
  QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), text,
                  QMessageBox::Ok, this);
  box.exec();
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (busy_) {
    // The phase is cancelled at its next report; the window closes when asked again.
    closeRequested_ = true;
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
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
  // No default suffix and no overwrite question: the form applies its own ".vlm" rule.
  QFileDialog box(this, QString(), QString(), QtFilter(dialog.filter));
  box.setAcceptMode(QFileDialog::AcceptSave);
  box.setFileMode(QFileDialog::AnyFile);
  box.setOption(QFileDialog::DontConfirmOverwrite);
  if (!dialog.fileName.empty()) box.selectFile(Q(dialog.fileName));
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return false;
  dialog.fileName = box.selectedFiles().constFirst().toStdString();
  return true;
}

bool TForm1::ExecutePrinterSetup() {
  QPrintDialog box(&printer_, this);
  return box.exec() == QDialog::Accepted;
}

void TForm1::PrintTable(const Sheet& grid, int n) { PrintSheet(printer_, grid, n); }

void TForm1::PreviewTable(const Sheet& grid, int n) {
  QPrintPreviewDialog box(&printer_, this);
  // An exception must not leave a slot: it is kept and thrown once the dialog is closed.
  std::string error;
  connect(&box, &QPrintPreviewDialog::paintRequested, this, [&](QPrinter* printer) {
    try {
      PrintSheet(*printer, grid, n);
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
  closeRequested_ = false;
  progress_ = std::make_unique<WorkDialog>(this, Q(form_.Caption), progressDelayMs_);
  // The controls the transition changed before its phase are on screen while it runs.
  Reload(Refresh::kControls);
}

engine::ProgressAnswer TForm1::WorkProgress(std::string_view phase, std::uint64_t done,
                                            std::uint64_t total) {
  if (!progress_) return engine::ProgressAnswer::kGoOn;
  const engine::ProgressAnswer answer = progress_->Update(phase, done, total);
  Reload(Refresh::kControls);
  QCoreApplication::processEvents();
  if (closeRequested_) return engine::ProgressAnswer::kCancel;
  return answer;
}

void TForm1::WorkFinished() { progress_.reset(); }

}  // namespace velmor::qt
