// CDrawObj: the base of everything a draw view shows (bitmaps, shapes, text
// and the animated objects built on them).
//
// A draw object has a level, a position, a box, a flip state, visibility, a
// clip box and picking rules. It never paints the screen itself: every change
// ends in a refresh, which works out the rectangle of the view that changed and
// has the view compose and present it with all objects in level order
// (CDrawView::Display). Derived classes supply the box, the drawing and the
// pixel tests through the virtual operations.
//
// Coordinates are view coordinates: pixels, x to the right, y downwards, the
// origin at the centre of the view. Rectangles exclude their right and bottom
// edges.
#pragma once

#include <windows.h>
#include <quarrin/api.h>

class CDrawView;
class CDibSect;
class CDrawObj;

// Pick-mode bits.
enum : BYTE {
  PICK_NEVER = 0x01,   // never picked
  PICK_BOUNDS = 0x02,  // picked anywhere inside the bounds (not only on its pixels)
  PICK_HIDDEN = 0x04,  // picked also while hidden
};

// Arguments of SetFlip, per axis.
enum : UINT {
  FLIP_OFF = 0,
  FLIP_ON = 1,
  FLIP_TOGGLE = 2,  // the opposite of the present state
  FLIP_KEEP = 3,    // the present state
};

// Flag bits of the draw record.
enum : UINT {
  DRAWOBJ_ADVANCE = 0x001,   // the next refresh calls update_index before drawing
  DRAWOBJ_CLIPBOX = 0x002,   // the clip box is on
  DRAWOBJ_ANIMATED = 0x004,  // the animation engine changed the object; a refresh is owed
  DRAWOBJ_HOOK = 0x008,      // every refresh of a visible object ends with OnDisplay
  DRAWOBJ_OVERLAP = 0x010,   // the last recomputed box met the one before it
  DRAWOBJ_DRAWN = 0x020,     // drawnBox holds the object's place on the surface
  DRAWOBJ_SCROLL = 0x040,    // moves with CDrawView::Scroll, drawn and picked only in the scroll box
  DRAWOBJ_CHANGED = 0x080,   // only changedArea needs repainting
  DRAWOBJ_PENDING = 0x100,   // pendingPosition waits for the next refresh
  DRAWOBJ_VISIBLE = 0x200,
};

// The draw record.
struct DRAWREC {
  CDrawView* view;          // nullptr for an object made without a view
  CDrawObj* previous;       // neighbour towards the head of the view's list (same or higher level)
  CDrawObj* next;           // neighbour towards the tail (same or lower level)
  INT level;                // higher levels are drawn later, on top
  tagPOINT position;        // the anchor in view coordinates
  tagPOINT pendingPosition; // applied by the next refresh (SetUpdatePos)
  tagRECT bounds;           // the present box
  tagRECT drawnBox;         // the box at the last refresh: where the object stands on the surface
  tagRECT changedArea;      // the part of the box that changed (bitmap lists)
  tagRECT clipBox;
  UINT resId;               // a resource id the owner keeps here
  UINT id;                  // a value the owner keeps here
  WORD flip;                // low byte: mirrored horizontally; high byte: vertically
  UINT flags;               // DRAWOBJ_*
  BYTE pickMode;            // PICK_*
};

// ---- rectangle helpers (right and bottom exclusive) ----
inline bool BoxEmpty(const tagRECT& r) { return r.left >= r.right || r.top >= r.bottom; }
// out = a intersected with b; FALSE (and out emptied to all zero) when they do not meet.
inline BOOL BoxIntersect(tagRECT& out, const tagRECT& a, const tagRECT& b) {
  tagRECT r = {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
               a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
  if (BoxEmpty(r)) {
    out = tagRECT{0, 0, 0, 0};
    return FALSE;
  }
  out = r;
  return TRUE;
}
// The smallest rectangle holding both; an empty one adds nothing.
inline tagRECT BoxUnion(const tagRECT& a, const tagRECT& b) {
  if (BoxEmpty(a)) return b;
  if (BoxEmpty(b)) return a;
  return tagRECT{a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                 a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}
inline void BoxOffset(tagRECT& r, int dx, int dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
}
inline bool BoxHas(const tagRECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }
inline bool BoxMeets(const tagRECT& a, const tagRECT& b) {
  tagRECT r;
  return BoxIntersect(r, a, b) != FALSE;
}

class QUARRIN_API CDrawObj {
 public:
  // A hidden object at level, position (0, 0), empty box, not pickable; put
  // into view's list when view is given.
  CDrawObj(CDrawView* view, int level);
  // Copies every field of other's record and joins the same view at the same level.
  CDrawObj(const CDrawObj& other);
  CDrawObj& operator=(const CDrawObj&) = delete;

  // Virtual operations, in slot order.
  // Hides (erases) the object and leaves its view's list.
  virtual ~CDrawObj();
  // A new object copied from this one.
  virtual CDrawObj* clone();
  // The box relative to the position, mirrored by flip (empty for a plain object).
  virtual void get_bounds(tagRECT& box, UINT flip);
  // Steps to the next frame just before drawing; FALSE skips this refresh's drawing.
  virtual BOOL update_index();
  // Draws the object into the view's surface, limited to rect (view coordinates).
  virtual void Compose(CDibSect* surface, tagRECT& rect);
  // Non-zero where the object has a pixel at view point (x, y) (contact test).
  virtual int GetPixel(int x, int y);
  // TRUE where the object covers view point (x, y) (picking).
  virtual BOOL InObject(int x, int y);
  // Per-frame hook after a refresh (display hook on).
  virtual void OnDisplay();

  // TRUE when the record exists and the object has a view.
  BOOL Init();
  CDrawView* GetView() const { return rec ? rec->view : nullptr; }
  UINT GetType() const { return 0x10002; }

  // ---- accessors (no redraw) ----
  const tagRECT* GetBounds() const { return &rec->bounds; }
  void GetBoundsMid(tagPOINT& mid) const;
  WORD GetFlip() const { return rec->flip; }
  UINT GetId() const { return rec->id; }
  void SetId(UINT id) { rec->id = id; }
  UINT GetResId() const { return rec->resId; }
  void SetResId(UINT id) { rec->resId = id; }
  int GetLevel() const { return rec->level; }
  BYTE GetPickMode() const { return rec->pickMode; }
  void SetPickMode(BYTE mode) { rec->pickMode = mode; }
  const tagPOINT* GetPosition() const { return &rec->position; }
  BOOL IsVisible() const { return (rec->flags & DRAWOBJ_VISIBLE) ? TRUE : FALSE; }
  BOOL IsScrollable() const { return (rec->flags & DRAWOBJ_SCROLL) ? TRUE : FALSE; }
  void SetScrollable(BYTE on);
  void SetDisplayHook(int on);

  // ---- changes that redraw ----
  void Show();
  void Hide();
  void Update();
  void SetPosition(int x, int y, int relative);
  void SetFlip(UINT horizontal, UINT vertical);

  // ---- changes without a redraw ----
  void SetUpdatePos(int x, int y, int relative);
  void SetLevel(int level);
  void SetClipBox(int left, int top, int right, int bottom);
  void SetClipBox(tagRECT* box);  // nullptr turns the clip box off

  // ---- tests ----
  BOOL IsPicked(int x, int y);
  BOOL PtInObject(int x, int y);
  BOOL IsContacting(CDrawObj* other);

  // ---- steps shared with the derived classes, the view and the animation engine ----
  // Recomputes the bounds through get_bounds after a change of size, shape,
  // frame or flip, and sets the overlap bit by whether old and new meet.
  void RecalcBounds();
  // Moves to (x, y), or by it when relative; refreshes when asked and the
  // position changed. Drops a pending position.
  void MoveTo(int x, int y, int relative, BOOL refresh);
  // Redraws what changed, limited to limit when given.
  void Refresh(const tagRECT* limit);
  // Refresh limited to changedArea when only that changed, else in full.
  void RefreshChangedArea();
  // Moves bounds, drawnBox and position with a scroll of the view; no redraw.
  void ScrollStep(int dx, int dy);

  // Draw objects live on the plain C heap.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

 protected:
  DRAWREC* rec;  // nullptr when it could not be allocated

  // Repaints drawnBox without this object; with exclude, the part under the
  // new bounds is left out on the device-context path.
  void Erase(BOOL exclude);
  // Tells the view that the bounds or the visibility changed (every such
  // change calls it; the view keeps an index of where its objects can draw).
  void Track();

 private:
  friend class CDrawView;
};
