// GDI handles: the table of live objects, stock objects, selection into device
// contexts, deletion, object descriptions, pens and brushes.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "gdi/gdi_internal.h"

namespace vt::gdi {

namespace {

// Allocated once and never freed, so code that runs during static destruction at exit can still
// take the lock.
std::mutex& TableLock() {
  static std::mutex* m = new std::mutex;
  return *m;
}

// Addresses of the live objects; a handle is simply the address of its object. Touch the set only
// with TableLock held.
std::unordered_set<const void*>& Table() {
  static auto* t = new std::unordered_set<const void*>;
  return *t;
}

Pen* MakePen(UINT style, int width, COLORREF c) {
  Pen* p = new Pen;
  p->log.lopnStyle = style;
  p->log.lopnWidth.x = width;
  p->log.lopnColor = c;
  return p;
}

Brush* MakeBrush(UINT style, COLORREF c) {
  Brush* b = new Brush;
  b->log.lbStyle = style;
  b->log.lbColor = c;
  return b;
}

}  // namespace

void Register(Object* o) {
  std::lock_guard<std::mutex> lock(TableLock());
  Table().insert(o);
}

// The handle is compared as an address before anything is read through it, so a stale or made-up
// one gives null instead of a bad read. The lock ends with the call and does not keep the object
// alive afterwards.
Object* Lookup(const void* handle, Kind kind) {
  if (!handle) return nullptr;
  std::lock_guard<std::mutex> lock(TableLock());
  if (!Table().count(handle)) return nullptr;
  Object* o = static_cast<Object*>(const_cast<void*>(handle));
  return o->kind == kind ? o : nullptr;
}

static Object* LookupAny(const void* handle) {
  if (!handle) return nullptr;
  std::lock_guard<std::mutex> lock(TableLock());
  if (!Table().count(handle)) return nullptr;
  return static_cast<Object*>(const_cast<void*>(handle));
}

// Takes the object out of the table first, so no lookup can find it while its destructor runs. The
// reference count is not checked here; DeleteObject does that before calling.
void Destroy(Object* o) {
  {
    std::lock_guard<std::mutex> lock(TableLock());
    Table().erase(o);
  }
  delete o;
}

Object* Stock(int index) {
  static Object* objects[18] = {};
  static std::once_flag once;
  // The first caller builds the whole set; threads arriving meanwhile wait until it is complete.
  std::call_once(once, [] {
    objects[WHITE_BRUSH] = MakeBrush(BS_SOLID, RGB(255, 255, 255));
    objects[LTGRAY_BRUSH] = MakeBrush(BS_SOLID, RGB(192, 192, 192));
    objects[GRAY_BRUSH] = MakeBrush(BS_SOLID, RGB(128, 128, 128));
    objects[DKGRAY_BRUSH] = MakeBrush(BS_SOLID, RGB(64, 64, 64));
    objects[BLACK_BRUSH] = MakeBrush(BS_SOLID, RGB(0, 0, 0));
    objects[NULL_BRUSH] = MakeBrush(BS_NULL, 0);
    objects[WHITE_PEN] = MakePen(PS_SOLID, 1, RGB(255, 255, 255));
    objects[BLACK_PEN] = MakePen(PS_SOLID, 1, RGB(0, 0, 0));
    objects[NULL_PEN] = MakePen(PS_NULL, 1, 0);
    // The system font: the handheld's sans face at its usual size.
    static const char16_t kFace[] = u"Tahoma";
    Font* system = new Font;
    system->log.lfHeight = -11;
    system->log.lfWeight = FW_NORMAL;
    // Copies 14 bytes: six UTF-16 characters and the terminator.
    std::memcpy(system->log.lfFaceName, kFace, sizeof(kFace));
    objects[SYSTEM_FONT] = system;
    Font* gui = new Font;
    gui->log = system->log;
    objects[DEFAULT_GUI_FONT] = gui;
    Palette* pal = new Palette;
    pal->entries.assign(kStaticColors, kStaticColors + 20);
    objects[DEFAULT_PALETTE] = pal;
    // Indexes without an object stay null. The stock mark is set before Register, so a handle
    // found in the table already carries it and DeleteObject refuses it.
    for (Object* o : objects) {
      if (!o) continue;
      o->stock = true;
      Register(o);
    }
  });
  if (index < 0 || index >= 18) return nullptr;
  return objects[index];
}

Palette* DefaultPalette() { return static_cast<Palette*>(Stock(DEFAULT_PALETTE)); }
Font* SystemFont() { return static_cast<Font*>(Stock(SYSTEM_FONT)); }

namespace {
void Ref(Object* o, int d) {
  if (o) o->refs += d;
}
}  // namespace

// Counts per slot and per state: a pen named by the current state and by one saved copy has two
// refs. Each Hold needs a matching Drop, or DeleteObject will keep refusing the object.
void Hold(const DCState& st) {
  Ref(st.pen, 1);
  Ref(st.brush, 1);
  Ref(st.font, 1);
  Ref(st.palette, 1);
  Ref(st.bitmap, 1);
}

// Only lowers the counts. An object that reaches zero stays alive until DeleteObject is called for
// it.
void Drop(const DCState& st) {
  Ref(st.pen, -1);
  Ref(st.brush, -1);
  Ref(st.font, -1);
  Ref(st.palette, -1);
  Ref(st.bitmap, -1);
}

// The bits must come from the malloc family, as they go back through std::free; null is fine.
Bitmap::~Bitmap() { std::free(bits); }

// The surface borrows the bits and the colour table, so it must not outlive the bitmap.
Surface Bitmap::MakeSurface() const {
  Surface s;
  s.width = width;
  s.height = height;
  s.format = format;
  if (topDown) {
    s.row0 = bits;
    s.pitch = stride;
  } else {
    // Bottom-up storage keeps the top row last. With height 3 and stride 8, row0 is bits + 16 and
    // the pitch -8, so row 2 lands on bits.
    s.row0 = bits + ptrdiff_t(stride) * (height - 1);
    s.pitch = -ptrdiff_t(stride);
  }
  s.colors = colors;
  s.colorCount = colorCount;
  return s;
}

// An empty table answers 0, so a caller that needs a real entry must check the count itself.
int NearestIndex(const DWORD* table, int count, Rgb c) {
  int best = 0;
  long bestDist = -1;
  for (int i = 0; i < count; ++i) {
    Rgb e = RgbFromTable(table[i]);
    long dr = long(e.r) - c.r, dg = long(e.g) - c.g, db = long(e.b) - c.b;
    long d = dr * dr + dg * dg + db * db;
    // A negative bestDist means nothing has been measured yet. The strict comparison keeps the
    // lowest index on ties.
    if (bestDist < 0 || d < bestDist) {
      bestDist = d;
      best = i;
      if (d == 0) break;
    }
  }
  return best;
}

uint32_t PixelFromRgb(const Surface& s, Rgb c) {
  switch (s.format) {
    case Format::Index8:
      // Searches the table on each call, so convert a colour once and reuse the pixel value.
      return uint32_t(NearestIndex(s.colors, s.colorCount, c));
    case Format::Rgb555:
      return (uint32_t(c.r >> 3) << 10) | (uint32_t(c.g >> 3) << 5) | (c.b >> 3);
    case Format::Rgb565:
      // Drops the low bits: (255, 128, 0) gives 31, 32 and 0, packed as 0xFC00.
      return (uint32_t(c.r >> 3) << 11) | (uint32_t(c.g >> 2) << 5) | (c.b >> 3);
  }
  return 0;
}

Rgb RgbFromPixel(const Surface& s, uint32_t v) {
  Rgb c;
  switch (s.format) {
    case Format::Index8:
      // An index past the colour table reads as black.
      return v < uint32_t(s.colorCount) ? RgbFromTable(s.colors[v]) : Rgb{};
    case Format::Rgb555: {
      uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
      // The top bits are repeated in the low ones so that full intensity comes back: 31 gives 248
      // | 7 = 255, and 16 gives 128 | 4 = 132.
      c.r = uint8_t((r << 3) | (r >> 2));
      c.g = uint8_t((g << 3) | (g >> 2));
      c.b = uint8_t((b << 3) | (b >> 2));
      return c;
    }
    case Format::Rgb565: {
      uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
      c.r = uint8_t((r << 3) | (r >> 2));
      // Green has six bits here, so two are repeated: 63 gives 252 | 3 = 255.
      c.g = uint8_t((g << 2) | (g >> 4));
      c.b = uint8_t((b << 3) | (b >> 2));
      return c;
    }
  }
  return c;
}

}  // namespace vt::gdi

using namespace vt::gdi;

HGDIOBJ GetStockObject(int index) { return Stock(index); }

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style != PS_SOLID && style != PS_DASH && style != PS_NULL) return nullptr;
  Pen* p = new Pen;
  p->log.lopnStyle = UINT(style);
  // A width of 0 is kept for GetObjectW to report; the shape code draws it one pixel wide.
  p->log.lopnWidth.x = width < 0 ? 0 : width;
  p->log.lopnColor = color;
  Register(p);
  return reinterpret_cast<HPEN>(p);
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (!pen) return nullptr;
  return CreatePen(int(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  Brush* b = new Brush;
  b->log.lbStyle = BS_SOLID;
  b->log.lbColor = color;
  Register(b);
  return reinterpret_cast<HBRUSH>(b);
}

// Dispatches on the object's own kind and, except for regions, answers the object it replaces,
// which the caller can select back later.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  DC* dc = GetDCObject(hdc);
  Object* o = LookupAny(object);
  if (!dc || !o) return nullptr;
  DCState& st = dc->st;
  switch (o->kind) {
    case Kind::Pen: {
      Pen* old = st.pen;
      st.pen = static_cast<Pen*>(o);
      // The new pen is counted before the old one is released, so selecting the same pen again
      // leaves its count unchanged.
      st.pen->refs++;
      if (old) old->refs--;
      return old;
    }
    case Kind::Brush: {
      Brush* old = st.brush;
      st.brush = static_cast<Brush*>(o);
      st.brush->refs++;
      if (old) old->refs--;
      return old;
    }
    case Kind::Font: {
      Font* old = st.font;
      st.font = static_cast<Font*>(o);
      st.font->refs++;
      if (old) old->refs--;
      return old;
    }
    case Kind::Bitmap: {
      Bitmap* b = static_cast<Bitmap*>(o);
      if (dc->window) return nullptr;  // only memory DCs hold bitmaps
      Bitmap* old = st.bitmap;
      // Selecting the current bitmap again must leave the count and selectedInto alone.
      if (b == old) return old;
      // A bitmap lives in one DC at a time (the stock 1 x 1 bitmap in any number).
      if (!b->stock && b->selectedInto && b->selectedInto != dc) return nullptr;
      st.bitmap = b;
      b->refs++;
      if (!b->stock) b->selectedInto = dc;
      if (old) {
        old->refs--;
        // A saved state may bring the old bitmap back, so it stays bound to this DC while one
        // names it. After selecting A, saving and selecting B, A still cannot go into another DC.
        if (old->selectedInto == dc) {
          bool stillHeld = false;
          for (const DCState& s : dc->saved) stillHeld = stillHeld || s.bitmap == old;
          if (!stillHeld) old->selectedInto = nullptr;
        }
      }
      return old;
    }
    case Kind::Region:
      // The region is copied into the clip, not held, so it can be deleted at once. The result is
      // the complexity code, not a previous object.
      return reinterpret_cast<HGDIOBJ>(intptr_t(SelectClipRgn(hdc, reinterpret_cast<HRGN>(object))));
    case Kind::Palette:  // palettes go through SelectPalette
    case Kind::DC:
      return nullptr;
  }
  return nullptr;
}

BOOL DeleteObject(HGDIOBJ object) {
  Object* o = LookupAny(object);
  if (!o || o->kind == Kind::DC) return FALSE;
  if (o->stock) return FALSE;      // stock objects live for the whole run
  // Saved states count too, so an object replaced in the current state may still be refused.
  if (o->refs > 0) return FALSE;   // still selected into a device context
  // Must come before Destroy: face is a plain pointer that the destructor of Font leaves alone.
  if (o->kind == Kind::Font) ReleaseFontFace(static_cast<Font*>(o));
  Destroy(o);
  return TRUE;
}

int GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
  Object* o = LookupAny(object);
  if (!o || size < 0) return 0;
  // A null buffer asks for the full size; otherwise the data is cut to the buffer and the bytes
  // copied are returned.
  auto give = [&](const void* data, int bytes) {
    if (!buffer) return bytes;
    int n = size < bytes ? size : bytes;
    std::memcpy(buffer, data, size_t(n));
    return n;
  };
  switch (o->kind) {
    case Kind::Pen:
      return give(&static_cast<Pen*>(o)->log, sizeof(LOGPEN));
    case Kind::Brush:
      return give(&static_cast<Brush*>(o)->log, sizeof(LOGBRUSH));
    case Kind::Font:
      return give(&static_cast<Font*>(o)->log, sizeof(LOGFONTW));
    case Kind::Palette: {
      WORD n = WORD(static_cast<Palette*>(o)->entries.size());
      return give(&n, sizeof(WORD));
    }
    case Kind::Bitmap: {
      Bitmap* b = static_cast<Bitmap*>(o);
      DIBSECTION ds = {};
      ds.dsBm.bmType = 0;
      ds.dsBm.bmWidth = b->width;
      ds.dsBm.bmHeight = b->height;
      ds.dsBm.bmWidthBytes = b->stride;
      ds.dsBm.bmPlanes = 1;
      ds.dsBm.bmBitsPixel = WORD(b->bpp);
      ds.dsBm.bmBits = b->dib ? b->bits : nullptr;
      // A buffer too small for the whole DIBSECTION gets just the BITMAP part, while a size query
      // on a DIB answers the larger size.
      if (b->dib && (size >= int(sizeof(DIBSECTION)) || !buffer)) {
        ds.dsBmih = b->header;
        std::memcpy(ds.dsBitfields, b->masks, sizeof(ds.dsBitfields));
        return give(&ds, sizeof(DIBSECTION));
      }
      return give(&ds.dsBm, sizeof(BITMAP));
    }
    case Kind::Region:
    case Kind::DC:
      return 0;
  }
  return 0;
}
