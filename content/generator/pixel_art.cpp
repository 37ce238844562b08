/*
 * Draws shapes and text into a grid of pixels in which 0 means empty and every other value is a
 * colour. The shapes, the text and Paste all end in Set, which drops whatever falls outside, so
 * callers may draw across the edges. Nothing is blended: a later shape replaces an earlier one, so
 * backgrounds must be drawn first. Recolour, Outline and Paste depend on 0 staying reserved for
 * empty pixels.
 */
#include <vtcontent/pixel_art.h>

#include <algorithm>
#include <cstdlib>

namespace vtcontent {

namespace {

// Each row must hold five characters, because Text reads columns 0 to 4 without looking for the
// string's end.
struct Glyph {
  char c;
  const char* rows[7];
};

// 5 x 7 glyphs, '#' a pixel.
const Glyph kFont[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {':', {"     ", "  #  ", "  #  ", "     ", "  #  ", "  #  ", "     "}},
    {'/', {"     ", "    #", "   # ", "  #  ", " #   ", "#    ", "     "}},
    {',', {"     ", "     ", "     ", "     ", "  #  ", "  #  ", " #   "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
    {'?', {" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'+', {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},
    {'$', {"  #  ", " ####", "# #  ", " ### ", "  # #", "#### ", "  #  "}},
    {'\'', {"  #  ", "  #  ", " #   ", "     ", "     ", "     ", "     "}},
    {' ', {"     ", "     ", "     ", "     ", "     ", "     ", "     "}},
};

// Small letters share the capitals' glyphs. A character without a glyph gives null, which the
// caller must check.
const Glyph* Find(char c) {
  if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  for (const Glyph& g : kFont)
    if (g.c == c) return &g;
  return nullptr;
}

}  // namespace

// Neither size may be negative, since the conversion to size_t would turn it into a huge count.
Canvas::Canvas(int width, int height, uint32_t fill)
    : width_(width), height_(height), pixels_(size_t(width) * size_t(height), fill) {}

// Outside the canvas reads as empty, which lets Outline look at neighbours without checks of its
// own.
uint32_t Canvas::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[size_t(y) * size_t(width_) + size_t(x)];
}

void Canvas::Set(int x, int y, uint32_t c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[size_t(y) * size_t(width_) + size_t(x)] = c;
}

// A width or height of zero or less draws nothing; Panel needs this when its corner cuts use up a
// whole row.
void Canvas::Fill(int x, int y, int w, int h, uint32_t c) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Set(i, j, c);
}

void Canvas::Frame(int x, int y, int w, int h, uint32_t c, int t) {
  Fill(x, y, w, t, c);
  Fill(x, y + h - t, w, t, c);
  Fill(x, y, t, h, c);
  Fill(x + w - t, y, t, h, c);
}

// Draws the whole shape in the border colour, then a smaller one in the fill colour over it, which
// leaves a border two pixels thick. The corners are cut diagonally: with radius 3 the top rows
// lose 3, 2 and 1 pixels at each end, and the bottom rows mirror them.
void Canvas::Panel(int x, int y, int w, int h, uint32_t fill, uint32_t border, int radius) {
  auto shape = [this](int sx, int sy, int sw, int sh, int r, uint32_t c) {
    for (int j = 0; j < sh; ++j) {
      int cut = 0;
      if (j < r) cut = r - j;
      if (sh - 1 - j < r) cut = r - (sh - 1 - j);
      Fill(sx + cut, sy + j, sw - 2 * cut, 1, c);
    }
  };
  shape(x, y, w, h, radius, border);
  shape(x + 2, y + 2, w - 4, h - 4, radius > 1 ? radius - 1 : 0, fill);
}

void Canvas::Gradient(int x, int y, int w, int h, uint32_t c0, uint32_t c1) {
  for (int j = 0; j < h; ++j) {
    // t runs from 0 to 256, so the last row is exactly c1; a single row takes c0 and avoids a
    // division by zero. With h = 3, t is 0, 128 and 256, and a channel going from 0 to 31 is 15 in
    // the middle row.
    int t = h > 1 ? j * 256 / (h - 1) : 0;
    auto mix = [t](uint32_t a, uint32_t b, int shift) {
      int va = int(a >> shift) & 31, vb = int(b >> shift) & 31;
      return uint32_t((va * (256 - t) + vb * t) / 256) << shift;
    };
    // Each channel has five bits. The top bit keeps even black nonzero, so it doesn't count as
    // empty.
    uint32_t c = 0x8000u | mix(c0, c1, 10) | mix(c0, c1, 5) | mix(c0, c1, 0);
    Fill(x, y + j, w, 1, c);
  }
}

// The extra r / 2 rounds the outline. For r = 3 the limit is 10 instead of 9, so the top row gets
// three pixels rather than a single one.
void Canvas::Disc(int cx, int cy, int r, uint32_t c) {
  for (int j = -r; j <= r; ++j)
    for (int i = -r; i <= r; ++i)
      if (i * i + j * j <= r * r + r / 2) Set(cx + i, cy + j, c);
}

// Shares Disc's outer limit, so a ring of the same radius covers the disc's edge exactly.
void Canvas::Ring(int cx, int cy, int r, int t, uint32_t c) {
  for (int j = -r; j <= r; ++j)
    for (int i = -r; i <= r; ++i) {
      int d = i * i + j * j;
      if (d <= r * r + r / 2 && d >= (r - t) * (r - t)) Set(cx + i, cy + j, c);
    }
}

void Canvas::Line(int x0, int y0, int x1, int y1, uint32_t c, int t) {
  int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  // One step for each pixel of the longer axis leaves no gaps. From (0, 0) to (4, 2) there are 4
  // steps and y goes 0, 0, 1, 1, 2. Equal end points give zero steps and one dot.
  int steps = std::max(dx, dy);
  for (int s = 0; s <= steps; ++s) {
    int x = steps ? x0 + (x1 - x0) * s / steps : x0;
    int y = steps ? y0 + (y1 - y0) * s / steps : y0;
    Fill(x - t / 2, y - t / 2, t, t, c);
  }
}

void Canvas::Triangle(int x0, int y0, int x1, int y1, int x2, int y2, uint32_t c) {
  int minX = std::min({x0, x1, x2}), maxX = std::max({x0, x1, x2});
  int minY = std::min({y0, y1, y2}), maxY = std::max({y0, y1, y2});
  // The sign tells on which side of the edge from a to b the point p lies; 0 is on the edge.
  auto side = [](int ax, int ay, int bx, int by, int px, int py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
  };
  for (int y = minY; y <= maxY; ++y)
    for (int x = minX; x <= maxX; ++x) {
      int a = side(x0, y0, x1, y1, x, y), b = side(x1, y1, x2, y2, x, y), d = side(x2, y2, x0, y0, x, y);
      // Accepting either sign lets the corners come in clockwise or anticlockwise order, and
      // pixels on the edges are included.
      if ((a >= 0 && b >= 0 && d >= 0) || (a <= 0 && b <= 0 && d <= 0)) Set(x, y, c);
    }
}

// Each character takes five columns and a gap, with no gap after the last: two characters at scale
// 2 are 2 * 12 - 2 = 22 wide.
int Canvas::TextWidth(const std::string& text, int scale) {
  if (text.empty()) return 0;
  return int(text.size()) * 6 * scale - scale;
}

int Canvas::Text(int x, int y, const std::string& text, uint32_t c, int scale) {
  int pen = x;
  for (char ch : text) {
    const Glyph* g = Find(ch);
    if (g)
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
          if (g->rows[row][col] == '#') Fill(pen + col * scale, y + row * scale, scale, scale, c);
    // The pen moves on even without a glyph, so unknown characters leave a blank and the width
    // still matches TextWidth.
    pen += 6 * scale;
  }
  return pen - x - scale;
}

void Canvas::TextCentred(int cx, int y, const std::string& text, uint32_t c, int scale, uint32_t shadow) {
  int x = cx - TextWidth(text, scale) / 2;
  // The shadow goes first so that the text covers it; a shadow of 0 means none.
  if (shadow) Text(x + 1, y + 1, text, shadow, scale);
  Text(x, y, text, c, scale);
}

void Canvas::Recolour(uint32_t c) {
  for (uint32_t& p : pixels_)
    if (p) p = c;
}

void Canvas::Outline(uint32_t c) {
  // Neighbours are read from the copy; otherwise fresh outline pixels would count as drawn and the
  // outline would spread right and down. Only the four direct neighbours count, not diagonals.
  const Canvas copy = *this;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      if (copy.At(x, y)) continue;
      if (copy.At(x - 1, y) || copy.At(x + 1, y) || copy.At(x, y - 1) || copy.At(x, y + 1)) Set(x, y, c);
    }
}

// Empty source pixels are skipped, so what lies beneath shows through.
void Canvas::Paste(const Canvas& other, int x, int y) {
  for (int j = 0; j < other.height_; ++j)
    for (int i = 0; i < other.width_; ++i)
      if (uint32_t p = other.At(i, j)) Set(x + i, y + j, p);
}

// Size 16 gives centre 8 and radius 7: the disc spans 1 to 15, leaving row and column 0 empty.
Canvas CoinPicture(int size, uint32_t face, uint32_t rim) {
  Canvas c(size, size);
  const int centre = size / 2;
  c.Disc(centre, centre, centre - 1, face);
  c.Ring(centre, centre, centre - 1, 1, rim);
  c.TextCentred(centre, centre - 3, "$", rim);
  return c;
}

}  // namespace vtcontent
