// CDrawGeom: the draw object that paints a GDI shape into the view's surface:
// an ellipse, a rectangle, a rounded rectangle, or a point list drawn as an
// open polyline or a closed polygon (lines, arcs, pie slices and stars are
// built as point lists).
//
// The outline is drawn with a pen and the inside filled with a brush, both
// taken from GDI caches by their descriptions, so that shapes of the same
// colours share one pen and one brush. The owner sets the caches and the
// descriptions directly. Without a cache a shape draws with whatever pen or
// brush the surface's device context holds.
//
// Shape coordinates are relative to the object's position, and a shape's
// rectangle includes its right and bottom edges: Rectangle(-10, -5, 10, 5)
// covers x from -10 to 10 and y from -5 to 5 about the position. No shape call
// redraws; the owner calls Update or Show.
#pragma once

#include <windows.h>
#include <quarrin/api.h>
#include <quarrin/mem_array.h>

#include <quarrin/draw_obj.h>

class CGdiCache;

// Shape kinds.
enum : UINT {
  GEOM_NONE = 0,
  GEOM_ELLIPSE = 2,
  GEOM_POINTS = 4,
  GEOM_RECTANGLE = 5,
  GEOM_ROUNDRECT = 6,
  GEOM_METAFILE = 7,
};

// The shape record.
struct GEOMSHAPE {
  CMemArray<tagPOINT> points;  // the point list; its room a multiple of 16
  tagRECT pointBox;  // least x and y, greatest x and y + 1
  UINT kind;         // GEOM_*
  union {
    tagRECT rect;  // ellipse, rectangle, rounded rectangle
    UINT closed;   // point list: non-zero draws a filled polygon
  };
  INT cornerWidth, cornerHeight;  // corner ellipse of a rounded rectangle
  tagRECT shapeBox;  // the rect, or pointBox
  tagRECT wipeRect;  // the shape is drawn only outside it while wipeOn (shape coordinates)
  INT edgeWidth;     // the pen width that the bounds allow for
  HANDLE metafile;   // never set: a metafile shape draws nothing
  UINT wipeOn;
};

// The pen part of a shape: the caches and descriptions of its pen and brush.
class QUARRIN_API CDrawPen {
 public:
  CGdiCache* penCache;    // nullptr: the device context's current pen
  LOGPEN pen;             // the pen's description, the cache key
  CGdiCache* brushCache;  // nullptr: the device context's current brush
  LOGBRUSH brush;         // the brush's description, the cache key

  CDrawPen();

  // Virtual operations, in slot order.
  // Stores the width into the pen's description.
  virtual void SetEdgeWidth(int width);

  // Select the cached pen or brush of the description into dc and answer the
  // object it replaced; nullptr without a cache.
  HGDIOBJ select_pen(HDC dc);
  HGDIOBJ select_brush(HDC dc);

 protected:
  ~CDrawPen() = default;  // destroyed only as a part of its shape
};

class QUARRIN_API CDrawGeom : public CDrawObj, public CDrawPen {
 public:
  GEOMSHAPE* shape;  // allocated zeroed by the constructor; nullptr when that failed

  // Empty pen and brush parts (no caches), no shape.
  CDrawGeom(CDrawView* view, int level);
  ~CDrawGeom() override;
  CDrawGeom(const CDrawGeom&) = delete;
  CDrawGeom& operator=(const CDrawGeom&) = delete;

  // CDrawObj's virtual operations overridden.
  void get_bounds(tagRECT& box, UINT flip) override;
  void Compose(CDibSect* surface, tagRECT& rect) override;
  // CDrawPen's: when width differs, the bounds allow for it and the next
  // refresh repaints only the new box.
  void SetEdgeWidth(int width) override;

  // TRUE when the shape record exists and CDrawObj::Init succeeds.
  BOOL Init();

  // ---- shapes: each replaces the shape and recomputes the bounds ----
  void Ellipse(int left, int top, int right, int bottom);
  void Circle(int x, int y, int radius);
  void Rectangle(int left, int top, int right, int bottom);
  void RoundRect(int left, int top, int right, int bottom, int width, int height);
  // FALSE (and an empty shape) when the points cannot be stored.
  BOOL Polyline(const tagPOINT* points, UINT n, int closed);
  BOOL Line(int x1, int y1, int x2, int y2);
  // The arc of the ellipse inscribed in box from start to end (tenths of a
  // degree, counter-clockwise unless clockwise); with pie the centre of box
  // is the first point; fill closes and fills it.
  void Arc(tagRECT& box, int start, int end, int pie, int fill, int clockwise);
  // An n-pointed star about centre with its first tip at tip and its inner
  // corners at radius inner. FALSE (and an empty shape) when the points
  // cannot be stored.
  BOOL Star(tagPOINT& centre, tagPOINT& tip, UINT n, int inner);
  BOOL Star(int cx, int cy, int tx, int ty, UINT n, int inner);
  // No metafile is ever loaded: the shape draws nothing; FALSE.
  BOOL Metafile(tagRECT& box, const WCHAR* name);

 private:
  void FreePoints();
  // Starts a new shape of kind (the point list freed).
  void Begin(UINT kind);
  // Copies the shape's box into shapeBox and recomputes the bounds.
  void Finish(const tagRECT& box);
  // Empties the shape after a failure.
  void Clear();
  BOOL AppendPoints(const tagPOINT* points, UINT n);
  BOOL AppendPoint(LONG x, LONG y);
  void SetBox(UINT kind, int left, int top, int right, int bottom);
};
