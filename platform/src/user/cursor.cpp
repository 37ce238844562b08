// Cursors: predefined and made ones, the current cursor and its show count.
#include "user/cursor.h"

#include "backend.h"
#include "user/window_state.h"

#include <mutex>
#include <set>

namespace vt {

namespace {

// lock guards made. The system entries are filled before the table is first handed out and not
// changed here afterwards, so they are read without it.
struct CursorTable {
  std::mutex lock;
  std::set<const CursorData*> made;
  CursorData system[10];
};

CursorTable& Table() {
  // Built once, on first use, and never deleted, so handles to the system entries stay valid until
  // the process ends.
  static CursorTable* t = [] {
    auto* t = new CursorTable;
    static const WORD kIds[10] = {32512, 32513, 32514, 32515, 32516, 32646, 32648, 32649, 32650, 32651};
    for (int i = 0; i < 10; ++i) {
      t->system[i].systemId = kIds[i];
      t->system[i].width = t->system[i].height = 32;
    }
    return t;
  }();
  return *t;
}

// A handle is the address of its CursorData, so the data must not move while the handle is in use.
HCURSOR ToHandle(const CursorData* c) { return reinterpret_cast<HCURSOR>(const_cast<CursorData*>(c)); }

bool MaskBit(const BYTE* mask, int stride, int x, int y) {
  // The leftmost pixel is the top bit of its byte: x = 10 reads byte 1, bit 5.
  return (mask[y * stride + x / 8] >> (7 - x % 8)) & 1;
}

}  // namespace

HCURSOR MakeCursorArgb(int width, int height, int hotX, int hotY, const DWORD* pixels) {
  if (width <= 0 || height <= 0 || width > 256 || height > 256 || !pixels) return nullptr;
  auto* c = new CursorData;
  c->width = width;
  c->height = height;
  c->hotX = hotX;
  c->hotY = hotY;
  // The pixels are copied, so the caller's array may go after the call.
  c->pixels.assign(pixels, pixels + static_cast<size_t>(width) * height);
  CursorTable& t = Table();
  std::lock_guard<std::mutex> g(t.lock);
  t.made.insert(c);
  return ToHandle(c);
}

HCURSOR MakeCursor(int width, int height, int hotX, int hotY, const BYTE* andMask, const BYTE* xorMask) {
  if (width <= 0 || height <= 0 || width > 256 || height > 256 || !andMask || !xorMask) return nullptr;
  // Mask rows are padded to 16 bits: a width of 20 gives 35 / 16 * 2 = 4 bytes.
  int stride = (width + 15) / 16 * 2;
  std::vector<DWORD> px(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      bool a = MaskBit(andMask, stride, x, y), o = MaskBit(xorMask, stride, x, y);
      // An AND bit without an XOR bit leaves 0, a transparent pixel. A clear AND bit gives an
      // opaque one, white or black by the XOR bit.
      DWORD v = 0;
      if (!a) v = o ? 0xFFFFFFFFu : 0xFF000000u;
      else if (o) v = 0xFF000000u;  // inverted: shown black
      px[static_cast<size_t>(y) * width + x] = v;
    }
  }
  return MakeCursorArgb(width, height, hotX, hotY, px.data());
}

const CursorData* GetCursorData(HCURSOR cursor) {
  if (!cursor) return nullptr;
  CursorTable& t = Table();
  // The handle is only compared as an address, not read through, so a value found in neither place
  // gives null.
  const CursorData* c = reinterpret_cast<const CursorData*>(cursor);
  for (const CursorData& s : t.system)
    if (&s == c) return c;
  std::lock_guard<std::mutex> g(t.lock);
  return t.made.count(c) ? c : nullptr;
}

}  // namespace vt

using namespace vt;

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  // The weak function has a null address when no module resources are linked in, hence the test
  // before the call.
  if (instance) return LoadModuleCursor ? LoadModuleCursor(instance, name) : nullptr;
  if (!IS_INTRESOURCE(name)) return nullptr;
  WORD id = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
  for (const CursorData& c : Table().system)
    if (c.systemId == id) return ToHandle(&c);
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

BOOL DestroyCursor(HCURSOR cursor) {
  CursorTable& t = Table();
  const CursorData* c = reinterpret_cast<const CursorData*>(cursor);
  {
    std::lock_guard<std::mutex> g(t.lock);
    // The erase is both the check and the claim: of two calls with one handle, just one gets past
    // it to the delete. A null handle is not in the set and fails as well.
    if (!t.made.erase(c)) return FALSE;  // predefined cursors are never destroyed
  }
  {
    // The table's lock has been released by now, so the two locks are not held together.
    WindowState& s = State();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (s.cursor == cursor) s.cursor = nullptr;
  }
  delete c;
  return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
  WindowState& s = State();
  HCURSOR old;
  bool shown;
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    old = s.cursor;
    if (old == cursor) return old;
    s.cursor = cursor;
    // A hidden cursor is still recorded, and ShowCursor passes it to the backend once the count is
    // back at 0.
    shown = s.cursorShow >= 0;
  }
  GetBackend().SetCursor(shown ? cursor : nullptr);
  return old;
}

HCURSOR GetCursor() {
  std::lock_guard<std::recursive_mutex> g(State().lock);
  return State().cursor;
}

int ShowCursor(BOOL show) {
  WindowState& s = State();
  int count;
  bool change;
  HCURSOR cursor;
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    bool before = s.cursorShow >= 0;
    s.cursorShow += show ? 1 : -1;
    count = s.cursorShow;
    // The backend is called only when the count crosses between -1 and 0; going from -1 to -2
    // changes nothing on the screen.
    change = before != (count >= 0);
    cursor = count >= 0 ? s.cursor : nullptr;
  }
  if (change) GetBackend().SetCursor(cursor);
  return count;
}
