// app/qt/tform1_parts.h — what the files of TForm1 share: the places of the controls as the
// window was laid out, its fonts, and small helpers of drawing the model. Only app/qt/tform1*.cpp
// and app/qt/startup.cpp include it.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <string>

namespace velmor::qt {

// Places in the client area (left, top, width, height), as the window was laid out.
inline constexpr QRect kWindowFrame{276, 139, 732, 627};  // outer frame on the screen
inline constexpr QRect kLabel1{256, 128, 100, 13};
inline constexpr QRect kEdit1{256, 144, 49, 21};
inline constexpr QRect kLabel2{256, 184, 80, 13};
inline constexpr QRect kEdit2{256, 200, 49, 21};
inline constexpr QRect kStringGrid1{8, 8, 705, 489};
inline constexpr QRect kButton1{456, 512, 75, 25};
inline constexpr QRect kButton2{232, 512, 75, 25};
inline constexpr QRect kRadioGroup1{288, 440, 185, 57};
inline constexpr int kMaxSearchSeconds = 24 * 3600;  // the longest time limit one can set
inline constexpr int kPanelGap = 7;  // between the screens, the method choice and the buttons
inline constexpr int kRadioItemLeft = 8;

inline constexpr const char* kWindowFont = "MS Sans Serif";
inline constexpr int kWindowFontPixels = 11;
inline constexpr const char* kGridFont = "Courier New";
inline constexpr int kGrid1FontPixels = 15;
inline constexpr int kGrid2FontPixels = 16;

inline QString Q(const std::string& text) { return QString::fromStdString(text); }

inline QFont PixelFont(const char* family, int pixels) {
  QFont font{QString::fromLatin1(family)};
  font.setPixelSize(pixels);
  return font;
}

// "velmor file|*.vlm" -> "velmor file (*.vlm)"; pairs of description and pattern.
inline QString QtFilter(const std::string& filter) {
  const QStringList parts = Q(filter).split(u'|');
  QStringList entries;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    entries << parts[i] + QStringLiteral(" (") + parts[i + 1] + u')';
  return entries.join(QStringLiteral(";;"));
}

inline void Show(QWidget* widget, bool visible) {
  if (widget->isVisibleTo(widget->parentWidget()) != visible) widget->setVisible(visible);
}

}  // namespace velmor::qt
