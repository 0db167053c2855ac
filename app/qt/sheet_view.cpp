#include "app/qt/sheet_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <map>

#include "app/form.h"

namespace velmor::qt {

namespace {

// The most frequent of `count` sizes: it becomes the views' default section size, so that a
// sheet of uniform rows (65537 of them for n = 16) needs no per-row call at all.
template <typename SizeOf>
int CommonSize(int count, SizeOf sizeOf) {
  std::map<int, int> tally;
  for (int i = 0; i < count; ++i) ++tally[sizeOf(i)];
  int best = 0, bestCount = -1;
  for (const auto& [size, n] : tally) {
    if (n > bestCount) {
      best = size;
      bestCount = n;
    }
  }
  return best;
}

bool IsEnter(const QKeyEvent& key) {
  return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

}  // namespace

int ToVirtualKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_End:
      return app::kVkEnd;
    case Qt::Key_Home:
      return app::kVkHome;
    case Qt::Key_Left:
      return app::kVkLeft;
    case Qt::Key_Up:
      return app::kVkUp;
    case Qt::Key_Right:
      return app::kVkRight;
    case Qt::Key_Down:
      return app::kVkDown;
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
      return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Shift:
      return 16;
    case Qt::Key_Control:
      return 17;
    case Qt::Key_Alt:
      return 18;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Space:
      return 32;
    case Qt::Key_PageUp:
      return 33;
    case Qt::Key_PageDown:
      return 34;
    case Qt::Key_Insert:
      return 45;
    case Qt::Key_Delete:
      return 46;
    default:
      break;
  }
  if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
    return qtKey;  // the same codes as the virtual keys of digits and letters
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
  return 0;
}

void SheetDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
  constexpr int kTextOffset = 2;
  QStyleOptionViewItem opt(option);
  initStyleOption(&opt, index);
  const auto* model = qobject_cast<const SheetModel*>(index.model());
  const bool fixed = model && model->IsFixed(index);
  const QPalette& palette = opt.palette;
  QColor text = palette.color(QPalette::Active, QPalette::Text);
  painter->save();
  painter->setClipRect(opt.rect);
  if (fixed) {
    painter->fillRect(opt.rect, palette.brush(QPalette::Active, QPalette::Button));
    text = palette.color(QPalette::Active, QPalette::ButtonText);
  } else if (opt.state & QStyle::State_Selected) {
    painter->fillRect(opt.rect, palette.brush(QPalette::Active, QPalette::Highlight));
    text = palette.color(QPalette::Active, QPalette::HighlightedText);
  }
  painter->setFont(opt.font);
  painter->setPen(text);
  painter->drawText(opt.rect.adjusted(kTextOffset, kTextOffset, 0, 0),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, opt.text);
  if (opt.state & QStyle::State_HasFocus) {
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(opt);
    focus.backgroundColor = palette.color(QPalette::Highlight);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : nullptr;
    if (style) style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
  }
  painter->restore();
}

QWidget* SheetDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
  QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
  if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    line->setFrame(false);
    // Like the grid's own editor: the cell holds every keystroke, not only the final text.
    auto* self = const_cast<SheetDelegate*>(this);
    connect(line, &QLineEdit::textEdited, self, [self, line] { emit self->commitData(line); });
  }
  return editor;
}

bool SheetDelegate::eventFilter(QObject* object, QEvent* event) {
  auto* editor = qobject_cast<QWidget*>(object);
  if (editor && event->type() == QEvent::KeyPress && IsEnter(*static_cast<QKeyEvent*>(event))) {
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    emit enterPressed();
    return true;
  }
  if (editor && event->type() == QEvent::KeyRelease) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!key->isAutoRepeat()) emit keyReleased(ToVirtualKey(key->key()));
    return true;
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

SheetView::SheetView(QWidget* parent) : QTableView(parent), delegate_(new SheetDelegate(this)) {
  setItemDelegate(delegate_);
  setTabKeyNavigation(false);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  // By pixels: the hidden fixed sections then take no room on the scroll bars.
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setMinimumSectionSize(1);
    header->setHighlightSections(false);
  }
  top_ = MakeFrozen();
  left_ = MakeFrozen();
  corner_ = MakeFrozen();
  connect(delegate_, &SheetDelegate::enterPressed, this, &SheetView::enterPressed);
  connect(delegate_, &SheetDelegate::keyReleased, this, &SheetView::keyReleased);
  // The frozen views scroll along with the main view, and a wheel turned over them scrolls it.
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, top_->horizontalScrollBar(),
          &QScrollBar::setValue);
  connect(top_->horizontalScrollBar(), &QScrollBar::valueChanged, horizontalScrollBar(),
          &QScrollBar::setValue);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, left_->verticalScrollBar(),
          &QScrollBar::setValue);
  connect(left_->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(),
          &QScrollBar::setValue);
  // A frozen view may learn its range only after the main view scrolled.
  connect(top_->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
          [this] { top_->horizontalScrollBar()->setValue(horizontalScrollBar()->value()); });
  connect(left_->verticalScrollBar(), &QScrollBar::rangeChanged, this,
          [this] { left_->verticalScrollBar()->setValue(verticalScrollBar()->value()); });
}

QTableView* SheetView::MakeFrozen() {
  auto* view = new QTableView(this);
  view->setFocusPolicy(Qt::NoFocus);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionMode(QAbstractItemView::NoSelection);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setFrameShape(QFrame::NoFrame);
  view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->setWordWrap(false);
  view->setItemDelegate(new SheetDelegate(view));
  view->horizontalHeader()->hide();
  view->verticalHeader()->hide();
  for (QHeaderView* header : {view->horizontalHeader(), view->verticalHeader()}) {
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setMinimumSectionSize(1);
  }
  view->hide();
  return view;
}

void SheetView::SetSheetModel(SheetModel* model) {
  model_ = model;
  setModel(model);
  for (QTableView* view : {top_, left_, corner_}) view->setModel(model);
  Reload();
}

void SheetView::ApplySizes(QTableView& view) const {
  const Sheet& sheet = model_->sheet();
  QHeaderView& rows = *view.verticalHeader();
  QHeaderView& cols = *view.horizontalHeader();
  rows.setDefaultSectionSize(commonHeight_);
  cols.setDefaultSectionSize(commonWidth_);
  for (int r = 0; r < sheet.RowCount(); ++r)
    if (sheet.RowHeight(r) != commonHeight_) rows.resizeSection(r, sheet.RowHeight(r));
  for (int c = 0; c < sheet.ColCount(); ++c)
    if (sheet.ColWidth(c) != commonWidth_) cols.resizeSection(c, sheet.ColWidth(c));
}

void SheetView::Reload() {
  if (!model_) return;
  const Sheet& sheet = model_->sheet();
  commonHeight_ = CommonSize(sheet.RowCount(), [&](int r) { return sheet.RowHeight(r); });
  commonWidth_ = CommonSize(sheet.ColCount(), [&](int c) { return sheet.ColWidth(c); });
  for (QTableView* view : {static_cast<QTableView*>(this), top_, left_, corner_}) ApplySizes(*view);

  const int fixedRows = sheet.FixedRows(), fixedCols = sheet.FixedCols();
  int topHeight = 0, leftWidth = 0;
  for (int r = 0; r < fixedRows; ++r) {
    setRowHidden(r, true);
    left_->setRowHidden(r, true);
    topHeight += sheet.RowHeight(r);
  }
  for (int c = 0; c < fixedCols; ++c) {
    setColumnHidden(c, true);
    top_->setColumnHidden(c, true);
    leftWidth += sheet.ColWidth(c);
  }
  // Qt's header views keep the room; the frozen views are laid over them (PlaceFrozen).
  horizontalHeader()->setFixedHeight(topHeight);
  horizontalHeader()->setVisible(fixedRows > 0);
  verticalHeader()->setFixedWidth(leftWidth);
  verticalHeader()->setVisible(fixedCols > 0);
  top_->setVisible(fixedRows > 0);
  left_->setVisible(fixedCols > 0);
  corner_->setVisible(fixedRows > 0 && fixedCols > 0);
  updateGeometries();
  ShowCurrent();
}

void SheetView::ShowCurrent() {
  if (!model_) return;
  const Sheet& sheet = model_->sheet();
  const QModelIndex index = model_->index(sheet.Row(), sheet.Col());
  if (!index.isValid() || index == currentIndex()) return;
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void SheetView::EditCurrent() {
  const QModelIndex index = currentIndex();
  if (index.isValid() && (model_->flags(index) & Qt::ItemIsEditable)) edit(index);
}

void SheetView::keyPressEvent(QKeyEvent* event) {
  if (IsEnter(*event)) {
    emit enterPressed();
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void SheetView::keyReleaseEvent(QKeyEvent* event) {
  if (!event->isAutoRepeat()) emit keyReleased(ToVirtualKey(event->key()));
  QTableView::keyReleaseEvent(event);
}

void SheetView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (!model_ || !current.isValid()) return;
  Sheet& sheet = model_->sheet();
  sheet.SetRow(current.row());
  sheet.SetCol(current.column());
}

void SheetView::updateGeometries() {
  QTableView::updateGeometries();
  PlaceFrozen();
}

void SheetView::PlaceFrozen() {
  if (!top_) return;  // called by the base class before the frozen views exist
  const QRect across = horizontalHeader()->geometry();
  const QRect down = verticalHeader()->geometry();
  top_->setGeometry(across);
  left_->setGeometry(down);
  corner_->setGeometry(down.x(), across.y(), down.width(), across.height());
  for (QTableView* view : {top_, left_, corner_}) view->raise();
  top_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
  left_->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

}  // namespace velmor::qt
