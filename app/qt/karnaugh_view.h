// app/qt/karnaugh_view.h — draws a picture of the printout (a Karnaugh map) on screen, scaled
// to the widget's width and never beyond half its printed size; the widget asks for the height
// that takes (it sits in a scroll area, so a long legend scrolls instead of shrinking the map).
#pragma once

#include <QWidget>

#include "io/print_table.h"

namespace velmor::qt {

class KarnaughView : public QWidget {
  Q_OBJECT

 public:
  explicit KarnaughView(QWidget* parent = nullptr);

  void SetPicture(io::Picture picture);
  [[nodiscard]] const io::Picture& Picture() const { return picture_; }
  // Screen pixels per picture dot at the widget's width (0 without a picture).
  [[nodiscard]] double Scale() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FitHeight();
  io::Picture picture_;
};

}  // namespace velmor::qt
