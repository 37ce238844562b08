// Run-length-coded pixel surfaces: rows are drawn straight from the codes,
// clipped by skipping, never decoded into a buffer.
//
// Every walk below begins a code only while fewer than width pixels of its row
// have been given, which is exactly the part of each row that CheckPixelData
// has found inside the data.
#include <type_traits>

#include "pixel_span.h"
#include "pixel_surface.h"

using namespace pixspan;

namespace {

inline UINT RowOffset(const CPixelSurface* s, int row) {
  return s->rowTable32 ? Ld32(s->bits + 4 * (ptrdiff_t)row) : Ld16(s->bits + 2 * (ptrdiff_t)row);
}

template <int PS>
inline UINT LdPix(const BYTE* p) {
  if constexpr (PS == 2)
    return Ld16(p);
  else
    return *p;
}

// Output of one span of a coded row, by depth, mode and direction. d is the
// destination of the span's first pixel; a backward span writes leftward.
template <int PS, int MODE, int STEP>
struct SpanOut {
  static void Run(BYTE* d, UINT v, int n) {
    if constexpr (PS == 2) {
      if constexpr (MODE == DROP_TRANSPARENT) TransRun16<STEP>(d, (uint16_t)v, n);
      if constexpr (MODE == DROP_COPY) Fill16<STEP>(d, (uint16_t)v, n);
      if constexpr (MODE == DROP_MASKED) MaskRun16<STEP>(d, (uint16_t)v, n);
    } else {
      if constexpr (MODE == DROP_TRANSPARENT) {
        if (v) Fill8<STEP>(d, (BYTE)v, n);
      }
      if constexpr (MODE == DROP_COPY) Fill8<STEP>(d, (BYTE)v, n);
      if constexpr (MODE == DROP_MASKED) MaskRun8<STEP>(d, (BYTE)v, n);
    }
  }
  static void Literal(BYTE* d, const BYTE* s, int n) {
    if constexpr (PS == 2) {
      if constexpr (MODE == DROP_TRANSPARENT) (STEP > 0 ? Trans16Fwd : Trans16Rev)(d, s, n);
      if constexpr (MODE == DROP_COPY) {
        if constexpr (STEP > 0)
          std::memcpy(d, s, 2 * (size_t)n);
        else
          Copy16Rev(d, s, n);
      }
      if constexpr (MODE == DROP_MASKED) (STEP > 0 ? Mask16Fwd : Mask16Rev)(d, s, n);
    } else {
      if constexpr (MODE == DROP_TRANSPARENT) (STEP > 0 ? Trans8Fwd : Trans8Rev)(d, s, n);
      if constexpr (MODE == DROP_COPY) {
        if constexpr (STEP > 0)
          std::memcpy(d, s, (size_t)n);
        else
          Copy8Rev(d, s, n);
      }
      if constexpr (MODE == DROP_MASKED) (STEP > 0 ? Mask8Fwd : Mask8Rev)(d, s, n);
    }
  }
};

// Draws pixels skip ... skip + w - 1 of the coded row at p to d.
template <int PS, int MODE, int STEP>
inline void BltCodedRow(const BYTE* p, int skip, int w, BYTE* d) {
  using Out = SpanOut<PS, MODE, STEP>;
  if (w <= 0) return;
  // Skip: codes wholly left of the block are stepped over; one that straddles
  // its left edge is entered part way.
  while (skip > 0) {
    const UINT c = *p;
    if (c == 0) goto ended;
    const bool run = c < 128;
    const int n = run ? (int)c : (int)c - 128;
    if (n > skip) {
      int k = n - skip;
      if (k > w) k = w;
      if (run)
        Out::Run(d, LdPix<PS>(p + 1), k);
      else
        Out::Literal(d, p + 1 + skip * PS, k);
      d += STEP * PS * k;
      w -= k;
      if (w == 0) return;
      p += 1 + (run ? PS : n * PS);
      break;
    }
    skip -= n;
    p += 1 + (run ? PS : n * PS);
  }
  for (;;) {
    const UINT c = *p++;
    if (c == 0) break;
    if (c < 128) {
      const int n = (int)c < w ? (int)c : w;
      Out::Run(d, LdPix<PS>(p), n);
      p += PS;
      d += STEP * PS * n;
      w -= n;
    } else {
      const int n = (int)c - 128 < w ? (int)c - 128 : w;
      Out::Literal(d, p, n);
      p += ((int)c - 128) * PS;
      d += STEP * PS * n;
      w -= n;
    }
    if (w == 0) return;
  }
ended:
  // The row ended early: a copy gives the rest as zeros.
  if constexpr (MODE == DROP_COPY) {
    if constexpr (PS == 2)
      Fill16<STEP>(d, 0, w);
    else
      Fill8<STEP>(d, 0, w);
  }
}

template <int PS, int MODE, int STEP>
void BltCoded(const CPixelSurface* src, CPixelSurface* dst, int dx, int dy, int pitch, int sx, int sy, int w, int h) {
  BYTE* d = dst->bits + (ptrdiff_t)dy * dst->stride + PS * dx;
  for (int i = 0; i < h; ++i, d -= pitch)
    BltCodedRow<PS, MODE, STEP>(src->bits + RowOffset(src, sy - i), sx, w, d);
}

template <int PS>
bool BltCodedFast(const CPixelSurface* src, CPixelSurface* dst, int dx, int dy, int step, int pitch, int sx, int sy,
                  int w, int h, int mode) {
  if (w <= 0 || h <= 0) return true;
  if (step > 0) {
    switch (mode) {
      case DROP_TRANSPARENT:
        BltCoded<PS, DROP_TRANSPARENT, 1>(src, dst, dx, dy, pitch, sx, sy, w, h);
        return true;
      case DROP_COPY:
        BltCoded<PS, DROP_COPY, 1>(src, dst, dx, dy, pitch, sx, sy, w, h);
        return true;
      case DROP_MASKED:
        BltCoded<PS, DROP_MASKED, 1>(src, dst, dx, dy, pitch, sx, sy, w, h);
        return true;
    }
  } else {
    switch (mode) {
      case DROP_TRANSPARENT:
        BltCoded<PS, DROP_TRANSPARENT, -1>(src, dst, dx, dy, pitch, sx, sy, w, h);
        return true;
      case DROP_COPY:
        BltCoded<PS, DROP_COPY, -1>(src, dst, dx, dy, pitch, sx, sy, w, h);
        return true;
      case DROP_MASKED:
        BltCoded<PS, DROP_MASKED, -1>(src, dst, dx, dy, pitch, sx, sy, w, h);
        return true;
    }
  }
  return false;
}

// The value at column x of a coded row; 0 past the row's end.
template <int PS>
UINT CodedPixel(const CPixelSurface* s, int x, int y) {
  if (x < 0 || y < 0 || x >= s->width || y >= s->height) return 0;
  const BYTE* p = s->bits + RowOffset(s, y);
  int start = 0;
  for (;;) {
    const UINT c = *p++;
    if (c == 0) return 0;
    const bool run = c < 128;
    const int n = run ? (int)c : (int)c - 128;
    if (x < start + n) return run ? LdPix<PS>(p) : LdPix<PS>(p + (x - start) * PS);
    p += run ? PS : n * PS;
    start += n;
  }
}

// n values from column x of a coded row; positions past its end are 0.
template <int PS>
void CodedReadRow(const CPixelSurface* s, UINT* buf, int x, int y, int n) {
  int i = 0;
  if (x >= 0 && y >= 0 && y < s->height && x < s->width) {
    int w = s->width - x < n ? s->width - x : n;
    int skip = x;
    const BYTE* p = s->bits + RowOffset(s, y);
    while (w > 0) {
      const UINT c = *p++;
      if (c == 0) break;
      const bool run = c < 128;
      int k = run ? (int)c : (int)c - 128;
      const BYTE* vals = p;
      p += run ? PS : k * PS;
      if (skip) {
        if (k <= skip) {
          skip -= k;
          continue;
        }
        k -= skip;
        if (!run) vals += skip * PS;
        skip = 0;
      }
      if (k > w) k = w;
      for (int j = 0; j < k; ++j) buf[i++] = run ? LdPix<PS>(vals) : LdPix<PS>(vals + j * PS);
      w -= k;
    }
  }
  for (; i < n; ++i) buf[i] = 0;
}

}  // namespace

// ---- 8 bpp coded ----

CRleSurface8::CRleSurface8(UINT w, UINT h, BYTE* data, BOOL owns) : CPixelSurface(w, h, 8, data, owns) {}

void CRleSurface8::Blt(CPixelSurface* dst, int dx, int dy, int step, int pitch, int sx, int sy, int w, int h,
                       int mode) {
  if (dst->bpp == 8 && BltCodedFast<1>(this, dst, dx, dy, step, pitch, sx, sy, w, h, mode)) return;
  GenericBlt(dst, dx, dy, step, pitch, sx, sy, w, h, mode);
}

void CRleSurface8::Fill(int, int, int, int, UINT) {}
UINT CRleSurface8::GetColorCount() { return 256; }
UINT CRleSurface8::GetPixel(int x, int y) { return CodedPixel<1>(this, x, y); }
void CRleSurface8::ReadRow(UINT* buf, int x, int y, int n) { CodedReadRow<1>(this, buf, x, y, n); }
void CRleSurface8::WriteRowMasked(const UINT*, int, int, int, int) {}
void CRleSurface8::WriteRowCopy(const UINT*, int, int, int, int) {}
void CRleSurface8::WriteRowTransparent(const UINT*, int, int, int, int) {}
void CRleSurface8::SetPixel(int, int, UINT) {}

// ---- 16 bpp coded ----

CRleSurface16::CRleSurface16(UINT w, UINT h, BYTE* data, BOOL owns) : CPixelSurface(w, h, 16, data, owns) {}

void CRleSurface16::Blt(CPixelSurface* dst, int dx, int dy, int step, int pitch, int sx, int sy, int w, int h,
                        int mode) {
  if (dst->bpp == 16 && BltCodedFast<2>(this, dst, dx, dy, step, pitch, sx, sy, w, h, mode)) return;
  GenericBlt(dst, dx, dy, step, pitch, sx, sy, w, h, mode);
}

void CRleSurface16::Fill(int, int, int, int, UINT) {}
UINT CRleSurface16::GetPixel(int x, int y) { return CodedPixel<2>(this, x, y); }
void CRleSurface16::ReadRow(UINT* buf, int x, int y, int n) { CodedReadRow<2>(this, buf, x, y, n); }
void CRleSurface16::WriteRowMasked(const UINT*, int, int, int, int) {}
void CRleSurface16::WriteRowCopy(const UINT*, int, int, int, int) {}
void CRleSurface16::WriteRowTransparent(const UINT*, int, int, int, int) {}
void CRleSurface16::SetPixel(int, int, UINT) {}
