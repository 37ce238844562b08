// CDrawGeom and CDrawPen: shapes drawn with cached pens and brushes.
#include <quarrin/draw_geom.h>

#include <cstdint>
#include <cstring>
#include <new>

#include <quarrin/dib_sect.h>
#include <quarrin/gdi_cache.h>
#include <quarrin/mem.h>
#include <quarrin/trig.h>

// ---- CDrawPen ----

CDrawPen::CDrawPen() : penCache(nullptr), pen{}, brushCache(nullptr), brush{} {}

// Changes the pen description only. The cache sees the new width the next time select_pen passes
// the description to it.
void CDrawPen::SetEdgeWidth(int width) { pen.lopnWidth.x = width; }

// Returns null without a pen cache. Compose treats the result as the handle to select back into dc
// once the shape is drawn.
HGDIOBJ CDrawPen::select_pen(HDC dc) {
  return penCache ? static_cast<HGDIOBJ>(penCache->Select(dc, &pen)) : nullptr;
}

HGDIOBJ CDrawPen::select_brush(HDC dc) {
  return brushCache ? static_cast<HGDIOBJ>(brushCache->Select(dc, &brush)) : nullptr;
}

// ---- CDrawGeom ----

CDrawGeom::CDrawGeom(CDrawView* view, int level) : CDrawObj(view, level), CDrawPen() {
  // The record starts zeroed (an empty point list included).
  if (void* block = QuarrinHeap()->Alloc(sizeof(GEOMSHAPE), TRUE)) shape = new (block) GEOMSHAPE();
}

// The constructor placed the record in a heap block with placement new, so it is destroyed by an
// explicit destructor call and the block then goes back to the same heap.
CDrawGeom::~CDrawGeom() {
  if (shape) {
    shape->~GEOMSHAPE();
    QuarrinHeap()->Free(shape);
    shape = nullptr;
  }
}

BOOL CDrawGeom::Init() { return shape && CDrawObj::Init(); }

// The box is reset together with the list. AppendPoints starts it afresh from the first point, so
// the zero rectangle never widens it. Callers must have checked shape.
void CDrawGeom::FreePoints() {
  shape->points.Clear();
  shape->pointBox = tagRECT{0, 0, 0, 0};
}

// First half of every shape change: drops the old geometry and sets the new kind. The closed flag,
// edge width and wipe settings survive, so a point shape has to set closed itself after this call.
void CDrawGeom::Begin(UINT kind) {
  FreePoints();
  shape->kind = kind;
  shape->rect = tagRECT{0, 0, 0, 0};
  shape->cornerWidth = shape->cornerHeight = 0;
}

// Second half of a shape change. shapeBox must be stored first, because RecalcBounds reads it back
// through get_bounds. Nothing is redrawn here.
void CDrawGeom::Finish(const tagRECT& box) {
  shape->shapeBox = box;
  RecalcBounds();
}

void CDrawGeom::Clear() {
  Begin(GEOM_NONE);
  Finish(tagRECT{0, 0, 0, 0});
}

// Adds points and widens pointBox, skipping a point equal to the one stored just before it. TRUE
// therefore does not mean that n points were added. Null or empty input and a failed reservation
// return FALSE with the list's points unchanged.
BOOL CDrawGeom::AppendPoints(const tagPOINT* points, UINT n) {
  if (!points || n == 0) return FALSE;
  CMemArray<tagPOINT>& list = shape->points;
  const uint64_t need = uint64_t(list.Size()) + n;
  // Rounds up to the next multiple of 16 above need: 5 gives 16, and 16 gives 32. The sum is
  // 64-bit so that a huge n cannot wrap before the size test.
  const uint64_t room = (need / 16 + 1) * 16;
  // The list's size must fit the heap's 32-bit request.
  if (room * sizeof(tagPOINT) > 0xFFFFFFFFu || !list.Reserve(UINT(need), UINT(room), FALSE)) return FALSE;
  for (UINT i = 0; i < n; ++i) {
    const tagPOINT& p = points[i];
    if (list.Size()) {
      const tagPOINT& last = list[list.Size() - 1];
      // Only neighbours are compared: (1,1), (1,1), (2,2), (1,1) is stored as three points.
      if (last.x == p.x && last.y == p.y) continue;
      tagRECT& b = shape->pointBox;
      if (p.x < b.left) b.left = p.x;
      if (p.x + 1 > b.right) b.right = p.x + 1;
      if (p.y < b.top) b.top = p.y;
      if (p.y + 1 > b.bottom) b.bottom = p.y + 1;
    } else {
      // Right and bottom are exclusive, so a single point (5,7) gives the box {5,7,6,8}.
      shape->pointBox = tagRECT{p.x, p.y, p.x + 1, p.y + 1};
    }
    (void)list.Append(&p, 1, UINT(room));  // the room is there
  }
  return TRUE;
}

BOOL CDrawGeom::AppendPoint(LONG x, LONG y) {
  const tagPOINT p = {x, y};
  return AppendPoints(&p, 1);
}

void CDrawGeom::SetBox(UINT kind, int left, int top, int right, int bottom) {
  if (!shape) return;
  Begin(kind);
  shape->rect = tagRECT{left, top, right, bottom};
  Finish(shape->rect);
}

void CDrawGeom::Ellipse(int left, int top, int right, int bottom) { SetBox(GEOM_ELLIPSE, left, top, right, bottom); }

// The sign of the radius is ignored: centre (10,10) with radius 5 or -5 gives the box {5,5,15,15}.
void CDrawGeom::Circle(int x, int y, int radius) {
  const int r = radius < 0 ? -radius : radius;
  Ellipse(x - r, y - r, x + r, y + r);
}

void CDrawGeom::Rectangle(int left, int top, int right, int bottom) {
  SetBox(GEOM_RECTANGLE, left, top, right, bottom);
}

void CDrawGeom::RoundRect(int left, int top, int right, int bottom, int width, int height) {
  if (!shape) return;
  // This has to come before the corner sizes are stored, since Begin zeroes them. They play no
  // part in the bounds, so setting them after Finish is enough.
  SetBox(GEOM_ROUNDRECT, left, top, right, bottom);
  shape->cornerWidth = width;
  shape->cornerHeight = height;
}

// The old shape is gone as soon as Begin runs. When no points can be stored, the object is left as
// an empty shape, not as it was before.
BOOL CDrawGeom::Polyline(const tagPOINT* points, UINT n, int closed) {
  if (!shape) return FALSE;
  Begin(GEOM_POINTS);
  shape->closed = closed ? 1 : 0;
  if (!AppendPoints(points, n)) {
    Clear();
    return FALSE;
  }
  Finish(shape->pointBox);
  return TRUE;
}

BOOL CDrawGeom::Line(int x1, int y1, int x2, int y2) {
  const tagPOINT pts[2] = {{x1, y1}, {x2, y2}};
  return Polyline(pts, 2, 0);
}

// Approximates the arc by points, with angles in tenths of a degree and 3600 to the turn. A pie
// puts the box centre in front of them, and fill makes Compose close the outline as a polygon.
void CDrawGeom::Arc(tagRECT& box, int start, int end, int pie, int fill, int clockwise) {
  if (!shape) return;
  Begin(GEOM_POINTS);
  shape->closed = fill ? 1 : 0;
  tagPOINT p;
  // Storage failures leave what was stored.
  if (pie) AppendPoint(LONG((int64_t(box.left) + box.right) / 2), LONG((int64_t(box.top) + box.bottom) / 2));
  // Equal angles give one point, not a full turn. A full turn can be asked for as 0 to 3600 with
  // clockwise off.
  if (start == end) {
    GetArcPoint(box, p, start);
    AppendPoints(&p, 1);
  } else {
    // Angles in 64 bits, so that the turn added below cannot overflow.
    int64_t a = start, b = end;
    // Makes the walk run one way across the zero angle: 2700 to 900 becomes 2700 to 4500.
    // Clockwise, 900 to 2700 becomes 4500 down to 2700.
    if (!clockwise && b <= a) b += 3600;
    if (clockwise && a <= b) a += 3600;
    // An empty or inverted box takes the smallest step.
    const int64_t size = (int64_t(box.right) - box.left) + (int64_t(box.bottom) - box.top);
    // Larger boxes get finer steps, down to one degree: 100 by 100 gives 3600 / 200 = 18, while
    // 400 by 400 gives 4, raised to 10.
    int64_t step = size > 0 ? 3600 / size : 10;
    if (step < 10) step = 10;
    if (clockwise) step = -step;
    int64_t last = a;
    for (; clockwise ? a >= b : a <= b; a += step) {
      // The remainder keeps the sign of a, so a turn is added before the second one: -100 becomes
      // 3500.
      GetArcPoint(box, p, int((a % 3600 + 3600) % 3600));
      AppendPoints(&p, 1);
      last = a;
    }
    // The steps may stop short of the end angle. From 0 to 100 in steps of 18 the last is 90, so
    // the point at 100 is added here.
    if (last != b) {
      GetArcPoint(box, p, int((b % 3600 + 3600) % 3600));
      AppendPoints(&p, 1);
    }
  }
  Finish(shape->pointBox);
}

BOOL CDrawGeom::Star(tagPOINT& centre, tagPOINT& tip, UINT n, int inner) {
  if (!shape) return FALSE;
  Begin(GEOM_POINTS);
  shape->closed = 1;
  BOOL ok = TRUE;
  const int d = GetDistance(centre.x, centre.y, tip.x, tip.y);
  // No direction or too few tips for a star: the shape becomes the line from centre to tip.
  if (d == 0 || n < 3) {
    ok = AppendPoints(&centre, 1) && AppendPoints(&tip, 1);
  } else {
    // The tips are placed with GetXCoord and GetYCoord (0 points right, 900
    // down), so the tip's angle is measured on their scale: atan2(dy, dx).
    int angle = GetAngle(tip.y - centre.y, tip.x - centre.x);
    const int step = int(3600 / n);
    // Spreads the division's remainder over the first steps. For n = 7 the step is 514 and rest is
    // 2, so two steps of 515 and five of 514 add up to 3600.
    UINT rest = 3600 % n;
    for (UINT i = 0; i < n && ok; ++i) {
      // The first tip is the point given, not its rounded reconstruction.
      const tagPOINT outer = i == 0 ? tip
                                    : tagPOINT{LONG(centre.x + GetXCoord(angle, d)),
                                               LONG(centre.y + GetYCoord(angle, d))};
      // Each inner corner lies half a step past its tip, so the outline alternates between the two
      // radii and offers 2n points.
      const tagPOINT in = {LONG(centre.x + GetXCoord(angle + step / 2, inner)),
                           LONG(centre.y + GetYCoord(angle + step / 2, inner))};
      ok = AppendPoints(&outer, 1) && AppendPoints(&in, 1);
      angle += step;
      if (rest) {
        ++angle;
        --rest;
      }
    }
  }
  if (!ok) {
    Clear();
    return FALSE;
  }
  Finish(shape->pointBox);
  return TRUE;
}

BOOL CDrawGeom::Star(int cx, int cy, int tx, int ty, UINT n, int inner) {
  tagPOINT c = {cx, cy}, t = {tx, ty};
  return Star(c, t, n, inner);
}

BOOL CDrawGeom::Metafile(tagRECT& box, const WCHAR*) {
  if (!shape) return FALSE;
  Begin(GEOM_METAFILE);
  shape->rect = box;
  Finish(box);
  return FALSE;
}

void CDrawGeom::SetEdgeWidth(int width) {
  if (!shape || width == shape->edgeWidth) return;
  shape->edgeWidth = width;
  pen.lopnWidth.x = width;
  RecalcBounds();
  if (rec) rec->drawnBox = rec->bounds;
}

void CDrawGeom::get_bounds(tagRECT& box, UINT) {
  if (!shape) return;
  box = shape->shapeBox;
  box.right += 1;
  box.bottom += 1;
  const int w = shape->edgeWidth;
  // A wide edge grows the box by its whole width in total, the odd pixel going to left and top:
  // width 5 adds 3 there and 2 at right and bottom.
  if (w > 1) {
    box.left -= w - w / 2;
    box.top -= w - w / 2;
    box.right += w / 2;
    box.bottom += w / 2;
  }
}

void CDrawGeom::Compose(CDibSect* surface, tagRECT& rect) {
  if (!shape || !rec || !surface || !surface->dc) return;
  HDC dc = surface->dc;
  const int saved = SaveDC(dc);
  // View coordinates become the device context's logical coordinates. The
  // clip is rect itself (right and bottom exclusive): the view hands in the
  // part of the object inside its clip box, and nothing outside it is painted.
  SetViewportOrgEx(dc, -surface->origin.x, -surface->origin.y, nullptr);
  IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
  HGDIOBJ oldPen = penCache ? select_pen(dc) : nullptr;
  HGDIOBJ oldBrush = brushCache ? select_brush(dc) : nullptr;

  // Shape coordinates from here on.
  const tagPOINT pos = rec->position;
  OffsetViewportOrgEx(dc, pos.x, pos.y, nullptr);
  int wipeSaved = 0;
  if (shape->wipeOn) {
    // The wipe rectangle is in shape coordinates, as the logical ones now are;
    // it includes its right and bottom edges as the shape does.
    wipeSaved = SaveDC(dc);
    const tagRECT& w = shape->wipeRect;
    ExcludeClipRect(dc, w.left, w.top, w.right + 1, w.bottom + 1);
  }

  switch (shape->kind) {
    case GEOM_POINTS:
      if (shape->points.Size()) {
        // Polygon needs at least two vertices, so a closed list with a single point goes to
        // Polyline.
        if (shape->closed && shape->points.Size() >= 2)
          ::Polygon(dc, shape->points.Data(), int(shape->points.Size()));
        else
          ::Polyline(dc, shape->points.Data(), int(shape->points.Size()));
      }
      break;
    case GEOM_ELLIPSE:
    case GEOM_RECTANGLE:
    case GEOM_ROUNDRECT: {
      // A copy, because the adjustments below must not accumulate in the stored shape from one
      // drawing to the next.
      tagRECT r = shape->rect;
      if (shape->kind == GEOM_RECTANGLE) {
        r.right += 1;
        r.bottom += 1;
      }
      const int w = shape->edgeWidth;
      // Insets the outline by about half the pen width, so that a stroke centred on it stays
      // within the box. A rectangle 0 to 10 with width 5 is drawn with left 3 and right 9.
      if (w > 1) {
        r.right -= w / 2;
        r.bottom -= w / 2;
        r.left += w - w / 2;
        r.top += w - w / 2;
      }
      if (shape->kind == GEOM_ELLIPSE)
        ::Ellipse(dc, r.left, r.top, r.right, r.bottom);
      else if (shape->kind == GEOM_ROUNDRECT && shape->cornerWidth && shape->cornerHeight)
        ::RoundRect(dc, r.left, r.top, r.right, r.bottom, shape->cornerWidth, shape->cornerHeight);
      else
        ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
      break;
    }
    default:  // none, metafile
      break;
  }

  // The inner saved state is restored first, which lifts the wipe exclusion. The shape offset was
  // set before that save and so is still in force until the next call.
  if (wipeSaved) RestoreDC(dc, wipeSaved);
  OffsetViewportOrgEx(dc, -pos.x, -pos.y, nullptr);
  if (oldPen) SelectObject(dc, oldPen);
  if (oldBrush) SelectObject(dc, oldBrush);
  RestoreDC(dc, saved);
}
