#include <vt/testing.h>

#include "kernel/settings_internal.h"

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

// Unset or empty: the default screen. A value that is no screen ends the
// program: it would run at a size nobody asked for.
void ParseDisplay(Screen& s) {
  const char* setting = std::getenv("VANTOREL_DISPLAY");
  if (!setting || !*setting) return;
  if (!ParseDisplaySize(setting, &s.width, &s.height, &s.bpp))
    RefuseSetting(std::string("VANTOREL_DISPLAY=\"") + setting +
                  "\" is no screen; use WIDTHxHEIGHTxBITS, width and height 16 to 4096, BITS 8 or 16 (such as 240x320x16)");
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
