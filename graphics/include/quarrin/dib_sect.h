// CDibSect: a bitmap whose pixels are a GDI DIB section selected into a memory
// device context, so that GDI draws text and shapes into the same pixels that
// the blits write. Rows are bottom-up; 16-bit sections are X1R5G5B5 bit fields.
//
// Rebuilding the section (Init, Resize, ChangeColorDepth, SetPalette) discards
// the pixels: the new section starts cleared to 0. A rebuild that fails leaves
// the object without section and surface.
#pragma once

#include <windows.h>
#include <quarrin/api.h>

#include <quarrin/dib_obj.h>

class CDibPal;

class QUARRIN_API CDibSect : public CDibData {
 public:
  HDC dc;               // memory device context holding the section
  tagPOINT origin;      // view coordinates of the top-left pixel: (-(width / 2), -(height / 2))
  UINT width, height;   // pixels
  UINT bpp;             // bits per pixel
  HBITMAP section;      // nullptr when none
  HBITMAP oldBitmap;    // what dc held before the section was selected
  UINT paletteDevice;   // RC_PALETTE when the target device is palette-based, else 0
  UINT colorUsage;      // DIB_PAL_COLORS or DIB_RGB_COLORS
  HPALETTE palette;     // made by SetPalette; nullptr when none
  BITMAPINFO* bitmapInfo;  // the header and room for 256 colour-table entries (library heap)

  static constexpr UINT kBitmapInfoSize = 40 + 256 * 4;

  CDibSect();
  ~CDibSect() override;
  CDibSect(const CDibSect&) = delete;
  CDibSect& operator=(const CDibSect&) = delete;

  // Keeps the size and depth, notes whether target is palette-based, makes dc
  // compatible with target and builds the section.
  BOOL Init(HDC target, UINT width, UINT height, UINT bpp);
  // TRUE at once when the size is unchanged; else rebuilds at the new size.
  BOOL Resize(UINT width, UINT height);
  // TRUE at once when the depth is unchanged; else rebuilds at the new depth.
  BOOL ChangeColorDepth(UINT bpp);
  // 8 bpp: takes the colour table from pal and rebuilds; 16 bpp: nothing.
  void SetPalette(CDibPal* pal);
  // Does nothing (a display switch of the view calls it on composed rectangles).
  void OutlineRect(tagRECT* r, HBRUSH brush);

 private:
  BOOL Build();
  void DeleteSection();
  void DeletePalette();
};
