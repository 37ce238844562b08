// Painting: update areas, invalidation, WM_PAINT and the paint DC.
#include "user/window_state.h"

#include <cstring>

namespace vt {

// Collects what has to be repainted as one bounding rectangle per window, in client coordinates,
// until BeginPaint takes it or ValidateRect trims it. Parts outside the client area are cut off,
// and an empty rest changes nothing, not even the erase flag. Adding {90,90,100,100} to
// {0,0,10,10} gives {0,0,100,100}, so the gap between them is repainted too.
void InvalidateLocked(Window& w, const RECT* rc, bool erase) {
  RECT client = ClientScreenRect(w);
  RECT full = {0, 0, client.right - client.left, client.bottom - client.top};
  RECT r = rc ? RectIntersect(*rc, full) : full;
  if (RectEmpty(r)) return;
  w.invalid = RectUnion(w.invalid, r);
  // The erase flag only accumulates: a later call without erase does not cancel an earlier
  // request.
  w.erase = w.erase || erase;
  if (w.queue) WakeQueue(*w.queue);
}

void InvalidateTree(Window& w, bool erase) {
  // The window itself is not tested for visibility, so callers check it first; a hidden child is
  // skipped with everything inside it.
  InvalidateLocked(w, nullptr, erase);
  for (HWND c : w.children) {
    Window* cw = FindWnd(c);
    if (cw && (cw->style & WS_VISIBLE)) InvalidateTree(*cw, erase);
  }
}

// Marks the part of the parent (or of the windows below a top-level window)
// that a window covered, after it moved away or vanished.
void ExposeBehind(WindowState& s, const RECT& screenRect) {
  if (RectEmpty(screenRect)) return;
  for (HWND h : s.topLevel) {
    Window* w = FindWnd(h);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    RECT c = ClientScreenRect(*w);
    RECT part = RectIntersect(c, screenRect);
    if (RectEmpty(part)) continue;
    // From screen to client coordinates: with the client area at (100,50), the part
    // {120,60,140,80} becomes {20,10,40,30}.
    RECT local = {part.left - c.left, part.top - c.top, part.right - c.left, part.bottom - c.top};
    InvalidateLocked(*w, &local, true);
  }
}

}  // namespace vt

using namespace vt;

// ---- painting ----

BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase) {
  WindowState& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  // Without a window, rect is ignored and each shown top-level window is marked whole, with its
  // visible children.
  if (!hwnd) {
    for (HWND t : s.topLevel) {
      Window* w = FindWnd(t);
      if (w && IsShown(*w)) InvalidateTree(*w, erase != 0);
    }
    return TRUE;
  }
  Window* w = FindWnd(hwnd);
  if (!w) return FALSE;
  // A hidden window still returns TRUE, but no update area is recorded for it.
  if (IsShown(*w)) InvalidateLocked(*w, rect, erase != 0);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, LPCRECT rect) {
  std::lock_guard<std::recursive_mutex> g(State().lock);
  Window* w = FindWnd(hwnd);
  if (!w) return FALSE;
  if (!rect) {
    w->invalid = RECT{0, 0, 0, 0};
    w->erase = false;
    return TRUE;
  }
  // The update area is kept as one rectangle: what the validated rectangle
  // covers of it across its whole width or height is taken off.
  RECT& u = w->invalid;
  const RECT& v = *rect;
  // Full width covered: {0,0,100,40} cuts {0,0,100,100} down to {0,40,100,100}. A rectangle that
  // covers only a corner or the middle removes nothing, as the rest would not be one rectangle.
  if (v.left <= u.left && v.right >= u.right) {
    if (v.top <= u.top && v.bottom > u.top) u.top = v.bottom;
    if (v.bottom >= u.bottom && v.top < u.bottom) u.bottom = v.top;
  }
  if (v.top <= u.top && v.bottom >= u.bottom) {
    if (v.left <= u.left && v.right > u.left) u.left = v.right;
    if (v.right >= u.right && v.left < u.right) u.right = v.left;
  }
  // Full coverage leaves the edges crossed over, so the area is reset to zeros before
  // GetUpdateRect or BeginPaint can hand it out.
  if (RectEmpty(u)) {
    u = RECT{0, 0, 0, 0};
    w->erase = false;
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
  std::lock_guard<std::recursive_mutex> g(State().lock);
  Window* w = FindWnd(hwnd);
  if (!w) return FALSE;
  if (rect) *rect = w->invalid;
  return !RectEmpty(w->invalid);
}

BOOL UpdateWindow(HWND hwnd) {
  bool paint;
  std::vector<HWND> children;
  {
    std::lock_guard<std::recursive_mutex> g(State().lock);
    Window* w = FindWnd(hwnd);
    if (!w) return FALSE;
    paint = IsShown(*w) && !RectEmpty(w->invalid);
    // The list is copied because WM_PAINT runs without the lock and its handler may add or destroy
    // children. A child destroyed meanwhile just makes its own call return FALSE.
    children = w->children;
  }
  if (paint) Send(hwnd, WM_PAINT, 0, 0);
  for (HWND c : children) UpdateWindow(c);
  return TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
  if (!paint) return nullptr;
  std::memset(paint, 0, sizeof *paint);
  bool erase;
  {
    std::lock_guard<std::recursive_mutex> g(State().lock);
    Window* w = FindWnd(hwnd);
    if (!w) return nullptr;
    paint->rcPaint = w->invalid;
    erase = w->erase;
    // The area is emptied before any drawing, so an invalidation made while painting is kept for
    // the next WM_PAINT.
    w->invalid = RECT{0, 0, 0, 0};
    w->erase = false;
  }
  HDC dc = GetDC(hwnd);
  paint->hdc = dc;
  if (!dc) return nullptr;
  const RECT& r = paint->rcPaint;
  if (RectEmpty(r)) {
    // With nothing to update, the clip is made empty, so drawing through this DC has no effect.
    IntersectClipRect(dc, 0, 0, 0, 0);
  } else {
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
  }
  // fErase tells the caller to erase the background itself: it is set when erasing was due and the
  // WM_ERASEBKGND handler returned 0.
  paint->fErase = erase ? (SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0) : FALSE;
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  // BeginPaint zeroes the structure first, so after a failed BeginPaint hdc is null and there is
  // no DC to release.
  if (!paint || !paint->hdc) return FALSE;
  ReleaseDC(hwnd, paint->hdc);
  return TRUE;
}
