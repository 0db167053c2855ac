// app/qt/karnaugh_view.h — draws a picture of the printout (a Karnaugh map) on screen, scaled
// to fit the widget and never beyond half its printed size.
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
  // Screen pixels per picture dot as last drawn (0 before the first paint).
  [[nodiscard]] double Scale() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  io::Picture picture_;
};

}  // namespace velmor::qt
