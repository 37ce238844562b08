// Pixel surfaces: the objects that own and draw the pixels of one bitmap.
//
// A surface knows one pixel layout (1, 4, 8 or 16 bits per pixel in plain
// bottom-up rows, or run-length-coded rows at 8 or 16 bits) and reads, writes,
// fills and blits onto another surface in one of the DROP modes. Columns count
// from the left, rows are memory rows counted from the bottom.
//
// Pixel values: 0 is transparent at every depth. At 16 bpp (X1R5G5B5) a
// non-zero value with bit 15 set is opaque; one with bit 15 clear is
// half-transparent and a transparent blit onto a 16-bit surface mixes it 50 %
// with the destination.
//
// The blits do not check their arguments: the bitmap object clips every blit
// to both surfaces, and the data of a coded surface has been checked by
// CheckPixelData before the surface was made over it, so the blits never read
// outside it.
#pragma once

#include <windows.h>
#include <quarrin/api.h>

#include <atomic>

// Who frees a block of pixel bits handed to a surface or a bitmap: the caller
// (Borrowed), or the object that is given them, through the library heap
// (Owned).
enum class Ownership : BYTE { Borrowed, Owned };

// The blit modes (passed as an integer).
enum DROP {
  DROP_TRANSPARENT = 0,  // 0 skipped; 16 onto 16: bit 15 clear mixes 50 % with the destination
  DROP_COPY = 1,         // every pixel, zeros included
  DROP_MASKED = 2,       // written only where the source and the destination are both non-zero
};

// Bytes per plain row: ((width * bpp + 7) / 8) rounded up to a multiple of 4.
inline ULONGLONG PixelStride(ULONGLONG width, UINT bpp) { return ((width * bpp + 7) / 8 + 3) & ~3ull; }

// The 50 % mix of a half-transparent 16-bit pixel s with the destination d,
// channel by channel; the result is opaque.
inline WORD BlendPixel16(UINT s, UINT d) {
  UINT r = (((s & 0x7C00) + (d & 0x7C00)) >> 1) & 0x7C00;
  UINT g = (((s & 0x03E0) + (d & 0x03E0)) >> 1) & 0x03E0;
  UINT b = ((s & 0x001F) + (d & 0x001F)) >> 1;
  return (WORD)(r | g | b | 0x8000);
}

class QUARRIN_API CPixelSurface {
 public:
  BYTE* bits;                  // the pixel data (coded: the row table and the rows)
  WORD width;                  // pixels
  WORD height;                 // rows
  const PALETTEENTRY* palette;  // 256 entries for IndexToRgb; nothing sets one
  WORD stride;                 // bytes per plain row (also computed for coded surfaces)
  BYTE bpp;                    // 1, 4, 8 or 16
  BYTE rowTable32;             // coded: row-table entries are uint32
  BYTE ownsBits;               // bits are freed through the library heap on destruction

  // Blits the block of width x height pixels whose top-left pixel is
  // (sx, memory row sy) onto dst: source row i is memory row sy - i; its pixel
  // j goes to column dx + j * step of the destination row at the address of
  // memory row dy minus i * pitch (step -1 mirrors horizontally, a negative
  // pitch vertically).
  virtual void Blt(CPixelSurface* dst, int dx, int dy, int step, int pitch, int sx, int sy, int width, int height,
                   int mode);
  // Sets w pixels in each of h rows: rows y, y - 1, ... (downward in the image).
  virtual void Fill(int x, int y, int w, int h, UINT value) = 0;
  // The size of the colour table a bitmap file of this depth carries.
  virtual UINT GetColorCount();
  virtual UINT GetPixel(int x, int y) = 0;
  // n pixel values from (x, y) rightward, one per UINT.
  virtual void ReadRow(UINT* buf, int x, int y, int n) = 0;
  // With a palette: each non-zero value becomes its entry's colour (red in
  // bits 0-7, green 8-15, blue 16-23); without one nothing changes.
  virtual void IndexToRgb(UINT* buf, int n);
  // 16 bpp plain: 24-bit colours to X1R5G5B5 with bit 15 clear; others: nothing.
  virtual void RgbToNative(UINT* buf, int n);
  // The row writers: the column advances by step after each value.
  virtual void WriteRowMasked(const UINT* buf, int x, int y, int n, int step) = 0;
  virtual void WriteRowCopy(const UINT* buf, int x, int y, int n, int step) = 0;
  virtual void WriteRowTransparent(const UINT* buf, int x, int y, int n, int step) = 0;
  virtual void SetPixel(int x, int y, UINT value) = 0;

  // Frees the bits through the library heap when the surface owns them.
  virtual ~CPixelSurface();

  CPixelSurface(const CPixelSurface&) = delete;
  CPixelSurface& operator=(const CPixelSurface&) = delete;

 protected:
  CPixelSurface(UINT width, UINT height, UINT bpp, BYTE* bits, Ownership ownsBits);

  // The generic row path: ReadRow of this surface, conversion when the depths
  // differ, and the destination's row writer of the mode, row by row.
  void GenericBlt(CPixelSurface* dst, int dx, int dy, int step, int pitch, int sx, int sy, int width, int height,
                  int mode);
};

class QUARRIN_API CPixelSurface1 : public CPixelSurface {
 public:
  CPixelSurface1(UINT width, UINT height, BYTE* bits, Ownership ownsBits);
  void Fill(int x, int y, int w, int h, UINT value) override;
  UINT GetPixel(int x, int y) override;
  void ReadRow(UINT* buf, int x, int y, int n) override;
  void WriteRowMasked(const UINT* buf, int x, int y, int n, int step) override;
  void WriteRowCopy(const UINT* buf, int x, int y, int n, int step) override;
  void WriteRowTransparent(const UINT* buf, int x, int y, int n, int step) override;
  void SetPixel(int x, int y, UINT value) override;
};

class QUARRIN_API CPixelSurface4 : public CPixelSurface {
 public:
  CPixelSurface4(UINT width, UINT height, BYTE* bits, Ownership ownsBits);
  void Fill(int x, int y, int w, int h, UINT value) override;
  UINT GetColorCount() override;
  UINT GetPixel(int x, int y) override;
  void ReadRow(UINT* buf, int x, int y, int n) override;
  void WriteRowMasked(const UINT* buf, int x, int y, int n, int step) override;
  void WriteRowCopy(const UINT* buf, int x, int y, int n, int step) override;
  void WriteRowTransparent(const UINT* buf, int x, int y, int n, int step) override;
  void SetPixel(int x, int y, UINT value) override;
};

class QUARRIN_API CPixelSurface8 : public CPixelSurface {
 public:
  CPixelSurface8(UINT width, UINT height, BYTE* bits, Ownership ownsBits);
  void Blt(CPixelSurface* dst, int dx, int dy, int step, int pitch, int sx, int sy, int width, int height,
           int mode) override;
  void Fill(int x, int y, int w, int h, UINT value) override;
  UINT GetColorCount() override;
  UINT GetPixel(int x, int y) override;
  void ReadRow(UINT* buf, int x, int y, int n) override;
  void WriteRowMasked(const UINT* buf, int x, int y, int n, int step) override;
  void WriteRowCopy(const UINT* buf, int x, int y, int n, int step) override;
  void WriteRowTransparent(const UINT* buf, int x, int y, int n, int step) override;
  void SetPixel(int x, int y, UINT value) override;
  // n pixels from (x, y), each non-zero index replaced by its palette colour.
  virtual void ReadRowRgb(UINT* buf, int x, int y, int n);
};

class QUARRIN_API CPixelSurface16 : public CPixelSurface {
 public:
  CPixelSurface16(UINT width, UINT height, BYTE* bits, Ownership ownsBits);
  void Blt(CPixelSurface* dst, int dx, int dy, int step, int pitch, int sx, int sy, int width, int height,
           int mode) override;
  void Fill(int x, int y, int w, int h, UINT value) override;
  UINT GetPixel(int x, int y) override;
  void ReadRow(UINT* buf, int x, int y, int n) override;
  void RgbToNative(UINT* buf, int n) override;
  void WriteRowMasked(const UINT* buf, int x, int y, int n, int step) override;
  void WriteRowCopy(const UINT* buf, int x, int y, int n, int step) override;
  void WriteRowTransparent(const UINT* buf, int x, int y, int n, int step) override;
  void SetPixel(int x, int y, UINT value) override;
};

// The coded surfaces are read-only: Fill, the row writers and SetPixel do nothing.
class QUARRIN_API CRleSurface8 : public CPixelSurface {
 public:
  CRleSurface8(UINT width, UINT height, BYTE* bits, Ownership ownsBits);
  void Blt(CPixelSurface* dst, int dx, int dy, int step, int pitch, int sx, int sy, int width, int height,
           int mode) override;
  void Fill(int x, int y, int w, int h, UINT value) override;
  UINT GetColorCount() override;
  UINT GetPixel(int x, int y) override;
  void ReadRow(UINT* buf, int x, int y, int n) override;
  void WriteRowMasked(const UINT* buf, int x, int y, int n, int step) override;
  void WriteRowCopy(const UINT* buf, int x, int y, int n, int step) override;
  void WriteRowTransparent(const UINT* buf, int x, int y, int n, int step) override;
  void SetPixel(int x, int y, UINT value) override;
};

class QUARRIN_API CRleSurface16 : public CPixelSurface {
 public:
  CRleSurface16(UINT width, UINT height, BYTE* bits, Ownership ownsBits);
  ~CRleSurface16() override;
  void Blt(CPixelSurface* dst, int dx, int dy, int step, int pitch, int sx, int sy, int width, int height,
           int mode) override;
  void Fill(int x, int y, int w, int h, UINT value) override;
  UINT GetPixel(int x, int y) override;
  void ReadRow(UINT* buf, int x, int y, int n) override;
  void WriteRowMasked(const UINT* buf, int x, int y, int n, int step) override;
  void WriteRowCopy(const UINT* buf, int x, int y, int n, int step) override;
  void WriteRowTransparent(const UINT* buf, int x, int y, int n, int step) override;
  void SetPixel(int x, int y, UINT value) override;

  struct SpanList;  // the library's own

 private:
  // Frees the span lists of the transparent blits (made on the first one).
  void ReleaseSpans();
  const SpanList* Spans();
  SpanList* MakeSpans();
  std::atomic<SpanList*> spanList{nullptr};
};

// The surface factory: a coded surface (CRleSurface16, CRleSurface8) with rle
// set, else a plain one for 16, 8, 4 or 1 bpp; nullptr for any other combination,
// for nullptr bits, for a size whose stride does not fit the surface, or when
// memory runs out. The new surface has no palette and rowTable32 clear. The
// bits are not freed when the factory fails.
[[nodiscard]] QUARRIN_API CPixelSurface* CreatePixelSurface(UINT width, UINT height, UINT bpp, BYTE* bits, Ownership ownsBits, BOOL rle);

// Checks that size bytes at bits hold a whole image of that geometry: plain
// rows need stride x height bytes; coded rows need the row table inside the
// data and every row's codes (up to its end code or its width-th pixel)
// inside it. Surfaces over unchecked data may read outside it.
[[nodiscard]] QUARRIN_API BOOL CheckPixelData(UINT width, UINT height, UINT bpp, BOOL rle, BOOL rowTable32, const BYTE* bits,
                           ULONGLONG size);
