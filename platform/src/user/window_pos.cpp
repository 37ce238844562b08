// Window positions: geometry in screen coordinates, moving, sizing and
// stacking windows, and the mapping between client and screen coordinates.
#include "user/window_state.h"

#include <vt/testing.h>

#include <algorithm>

namespace vt {

namespace {

// The non-client border of a window of this style: caption on top, or a thin
// border, or a sunken client edge.
RECT NonClient(DWORD style, DWORD exStyle) {
  RECT r = {0, 0, 0, 0};
  // WS_CAPTION consists of two bits, one of them WS_BORDER, so the whole mask is compared; a plain
  // non-zero test would give every bordered window a caption.
  if ((style & WS_CAPTION) == WS_CAPTION) {
    r.top = kCaptionHeight;
  } else if (style & WS_BORDER) {
    r = RECT{1, 1, 1, 1};
  }
  // The client edge adds to what is there: a caption with a client edge gives {2,28,2,2}.
  if (exStyle & WS_EX_CLIENTEDGE) {
    r.left += 2;
    r.top += 2;
    r.right += 2;
    r.bottom += 2;
  }
  return r;
}

}  // namespace

RECT WindowScreenRect(const Window& w) {
  RECT r = w.rect;
  if (w.parent) {
    if (Window* p = FindWnd(w.parent)) {
      // Recursion through ClientScreenRect adds up the offsets of the whole parent chain. For a
      // parent at (100,50) with a caption, the client area starts at (100,76), so a child at
      // (10,10) lands at (110,86).
      RECT pc = ClientScreenRect(*p);
      r.left += pc.left;
      r.right += pc.left;
      r.top += pc.top;
      r.bottom += pc.top;
    }
  }
  return r;
}

RECT ClientScreenRect(const Window& w) {
  RECT r = WindowScreenRect(w);
  RECT nc = NonClient(w.style, w.exStyle);
  r.left += nc.left;
  r.top += nc.top;
  r.right -= nc.right;
  r.bottom -= nc.bottom;
  // A window smaller than its borders gets an empty client area instead of a negative one: a
  // height of 20 under a 26 pixel caption becomes 0.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

bool IsShown(const Window& w) {
  const Window* p = &w;
  while (p) {
    if (!(p->style & WS_VISIBLE)) return false;
    // A parent handle that is no longer found ends the walk, and the window then counts as shown.
    p = p->parent ? FindWnd(p->parent) : nullptr;
  }
  return true;
}

HWND TopLevelOf(HWND hwnd) {
  Window* w = FindWnd(hwnd);
  while (w && w->parent) {
    Window* p = FindWnd(w->parent);
    // If the chain breaks, the last window that was found is the answer; only an unknown hwnd
    // gives nullptr.
    if (!p) break;
    w = p;
  }
  return w ? w->hwnd : nullptr;
}

bool IsDescendant(HWND ancestor, HWND hwnd) {
  if (!ancestor) return false;
  Window* w = FindWnd(hwnd);
  while (w) {
    if (w->hwnd == ancestor) return true;
    w = w->parent ? FindWnd(w->parent) : nullptr;
  }
  return false;
}

BOOL GetWindowScreenArea(HWND hwnd, RECT* client, RECT* visible) {
  Screen& scr = GetScreen();
  RECT screen = {0, 0, scr.width, scr.height};
  if (!hwnd) {
    if (client) *client = screen;
    if (visible) *visible = screen;
    return TRUE;
  }
  WindowState& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  Window* w = FindWnd(hwnd);
  if (!w) return FALSE;
  RECT c = ClientScreenRect(*w);
  // The client rectangle is reported uncut, even where it leaves the screen; only the visible one
  // is clipped, first by the screen and then by the client area of each parent. Windows lying on
  // top are not subtracted. A hidden window has an empty visible part.
  RECT v = IsShown(*w) ? RectIntersect(c, screen) : RECT{0, 0, 0, 0};
  for (Window* p = w->parent ? FindWnd(w->parent) : nullptr; p && !RectEmpty(v);
       p = p->parent ? FindWnd(p->parent) : nullptr)
    v = RectIntersect(v, ClientScreenRect(*p));
  if (client) *client = c;
  if (visible) *visible = v;
  return TRUE;
}

}  // namespace vt

using namespace vt;

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // SWP_NOZORDER makes the null insertAfter meaningless here; without it, null would mean HWND_TOP
  // and raise the window.
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  WindowState& s = State();
  WINDOWPOS pos;
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    Window* w = FindWnd(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    // Both old rectangles are taken before w->rect changes: one to detect a real change, the other
    // to repaint the area left behind.
    RECT old = w->rect;
    RECT oldScreen = WindowScreenRect(*w);
    bool shown = IsShown(*w);
    if (cx < 0) cx = 0;
    if (cy < 0) cy = 0;
    RECT r = old;
    if (!(flags & SWP_NOMOVE)) {
      // The right and bottom edges come first, since they need the old left and top for the size:
      // moving 10..30 to x = 50 gives right = 70, then left = 50.
      r.right = x + (r.right - r.left);
      r.bottom = y + (r.bottom - r.top);
      r.left = x;
      r.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
      r.right = r.left + cx;
      r.bottom = r.top + cy;
    }
    // A move or resize that changes nothing is flagged as not done, so it causes no repaint here
    // and no WM_MOVE or WM_SIZE in DefWindowProcW.
    if (r.left == old.left && r.top == old.top) flags |= SWP_NOMOVE;
    if (r.right - r.left == old.right - old.left && r.bottom - r.top == old.bottom - old.top) flags |= SWP_NOSIZE;
    w->rect = r;
    if (!(flags & SWP_NOZORDER)) {
      auto& sib = Siblings(s, *w);
      // The window leaves the list before the insertion point is searched, so it appears once and
      // the iterator refers to the final order.
      sib.erase(std::remove(sib.begin(), sib.end(), hwnd), sib.end());
      if (insertAfter == HWND_BOTTOM) {
        sib.push_back(hwnd);
      } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        sib.insert(sib.begin(), hwnd);
      } else {
        auto it = std::find(sib.begin(), sib.end(), insertAfter);
        // The front of the list is the top, so the place after insertAfter is directly below it. A
        // handle that is not a sibling puts the window on top.
        sib.insert(it == sib.end() ? sib.begin() : it + 1, hwnd);
      }
    }
    // The last test holds if at least one of the two bits is clear, that is, if the window really
    // moved or changed size.
    if (shown && !(flags & SWP_NOREDRAW) && (~flags & (SWP_NOMOVE | SWP_NOSIZE))) {
      InvalidateTree(*w, true);
      if (w->parent) {
        if (Window* p = FindWnd(w->parent)) {
          RECT pc = ClientScreenRect(*p);
          // The vacated area goes to the parent in its client coordinates; a top-level window has
          // no parent, so the windows behind it are searched instead.
          RECT local = {oldScreen.left - pc.left, oldScreen.top - pc.top, oldScreen.right - pc.left,
                        oldScreen.bottom - pc.top};
          InvalidateLocked(*p, &local, true);
        }
      } else {
        ExposeBehind(s, oldScreen);
      }
    }
    // The message carries the amended flags and the final rectangle, in parent client coordinates
    // for a child.
    pos = WINDOWPOS{hwnd, insertAfter, r.left, r.top, r.right - r.left, r.bottom - r.top, flags};
  }
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  // pos is a local variable, which is enough because Send returns only after the window procedure
  // has run.
  Send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  std::lock_guard<std::recursive_mutex> g(State().lock);
  Window* w = FindWnd(hwnd);
  if (!w || !rect) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Only the size is taken from the screen rectangle; the result starts at (0,0).
  RECT c = ClientScreenRect(*w);
  *rect = RECT{0, 0, c.right - c.left, c.bottom - c.top};
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  std::lock_guard<std::recursive_mutex> g(State().lock);
  Window* w = FindWnd(hwnd);
  if (!w || !rect) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = WindowScreenRect(*w);
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  std::lock_guard<std::recursive_mutex> g(State().lock);
  Window* w = FindWnd(hwnd);
  if (!w || !point) return FALSE;
  RECT c = ClientScreenRect(*w);
  point->x += c.left;
  point->y += c.top;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  std::lock_guard<std::recursive_mutex> g(State().lock);
  Window* w = FindWnd(hwnd);
  if (!w || !point) return FALSE;
  RECT c = ClientScreenRect(*w);
  point->x -= c.left;
  point->y -= c.top;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  std::lock_guard<std::recursive_mutex> g(State().lock);
  // A null handle stands for the screen, whose origin is (0,0), so either side may be screen
  // coordinates.
  POINT a = {0, 0}, b = {0, 0};
  if (from) {
    Window* w = FindWnd(from);
    if (!w) return 0;
    RECT c = ClientScreenRect(*w);
    a = POINT{c.left, c.top};
  }
  if (to) {
    Window* w = FindWnd(to);
    if (!w) return 0;
    RECT c = ClientScreenRect(*w);
    b = POINT{c.left, c.top};
  }
  // From a client area at (100,76) to one at (110,86) both shifts are -10, so the point (15,15)
  // becomes (5,5).
  LONG dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // The shifts are packed as 16-bit words, x in the low one. Zero is returned both for an unknown
  // window and for a shift of nothing.
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle) {
  if (!rect) return FALSE;
  // The reverse of ClientScreenRect: a client area {0,0,200,100} with a caption grows to
  // {0,-26,200,100}, a window 126 high.
  RECT nc = NonClient(style, exStyle);
  rect->left -= nc.left;
  rect->top -= nc.top;
  rect->right += nc.right;
  rect->bottom += nc.bottom;
  return TRUE;
}
