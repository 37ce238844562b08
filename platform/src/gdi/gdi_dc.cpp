// Device contexts: window and screen DCs, memory DCs, saved states, the
// viewport origin, device capabilities, and the drawing target of one call.
#include <cstring>

#include "gdi/gdi_internal.h"
#include <vt/testing.h>

namespace vt::gdi {

namespace {

// Gives the DC a full set of default objects before Hold, which FreeDC later balances with Drop. A
// window DC without a window handle stands for the whole screen.
DC* NewDC(bool window, HWND hwnd) {
  DC* dc = new DC;
  dc->window = window;
  dc->hwnd = hwnd;
  dc->st.pen = static_cast<Pen*>(Stock(BLACK_PEN));
  dc->st.brush = static_cast<Brush*>(Stock(WHITE_BRUSH));
  dc->st.font = SystemFont();
  dc->st.palette = DefaultPalette();
  if (!window) {
    // A new memory DC holds a 1 x 1 bitmap until another one is selected.
    static Bitmap* one = [] {
      Bitmap* b = new Bitmap;
      b->width = b->height = 1;
      b->bpp = 8;
      b->stride = 4;
      b->bits = static_cast<BYTE*>(std::calloc(4, 1));
      b->format = Format::Index8;
      b->colors[1] = 0xFFFFFF;
      b->colorCount = 2;
      // All memory DCs share this bitmap, so RestoreDC does not record it as selected into one of
      // them.
      b->stock = true;
      Register(b);
      return b;
    }();
    dc->st.bitmap = one;
  }
  Hold(dc->st);
  Register(dc);
  return dc;
}

// Releases the objects of the current state and of the saved ones. A bitmap's link is cleared only
// if it names this DC. Destroy comes last, since the states are read until then.
void FreeDC(DC* dc) {
  Drop(dc->st);
  if (dc->st.bitmap && dc->st.bitmap->selectedInto == dc) dc->st.bitmap->selectedInto = nullptr;
  for (const DCState& s : dc->saved) {
    Drop(s);
    if (s.bitmap && s.bitmap->selectedInto == dc) s.bitmap->selectedInto = nullptr;
  }
  Destroy(dc);
}

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r = {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
            a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
  if (r.left >= r.right || r.top >= r.bottom) r = RECT{0, 0, 0, 0};
  return r;
}

// Describes the screen's own pixels, not a copy, so drawing through the result changes screen
// memory directly. Depths other than 8 are treated as 5-6-5.
Surface ScreenSurface() {
  Screen& scr = GetScreen();
  Surface s;
  s.row0 = scr.bits;
  s.pitch = scr.stride;
  s.width = scr.width;
  s.height = scr.height;
  if (scr.bpp == 8) {
    EnsureSystemPalette();
    s.format = Format::Index8;
    s.colors = scr.palette;
    s.colorCount = 256;
  } else {
    s.format = Format::Rgb565;
  }
  return s;
}

}  // namespace

// Gives the surface, the visible area in device coordinates, and the offset (ox, oy) that turns
// device into surface coordinates. For a client area starting at -5 on the screen, ox is -5 and
// the visible area starts at 5. Window positions are asked for on each call, so a DC follows its
// window.
bool DeviceArea(DC* dc, Surface* s, RECT* area, int* ox, int* oy) {
  if (!dc->window) {
    Bitmap* b = dc->st.bitmap;
    if (!b || !b->bits) return false;
    *s = b->MakeSurface();
    *area = RECT{0, 0, b->width, b->height};
    *ox = *oy = 0;
    return true;
  }
  *s = ScreenSurface();
  RECT screen = {0, 0, s->width, s->height};
  RECT client = screen, visible = screen;
  if (dc->hwnd) {
    if (!vt::GetWindowScreenArea(dc->hwnd, &client, &visible)) return false;
  }
  visible = Intersect(visible, screen);
  *ox = client.left;
  *oy = client.top;
  *area = RECT{visible.left - client.left, visible.top - client.top, visible.right - client.left,
               visible.bottom - client.top};
  return true;
}

// The result is in device coordinates, unlike the clip MakeTarget builds. If there is no area to
// draw on, it is empty.
Region EffectiveClip(DC* dc) {
  Surface s;
  RECT area;
  int ox, oy;
  if (!DeviceArea(dc, &s, &area, &ox, &oy)) return Region{};
  if (!dc->st.hasClip) return Region::FromRect(area);
  Region r = dc->st.clip;
  r.IntersectRect(area);
  return r;
}

// The clip is cut to the area while both are in device coordinates, and only then moved to surface
// ones. The last cut, to the surface itself, lets Span and CopyBlock write inside the clip without
// further bounds checks.
bool MakeTarget(DC* dc, Target* t) {
  RECT area;
  t->dc = dc;
  if (!DeviceArea(dc, &t->s, &area, &t->ox, &t->oy)) return false;
  Region r = dc->st.hasClip ? dc->st.clip : Region::FromRect(area);
  r.IntersectRect(area);
  r.Offset(t->ox, t->oy);
  r.IntersectRect(RECT{0, 0, t->s.width, t->s.height});
  t->clip = std::move(r.rects);
  t->screen = dc->window;
  return true;
}

// Grows a single bounding box; left not below right means nothing was touched yet. Columns 0 to 10
// and 90 to 100 together give 0 to 100.
void Target::Touch(int l, int t, int r, int b) {
  if (l >= r || t >= b) return;
  if (touched.left >= touched.right) {
    touched = RECT{l, t, r, b};
    return;
  }
  if (l < touched.left) touched.left = l;
  if (t < touched.top) touched.top = t;
  if (r > touched.right) touched.right = r;
  if (b > touched.bottom) touched.bottom = b;
}

// Fills x0 up to but not including x1 on one row, in surface coordinates. The value must already
// be in the surface's pixel format.
void Target::Span(int y, int x0, int x1, uint32_t value) {
  if (x0 >= x1) return;
  for (const RECT& c : clip) {
    if (y < c.top || y >= c.bottom) continue;
    int a = x0 > c.left ? x0 : c.left;
    int b = x1 < c.right ? x1 : c.right;
    if (a >= b) continue;
    BYTE* row = s.Row(y);
    if (s.format == Format::Index8) {
      std::memset(row + a, int(value), size_t(b - a));
    } else {
      uint16_t* p = reinterpret_cast<uint16_t*>(row) + a;
      for (int x = a; x < b; ++x) *p++ = uint16_t(value);
    }
    Touch(a, y, b, y + 1);
  }
}

// Called once after drawing, so the screen is told of one box instead of each span. Memory bitmaps
// need no such notice.
void Target::Finish() {
  if (screen && touched.left < touched.right) ScreenInvalidate(touched);
}

// A top byte of 1 selects a palette entry by the low 16 bits: 0x01000005 is entry 5 of the DC's
// palette. An index past its end takes entry 0.
Rgb ResolveColor(DC* dc, COLORREF c) {
  if ((c >> 24) == 0x01) {
    Palette* p = dc && dc->st.palette ? dc->st.palette : DefaultPalette();
    size_t i = c & 0xFFFF;
    if (i >= p->entries.size()) i = 0;
    const PALETTEENTRY& e = p->entries[i];
    return Rgb{e.peRed, e.peGreen, e.peBlue};
  }
  return RgbFromRef(c);
}

}  // namespace vt::gdi

using namespace vt::gdi;

HDC GetDC(HWND hwnd) {
  if (hwnd) {
    RECT c, v;
    // Only checks that the window has an area; the rectangles are dropped because DeviceArea
    // fetches them afresh.
    if (!vt::GetWindowScreenArea(hwnd, &c, &v)) return nullptr;
  }
  return reinterpret_cast<HDC>(NewDC(true, hwnd));
}

// The windows have no frame of their own, so a window's DC is its client DC.
HDC GetWindowDC(HWND hwnd) { return GetDC(hwnd); }

// Frees the DC, since GetDC creates a new one on each call. Memory DCs are refused and belong to
// DeleteDC.
int ReleaseDC(HWND, HDC hdc) {
  DC* dc = GetDCObject(hdc);
  if (!dc || !dc->window) return 0;
  FreeDC(dc);
  return 1;
}

HDC CreateCompatibleDC(HDC) { return reinterpret_cast<HDC>(NewDC(false, nullptr)); }

BOOL DeleteDC(HDC hdc) {
  DC* dc = GetDCObject(hdc);
  if (!dc) return FALSE;
  FreeDC(dc);
  return TRUE;
}

// The objects are now named by two states, so they are held once more. The returned depth is the
// level RestoreDC takes.
int SaveDC(HDC hdc) {
  DC* dc = GetDCObject(hdc);
  if (!dc) return 0;
  dc->saved.push_back(dc->st);
  Hold(dc->st);
  return int(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
  DC* dc = GetDCObject(hdc);
  if (!dc) return FALSE;
  int n = int(dc->saved.size());
  // Negative values count back from the newest: with three saved states, -1 is level 3 and -3 is
  // level 1. Zero is refused.
  int level = saved < 0 ? n + 1 + saved : saved;
  if (level < 1 || level > n) return FALSE;
  // Drop the current state and every newer saved one; the wanted one becomes current.
  Drop(dc->st);
  while (int(dc->saved.size()) > level) {
    Drop(dc->saved.back());
    dc->saved.pop_back();
  }
  // The saved state brings its own hold along, so no new Hold is due.
  dc->st = std::move(dc->saved.back());
  dc->saved.pop_back();
  if (dc->st.bitmap && !dc->st.bitmap->stock) dc->st.bitmap->selectedInto = dc;
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
  if (!GetDCObject(hdc)) return 0;
  vt::Screen& s = vt::GetScreen();
  bool pal = s.bpp == 8;
  switch (index) {
    case TECHNOLOGY:
      return DT_RASDISPLAY;
    case HORZSIZE:
      // 25.4 mm over 96 pixels is 254 / 960; 240 pixels give 63, the fraction dropped.
      return s.width * 254 / 960;  // millimetres at 96 pixels an inch
    case VERTSIZE:
      return s.height * 254 / 960;
    case HORZRES:
      return s.width;
    case VERTRES:
      return s.height;
    case BITSPIXEL:
      return s.bpp;
    case PLANES:
      return 1;
    case NUMCOLORS:
      // With a palette this matches NUMRESERVED, not the 256 of SIZEPALETTE.
      return pal ? 20 : -1;
    case RASTERCAPS:
      return RC_BITBLT | RC_DIBTODEV | RC_STRETCHBLT | (pal ? RC_PALETTE : 0);
    case LOGPIXELSX:
    case LOGPIXELSY:
      return 96;
    case SIZEPALETTE:
      return pal ? 256 : 0;
    case NUMRESERVED:
      return pal ? 20 : 0;
    case COLORRES:
      return pal ? 18 : 16;
    default:
      return 0;
  }
}

// The drawing calls add this origin to their coordinates. It is part of the state, so SaveDC and
// RestoreDC carry it.
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  DC* dc = GetDCObject(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->st.viewport;
  dc->st.viewport = POINT{x, y};
  return TRUE;
}

BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old) {
  DC* dc = GetDCObject(hdc);
  if (!dc) return FALSE;
  // Taken before the change, so the caller can restore it.
  if (old) *old = dc->st.viewport;
  dc->st.viewport.x += dx;
  dc->st.viewport.y += dy;
  return TRUE;
}

BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin) {
  DC* dc = GetDCObject(hdc);
  if (!dc || !origin) return FALSE;
  *origin = dc->st.viewport;
  return TRUE;
}
