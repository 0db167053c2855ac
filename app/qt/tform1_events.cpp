#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QRect>
#include <QScreen>
#include <QStatusBar>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <limits>
#include <string>

#include "app/clipboard.h"
#include "app/error_text.h"
#include "app/full_stop.h"
#include "app/qt/tform1.h"
#include "app/qt/tform1_parts.h"
#include "workspace/app_error.h"

namespace velmor::qt {

void TForm1::Run(const std::function<void()>& handler) {
  // An event that arrives while a phase lets Qt process events waits for nobody: it is dropped.
  if (busy_) return;
  busy_ = true;
  workCancelled_ = false;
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
  // "Отмена" in the work dialog is the user's own choice, not an error: a plain note in the
  // status bar.
  if (workCancelled_ && error == msg::kCancelled) {
    statusBar()->showMessage(Q(app::WithFullStop(error)));
    error.clear();
  }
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

void TForm1::SetSearchTimeLimit(double seconds) {
  form_.searchTimeLimit = std::chrono::duration<double>(std::max(seconds, 0.0));
}

void TForm1::AskSearchTimeLimit() {
  if (busy_) return;
  bool ok = false;
  const int seconds = QInputDialog::getInt(
      this, Q(form_.Caption),
      QStringLiteral("Сколько секунд может идти поиск варианта ДНФ (0 — без ограничения)?\n"
                     "Когда время выйдет, будет показан лучший найденный вариант."),
      static_cast<int>(form_.searchTimeLimit.count()), 0, kMaxSearchSeconds, 1, &ok);
  if (!ok) return;
  SetSearchTimeLimit(seconds);
  emit searchTimeLimitChanged(seconds);
}

void TForm1::OnEnter() {
  // Return moves on without opening an editor: the next key typed starts one, and Ctrl+Z or
  // Ctrl+V reach the table at once.
  Run([this] { form_.StringGrid1KeyPress(app::kEnterChar); });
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

}  // namespace velmor::qt
