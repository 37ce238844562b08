// What the GDI sources share: the object kinds behind the handles, the device
// context state, pixel surfaces and the colour conversions between them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace vt::gdi {

enum class Kind { Pen, Brush, Font, Bitmap, Palette, Region, DC };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  bool stock = false;
  int refs = 0;  // device-context states (current and saved) that hold the object
};

// ---- regions: disjoint rectangles, sorted by top then left ----
struct Region {
  std::vector<RECT> rects;

  static Region FromRect(const RECT& r);
  bool Empty() const { return rects.empty(); }
  RECT Box() const;
  int Complexity() const;  // NULLREGION, SIMPLEREGION or COMPLEXREGION
  void Offset(int dx, int dy);
  void IntersectRect(const RECT& r);
  void SubtractRect(const RECT& r);
  static Region Combine(const Region& a, const Region& b, int mode);  // RGN_AND ... RGN_DIFF
};

struct RegionObject : Object {
  RegionObject() : Object(Kind::Region) {}
  Region rgn;
};

// ---- colours ----
struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};
inline Rgb RgbFromRef(COLORREF c) { return Rgb{GetRValue(c), GetGValue(c), GetBValue(c)}; }
inline Rgb RgbFromTable(DWORD v) { return Rgb{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }  // 0x00RRGGBB
inline DWORD TableFromRgb(Rgb c) { return (DWORD(c.r) << 16) | (DWORD(c.g) << 8) | c.b; }

// Index of the entry nearest to c (squared distance, lowest index on ties).
int NearestIndex(const DWORD* table, int count, Rgb c);

enum class Format { Index8, Rgb555, Rgb565 };

// A block of pixels as the drawing code sees it: rows from the top.
struct Surface {
  BYTE* row0 = nullptr;   // the top row
  ptrdiff_t pitch = 0;    // bytes from one row to the next one down
  int width = 0;
  int height = 0;
  Format format = Format::Rgb565;
  const DWORD* colors = nullptr;  // Index8: 0x00RRGGBB of each index
  int colorCount = 0;

  BYTE* Row(int y) const { return row0 + pitch * y; }
  int Bytes() const { return format == Format::Index8 ? 1 : 2; }
};

uint32_t PixelFromRgb(const Surface& s, Rgb c);
Rgb RgbFromPixel(const Surface& s, uint32_t v);

// ---- objects ----
struct Pen : Object {
  Pen() : Object(Kind::Pen) {}
  LOGPEN log = {};
};

struct Brush : Object {
  Brush() : Object(Kind::Brush) {}
  LOGBRUSH log = {};
};

struct Palette : Object {
  Palette() : Object(Kind::Palette) {}
  std::vector<PALETTEENTRY> entries;
  std::vector<BYTE> toSystem;  // realized: logical index to system palette index
};

struct DC;

struct Bitmap : Object {
  Bitmap() : Object(Kind::Bitmap) {}
  ~Bitmap() override;
  int width = 0;
  int height = 0;  // rows (positive)
  int bpp = 8;
  bool topDown = false;
  bool dib = false;
  int stride = 0;
  BYTE* bits = nullptr;
  Format format = Format::Index8;
  BITMAPINFOHEADER header = {};
  DWORD masks[3] = {};
  DWORD colors[256] = {};  // Index8: 0x00RRGGBB
  int colorCount = 0;
  DC* selectedInto = nullptr;

  Surface MakeSurface() const;
};

struct FontFace;  // a resolved face at one size (gdi_text.cpp)

struct Font : Object {
  Font() : Object(Kind::Font) {}
  LOGFONTW log = {};
  FontFace* face = nullptr;  // resolved on first use
  bool resolved = false;
};

// ---- device contexts ----
struct DCState {
  Pen* pen = nullptr;
  Brush* brush = nullptr;
  Font* font = nullptr;
  Palette* palette = nullptr;
  Bitmap* bitmap = nullptr;  // memory DCs
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int polyFillMode = ALTERNATE;
  POINT viewport = {0, 0};
  POINT current = {0, 0};
  bool hasClip = false;
  Region clip;  // device coordinates
};

struct DC : Object {
  DC() : Object(Kind::DC) {}
  bool window = false;  // a window's (or the screen's) DC; otherwise a memory DC
  HWND hwnd = nullptr;
  DCState st;
  std::vector<DCState> saved;
};

// What one drawing call draws into: the surface, where device (0, 0) lies on
// it, the effective clip in surface coordinates, and what was touched.
struct Target {
  DC* dc = nullptr;
  Surface s;
  int ox = 0, oy = 0;  // device to surface offset
  std::vector<RECT> clip;
  bool screen = false;
  RECT touched = {0, 0, 0, 0};

  void Touch(int l, int t, int r, int b);
  // Fills surface pixels [x0, x1) of row y with a pixel value, inside the clip.
  void Span(int y, int x0, int x1, uint32_t value);
  void Finish();  // marks the touched area of the screen as changed
};

// ---- handle table ----
void Register(Object* o);
Object* Lookup(const void* handle, Kind kind);
void Destroy(Object* o);
template <class T>
T* Get(const void* handle, Kind kind) {
  return static_cast<T*>(Lookup(handle, kind));
}
inline DC* GetDCObject(HDC hdc) { return Get<DC>(hdc, Kind::DC); }

Object* Stock(int index);
Palette* DefaultPalette();
Font* SystemFont();

// Selection bookkeeping for a DC state (every object it names has one ref).
void Hold(const DCState& st);
void Drop(const DCState& st);

// The DC's device area (device coordinates) and its surface; FALSE when none.
bool DeviceArea(DC* dc, Surface* s, RECT* area, int* ox, int* oy);
bool MakeTarget(DC* dc, Target* t);
// The effective clip of the DC in device coordinates.
Region EffectiveClip(DC* dc);

// Colour of a COLORREF in a DC (PALETTEINDEX through the DC's palette).
Rgb ResolveColor(DC* dc, COLORREF c);

// The system palette: 256 entries, the static colours in 0-9 and 246-255.
DWORD* SystemPalette();
void EnsureSystemPalette();
extern const PALETTEENTRY kStaticColors[20];

// Text internals used by DrawTextW (gdi_text.cpp).
void ReleaseFontFace(Font* f);

}  // namespace vt::gdi
