/*
 * Places the picture in the window by a whole factor, and undoes that offset and scale to turn
 * pointer positions into screen pixels.
 */
#include <vt/testing.h>

#include <cstdio>
#include <cstdlib>

namespace vt {

namespace {

// Rounds down for negative a too (b must be positive): -1 by 2 gives -1, not 0, so a pixel just
// left of the picture stays outside.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

Letterbox FitLetterbox(int areaW, int areaH, int screenW, int screenH) {
  Letterbox box;
  if (screenW > 0 && screenH > 0 && areaW > 0 && areaH > 0) {
    // The tighter side decides: 1000x700 for 320x240 gives 3 and 2, so scale 2, corner (180, 110).
    int sx = areaW / screenW, sy = areaH / screenH;
    box.scale = sx < sy ? sx : sy;
    if (box.scale < 1) box.scale = 1;
  }
  box.width = screenW * box.scale;
  box.height = screenH * box.scale;
  box.x = FloorDiv(areaW - box.width, 2);
  box.y = FloorDiv(areaH - box.height, 2);
  return box;
}

bool LetterboxToScreen(const Letterbox& box, int screenW, int screenH, int px, int py, bool clamp, int* sx, int* sy) {
  int x = FloorDiv(px - box.x, box.scale), y = FloorDiv(py - box.y, box.scale);
  bool inside = x >= 0 && y >= 0 && x < screenW && y < screenH;
  if (!inside && !clamp) return false;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  if (x >= screenW) x = screenW - 1;
  if (y >= screenH) y = screenH - 1;
  *sx = x;
  *sy = y;
  return true;
}

int StartScale() {
  const char* s = std::getenv("VANTOREL_SCALE");
  if (!s || !*s) return 2;
  char* end = nullptr;
  long v = std::strtol(s, &end, 10);
  // Trailing text as in "2x" stops end early; overflow saturates and fails the range.
  if (end && !*end && v >= 1 && v <= 16) return static_cast<int>(v);
  std::fprintf(stderr, "vantorel: VANTOREL_SCALE=\"%s\" is not a whole number from 1 to 16; using 2\n", s);
  return 2;
}

}  // namespace vt
