// The keyboard focus and the stylus capture.
#include "user/window_state.h"


using namespace vt;

// ---- focus and capture ----

HWND SetFocus(HWND hwnd) {
  // A handle that is not a window returns nullptr and leaves the focus alone; a null hwnd only
  // takes the focus away.
  WindowState& s = State();
  HWND old, top = nullptr;
  bool activate = false;
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (hwnd && !FindWnd(hwnd)) return nullptr;
    old = s.focus;
    if (old == hwnd) return old;
    if (hwnd) {
      top = TopLevelOf(hwnd);
      activate = top != s.active || !s.appActive;
    }
  }
  if (activate) {
    Activate(top);
    // The focus is read again, since it may have moved while the lock was free. If it already
    // rests on hwnd, sending the messages here would repeat them.
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (s.focus == hwnd || !FindWnd(hwnd)) return old;
    old = s.focus;
  }
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    s.focus = hwnd;
  }
  if (old) SendOrDrop(IsWindow(old) ? old : nullptr, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    // WM_KILLFOCUS ran without the lock, so hwnd gets WM_SETFOCUS only if it still exists and
    // still holds the focus.
    if (s.focus != hwnd || !FindWnd(hwnd)) return old;  // the killed window moved the focus on
  }
  if (hwnd) Send(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() {
  std::lock_guard<std::recursive_mutex> g(State().lock);
  return State().focus;
}

HWND SetCapture(HWND hwnd) {
  WindowState& s = State();
  HWND old;
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (hwnd && !FindWnd(hwnd)) return nullptr;
    old = s.capture;
    s.capture = hwnd;
  }
  // The capture is already stored when the old holder hears of it, so a GetCapture in its handler
  // sees the new state. Capturing the same window again sends nothing.
  if (old && old != hwnd) Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  WindowState& s = State();
  HWND old;
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    old = s.capture;
    s.capture = nullptr;
  }
  if (old) Send(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  std::lock_guard<std::recursive_mutex> g(State().lock);
  return State().capture;
}
