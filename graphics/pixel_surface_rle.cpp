// Run-length-coded pixel surfaces: rows are drawn straight from the codes
// (or from their span lists), clipped by skipping. Small 16-bit images also
// keep their pixels decoded, for blocks cut to a few columns, and so do
// images whose rows hold so many short spans that a row drawn from decoded
// pixels, sixteen a step, costs less: those are drawn from them always. An
// image of opaque pixels whose rows are each one wide unbroken stretch draws
// each row as one copy of its stretch.
//
// Every walk (the blits' CodedRows in pixel_span.h and the decoders below)
// begins a code only while fewer than width pixels of its row have been
// given, which is exactly the part of each row that CheckPixelData has found
// inside the data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "pixel_span.h"
#include <quarrin/pixel_surface.h>

using namespace pixspan;

namespace {

inline UINT RowOffset(const CPixelSurface* s, int row) {
  return s->rowTable32 ? Ld32(s->bits + 4 * (ptrdiff_t)row) : Ld16(s->bits + 2 * (ptrdiff_t)row);
}

// The row loops of the 128-bit kernels, each compiled as one piece.
template <int PS, int MODE, int STEP, int ENTRY, bool SKIP>
__attribute__((noinline, flatten)) void BltCodedRows(const BYTE* bits, const BYTE* entry, int h, BYTE* d,
                                                     ptrdiff_t pitch, int sx, int w) {
  CodedRows<CodedOut<PS, MODE, STEP>, PS, MODE, STEP, ENTRY, SKIP>(bits, entry, h, d, pitch, sx, w);
}

template <int PS, int MODE, int STEP>
void BltCoded(const CPixelSurface* src, CPixelSurface* dst, int dx, int dy, int pitch, int sx, int sy, int w, int h) {
  BYTE* d = dst->bits + (ptrdiff_t)dy * dst->stride + PS * dx;
  const BYTE* const bits = src->bits;
  const int entryBytes = src->rowTable32 ? 4 : 2;
  const BYTE* entry = bits + entryBytes * (ptrdiff_t)sy;
#if defined(PIXSPAN_AVX2)
  if constexpr (PS == 2 && MODE == DROP_TRANSPARENT) {
    if (HasAvx2()) {
      TransCoded16Avx2(bits, entry, entryBytes, h, d, pitch, sx, w, STEP < 0);
      return;
    }
  }
#endif
  if (entryBytes == 4) {
    if (sx > 0)
      BltCodedRows<PS, MODE, STEP, 4, true>(bits, entry, h, d, pitch, sx, w);
    else
      BltCodedRows<PS, MODE, STEP, 4, false>(bits, entry, h, d, pitch, 0, w);
  } else {
    if (sx > 0)
      BltCodedRows<PS, MODE, STEP, 2, true>(bits, entry, h, d, pitch, sx, w);
    else
      BltCodedRows<PS, MODE, STEP, 2, false>(bits, entry, h, d, pitch, 0, w);
  }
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

CRleSurface8::CRleSurface8(UINT w, UINT h, BYTE* data, Ownership owns) : CPixelSurface(w, h, 8, data, owns) {}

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

// The span lists of one image (see CodedSpan), in one block: rowStart has
// height + 1 entries, the spans follow, then the reversed literals and the
// decoded pixels. It belongs to the data it was made from; a surface whose
// data or row table changed walks its codes again.
struct CRleSurface16::SpanList {
  const BYTE* bits;
  UINT width, height;
  BYTE rowTable32;
  bool copies;  // every span is a copy
  uint32_t* rowStart;
  CodedSpan* spans;
  BYTE* reversed;  // the data with each literal's pixels reversed in place, for mirrored blits
  // Small images also keep their pixels decoded (2 * width bytes a memory
  // row, 0 where nothing is drawn), for blocks cut to a few columns: there a
  // row costs one or two steps of sixteen pixels, fewer than its spans would.
  BYTE* decoded;  // nullptr for larger images
  bool solid;     // every drawn pixel opaque: no mix anywhere
  bool half;      // every drawn pixel half-transparent: a mix everywhere
  // The rows hold so many short spans that drawing them from the decoded
  // pixels, sixteen at a time as a plain image is drawn, costs less than
  // one span after another: every block is drawn from decoded then.
  bool preferDecoded;
  // Solid images that keep their pixels decoded and whose every memory row
  // draws one unbroken stretch of opaque pixels, kWideStretch on the mean
  // or more: the stretch of row r is columns stretch[2r] ... stretch[2r +
  // 1] - 1 (empty when equal; 16-bit values at any byte address), and a row
  // is drawn as one copy of it. nullptr for other images.
  BYTE* stretch;
};

namespace {

// The largest image that keeps its pixels decoded, and the widest cut block
// drawn from them.
constexpr size_t kDecodedMaxBytes = 32 * 1024;
constexpr int kDecodedMaxBlock = 32;
// A span costs about as much as kSpanSteps steps of sixteen pixels over a
// row: an image with more spans than its rows' steps come to over that keeps
// its pixels decoded up to kPreferDecodedMaxBytes, and is drawn from them
// when it has no mixed pixels (a step is then one choice between source and
// destination) or its spans are short (under kShortSpan pixels on the mean;
// longer literals mix faster as spans than a plain row's steps do).
constexpr size_t kSpanSteps = 8;
constexpr size_t kShortSpan = 16;
constexpr size_t kPreferDecodedMaxBytes = 512 * 1024;
// The mean stretch from which rows are copied whole (a copy call per row
// costs more than the choice per pixel on narrow rows).
constexpr size_t kWideStretch = 64;

// Stands in for a list that could not be made: the blits walk the codes.
CRleSurface16::SpanList* const kNoSpans = reinterpret_cast<CRleSurface16::SpanList*>(alignof(std::max_align_t));

// Walks the codes of row r as the blits do (up to width pixels) and gives
// each span to add; answers FALSE as soon as add does.
template <class Add>
bool EachSpan(const CPixelSurface* s, int r, Add add) {
  const BYTE* p = s->bits + RowOffset(s, r);
  for (int covered = 0; covered < s->width;) {
    const UINT c = *p++;
    if (c == 0) break;
    const int left = s->width - covered;
    if (c < 128) {
      const uint16_t v = Ld16(p);
      const UINT k = (int)c < left ? c : (UINT)left;
      if (v && !add(CodedSpan{(uint16_t)covered, CodedSpan::Pack(v & 0x8000 ? SpanKind::Fill : SpanKind::Mix, k), v, (uint32_t)r}))
        return false;
      p += 2;
      covered += (int)c;
    } else {
      const int n = (int)c - 128, k = n < left ? n : left;
      if (k > 0) {
        bool opaque = true, half = true;
        for (int j = 0; j < k && (opaque || half); ++j) {
          const uint16_t v = Ld16(p + 2 * j);
          opaque = opaque && (v & 0x8000) != 0;
          half = half && v != 0 && (v & 0x8000) == 0;
        }
        const ptrdiff_t at = p - s->bits;
        if (at > (ptrdiff_t)UINT32_MAX) return false;
        if (!add(CodedSpan{(uint16_t)covered, CodedSpan::Pack(opaque ? SpanKind::Copy : half ? SpanKind::Blend : SpanKind::Trans, k), (uint32_t)at,
                       (uint32_t)r}))
          return false;
      }
      p += 2 * n;
      covered += n;
    }
  }
  return true;
}

}  // namespace

CRleSurface16::CRleSurface16(UINT w, UINT h, BYTE* data, Ownership owns) : CPixelSurface(w, h, 16, data, owns) {}

CRleSurface16::~CRleSurface16() { ReleaseSpans(); }

void CRleSurface16::ReleaseSpans() {
  SpanList* list = spanList.exchange(nullptr);
  if (list != kNoSpans) std::free(list);
}

// Makes the lists and installs them, or the stand-in when they cannot be
// made. Two threads making them at once each make their own; one keeps its
// list, the other frees its own. Answers what is installed.
__attribute__((noinline)) CRleSurface16::SpanList* CRleSurface16::MakeSpans() {
  SpanList* list = nullptr;
  size_t count = 0, extent = 0, pixels = 0;
  bool ok = true;
  for (int r = 0; r < height && ok; ++r)
    ok = EachSpan(this, r, [&count, &extent, &pixels](const CodedSpan& sp) {
      if (sp.Literal() && sp.at + 2 * (size_t)sp.Count() > extent) extent = sp.at + 2 * (size_t)sp.Count();
      pixels += (size_t)sp.Count();
      return ++count <= UINT32_MAX;
    });
  const size_t head = sizeof(SpanList) + sizeof(uint32_t) * ((size_t)height + 1) + sizeof(CodedSpan) * count;
  const size_t rowBytes = 2 * (size_t)width;
  const size_t imageBytes = rowBytes * (size_t)height;
  const size_t steps = (size_t)height * (((size_t)width + 15) / 16);
  // Whether the image is solid is known once its pixels are seen (below).
  const bool mayPreferDecoded = imageBytes <= kPreferDecodedMaxBytes && count * kSpanSteps > steps;
  const size_t decodedBytes = imageBytes <= kDecodedMaxBytes || mayPreferDecoded ? imageBytes : 0;
  const size_t stretchBytes = decodedBytes ? sizeof(uint16_t) * 2 * (size_t)height : 0;
  SpanList* made = ok ? static_cast<SpanList*>(std::malloc(head + extent + decodedBytes + stretchBytes)) : nullptr;
  if (made) {
    made->bits = bits;
    made->width = width;
    made->height = height;
    made->rowTable32 = rowTable32;
    made->rowStart = reinterpret_cast<uint32_t*>(made + 1);
    made->spans = reinterpret_cast<CodedSpan*>(made->rowStart + height + 1);
    made->reversed = reinterpret_cast<BYTE*>(made) + head;
    made->decoded = decodedBytes ? made->reversed + extent : nullptr;
    if (made->decoded) std::memset(made->decoded, 0, decodedBytes);
    uint32_t n = 0;
    bool copies = true, solid = true, half = true;
    const BYTE* const data = bits;
    for (int r = 0; r < height; ++r) {
      made->rowStart[r] = n;
      BYTE* const row = made->decoded ? made->decoded + rowBytes * (size_t)r : nullptr;
      EachSpan(this, r, [made, data, row, &n, &copies, &solid, &half](const CodedSpan& sp) {
        const UINT k = (UINT)sp.Count();
        copies = copies && sp.Kind() == SpanKind::Copy;
        // Trans literals are solid when their pixels are each 0 or opaque.
        solid = solid && sp.Kind() != SpanKind::Blend && sp.Kind() != SpanKind::Mix;
        half = half && sp.Kind() != SpanKind::Copy && sp.Kind() != SpanKind::Fill;
        if (sp.Literal()) {
          for (UINT j = 0; j < k; ++j) {
            const uint16_t v = Ld16(data + sp.at + 2 * j);
            if (sp.Kind() == SpanKind::Trans && v && !(v & 0x8000)) solid = false;
            if (sp.Kind() == SpanKind::Trans && (v & 0x8000)) half = false;
            St16(made->reversed + sp.at + 2 * (k - 1 - j), v);
            if (row) St16(row + 2 * (sp.x + j), v);
          }
        } else if (row) {
          for (UINT j = 0; j < k; ++j) St16(row + 2 * (sp.x + j), (uint16_t)sp.at);
        }
        made->spans[n++] = sp;
        return true;
      });
    }
    made->rowStart[height] = n;
    made->copies = copies;
    made->solid = solid;
    made->half = half;
    // A solid or wholly half-transparent image that keeps its pixels decoded
    // draws from them: a step of sixteen is one choice between source and
    // destination, or one mix with no test for opaque pixels.
    made->preferDecoded = solid || half || (mayPreferDecoded && pixels < kShortSpan * count);
    made->stretch = nullptr;
    if (made->decoded && solid && height > 0) {
      // Each row's drawn pixels: one stretch with no 0 inside, or not.
      BYTE* const stretch = made->decoded + decodedBytes;
      bool unbroken = true;
      size_t drawn = 0;
      for (int r = 0; r < height && unbroken; ++r) {
        const BYTE* const row = made->decoded + rowBytes * (size_t)r;
        int first = 0, end = width;
        while (first < width && Ld16(row + 2 * first) == 0) ++first;
        while (end > first && Ld16(row + 2 * (end - 1)) == 0) --end;
        for (int x = first; x < end && unbroken; ++x) unbroken = Ld16(row + 2 * x) != 0;
        St16(stretch + 4 * r, (uint16_t)first);
        St16(stretch + 4 * r + 2, (uint16_t)(end > first ? end : first));
        drawn += (size_t)(end > first ? end - first : 0);
      }
      if (unbroken && drawn >= kWideStretch * (size_t)height) made->stretch = stretch;
    }
  }
  SpanList* keep = made ? made : kNoSpans;
  if (spanList.compare_exchange_strong(list, keep, std::memory_order_acq_rel, std::memory_order_acquire))
    list = keep;
  else if (made)
    std::free(made);
  return list;
}

// The lists, made on first use; nullptr when the blits walk the codes.
inline const CRleSurface16::SpanList* CRleSurface16::Spans() {
  SpanList* list = spanList.load(std::memory_order_acquire);
  if (!list) list = MakeSpans();
  if (list == kNoSpans || list->bits != bits || list->width != width || list->height != height ||
      list->rowTable32 != rowTable32)
    return nullptr;
  return list;
}

void CRleSurface16::Blt(CPixelSurface* dst, int dx, int dy, int step, int pitch, int sx, int sy, int w, int h,
                        int mode) {
  if (dst->bpp == 16 && mode == DROP_TRANSPARENT && w > 0 && h > 0) {
    if (const SpanList* list = Spans()) {
      BYTE* d = dst->bits + (ptrdiff_t)dy * dst->stride + 2 * dx;
      if (list->decoded && (list->preferDecoded || (w <= kDecodedMaxBlock && (sx != 0 || w != width)))) {
        // A block cut to a few columns (a sprite at an edge of the view):
        // its rows from the decoded pixels, as a plain image's.
        const ptrdiff_t rowBytes = 2 * (ptrdiff_t)width;
        if (list->stretch) {
          // Wide unbroken rows: each the copy of its stretch cut to the block.
#if defined(PIXSPAN_AVX512)
          if (HasAvx512bw()) {
            CopyStretches16Avx512(d, list->decoded, list->stretch, sy, h, rowBytes, pitch, sx, w, step < 0);
            return;
          }
#endif
          const BYTE* row = list->decoded + (ptrdiff_t)sy * rowBytes;
          for (int i = 0; i < h; ++i, row -= rowBytes, d -= pitch) {
            const BYTE* const st = list->stretch + 4 * (ptrdiff_t)(sy - i);
            const int first = Ld16(st), end = Ld16(st + 2);
            const int a = first > sx ? first : sx;
            const int b = end < sx + w ? end : sx + w;
            if (a >= b) continue;
            if (step > 0)
              std::memcpy(d + 2 * (a - sx), row + 2 * a, 2 * (size_t)(b - a));
            else
              CopyRev16(d - 2 * (a - sx), row + 2 * a, b - a);
          }
          return;
        }
        const BYTE* s = list->decoded + (ptrdiff_t)sy * rowBytes + 2 * sx;
#if defined(PIXSPAN_AVX2)
        if (w >= 8 && list->solid && HasAvx2()) {
          SolidRows16Avx2(d, s, w, h, rowBytes, pitch, step < 0);
          return;
        }
#if defined(PIXSPAN_AVX512)
        // Any other rows (narrow, mixed or half-transparent) with lane masks.
        if (HasAvx512bw()) {
          TransRows16Avx512(d, s, w, h, rowBytes, pitch, step < 0);
          return;
        }
#endif
        if (w >= 16 && list->half && HasAvx2()) {
          HalfRows16Avx2(d, s, w, h, rowBytes, pitch, step < 0);
          return;
        }
        if (w >= 16 && HasAvx2()) {
          TransRows16Avx2(d, s, w, h, rowBytes, pitch, step < 0);
          return;
        }
#endif
        if (step > 0)
          for (int i = 0; i < h; ++i, s -= rowBytes, d -= pitch) Trans16Fwd(d, s, w);
        else
          for (int i = 0; i < h; ++i, s -= rowBytes, d -= pitch) Trans16Rev(d, s, w);
        return;
      }
      const BYTE* from = step > 0 ? bits : list->reversed;
#if defined(PIXSPAN_AVX2)
      if (HasAvx2()) {
        TransSpans16Avx2(from, list->rowStart, list->spans, list->copies, width, sy, h, d, pitch, sx, w, step < 0);
        return;
      }
#endif
      if (step > 0)
        SpanBlock<SpanOut, 1>(from, list->rowStart, list->spans, list->copies, width, sy, h, d, pitch, sx, w);
      else
        SpanBlock<SpanOut, -1>(from, list->rowStart, list->spans, list->copies, width, sy, h, d, pitch, sx, w);
      return;
    }
  }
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
