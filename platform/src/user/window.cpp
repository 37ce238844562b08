// Window classes, windows, geometry, window words, text, the default window
// procedure, painting, focus, activation, capture and message boxes.
#include "user/window_state.h"

#include "backend.h"
#include "user/instance.h"
#include "gdi/screen.h"
#include "user/wininternal.h"

#include <algorithm>
#include <cstring>

namespace vt {

namespace {

constexpr int kCaptionHeight = 26;

std::u16string Lower(const WCHAR* s) {
  std::u16string r;
  for (; s && *s; ++s) r.push_back((*s >= u'A' && *s <= u'Z') ? WCHAR(*s + 32) : *s);
  return r;
}

// The non-client border of a window of this style: caption on top, or a thin
// border, or a sunken client edge.
RECT NonClient(DWORD style, DWORD exStyle) {
  RECT r = {0, 0, 0, 0};
  if ((style & WS_CAPTION) == WS_CAPTION) {
    r.top = kCaptionHeight;
  } else if (style & WS_BORDER) {
    r = RECT{1, 1, 1, 1};
  }
  if (exStyle & WS_EX_CLIENTEDGE) {
    r.left += 2;
    r.top += 2;
    r.right += 2;
    r.bottom += 2;
  }
  return r;
}

void EnsureBuiltinClasses(WindowState& s) {
  static bool done = false;
  if (done) return;
  done = true;
  auto c = std::make_shared<WndClass>();
  c->atom = s.nextAtom++;
  c->name = u"EDIT";
  c->key = u"edit";
  c->style = CS_DBLCLKS;
  c->proc = EditWindowProc;
  c->cursor = LoadCursorW(nullptr, IDC_IBEAM);
  s.classes[c->key] = c;
}

void Unlink(WindowState& s, Window& w) {
  if (w.parent) {
    if (Window* p = FindWnd(w.parent)) {
      auto& ch = p->children;
      ch.erase(std::remove(ch.begin(), ch.end(), w.hwnd), ch.end());
    }
  } else {
    s.topLevel.erase(std::remove(s.topLevel.begin(), s.topLevel.end(), w.hwnd), s.topLevel.end());
  }
}

std::vector<HWND>& Siblings(WindowState& s, Window& w) {
  if (w.parent) {
    if (Window* p = FindWnd(w.parent)) return p->children;
  }
  return s.topLevel;
}

void InvalidateLocked(Window& w, const RECT* rc, bool erase) {
  RECT client = ClientScreenRect(w);
  RECT full = {0, 0, client.right - client.left, client.bottom - client.top};
  RECT r = rc ? RectIntersect(*rc, full) : full;
  if (RectEmpty(r)) return;
  w.invalid = RectUnion(w.invalid, r);
  w.erase = w.erase || erase;
  if (w.queue) WakeQueue(*w.queue);
}

void InvalidateTree(Window& w, bool erase) {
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
    RECT local = {part.left - c.left, part.top - c.top, part.right - c.left, part.bottom - c.top};
    InvalidateLocked(*w, &local, true);
  }
}

bool SendOrDrop(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (!hwnd) return false;
  Send(hwnd, msg, wp, lp);
  return true;
}

}  // namespace

WindowState& State() {
  static WindowState* s = new WindowState;  // lives to the end: used from static destructors
  return *s;
}

Window* FindWnd(HWND hwnd) {
  WindowState& s = State();
  auto it = s.windows.find(hwnd);
  return it == s.windows.end() ? nullptr : it->second.get();
}

std::shared_ptr<WndClass> FindClass(LPCWSTR name) {
  WindowState& s = State();
  EnsureBuiltinClasses(s);
  if (!name) return nullptr;
  if (IS_INTRESOURCE(name)) {
    ATOM atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
    for (auto& [k, c] : s.classes)
      if (c->atom == atom) return c;
    return nullptr;
  }
  auto it = s.classes.find(Lower(name));
  return it == s.classes.end() ? nullptr : it->second;
}

RECT WindowScreenRect(const Window& w) {
  RECT r = w.rect;
  if (w.parent) {
    if (Window* p = FindWnd(w.parent)) {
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
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

bool IsShown(const Window& w) {
  const Window* p = &w;
  while (p) {
    if (!(p->style & WS_VISIBLE)) return false;
    p = p->parent ? FindWnd(p->parent) : nullptr;
  }
  return true;
}

HWND TopLevelOf(HWND hwnd) {
  Window* w = FindWnd(hwnd);
  while (w && w->parent) {
    Window* p = FindWnd(w->parent);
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

std::string Utf8(const WCHAR* s) {
  std::string out;
  for (; s && *s; ++s) {
    uint32_t c = *s;
    if (c >= 0xD800 && c <= 0xDBFF && s[1] >= 0xDC00 && s[1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[1] - 0xDC00);
      ++s;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out.push_back(char(c));
    } else if (c < 0x800) {
      out.push_back(char(0xC0 | (c >> 6)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(char(0xE0 | (c >> 12)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (c >> 18)));
      out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  return out;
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
  RECT v = IsShown(*w) ? RectIntersect(c, screen) : RECT{0, 0, 0, 0};
  for (Window* p = w->parent ? FindWnd(w->parent) : nullptr; p && !RectEmpty(v);
       p = p->parent ? FindWnd(p->parent) : nullptr)
    v = RectIntersect(v, ClientScreenRect(*p));
  if (client) *client = c;
  if (visible) *visible = v;
  return TRUE;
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
      s.lastActive = top;
      s.appActive = true;
    }
  }
  if (old && old != top) SendOrDrop(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(top));
  if (top) {
    if (!appWasActive) {
      std::vector<HWND> tops;
      {
        std::lock_guard<std::recursive_mutex> g(s.lock);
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

}  // namespace vt

using namespace vt;

// ---- message boxes ----

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  return GetBackend().MessageBox(owner, Utf8(text ? text : u""), Utf8(caption ? caption : u"Error"), type);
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

// ---- classes ----

ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || IS_INTRESOURCE(wc->lpszClassName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WindowState& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  EnsureBuiltinClasses(s);
  std::u16string key = Lower(wc->lpszClassName);
  if (s.classes.count(key)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = std::make_shared<WndClass>();
  c->atom = s.nextAtom++;
  c->name = wc->lpszClassName;
  c->key = key;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->cbWndExtra = wc->cbWndExtra > 0 ? wc->cbWndExtra : 0;
  c->instance = wc->hInstance;
  c->icon = wc->hIcon;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  s.classes[key] = c;
  return c->atom;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  WindowState& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  auto c = FindClass(className);
  if (!c || c->key == u"edit") {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (c->windows > 0) {
    SetLastError(1412);  // the class still has windows
    return FALSE;
  }
  s.classes.erase(c->key);
  return TRUE;
}

BOOL GetClassInfoW(HINSTANCE, LPCWSTR className, LPWNDCLASSW wc) {
  std::lock_guard<std::recursive_mutex> g(State().lock);
  auto c = FindClass(className);
  if (!c || !wc) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *wc = WNDCLASSW{c->style, c->proc, 0, c->cbWndExtra, c->instance, c->icon, c->cursor, c->background, nullptr,
                  className};
  return TRUE;
}

int GetClassNameW(HWND hwnd, LPWSTR name, int size) {
  std::lock_guard<std::recursive_mutex> g(State().lock);
  Window* w = FindWnd(hwnd);
  if (!w || !name || size <= 0) return 0;
  int n = std::min<int>(size - 1, static_cast<int>(w->cls->name.size()));
  std::memcpy(name, w->cls->name.data(), n * sizeof(WCHAR));
  name[n] = 0;
  return n;
}

// ---- windows ----

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  WindowState& s = State();
  HWND hwnd;
  CREATESTRUCTW cs;
  {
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
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
      width = scr.width;
      height = scr.height;
    }
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    auto w = std::make_shared<Window>();
    hwnd = reinterpret_cast<HWND>(s.nextHandle);
    s.nextHandle += 4;
    w->hwnd = hwnd;
    w->cls = cls;
    w->proc = cls->proc;
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->instance = instance;
    if (style & WS_CHILD) {
      w->parent = parent;
      w->id = reinterpret_cast<LONG_PTR>(menu);
    } else {
      w->owner = parent;
    }
    w->rect = RECT{x, y, x + width, y + height};
    if (windowName) w->text = windowName;
    w->extra.assign((cls->cbWndExtra + 3) / 4, 0);
    w->queue = CurrentQueue();
    ++cls->windows;
    s.windows[hwnd] = w;
    if (w->parent) {
      FindWnd(parent)->children.insert(FindWnd(parent)->children.begin(), hwnd);
    } else {
      s.topLevel.insert(s.topLevel.begin(), hwnd);
    }
    cs = CREATESTRUCTW{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style), windowName,
                       className, exStyle};
  }
  if (!(style & WS_CHILD)) GetBackend().WindowCreated(hwnd);
  if (!(style & WS_CHILD)) InstanceWindowCreated(hwnd);
  if (Send(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;
  RECT rc;
  GetClientRect(hwnd, &rc);
  Send(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
  if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
  return hwnd;
}

namespace {

void CollectPostOrder(HWND hwnd, std::vector<HWND>& out) {
  Window* w = FindWnd(hwnd);
  if (!w) return;
  std::vector<HWND> children = w->children;
  for (HWND c : children) CollectPostOrder(c, out);
  out.push_back(hwnd);
}

}  // namespace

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
    if (w->destroying) return TRUE;
    CollectPostOrder(hwnd, order);
    for (HWND h : order) FindWnd(h)->destroying = true;
    wasVisible = IsShown(*w);
    screenRect = WindowScreenRect(*w);
    w->style &= ~WS_VISIBLE;
    if (IsDescendant(hwnd, s.capture)) {
      lostCapture = s.capture;
      s.capture = nullptr;
    }
  }
  if (lostCapture) Send(lostCapture, WM_CAPTURECHANGED, 0, 0);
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
  for (HWND h : order) Send(h, WM_NCDESTROY, 0, 0);
  InstanceWindowDestroyed(hwnd);
  std::lock_guard<std::recursive_mutex> g(s.lock);
  for (HWND h : order) {
    Window* w = FindWnd(h);
    if (!w) continue;
    if (h == hwnd) Unlink(s, *w);
    --w->cls->windows;
    if (w->queue) {
      auto& posted = w->queue->posted;
      posted.erase(std::remove_if(posted.begin(), posted.end(),
                                  [h](const QueuedMessage& m) { return m.msg.hwnd == h; }),
                   posted.end());
    }
    if (s.focus == h) s.focus = nullptr;
    if (s.capture == h) s.capture = nullptr;
    if (s.active == h) s.active = nullptr;
    if (s.lastActive == h) s.lastActive = nullptr;
    if (s.dbl.hwnd == h) s.dbl = DoubleClick{};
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

BOOL IsWindowEnabled(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> g(State().lock);
  Window* w = FindWnd(hwnd);
  return w && !(w->style & WS_DISABLED);
}

BOOL IsChild(HWND parent, HWND hwnd) {
  std::lock_guard<std::recursive_mutex> g(State().lock);
  return parent != hwnd && IsDescendant(parent, hwnd);
}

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
      bool shown = IsShown(*w);
      RECT sr = WindowScreenRect(*w);
      w->style &= ~WS_VISIBLE;
      if (shown) {
        if (top) {
          ExposeBehind(s, sr);
        } else if (Window* p = FindWnd(w->parent)) {
          RECT pc = ClientScreenRect(*p);
          RECT local = {sr.left - pc.left, sr.top - pc.top, sr.right - pc.left, sr.bottom - pc.top};
          InvalidateLocked(*p, &local, true);
        }
      }
      hideFocus = IsDescendant(hwnd, s.focus);
    } else {
      w->style |= WS_VISIBLE;
      if (!was && IsShown(*w)) InvalidateTree(*w, true);
      activate = top && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE &&
                 s.hostActive && !(w->style & WS_DISABLED);
    }
  }
  if (cmd == SW_HIDE) {
    if (top) MoveActivationFrom(hwnd);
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
    if (wasDisabled == !enable) return wasDisabled;
    if (enable) {
      w->style &= ~WS_DISABLED;
    } else {
      w->style |= WS_DISABLED;
      dropFocus = IsDescendant(hwnd, s.focus);
    }
  }
  if (dropFocus) SetFocus(nullptr);
  Send(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
  return wasDisabled;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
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
    RECT old = w->rect;
    RECT oldScreen = WindowScreenRect(*w);
    bool shown = IsShown(*w);
    if (cx < 0) cx = 0;
    if (cy < 0) cy = 0;
    RECT r = old;
    if (!(flags & SWP_NOMOVE)) {
      r.right = x + (r.right - r.left);
      r.bottom = y + (r.bottom - r.top);
      r.left = x;
      r.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
      r.right = r.left + cx;
      r.bottom = r.top + cy;
    }
    if (r.left == old.left && r.top == old.top) flags |= SWP_NOMOVE;
    if (r.right - r.left == old.right - old.left && r.bottom - r.top == old.bottom - old.top) flags |= SWP_NOSIZE;
    w->rect = r;
    if (!(flags & SWP_NOZORDER)) {
      auto& sib = Siblings(s, *w);
      sib.erase(std::remove(sib.begin(), sib.end(), hwnd), sib.end());
      if (insertAfter == HWND_BOTTOM) {
        sib.push_back(hwnd);
      } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        sib.insert(sib.begin(), hwnd);
      } else {
        auto it = std::find(sib.begin(), sib.end(), insertAfter);
        sib.insert(it == sib.end() ? sib.begin() : it + 1, hwnd);
      }
    }
    if (shown && !(flags & SWP_NOREDRAW) && (~flags & (SWP_NOMOVE | SWP_NOSIZE))) {
      InvalidateTree(*w, true);
      if (w->parent) {
        if (Window* p = FindWnd(w->parent)) {
          RECT pc = ClientScreenRect(*p);
          RECT local = {oldScreen.left - pc.left, oldScreen.top - pc.top, oldScreen.right - pc.left,
                        oldScreen.bottom - pc.top};
          InvalidateLocked(*p, &local, true);
        }
      } else {
        ExposeBehind(s, oldScreen);
      }
    }
    pos = WINDOWPOS{hwnd, insertAfter, r.left, r.top, r.right - r.left, r.bottom - r.top, flags};
  }
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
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
  LONG dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle) {
  if (!rect) return FALSE;
  RECT nc = NonClient(style, exStyle);
  rect->left -= nc.left;
  rect->top -= nc.top;
  rect->right += nc.right;
  rect->bottom += nc.bottom;
  return TRUE;
}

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
    case GW_HWNDNEXT: return (it == sib.end() || it + 1 == sib.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == sib.end() || it == sib.begin()) ? nullptr : *(it - 1);
    default: return nullptr;
  }
}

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
    if (!className || cls) {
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
    if (pt.x < r.left || pt.x >= r.right || pt.y < r.top || pt.y >= r.bottom) continue;
    // The deepest visible child under the point, topmost first.
    for (;;) {
      Window* hit = nullptr;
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
      if (index >= 0 && index % 4 == 0 && static_cast<size_t>(index / 4) < w->extra.size()) return w->extra[index / 4];
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
}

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

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!IsWindow(hwnd)) return FALSE;
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

int GetWindowTextW(HWND hwnd, LPWSTR text, int size) {
  if (!text || size <= 0) return 0;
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
  if (processId) *processId = GetCurrentProcessId();
  return w->queue ? w->queue->threadId : 0;
}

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

// ---- window procedures ----

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WindowState& s = State();
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH brush = nullptr;
      {
        std::lock_guard<std::recursive_mutex> g(s.lock);
        Window* w = FindWnd(hwnd);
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
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageW(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_SETTEXT: {
      std::lock_guard<std::recursive_mutex> g(s.lock);
      Window* w = FindWnd(hwnd);
      if (!w) return FALSE;
      const WCHAR* t = reinterpret_cast<const WCHAR*>(lParam);
      w->text = t ? t : u"";
      return TRUE;
    }
    case WM_GETTEXT: {
      std::lock_guard<std::recursive_mutex> g(s.lock);
      Window* w = FindWnd(hwnd);
      WCHAR* buf = reinterpret_cast<WCHAR*>(lParam);
      if (!w || !buf || wParam == 0) return 0;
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
        if (!IsDescendant(hwnd, focus)) SetFocus(hwnd);
      }
      return 0;
    case WM_WINDOWPOSCHANGED: {
      const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!pos) return 0;
      if (!(pos->flags & SWP_NOSIZE)) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
      }
      if (!(pos->flags & SWP_NOMOVE)) {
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
      HICON& slot = wParam == ICON_BIG ? w->iconBig : w->iconSmall;
      HICON old = slot;
      slot = reinterpret_cast<HICON>(lParam);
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

// ---- painting ----

BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase) {
  WindowState& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  if (!hwnd) {
    for (HWND t : s.topLevel) {
      Window* w = FindWnd(t);
      if (w && IsShown(*w)) InvalidateTree(*w, erase != 0);
    }
    return TRUE;
  }
  Window* w = FindWnd(hwnd);
  if (!w) return FALSE;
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
  if (v.left <= u.left && v.right >= u.right) {
    if (v.top <= u.top && v.bottom > u.top) u.top = v.bottom;
    if (v.bottom >= u.bottom && v.top < u.bottom) u.bottom = v.top;
  }
  if (v.top <= u.top && v.bottom >= u.bottom) {
    if (v.left <= u.left && v.right > u.left) u.left = v.right;
    if (v.right >= u.right && v.left < u.right) u.right = v.left;
  }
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
    w->invalid = RECT{0, 0, 0, 0};
    w->erase = false;
  }
  HDC dc = GetDC(hwnd);
  paint->hdc = dc;
  if (!dc) return nullptr;
  const RECT& r = paint->rcPaint;
  if (RectEmpty(r)) {
    IntersectClipRect(dc, 0, 0, 0, 0);
  } else {
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
  }
  paint->fErase = erase ? (SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0) : FALSE;
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (!paint || !paint->hdc) return FALSE;
  ReleaseDC(hwnd, paint->hdc);
  return TRUE;
}

// ---- focus and capture ----

HWND SetFocus(HWND hwnd) {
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
