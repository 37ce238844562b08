// What a test sees of a 240 x 320 view on the headless screen: the rectangles
// presented and the pixels of the view's own surface.
#pragma once

#include <vt/headless.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include <quarrin/draw_obj.h>
#include <quarrin/draw_view.h>

namespace viewprobe {

// Delivers what is queued, then answers the rectangles presented since the
// last call in view coordinates (origin at the screen's centre).
inline std::vector<RECT> PresentedRects() {
  MSG m;
  while (PeekMessageW(&m, NULL, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  std::vector<RECT> out;
  for (const std::string& line : vt::headless::Trace()) {
    RECT r;
    if (std::sscanf(line.c_str(), "present %d %d %d %d", &r.left, &r.top, &r.right, &r.bottom) == 4) {
      BoxOffset(r, -120, -160);
      out.push_back(r);
    }
  }
  vt::headless::ClearTrace();
  return out;
}

// The 16-bit surface pixel of the view at view point (x, y).
inline WORD SurfacePixel(CDrawView& view, int x, int y) {
  const tagRECT& v = *view.GetViewRect();
  const BYTE* row = view.GetRow(view.GetHeight() - 1 - (UINT)(y - v.top));
  const BYTE* p = row + (size_t)(x - v.left) * 2;
  return (WORD)(p[0] | (p[1] << 8));
}

}  // namespace viewprobe
