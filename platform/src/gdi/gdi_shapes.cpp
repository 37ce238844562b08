// Shapes: lines, polylines, polygons, rectangles, rounded rectangles,
// ellipses, arcs and pie slices, drawn with the DC's pen and brush.
//
// Pixel rules: a box (left, top, right, bottom) covers the pixels left to
// right - 1 and top to bottom - 1 with a one-pixel pen; the brush fills the
// inside of the outline, and without a pen the filled area is one pixel
// narrower and lower. A polygon fills the pixels whose centres lie inside it.
// A line or polyline does not draw its last point. A pen of width w is centred
// on the outline: it covers w pixels, from w / 2 before the outline on.
#include <algorithm>
#include <cmath>

#include "gdi/gdi_internal.h"

namespace vt::gdi {

namespace {

struct Paint {
  bool pen = false;
  int width = 1;
  uint32_t penPixel = 0;
  bool brush = false;
  uint32_t brushPixel = 0;
};

Paint GetPaint(DC* dc, const Target& t) {
  Paint p;
  if (dc->st.pen && dc->st.pen->log.lopnStyle != PS_NULL) {
    p.pen = true;
    p.width = std::max<LONG>(1, dc->st.pen->log.lopnWidth.x);
    p.penPixel = PixelFromRgb(t.s, ResolveColor(dc, dc->st.pen->log.lopnColor));
  }
  if (dc->st.brush && dc->st.brush->log.lbStyle != BS_NULL) {
    p.brush = true;
    p.brushPixel = PixelFromRgb(t.s, ResolveColor(dc, dc->st.brush->log.lbColor));
  }
  return p;
}

// Logical to surface coordinates.
POINT ToSurface(DC* dc, const Target& t, int x, int y) {
  return POINT{x + dc->st.viewport.x + t.ox, y + dc->st.viewport.y + t.oy};
}

// ---- rounded boxes: rectangles (no corners), ellipses (corners the box size) ----
struct RoundBox {
  int l, t, r, b;  // pixels l..r-1, t..b-1
  int cw, ch;      // corner ellipse; 0: square corners

  bool Row(int y, int* x0, int* x1) const {
    if (y < t || y >= b || l >= r) return false;
    *x0 = l;
    *x1 = r;
    if (cw <= 0 || ch <= 0) return true;
    double a = std::min(cw, r - l) / 2.0, bb = std::min(ch, b - t) / 2.0;
    double yc = y + 0.5, dy = 0;
    if (yc < t + bb)
      dy = t + bb - yc;
    else if (yc > b - bb)
      dy = yc - (b - bb);
    else
      return true;
    double q = 1.0 - (dy / bb) * (dy / bb);
    if (q < 0) return false;
    double inset = a - a * std::sqrt(q);
    int a0 = int(std::ceil(l + inset - 0.5 - 1e-9));
    int a1 = int(std::floor(r - inset - 0.5 + 1e-9)) + 1;
    if (a0 >= a1) return false;
    *x0 = a0;
    *x1 = a1;
    return true;
  }
};

void FillBox(Target& t, const RoundBox& box, uint32_t px) {
  int y0 = std::max(box.t, 0), y1 = std::min(box.b, t.s.height);
  for (int y = y0; y < y1; ++y) {
    int a, b;
    if (box.Row(y, &a, &b)) t.Span(y, a, b, px);
  }
}

// The outline ring: the outer box less the inner one.
void RingBox(Target& t, const RoundBox& outer, const RoundBox& inner, uint32_t px) {
  int y0 = std::max(outer.t, 0), y1 = std::min(outer.b, t.s.height);
  for (int y = y0; y < y1; ++y) {
    int a, b, c, d;
    if (!outer.Row(y, &a, &b)) continue;
    if (!inner.Row(y, &c, &d) || c >= b || d <= a) {
      t.Span(y, a, b, px);
      continue;
    }
    t.Span(y, a, c, px);
    t.Span(y, d, b, px);
  }
}

// kind 0 rectangle, 1 rounded rectangle (corner cw x ch), 2 ellipse.
void DrawBox(DC* dc, int l, int tp, int r, int b, int kind, int cw, int ch) {
  Target t;
  if (!MakeTarget(dc, &t)) return;
  if (r < l) std::swap(l, r);
  if (b < tp) std::swap(tp, b);
  POINT p0 = ToSurface(dc, t, l, tp), p1 = ToSurface(dc, t, r, b);
  l = p0.x, tp = p0.y, r = p1.x, b = p1.y;
  Paint p = GetPaint(dc, t);
  auto corners = [&](const RECT& box, int grow, int* w, int* h) {
    if (kind == 0) {
      *w = *h = 0;
    } else if (kind == 2) {
      *w = box.right - box.left;
      *h = box.bottom - box.top;
    } else {
      *w = std::max(0, cw + grow);
      *h = std::max(0, ch + grow);
    }
  };
  if (p.pen) {
    int w = p.width;
    RECT outer = {l - w / 2, tp - w / 2, r - w / 2 + w - 1, b - w / 2 + w - 1};
    RECT inner = {l - w / 2 + w, tp - w / 2 + w, r - 1 - w / 2, b - 1 - w / 2};
    int ow, oh, iw, ih;
    corners(outer, w - 1, &ow, &oh);
    corners(inner, -w - 1, &iw, &ih);
    RoundBox ob = {outer.left, outer.top, outer.right, outer.bottom, ow, oh};
    RoundBox ib = {inner.left, inner.top, inner.right, inner.bottom, iw, ih};
    if (p.brush) FillBox(t, ib, p.brushPixel);
    RingBox(t, ob, ib, p.penPixel);
  } else if (p.brush) {
    RECT box = {l, tp, r - 1, b - 1};
    int bw, bh;
    corners(box, -1, &bw, &bh);
    FillBox(t, RoundBox{box.left, box.top, box.right, box.bottom, bw, bh}, p.brushPixel);
  }
  t.Finish();
}

// ---- wide pens: a coverage mask of round pen footprints ----
class Mask {
 public:
  Mask(const Target& t, int width) : w_(width) {
    // Footprint of the pen around a pixel: a disc of diameter w.
    int lo = -(w_ / 2), hi = w_ - 1 - w_ / 2;
    double r = w_ / 2.0;
    for (int j = lo; j <= hi; ++j)
      for (int i = lo; i <= hi; ++i) {
        double u = (i - lo) + 0.5 - r, v = (j - lo) + 0.5 - r;
        if (u * u + v * v <= r * r + 1e-9) foot_.push_back(POINT{i, j});
      }
    width_ = t.s.width;
    height_ = t.s.height;
    bits_.assign(size_t(width_) * size_t(height_), 0);
  }
  void Stamp(int x, int y) {
    for (const POINT& f : foot_) {
      int px = x + f.x, py = y + f.y;
      if (px < 0 || py < 0 || px >= width_ || py >= height_) continue;
      bits_[size_t(py) * width_ + px] = 1;
      if (py < y0_) y0_ = py;
      if (py > y1_) y1_ = py;
    }
  }
  void Emit(Target& t, uint32_t px) const {
    for (int y = y0_; y <= y1_; ++y) {
      const uint8_t* row = &bits_[size_t(y) * width_];
      int x = 0;
      while (x < width_) {
        while (x < width_ && !row[x]) ++x;
        int a = x;
        while (x < width_ && row[x]) ++x;
        if (a < x) t.Span(y, a, x, px);
      }
    }
  }

 private:
  int w_;
  std::vector<POINT> foot_;
  int width_ = 0, height_ = 0;
  int y0_ = 0x7FFFFFFF, y1_ = -1;
  std::vector<uint8_t> bits_;
};

// Visits the pixels of the line from a to b; the end point only with last.
template <class F>
void Walk(POINT a, POINT b, bool last, F&& plot) {
  long dx = std::labs(long(b.x) - a.x), dy = -std::labs(long(b.y) - a.y);
  int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  long err = dx + dy;
  int x = a.x, y = a.y;
  for (;;) {
    bool end = x == b.x && y == b.y;
    if (end && !last) break;
    plot(x, y);
    if (end) break;
    long e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// Draws the outline through pts (surface coordinates). A thin pen leaves out
// the last point of an open outline; a wide pen covers it with its round end.
void Outline(Target& t, const Paint& p, const std::vector<POINT>& pts, bool closed, bool withLast) {
  if (!p.pen || pts.empty()) return;
  size_t n = pts.size();
  size_t segs = closed ? n : n - 1;
  if (p.width <= 1) {
    auto plot = [&](int x, int y) {
      if (y >= 0 && y < t.s.height) t.Span(y, x, x + 1, p.penPixel);
    };
    for (size_t i = 0; i < segs; ++i) Walk(pts[i], pts[(i + 1) % n], false, plot);
    if (!closed && withLast) plot(pts[n - 1].x, pts[n - 1].y);
    return;
  }
  Mask m(t, p.width);
  auto stamp = [&](int x, int y) { m.Stamp(x, y); };
  if (segs == 0) stamp(pts[0].x, pts[0].y);
  for (size_t i = 0; i < segs; ++i) Walk(pts[i], pts[(i + 1) % n], true, stamp);
  m.Emit(t, p.penPixel);
}

// Fills the pixels whose centres lie inside the polygon. With centred, the
// points are taken as the centres of their pixels (an outline of pixels, as a
// pie's), so that no pixel inside that outline is left out.
void FillPolygon(Target& t, const std::vector<POINT>& pts, int mode, uint32_t px, bool centred = false) {
  const double off = centred ? 0.5 : 0.0;
  if (pts.size() < 3) return;
  int ymin = pts[0].y, ymax = pts[0].y;
  for (const POINT& q : pts) {
    ymin = std::min<int>(ymin, q.y);
    ymax = std::max<int>(ymax, q.y);
  }
  ymin = std::max(ymin, 0);
  ymax = std::min(ymax, t.s.height);
  struct Cross {
    double x;
    int dir;
  };
  std::vector<Cross> xs;
  size_t n = pts.size();
  for (int y = ymin; y < ymax; ++y) {
    double yc = y + 0.5 - off;
    xs.clear();
    for (size_t i = 0; i < n; ++i) {
      const POINT& a = pts[i];
      const POINT& b = pts[(i + 1) % n];
      if (a.y == b.y) continue;
      bool down = a.y < b.y;
      double y0 = down ? a.y : b.y, y1 = down ? b.y : a.y;
      if (yc < y0 || yc >= y1) continue;
      double x = a.x + (yc - a.y) * double(b.x - a.x) / double(b.y - a.y);
      xs.push_back(Cross{x, down ? 1 : -1});
    }
    std::sort(xs.begin(), xs.end(), [](const Cross& p, const Cross& q) { return p.x < q.x; });
    int wind = 0;
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
      wind += mode == WINDING ? xs[k].dir : 1;
      bool inside = mode == WINDING ? wind != 0 : (wind & 1) != 0;
      if (!inside) continue;
      int a = int(std::ceil(xs[k].x + off - 0.5)), b = int(std::ceil(xs[k + 1].x + off - 0.5));
      a = std::max(a, -1);
      b = std::min(b, t.s.width + 1);
      t.Span(y, a, b, px);
    }
  }
}

std::vector<POINT> ToSurfacePoints(DC* dc, const Target& t, const POINT* pts, int n) {
  std::vector<POINT> v;
  v.reserve(size_t(n));
  for (int i = 0; i < n; ++i) v.push_back(ToSurface(dc, t, pts[i].x, pts[i].y));
  return v;
}

// Points of the ellipse arc inscribed in the box, counter-clockwise from the
// radial through (xs, ys) to the radial through (xe, ye), surface coordinates.
std::vector<POINT> ArcPoints(DC* dc, const Target& t, int l, int tp, int r, int b, int xs, int ys, int xe,
                             int ye, POINT* centre) {
  if (r < l) std::swap(l, r);
  if (b < tp) std::swap(tp, b);
  POINT p0 = ToSurface(dc, t, l, tp), p1 = ToSurface(dc, t, r, b);
  POINT s = ToSurface(dc, t, xs, ys), e = ToSurface(dc, t, xe, ye);
  double cx = (p0.x + p1.x - 1) / 2.0, cy = (p0.y + p1.y - 1) / 2.0;
  double a = (p1.x - p0.x - 1) / 2.0, bb = (p1.y - p0.y - 1) / 2.0;
  *centre = POINT{LONG(std::lround(cx)), LONG(std::lround(cy))};
  auto param = [&](POINT q) {
    double phi = std::atan2(-(q.y - cy), q.x - cx);
    return std::atan2(a * std::sin(phi), bb * std::cos(phi));
  };
  double t0 = param(s), t1 = param(e);
  if (t1 <= t0) t1 += 2 * M_PI;
  int steps = std::max(8, int((t1 - t0) * std::max(a, bb) * 2) + 1);
  std::vector<POINT> v;
  for (int i = 0; i <= steps; ++i) {
    double th = t0 + (t1 - t0) * i / steps;
    POINT q = {LONG(std::lround(cx + a * std::cos(th))), LONG(std::lround(cy - bb * std::sin(th)))};
    if (v.empty() || v.back().x != q.x || v.back().y != q.y) v.push_back(q);
  }
  return v;
}

}  // namespace

}  // namespace vt::gdi

using namespace vt::gdi;

int SetPolyFillMode(HDC hdc, int mode) {
  DC* dc = GetDCObject(hdc);
  if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
  int old = dc->st.polyFillMode;
  dc->st.polyFillMode = mode;
  return old;
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
  DC* dc = GetDCObject(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->st.current;
  dc->st.current = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  DC* dc = GetDCObject(hdc);
  if (!dc) return FALSE;
  POINT pts[2] = {dc->st.current, POINT{x, y}};
  dc->st.current = pts[1];
  return Polyline(hdc, pts, 2);
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  DC* dc = GetDCObject(hdc);
  if (!dc || !points || count < 2) return FALSE;
  Target t;
  if (!MakeTarget(dc, &t)) return FALSE;
  Outline(t, GetPaint(dc, t), ToSurfacePoints(dc, t, points, count), false, false);
  t.Finish();
  return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
  DC* dc = GetDCObject(hdc);
  if (!dc || !points || count < 2) return FALSE;
  Target t;
  if (!MakeTarget(dc, &t)) return FALSE;
  Paint p = GetPaint(dc, t);
  std::vector<POINT> v = ToSurfacePoints(dc, t, points, count);
  if (p.brush) FillPolygon(t, v, dc->st.polyFillMode, p.brushPixel);
  Outline(t, p, v, true, false);
  t.Finish();
  return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  DC* dc = GetDCObject(hdc);
  if (!dc) return FALSE;
  DrawBox(dc, left, top, right, bottom, 0, 0, 0);
  return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
  DC* dc = GetDCObject(hdc);
  if (!dc) return FALSE;
  DrawBox(dc, left, top, right, bottom, width > 0 && height > 0 ? 1 : 0, width, height);
  return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  DC* dc = GetDCObject(hdc);
  if (!dc) return FALSE;
  DrawBox(dc, left, top, right, bottom, 2, 0, 0);
  return TRUE;
}

BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
  DC* dc = GetDCObject(hdc);
  if (!dc) return FALSE;
  Target t;
  if (!MakeTarget(dc, &t)) return FALSE;
  POINT c;
  std::vector<POINT> v = ArcPoints(dc, t, left, top, right, bottom, xStart, yStart, xEnd, yEnd, &c);
  Outline(t, GetPaint(dc, t), v, false, true);
  t.Finish();
  return TRUE;
}

BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
  DC* dc = GetDCObject(hdc);
  if (!dc) return FALSE;
  Target t;
  if (!MakeTarget(dc, &t)) return FALSE;
  POINT c;
  std::vector<POINT> v = ArcPoints(dc, t, left, top, right, bottom, xStart, yStart, xEnd, yEnd, &c);
  v.insert(v.begin(), c);
  Paint p = GetPaint(dc, t);
  if (p.brush) FillPolygon(t, v, ALTERNATE, p.brushPixel, true);
  Outline(t, p, v, true, false);
  t.Finish();
  return TRUE;
}
