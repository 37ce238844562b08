// Regions as lists of disjoint rectangles, and the clipping of device contexts.
#include <algorithm>

#include "gdi/gdi_internal.h"

namespace vt::gdi {

namespace {

// Right and bottom are exclusive, so equal edges, like reversed ones, cover no pixels.
bool EmptyRect(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

void SortRects(std::vector<RECT>& v) {
  std::sort(v.begin(), v.end(), [](const RECT& a, const RECT& b) {
    return a.top != b.top ? a.top < b.top : a.left < b.left;
  });
}

bool Contains(const Region& r, int x, int y) {
  for (const RECT& c : r.rects)
    if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) return true;
  return false;
}

}  // namespace

// An empty rectangle is not stored, which lets Empty() and Complexity() go by the list alone.
Region Region::FromRect(const RECT& r) {
  Region g;
  if (!EmptyRect(r)) g.rects.push_back(r);
  return g;
}

// The order covers only top and left, so the right and bottom extremes can sit in any entry and
// the whole list is scanned.
RECT Region::Box() const {
  if (rects.empty()) return RECT{0, 0, 0, 0};
  RECT b = rects[0];
  for (const RECT& c : rects) {
    b.left = std::min(b.left, c.left);
    b.top = std::min(b.top, c.top);
    b.right = std::max(b.right, c.right);
    b.bottom = std::max(b.bottom, c.bottom);
  }
  return b;
}

int Region::Complexity() const {
  return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void Region::Offset(int dx, int dy) {
  for (RECT& c : rects) {
    c.left += dx;
    c.right += dx;
    c.top += dy;
    c.bottom += dy;
  }
}

// Cutting disjoint rectangles keeps them disjoint, but the list is not sorted again here.
void Region::IntersectRect(const RECT& r) {
  std::vector<RECT> out;
  for (const RECT& c : rects) {
    RECT i = {std::max(c.left, r.left), std::max(c.top, r.top), std::min(c.right, r.right),
              std::min(c.bottom, r.bottom)};
    if (!EmptyRect(i)) out.push_back(i);
  }
  rects = std::move(out);
}

void Region::SubtractRect(const RECT& r) {
  if (EmptyRect(r)) return;
  std::vector<RECT> out;
  for (const RECT& c : rects) {
    RECT i = {std::max(c.left, r.left), std::max(c.top, r.top), std::min(c.right, r.right),
              std::min(c.bottom, r.bottom)};
    if (EmptyRect(i)) {
      out.push_back(c);
      continue;
    }
    // Up to four pieces: the band above, the band below, and left and right of i.
    if (c.top < i.top) out.push_back(RECT{c.left, c.top, c.right, i.top});
    // Taking (3, 4, 6, 8) from (0, 0, 10, 10) leaves (0, 0, 10, 4), (0, 4, 3, 8), (6, 4, 10, 8)
    // and (0, 8, 10, 10). The side pieces span only the height of i, so they do not overlap the
    // bands.
    if (c.left < i.left) out.push_back(RECT{c.left, i.top, i.left, i.bottom});
    if (i.right < c.right) out.push_back(RECT{i.right, i.top, c.right, i.bottom});
    if (i.bottom < c.bottom) out.push_back(RECT{c.left, i.bottom, c.right, c.bottom});
  }
  // The band below one rectangle can start lower than the next rectangle in the list, so the order
  // has to be restored.
  SortRects(out);
  rects = std::move(out);
}

Region Region::Combine(const Region& a, const Region& b, int mode) {
  if (mode == RGN_AND && b.rects.size() == 1) {
    Region r = a;
    r.IntersectRect(b.rects[0]);
    // Clipping can give rectangles with different tops the same top, and then their left edges
    // decide the order.
    SortRects(r.rects);
    return r;
  }
  // Split the plane along every edge of both regions and decide each cell.
  std::vector<int> xs, ys;
  for (const Region* g : {&a, &b})
    for (const RECT& c : g->rects) {
      xs.push_back(c.left);
      xs.push_back(c.right);
      ys.push_back(c.top);
      ys.push_back(c.bottom);
    }
  // Shared edges are reduced to one, so no cell has zero width or height. Spans 0-10 and 5-15 give
  // the edges 0, 5, 10, 15 and three columns.
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  Region out;
  std::vector<RECT> prevBand;
  for (size_t j = 0; j + 1 < ys.size(); ++j) {
    std::vector<RECT> band;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      // No edge runs through a cell, so its top left pixel speaks for all of it.
      bool ina = Contains(a, xs[i], ys[j]), inb = Contains(b, xs[i], ys[j]);
      bool in = mode == RGN_AND ? (ina && inb)
                : mode == RGN_OR ? (ina || inb)
                : mode == RGN_XOR ? (ina != inb)
                                  : (ina && !inb);
      if (!in) continue;
      // Neighbouring cells join into one span: in that example RGN_OR gives 0-15, while RGN_XOR
      // gives 0-5 and 10-15.
      if (!band.empty() && band.back().right == xs[i])
        band.back().right = xs[i + 1];
      else
        band.push_back(RECT{xs[i], ys[j], xs[i + 1], ys[j + 1]});
    }
    // A band with the same spans as the one right above it extends that one.
    bool same = !prevBand.empty() && prevBand.size() == band.size() && prevBand[0].bottom == ys[j];
    for (size_t k = 0; same && k < band.size(); ++k)
      same = band[k].left == prevBand[k].left && band[k].right == prevBand[k].right;
    if (same) {
      // The rectangles of the previous band are the last ones in out, in the same order as the
      // spans.
      size_t first = out.rects.size() - prevBand.size();
      for (size_t k = 0; k < band.size(); ++k) out.rects[first + k].bottom = ys[j + 1];
      // Kept in step with out so that the next band can extend the same rectangles again.
      for (RECT& p : prevBand) p.bottom = ys[j + 1];
    } else {
      // An empty band adds nothing but still replaces prevBand, so spans above and below a gap
      // stay separate. Bands run downwards and spans rightwards, so the result needs no sorting.
      out.rects.insert(out.rects.end(), band.begin(), band.end());
      prevBand = band;
    }
  }
  return out;
}

}  // namespace vt::gdi

using namespace vt::gdi;

namespace {

RegionObject* GetRgn(HRGN h) { return Get<RegionObject>(h, Kind::Region); }

// Corners may come in either order. They are sorted first, since a reversed rectangle would count
// as empty.
RECT LogicalToDevice(DC* dc, int l, int t, int r, int b) {
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  return RECT{l + dc->st.viewport.x, t + dc->st.viewport.y, r + dc->st.viewport.x, b + dc->st.viewport.y};
}

// The DC's clip as a region of its own, made from the device area when none is set.
void MaterializeClip(DC* dc) {
  if (dc->st.hasClip) return;
  Surface s;
  RECT area;
  int ox, oy;
  // Without a device area the clip becomes empty, yet it still counts as set.
  if (!DeviceArea(dc, &s, &area, &ox, &oy)) area = RECT{0, 0, 0, 0};
  dc->st.clip = Region::FromRect(area);
  dc->st.hasClip = true;
}

}  // namespace

// Equal edges still give a valid handle, to an empty region, which can serve as a destination for
// CombineRgn.
HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  RegionObject* r = new RegionObject;
  r->rgn = Region::FromRect(RECT{left, top, right, bottom});
  Register(r);
  return reinterpret_cast<HRGN>(r);
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) return nullptr;
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

int CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode) {
  RegionObject* d = GetRgn(dst);
  RegionObject* a = GetRgn(src1);
  if (!d || !a) return ERROR;
  // Copying ignores src2, so it is looked up only after this branch and may be null here.
  if (mode == RGN_COPY) {
    d->rgn = a->rgn;
    return d->rgn.Complexity();
  }
  RegionObject* b = GetRgn(src2);
  if (!b || mode < RGN_AND || mode > RGN_DIFF) return ERROR;
  // The result is built apart from its inputs, so dst may also be one of the sources.
  d->rgn = Region::Combine(a->rgn, b->rgn, mode);
  return d->rgn.Complexity();
}

int GetRgnBox(HRGN rgn, LPRECT rect) {
  RegionObject* r = GetRgn(rgn);
  if (!r || !rect) return ERROR;
  *rect = r->rgn.Box();
  return r->rgn.Complexity();
}

// Takes the region in device coordinates, without the viewport offset, and stores a copy. The
// answer describes the effective clip, not the region passed in.
int SelectClipRgn(HDC hdc, HRGN rgn) {
  DC* dc = GetDCObject(hdc);
  if (!dc) return ERROR;
  // A null handle removes the clip, while a non-null one that is no region fails below and leaves
  // the clip as it was.
  if (!rgn) {
    dc->st.hasClip = false;
    dc->st.clip = Region{};
    return EffectiveClip(dc).Complexity();
  }
  RegionObject* r = GetRgn(rgn);
  if (!r) return ERROR;
  dc->st.clip = r->rgn;
  dc->st.hasClip = true;
  return EffectiveClip(dc).Complexity();
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DC* dc = GetDCObject(hdc);
  if (!dc) return ERROR;
  // With no clip set the stored region is empty, and intersecting that would clip away everything;
  // it must first become the device area.
  MaterializeClip(dc);
  dc->st.clip.IntersectRect(LogicalToDevice(dc, left, top, right, bottom));
  return EffectiveClip(dc).Complexity();
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DC* dc = GetDCObject(hdc);
  if (!dc) return ERROR;
  // Subtraction likewise needs a starting area to cut from.
  MaterializeClip(dc);
  dc->st.clip.SubtractRect(LogicalToDevice(dc, left, top, right, bottom));
  return EffectiveClip(dc).Complexity();
}

int GetClipBox(HDC hdc, LPRECT rect) {
  DC* dc = GetDCObject(hdc);
  if (!dc || !rect) return ERROR;
  Region r = EffectiveClip(dc);
  // Answered before the viewport shift, which would turn the zero rectangle into an offset one.
  if (r.Empty()) {
    *rect = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  // Back to logical coordinates, the reverse of LogicalToDevice: with the viewport at (10, 20),
  // the device box (10, 20, 110, 70) is reported as (0, 0, 100, 50).
  RECT b = r.Box();
  *rect = RECT{b.left - dc->st.viewport.x, b.top - dc->st.viewport.y, b.right - dc->st.viewport.x,
               b.bottom - dc->st.viewport.y};
  return r.Complexity();
}
