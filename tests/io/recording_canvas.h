// tests/io/recording_canvas.h — a Canvas that writes every drawing call as one line of text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "io/print_table.h"

namespace velmor::io {

// Lines: "JobTitle <t>", "BeginDoc", "NewPage", "EndDoc", "Pen RRGGBB",
// "Font <family> <points> <style>" (style "plain" or letters of b, i, u, s),
// "TextOut x y <t>", "TextRect l t r b x y <t>", "MoveTo x y", "LineTo x y".
class RecordingCanvas : public Canvas {
 public:
  int dpiX = 600, dpiY = 600;
  PageSize page{4960, 7016};  // A4 at 600 dpi
  int reportedFontSize = 0;   // what FontSize() answers; 0: the size last set
  // TextWidth: this many dots per character (UTF-8 code point), whatever the font; 0: the
  // canvas cannot measure. LineSpacing answers lineSpacing.
  int charWidth = 0;
  int lineSpacing = 0;
  std::vector<std::string> calls;

  int DpiX() const override { return dpiX; }
  int DpiY() const override { return dpiY; }
  PageSize PageDots() const override { return page; }
  void SetJobTitle(std::string_view title) override { Add("JobTitle " + std::string(title)); }
  void BeginDoc() override { Add("BeginDoc"); }
  void NewPage() override { Add("NewPage"); }
  void EndDoc() override { Add("EndDoc"); }
  void SetPenColor(std::uint32_t rgb) override {
    char text[16];
    std::snprintf(text, sizeof text, "Pen %06X", rgb);
    Add(text);
  }
  void SetFont(std::string_view family, int points, FontStyle style) override {
    fontSize_ = points;
    std::string letters = std::string(style.bold ? "b" : "") + (style.italic ? "i" : "") +
                          (style.underline ? "u" : "") + (style.strikeOut ? "s" : "");
    Add("Font " + std::string(family) + " " + std::to_string(points) + " " +
        (letters.empty() ? "plain" : letters));
  }
  int FontSize() const override { return reportedFontSize != 0 ? reportedFontSize : fontSize_; }
  int TextWidth(std::string_view, int, std::string_view text) const override {
    return charWidth * Chars(text);
  }
  int LineSpacing(std::string_view, int) const override { return lineSpacing; }
  static int Chars(std::string_view text) {
    int count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
  }
  void TextOut(int x, int y, std::string_view text) override {
    Add("TextOut " + Join({x, y}) + " " + std::string(text));
  }
  void TextRect(int left, int top, int right, int bottom, int x, int y,
                std::string_view text) override {
    Add("TextRect " + Join({left, top, right, bottom, x, y}) + " " + std::string(text));
  }
  void MoveTo(int x, int y) override { Add("MoveTo " + Join({x, y})); }
  void LineTo(int x, int y) override { Add("LineTo " + Join({x, y})); }

 private:
  static std::string Join(std::initializer_list<int> values) {
    std::string text;
    for (const int v : values) text += (text.empty() ? "" : " ") + std::to_string(v);
    return text;
  }
  void Add(std::string line) { calls.push_back(std::move(line)); }

  int fontSize_ = 0;
};

}  // namespace velmor::io
