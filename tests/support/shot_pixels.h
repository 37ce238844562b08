// A screenshot's pixels as the games' end-to-end tests probe them: the shot
// read whole (0xRRGGBB, rows from the top), the pixels of a box, how many of
// them have a colour and where those lie. Test programs that use it link
// libpng.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <windows.h>

#include "png_file.h"

namespace vttest {

struct Shot {
  int width = 0, height = 0;
  std::vector<unsigned> px;
  unsigned At(int x, int y) const { return px[size_t(y) * size_t(width) + size_t(x)]; }
};

// FALSE when the file does not read as a PNG image.
inline bool LoadShot(const std::string& path, Shot* out) { return ReadPng(path, &out->width, &out->height, &out->px); }

// A box of the screen; right and bottom are outside it.
struct PixelBox {
  int left, top, right, bottom;
};

// The pixels of a box within the shot, row by row.
inline std::vector<unsigned> Pixels(const Shot& s, PixelBox b) {
  std::vector<unsigned> out;
  for (int y = std::max(b.top, 0); y < b.bottom && y < s.height; y++)
    for (int x = std::max(b.left, 0); x < b.right && x < s.width; x++) out.push_back(s.At(x, y));
  return out;
}

inline int CountColour(const Shot& s, unsigned colour, PixelBox b) {
  int n = 0;
  for (unsigned p : Pixels(s, b)) n += p == colour;
  return n;
}

// The centre of the box around the pixels of a colour within a box; {-1, -1}
// without any.
inline POINT CentreOf(const Shot& s, unsigned colour, PixelBox b) {
  int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
  for (int y = std::max(b.top, 0); y < b.bottom && y < s.height; y++)
    for (int x = std::max(b.left, 0); x < b.right && x < s.width; x++)
      if (s.At(x, y) == colour) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  if (right < 0) return {-1, -1};
  return {(left + right + 1) / 2, (top + bottom + 1) / 2};
}

}  // namespace vttest
