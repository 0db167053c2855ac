/*
 * Paints an io::Picture in a widget by multiplying its dot coordinates by one factor, taken from
 * the current width. SetPicture stores the picture and resizeEvent reacts to a new width; both go
 * through FitHeight, so the minimum height follows the factor. paintEvent works out the same
 * factor again, draws the lines first and puts the labels on top.
 */
#include "app/qt/karnaugh_view.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <utility>

#include "app/qt/qt_canvas.h"

namespace velmor::qt {
namespace {

constexpr double kLargest = 0.5;  // at most half the printed size: a cell of 50 pixels
constexpr int kMargin = 6;
constexpr double kFontDots = 46.0;  // the cells' 11 pt at 300 dpi

QColor Colour(std::uint32_t rgb) {
  return {static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
          static_cast<int>(rgb & 0xFF)};
}

}  // namespace

KarnaughView::KarnaughView(QWidget* parent) : QWidget(parent) {
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
}

void KarnaughView::SetPicture(io::Picture picture) {
  picture_ = std::move(picture);
  FitHeight();
  updateGeometry();
  update();
}

double KarnaughView::Scale() const {
  if (picture_.width <= 0 || picture_.height <= 0) return 0;
  // A widget 612 pixels wide leaves 600 between the margins; a picture of 2400 dots then gets
  // 0.25, while one of 1000 dots is held at 0.5.
  const double across = (width() - 2.0 * kMargin) / picture_.width;
  return std::max(0.0, std::min(across, kLargest));
}

void KarnaughView::FitHeight() {
  setMinimumHeight(static_cast<int>(picture_.height * Scale()) + 2 * kMargin);
}

void KarnaughView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitHeight();
}

QSize KarnaughView::sizeHint() const {
  return {static_cast<int>(picture_.width * 0.35) + 2 * kMargin,
          static_cast<int>(picture_.height * 0.35) + 2 * kMargin};
}

QSize KarnaughView::minimumSizeHint() const { return {80, minimumHeight()}; }

void KarnaughView::paintEvent(QPaintEvent*) {
  const double scale = Scale();
  if (scale <= 0) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.translate(kMargin, kMargin);
  for (const io::Picture::Line& line : picture_.lines) {
    // Only the coordinates are scaled, not the painter, so a line stays one pixel wide at any
    // factor.
    painter.setPen(QPen(Colour(line.rgb), 1));
    painter.drawLine(QPointF(line.x0 * scale, line.y0 * scale),
                     QPointF(line.x1 * scale, line.y1 * scale));
  }
  QFont font(InstalledFamily("Courier New"));
  // At a factor of 0.25 this gives 11 pixels; at 6 the text stops shrinking with the map.
  font.setPixelSize(std::max(6, static_cast<int>(kFontDots * scale)));
  painter.setFont(font);
  const int ascent = QFontMetrics(font).ascent();
  for (const io::Picture::Label& label : picture_.labels) {
    painter.setPen(Colour(label.rgb));
    painter.drawText(QPointF(label.x * scale, label.y * scale + ascent),
                     QString::fromStdString(label.text));
  }
}

}  // namespace velmor::qt
