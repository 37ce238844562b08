// Screen output through the game library's frame buffer: the view's
// frame-buffer path and the pixel writers.
#include <quarrin/gx_output.h>

#include <gx.h>

#include "cpu_features.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <cstddef>
#include <cstring>

namespace {

// Clips the destination block (x, y, w, h) to the display and the source
// block (sx, sy) to the surface, moving both corners together. FALSE when
// nothing is left.
bool ClipBlock(const DRAWDISPLAY& d, const GXSOURCE& src, int& x, int& y, int& w, int& h, int& sx, int& sy) {
  if (x < 0) {
    sx -= x;
    w += x;
    x = 0;
  }
  if (y < 0) {
    sy -= y;
    h += y;
    y = 0;
  }
  if (sx < 0) {
    x -= sx;
    w += sx;
    sx = 0;
  }
  if (sy < 0) {
    y -= sy;
    h += sy;
    sy = 0;
  }
  const long long dw = d.width, dh = d.height;
  if ((long long)x + w > dw) w = (int)(dw - x);
  if ((long long)y + h > dh) h = (int)(dh - y);
  if ((long long)sx + w > src.width) w = (int)((long long)src.width - sx);
  if ((long long)sy + h > src.height) h = (int)((long long)src.height - sy);
  return w > 0 && h > 0;
}

inline const BYTE* SourceRow(const GXSOURCE& src, int sy, int i) {
  return src.bits + (ptrdiff_t)(src.height - 1 - sy - i) * src.pitch;
}

inline UINT Nibble(const BYTE* row, int px) { return (px & 1) ? (row[px >> 1] & 0x0F) : (row[px >> 1] >> 4); }

// A block of X1R5G5B5 rows to 5-6-5: h rows of w pixels, the source rows
// inStep pixels apart (negative: the surface is bottom-up), the destination
// rows outStep apart. The surface and the frame buffer never overlap. The
// whole block is one call, so that the loop is set up once per frame rather
// than once per row; the AVX2 form is taken where the processor has it.
void Block555To565(WORD* out, ptrdiff_t outStep, const WORD* in, ptrdiff_t inStep, int w, int h) {
  for (int i = 0; i < h; ++i, out += outStep, in += inStep) {
    WORD* __restrict o = out;
    const WORD* __restrict p = in;
    for (int j = 0; j < w; ++j) o[j] = GxPixel555To565(p[j]);
  }
}
#if defined(__x86_64__)
// Sixteen pixels a step, two steps a turn; the row's last sixteen are done
// from its end (overlapping what came before: the same values again).
__attribute__((target("avx2"))) inline void Step555To565Avx2(WORD* o, const WORD* p) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i r = _mm256_add_epi16(_mm256_and_si256(v, _mm256_set1_epi16(0x7FFF)),
                                     _mm256_and_si256(v, _mm256_set1_epi16(0x7FE0)));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), r);
}
__attribute__((target("avx2"))) void Block555To565Avx2(WORD* out, ptrdiff_t outStep, const WORD* in,
                                                       ptrdiff_t inStep, int w, int h) {
  if (w < 16) return Block555To565(out, outStep, in, inStep, w, h);
  for (int i = 0; i < h; ++i, out += outStep, in += inStep) {
    int j = 0;
    for (; j + 32 <= w; j += 32) {
      Step555To565Avx2(out + j, in + j);
      Step555To565Avx2(out + j + 16, in + j + 16);
    }
    if (j + 16 <= w) {
      Step555To565Avx2(out + j, in + j);
      j += 16;
    }
    if (j < w) Step555To565Avx2(out + w - 16, in + w - 16);
  }
}
// The same with 512-bit steps of thirty-two pixels where the processor has them.
__attribute__((target("avx512bw"))) inline void Step555To565Avx512(WORD* o, const WORD* p) {
  const __m512i v = _mm512_loadu_si512(p);
  const __m512i r = _mm512_add_epi16(_mm512_and_si512(v, _mm512_set1_epi16(0x7FFF)),
                                     _mm512_and_si512(v, _mm512_set1_epi16(0x7FE0)));
  _mm512_storeu_si512(o, r);
}
__attribute__((target("avx512bw"))) void Block555To565Avx512(WORD* out, ptrdiff_t outStep, const WORD* in,
                                                             ptrdiff_t inStep, int w, int h) {
  if (w < 32) return Block555To565Avx2(out, outStep, in, inStep, w, h);
  for (int i = 0; i < h; ++i, out += outStep, in += inStep) {
    int j = 0;
    for (; j + 64 <= w; j += 64) {
      Step555To565Avx512(out + j, in + j);
      Step555To565Avx512(out + j + 32, in + j + 32);
    }
    if (j + 32 <= w) {
      Step555To565Avx512(out + j, in + j);
      j += 32;
    }
    if (j < w) Step555To565Avx512(out + w - 32, in + w - 32);
  }
}
#endif
using BlockConverter = void (*)(WORD*, ptrdiff_t, const WORD*, ptrdiff_t, int, int);
BlockConverter PickBlockConverter() {
#if defined(__x86_64__)
  if (cpufeat::HasAvx512bw()) return Block555To565Avx512;
  if (cpufeat::HasAvx2()) return Block555To565Avx2;
#endif
  return Block555To565;
}

}  // namespace

BOOL GxDisplayUsable(const DRAWDISPLAY& d) {
  if (d.bpp == 8 && d.xPitch != 1) return FALSE;
  if (d.bpp == 16 && d.xPitch != 2) return FALSE;
  return TRUE;
}

void GxBuildLookup565(WORD* lookup, const PALETTEENTRY* entries, UINT count) {
  if (count > 256) count = 256;
  for (UINT k = 0; k < count; ++k) {
    const PALETTEENTRY& e = entries[k];
    lookup[k] = (WORD)(((e.peRed & 0xF8) << 8) | ((e.peGreen >> 2) << 5) | (e.peBlue >> 3));
  }
}

BOOL GxWrite8(BYTE* frame, const DRAWDISPLAY& d, int x, int y, int w, int h, const GXSOURCE& src, int sx, int sy) {
  if (!(d.format & kfPalette)) return FALSE;
  if (src.bpp != 8 && src.bpp != 4) return FALSE;
  if (!ClipBlock(d, src, x, y, w, h, sx, sy)) return TRUE;  // nothing of it lies on the display
  for (int i = 0; i < h; ++i) {
    const BYTE* s = SourceRow(src, sy, i);
    BYTE* o = frame + (ptrdiff_t)d.yPitch * (y + i) + x;
    if (src.bpp == 8) {
      std::memcpy(o, s + sx, (size_t)w);
    } else {
      for (int j = 0; j < w; ++j) o[j] = (BYTE)Nibble(s, sx + j);
    }
  }
  return TRUE;
}

BOOL GxWrite16(BYTE* frame, const DRAWDISPLAY& d, int x, int y, int w, int h, const GXSOURCE& src, int sx, int sy,
               WORD* lookup, BOOL* lookupValid, const PALETTEENTRY* entries, UINT count) {
  if (!(d.format & kfDirect565)) return FALSE;
  if (src.bpp != 16 && src.bpp != 8 && src.bpp != 4) return FALSE;
  if (src.bpp != 16 && !*lookupValid) {
    // Entries past the palette's count show as black.
    std::memset(lookup, 0, 256 * sizeof(WORD));
    GxBuildLookup565(lookup, entries, count);
    *lookupValid = TRUE;
  }
  if (!ClipBlock(d, src, x, y, w, h, sx, sy)) return TRUE;
  const ptrdiff_t xs = d.xPitch / 2, ys = d.yPitch / 2;
  WORD* base = reinterpret_cast<WORD*>(frame);
  if (src.bpp == 16 && xs == 1 && src.pitch % 2 == 0) {
    // Rows of pixels side by side on the screen: one block.
    const WORD* first = reinterpret_cast<const WORD*>(SourceRow(src, sy, 0)) + sx;
    PickBlockConverter()(base + x + ys * y, ys, first, -(ptrdiff_t)(src.pitch / 2), w, h);
    return TRUE;
  }
  for (int i = 0; i < h; ++i) {
    const BYTE* s = SourceRow(src, sy, i);
    WORD* o = base + xs * x + ys * (y + i);
    if (src.bpp == 16) {
      const WORD* p = reinterpret_cast<const WORD*>(s) + sx;
      for (int j = 0; j < w; ++j) o[j * xs] = GxPixel555To565(p[j]);
    } else if (src.bpp == 8) {
      const BYTE* p = s + sx;
      for (int j = 0; j < w; ++j) o[j * xs] = lookup[p[j]];
    } else {
      for (int j = 0; j < w; ++j) o[j * xs] = lookup[Nibble(s, sx + j)];
    }
  }
  return TRUE;
}

BOOL GxScroll(BYTE* frame, const DRAWDISPLAY& d, const tagRECT& box, int dx, int dy) {
  if (d.bpp != 8 && d.bpp != 16) return FALSE;
  tagRECT b;
  const tagRECT screen = {0, 0, (LONG)d.width, (LONG)d.height};
  if (!BoxIntersect(b, box, screen)) return TRUE;
  const long long rows = (long long)(b.bottom - b.top) - (dy < 0 ? -(long long)dy : dy);
  const long long cols = (long long)(b.right - b.left) - (dx < 0 ? -(long long)dx : dx);
  if (rows <= 0 || cols <= 0) return TRUE;
  const size_t bytes = (size_t)(d.xPitch * cols);
  const int dstCol = b.left + (dx >= 0 ? dx : 0);
  const int srcCol = b.left + (dx < 0 ? -dx : 0);
  int row = dy >= 1 ? b.bottom - 1 : b.top;
  const int step = dy >= 1 ? -1 : 1;
  for (long long i = 0; i < rows; ++i, row += step) {
    BYTE* o = frame + (ptrdiff_t)d.yPitch * row + (ptrdiff_t)d.xPitch * dstCol;
    const BYTE* s = frame + (ptrdiff_t)d.yPitch * (row - dy) + (ptrdiff_t)d.xPitch * srcCol;
    std::memmove(o, s, bytes);
  }
  return TRUE;
}

// ---- the view's frame-buffer path ----

void CDrawView::OpenFrameBuffer() {
  rec->frameBufferTried = TRUE;
  rec->frameBufferOpen = GXOpenDisplay(rec->window, GX_FULLSCREEN) != 0;
  if (!rec->frameBufferOpen) return;
  const GXDisplayProperties p = GXGetDisplayProperties();
  rec->display.width = p.cxWidth;
  rec->display.height = p.cyHeight;
  rec->display.xPitch = (LONG)p.cbxPitch;
  rec->display.yPitch = (LONG)p.cbyPitch;
  rec->display.bpp = (LONG)p.cBPP;
  rec->display.format = p.ffFormat;
  if (!GxDisplayUsable(rec->display)) {
    // A rotated display is never written directly: give it back at once.
    GXCloseDisplay();
    rec->frameBufferOpen = FALSE;
  }
}

void CDrawView::CloseFrameBuffer() {
  if (!rec->frameBufferOpen) return;
  GXCloseDisplay();
  rec->frameBufferOpen = FALSE;
}

BOOL CDrawView::PresentFrameBuffer(const tagRECT& r) {
  if (!rec->exclusive || !surface) return FALSE;
  BYTE* frame = static_cast<BYTE*>(GXBeginDraw());
  if (!frame) return FALSE;
  const GXSOURCE src = {surface->bits, surface->width, surface->height, surface->stride, surface->bpp};
  const tagRECT& v = rec->viewRect;
  const int x = rec->dcOrigin.x + r.left, y = rec->dcOrigin.y + r.top;
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int sx = r.left - v.left, sy = r.top - v.top;
  BOOL done = FALSE;
  if (rec->display.bpp == 16)
    done = GxWrite16(frame, rec->display, x, y, w, h, src, sx, sy, rec->lookup565, &rec->lookupValid,
                     rec->paletteEntries, rec->paletteCount);
  else if (rec->display.bpp == 8)
    done = GxWrite8(frame, rec->display, x, y, w, h, src, sx, sy);
  GXEndDraw();
  return done;
}

BOOL CDrawView::ScrollFrameBuffer(const tagRECT& box, int dx, int dy) {
  if (!rec->exclusive || (rec->display.bpp != 8 && rec->display.bpp != 16)) return FALSE;
  BYTE* frame = static_cast<BYTE*>(GXBeginDraw());
  if (!frame) return FALSE;
  const BOOL done = GxScroll(frame, rec->display, box, dx, dy);
  GXEndDraw();
  return done;
}
