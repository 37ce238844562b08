// A small view for the shape and text tests: composed only (no target device
// context, so nothing is presented) at 8 or 16 bits, with a few colours that
// both depths show exactly, and a reader of its surface pixels.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include <quarrin/dib_pal.h>
#include <quarrin/draw_view.h>
#include <quarrin/gdi_cache.h>

namespace shapetest {

// Colours away from the system's static ones, so that an 8-bit surface holds
// each of them at an index of its own.
constexpr COLORREF kInk = RGB(200, 40, 40);
constexpr COLORREF kFill = RGB(40, 40, 200);
constexpr COLORREF kPaper = RGB(40, 200, 40);
constexpr COLORREF kBack = RGB(90, 90, 90);
constexpr UINT kFirstIndex = 10;  // of kInk; kFill, kPaper and kBack follow

class ShapeView : public ::testing::TestWithParam<UINT> {
 protected:
  CDrawView* view = nullptr;
  HDC screen = nullptr;
  CGdiPenCache pens{8};
  CGdiBrushCache brushes{8};
  CGdiFontCache fonts{8};

  UINT Bpp() const { return GetParam(); }

  void SetUp() override {
    screen = GetDC(NULL);
    ASSERT_NE(screen, nullptr);
    view = new CDrawView;
    ASSERT_TRUE(view->Init(NULL, screen, 96, 64, Bpp()));
    view->SetExclusiveMode(0);
    if (Bpp() == 8) {
      PALETTEENTRY entries[256] = {};
      const COLORREF colours[] = {kInk, kFill, kPaper, kBack};
      for (UINT i = 0; i < 4; ++i)
        entries[kFirstIndex + i] = PALETTEENTRY{GetRValue(colours[i]), GetGValue(colours[i]), GetBValue(colours[i]), 0};
      CDibPal pal(entries, 256);
      view->SetPalette(&pal);
    }
    view->SetDC(NULL);  // compose only
    view->SetSurfaceColor(Pixel(kBack), 0);
    Repaint();
  }
  void TearDown() override {
    delete view;
    ReleaseDC(NULL, screen);
  }

  // The surface value of one of the four colours (16 bits: X1R5G5B5 without
  // the top bit).
  UINT Pixel(COLORREF c) const {
    if (Bpp() == 8) {
      if (c == kInk) return kFirstIndex;
      if (c == kFill) return kFirstIndex + 1;
      if (c == kPaper) return kFirstIndex + 2;
      return kFirstIndex + 3;
    }
    return ((GetRValue(c) >> 3) << 10) | ((GetGValue(c) >> 3) << 5) | (GetBValue(c) >> 3);
  }
  // The surface value at view point (x, y).
  UINT At(int x, int y) const {
    const tagRECT& v = *view->GetViewRect();
    const BYTE* row = view->GetRow(view->GetHeight() - 1 - UINT(y - v.top));
    if (Bpp() == 8) return row[x - v.left];
    const BYTE* p = row + size_t(x - v.left) * 2;
    return UINT(p[0] | (p[1] << 8)) & 0x7FFF;
  }
  // The rows top to bottom of the box as characters: '#' ink, 'o' fill,
  // '~' paper, '.' background, '?' anything else.
  std::string Picture(tagRECT box) const {
    std::string s;
    for (int y = box.top; y < box.bottom; ++y) {
      for (int x = box.left; x < box.right; ++x) {
        const UINT v = At(x, y);
        s += v == Pixel(kInk) ? '#' : v == Pixel(kFill) ? 'o' : v == Pixel(kPaper) ? '~' : v == Pixel(kBack) ? '.' : '?';
      }
      s += '\n';
    }
    return s;
  }
  // Counts the pixels of box that show colour c.
  int Count(tagRECT box, COLORREF c) const {
    int n = 0;
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x) n += At(x, y) == Pixel(c);
    return n;
  }
  void Repaint() { view->Display(*view->GetViewRect()); }
};

}  // namespace shapetest
