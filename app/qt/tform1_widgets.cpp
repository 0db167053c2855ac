/*
 * Builds the window's widgets, nests them in layouts and splitters and ties the sheets to their
 * models. CreateWidgets runs the steps in a fixed order, since the layout needs the pages, buttons
 * and group box to exist, and the models need the sheet views. Most texts and the visibility are
 * not set here; Reload takes them from form_. The widgets belong to their Qt parents and are
 * deleted with the window. The k... rectangles hold places in the client area, which the code
 * turns into margins, offsets and gaps.
 */
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRect>
#include <QScrollArea>
#include <QStatusBar>
#include <QVBoxLayout>

#include "app/qt/tform1.h"
#include "app/qt/tform1_parts.h"

namespace velmor::qt {

void TForm1::CreateWidgets() {
  auto* client = new QWidget(this);
  setCentralWidget(client);

  CreateNumbersPage(client);
  StringGrid1 = new SheetView(client);
  CreateResultPanel(client);
  Button1 = new QPushButton(client);
  Button2 = new QPushButton(client);
  RadioGroup1 = new QGroupBox(client);
  Button1->setFixedSize(kButton1.size());
  Button2->setFixedSize(kButton2.size());
  RadioGroup1->setFixedSize(kRadioGroup1.size());
  LayOutScreens(client);
  CreateSheetModels();

  // Return on a focused button presses it; Return elsewhere on the screen presses Next
  // (eventFilter), except in the truth table, where it walks through the cells.
  for (QPushButton* button : {Button1, Button2}) {
    button->setAutoDefault(true);
    button->setDefault(false);
  }
  CreateMethodChoice();
  for (QPlainTextEdit* memo : {Memo1, Memo2}) {
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A caret the arrow keys move, as a click does: on a term it highlights it on the map.
    memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  }
  // Needs the widgets to exist already. These filters stay in place, apart from the
  // application-wide one that lives only during a phase.
  for (QWidget* widget : NextOnReturn()) widget->installEventFilter(this);
  statusBar()->setSizeGripEnabled(false);
}

void TForm1::CreateNumbersPage(QWidget* client) {
  // Step 1: the number fields at their places on a page of their own.
  numbersPage = new QWidget(client);
  Label1 = new QLabel(numbersPage);
  Label2 = new QLabel(numbersPage);
  Edit1 = new QLineEdit(numbersPage);
  Edit2 = new QLineEdit(numbersPage);
  // The layout puts the page at this corner of the client area, so taking it off keeps the
  // designed places: Label1 at (256, 128) goes to (248, 120) on the page and appears at (256, 128)
  // again.
  const QPoint page = kStringGrid1.topLeft();
  Label1->setGeometry(kLabel1.translated(-page));
  Label2->setGeometry(kLabel2.translated(-page));
  Edit1->setGeometry(kEdit1.translated(-page));
  Edit2->setGeometry(kEdit2.translated(-page));
  const QRect fields = kLabel1 | kEdit1 | kLabel2 | kEdit2;
  // Children placed by hand give the page no size, so it is set to reach their far corner: right
  // edge 355 and bottom 220 give 348 by 213.
  numbersPage->setMinimumSize(fields.right() + 1 - page.x(), fields.bottom() + 1 - page.y());
}

// The outer splitter has the sheet and the map side by side on top and the two texts side by side
// below.
void TForm1::CreateResultPanel(QWidget* client) {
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
  // The map is fitted to the width of the view, so only a vertical scroll bar may be needed.
  mapScroll->setWidgetResizable(true);
  mapScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mapScroll->setFocusPolicy(Qt::NoFocus);
  auto* mapLayout = new QVBoxLayout(karnaughPanel);
  mapLayout->setContentsMargins(0, 0, 0, 0);
  mapLayout->setSpacing(2);
  mapLayout->addWidget(KarnaughFunctions);
  mapLayout->addWidget(mapScroll, 1);
  KarnaughFunctions->setToolTip(QStringLiteral("Карта Карно функции"));
  // For a widget already in a splitter, addWidget moves it to the end, so these calls fix the
  // order. PlaceResultPanel counts on it: its sizes are given as sheet then map, Memo1 then Memo2,
  // top then texts.
  resultTexts->addWidget(Memo1);
  resultTexts->addWidget(Memo2);
  resultTop->addWidget(StringGrid2);
  resultTop->addWidget(karnaughPanel);
  resultTop->setChildrenCollapsible(false);
  // When the window grows, the added width goes to the sheet and the map keeps its own.
  resultTop->setStretchFactor(0, 1);
  resultTop->setStretchFactor(1, 0);
  resultPanel->addWidget(resultTop);
  resultPanel->addWidget(resultTexts);
  resultPanel->setChildrenCollapsible(false);
  resultTexts->setChildrenCollapsible(false);
}

void TForm1::LayOutScreens(QWidget* client) {
  // The screens share one place that grows with the window; under it the method choice (step 3)
  // and the buttons, kept at the bottom and centred as they were designed.
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(kStringGrid1.left(), kStringGrid1.top(), kStringGrid1.left(),
                             kStringGrid1.left());
  layout->setSpacing(kPanelGap);
  auto* screens = new QGridLayout;
  screens->setContentsMargins(0, 0, 0, 0);
  // The three screens lie in one cell, so the visibility set by Reload decides which is seen. The
  // alignment keeps this page at its own size in the corner instead of stretching it.
  screens->addWidget(numbersPage, 0, 0, Qt::AlignLeft | Qt::AlignTop);
  screens->addWidget(StringGrid1, 0, 0);
  screens->addWidget(resultPanel, 0, 0);
  layout->addLayout(screens, 1);
  // QRect::right is the last pixel inside, hence the + 1: (8 + 712 + 1) / 2 gives 360.
  const int centre = (kStringGrid1.left() + kStringGrid1.right() + 1) / 2;
  // Each row centred, then moved right by as much as its design puts it right of the middle.
  auto* choice = new QHBoxLayout;
  choice->setSpacing(0);
  choice->addStretch(1);
  // Doubled, because the equal stretches on both sides share the spacing: the group's middle is at
  // 288 + 92 = 380, 20 right of the centre, and a spacing of 40 moves it by 20.
  choice->addSpacing(2 * (kRadioGroup1.left() + kRadioGroup1.width() / 2 - centre));
  choice->addWidget(RadioGroup1);
  choice->addStretch(1);
  layout->addLayout(choice);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(0);
  buttons->addStretch(1);
  // The pair spans 232 to 530, so its middle is 381 and a spacing of 42 moves it 21 to the right.
  buttons->addSpacing(2 * ((kButton2.left() + kButton1.right() + 1) / 2 - centre));
  buttons->addWidget(Button2);
  // The free pixels between the buttons as designed: 456 - 306 - 1 = 149.
  buttons->addSpacing(kButton1.left() - kButton2.right() - 1);
  buttons->addWidget(Button1);
  buttons->addStretch(1);
  layout->addLayout(buttons);
}

void TForm1::CreateSheetModels() {
  StringGrid1->setFont(PixelFont(kGridFont, kGrid1FontPixels));
  StringGrid2->setFont(PixelFont(kGridFont, kGrid2FontPixels));
  // In the truth table typing a character starts an editor at once; the result sheet is only read.
  StringGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed |
                               QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::DoubleClicked);
  StringGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The models belong to the window, not to the views, and show changes of the form's cells when
  // Reload syncs them.
  model1_ = new SheetModel(form_.StringGrid1, /*editable=*/true, this);
  model2_ = new SheetModel(form_.StringGrid2, /*editable=*/false, this);
  StringGrid1->SetSheetModel(model1_);
  StringGrid2->SetSheetModel(model2_);
}

// The radio buttons are made once from the form's items; later reloads change only the title, the
// checked item and the visibility.
void TForm1::CreateMethodChoice() {
  methods_ = new QButtonGroup(this);
  auto* items = new QVBoxLayout(RadioGroup1);
  items->setContentsMargins(kRadioItemLeft, 0, kRadioItemLeft, 0);
  items->setSpacing(0);
  for (int i = 0; i < static_cast<int>(form_.RadioGroup1.items.size()); ++i) {
    auto* item =
        new QRadioButton(Q(form_.RadioGroup1.items[static_cast<std::size_t>(i)]), RadioGroup1);
    items->addWidget(item);
    // The id is the item's index, so checkedId and itemIndex can be exchanged directly; checkedId
    // gives -1 while nothing is chosen, which CopyInput skips.
    methods_->addButton(item, i);
  }
}

}  // namespace velmor::qt
