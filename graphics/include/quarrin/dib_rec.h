// The bitmap record (DIBREC) and the tile-grid header (DIBTILEHDR).
//
// Both keep their exact byte layout in resource files (little-endian); they
// are read from and written to bytes field by field, never by casting a
// pointer into a file image.
//
// A bitmap record is a DIBREC followed at offset 10 by the pixel data:
// - plain rows: bottom-up, stride = ((width * bpp + 7) / 8) rounded up to a
//   multiple of 4 bytes per row;
// - run-length-coded rows (8 and 16 bpp): a row table of height entries (uint16,
//   or uint32 with DIBREC_RLE32), entry r the byte offset from the start of the
//   pixel data of memory row r; each row a sequence of codes: 0 ends the row,
//   1-127 a run (one pixel value standing for that many pixels), 128-255 a
//   literal of (c - 128) pixel values. Pixels that a row does not give are 0.
#pragma once

#include <windows.h>

enum : BYTE {
  DIBREC_OPAQUE = 0x01,   // no transparent pixels
  DIBREC_RLE = 0x02,      // run-length-coded rows
  DIBREC_RLE32 = 0x04,    // the row table has uint32 entries (else uint16)
  DIBREC_NOIMAGE = 0x08,  // draws nothing and is never hit; only size and anchor count
};

struct DIBREC {
  WORD width;   // pixels per row
  WORD height;  // rows
  SHORT x;      // anchor: where the image's centre lies
  SHORT y;
  BYTE bpp;     // 1, 4, 8 or 16
  BYTE flags;   // DIBREC_* (bits 4-7 are not read)
};
static_assert(sizeof(DIBREC) == 10, "DIBREC is 10 bytes in resource files");

struct DIBTILEHDR {
  WORD cols;        // cells per row
  WORD rows;        // rows of cells
  WORD tileWidth;   // cell width in pixels
  WORD tileHeight;  // cell height in pixels
  SHORT x;          // anchor of the grid (its centre)
  SHORT y;
};
static_assert(sizeof(DIBTILEHDR) == 12, "DIBTILEHDR is 12 bytes in resource files");

constexpr UINT kDibRecSize = 10;
constexpr UINT kDibTileHdrSize = 12;

inline WORD DibReadU16(const BYTE* p) { return (WORD)(p[0] | (p[1] << 8)); }
inline DWORD DibReadU32(const BYTE* p) {
  return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}
inline void DibWriteU16(BYTE* p, WORD v) {
  p[0] = (BYTE)v;
  p[1] = (BYTE)(v >> 8);
}
inline void DibWriteU32(BYTE* p, DWORD v) {
  p[0] = (BYTE)v;
  p[1] = (BYTE)(v >> 8);
  p[2] = (BYTE)(v >> 16);
  p[3] = (BYTE)(v >> 24);
}

// Reads a DIBREC from the first 10 bytes at p.
inline DIBREC ReadDibRec(const BYTE* p) {
  DIBREC r;
  r.width = DibReadU16(p);
  r.height = DibReadU16(p + 2);
  r.x = (SHORT)DibReadU16(p + 4);
  r.y = (SHORT)DibReadU16(p + 6);
  r.bpp = p[8];
  r.flags = p[9];
  return r;
}

// Writes a DIBREC into the 10 bytes at p.
inline void WriteDibRec(BYTE* p, const DIBREC& r) {
  DibWriteU16(p, r.width);
  DibWriteU16(p + 2, r.height);
  DibWriteU16(p + 4, (WORD)r.x);
  DibWriteU16(p + 6, (WORD)r.y);
  p[8] = r.bpp;
  p[9] = r.flags;
}

// Reads a DIBTILEHDR from the first 12 bytes at p.
inline DIBTILEHDR ReadDibTileHdr(const BYTE* p) {
  DIBTILEHDR h;
  h.cols = DibReadU16(p);
  h.rows = DibReadU16(p + 2);
  h.tileWidth = DibReadU16(p + 4);
  h.tileHeight = DibReadU16(p + 6);
  h.x = (SHORT)DibReadU16(p + 8);
  h.y = (SHORT)DibReadU16(p + 10);
  return h;
}

// Writes a DIBTILEHDR into the 12 bytes at p.
inline void WriteDibTileHdr(BYTE* p, const DIBTILEHDR& h) {
  DibWriteU16(p, h.cols);
  DibWriteU16(p + 2, h.rows);
  DibWriteU16(p + 4, h.tileWidth);
  DibWriteU16(p + 6, h.tileHeight);
  DibWriteU16(p + 8, (WORD)h.x);
  DibWriteU16(p + 10, (WORD)h.y);
}
