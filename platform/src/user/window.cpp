// Windows: creation and destruction, showing and enabling, relations
// between windows, window words and text, system metrics.
#include "user/window_state.h"

#include "backend.h"
#include <vt/testing.h>
#include "user/instance.h"

#include <algorithm>
#include <cstring>

namespace vt {

namespace {

// Keeps every window as a record in one shared state and creates, destroys, shows and queries them
// by handle. Lookups take the state's recursive lock, find the record and answer at once.
// Operations that must tell a window procedure something change the records under the lock,
// release it and only then send, because the procedure may call back in here. CreateWindowExW puts
// new windows at the front of their sibling list, and hit testing, GetWindow and GetDlgItem read
// that order as front to back. DestroyWindow takes the whole subtree through its last messages
// before it erases any record.
void Unlink(WindowState& s, Window& w) {
  if (w.parent) {
    if (Window* p = FindWnd(w.parent)) {
      auto& ch = p->children;
      ch.erase(std::remove(ch.begin(), ch.end(), w.hwnd), ch.end());
    }
  } else {
    // A window without a parent is listed here even if it has an owner; the two are separate
    // fields.
    s.topLevel.erase(std::remove(s.topLevel.begin(), s.topLevel.end(), w.hwnd), s.topLevel.end());
  }
}

}  // namespace

// Returns the live list that contains w, not a copy, so the caller must hold the lock for as long
// as it uses the reference.
std::vector<HWND>& Siblings(WindowState& s, Window& w) {
  if (w.parent) {
    if (Window* p = FindWnd(w.parent)) return p->children;
  }
  return s.topLevel;
}

}  // namespace vt

using namespace vt;

// ---- windows ----

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  WindowState& s = State();
  HWND hwnd;
  CREATESTRUCTW cs;
  {
    // The lock covers the checks and the linking of the record and ends before the first message.
    std::lock_guard<std::recursive_mutex> g(s.lock);
    auto cls = FindClass(className);
    if (!cls) {
      SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
      return nullptr;
    }
    if (parent && !FindWnd(parent)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    if ((style & WS_CHILD) && !parent) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    Screen& scr = GetScreen();
    // The default in x also replaces y, and the default in width also replaces height with the
    // screen's.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
      width = scr.width;
      height = scr.height;
    }
    // CW_USEDEFAULT is itself negative, so this clamp must come after the test for it, or a
    // default width would turn into 0.
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    auto w = std::make_shared<Window>();
    // Handles come from a counter stepping by 4, so the handle of an erased window is not given to
    // the next one made.
    hwnd = reinterpret_cast<HWND>(s.nextHandle);
    s.nextHandle += 4;
    w->hwnd = hwnd;
    w->cls = cls;
    // Copied from the class, so that SetWindowLongW with GWL_WNDPROC changes this one window and
    // not its class.
    w->proc = cls->proc;
    // The window starts hidden whatever the caller asked. ShowWindow at the end sets the bit, and
    // it invalidates only a window that was hidden before.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->instance = instance;
    // The parent argument means two things: the containing window for WS_CHILD, otherwise the
    // owner. Likewise the menu argument is a child's control id.
    if (style & WS_CHILD) {
      w->parent = parent;
      w->id = reinterpret_cast<LONG_PTR>(menu);
    } else {
      w->owner = parent;
    }
    w->rect = RECT{x, y, x + width, y + height};
    if (windowName) w->text = windowName;
    // Extra bytes become slots of one LONG_PTR per 4 bytes, rounded up: 6 bytes give (6 + 3) / 4 =
    // 2 slots, reached by the indexes 0 and 4.
    w->extra.assign((cls->cbWndExtra + 3) / 4, 0);
    w->queue = CurrentQueue();
    // UnregisterClassW refuses the class while this count is above zero; DestroyWindow takes it
    // down again.
    ++cls->windows;
    s.windows[hwnd] = w;
    if (w->parent) {
      FindWnd(parent)->children.insert(FindWnd(parent)->children.begin(), hwnd);
    } else {
      s.topLevel.insert(s.topLevel.begin(), hwnd);
    }
    // Filled in the structure's own order, height before width and y before x. It holds the
    // adjusted size but the caller's style, still with WS_VISIBLE.
    cs = CREATESTRUCTW{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style), windowName,
                       className, exStyle};
  }
  // The backend and the instance code hear of top-level windows only, and before WM_CREATE, so
  // they know the handle by the time the procedure runs.
  if (!(style & WS_CHILD)) GetBackend().WindowCreated(hwnd);
  if (!(style & WS_CHILD)) InstanceWindowCreated(hwnd);
  // An answer of -1 refuses the creation. The window is already linked and counted, so it goes
  // through the full DestroyWindow and its procedure still gets WM_DESTROY and WM_NCDESTROY.
  if (Send(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // The procedure may have destroyed its own window during WM_CREATE without answering -1.
  if (!IsWindow(hwnd)) return nullptr;
  RECT rc;
  GetClientRect(hwnd, &rc);
  // Sent to hidden windows too, so a procedure knows its client size before it is first shown.
  Send(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
  if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
  return hwnd;
}

namespace {

// Lists a subtree with children before their parent: for A holding B and C, with D in B, the
// result is D, B, C, A. The caller holds the lock.
void CollectPostOrder(HWND hwnd, std::vector<HWND>& out) {
  Window* w = FindWnd(hwnd);
  if (!w) return;
  std::vector<HWND> children = w->children;
  for (HWND c : children) CollectPostOrder(c, out);
  out.push_back(hwnd);
}

}  // namespace

// Runs in three stages: mark the subtree and drop capture, activation and focus; send the last
// messages with the records still in the table; then erase the records under the lock.
BOOL DestroyWindow(HWND hwnd) {
  WindowState& s = State();
  std::vector<HWND> order;
  HWND killFocus = nullptr, lostCapture = nullptr;
  bool wasVisible;
  RECT screenRect;
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    Window* w = FindWnd(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    // A procedure that calls DestroyWindow again from one of the messages below ends here, so the
    // teardown runs once.
    if (w->destroying) return TRUE;
    CollectPostOrder(hwnd, order);
    // The whole subtree is marked before any message goes out, so FindWindowW and
    // MoveActivationFrom already pass over it while handlers run.
    for (HWND h : order) FindWnd(h)->destroying = true;
    // Visibility and rectangle are read before the style bit is cleared; the last step needs them
    // when the record is gone.
    wasVisible = IsShown(*w);
    screenRect = WindowScreenRect(*w);
    w->style &= ~WS_VISIBLE;
    if (IsDescendant(hwnd, s.capture)) {
      lostCapture = s.capture;
      s.capture = nullptr;
    }
  }
  if (lostCapture) Send(lostCapture, WM_CAPTURECHANGED, 0, 0);
  // Activation moves before the focus is examined. If no other window can take it, Activate clears
  // the focus and sends WM_KILLFOCUS itself, and the block below then finds nothing to send twice.
  MoveActivationFrom(hwnd);
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (IsDescendant(hwnd, s.focus)) {
      killFocus = s.focus;
      s.focus = nullptr;
    }
  }
  if (killFocus) Send(killFocus, WM_KILLFOCUS, 0, 0);
  // WM_DESTROY goes to the children before their parent.
  for (HWND h : order) Send(h, WM_DESTROY, 0, 0);
  // A second pass, so that no window gets WM_NCDESTROY before the whole subtree has had
  // WM_DESTROY.
  for (HWND h : order) Send(h, WM_NCDESTROY, 0, 0);
  InstanceWindowDestroyed(hwnd);
  std::lock_guard<std::recursive_mutex> g(s.lock);
  for (HWND h : order) {
    Window* w = FindWnd(h);
    if (!w) continue;
    // Only the root is taken out of a sibling list; the lists naming the other windows vanish with
    // their parents' records.
    if (h == hwnd) Unlink(s, *w);
    --w->cls->windows;
    if (w->queue) {
      // Messages still posted to the handle are dropped, as no window will be there to take them.
      auto& posted = w->queue->posted;
      posted.erase(std::remove_if(posted.begin(), posted.end(),
                                  [h](const QueuedMessage& m) { return m.msg.hwnd == h; }),
                   posted.end());
    }
    // Handlers ran since the first stage and may have set these again, so each reference to the
    // handle is cleared before its record goes.
    if (s.focus == h) s.focus = nullptr;
    if (s.capture == h) s.capture = nullptr;
    if (s.active == h) s.active = nullptr;
    if (s.lastActive == h) s.lastActive = nullptr;
    if (s.dbl.hwnd == h) s.dbl = DoubleClick{};
    // w points into this record, so nothing may use it after the erase.
    s.windows.erase(h);
  }
  if (wasVisible) ExposeBehind(s, screenRect);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> g(State().lock);
  return FindWnd(hwnd) != nullptr;
}

BOOL IsWindowVisible(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> g(State().lock);
  Window* w = FindWnd(hwnd);
  return w && IsShown(*w);
}

// Looks at the window's own bit only: a child of a disabled parent still counts as enabled.
BOOL IsWindowEnabled(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> g(State().lock);
  Window* w = FindWnd(hwnd);
  return w && !(w->style & WS_DISABLED);
}

BOOL IsChild(HWND parent, HWND hwnd) {
  std::lock_guard<std::recursive_mutex> g(State().lock);
  return parent != hwnd && IsDescendant(parent, hwnd);
}

// Returns whether the WS_VISIBLE bit was set before the call. Activation and focus changes are
// decided under the lock but carried out after it, since they send messages.
BOOL ShowWindow(HWND hwnd, int cmd) {
  WindowState& s = State();
  bool was, top, activate = false, hideFocus = false;
  HWND parent = nullptr;
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    Window* w = FindWnd(hwnd);
    if (!w) return FALSE;
    was = (w->style & WS_VISIBLE) != 0;
    top = w->parent == nullptr;
    parent = w->parent;
    if (cmd == SW_HIDE) {
      if (!was) return FALSE;
      // Taken while the bit is still set; afterwards the window no longer counts as shown.
      bool shown = IsShown(*w);
      RECT sr = WindowScreenRect(*w);
      w->style &= ~WS_VISIBLE;
      if (shown) {
        if (top) {
          ExposeBehind(s, sr);
        } else if (Window* p = FindWnd(w->parent)) {
          RECT pc = ClientScreenRect(*p);
          // Screen to parent client coordinates: a left edge at 50 in a parent whose client area
          // starts at 20 gives 30.
          RECT local = {sr.left - pc.left, sr.top - pc.top, sr.right - pc.left, sr.bottom - pc.top};
          InvalidateLocked(*p, &local, true);
        }
      }
      hideFocus = IsDescendant(hwnd, s.focus);
    } else {
      w->style |= WS_VISIBLE;
      // Showing a window whose bit was already set invalidates nothing.
      if (!was && IsShown(*w)) InvalidateTree(*w, true);
      // Does not depend on the earlier visibility, so showing a visible top-level window again
      // still activates it, provided the host has given the program its focus.
      activate = top && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE &&
                 s.hostActive && !(w->style & WS_DISABLED);
    }
  }
  if (cmd == SW_HIDE) {
    if (top) MoveActivationFrom(hwnd);
    // The focus may not stay inside a hidden subtree: a child hands it to its parent, a top-level
    // window to nobody.
    if (hideFocus) SetFocus(top ? nullptr : parent);
  } else if (activate) {
    Activate(hwnd);
  }
  return was;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  WindowState& s = State();
  bool wasDisabled, dropFocus = false;
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    Window* w = FindWnd(hwnd);
    if (!w) return FALSE;
    wasDisabled = (w->style & WS_DISABLED) != 0;
    // Already in the wanted state, so no message is sent. The negation reduces any nonzero enable
    // to one value before comparing.
    if (wasDisabled == !enable) return wasDisabled;
    if (enable) {
      w->style &= ~WS_DISABLED;
    } else {
      w->style |= WS_DISABLED;
      // Disabling a window also takes the focus from any window inside it.
      dropFocus = IsDescendant(hwnd, s.focus);
    }
  }
  if (dropFocus) SetFocus(nullptr);
  Send(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
  return wasDisabled;
}

// Answers the owner for a window that has no parent, as GWL_HWNDPARENT does.
HWND GetParent(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> g(State().lock);
  Window* w = FindWnd(hwnd);
  if (!w) return nullptr;
  return w->parent ? w->parent : w->owner;
}

HWND GetWindow(HWND hwnd, UINT relation) {
  WindowState& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  Window* w = FindWnd(hwnd);
  if (!w) return nullptr;
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (relation == GW_OWNER) return w->owner;
  auto& sib = Siblings(s, *w);
  auto it = std::find(sib.begin(), sib.end(), hwnd);
  switch (relation) {
    case GW_HWNDFIRST: return sib.empty() ? nullptr : sib.front();
    case GW_HWNDLAST: return sib.empty() ? nullptr : sib.back();
    // Next means further back. With C, B, A made in the order A, B, C, the next of C is B, and A
    // has none.
    case GW_HWNDNEXT: return (it == sib.end() || it + 1 == sib.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == sib.end() || it == sib.begin()) ? nullptr : *(it - 1);
    default: return nullptr;
  }
}

// Searches direct children only; if several share an id, the one nearest the front is returned.
HWND GetDlgItem(HWND parent, int id) {
  std::lock_guard<std::recursive_mutex> g(State().lock);
  Window* w = FindWnd(parent);
  if (!w) return nullptr;
  for (HWND c : w->children) {
    Window* cw = FindWnd(c);
    if (cw && cw->id == id) return c;
  }
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> g(State().lock);
  Window* w = FindWnd(hwnd);
  return w ? static_cast<int>(w->id) : 0;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  {
    WindowState& s = State();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    std::shared_ptr<WndClass> cls;
    if (className) cls = FindClass(className);
    // An unknown class name skips the local windows but can still be looked for in another process
    // below.
    if (!className || cls) {
      // Walks from the back of the list, where the earliest made windows are, so they win over
      // newer matches.
      for (auto it = s.topLevel.rbegin(); it != s.topLevel.rend(); ++it) {
        Window* w = FindWnd(*it);
        if (!w || w->destroying) continue;
        if (cls && w->cls != cls) continue;
        if (windowName && w->text != windowName) continue;
        return w->hwnd;
      }
    }
  }
  // A window of the class in another process of the user.
  return className && !windowName ? InstanceFindRemote(className) : nullptr;
}

HWND WindowFromPoint(POINT pt) {
  WindowState& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  for (HWND t : s.topLevel) {
    Window* w = FindWnd(t);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    RECT r = WindowScreenRect(*w);
    // Right and bottom edges lie outside: a window from 0 to 100 holds 99 but not 100, so two
    // adjoining windows never both claim a point.
    if (pt.x < r.left || pt.x >= r.right || pt.y < r.top || pt.y >= r.bottom) continue;
    // The deepest visible child under the point, topmost first.
    for (;;) {
      Window* hit = nullptr;
      // The first hit is the frontmost child, and the search goes on inside it. When no child is
      // hit, w itself is the answer.
      for (HWND c : w->children) {
        Window* cw = FindWnd(c);
        if (!cw || !(cw->style & WS_VISIBLE)) continue;
        RECT cr = WindowScreenRect(*cw);
        if (pt.x >= cr.left && pt.x < cr.right && pt.y >= cr.top && pt.y < cr.bottom) {
          hit = cw;
          break;
        }
      }
      if (!hit) break;
      w = hit;
    }
    return w->hwnd;
  }
  return nullptr;
}

// A stored value may itself be 0, so the result alone does not tell failure from success.
LONG_PTR GetWindowLongW(HWND hwnd, int index) {
  std::lock_guard<std::recursive_mutex> g(State().lock);
  Window* w = FindWnd(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWL_ID: return w->id;
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWL_USERDATA: return w->userData;
    default:
      // Extra slots are addressed by byte offset in steps of 4: with two slots 0 and 4 work, while
      // 2 and 8 are refused.
      if (index >= 0 && index % 4 == 0 && static_cast<size_t>(index / 4) < w->extra.size()) return w->extra[index / 4];
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
}

// Returns the value replaced. GWL_HWNDPARENT can be read but not set here: being negative, it
// falls to the default case and is refused.
LONG_PTR SetWindowLongW(HWND hwnd, int index, LONG_PTR value) {
  std::lock_guard<std::recursive_mutex> g(State().lock);
  Window* w = FindWnd(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR old;
  switch (index) {
    case GWL_WNDPROC:
      if (!value) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWL_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWL_ID:
      old = w->id;
      w->id = value;
      return old;
    case GWL_STYLE:
      old = static_cast<LONG_PTR>(w->style);
      // Writes the bits and nothing more; repainting, messages and focus changes come from
      // ShowWindow and EnableWindow.
      w->style = static_cast<DWORD>(value);
      return old;
    case GWL_EXSTYLE:
      old = static_cast<LONG_PTR>(w->exStyle);
      w->exStyle = static_cast<DWORD>(value);
      return old;
    case GWL_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    default:
      if (index >= 0 && index % 4 == 0 && static_cast<size_t>(index / 4) < w->extra.size()) {
        old = w->extra[index / 4];
        w->extra[index / 4] = value;
        return old;
      }
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) { return GetWindowLongW(hwnd, index); }
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) { return SetWindowLongW(hwnd, index, value); }

// Goes through the window's procedure, so a control can react to new text; the edit field moves
// its caret and notifies its parent.
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!IsWindow(hwnd)) return FALSE;
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

int GetWindowTextW(HWND hwnd, LPWSTR text, int size) {
  if (!text || size <= 0) return 0;
  // Terminated first, so the caller reads an empty string even when the handle is unknown.
  text[0] = 0;
  if (!IsWindow(hwnd)) return 0;
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthW(HWND hwnd) {
  if (!IsWindow(hwnd)) return 0;
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  std::lock_guard<std::recursive_mutex> g(State().lock);
  Window* w = FindWnd(hwnd);
  if (!w) return 0;
  // The table holds windows of this process only, hence its own id. For an unknown handle the
  // output is left untouched.
  if (processId) *processId = GetCurrentProcessId();
  return w->queue ? w->queue->threadId : 0;
}

// Screen sizes come from the current screen, the rest are fixed values, and an index not listed
// gives 0.
int GetSystemMetrics(int index) {
  Screen& scr = GetScreen();
  switch (index) {
    case SM_CXSCREEN: return scr.width;
    case SM_CYSCREEN: return scr.height;
    case SM_CYCAPTION: return kCaptionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 13;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU: return 26;
    case SM_MOUSEPRESENT: return 1;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    default: return 0;
  }
}
