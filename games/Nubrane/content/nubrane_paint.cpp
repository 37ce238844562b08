#include "nubrane_paint.h"

#include <cmath>

namespace nubrane_content {

// ---- canvas helpers ----

void Ellipse(Canvas& c, int cx, int cy, int rx, int ry, uint32_t col) {
  for (int y = -ry; y <= ry; ++y)
    for (int x = -rx; x <= rx; ++x)
      if (double(x * x) / double(rx * rx + 1) + double(y * y) / double(ry * ry + 1) <= 1.0) c.Set(cx + x, cy + y, col);
}

// The shape grown by `by` pixels in one colour: a highlight shown under it.
Canvas Glow(const Canvas& c, int by, uint32_t col) {
  Canvas g(c.Width(), c.Height());
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) {
      bool near = false;
      for (int j = -by; j <= by && !near; ++j)
        for (int i = -by; i <= by && !near; ++i)
          if (i * i + j * j <= by * by + 1 && c.At(x + i, y + j)) near = true;
      if (near) g.Set(x, y, col);
    }
  return g;
}

// Quarter turns: the pictures of the side orientations from the ones facing
// down (clockwise: down becomes left).
Canvas RotateCw(const Canvas& c) {
  Canvas r(c.Height(), c.Width());
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x) r.Set(x, y, c.At(y, c.Height() - 1 - x));
  return r;
}
Canvas RotateCcw(const Canvas& c) {
  Canvas r(c.Height(), c.Width());
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x) r.Set(x, y, c.At(c.Width() - 1 - y, x));
  return r;
}
Canvas MirrorH(const Canvas& c) {
  Canvas r(c.Width(), c.Height());
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) r.Set(x, y, c.At(c.Width() - 1 - x, y));
  return r;
}

// A small pseudo-random value 0 ... 1 from a few integers.
double Hash(int a, int b, int c) {
  uint32_t h = uint32_t(a) * 73856093u ^ uint32_t(b) * 19349663u ^ uint32_t(c) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return double(h & 0xFFFF) / 65535.0;
}

// ---- fire ----

// A standing flame: a drop with its tip at the top, swaying with phase.
void FlameDrop(Canvas& c, int cx, int baseY, int height, int width, int phase) {
  const int sway = (phase % 4 == 1) ? 2 : (phase % 4 == 3) ? -2 : 0;
  const uint32_t layers[4] = {kFlameRed, kFlameOrange, kFlameYellow, kFlameCore};
  for (int l = 0; l < 4; ++l) {
    const double s = 1.0 - 0.22 * l;
    const int h = int(height * s), w = std::max(2, int(width * s));
    const int r = w / 2;
    const int by = baseY - int(l * height * 0.06);
    Ellipse(c, cx, by - r, r, r, layers[l]);
    for (int y = 0; y < h - r; ++y) {
      const double t = double(y) / double(h - r);  // 0 at the round part, 1 at the tip
      const int half = int(r * (1.0 - t) + 0.5);
      const int x0 = cx + int(sway * t * t * 2);
      c.Fill(x0 - half, by - r - y, 2 * half + 1, 1, layers[l]);
    }
  }
}

// Fire seen from above: a ragged blob, the same any way round.
void FireBlob(Canvas& c, int cx, int cy, int r, int phase) {
  const uint32_t layers[4] = {kFlameRed, kFlameOrange, kFlameYellow, kFlameCore};
  for (int l = 0; l < 4; ++l) {
    const double rl = r * (1.0 - 0.24 * l);
    for (int y = -r - 2; y <= r + 2; ++y)
      for (int x = -r - 2; x <= r + 2; ++x) {
        const double a = std::atan2(double(y), double(x));
        const int sector = int((a + M_PI) / (2 * M_PI) * 9);
        const double rim = rl * (0.78 + 0.3 * Hash(sector, phase, cx * 7 + cy + l));
        if (std::sqrt(double(x * x + y * y)) <= rim) c.Set(cx + x, cy + y, layers[l]);
      }
  }
}

void Smoke(Canvas& c, int cx, int cy, int r, int seed) {
  for (int i = 0; i < 4; ++i) {
    const int dx = int((Hash(seed, i) - 0.5) * r * 1.6), dy = int((Hash(seed, i, 5) - 0.5) * r * 1.2);
    c.Disc(cx + dx, cy + dy, std::max(1, r / 2), i % 2 ? kSmoke : kSmokeLight);
  }
}

}  // namespace nubrane_content
