// Screen output through the game library's frame buffer.
//
// A draw view presents a composed rectangle either with a BitBlt into its
// target device context or, when the display allows it, by writing the pixels
// straight into the frame buffer. The writers below convert the view's surface
// format on the way: 8-bit and 4-bit palette surfaces go to an 8-bit palette
// display as they are, or to a 5-6-5 display through a lookup table; 16-bit
// surfaces (X1R5G5B5) go to a 5-6-5 display by widening the green field.
// Whenever the frame buffer cannot be used the caller falls back to BitBlt.
//
// The writers work on a frame buffer given by its address and the display's
// properties, so they never write outside (0, 0, width, height) of the
// display: a destination that reaches past it is clipped.
#pragma once

#include <windows.h>
#include <quarrin/api.h>

#include <quarrin/draw_view.h>

// The view's surface as the writers read it: a bottom-up image, rows of
// pitch bytes.
struct GXSOURCE {
  const BYTE* bits;  // the first row in memory (the bottom row of the picture)
  UINT width;        // pixels per row
  UINT height;       // rows
  UINT pitch;        // bytes per row
  UINT bpp;          // 4, 8 or 16
};

// Whether a display with these properties can be written directly: FALSE for
// an 8-bit display whose x pitch is not 1 and a 16-bit one whose x pitch is
// not 2 (rotated displays). Other depths pass here and are refused by the
// writers.
QUARRIN_API BOOL GxDisplayUsable(const DRAWDISPLAY& display);

// The palette lookup of the 16-bit writer: entry k = (red & 0xF8) << 8 |
// (green >> 2) << 5 | blue >> 3 of entries[k], for the first count entries.
QUARRIN_API void GxBuildLookup565(WORD* lookup, const PALETTEENTRY* entries, UINT count);

// X1R5G5B5 to 5-6-5: blue stays, green and red move up one bit, the new
// lowest green bit is 0 and bit 15 is dropped.
// (v & 0x001F) | ((v & 0xFFE0) << 1) kept to 16 bits, written as a sum that
// vectorises well.
inline WORD GxPixel555To565(UINT v) { return (WORD)((v & 0x7FFF) + (v & 0x7FE0)); }

// Writes the w x h block at surface pixel (sx, sy) (counted from the top-left)
// to screen pixel (x, y) of the frame buffer. 8-bit writer: needs kfPalette and
// a 4- or 8-bit source. 16-bit writer: needs kfDirect565; 4- and 8-bit sources
// go through lookup, which is built from entries first when *lookupValid is
// FALSE. FALSE when the formats do not allow the write (nothing is written).
QUARRIN_API BOOL GxWrite8(BYTE* frame, const DRAWDISPLAY& display, int x, int y, int w, int h, const GXSOURCE& src, int sx,
              int sy);
QUARRIN_API BOOL GxWrite16(BYTE* frame, const DRAWDISPLAY& display, int x, int y, int w, int h, const GXSOURCE& src, int sx,
               int sy, WORD* lookup, BOOL* lookupValid, const PALETTEENTRY* entries, UINT count);

// Moves the picture inside box (screen coordinates, clipped to the display)
// by (dx, dy). FALSE when the display has neither 8 nor 16 bits per pixel;
// TRUE (nothing moved) when the move leaves nothing of the box.
QUARRIN_API BOOL GxScroll(BYTE* frame, const DRAWDISPLAY& display, const tagRECT& box, int dx, int dy);
