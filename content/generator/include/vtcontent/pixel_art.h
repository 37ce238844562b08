// Pictures drawn in code: a canvas of 16-bit pixels (X1R5G5B5, bit 15 set
// for a solid pixel, 0 transparent) with a few shapes and a small pixel font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vtcontent {

// A solid colour from 8-bit components.
constexpr uint32_t Rgb(int r, int g, int b) {
  return 0x8000u | uint32_t((r >> 3) & 31) << 10 | uint32_t((g >> 3) & 31) << 5 | uint32_t((b >> 3) & 31);
}
// The same colour half mixed with what lies below (bit 15 clear); black
// becomes the darkest blue, since 0 is transparent.
constexpr uint32_t Glaze(int r, int g, int b) {
  const uint32_t c = Rgb(r, g, b) & 0x7FFFu;
  return c ? c : 1u;
}
// Black that still draws (0 is transparent).
constexpr uint32_t kInk = Rgb(8, 8, 16);
// The white and the skin tone every picture of the pack draws with.
constexpr uint32_t kWhite = Rgb(248, 248, 248);
constexpr uint32_t kSkin = Rgb(240, 196, 150);

class Canvas {
 public:
  Canvas(int width, int height, uint32_t fill = 0);

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint32_t>& Pixels() const { return pixels_; }
  uint32_t At(int x, int y) const;

  void Set(int x, int y, uint32_t c);
  void Fill(int x, int y, int w, int h, uint32_t c);
  void Frame(int x, int y, int w, int h, uint32_t c, int thickness = 1);
  // A filled rectangle with cut corners and a border.
  void Panel(int x, int y, int w, int h, uint32_t fill, uint32_t border, int radius = 4);
  // Top to bottom from c0 to c1.
  void Gradient(int x, int y, int w, int h, uint32_t c0, uint32_t c1);
  void Disc(int cx, int cy, int r, uint32_t c);
  void Ring(int cx, int cy, int r, int thickness, uint32_t c);
  void Line(int x0, int y0, int x1, int y1, uint32_t c, int thickness = 1);
  // A filled triangle.
  void Triangle(int x0, int y0, int x1, int y1, int x2, int y2, uint32_t c);

  // Text in the 5 x 7 pixel font, each font pixel scale x scale; (x, y) is
  // the top-left corner. Answers the width drawn.
  int Text(int x, int y, const std::string& text, uint32_t c, int scale = 1);
  // Centred on cx, top at y; with a 1-pixel shadow when shadow is not 0.
  void TextCentred(int cx, int y, const std::string& text, uint32_t c, int scale = 1, uint32_t shadow = 0);
  static int TextWidth(const std::string& text, int scale = 1);
  static int TextHeight(int scale = 1) { return 7 * scale; }

  // Every solid pixel of the canvas in colour c; transparent ones stay.
  void Recolour(uint32_t c);
  // A line around every shape: each transparent pixel next to a solid one
  // (left, right, above or below) in colour c.
  void Outline(uint32_t c);
  // Another canvas drawn with its top-left at (x, y); its 0 pixels are skipped.
  void Paste(const Canvas& other, int x, int y);

 private:
  int width_;
  int height_;
  std::vector<uint32_t> pixels_;
};

// A coin, size x size: a disc of face with a rim and a "$" on it.
Canvas CoinPicture(int size, uint32_t face, uint32_t rim);

}  // namespace vtcontent
