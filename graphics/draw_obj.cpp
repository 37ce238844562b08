// CDrawObj: levels, positions, boxes, visibility, refresh and picking.
#include <quarrin/draw_obj.h>

#include <cstdlib>
#include <cstring>

#include <quarrin/draw_view.h>

#include "draw_index.h"

// The record is allocated with the object's place in its view's index after it.
CDrawObj::CDrawObj(CDrawView* view, int level)
    : rec(static_cast<DRAWREC*>(std::calloc(1, sizeof(DRAWRECBLOCK)))) {
  // Without a record the object stays unlinked, and Init reports FALSE.
  if (!rec) return;
  rec->pickMode = PICK_NEVER;
  rec->level = level;
  rec->view = view;
  // Linking comes last because LinkObject reads the level from the record to find the object's
  // place in the list.
  if (view) view->LinkObject(this);
}

CDrawObj::CDrawObj(const CDrawObj& other) : rec(static_cast<DRAWREC*>(std::calloc(1, sizeof(DRAWRECBLOCK)))) {
  if (!rec) return;
  if (other.rec) {
    *rec = *other.rec;
  } else {
    std::memset(rec, 0, sizeof(DRAWREC));
    rec->pickMode = PICK_NEVER;
  }
  // The copied links describe the other object's place in the list. They are cleared, and the copy
  // is linked separately into the same view at its own level.
  rec->previous = nullptr;
  rec->next = nullptr;
  if (rec->view) rec->view->LinkObject(this);
}

CDrawObj::~CDrawObj() {
  if (!rec) return;
  // Hiding comes first, while the object is still linked and its record exists, so that its
  // picture is erased from the view. Unlinking then takes it off the list before the record is
  // freed.
  Hide();
  if (rec->view) rec->view->UnlinkObject(this);
  std::free(rec);
  rec = nullptr;
}

CDrawObj* CDrawObj::clone() { return new CDrawObj(*this); }

// Leaves the box as passed in. RecalcBounds passes a zero box, so an object without its own
// version gets empty bounds.
void CDrawObj::get_bounds(tagRECT&, UINT) {}

BOOL CDrawObj::update_index() { return TRUE; }

void CDrawObj::Compose(CDibSect*, tagRECT&) {}

// Zero counts as no pixel, so IsContacting finds no contact with an object that keeps this
// version.
int CDrawObj::GetPixel(int, int) { return 0; }

// Without a finer test, every point within the bounds belongs to the object.
BOOL CDrawObj::InObject(int, int) { return TRUE; }

void CDrawObj::OnDisplay() {}

// Being noexcept, it makes a new expression yield null when memory runs out, without running the
// constructor.
void* CDrawObj::operator new(size_t size) noexcept { return std::malloc(size); }

void CDrawObj::operator delete(void* p) noexcept { std::free(p); }

BOOL CDrawObj::Init() { return rec && rec->view ? TRUE : FALSE; }

void CDrawObj::GetBoundsMid(tagPOINT& mid) const {
  // Signed division truncates towards zero.
  mid.x = (rec->bounds.left + rec->bounds.right) / 2;
  mid.y = (rec->bounds.top + rec->bounds.bottom) / 2;
}

void CDrawObj::SetScrollable(BYTE on) {
  if (on & 1)
    rec->flags |= DRAWOBJ_SCROLL;
  else
    rec->flags &= ~DRAWOBJ_SCROLL;
}

void CDrawObj::SetDisplayHook(int on) {
  if (on & 1)
    rec->flags |= DRAWOBJ_HOOK;
  else
    rec->flags &= ~DRAWOBJ_HOOK;
}

// ---- changes that redraw ----

void CDrawObj::Show() {
  if (!rec) return;
  rec->flags |= DRAWOBJ_VISIBLE;
  // Must precede Refresh: the index holds an empty box for a hidden object, and Display would pass
  // over it.
  Track();
  Refresh(nullptr);
}

void CDrawObj::Hide() {
  if (!rec) return;
  if (rec->flags & DRAWOBJ_VISIBLE) Erase(FALSE);
  // With DRAWN cleared, the next Show has no old picture to erase.
  rec->flags &= ~(DRAWOBJ_VISIBLE | DRAWOBJ_ADVANCE | DRAWOBJ_DRAWN);
  Track();
}

void CDrawObj::Update() {
  if (rec) Refresh(nullptr);
}

void CDrawObj::SetPosition(int x, int y, int relative) {
  if (rec) MoveTo(x, y, relative, TRUE);
}

void CDrawObj::SetFlip(UINT horizontal, UINT vertical) {
  if (!rec) return;
  auto axis = [](UINT arg, UINT now) -> UINT {
    switch (arg) {
      case FLIP_OFF: return 0;
      case FLIP_TOGGLE: return now ? 0 : 1;
      case FLIP_KEEP: return now;
      default: return 1;  // FLIP_ON, and any other non-zero value
    }
  };
  // The low byte of flip holds the horizontal state and the high byte the vertical one, so both on
  // gives 0x0101.
  const UINT h = axis(horizontal, rec->flip & 0xFF);
  const UINT v = axis(vertical, rec->flip >> 8);
  const WORD flip = (WORD)(h | (v << 8));
  if (flip == rec->flip) return;
  rec->flip = flip;
  RecalcBounds();
  rec->flags &= ~DRAWOBJ_CHANGED;
  Refresh(nullptr);
}

// ---- changes without a redraw ----

void CDrawObj::SetUpdatePos(int x, int y, int relative) {
  if (!rec) return;
  // Relative moves count from the current position, not from one still pending: two calls with 5
  // before a refresh move the object by 5, not 10.
  if (relative) {
    x += rec->position.x;
    y += rec->position.y;
  }
  rec->pendingPosition = tagPOINT{x, y};
  rec->flags |= DRAWOBJ_PENDING;
  rec->flags &= ~DRAWOBJ_CHANGED;
}

void CDrawObj::SetLevel(int level) {
  if (!rec) return;
  rec->flags &= ~DRAWOBJ_CHANGED;
  // The view keeps its list sorted by level, so it has to unlink the object and link it again.
  // Without a view the number alone is stored.
  if (rec->view)
    rec->view->SetLevel(this, level);
  else
    rec->level = level;
}

void CDrawObj::SetClipBox(int left, int top, int right, int bottom) {
  if (!rec) return;
  rec->clipBox = tagRECT{left, top, right, bottom};
  rec->flags |= DRAWOBJ_CLIPBOX;
}

void CDrawObj::SetClipBox(tagRECT* box) {
  if (!rec) return;
  if (box) {
    rec->clipBox = *box;
    rec->flags |= DRAWOBJ_CLIPBOX;
  } else {
    rec->flags &= ~DRAWOBJ_CLIPBOX;
  }
}

// ---- tests ----

BOOL CDrawObj::IsPicked(int x, int y) {
  // The cheap flag and box tests run first, and the virtual InObject is asked last. PICK_BOUNDS
  // accepts the whole box without asking it.
  if (!rec || (rec->pickMode & PICK_NEVER)) return FALSE;
  if (!(rec->flags & DRAWOBJ_VISIBLE) && !(rec->pickMode & PICK_HIDDEN)) return FALSE;
  if (!BoxHas(rec->bounds, x, y)) return FALSE;
  if ((rec->flags & DRAWOBJ_CLIPBOX) && !BoxHas(rec->clipBox, x, y)) return FALSE;
  if (rec->pickMode & PICK_BOUNDS) return TRUE;
  return InObject(x, y) ? TRUE : FALSE;
}

BOOL CDrawObj::PtInObject(int x, int y) {
  if (!rec || !BoxHas(rec->bounds, x, y)) return FALSE;
  return InObject(x, y) ? TRUE : FALSE;
}

BOOL CDrawObj::IsContacting(CDrawObj* other) {
  if (!rec || !other || !other->rec) return FALSE;
  if (!(rec->flags & DRAWOBJ_VISIBLE) || !(other->rec->flags & DRAWOBJ_VISIBLE)) return FALSE;
  tagRECT r;
  if (!BoxIntersect(r, rec->bounds, other->rec->bounds)) return FALSE;
  // Looks for one place where both objects have a non-zero pixel, in the shared part of their
  // bounds only. The cost grows with that area when there is no contact.
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (GetPixel(x, y) && other->GetPixel(x, y)) return TRUE;
  return FALSE;
}

// ---- shared steps ----

void CDrawObj::RecalcBounds() {
  if (!rec) return;
  const tagRECT old = rec->bounds;
  tagRECT box = {0, 0, 0, 0};
  // The box is computed relative to the object's own origin and then moved to its position.
  get_bounds(box, rec->flip);
  BoxOffset(box, rec->position.x, rec->position.y);
  rec->bounds = box;
  Track();
  if (BoxMeets(old, box))
    rec->flags |= DRAWOBJ_OVERLAP;
  else
    rec->flags &= ~DRAWOBJ_OVERLAP;
}

void CDrawObj::MoveTo(int x, int y, int relative, BOOL refresh) {
  if (!rec) return;
  // An immediate move cancels a pending one, even when the target turns out to be the current
  // position and nothing else happens.
  rec->flags &= ~DRAWOBJ_PENDING;
  if (relative) {
    x += rec->position.x;
    y += rec->position.y;
  }
  const int dx = x - rec->position.x, dy = y - rec->position.y;
  if (dx == 0 && dy == 0) return;
  const tagRECT old = rec->bounds;
  BoxOffset(rec->bounds, dx, dy);
  rec->position = tagPOINT{x, y};
  Track();
  if (BoxMeets(old, rec->bounds))
    rec->flags |= DRAWOBJ_OVERLAP;
  else
    rec->flags &= ~DRAWOBJ_OVERLAP;
  if (refresh) Refresh(nullptr);
}

void CDrawObj::Refresh(const tagRECT* limit) {
  if (!rec) return;
  rec->flags &= ~(DRAWOBJ_CHANGED | DRAWOBJ_ANIMATED);
  // The pending move is made without a refresh of its own, which would otherwise call back into
  // this method. It comes before the boxes are compared so that they show the new place.
  if (rec->flags & DRAWOBJ_PENDING) MoveTo(rec->pendingPosition.x, rec->pendingPosition.y, 0, FALSE);
  if (!(rec->flags & DRAWOBJ_VISIBLE)) return;
  CDrawView* view = rec->view;
  const BOOL drawn = (rec->flags & DRAWOBJ_DRAWN) != 0;
  BOOL draw = TRUE;
  if (rec->flags & DRAWOBJ_ADVANCE) draw = update_index();
  if (!draw) {
    // The new frame is not drawn; when the object has moved meanwhile, its old
    // picture must not stay behind at the old place.
    const tagRECT& d = rec->drawnBox;
    const tagRECT& b = rec->bounds;
    if (drawn && (d.left != b.left || d.top != b.top || d.right != b.right || d.bottom != b.bottom)) Erase(FALSE);
  } else {
    tagRECT r;
    // Old and new place are repainted in one pass: drawn at {0,0,10,10} and now at {5,0,15,10}
    // gives {0,0,15,10}. When they lie apart, the old one is erased separately and the space
    // between is left alone.
    if (drawn && (rec->flags & DRAWOBJ_OVERLAP)) {
      r = BoxUnion(rec->bounds, rec->drawnBox);
    } else {
      if (drawn) Erase(TRUE);
      r = rec->bounds;
    }
    BOOL any = !BoxEmpty(r);
    // Each limit narrows r further, and the first empty intersection drops the draw.
    if (any && (rec->flags & DRAWOBJ_CLIPBOX)) any = BoxIntersect(r, r, rec->clipBox);
    if (any && (rec->flags & DRAWOBJ_SCROLL) && view) any = BoxIntersect(r, r, *view->GetScrollRect());
    if (any && limit) any = BoxIntersect(r, r, *limit);
    if (any && view) view->Display(r);
  }
  // Recorded even when the limits left nothing to draw. The two boxes are now equal, which is why
  // OVERLAP is set with DRAWN.
  rec->drawnBox = rec->bounds;
  rec->flags |= DRAWOBJ_OVERLAP | DRAWOBJ_DRAWN;
  if ((rec->flags & DRAWOBJ_HOOK) && !(view && view->IsScrolling())) OnDisplay();
}

void CDrawObj::RefreshChangedArea() {
  if (!rec) return;
  // The changed area applies only while the object stays put. With a move pending, the whole
  // object has to be refreshed.
  if ((rec->flags & DRAWOBJ_CHANGED) && !(rec->flags & DRAWOBJ_PENDING)) {
    const tagRECT area = rec->changedArea;
    Refresh(&area);
  } else {
    Refresh(nullptr);
  }
}

void CDrawObj::Erase(BOOL exclude) {
  CDrawView* view = rec->view;
  if (!view) return;
  HDC dc = exclude ? view->GetDC() : nullptr;
  int saved = 0;
  if (dc) {
    // The part of the old place that the object covers again is painted by the
    // draw that follows; leave it out here. The DC's coordinates are the view's
    // moved by the DC origin.
    const tagPOINT& o = *view->GetDCOrigin();
    saved = SaveDC(dc);
    const tagRECT& b = rec->bounds;
    if (saved) ExcludeClipRect(dc, b.left + o.x, b.top + o.y, b.right + o.x, b.bottom + o.y);
  }
  const UINT visible = rec->flags & DRAWOBJ_VISIBLE;
  // Display composes the old place without this object while the flag is off. Track is not called,
  // so the index keeps the box, and the flag test in ComposeObject leaves the object out.
  rec->flags &= ~DRAWOBJ_VISIBLE;
  const tagRECT box = rec->drawnBox;
  view->Display(box);
  rec->flags |= visible;
  if (dc && saved) RestoreDC(dc, saved);
}

// Moves the drawn box along with the bounds, because the view shifts the picture on screen itself.
// The object thus still matches what was drawn and needs no erase.
void CDrawObj::ScrollStep(int dx, int dy) {
  if (!rec) return;
  BoxOffset(rec->bounds, dx, dy);
  Track();
  BoxOffset(rec->drawnBox, dx, dy);
  rec->position.x += dx;
  rec->position.y += dy;
}

void CDrawObj::Track() {
  if (rec && rec->view) rec->view->TrackObject(this);
}
