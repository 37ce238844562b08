#include <vt/testing.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace vt {

namespace {

std::mutex g_dirtyLock;
RECT g_dirty = {0, 0, 0, 0};
std::atomic<bool> g_anyDirty{false};  // a look without the lock: is g_dirty worth taking

void ParseDisplay(Screen& s) {
  const char* setting = std::getenv("VANTOREL_DISPLAY");
  if (!setting || !*setting) return;
  int w = 0, h = 0, b = 0;
  if (std::sscanf(setting, "%dx%dx%d", &w, &h, &b) == 3 && w >= 16 && h >= 16 && w <= 4096 && h <= 4096 &&
      (b == 8 || b == 16)) {
    s.width = w;
    s.height = h;
    s.bpp = b;
  } else {
    std::fprintf(stderr, "vantorel: VANTOREL_DISPLAY=\"%s\" is not WIDTHxHEIGHTxBITS (8 or 16); using %dx%dx%d\n",
                 setting, s.width, s.height, s.bpp);
  }
}

}  // namespace

Screen& GetScreen() {
  static Screen* screen = [] {
    Screen* s = new Screen;
    ParseDisplay(*s);
    s->stride = s->width * (s->bpp / 8);
    s->bits = static_cast<BYTE*>(std::calloc(static_cast<size_t>(s->stride) * s->height, 1));
    return s;
  }();
  return *screen;
}

void ScreenInvalidate(const RECT& rc) {
  Screen& s = GetScreen();
  RECT r = {rc.left < 0 ? 0 : rc.left, rc.top < 0 ? 0 : rc.top, rc.right > s.width ? s.width : rc.right,
            rc.bottom > s.height ? s.height : rc.bottom};
  if (r.left >= r.right || r.top >= r.bottom) return;
  std::lock_guard<std::mutex> lock(g_dirtyLock);
  if (g_dirty.left >= g_dirty.right || g_dirty.top >= g_dirty.bottom) {
    g_dirty = r;
  } else {
    if (r.left < g_dirty.left) g_dirty.left = r.left;
    if (r.top < g_dirty.top) g_dirty.top = r.top;
    if (r.right > g_dirty.right) g_dirty.right = r.right;
    if (r.bottom > g_dirty.bottom) g_dirty.bottom = r.bottom;
  }
  g_anyDirty.store(true, std::memory_order_release);
}

BOOL ScreenTakeDirty(RECT* rc) {
  // Asked at every poll of an empty queue: most of the time nothing changed.
  if (!g_anyDirty.load(std::memory_order_acquire)) return FALSE;
  std::lock_guard<std::mutex> lock(g_dirtyLock);
  g_anyDirty.store(false, std::memory_order_relaxed);
  if (g_dirty.left >= g_dirty.right || g_dirty.top >= g_dirty.bottom) return FALSE;
  *rc = g_dirty;
  g_dirty = RECT{0, 0, 0, 0};
  return TRUE;
}

}  // namespace vt
