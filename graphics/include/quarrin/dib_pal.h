// CDibPal: a logical palette of at most 256 entries, in the platform's layout
// (version 0x300, count, then 256 four-byte entries red, green, blue, flags;
// entries past count are zero).
#pragma once

#include <windows.h>
#include <quarrin/api.h>

class QUARRIN_API CDibPal {
 public:
  WORD palVersion;                 // 0x300
  WORD palNumEntries;              // count, at most 256
  PALETTEENTRY palPalEntry[256];

  // count = n, or 256 when n is larger; entries copied when given.
  CDibPal(const void* entries, UINT n);

  // The count entries as they stand, one per uint32 (red in bits 0-7,
  // green 8-15, blue 16-23, flags 24-31); returns count.
  UINT GetEntries(uint32_t* out) const;
  // Each entry as a colour-table entry (blue, green, red); the fourth byte of
  // each output entry is left as it was. Returns count.
  UINT GetRgbQuads(RGBQUAD* out) const;
  // Entries 0-9 and 246-255 become the system palette's static colours.
  void SetSystemColors(HDC dc);
  // The palette as the platform's palette record, for CreatePalette.
  const LOGPALETTE* GetLogPalette() const { return reinterpret_cast<const LOGPALETTE*>(this); }
};

static_assert(sizeof(CDibPal) == 4 + 256 * 4, "CDibPal is a logical palette of 256 entries");
