// Palettes: the system palette with its 20 static colours, logical palettes,
// selection and realization on the screen, nearest-colour matching.
#include <cstring>

#include "gdi/gdi_internal.h"
#include <vt/testing.h>

namespace vt::gdi {

const PALETTEENTRY kStaticColors[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

namespace {

int StaticSlot(int k) { return k < 10 ? k : 236 + k; }  // static colour k to its system index

DWORD Pack(const PALETTEENTRY& e) { return (DWORD(e.peRed) << 16) | (DWORD(e.peGreen) << 8) | e.peBlue; }

}  // namespace

DWORD* SystemPalette() { return GetScreen().palette; }

void EnsureSystemPalette() {
  static bool done = false;
  if (done) return;
  done = true;
  DWORD* sys = SystemPalette();
  for (int k = 0; k < 20; ++k) sys[StaticSlot(k)] = Pack(kStaticColors[k]);
}

}  // namespace vt::gdi

using namespace vt::gdi;

HPALETTE CreatePalette(const LOGPALETTE* palette) {
  if (!palette || palette->palNumEntries == 0 || palette->palNumEntries > 256) return nullptr;
  Palette* p = new Palette;
  p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  Register(p);
  return reinterpret_cast<HPALETTE>(p);
}

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
  DC* dc = GetDCObject(hdc);
  Palette* p = Get<Palette>(palette, Kind::Palette);
  if (!dc || !p) return nullptr;
  Palette* old = dc->st.palette;
  dc->st.palette = p;
  p->refs++;
  if (old) old->refs--;
  return reinterpret_cast<HPALETTE>(old);
}

// Realizing on the screen of an 8-bit display puts the palette's colours into
// the system palette: colours equal to a static colour use it, the others take
// their own index where it is free (so a palette built around the static
// colours maps one to one) or the next free place, and when the system palette
// is full the nearest colour. Answers the number of system entries changed.
UINT RealizePalette(HDC hdc) {
  DC* dc = GetDCObject(hdc);
  if (!dc) return GDI_ERROR;
  Palette* p = dc->st.palette ? dc->st.palette : DefaultPalette();
  if (!dc->window || vt::GetScreen().bpp != 8) return 0;
  EnsureSystemPalette();
  DWORD* sys = SystemPalette();
  DWORD before[256];
  std::memcpy(before, sys, sizeof(before));
  bool used[256] = {};
  for (int k = 0; k < 20; ++k) used[StaticSlot(k)] = true;
  size_t n = p->entries.size();
  p->toSystem.assign(n, 0);
  std::vector<size_t> pending;
  for (size_t i = 0; i < n; ++i) {
    DWORD c = Pack(p->entries[i]);
    int slot = -1;
    for (int k = 0; k < 20 && slot < 0; ++k)
      if (sys[StaticSlot(k)] == c) slot = StaticSlot(k);
    if (slot < 0 && i >= 10 && i <= 245 && !used[i]) {
      slot = int(i);
      sys[slot] = c;
      used[slot] = true;
    }
    if (slot < 0) {
      pending.push_back(i);
      continue;
    }
    p->toSystem[i] = BYTE(slot);
  }
  for (size_t i : pending) {
    DWORD c = Pack(p->entries[i]);
    int slot = -1;
    for (int s = 10; s <= 245 && slot < 0; ++s)
      if (used[s] && sys[s] == c) slot = s;
    for (int s = 10; s <= 245 && slot < 0; ++s)
      if (!used[s]) {
        slot = s;
        sys[s] = c;
        used[s] = true;
      }
    if (slot < 0) slot = NearestIndex(sys, 256, RgbFromTable(c));
    p->toSystem[i] = BYTE(slot);
  }
  UINT changed = 0;
  for (int i = 0; i < 256; ++i) changed += sys[i] != before[i];
  if (changed) {
    vt::Screen& s = vt::GetScreen();
    vt::ScreenInvalidate(RECT{0, 0, s.width, s.height});
  }
  return changed;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries) {
  Palette* p = Get<Palette>(palette, Kind::Palette);
  if (!p) return 0;
  UINT n = UINT(p->entries.size());
  if (!entries) return n;
  if (start >= n) return 0;
  if (count > n - start) count = n - start;
  std::memcpy(entries, p->entries.data() + start, count * sizeof(PALETTEENTRY));
  return count;
}

UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, LPPALETTEENTRY entries) {
  if (!GetDCObject(hdc)) return 0;
  if (!entries) return 256;
  if (start >= 256) return 0;
  if (count > 256 - start) count = 256 - start;
  EnsureSystemPalette();
  const DWORD* sys = SystemPalette();
  for (UINT i = 0; i < count; ++i) {
    Rgb c = RgbFromTable(sys[start + i]);
    entries[i] = PALETTEENTRY{c.r, c.g, c.b, 0};
  }
  return count;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
  Palette* p = Get<Palette>(palette, Kind::Palette);
  if (!p || p->entries.empty()) return CLR_INVALID;
  std::vector<DWORD> table(p->entries.size());
  for (size_t i = 0; i < table.size(); ++i) table[i] = Pack(p->entries[i]);
  return UINT(NearestIndex(table.data(), int(table.size()), RgbFromRef(color)));
}
