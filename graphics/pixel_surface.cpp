// Plain pixel surfaces, the generic row path, the factory and the data check.
#include <quarrin/pixel_surface.h>

#include <new>

#include <quarrin/mem.h>
#include "pixel_span.h"

using namespace pixspan;

namespace {

// One 24-bit colour (red in bits 0-7) in X1R5G5B5 with bit 15 clear.
inline UINT RgbTo555(UINT v) {
  // Each channel drops its low three bits, and red goes to the top: 0x0000FF (pure red) gives 31
  // << 10 = 0x7C00, and 0xFFFFFF gives 0x7FFF. A channel below 8 becomes 0.
  return (((v & 0xFF) >> 3) << 10) | ((((v >> 8) & 0xFF) >> 3) << 5) | (((v >> 16) & 0xFF) >> 3);
}

// Red lands in the low byte, the order RgbTo555 unpacks. The entry's flags byte is left out, so
// bits 24-31 stay 0.
inline UINT PaletteRgb(const PALETTEENTRY& e) { return (UINT)e.peRed | ((UINT)e.peGreen << 8) | ((UINT)e.peBlue << 16); }

}  // namespace

// ---- the base ----

CPixelSurface::CPixelSurface(UINT w, UINT h, UINT depth, BYTE* data, Ownership owns)
    : bits(data),
      width((WORD)w),
      height((WORD)h),
      palette(nullptr),
      stride((WORD)PixelStride(w, depth)),
      bpp((BYTE)depth),
      rowTable32(0),
      ownsBits(owns == Ownership::Owned ? 1 : 0) {}

// Owned pixels go back to the Quarrin heap, so a buffer handed over with Ownership::Owned must
// have been allocated there.
CPixelSurface::~CPixelSurface() {
  if (ownsBits && bits) QuarrinHeap()->Free(bits);
}

void CPixelSurface::Blt(CPixelSurface* dst, int dx, int dy, int step, int pitch, int sx, int sy, int w, int h,
                        int mode) {
  GenericBlt(dst, dx, dy, step, pitch, sx, sy, w, h, mode);
}

// 0 stands for a surface without a colour table; the 4 and 8 bpp classes override it.
UINT CPixelSurface::GetColorCount() { return 0; }

// Works in place. Index 0 stays 0 whatever its palette entry holds, because the row writers take 0
// as "no pixel". Without a palette the indices pass through unchanged.
void CPixelSurface::IndexToRgb(UINT* buf, int n) {
  if (!palette) return;
  for (int i = 0; i < n; ++i)
    if (buf[i] && buf[i] < 256) buf[i] = PaletteRgb(palette[buf[i]]);
}

// By default the values are kept as they are; CPixelSurface16 overrides this to pack them into 15
// bits.
void CPixelSurface::RgbToNative(UINT*, int) {}

// The slow path for pairs of formats without a loop of their own: each row is widened to one UINT
// per pixel, converted if the depths differ, and written by the destination's own row writer.
// Source rows are read from sy toward row 0, so sy and dy name the first row drawn, not the lowest
// one. Nothing is clipped here; the caller must pass a rectangle inside both surfaces.
void CPixelSurface::GenericBlt(CPixelSurface* dst, int dx, int dy, int step, int pitch, int sx, int sy, int w, int h,
                               int mode) {
  // The stride is tested because it is the divisor below.
  if (w <= 0 || h <= 0 || dst->stride == 0) return;
  if (mode != DROP_TRANSPARENT && mode != DROP_COPY && mode != DROP_MASKED) return;
  UINT local[256];
  UINT* buf = local;
  // Rows up to 256 pixels use the stack buffer; wider ones need the heap, and if that fails
  // nothing is drawn.
  if (w > 256) {
    buf = static_cast<UINT*>(QuarrinHeap()->Alloc((UINT)w * 4, FALSE));
    if (!buf) return;
  }
  // pitch is the destination stride with a sign. With stride 640 and dy 99, pitch 640 writes rows
  // 99, 98, 97 and so on, in step with the source, while -640 writes 99, 100, 101 and turns the
  // image over.
  const int rowStep = pitch / (int)dst->stride;  // +1: down the image, -1: up
  // Only the depths are compared: between surfaces of equal depth the raw values are copied, even
  // if their palettes differ.
  const bool convert = dst->bpp != bpp;
  int row = dy;
  for (int i = 0; i < h; ++i, row -= rowStep) {
    ReadRow(buf, sx, sy - i, w);
    if (convert) {
      // The order matters: the source's palette turns indices into 24-bit colours, then the
      // destination packs those into its own format.
      IndexToRgb(buf, w);
      dst->RgbToNative(buf, w);
    }
    switch (mode) {
      case DROP_TRANSPARENT:
        dst->WriteRowTransparent(buf, dx, row, w, step);
        break;
      case DROP_COPY:
        dst->WriteRowCopy(buf, dx, row, w, step);
        break;
      default:
        dst->WriteRowMasked(buf, dx, row, w, step);
        break;
    }
  }
  if (buf != local) QuarrinHeap()->Free(buf);
}

// ---- 1 bpp ----

CPixelSurface1::CPixelSurface1(UINT w, UINT h, BYTE* data, Ownership owns) : CPixelSurface(w, h, 1, data, owns) {}

namespace {
// The leftmost pixel is the top bit of its byte: x = 10 is byte 1, mask 0x80 >> 2 = 0x20. Any
// non-zero v sets the bit.
inline void PutBit(BYTE* row, int x, UINT v) {
  BYTE m = (BYTE)(0x80 >> (x & 7));
  if (v)
    row[x >> 3] |= m;
  else
    row[x >> 3] &= (BYTE)~m;
}
}  // namespace

// y is the highest row number filled; the rows go down to y - h + 1. The other depths fill the
// same way.
void CPixelSurface1::Fill(int x, int y, int w, int h, UINT value) {
  for (int r = 0; r < h; ++r) {
    BYTE* row = bits + (ptrdiff_t)(y - r) * stride;
    for (int c = 0; c < w; ++c) PutBit(row, x + c, value);
  }
}

UINT CPixelSurface1::GetPixel(int x, int y) { return (bits[(ptrdiff_t)y * stride + (x >> 3)] >> (7 - (x & 7))) & 1; }

void CPixelSurface1::ReadRow(UINT* buf, int x, int y, int n) {
  const BYTE* row = bits + (ptrdiff_t)y * stride;
  for (int i = 0; i < n; ++i, ++x) buf[i] = (row[x >> 3] >> (7 - (x & 7))) & 1;
}

// A set bit over a set bit changes nothing, so a masked write never changes a pixel.
void CPixelSurface1::WriteRowMasked(const UINT*, int, int, int, int) {}

// step is +1 or -1; with -1 the row is mirrored and x is its rightmost pixel.
void CPixelSurface1::WriteRowCopy(const UINT* buf, int x, int y, int n, int step) {
  BYTE* row = bits + (ptrdiff_t)y * stride;
  for (int i = 0; i < n; ++i, x += step) PutBit(row, x, buf[i]);
}

void CPixelSurface1::WriteRowTransparent(const UINT* buf, int x, int y, int n, int step) {
  BYTE* row = bits + (ptrdiff_t)y * stride;
  for (int i = 0; i < n; ++i, x += step)
    if (buf[i]) PutBit(row, x, 1);
}

void CPixelSurface1::SetPixel(int x, int y, UINT value) { PutBit(bits + (ptrdiff_t)y * stride, x, value); }

// ---- 4 bpp ----

CPixelSurface4::CPixelSurface4(UINT w, UINT h, BYTE* data, Ownership owns) : CPixelSurface(w, h, 4, data, owns) {}

namespace {
// Even x is the high half of the byte, odd x the low half, and the neighbour sharing the byte is
// kept: x = 5 changes the low half of byte 2.
inline void PutNibble(BYTE* row, int x, UINT v) {
  BYTE& b = row[x >> 1];
  if (x & 1)
    b = (BYTE)((b & 0xF0) | (v & 0x0F));
  else
    b = (BYTE)((b & 0x0F) | ((v & 0x0F) << 4));
}
inline UINT GetNibble(const BYTE* row, int x) { return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4); }
}  // namespace

void CPixelSurface4::Fill(int x, int y, int w, int h, UINT value) {
  // Without this an odd x would still write one pixel, and a negative width would reach memset as
  // a huge size.
  if (w <= 0) return;
  const BYTE doubled = (BYTE)((value & 0x0F) * 0x11);
  // The span splits into an odd first pixel, whole bytes and a last single pixel. For x = 3, w =
  // 6: pixel 3 alone, whole = 5 / 2 = 2 bytes for pixels 4-7, and pixel 8 trailing.
  const int whole = (w - (x & 1)) / 2;
  const bool trailing = ((w - (x & 1)) & 1) != 0;
  for (int r = 0; r < h; ++r) {
    BYTE* row = bits + (ptrdiff_t)(y - r) * stride;
    int c = x;
    if (c & 1) PutNibble(row, c++, value);
    std::memset(row + (c >> 1), doubled, (size_t)whole);
    c += 2 * whole;
    if (trailing) PutNibble(row, c, value);
  }
}

UINT CPixelSurface4::GetColorCount() { return 16; }

UINT CPixelSurface4::GetPixel(int x, int y) { return GetNibble(bits + (ptrdiff_t)y * stride, x); }

void CPixelSurface4::ReadRow(UINT* buf, int x, int y, int n) {
  const BYTE* row = bits + (ptrdiff_t)y * stride;
  for (int i = 0; i < n; ++i) buf[i] = GetNibble(row, x + i);
}

// Draws only where source and destination are both non-zero, so the shape already on the surface
// limits what is painted.
void CPixelSurface4::WriteRowMasked(const UINT* buf, int x, int y, int n, int step) {
  BYTE* row = bits + (ptrdiff_t)y * stride;
  for (int i = 0; i < n; ++i, x += step)
    if (buf[i] && GetNibble(row, x)) PutNibble(row, x, buf[i]);
}

void CPixelSurface4::WriteRowCopy(const UINT* buf, int x, int y, int n, int step) {
  BYTE* row = bits + (ptrdiff_t)y * stride;
  for (int i = 0; i < n; ++i, x += step) PutNibble(row, x, buf[i]);
}

void CPixelSurface4::WriteRowTransparent(const UINT* buf, int x, int y, int n, int step) {
  BYTE* row = bits + (ptrdiff_t)y * stride;
  for (int i = 0; i < n; ++i, x += step)
    if (buf[i]) PutNibble(row, x, buf[i]);
}

void CPixelSurface4::SetPixel(int x, int y, UINT value) { PutNibble(bits + (ptrdiff_t)y * stride, x, value); }

// ---- 8 bpp ----

CPixelSurface8::CPixelSurface8(UINT w, UINT h, BYTE* data, Ownership owns) : CPixelSurface(w, h, 8, data, owns) {}

// Two cases have direct loops: 8 to 8 bpp in the three modes, and 8 to 16 bpp transparent. The
// rest goes through GenericBlt, which also turns away unknown modes.
void CPixelSurface8::Blt(CPixelSurface* dst, int dx, int dy, int step, int pitch, int sx, int sy, int w, int h,
                         int mode) {
  if (w <= 0 || h <= 0) return;
  const BYTE* s = bits + (ptrdiff_t)sy * stride + sx;
  // Indices are copied without looking at either palette. The range test lets the final else
  // branches below stand for DROP_MASKED.
  if (dst->bpp == 8 && mode >= DROP_TRANSPARENT && mode <= DROP_MASKED) {
    BYTE* d = dst->bits + (ptrdiff_t)dy * dst->stride + dx;
    for (int i = 0; i < h; ++i, s -= stride, d -= pitch) {
      // For a mirrored row d addresses its rightmost pixel, and the Rev helpers write leftward
      // from there.
      if (step > 0) {
        if (mode == DROP_TRANSPARENT)
          Trans8Fwd(d, s, w);
        else if (mode == DROP_COPY)
          std::memcpy(d, s, (size_t)w);
        else
          Mask8Fwd(d, s, w);
      } else {
        if (mode == DROP_TRANSPARENT)
          Trans8Rev(d, s, w);
        else if (mode == DROP_COPY)
          Copy8Rev(d, s, w);
        else
          Mask8Rev(d, s, w);
      }
    }
    return;
  }
  if (dst->bpp == 16 && mode == DROP_TRANSPARENT) {
    // Without a palette the index passes through as the colour, as IndexToRgb does.
    BYTE* d = dst->bits + (ptrdiff_t)dy * dst->stride + 2 * dx;
    for (int i = 0; i < h; ++i, s -= stride, d -= pitch) {
      BYTE* q = d;
      for (int j = 0; j < w; ++j, q += 2 * step) {
        UINT v = s[j];
        // The test is on the index, not the colour, so a palette entry that packs to 0 is still
        // drawn, as black.
        if (!v) continue;
        // Without a palette, index 200 is read as red 200 and gives 25 << 10 = 0x6400.
        St16(q, (uint16_t)RgbTo555(palette ? PaletteRgb(palette[v]) : v));
      }
    }
    return;
  }
  GenericBlt(dst, dx, dy, step, pitch, sx, sy, w, h, mode);
}

void CPixelSurface8::Fill(int x, int y, int w, int h, UINT value) {
  // A negative width would turn into a huge size_t in memset.
  if (w <= 0) return;
  for (int r = 0; r < h; ++r) std::memset(bits + (ptrdiff_t)(y - r) * stride + x, (BYTE)value, (size_t)w);
}

UINT CPixelSurface8::GetColorCount() { return 256; }

UINT CPixelSurface8::GetPixel(int x, int y) { return bits[(ptrdiff_t)y * stride + x]; }

void CPixelSurface8::ReadRow(UINT* buf, int x, int y, int n) {
  const BYTE* row = bits + (ptrdiff_t)y * stride + x;
  for (int i = 0; i < n; ++i) buf[i] = row[i];
}

void CPixelSurface8::WriteRowMasked(const UINT* buf, int x, int y, int n, int step) {
  BYTE* p = bits + (ptrdiff_t)y * stride + x;
  for (int i = 0; i < n; ++i, p += step)
    if (buf[i] && *p) *p = (BYTE)buf[i];
}

void CPixelSurface8::WriteRowCopy(const UINT* buf, int x, int y, int n, int step) {
  BYTE* p = bits + (ptrdiff_t)y * stride + x;
  for (int i = 0; i < n; ++i, p += step) *p = (BYTE)buf[i];
}

void CPixelSurface8::WriteRowTransparent(const UINT* buf, int x, int y, int n, int step) {
  BYTE* p = bits + (ptrdiff_t)y * stride + x;
  for (int i = 0; i < n; ++i, p += step)
    if (buf[i]) *p = (BYTE)buf[i];
}

void CPixelSurface8::SetPixel(int x, int y, UINT value) { bits[(ptrdiff_t)y * stride + x] = (BYTE)value; }

// Pixels of index 0 come back as 0, not as the colour of palette entry 0.
void CPixelSurface8::ReadRowRgb(UINT* buf, int x, int y, int n) {
  ReadRow(buf, x, y, n);
  IndexToRgb(buf, n);
}

// ---- 16 bpp ----

CPixelSurface16::CPixelSurface16(UINT w, UINT h, BYTE* data, Ownership owns) : CPixelSurface(w, h, 16, data, owns) {}

// Between two 16 bpp surfaces the pixels move unconverted, by the fastest loop the build and the
// processor offer. The build macros decide which paths exist, the Has... calls which of them may
// run; the plain loops remain as the fallback.
void CPixelSurface16::Blt(CPixelSurface* dst, int dx, int dy, int step, int pitch, int sx, int sy, int w, int h,
                          int mode) {
  if (dst->bpp != 16) {
    GenericBlt(dst, dx, dy, step, pitch, sx, sy, w, h, mode);
    return;
  }
  if (w <= 0 || h <= 0) return;
  const BYTE* s = bits + (ptrdiff_t)sy * stride + 2 * sx;
  BYTE* d = dst->bits + (ptrdiff_t)dy * dst->stride + 2 * dx;
  const ptrdiff_t sp = stride;
  switch (mode) {
    case DROP_TRANSPARENT:
#if defined(PIXSPAN_AVX512)
      // No width test is needed here, since lane masks handle short rows; the AVX2 path below
      // takes rows of 16 pixels or more.
      if (HasAvx512bw()) {
        TransRows16Avx512(d, s, w, h, sp, pitch, step < 0);
        break;
      }
#endif
#if defined(PIXSPAN_AVX2)
      if (w >= 16 && HasAvx2()) {
        TransRows16Avx2(d, s, w, h, sp, pitch, step < 0);
        break;
      }
#endif
      if (step > 0)
        for (int i = 0; i < h; ++i, s -= sp, d -= pitch) Trans16Fwd(d, s, w);
      else
        for (int i = 0; i < h; ++i, s -= sp, d -= pitch) Trans16Rev(d, s, w);
      break;
    case DROP_COPY:
      // s and d point at the highest row, so the block starts h - 1 strides lower: with h = 3 and
      // sp = 8, 24 bytes from s - 16. A flipped image has a negative pitch and fails the test, as
      // its rows run in opposite orders.
      if (step > 0 && pitch == sp && 2 * (ptrdiff_t)w == sp) {
        // Whole rows of equal strides lie end to end: one block.
        std::memcpy(d - (ptrdiff_t)(h - 1) * sp, s - (ptrdiff_t)(h - 1) * sp, (size_t)h * (size_t)sp);
      } else if (step > 0)
        for (int i = 0; i < h; ++i, s -= sp, d -= pitch) std::memcpy(d, s, 2 * (size_t)w);
      else {
#if defined(PIXSPAN_AVX512)
        // Only the mirrored copy has a vector version here; forward rows are left to memcpy.
        if (HasAvx512bw()) {
          CopyRows16RevAvx512(d, s, w, h, sp, pitch);
          break;
        }
#endif
        for (int i = 0; i < h; ++i, s -= sp, d -= pitch) Copy16Rev(d, s, w);
      }
      break;
    case DROP_MASKED:
      if (step > 0)
        for (int i = 0; i < h; ++i, s -= sp, d -= pitch) Mask16Fwd(d, s, w);
      else
        for (int i = 0; i < h; ++i, s -= sp, d -= pitch) Mask16Rev(d, s, w);
      break;
    default:
      break;
  }
}

void CPixelSurface16::Fill(int x, int y, int w, int h, UINT value) {
  for (int r = 0; r < h; ++r) Fill16<1>(bits + (ptrdiff_t)(y - r) * stride + 2 * x, (uint16_t)value, w);
}

UINT CPixelSurface16::GetPixel(int x, int y) { return Ld16(bits + (ptrdiff_t)y * stride + 2 * x); }

void CPixelSurface16::ReadRow(UINT* buf, int x, int y, int n) {
  const BYTE* row = bits + (ptrdiff_t)y * stride + 2 * x;
  for (int i = 0; i < n; ++i) buf[i] = Ld16(row + 2 * i);
}

// A colour of 0 is left alone so that it stays transparent for the row writers.
void CPixelSurface16::RgbToNative(UINT* buf, int n) {
  for (int i = 0; i < n; ++i)
    if (buf[i] & 0xFFFFFF) buf[i] = RgbTo555(buf[i]);
}

void CPixelSurface16::WriteRowMasked(const UINT* buf, int x, int y, int n, int step) {
  BYTE* p = bits + (ptrdiff_t)y * stride + 2 * x;
  for (int i = 0; i < n; ++i, p += 2 * step)
    if (buf[i] && Ld16(p)) St16(p, (uint16_t)buf[i]);
}

void CPixelSurface16::WriteRowCopy(const UINT* buf, int x, int y, int n, int step) {
  BYTE* p = bits + (ptrdiff_t)y * stride + 2 * x;
  for (int i = 0; i < n; ++i, p += 2 * step) St16(p, (uint16_t)buf[i]);
}

void CPixelSurface16::WriteRowTransparent(const UINT* buf, int x, int y, int n, int step) {
  BYTE* p = bits + (ptrdiff_t)y * stride + 2 * x;
  for (int i = 0; i < n; ++i, p += 2 * step)
    if (buf[i]) St16(p, (uint16_t)buf[i]);
}

void CPixelSurface16::SetPixel(int x, int y, UINT value) { St16(bits + (ptrdiff_t)y * stride + 2 * x, (uint16_t)value); }

// ---- the factory ----

CPixelSurface* CreatePixelSurface(UINT width, UINT height, UINT bpp, BYTE* bits, Ownership ownsBits, BOOL rle) {
  // Width, height and stride are kept in 16-bit fields, so larger values are refused rather than
  // cut: 40000 pixels at 16 bpp need at least 80000 bytes a row. Whenever null is returned bits
  // has not been freed and still belongs to the caller, even with Ownership::Owned.
  if (!bits || width > 0xFFFF || height > 0xFFFF || PixelStride(width, bpp) > 0xFFFF) return nullptr;
  if (rle) {
    // Run-length data exists for 8 and 16 bpp only. The nothrow form makes lack of memory a null
    // result too.
    if (bpp == 16) return new (std::nothrow) CRleSurface16(width, height, bits, ownsBits);
    if (bpp == 8) return new (std::nothrow) CRleSurface8(width, height, bits, ownsBits);
    return nullptr;
  }
  switch (bpp) {
    case 16:
      return new (std::nothrow) CPixelSurface16(width, height, bits, ownsBits);
    case 8:
      return new (std::nothrow) CPixelSurface8(width, height, bits, ownsBits);
    case 4:
      return new (std::nothrow) CPixelSurface4(width, height, bits, ownsBits);
    case 1:
      return new (std::nothrow) CPixelSurface1(width, height, bits, ownsBits);
    default:
      return nullptr;
  }
}

// ---- the data check ----

BOOL CheckPixelData(UINT width, UINT height, UINT bpp, BOOL rle, BOOL rowTable32, const BYTE* bits,
                    ULONGLONG size) {
  if (width > 0xFFFF || height > 0xFFFF) return FALSE;
  if (!rle) {
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16) return FALSE;
    // Null data passes only with size 0, and then only if the image itself needs no bytes.
    return PixelStride(width, bpp) * height <= size && (bits || size == 0);
  }
  if (bpp != 8 && bpp != 16) return FALSE;
  // Run-length data begins with one offset per row, 2 or 4 bytes wide; the 64-bit type keeps the
  // products and sums below from wrapping.
  const ULONGLONG entry = rowTable32 ? 4 : 2;
  const ULONGLONG ps = bpp / 8;
  // The whole offset table must fit before any entry is read.
  if (entry * height > size) return FALSE;
  if (!bits) return height == 0;
  for (UINT r = 0; r < height; ++r) {
    // Offsets count from the start of the data, table included, and are not trusted: the loop
    // tests the position before reading each code.
    ULONGLONG pos = rowTable32 ? Ld32(bits + 4 * r) : Ld16(bits + 2 * r);
    // Walk the codes as a blit of the whole row would: up to the end code or
    // until width pixels are given; every byte so read must be inside.
    ULONGLONG covered = 0;
    while (covered < width) {
      if (pos >= size) return FALSE;
      const UINT c = bits[pos++];
      if (c == 0) break;
      // A code of 1-127 repeats one stored pixel that many times; from 128 up, code - 128 separate
      // pixels follow. At 16 bpp, code 5 covers 5 pixels with 2 bytes, code 133 covers 5 with 10.
      // Code 128 covers none, but the position still advances, so the walk ends.
      const ULONGLONG n = c < 128 ? c : c - 128;
      const ULONGLONG payload = c < 128 ? ps : n * ps;
      // pos is at most size here, so the subtraction cannot wrap.
      if (payload > size - pos) return FALSE;
      pos += payload;
      // The last code may run past the width; its payload must lie inside the data all the same.
      covered += n;
    }
  }
  return TRUE;
}
