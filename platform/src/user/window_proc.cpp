// Window procedures: calling them and the default window procedure.
#include "user/window_state.h"

#include "user/instance.h"

#include <cstring>

using namespace vt;

// ---- window procedures ----

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WindowState& s = State();
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The pair empties the update area and lets the background be erased. If the area stayed,
      // the window would still count as needing paint.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH brush = nullptr;
      {
        std::lock_guard<std::recursive_mutex> g(s.lock);
        Window* w = FindWnd(hwnd);
        // The brush is copied out so that filling happens without the lock. Returning 0 for a
        // missing brush or DC makes BeginPaint report fErase.
        if (w) brush = w->cls->background;
      }
      if (!brush || !wParam) return 0;
      RECT rc;
      GetClientRect(hwnd, &rc);
      FillRect(reinterpret_cast<HDC>(wParam), &rc, brush);
      return 1;
    }
    case WM_NULL: InstanceService(); return 0;  // a raise request from another instance
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND:
      // The low four bits of the command are reserved for the system and masked off. Going through
      // WM_CLOSE lets the window's own procedure refuse or ask before DestroyWindow is reached.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageW(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_SETTEXT: {
      std::lock_guard<std::recursive_mutex> g(s.lock);
      Window* w = FindWnd(hwnd);
      if (!w) return FALSE;
      const WCHAR* t = reinterpret_cast<const WCHAR*>(lParam);
      // A null pointer clears the text.
      w->text = t ? t : u"";
      return TRUE;
    }
    case WM_GETTEXT: {
      std::lock_guard<std::recursive_mutex> g(s.lock);
      Window* w = FindWnd(hwnd);
      WCHAR* buf = reinterpret_cast<WCHAR*>(lParam);
      // A buffer size of 0 must stop here, because the subtraction below would wrap round to a
      // huge count.
      if (!w || !buf || wParam == 0) return 0;
      // wParam counts the terminator: with a size of 4, "Hello" is cut to "Hel" plus the zero, and
      // 3 is returned.
      size_t n = std::min(static_cast<size_t>(wParam) - 1, w->text.size());
      std::memcpy(buf, w->text.data(), n * sizeof(WCHAR));
      buf[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
      std::lock_guard<std::recursive_mutex> g(s.lock);
      Window* w = FindWnd(hwnd);
      return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_SETCURSOR: {
      HWND parent = nullptr;
      HCURSOR cursor = nullptr;
      {
        std::lock_guard<std::recursive_mutex> g(s.lock);
        Window* w = FindWnd(hwnd);
        if (!w) return FALSE;
        parent = w->parent;
        cursor = w->cls->cursor;
      }
      // The parent is asked first, and a non-zero answer ends the matter. wParam is passed on
      // unchanged, so it still names the window under the pointer.
      if (parent && SendMessageW(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      if (static_cast<SHORT>(LOWORD(lParam)) == HTCLIENT && cursor) {
        SetCursor(cursor);
        return TRUE;
      }
      return FALSE;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) {
        HWND focus = GetFocus();
        // A focus already on this window or inside it is kept, so activation does not pull it out
        // of a child control.
        if (!IsDescendant(hwnd, focus)) SetFocus(hwnd);
      }
      return 0;
    case WM_WINDOWPOSCHANGED: {
      const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!pos) return 0;
      // SetWindowPos sets these flags for an unchanged size or position, so each message is sent
      // only for a real change. WM_SIZE carries the client size, not the window size.
      if (!(pos->flags & SWP_NOSIZE)) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
      }
      if (!(pos->flags & SWP_NOMOVE)) {
        // WM_MOVE reports the corner of the client area: a child with a client edge placed at
        // (10,10) in its parent reports (12,12).
        POINT pt = {0, 0};
        ClientToScreen(hwnd, &pt);
        if (HWND parent = GetParent(hwnd); parent && (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD))
          ScreenToClient(parent, &pt);
        SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(pt.x, pt.y));
      }
      return 0;
    }
    case WM_SETICON: {
      std::lock_guard<std::recursive_mutex> g(s.lock);
      Window* w = FindWnd(hwnd);
      if (!w) return 0;
      // Any wParam other than ICON_BIG selects the small icon.
      HICON& slot = wParam == ICON_BIG ? w->iconBig : w->iconSmall;
      HICON old = slot;
      slot = reinterpret_cast<HICON>(lParam);
      // The previous handle goes back to the sender, as nothing here destroys it.
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON: {
      std::lock_guard<std::recursive_mutex> g(s.lock);
      Window* w = FindWnd(hwnd);
      if (!w) return 0;
      return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->iconBig : w->iconSmall);
    }
    case WM_SETFONT: {
      std::lock_guard<std::recursive_mutex> g(s.lock);
      if (Window* w = FindWnd(hwnd)) w->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    }
    case WM_GETFONT: {
      std::lock_guard<std::recursive_mutex> g(s.lock);
      Window* w = FindWnd(hwnd);
      return w ? reinterpret_cast<LRESULT>(w->font) : 0;
    }
    default: return 0;
  }
}
