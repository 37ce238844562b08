// CDibPal: the palette of a resource record, handed to the view.
#include <quarrin/dib_pal.h>

#include <cstddef>
#include <cstring>

// CDibSect::SetPalette hands this object to CreatePalette as a LOGPALETTE, so moving these fields
// would break that call.
static_assert(offsetof(CDibPal, palNumEntries) == offsetof(LOGPALETTE, palNumEntries) &&
                  offsetof(CDibPal, palPalEntry) == offsetof(LOGPALETTE, palPalEntry),
              "CDibPal starts like LOGPALETTE");

// Entries beyond 256 are dropped and missing ones stay zero; the source must hold as many entries
// as are kept.
CDibPal::CDibPal(const void* entries, UINT n) : palVersion(0x300), palNumEntries((WORD)(n > 256 ? 256 : n)) {
  std::memset(palPalEntry, 0, sizeof palPalEntry);
  if (entries) std::memcpy(palPalEntry, entries, (size_t)palNumEntries * sizeof(PALETTEENTRY));
}

UINT CDibPal::GetEntries(uint32_t* out) const {
  for (UINT i = 0; i < palNumEntries; ++i) {
    const PALETTEENTRY& e = palPalEntry[i];
    // Red goes into the lowest byte: red 1, green 2, blue 3 and flags 0 give 0x00030201.
    out[i] = (uint32_t)e.peRed | ((uint32_t)e.peGreen << 8) | ((uint32_t)e.peBlue << 16) | ((uint32_t)e.peFlags << 24);
  }
  return palNumEntries;
}

UINT CDibPal::GetRgbQuads(RGBQUAD* out) const {
  // Leaves rgbReserved as the caller had it.
  for (UINT i = 0; i < palNumEntries; ++i) {
    out[i].rgbBlue = palPalEntry[i].peBlue;
    out[i].rgbGreen = palPalEntry[i].peGreen;
    out[i].rgbRed = palPalEntry[i].peRed;
  }
  return palNumEntries;
}

// Overwrites the first and last ten entries with the device's; palNumEntries stays as it was.
void CDibPal::SetSystemColors(HDC dc) {
  GetSystemPaletteEntries(dc, 0, 10, palPalEntry);
  GetSystemPaletteEntries(dc, 246, 10, palPalEntry + 246);
}
