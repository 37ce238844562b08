// Activation of top-level windows, the host's focus as the program's
// activation, and message boxes.
#include "user/window_state.h"

#include "backend.h"
#include "text/unicode.h"
#include "user/instance.h"

#include <vector>

namespace vt {

// Moves activation between the program's top-level windows and follows the host's focus. Activate
// does the work: it changes the shared state under the lock, then sends the messages with the lock
// released. MoveActivationFrom, InputActive and SetActiveWindow only choose a target for it, where
// null means that activation leaves the program. The last active window is remembered, so that it
// can be restored when the host's focus returns.
bool SendOrDrop(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (!hwnd) return false;
  Send(hwnd, msg, wp, lp);
  return true;
}

// ---- activation and focus ----

void Activate(HWND top) {
  WindowState& s = State();
  HWND old;
  bool appWasActive;
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (top && !FindWnd(top)) return;
    old = s.active;
    if (old == top && (top == nullptr || s.appActive)) return;
    appWasActive = s.appActive;
    s.active = top;
    if (top) {
      // Not cleared when activation leaves, so InputActive can come back to this window.
      s.lastActive = top;
      s.appActive = true;
    }
  }
  // The old window hears of its loss before the new one is told of its gain.
  if (old && old != top) SendOrDrop(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(top));
  if (top) {
    if (!appWasActive) {
      std::vector<HWND> tops;
      {
        std::lock_guard<std::recursive_mutex> g(s.lock);
        // Copied because handlers may create or destroy windows, which changes the list during the
        // loop.
        tops = s.topLevel;
      }
      for (HWND t : tops) SendOrDrop(t, WM_ACTIVATEAPP, 1, 0);
    }
    Send(top, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
    return;
  }
  // Activation leaves the program.
  HWND focus;
  std::vector<HWND> tops;
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    s.appActive = false;
    tops = s.topLevel;
    focus = s.focus;
    // Cleared under the lock before WM_KILLFOCUS goes out, so a handler asking for the focus no
    // longer finds it here.
    s.focus = nullptr;
  }
  if (appWasActive) {
    for (HWND t : tops) SendOrDrop(t, WM_ACTIVATEAPP, 0, 0);
  }
  if (focus) SendOrDrop(focus, WM_KILLFOCUS, 0, 0);
}

void MoveActivationFrom(HWND hwnd) {
  WindowState& s = State();
  HWND next = nullptr;
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (s.active != hwnd) return;
    for (HWND t : s.topLevel) {
      Window* w = FindWnd(t);
      // The list runs from the front, so the frontmost visible, enabled window that is not being
      // destroyed takes over. With none left, next stays null and the program is deactivated.
      if (t != hwnd && w && !w->destroying && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED)) {
        next = t;
        break;
      }
    }
  }
  Activate(next);
}

void InputActive(bool active) {
  WindowState& s = State();
  HWND target = nullptr;
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (s.hostActive == active) return;
    s.hostActive = active;
    if (active) {
      target = FindWnd(s.lastActive) ? s.lastActive : nullptr;
      if (!target) {
        for (HWND t : s.topLevel) {
          Window* w = FindWnd(t);
          if (w && (w->style & WS_VISIBLE)) {
            target = t;
            break;
          }
        }
      }
      // With no window to activate only the host flag is set; ShowWindow reads it and activates
      // the first window shown later.
      if (!target) return;
    }
  }
  Activate(target);
}

HWND FrameWindow() {
  WindowState& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  if (s.active && FindWnd(s.active)) return s.active;
  if (!s.topLevel.empty()) return s.topLevel.back();  // the first made (the newest are in front)
  return nullptr;
}

void InputHelp() {
  if (HWND frame = FrameWindow()) PostMessageW(frame, WM_HELP, 0, 0);
}

}  // namespace vt

using namespace vt;

// ---- message boxes ----

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  return GetBackend().MessageBox(owner, ToUtf8(text), ToUtf8(caption ? caption : u"Error"), type);
}

HWND GetActiveWindow() {
  WindowState& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  return s.active;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND SetActiveWindow(HWND hwnd) {
  HWND old = GetActiveWindow();
  HWND top;
  {
    std::lock_guard<std::recursive_mutex> g(State().lock);
    // A child stands for its top-level window. A null handle is allowed and deactivates the
    // program.
    top = TopLevelOf(hwnd);
    if (hwnd && !top) return nullptr;
  }
  Activate(top);
  return old;
}

BOOL SetForegroundWindow(HWND hwnd) {
  if (InstanceIsProxy(hwnd)) return InstanceRaiseRemote(hwnd);  // another process's window
  {
    std::lock_guard<std::recursive_mutex> g(State().lock);
    if (!FindWnd(hwnd)) return FALSE;
  }
  SetActiveWindow(hwnd);
  return TRUE;
}
