/*
 * Shows a sheet as a table whose fixed rows and columns stay in place, using four table views on
 * one model: the main view scrolls the ordinary cells, and three frozen views lie over its
 * headers. Rebuild takes sizes and hidden sections from the sheet after a model reset,
 * UpdateFrozenRoom reserves the header space and PlaceFrozen lays the frozen views there. The
 * current cell is written to the sheet by currentChanged and read back by ShowCurrent.
 * SheetDelegate paints the cells, commits text while it is typed and passes Enter and key releases
 * on as signals.
 */
#include "app/qt/sheet_view.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <cstdlib>
#include <map>

#include "app/form.h"

namespace velmor::qt {

namespace {

constexpr int kTextOffset = 2;      // a cell's text starts 2 pixels right of and below its corner
constexpr int kMinColumnWidth = 4;  // a column dragged narrower stays this wide
// A fixed cell's text that is too wide is squeezed across down to this share of its width (the
// variable headers "x10" to "x16" in 20-pixel columns); beyond that it is cut.
constexpr double kMinSqueeze = 0.6;

// The most frequent of `count` sizes: it becomes the views' default section size, so that a
// sheet of uniform rows (65537 of them for n = 16) needs no per-row call at all.
template <typename SizeOf>
int CommonSize(int count, SizeOf sizeOf) {
  std::map<int, int> tally;
  for (int i = 0; i < count; ++i) ++tally[sizeOf(i)];
  int best = 0, bestCount = -1;
  // The map runs from small to large and only a greater count replaces the best, so a tie goes to
  // the smaller size: 20, 20, 64, 64 gives 20. Without any sections the result is 0.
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

// Undo, redo and paste act on the whole table, also while a cell is being edited.
bool IsTableCommand(const QKeyEvent& key) {
  // Tested apart from Redo, whose key bindings depend on the platform and need not include Ctrl+Y.
  const bool ctrlY =
      key.key() == Qt::Key_Y && (key.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
  return key.matches(QKeySequence::Undo) || key.matches(QKeySequence::Redo) ||
         key.matches(QKeySequence::Paste) || ctrlY;
}

}  // namespace

// Translates a Qt key code into the virtual-key number carried by the keyReleased signals; a key
// without an entry gives 0.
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
  // Both ranges are consecutive, so F5 becomes 112 + 4 = 116.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
  return 0;
}

void SheetDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
  QStyleOptionViewItem opt(option);
  initStyleOption(&opt, index);
  const auto* model = qobject_cast<const SheetModel*>(index.model());
  const bool fixed = model && model->IsFixed(index);
  const QPalette& palette = opt.palette;
  // Cell and text colours come from the Active group, so they stay the same when the window loses
  // the focus.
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
  const QRect room = opt.rect.adjusted(kTextOffset, kTextOffset, 0, 0);
  const int needed = QFontMetrics(opt.font).horizontalAdvance(opt.text);
  // In a 20-pixel column the text has 18 pixels: one needing 24 gets 0.75 and is squeezed if the
  // cell is fixed, one needing 36 gets 0.5 and is cut. The lower bound of 1 keeps the factor
  // positive in a column narrower than the offset.
  const double squeeze = needed > room.width() && needed > 0
                             ? static_cast<double>(std::max(room.width(), 1)) / needed
                             : 1.0;
  if (fixed && squeeze < 1.0 && squeeze >= kMinSqueeze) {
    // The origin moves to the text's corner before scaling, so the squeeze leaves the left edge in
    // place. The rectangle has the unsqueezed width and fills the room once scaled; restore()
    // undoes both steps.
    painter->translate(room.left(), room.top());
    painter->scale(squeeze, 1.0);
    painter->drawText(QRect(0, 0, needed, room.height()),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, opt.text);
  } else {
    painter->drawText(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, opt.text);
  }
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
    // textEdited reports typing but not setText, so text put back by setModelData is not committed
    // a second time. The cast is needed because this method is const and emitting the signal is
    // not.
    connect(line, &QLineEdit::textEdited, self, [self, line] { emit self->commitData(line); });
  }
  return editor;
}

void SheetDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                 const QModelIndex& index) const {
  auto* line = qobject_cast<QLineEdit*>(editor);
  if (!line || !model) {
    QStyledItemDelegate::setModelData(editor, model, index);
    return;
  }
  // The model returns false when its writer refuses the text; the editor then goes back to the
  // text the cell holds, so both agree again.
  if (!model->setData(index, line->text(), Qt::EditRole)) {
    setEditorData(editor, index);
    line->selectAll();  // the next key typed replaces it
  }
}

bool SheetDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                              const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (!event || !view || event->type() != QEvent::ToolTip)
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  const QString text = index.data(Qt::DisplayRole).toString();
  // Offers the full text only where it does not fit: 30 pixels of text need 32 with the offset,
  // which is too much for a 31-pixel column. A squeezed header gets the hint too, since its
  // unsqueezed width counts.
  const int needed = kTextOffset + QFontMetrics(view->font()).horizontalAdvance(text);
  if (text.isEmpty() || needed <= option.rect.width()) {
    QToolTip::hideText();
    event->ignore();
    return true;
  }
  QToolTip::showText(event->globalPos(), text, view->viewport(), option.rect);
  return true;
}

bool SheetDelegate::eventFilter(QObject* object, QEvent* event) {
  auto* editor = qobject_cast<QWidget*>(object);
  if (editor && event->type() == QEvent::ShortcutOverride &&
      IsTableCommand(*static_cast<QKeyEvent*>(event))) {
    // The editor would take the key for its own text. Its text is in the sheet already: it
    // closes, and the key, left unaccepted, reaches the window's command for the table.
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    event->ignore();
    return true;
  }
  if (editor && event->type() == QEvent::KeyPress && IsEnter(*static_cast<QKeyEvent*>(event))) {
    // Committing comes before closing, while the editor still holds the text, and enterPressed
    // comes last so that its receivers run after both.
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    emit enterPressed();
    return true;
  }
  if (editor && event->type() == QEvent::KeyRelease) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Holding a key down makes a stream of releases; only the real one is reported. The event
    // stops here either way.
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
    // The style's own minimum would otherwise widen narrow columns and heighten low rows.
    header->setMinimumSectionSize(1);
    header->setHighlightSections(false);
  }
  top_ = MakeFrozen();
  left_ = MakeFrozen();
  corner_ = MakeFrozen();
  // These two show the fixed rows, where column borders can be dragged. Mouse tracking delivers
  // moves without a pressed button, which the cursor change in eventFilter needs.
  for (QTableView* part : {top_, corner_}) {
    part->viewport()->setMouseTracking(true);
    part->viewport()->installEventFilter(this);
  }
  connect(delegate_, &SheetDelegate::enterPressed, this, &SheetView::enterPressed);
  connect(delegate_, &SheetDelegate::keyReleased, this, &SheetView::keyReleased);
  // The frozen views scroll along with the main view, and a wheel turned over them scrolls it.
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, top_->horizontalScrollBar(),
          &QScrollBar::setValue);
  // Linking both directions does not loop, because a scroll bar emits valueChanged only when its
  // value really changes.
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
  // The keyboard focus stays with the main view, so keys and the current cell are handled in one
  // place.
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
  // After the views' own reset handling (connected by setModel).
  connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { resetting_ = true; });
  connect(model, &QAbstractItemModel::modelReset, this, &SheetView::Rebuild);
  Rebuild();
}

namespace {

// Sets every section of `header` from the sheet: the common size as the default, the others
// one by one, and the first `hidden` sections hidden, all others shown.
template <typename SizeOf>
void SetSections(QHeaderView& header, int count, int common, SizeOf sizeOf, int hidden) {
  // A hidden section reports size 0, so all are shown before sizes are compared; the loop ends as
  // soon as none is hidden.
  for (int i = 0; i < count && header.hiddenSectionCount() > 0; ++i)
    if (header.isSectionHidden(i)) header.setSectionHidden(i, false);
  // Gives the sections the common size at once; with widths 31, 31, 31 and 200 only the last then
  // needs its own resize.
  header.setDefaultSectionSize(common);
  for (int i = 0; i < count; ++i) {
    const int size = sizeOf(i);
    if (header.sectionSize(i) != size) header.resizeSection(i, size);
  }
  // Hiding comes last, so that a section keeps its proper size for when it is shown again.
  for (int i = 0; i < hidden && i < count; ++i) header.setSectionHidden(i, true);
}

}  // namespace

// Runs after a model reset and once from SetSheetModel. Sizes are read from the sheet alone, so a
// column width set by dragging, which ResizeColumn gives only to the views, lasts until the next
// rebuild.
void SheetView::Rebuild() {
  if (!model_) return;
  const Sheet& sheet = model_->sheet();
  const int rows = model_->rowCount(), cols = model_->columnCount();
  const auto height = [&](int r) { return sheet.RowHeight(r); };
  const auto width = [&](int c) { return sheet.ColWidth(c); };
  commonHeight_ = CommonSize(rows, height);
  commonWidth_ = CommonSize(cols, width);
  const int fixedRows = model_->FixedRows(), fixedCols = model_->FixedCols();
  // The main view shows only the scrolling cells; the top part hides the fixed columns (the
  // corner shows them), the left part the fixed rows.
  SetSections(*verticalHeader(), rows, commonHeight_, height, fixedRows);
  SetSections(*horizontalHeader(), cols, commonWidth_, width, fixedCols);
  SetSections(*top_->verticalHeader(), rows, commonHeight_, height, 0);
  SetSections(*top_->horizontalHeader(), cols, commonWidth_, width, fixedCols);
  SetSections(*left_->verticalHeader(), rows, commonHeight_, height, fixedRows);
  SetSections(*left_->horizontalHeader(), cols, commonWidth_, width, 0);
  SetSections(*corner_->verticalHeader(), rows, commonHeight_, height, 0);
  SetSections(*corner_->horizontalHeader(), cols, commonWidth_, width, 0);
  top_->setVisible(fixedRows > 0);
  left_->setVisible(fixedCols > 0);
  corner_->setVisible(fixedRows > 0 && fixedCols > 0);
  UpdateFrozenRoom();
  // From here on currentChanged writes to the sheet again. Clearing the flag before the sections
  // are set could let an index change during the rebuild overwrite the position that ShowCurrent
  // is about to restore.
  resetting_ = false;
  ShowCurrent();
}

void SheetView::UpdateFrozenRoom() {
  // Qt's header views keep the room; the frozen views are laid over them (PlaceFrozen).
  const int fixedRows = model_->FixedRows(), fixedCols = model_->FixedCols();
  int topHeight = 0, leftWidth = 0;
  // Measured in the frozen views, since the main view has these rows and columns hidden and would
  // report 0.
  for (int r = 0; r < fixedRows; ++r) topHeight += top_->rowHeight(r);
  for (int c = 0; c < fixedCols; ++c) leftWidth += corner_->columnWidth(c);
  horizontalHeader()->setFixedHeight(topHeight);
  horizontalHeader()->setVisible(fixedRows > 0);
  verticalHeader()->setFixedWidth(leftWidth);
  verticalHeader()->setVisible(fixedCols > 0);
  updateGeometries();
}

void SheetView::ResizeColumn(int col, int width) {
  if (!model_ || col < 0 || col >= model_->columnCount()) return;
  width = std::max(width, kMinColumnWidth);
  // All four views must agree on the width, or the header cells would no longer stand above their
  // columns.
  for (QTableView* view : {static_cast<QTableView*>(this), top_, left_, corner_}) {
    QHeaderView& header = *view->horizontalHeader();
    // A hidden section keeps its size for when it is shown; resizing would show it.
    if (header.isSectionHidden(col)) {
      header.setSectionHidden(col, false);
      header.resizeSection(col, width);
      header.setSectionHidden(col, true);
    } else {
      header.resizeSection(col, width);
    }
  }
  UpdateFrozenRoom();
}

int SheetView::FittingWidth(int col) const {
  if (!model_) return 0;
  const QFontMetrics metrics(font());
  int widest = 0;
  // Reads every row, not only those in sight, so the cost grows with the sheet.
  for (int r = 0; r < model_->rowCount(); ++r)
    widest = std::max(
        widest, metrics.horizontalAdvance(model_->index(r, col).data(Qt::DisplayRole).toString()));
  // Leaves the offset free on both sides: a widest text of 57 pixels gives 61. An empty column
  // gives 4, just the minimum width.
  return widest + 2 * kTextOffset;
}

// Finds the visible column whose right border lies within 3 pixels of x, or -1. With 31-pixel
// columns and nothing scrolled, x = 33 gives column 0, while x = 40 skips the border at 31 and
// stops at the one at 62.
int SheetView::BorderAt(const QTableView& part, int x) const {
  constexpr int kGrip = 3;
  const int cols = model_ ? model_->columnCount() : 0;
  for (int c = 0; c < cols; ++c) {
    if (part.isColumnHidden(c)) continue;
    const int right = part.columnViewportPosition(c) + part.columnWidth(c);
    if (std::abs(x - right) <= kGrip) return c;
    if (right > x + kGrip) break;
  }
  return -1;
}

bool SheetView::eventFilter(QObject* object, QEvent* event) {
  QTableView* part = object == top_->viewport()      ? top_
                     : object == corner_->viewport() ? corner_
                                                     : nullptr;
  if (!part) return QTableView::eventFilter(object, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const int col = BorderAt(*part, mouse->position().toPoint().x());
      if (mouse->button() != Qt::LeftButton || col < 0) break;
      dragCol_ = col;
      // The global position and the width at the press are the fixed base of the drag: a column of
      // 31 pixels moved 10 to the right becomes 41, whatever steps the mouse took between.
      dragStartX_ = mouse->globalPosition().toPoint().x();
      dragStartWidth_ = part->columnWidth(col);
      return true;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (dragCol_ >= 0) {
        ResizeColumn(dragCol_,
                     dragStartWidth_ + mouse->globalPosition().toPoint().x() - dragStartX_);
        return true;
      }
      if (BorderAt(*part, mouse->position().toPoint().x()) >= 0)
        part->viewport()->setCursor(Qt::SplitHCursor);
      else
        part->viewport()->unsetCursor();
      break;
    }
    case QEvent::MouseButtonRelease:
      if (dragCol_ >= 0) {
        dragCol_ = -1;
        return true;
      }
      break;
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const int col = BorderAt(*part, mouse->position().toPoint().x());
      if (col < 0) break;
      ResizeColumn(col, FittingWidth(col));
      return true;
    }
    default:
      break;
  }
  return QTableView::eventFilter(object, event);
}

void SheetView::ShowCurrent() {
  if (!model_) return;
  const Sheet& sheet = model_->sheet();
  const QModelIndex index = model_->index(sheet.Row(), sheet.Col());
  // Setting the same index again would drop a selection the user has made around the current cell.
  if (!index.isValid() || index == currentIndex()) return;
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void SheetView::keyPressEvent(QKeyEvent* event) {
  // Enter is only announced, not passed to QTableView; while an editor is open, the delegate sends
  // its own signal instead.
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
  // During a reset the view drops its current cell, which must not reach the sheet: its row and
  // column are what ShowCurrent goes back to.
  if (!model_ || resetting_ || !current.isValid()) return;
  Sheet& sheet = model_->sheet();
  sheet.SetRow(current.row());
  sheet.SetCol(current.column());
}

void SheetView::updateGeometries() {
  // The base class sets the header geometry that PlaceFrozen copies, so it goes first.
  QTableView::updateGeometries();
  PlaceFrozen();
}

void SheetView::PlaceFrozen() {
  if (!top_) return;  // called by the base class before the frozen views exist
  const QRect across = horizontalHeader()->geometry();
  const QRect down = verticalHeader()->geometry();
  top_->setGeometry(across);
  left_->setGeometry(down);
  // The corner takes its column span from the vertical header and its row span from the horizontal
  // one, filling the place where neither header reaches.
  corner_->setGeometry(down.x(), across.y(), down.width(), across.height());
  for (QTableView* view : {top_, left_, corner_}) view->raise();
  top_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
  left_->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

}  // namespace velmor::qt
