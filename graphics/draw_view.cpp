// CDrawView: composition, presentation, picking and scrolling; the DrawSys switches.
#include <quarrin/draw_view.h>

#include <cstdlib>
#include <cstring>

#include <quarrin/dib_pal.h>

#include "draw_index.h"

namespace {

BOOL g_composeRects = FALSE;
BOOL g_displayRects = FALSE;
UINT g_modeWidth = 0, g_modeHeight = 0, g_modeBpp = 0;

bool RealBackground(const CDibData* bg) { return bg && bg != DRAWVIEW_NO_BACKGROUND; }

}  // namespace

// ---- library switches ----

void DrawSysSetComposeRects(int on) { g_composeRects = on ? TRUE : FALSE; }
BOOL DrawSysIsComposeRectOn() { return g_composeRects; }
void DrawSysSetDisplayRects(int on) { g_displayRects = on ? TRUE : FALSE; }
BOOL DrawSysIsDisplayRectOn() { return g_displayRects; }

BOOL DrawSysChangeDisplayMode(void*, UINT width, UINT height, UINT bitsPerPixel) {
  if (width == g_modeWidth && height == g_modeHeight && bitsPerPixel == g_modeBpp) return TRUE;
  g_modeWidth = width;
  g_modeHeight = height;
  g_modeBpp = bitsPerPixel;
  return FALSE;
}

// ---- construction ----

// The record is allocated with the draw index after it (draw_index.h), empty.
CDrawView::CDrawView() : rec(static_cast<DRAWVIEWREC*>(std::calloc(1, sizeof(DRAWVIEWBLOCK)))) {
  if (!rec) return;
  rec->minComposeLevel = INT32_MIN;
  rec->exclusive = TRUE;
}

CDrawView::~CDrawView() {
  if (!rec) return;
  if (rec->targetDC) SelectPalette(rec->targetDC, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  // The objects outlive the view only by mistake; none of them may keep
  // pointing at it.
  for (CDrawObj* o = rec->head; o;) {
    CDrawObj* next = o->rec->next;
    o->rec->previous = o->rec->next = nullptr;
    o->rec->view = nullptr;
    o = next;
  }
  rec->head = rec->tail = rec->callbackObject = nullptr;
  rec->objectCount = 0;
  if (rec->ownDC) DeleteDC(rec->ownDC);
  CloseFrameBuffer();
  DRAWINDEX& index = IndexOf(rec);
  std::free(index.boxes);
  std::free(index.objects);
  std::free(rec);
  rec = nullptr;
}

void* CDrawView::operator new(size_t size) noexcept { return std::malloc(size); }

void CDrawView::operator delete(void* p) noexcept { std::free(p); }

BOOL CDrawView::Init(HWND window, HDC dc, UINT width, UINT height, UINT bitsPerPixel) {
  if (!rec) return FALSE;
  rec->window = window;
  if (!dc) {
    if (!rec->ownDC) {
      HDC windowDC = ::GetDC(window);
      if (!windowDC) return FALSE;
      rec->ownDC = CreateCompatibleDC(windowDC);
      ReleaseDC(window, windowDC);
    }
    dc = rec->ownDC;
  }
  if (!dc) return FALSE;
  rec->targetDC = dc;
  if (!CDibSect::Init(dc, width, height, bitsPerPixel)) return FALSE;
  opaque = 1;
  rec->redraw = TRUE;
  return Resize(width, height);
}

BOOL CDrawView::Resize(UINT w, UINT h) {
  if (!rec || w == 0 || h == 0 || w > 0x7FFF || h > 0x7FFF) return FALSE;
  if (!CDibSect::Resize(w, h)) return FALSE;
  const LONG left = -(LONG)(w / 2), top = -(LONG)(h / 2);
  rec->viewRect = tagRECT{left, top, left + (LONG)w, top + (LONG)h};
  if (rec->clipBoxSet)
    BoxIntersect(rec->displayRect, rec->clipBox, rec->viewRect);
  else
    rec->displayRect = rec->viewRect;
  if (rec->scrollBoxSet)
    BoxIntersect(rec->scrollRect, rec->scrollBox, rec->viewRect);
  else
    rec->scrollRect = rec->viewRect;
  return TRUE;
}

BOOL CDrawView::ChangeColorDepth(UINT bitsPerPixel) { return CDibSect::ChangeColorDepth(bitsPerPixel); }

// ---- output settings ----

HDC CDrawView::SetDC(HDC dc) {
  HDC old = rec->targetDC;
  rec->targetDC = dc;
  return old;
}

void CDrawView::SetDCOrigin(const tagPOINT& origin) { rec->dcOrigin = origin; }

void CDrawView::SetExclusiveMode(int on) { rec->exclusive = on ? TRUE : FALSE; }

void CDrawView::SetRedraw(int on, int repaint) {
  const BOOL want = on ? TRUE : FALSE;
  if (want == rec->redraw) return;
  rec->redraw = want;
  if (want && repaint) Display(rec->displayRect);
}

int CDrawView::SetMinComposeLevel(int level) {
  const int old = rec->minComposeLevel;
  rec->minComposeLevel = level;
  return old;
}

void CDrawView::SetClipBox(const tagRECT* box) {
  rec->clipBoxSet = box ? TRUE : FALSE;
  rec->clipBox = box ? *box : rec->viewRect;
  BoxIntersect(rec->displayRect, rec->clipBox, rec->viewRect);
}

void CDrawView::SetScrollBox(const tagRECT* box) {
  rec->scrollBoxSet = box ? TRUE : FALSE;
  rec->scrollBox = box ? *box : rec->viewRect;
  BoxIntersect(rec->scrollRect, rec->scrollBox, rec->viewRect);
}

void CDrawView::GetDisplayBox(tagRECT& box) const {
  box = rec->displayRect;
  if (RealBackground(rec->background) && !rec->tileBackground) BoxIntersect(box, box, rec->backgroundBox);
}

void CDrawView::SetSurfaceColor(UINT colour, int repaint) {
  rec->surfaceColour = colour;
  if (repaint) Display(rec->displayRect);
}

void CDrawView::SetBackground(CDibData* bitmap, int useBox, int tile) {
  rec->useBackgroundBox = useBox ? TRUE : FALSE;
  rec->tileBackground = tile ? TRUE : FALSE;
  if (bitmap == rec->background) return;
  rec->background = bitmap;
  if (RealBackground(bitmap)) {
    // Expanded once for speed; one that cannot be expanded is drawn coded.
    (void)bitmap->Expand();
    if (useBox) rec->backgroundBox = bitmap->bounds;
  }
}

void CDrawView::SetPalette(CDibPal* palette) {
  if (!palette) return;
  HDC target = rec->targetDC;
  if (target) SelectPalette(target, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  // The palette usually belongs to the resource cache and is shared: the
  // static colours go into a copy of it.
  CDibPal copy(*palette);
  if (bpp == 8 && target) copy.SetSystemColors(target);
  CDibSect::SetPalette(&copy);
  rec->lookupValid = FALSE;
  if (bpp <= 8) {
    const UINT n = copy.palNumEntries > 256 ? 256 : copy.palNumEntries;
    std::memcpy(rec->paletteEntries, copy.palPalEntry, n * sizeof(PALETTEENTRY));
    rec->paletteCount = (WORD)n;
  }
}

BOOL CDrawView::RealizePalette() {
  HDC dc = rec->targetDC;
  if (!palette || !dc) return FALSE;
  SelectPalette(dc, palette, FALSE);
  return ::RealizePalette(dc) > 0 ? TRUE : FALSE;
}

void CDrawView::SetResProc(RESPROC proc, void* data) {
  rec->resProc = proc;
  rec->resProcData = data;
}

void* CDrawView::CallResProc(CDrawObj* obj, int load, UINT* id) {
  if (!rec || !rec->resProc) return nullptr;
  return rec->resProc(rec->resProcData, obj, load, id);
}

// ---- drawing ----

// Paints the background into r (view coordinates, inside the view). With the
// background box in use r is limited to it; empty is set when nothing is left.
void CDrawView::ComposeBackground(tagRECT& r, BOOL& empty) {
  empty = FALSE;
  CDibData* bg = rec->background;
  const tagRECT& v = rec->viewRect;
  if (bg == DRAWVIEW_NO_BACKGROUND) return;
  if (!bg) {
    tagRECT px = r;
    BoxOffset(px, -v.left, -v.top);
    DibSet(&px, rec->surfaceColour);
    return;
  }
  if (rec->useBackgroundBox && !BoxIntersect(r, r, rec->backgroundBox)) {
    empty = TRUE;
    return;
  }
  if (rec->tileBackground) {
    bg->DibTile(this, r);
    return;
  }
  // The bitmap's anchor sits at the view origin, so its own coordinates are
  // view coordinates. What lies outside it gets the surface colour.
  tagRECT in;
  if (!BoxIntersect(in, r, bg->bounds)) {
    tagRECT px = r;
    BoxOffset(px, -v.left, -v.top);
    DibSet(&px, rec->surfaceColour);
    return;
  }
  const tagRECT bands[4] = {
      {r.left, r.top, r.right, in.top},           // above
      {r.left, in.bottom, r.right, r.bottom},     // below
      {r.left, in.top, in.left, in.bottom},       // left
      {in.right, in.top, r.right, in.bottom},     // right
  };
  for (const tagRECT& b : bands) {
    if (BoxEmpty(b)) continue;
    tagRECT px = b;
    BoxOffset(px, -v.left, -v.top);
    DibSet(&px, rec->surfaceColour);
  }
  bg->DibBlt(this, in.left, in.top, in, 0, DROP_COPY);
}

// Draws one object of the list into r as the list walk does: hidden objects,
// those below the compose level and those whose (clipped) box misses r are
// left out.
inline void CDrawView::ComposeObject(CDrawObj* o, const tagRECT& r) {
  const DRAWREC& d = *o->rec;
  if (!(d.flags & DRAWOBJ_VISIBLE) || d.level < rec->minComposeLevel) return;
  tagRECT part;
  if (!BoxIntersect(part, r, d.bounds)) return;
  if ((d.flags & DRAWOBJ_CLIPBOX) && !BoxIntersect(part, part, d.clipBox)) return;
  if ((d.flags & DRAWOBJ_SCROLL) && !BoxIntersect(part, part, rec->scrollRect)) return;
  o->Compose(this, part);
  if (g_composeRects) OutlineRect(&part, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
}

void CDrawView::Display(const tagRECT& rect) {
  if (!rec || !rec->redraw || !surface) return;
  tagRECT r;
  if (!BoxIntersect(r, rect, rec->displayRect)) return;
  BOOL empty;
  ComposeBackground(r, empty);
  if (empty) return;
  // The objects from the tail to the head (lowest level first; equal levels
  // oldest first), through the index: only those whose drawable box meets r
  // are looked at. Should the list change under the walk (a composition that
  // makes or ends objects), the walk goes on along the list from there.
  DRAWINDEX& index = IndexOf(rec);
  if (index.valid || RebuildIndex()) {
    const UINT changes = index.changes;
    for (UINT i = 0; i < index.count; ++i) {
      const tagRECT& b = index.boxes[i];
      if (b.left >= r.right || b.right <= r.left || b.top >= r.bottom || b.bottom <= r.top) continue;
      CDrawObj* o = index.objects[i];
      ComposeObject(o, r);
      if (index.changes != changes) {
        for (o = o->rec->previous; o; o = o->rec->previous) ComposeObject(o, r);
        break;
      }
    }
  } else {
    for (CDrawObj* o = rec->tail; o; o = o->rec->previous) ComposeObject(o, r);
  }
  if (!rec->targetDC) return;
  if (!rec->frameBufferTried) OpenFrameBuffer();
  if (rec->frameBufferOpen && PresentFrameBuffer(r)) return;
  const tagRECT& v = rec->viewRect;
  BitBlt(rec->targetDC, rec->dcOrigin.x + r.left, rec->dcOrigin.y + r.top, r.right - r.left, r.bottom - r.top, dc,
         r.left - v.left, r.top - v.top, SRCCOPY);
}

void CDrawView::Paint(HDC target) {
  const HDC stored = rec->targetDC;
  HDC use = target ? target : stored;
  rec->targetDC = use;
  HPALETTE old = nullptr;
  const BOOL swap = use && use != stored && palette;
  if (swap) old = SelectPalette(use, palette, FALSE);
  Display(rec->displayRect);
  if (swap) SelectPalette(use, old, FALSE);
  rec->targetDC = stored;
}

UINT CDrawView::Profile(UINT milliseconds) {
  const DWORD start = GetTickCount();
  UINT n = 0;
  do {
    Display(rec->displayRect);
    ++n;
  } while (GetTickCount() - start < milliseconds);
  return n;
}

void CDrawView::Scroll(int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  tagRECT box = rec->scrollRect;
  BoxOffset(box, rec->dcOrigin.x, rec->dcOrigin.y);
  const BOOL wasScrolling = rec->scrolling;
  rec->scrolling = TRUE;
  const BOOL moved = rec->redraw && rec->targetDC;
  if (moved) {
    if (!(rec->frameBufferOpen && ScrollFrameBuffer(box, dx, dy))) {
      if (dx) ScrollDC(rec->targetDC, dx, 0, &box, &box, nullptr, nullptr);
      if (dy) ScrollDC(rec->targetDC, 0, dy, &box, &box, nullptr, nullptr);
    }
  }
  for (CDrawObj* o = rec->tail; o; o = o->rec->previous)
    if (o->rec->flags & DRAWOBJ_SCROLL) o->ScrollStep(dx, dy);
  const tagRECT& s = rec->scrollRect;
  if (dx) {
    tagRECT strip = s;
    if (dx < 0)
      strip.left = strip.right + dx;
    else
      strip.right = strip.left + dx;
    if (strip.left < s.left) strip.left = s.left;
    if (strip.right > s.right) strip.right = s.right;
    Display(strip);
  }
  if (dy) {
    tagRECT strip = s;
    if (dy < 0)
      strip.top = strip.bottom + dy;
    else
      strip.bottom = strip.top + dy;
    if (strip.top < s.top) strip.top = s.top;
    if (strip.bottom > s.bottom) strip.bottom = s.bottom;
    Display(strip);
  }
  if (moved) {
    // The screen moved under the objects that stay in place (a head-up
    // display over a scrolling map): repaint them where they stand and where
    // the move carried their picture.
    for (CDrawObj* o = rec->tail; o; o = o->rec->previous) {
      const DRAWREC& d = *o->rec;
      if ((d.flags & DRAWOBJ_SCROLL) || !(d.flags & DRAWOBJ_VISIBLE) || !(d.flags & DRAWOBJ_DRAWN)) continue;
      tagRECT here, carried = d.drawnBox;
      BoxOffset(carried, dx, dy);
      BOOL a = BoxIntersect(here, d.drawnBox, s);
      BOOL b = BoxIntersect(carried, carried, s);
      if (a && b && BoxMeets(here, carried)) {
        Display(BoxUnion(here, carried));
      } else {
        if (a) Display(here);
        if (b) Display(carried);
      }
    }
  }
  rec->scrolling = wasScrolling;
}

// ---- objects ----

void CDrawView::LinkObject(CDrawObj* obj) {
  DRAWREC& r = *obj->rec;
  CDrawObj* at = rec->head;
  // The list descends from the head: below the tail's level the object goes
  // last without a walk.
  if (rec->tail && rec->tail->rec->level > r.level) at = nullptr;
  while (at && at->rec->level > r.level) at = at->rec->next;
  if (at) {
    // Before the first object (from the head) of equal or lower level.
    r.next = at;
    r.previous = at->rec->previous;
    if (r.previous)
      r.previous->rec->next = obj;
    else
      rec->head = obj;
    at->rec->previous = obj;
  } else {
    r.previous = rec->tail;
    r.next = nullptr;
    if (rec->tail)
      rec->tail->rec->next = obj;
    else
      rec->head = obj;
    rec->tail = obj;
  }
  ++rec->objectCount;
  DRAWINDEX& index = IndexOf(rec);
  index.valid = FALSE;
  ++index.changes;
}

void CDrawView::UnlinkObject(CDrawObj* obj) {
  DRAWREC& r = *obj->rec;
  if (r.previous)
    r.previous->rec->next = r.next;
  else if (rec->head == obj)
    rec->head = r.next;
  else
    return;  // not in this list
  if (r.next)
    r.next->rec->previous = r.previous;
  else
    rec->tail = r.previous;
  r.previous = r.next = nullptr;
  if (rec->objectCount) --rec->objectCount;
  if (rec->callbackObject == obj) rec->callbackObject = nullptr;
  DRAWINDEX& index = IndexOf(rec);
  index.valid = FALSE;
  ++index.changes;
}

void CDrawView::TrackObject(CDrawObj* obj) {
  DRAWINDEX& index = IndexOf(rec);
  if (!index.valid) return;  // built again, boxes and all, before it is read
  const UINT slot = DrawSlot(obj->rec);
  if (slot < index.count && index.objects[slot] == obj) index.boxes[slot] = DrawableBox(*obj->rec);
}

// The index in the list's order; FALSE (the list is then walked) when its
// room cannot be had.
BOOL CDrawView::RebuildIndex() {
  DRAWINDEX& index = IndexOf(rec);
  UINT n = 0;
  for (CDrawObj* o = rec->tail; o; o = o->rec->previous) ++n;
  if (n > index.capacity) {
    const UINT room = n + n / 2 + 16;
    tagRECT* boxes = static_cast<tagRECT*>(std::realloc(index.boxes, room * sizeof(tagRECT)));
    if (boxes) index.boxes = boxes;
    CDrawObj** objects = static_cast<CDrawObj**>(std::realloc(index.objects, room * sizeof(CDrawObj*)));
    if (objects) index.objects = objects;
    if (!boxes || !objects) return FALSE;
    index.capacity = room;
  }
  UINT i = 0;
  for (CDrawObj* o = rec->tail; o; o = o->rec->previous, ++i) {
    index.objects[i] = o;
    index.boxes[i] = DrawableBox(*o->rec);
    DrawSlot(o->rec) = i;
  }
  index.count = n;
  index.valid = TRUE;
  return TRUE;
}

void CDrawView::SetLevel(CDrawObj* obj, int level) {
  if (!obj || !obj->rec) return;
  if (obj->rec->view != this) {
    obj->rec->level = level;
    return;
  }
  CDrawObj* keep = rec->callbackObject;
  UnlinkObject(obj);
  obj->rec->level = level;
  LinkObject(obj);
  rec->callbackObject = keep;
}

CDrawObj* CDrawView::IsPicked(int x, int y) {
  if (!BoxHas(rec->displayRect, x, y)) return nullptr;
  const BOOL inScroll = BoxHas(rec->scrollRect, x, y);
  for (CDrawObj* o = rec->head; o; o = o->rec->next) {
    if ((o->rec->flags & DRAWOBJ_SCROLL) && !inScroll) continue;
    if (o->IsPicked(x, y)) return o;
  }
  return nullptr;
}

CDrawObj* CDrawView::PtInObject(int x, int y) {
  if (!BoxHas(rec->displayRect, x, y)) return nullptr;
  for (CDrawObj* o = rec->head; o; o = o->rec->next)
    if (o->PtInObject(x, y)) return o;
  return nullptr;
}

CDrawObj* CDrawView::IsContacting(CDrawObj* obj) {
  if (!obj) return nullptr;
  for (CDrawObj* o = rec->head; o; o = o->rec->next)
    if (o->IsContacting(obj)) return o;
  return nullptr;
}

void CDrawView::Join(CDrawObj* taker, CDrawObj* given) {
  if (!taker || !taker->rec) return;
  if (given && given->rec && (given->rec->flags & DRAWOBJ_VISIBLE)) {
    taker->rec->drawnBox = BoxUnion(taker->rec->bounds, given->rec->drawnBox);
    given->rec->flags &= ~(DRAWOBJ_ADVANCE | DRAWOBJ_VISIBLE | DRAWOBJ_DRAWN);
    given->Track();
    taker->rec->flags |= DRAWOBJ_DRAWN;
  }
  taker->Show();
}
