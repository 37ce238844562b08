// Window classes: the built-in edit class, registration and lookups by name
// or atom, and the window manager's state and window lookups.
#include "user/window_state.h"

#include "text/unicode.h"

#include <algorithm>
#include <cstring>

namespace vt {

namespace {

// Holds the class table and the window table behind one state object and finds entries in them.
// The built-in edit class is added on the first lookup or registration, so programs find it
// without registering it. Classes are keyed by case-folded name and shared by pointer with their
// windows. The lookup helpers take no lock themselves; the window functions call them with the
// state's lock held.
void EnsureBuiltinClasses(WindowState& s) {
  static bool done = false;
  if (done) return;
  done = true;
  auto c = std::make_shared<WndClass>();
  c->atom = s.nextAtom++;
  c->name = u"EDIT";
  c->key = u"EDIT";
  c->style = CS_DBLCLKS;
  c->proc = EditWindowProc;
  c->cursor = LoadCursorW(nullptr, IDC_IBEAM);
  s.classes[c->key] = c;
}

}  // namespace

WindowState& State() {
  static WindowState* s = new WindowState;  // lives to the end: used from static destructors
  return *s;
}

// The pointer is into the table's record: use it only under the lock, and look the handle up again
// after sending a message.
Window* FindWnd(HWND hwnd) {
  WindowState& s = State();
  auto it = s.windows.find(hwnd);
  return it == s.windows.end() ? nullptr : it->second.get();
}

std::shared_ptr<WndClass> FindClass(LPCWSTR name) {
  WindowState& s = State();
  EnsureBuiltinClasses(s);
  if (!name) return nullptr;
  // A small integer in place of a name pointer is an atom, as RegisterClassW returns it, and is
  // compared against each class.
  if (IS_INTRESOURCE(name)) {
    ATOM atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
    for (auto& [k, c] : s.classes)
      if (c->atom == atom) return c;
    return nullptr;
  }
  auto it = s.classes.find(FoldCase(name));
  return it == s.classes.end() ? nullptr : it->second;
}

}  // namespace vt

using namespace vt;

// ---- classes ----

ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || IS_INTRESOURCE(wc->lpszClassName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WindowState& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  EnsureBuiltinClasses(s);
  std::u16string key = FoldCase(wc->lpszClassName);
  // The key is folded, so names differing only in case collide.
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
  // A negative count becomes 0, which CreateWindowExW relies on when it sizes the slots.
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
  // The built-in class cannot be removed and is reported as if it did not exist.
  if (!c || c->key == u"EDIT") {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (c->windows > 0) {
    SetLastError(1412);  // the class still has windows
    return FALSE;
  }
  // The local shared pointer keeps the class, and with it the key passed here, alive through the
  // erase.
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
  // One place is kept for the terminator: size 5 copies 4 characters of a longer name.
  int n = std::min<int>(size - 1, static_cast<int>(w->cls->name.size()));
  std::memcpy(name, w->cls->name.data(), n * sizeof(WCHAR));
  name[n] = 0;
  return n;
}
