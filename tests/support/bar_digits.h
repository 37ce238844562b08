// The command bar's digits as the shared picture file ("Zumbrell.kvd")
// draws them, and the probe of a digit on a shot: which digit a place of the
// bar shows whole. A digit is whole when the pixels of its cell that differ
// from the bar's background are exactly the digit's own pixels: nothing
// covers any of them, nothing else is drawn in the cell, and no other digit
// has that shape.
//
// On the 240 x 320 screen the bar's lives in reserve are its second cell,
// centred at (42, 12) (the first, the tens, never shows: at most 9 in
// reserve), and the give-up flag and its time stand below the bar.
#pragma once

#include <gtest/gtest.h>

#include <quarrin/dib_obj.h>
#include <quarrin/res_mgr.h>
#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "handheld_path.h"
#include "shot_pixels.h"

namespace vttest {

// A digit's shape: the offsets from its centre that it draws.
struct DigitShape {
  std::vector<POINT> pixels;
  RECT box = {0, 0, 0, 0};  // around its origin, as it is drawn
};

// Where the lives in reserve show on the 240 x 320 screen.
constexpr POINT kBarLivesAt = {42, 12};
// The give-up flag's and time's box below the bar there (right and bottom
// outside), as the games' 20-pixel tiles place it, and a transparent pixel
// of the flag's picture below its cloth.
constexpr PixelBox kFlagAndTimeBox = {32, 24, 79, 40};

class BarDigits {
 public:
  static constexpr UINT kDigitSet = 0x0A8B005C;

  // The ten digits from the shared picture file in bin; FALSE when it
  // cannot be read.
  bool Load(const std::string& bin) {
    CResMgr file(NULL);
    if (!file.Open(HandheldPath(bin + "/Zumbrell.kvd").c_str())) return false;
    for (UINT d = 0; d < 10; d++) {
      UINT id = 0;
      if (!file.GetIndexedResId(&id, kDigitSet, d)) return false;
      CDibObj* glyph = static_cast<CDibObj*>(file.Load(id, NULL));
      if (!glyph) return false;
      shapes[d] = ShapeOf(glyph);
      file.Free(id, NULL);
      if (shapes[d].pixels.empty()) return false;
    }
    return true;
  }

  const DigitShape& Shape(int d) const { return shapes[d]; }

  // The digit shown whole with its origin at `at`, -1 when none is: the
  // background of each row is the pixel just left of the digit's cell.
  int WholeAt(const Shot& s, POINT at) const {
    for (int d = 0; d < 10; d++)
      if (IsWholeAt(s, at, d)) return d;
    return -1;
  }

  bool IsWholeAt(const Shot& s, POINT at, int d) const {
    const DigitShape& shape = shapes[d];
    const int left = int(at.x + shape.box.left), top = int(at.y + shape.box.top);
    const int right = int(at.x + shape.box.right), bottom = int(at.y + shape.box.bottom);
    if (left < 1 || top < 0 || right > s.width || bottom > s.height) return false;
    std::vector<bool> drawn(size_t((right - left) * (bottom - top)), false);
    for (const POINT& p : shape.pixels)
      drawn[size_t((at.y + p.y - top) * (right - left) + (at.x + p.x - left))] = true;
    for (int y = top; y < bottom; y++) {
      const unsigned background = s.At(left - 1, y);
      for (int x = left; x < right; x++)
        if ((s.At(x, y) != background) != drawn[size_t((y - top) * (right - left) + (x - left))]) return false;
    }
    return true;
  }

 private:
  // The glyph drawn on two backgrounds: what differs is what it draws.
  static DigitShape ShapeOf(CDibObj* glyph) {
    DigitShape shape;
    tagRECT part;
    glyph->GetBounds(part, 0);
    shape.box = RECT{part.left, part.top, part.right, part.bottom};
    const int w = int(part.right - part.left), h = int(part.bottom - part.top);
    if (w <= 0 || h <= 0 || w > 64 || h > 64) return shape;
    CDibData a(UINT(w), UINT(h), 16, nullptr, Ownership::Owned), b(UINT(w), UINT(h), 16, nullptr, Ownership::Owned);
    if (!a.surface || !b.surface) return shape;
    a.DibSet(nullptr, 0x0000);
    b.DibSet(nullptr, 0x7FFF);
    // The origin on pixel (-left, -top): the glyph fills the bitmap.
    for (CDibData* dst : {&a, &b})
      glyph->DibBlt(dst, -int(dst->bounds.right), -int(dst->bounds.bottom), part, 0, DROP_TRANSPARENT);
    for (int y = 0; y < h; y++) {
      const BYTE* ra = a.GetRow(UINT(h - 1 - y));
      const BYTE* rb = b.GetRow(UINT(h - 1 - y));
      for (int x = 0; x < w; x++)
        if (ra[2 * x] == rb[2 * x] && ra[2 * x + 1] == rb[2 * x + 1])
          shape.pixels.push_back(POINT{x + int(part.left), y + int(part.top)});
    }
    return shape;
  }

  DigitShape shapes[10];
};

// A shot of a run and the lives in reserve the bar shows on it.
struct LivesShot {
  const char* shot;
  int reserve;
};

// Each shot shows its lives in reserve whole at kBarLivesAt.
inline void ExpectLivesWhole(const std::string& bin, const std::string& dir, std::initializer_list<LivesShot> shots) {
  BarDigits digits;
  ASSERT_TRUE(digits.Load(bin)) << "the bar's digits in " << bin;
  for (const LivesShot& l : shots) {
    Shot s;
    ASSERT_TRUE(LoadShot(dir + "/" + l.shot, &s)) << l.shot;
    EXPECT_EQ(digits.WholeAt(s, kBarLivesAt), l.reserve) << l.shot << ": the lives in reserve, whole";
  }
}

}  // namespace vttest
