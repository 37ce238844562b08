// Inner loops of the pixel-surface blits: one span of pixels at a time, on raw
// memory, forward (step +1) or backward (step -1). Internal to the library.
//
// Pixels are little-endian in memory and may lie at any byte address (coded
// rows pack 16-bit values at odd offsets), so they are loaded and stored
// through memcpy, which compiles to plain moves.
#pragma once

#include <cstdint>
#include <cstring>

#include <quarrin/pixel_surface.h>

#include "cpu_features.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixel data is little-endian in memory");

namespace pixspan {

inline uint16_t Ld16(const BYTE* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline void St16(BYTE* p, uint16_t v) { std::memcpy(p, &v, 2); }
inline uint32_t Ld32(const BYTE* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Mode 0 at 16 bpp for one pixel: 0 keeps d, bit 15 set replaces, else mixes.
inline uint16_t Trans16(uint16_t s, uint16_t d) {
  if (s == 0) return d;
  if (s & 0x8000) return s;
  return BlendPixel16(s, d);
}

#if defined(__SSE2__)
// Eight pixels in reverse order: the 32-bit pairs reversed with one shuffle,
// then the two pixels of each pair swapped with shifts, which take other
// execution ports than shuffles.
inline __m128i Reverse16x8(__m128i v) {
  v = _mm_shuffle_epi32(v, 0x1B);
  return _mm_or_si128(_mm_slli_epi32(v, 16), _mm_srli_epi32(v, 16));
}

// Classes of eight source pixels: all opaque (bit 15 set in each), all 0, or mixed.
inline bool AllOpaque16x8(__m128i s) { return (_mm_movemask_epi8(s) & 0xAAAA) == 0xAAAA; }
inline bool AllZero16x8(__m128i s) { return _mm_movemask_epi8(_mm_cmpeq_epi16(s, _mm_setzero_si128())) == 0xFFFF; }

// Mode 0 on eight pixels. The mix per channel is (a & b) + ((a ^ b) >> 1),
// which equals (a + b) >> 1 without carries between the packed channels.
inline __m128i Trans16x8(__m128i s, __m128i d) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i isZero = _mm_cmpeq_epi16(s, zero);
  const __m128i opaque = _mm_srai_epi16(s, 15);
  const __m128i avg = _mm_add_epi16(_mm_and_si128(_mm_and_si128(s, d), _mm_set1_epi16(0x7FFF)),
                                    _mm_srli_epi16(_mm_and_si128(_mm_xor_si128(s, d), _mm_set1_epi16(0x7BDE)), 1));
  const __m128i mixed = _mm_or_si128(avg, _mm_set1_epi16((short)0x8000));
  const __m128i r = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, mixed));
  return _mm_or_si128(_mm_and_si128(isZero, d), _mm_andnot_si128(isZero, r));
}

// Mode 0 on eight pixels that may need no mix: where every pixel is either 0
// or opaque (the edges of a sprite), a plain choice between s and d.
inline __m128i TransQuick16x8(__m128i s, __m128i d) {
  const __m128i isZero = _mm_cmpeq_epi16(s, _mm_setzero_si128());
  const int zeroOrOpaque = (_mm_movemask_epi8(isZero) | _mm_movemask_epi8(s)) & 0xAAAA;
  if (zeroOrOpaque == 0xAAAA) return _mm_or_si128(_mm_and_si128(isZero, d), _mm_andnot_si128(isZero, s));
  return Trans16x8(s, d);
}

// Mode 2 on eight pixels: s where s and d are both non-zero.
inline __m128i Mask16x8(__m128i s, __m128i d) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i keep = _mm_or_si128(_mm_cmpeq_epi16(s, zero), _mm_cmpeq_epi16(d, zero));
  return _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, s));
}
#endif

// 16-bit spans. s points at n source pixels read left to right; d at the
// destination of the first one; Rev spans write leftward from d.
//
// With eight or more pixels every step takes eight. The last eight are worked
// out first, from the destination as it stands, and stored last: the pixels
// that they share with the step before come out the same both times, since
// both were worked out from the same source and destination values.
struct TransOp {
  static constexpr bool kShortcuts = true;
  static uint16_t One(uint16_t s, uint16_t d) { return Trans16(s, d); }
#if defined(__SSE2__)
  static __m128i Eight(__m128i s, __m128i d) { return TransQuick16x8(s, d); }
#endif
};
struct MaskOp {
  static constexpr bool kShortcuts = false;
  static uint16_t One(uint16_t s, uint16_t d) { return (s && d) ? s : d; }
#if defined(__SSE2__)
  static __m128i Eight(__m128i s, __m128i d) { return Mask16x8(s, d); }
#endif
};
struct CopyOp {
  static constexpr bool kShortcuts = false;
  static uint16_t One(uint16_t s, uint16_t) { return s; }
#if defined(__SSE2__)
  static __m128i Eight(__m128i s, __m128i) { return s; }
#endif
};

template <class Op, bool Rev>
inline void Span16(BYTE* d, const BYTE* s, int n) {
#if defined(__SSE2__)
  if (n >= 8) {
    auto dest = [d](int j) { return reinterpret_cast<__m128i*>(Rev ? d - 2 * (j + 7) : d + 2 * j); };
    auto source = [s](int j) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * j));
      return Rev ? Reverse16x8(v) : v;
    };
    const __m128i last = Op::Eight(source(n - 8), _mm_loadu_si128(dest(n - 8)));
    for (int j = 0; j < n - 8; j += 8) {
      const __m128i vs = source(j);
      if constexpr (Op::kShortcuts) {
        // Sprites are mostly whole stretches of opaque or of empty pixels.
        if (AllOpaque16x8(vs)) {
          _mm_storeu_si128(dest(j), vs);
          continue;
        }
        if (AllZero16x8(vs)) continue;
      }
      _mm_storeu_si128(dest(j), Op::Eight(vs, _mm_loadu_si128(dest(j))));
    }
    _mm_storeu_si128(dest(n - 8), last);
    return;
  }
#endif
  for (int j = 0; j < n; ++j) {
    BYTE* q = Rev ? d - 2 * j : d + 2 * j;
    St16(q, Op::One(Ld16(s + 2 * j), Ld16(q)));
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define PIXSPAN_AVX2 1
// Mode 0 with sixteen pixels a step, for processors that have the 256-bit
// integer instructions (chosen at run time; see cpu_features.h).
#define PIXSPAN_AVX2_FN __attribute__((target("avx2"))) __attribute__((noinline))
PIXSPAN_AVX2_FN void Trans16FwdAvx2(BYTE* d, const BYTE* s, int n);
PIXSPAN_AVX2_FN void Trans16RevAvx2(BYTE* d, const BYTE* s, int n);
// Whole blocks of rows (source rows down by sp bytes, destination rows by pitch).
PIXSPAN_AVX2_FN void TransRows16Avx2(BYTE* d, const BYTE* s, int w, int h, ptrdiff_t sp, ptrdiff_t pitch, bool rev);
// As TransRows16Avx2 for rows with no half-transparent pixel (each 0 or
// opaque), which need no mix: a choice between source and destination.
// w >= 8.
PIXSPAN_AVX2_FN void SolidRows16Avx2(BYTE* d, const BYTE* s, int w, int h, ptrdiff_t sp, ptrdiff_t pitch, bool rev);
// As TransRows16Avx2 for rows with no opaque pixel (each 0 or
// half-transparent), w >= 16: every non-zero pixel mixes.
PIXSPAN_AVX2_FN void HalfRows16Avx2(BYTE* d, const BYTE* s, int w, int h, ptrdiff_t sp, ptrdiff_t pitch, bool rev);
// Mode 0 blit of a 16-bit coded image (see CodedRows): entryBytes is 2 or 4,
// rev mirrors (the destination of each row goes leftward).
PIXSPAN_AVX2_FN void TransCoded16Avx2(const BYTE* bits, const BYTE* entry, int entryBytes, int h, BYTE* d,
                                      ptrdiff_t pitch, int sx, int w, bool rev);
// Whether the processor has them (see cpu_features.h).
using cpufeat::HasAvx2;

#define PIXSPAN_AVX512 1
// Mode 0 with 32 pixels a step and lane masks, for processors that have the
// 512-bit instructions on 16-bit lanes (chosen at run time): whole blocks of
// rows of any width w >= 1, as TransRows16Avx2.
#define PIXSPAN_AVX512_FN __attribute__((target("avx512bw"))) __attribute__((noinline))
PIXSPAN_AVX512_FN void TransRows16Avx512(BYTE* d, const BYTE* s, int w, int h, ptrdiff_t sp, ptrdiff_t pitch, bool rev);
// The rows of an image that each draw one unbroken stretch of opaque
// pixels, copied: rows holds the image's decoded memory rows (rowBytes
// each), stretch its rows' stretches (first and end column, 16-bit values);
// source row i is memory row sy - i, cut to columns sx ... sx + w - 1, and
// goes to d - i * pitch (leftward for rev), d the destination of column sx.
PIXSPAN_AVX512_FN void CopyStretches16Avx512(BYTE* d, const BYTE* rows, const BYTE* stretch, int sy, int h,
                                             ptrdiff_t rowBytes, ptrdiff_t pitch, int sx, int w, bool rev);
// Mode 1 mirrored (each row written leftward from d), any width w >= 1.
PIXSPAN_AVX512_FN void CopyRows16RevAvx512(BYTE* d, const BYTE* s, int w, int h, ptrdiff_t sp, ptrdiff_t pitch);
using cpufeat::HasAvx512bw;
#endif

// n pixels from s written leftward from d (mode 1 mirrored), with the widest
// steps the processor has.
inline void CopyRev16(BYTE* d, const BYTE* s, int n) {
#if defined(PIXSPAN_AVX512)
  if (HasAvx512bw()) return CopyRows16RevAvx512(d, s, n, 1, 0, 0);
#endif
  Span16<CopyOp, true>(d, s, n);
}

inline void Trans16Fwd(BYTE* d, const BYTE* s, int n) {
#if defined(PIXSPAN_AVX2)
  if (n >= 16 && HasAvx2()) return Trans16FwdAvx2(d, s, n);
#endif
  Span16<TransOp, false>(d, s, n);
}
inline void Trans16Rev(BYTE* d, const BYTE* s, int n) {
#if defined(PIXSPAN_AVX2)
  if (n >= 16 && HasAvx2()) return Trans16RevAvx2(d, s, n);
#endif
  Span16<TransOp, true>(d, s, n);
}
inline void Mask16Fwd(BYTE* d, const BYTE* s, int n) { Span16<MaskOp, false>(d, s, n); }
inline void Mask16Rev(BYTE* d, const BYTE* s, int n) { Span16<MaskOp, true>(d, s, n); }
inline void Copy16Rev(BYTE* d, const BYTE* s, int n) { Span16<CopyOp, true>(d, s, n); }

// ---- runs and literals of coded rows ----
//
// A coded row gives its pixels as runs (one value n times) and literals (n
// values). The kernels below draw one of them; d is the destination of the
// first pixel and the span goes by Step (+1 rightward, -1 leftward). Each has
// a plain form (...Plain) for processors without the 128-bit instructions and
// for spans shorter than four pixels. The vector forms take eight pixels a
// step with an overlapping last step, or two overlapping halves of four.

// The kernels are small and called once per code of a row: always inlined.
#define PIXSPAN_INLINE inline __attribute__((always_inline))

// The lowest address of the k destination pixels j ... j + k - 1.
template <int Step>
PIXSPAN_INLINE BYTE* Lo16(BYTE* d, int j, int k) {
  return Step > 0 ? d + 2 * j : d - 2 * (j + k - 1);
}

template <int Step>
inline void TransLit16Plain(BYTE* d, const BYTE* s, int n) {
  for (int j = 0; j < n; ++j) {
    BYTE* q = d + Step * 2 * j;
    St16(q, Trans16(Ld16(s + 2 * j), Ld16(q)));
  }
}
template <int Step>
inline void CopyLit16Plain(BYTE* d, const BYTE* s, int n) {
  for (int j = 0; j < n; ++j) St16(d + Step * 2 * j, Ld16(s + 2 * j));
}
// lo is the lowest address of the n pixels.
inline void Fill16Plain(BYTE* lo, uint16_t v, int n) {
  for (int j = 0; j < n; ++j) St16(lo + 2 * j, v);
}
inline void BlendRun16Plain(BYTE* lo, uint16_t v, int n) {
  for (int j = 0; j < n; ++j) St16(lo + 2 * j, BlendPixel16(v, Ld16(lo + 2 * j)));
}

#if defined(__SSE2__)
template <bool Rev>
inline __m128i Load16x8(const BYTE* s) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  return Rev ? Reverse16x8(v) : v;
}
template <bool Rev>
inline __m128i Load16x4(const BYTE* s) {
  const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s));
  return Rev ? _mm_shufflelo_epi16(v, 0x1B) : v;
}
inline __m128i Dest16x8(const BYTE* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i Dest16x4(const BYTE* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
inline void Store16x8(BYTE* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline void Store16x4(BYTE* p, __m128i v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }
inline bool AllOpaque16x4(__m128i s) { return (_mm_movemask_epi8(s) & 0xAA) == 0xAA; }
#endif

// The general mode 0 span out of line, for literals that are not all opaque:
// it keeps the kernels that inline it small.
__attribute__((noinline, visibility("hidden"))) inline void TransSpan16Fwd(BYTE* d, const BYTE* s, int n) {
  Trans16Fwd(d, s, n);
}
__attribute__((noinline, visibility("hidden"))) inline void TransSpan16Rev(BYTE* d, const BYTE* s, int n) {
  Trans16Rev(d, s, n);
}

// Mode 0 literal. Inside a sprite literals are mostly opaque, which makes
// them copies: stretches of eight opaque pixels are stored as they come, and
// the first stretch that is not hands the rest of the literal to the general
// span. The overlapping last step may draw again pixels of the step before;
// those are opaque and come out the same.
template <int Step>
PIXSPAN_INLINE void TransLit16(BYTE* d, const BYTE* s, int n) {
#if defined(__SSE2__)
  constexpr bool R = Step < 0;
  if (n >= 8 && n <= 32) {
    // Up to 32 pixels (most sprite literals) in four overlapping steps of
    // eight, the same for every length: one test and no loop.
    const int o3 = n - 8, o1 = o3 < 8 ? o3 : 8, o2 = o3 < 16 ? o3 : 16;
    const __m128i a = Load16x8<R>(s), b = Load16x8<R>(s + 2 * o1);
    const __m128i c = Load16x8<R>(s + 2 * o2), e = Load16x8<R>(s + 2 * o3);
    if (AllOpaque16x8(_mm_and_si128(_mm_and_si128(a, b), _mm_and_si128(c, e)))) {
      Store16x8(Lo16<Step>(d, 0, 8), a);
      Store16x8(Lo16<Step>(d, o1, 8), b);
      Store16x8(Lo16<Step>(d, o2, 8), c);
      Store16x8(Lo16<Step>(d, o3, 8), e);
      return;
    }
    (R ? TransSpan16Rev : TransSpan16Fwd)(d, s, n);
    return;
  }
  if (n >= 8) {
    int j = 0;
    for (; j < n - 8; j += 8) {
      const __m128i v = Load16x8<R>(s + 2 * j);
      if (!AllOpaque16x8(v)) {
        (R ? TransSpan16Rev : TransSpan16Fwd)(d + Step * 2 * j, s + 2 * j, n - j);
        return;
      }
      Store16x8(Lo16<Step>(d, j, 8), v);
    }
    BYTE* q = Lo16<Step>(d, n - 8, 8);
    __m128i v = Load16x8<R>(s + 2 * (n - 8));
    if (!AllOpaque16x8(v)) v = TransQuick16x8(v, Dest16x8(q));
    Store16x8(q, v);
    return;
  }
  if (n >= 4) {
    BYTE* qa = Lo16<Step>(d, 0, 4);
    BYTE* qb = Lo16<Step>(d, n - 4, 4);
    __m128i a = Load16x4<R>(s), b = Load16x4<R>(s + 2 * (n - 4));
    if (!AllOpaque16x4(_mm_and_si128(a, b))) {
      // Both halves from the destination as it stands (see Span16).
      a = Trans16x8(a, Dest16x4(qa));
      b = Trans16x8(b, Dest16x4(qb));
    }
    Store16x4(qa, a);
    Store16x4(qb, b);
    return;
  }
#endif
  TransLit16Plain<Step>(d, s, n);
}

// Mode 1 literal: a copy, written backward for Step -1.
template <int Step>
PIXSPAN_INLINE void CopyLit16(BYTE* d, const BYTE* s, int n) {
#if defined(__SSE2__)
  constexpr bool R = Step < 0;
  if (n >= 8) {
    for (int j = 0; j < n - 8; j += 8) Store16x8(Lo16<Step>(d, j, 8), Load16x8<R>(s + 2 * j));
    Store16x8(Lo16<Step>(d, n - 8, 8), Load16x8<R>(s + 2 * (n - 8)));
    return;
  }
  if (n >= 4) {
    const __m128i a = Load16x4<R>(s), b = Load16x4<R>(s + 2 * (n - 4));
    Store16x4(Lo16<Step>(d, 0, 4), a);
    Store16x4(Lo16<Step>(d, n - 4, 4), b);
    return;
  }
#endif
  CopyLit16Plain<Step>(d, s, n);
}

// n pixels of v from the lowest address lo.
PIXSPAN_INLINE void Fill16Lo(BYTE* lo, uint16_t v, int n) {
#if defined(__SSE2__)
  const __m128i vv = _mm_set1_epi16((short)v);
  if (n >= 8) {
    for (int j = 0; j < n - 8; j += 8) Store16x8(lo + 2 * j, vv);
    Store16x8(lo + 2 * (n - 8), vv);
    return;
  }
  if (n >= 4) {
    Store16x4(lo, vv);
    Store16x4(lo + 2 * (n - 4), vv);
    return;
  }
#endif
  Fill16Plain(lo, v, n);
}

// The half-transparent v mixed into n pixels from lo. A pixel mixed twice
// would change again, so the overlapping last step is worked out first from
// the destination as it stands (see Span16).
PIXSPAN_INLINE void BlendRun16Lo(BYTE* lo, uint16_t v, int n) {
#if defined(__SSE2__)
  const __m128i vv = _mm_set1_epi16((short)v);
  if (n >= 8) {
    const __m128i last = Trans16x8(vv, Dest16x8(lo + 2 * (n - 8)));
    for (int j = 0; j < n - 8; j += 8) Store16x8(lo + 2 * j, Trans16x8(vv, Dest16x8(lo + 2 * j)));
    Store16x8(lo + 2 * (n - 8), last);
    return;
  }
  if (n >= 4) {
    const __m128i a = Trans16x8(vv, Dest16x4(lo)), b = Trans16x8(vv, Dest16x4(lo + 2 * (n - 4)));
    Store16x4(lo, a);
    Store16x4(lo + 2 * (n - 4), b);
    return;
  }
#endif
  BlendRun16Plain(lo, v, n);
}

#if defined(__SSE2__)
// The 50 % mix of eight half-transparent pixels s into d (see Trans16x8).
inline __m128i Blend16x8(__m128i s, __m128i d) {
  const __m128i avg = _mm_add_epi16(_mm_and_si128(_mm_and_si128(s, d), _mm_set1_epi16(0x7FFF)),
                                    _mm_srli_epi16(_mm_and_si128(_mm_xor_si128(s, d), _mm_set1_epi16(0x7BDE)), 1));
  return _mm_or_si128(avg, _mm_set1_epi16((short)0x8000));
}
#endif

// n half-transparent literal pixels from s (each non-zero with bit 15 clear)
// mixed into n pixels from lo: no pixel needs the choices of mode 0. The
// overlapping last step is worked out first (see Span16).
PIXSPAN_INLINE void BlendLit16Lo(BYTE* lo, const BYTE* s, int n) {
#if defined(__SSE2__)
  if (n >= 8) {
    const __m128i last = Blend16x8(Load16x8<false>(s + 2 * (n - 8)), Dest16x8(lo + 2 * (n - 8)));
    for (int j = 0; j < n - 8; j += 8) Store16x8(lo + 2 * j, Blend16x8(Load16x8<false>(s + 2 * j), Dest16x8(lo + 2 * j)));
    Store16x8(lo + 2 * (n - 8), last);
    return;
  }
#endif
  for (int j = 0; j < n; ++j) St16(lo + 2 * j, BlendPixel16(Ld16(s + 2 * j), Ld16(lo + 2 * j)));
}

// Fills n pixels with v; Step is +1 or -1.
template <int Step>
PIXSPAN_INLINE void Fill16(BYTE* d, uint16_t v, int n) {
  if (n > 0) Fill16Lo(Lo16<Step>(d, 0, n), v, n);
}

// Mode 0 with one value over n pixels: an opaque value fills, a
// half-transparent one mixes with every destination pixel, 0 changes nothing.
template <int Step>
PIXSPAN_INLINE void TransRun16(BYTE* d, uint16_t v, int n) {
  if (v == 0 || n <= 0) return;
  if (v & 0x8000)
    Fill16Lo(Lo16<Step>(d, 0, n), v, n);
  else
    BlendRun16Lo(Lo16<Step>(d, 0, n), v, n);
}

template <int Step>
inline void MaskRun16(BYTE* d, uint16_t v, int n) {
  if (v == 0) return;
  if (Step < 0) d -= 2 * (n - 1);
  for (int j = 0; j < n; ++j)
    if (Ld16(d + 2 * j)) St16(d + 2 * j, v);
}

// 8-bit spans.
inline void Trans8Fwd(BYTE* d, const BYTE* s, int n) {
  for (int j = 0; j < n; ++j) {
    BYTE v = s[j];
    d[j] = v ? v : d[j];
  }
}
inline void Trans8Rev(BYTE* d, const BYTE* s, int n) {
  for (int j = 0; j < n; ++j)
    if (s[j]) d[-j] = s[j];
}
inline void Mask8Fwd(BYTE* d, const BYTE* s, int n) {
  for (int j = 0; j < n; ++j) {
    BYTE v = s[j];
    d[j] = (v && d[j]) ? v : d[j];
  }
}
inline void Mask8Rev(BYTE* d, const BYTE* s, int n) {
  for (int j = 0; j < n; ++j)
    if (s[j] && d[-j]) d[-j] = s[j];
}
inline void Copy8Rev(BYTE* d, const BYTE* s, int n) {
  for (int j = 0; j < n; ++j) d[-j] = s[j];
}

template <int Step>
inline void Fill8(BYTE* d, BYTE v, int n) {
  if (Step < 0) d -= n - 1;
  std::memset(d, v, (size_t)n);
}
template <int Step>
inline void MaskRun8(BYTE* d, BYTE v, int n) {
  if (v == 0) return;
  if (Step < 0) d -= n - 1;
  for (int j = 0; j < n; ++j)
    if (d[j]) d[j] = v;
}

// ---- walking coded rows ----
//
// Out draws one run (Out::Run(d, value, n)) or literal (Out::Literal(d,
// pixels, n)) of PS-byte pixels; d moves by STEP pixels per pixel. A walk
// begins a code only while fewer than sx + w pixels of its row have been
// given, and the caller has clipped sx + w to the width: the codes read are
// those that CheckPixelData found inside the data.

template <int PS>
inline UINT LdPix(const BYTE* p) {
  if constexpr (PS == 2)
    return Ld16(p);
  else
    return *p;
}

// Steps over the first skip pixels of the coded row at p without touching
// any pixel; the code that straddles the block's left edge is entered part
// way and drawn (at most w pixels of it). On return p is the next code, d and
// w have moved past what was drawn. FALSE when the row ended first.
template <class Out, int PS, int STEP>
inline bool SkipCodes(const BYTE*& p, int skip, BYTE*& d, int& w) {
  for (;;) {
    const UINT c = *p;
    if (c == 0) return false;
    if (c < 128) {
      if ((int)c > skip) {
        const int k = (int)c - skip < w ? (int)c - skip : w;
        Out::Run(d, LdPix<PS>(p + 1), k);
        d += STEP * PS * k;
        w -= k;
        p += 1 + PS;
        return true;
      }
      skip -= (int)c;
      p += 1 + PS;
    } else {
      const int n = (int)c - 128;
      if (n > skip) {
        const int k = n - skip < w ? n - skip : w;
        Out::Literal(d, p + 1 + skip * PS, k);
        d += STEP * PS * k;
        w -= k;
        p += 1 + n * PS;
        return true;
      }
      skip -= n;
      p += 1 + n * PS;
    }
  }
}

// Draws the codes from p until w pixels are out (w > 0) or the row ends;
// answers the pixels still wanted (0 unless the row ended early). Each code's
// length is known before its pixels are touched, and the last one drawn is
// cut to what is left of the block.
template <class Out, int PS, int STEP>
inline int DrawCodes(const BYTE* p, int w, BYTE*& d) {
  for (;;) {
    const UINT c = *p;
    if (c < 128) {
      if (c == 0) return w;
      const int n = (int)c < w ? (int)c : w;
      Out::Run(d, LdPix<PS>(p + 1), n);
      p += 1 + PS;
      d += STEP * PS * n;
      w -= n;
    } else {
      const int k = (int)c - 128;
      const int n = k < w ? k : w;
      Out::Literal(d, p + 1, n);
      p += 1 + k * PS;
      d += STEP * PS * n;
      w -= n;
    }
    if (w == 0) return 0;
  }
}

// The output of CodedRows with the kernels above, by depth, mode and
// direction: d is the destination of the span's first pixel, a backward span
// writes leftward.
template <int PS, int MODE, int STEP>
struct CodedOut {
  static PIXSPAN_INLINE void Run(BYTE* d, UINT v, int n) {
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
  static PIXSPAN_INLINE void Literal(BYTE* d, const BYTE* s, int n) {
    if constexpr (PS == 2) {
      if constexpr (MODE == DROP_TRANSPARENT) TransLit16<STEP>(d, s, n);
      if constexpr (MODE == DROP_COPY) CopyLit16<STEP>(d, s, n);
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

// The rows of a coded blit: entry is the row-table entry (ENTRY bytes) of the
// first source row, the later rows' entries lie below it; d is the
// destination of the first row's first pixel, later rows lie pitch bytes
// lower. SKIP: the block starts at sx > 0. In mode 1 a row that ends early
// gives the rest of the block as zeros.
template <class Out, int PS, int MODE, int STEP, int ENTRY, bool SKIP>
inline void CodedRows(const BYTE* bits, const BYTE* entry, int h, BYTE* d, ptrdiff_t pitch, int sx, int w) {
  for (; h > 0; --h, entry -= ENTRY, d -= pitch) {
    const BYTE* p = bits + (ENTRY == 4 ? Ld32(entry) : (UINT)Ld16(entry));
    BYTE* q = d;
    int left = w;
    if constexpr (SKIP) {
      if (SkipCodes<Out, PS, STEP>(p, sx, q, left) && left > 0) left = DrawCodes<Out, PS, STEP>(p, left, q);
    } else {
      left = DrawCodes<Out, PS, STEP>(p, left, q);
    }
    if constexpr (MODE == 1) {
      if (left > 0) {
        if constexpr (PS == 2)
          Fill16<STEP>(q, 0, left);
        else
          Fill8<STEP>(q, 0, left);
      }
    }
  }
}


// ---- span lists of 16-bit coded images, mode 0 ----
//
// In mode 0 a coded row is the list of what it draws: each code that draws
// something is one span (its first column, its count, its kind and where its
// pixels are); runs of 0 draw nothing and are left out, literals are sorted
// once into copies (every pixel opaque) and the rest. A blit over the list
// finds, cuts and draws the spans of a row without walking its codes. Coded
// images are read-only, so the list is made once per image.
enum class SpanKind : uint16_t {
  Copy = 0 << 8,   // literal, every pixel opaque
  Blend = 1 << 8,  // literal, every pixel half-transparent (non-zero, bit 15 clear)
  Trans = 2 << 8,  // any other literal: zeros, or opaque and half-transparent pixels
  Fill = 3 << 8,   // run of an opaque value
  Mix = 4 << 8,    // run of a half-transparent value
};
struct CodedSpan {
  uint16_t x;      // first column
  uint16_t kindN;  // kind | count (1 ... 255)
  uint32_t at;     // literal: offset of its first pixel in the data; run: its value
  uint32_t row;    // memory row

  static constexpr uint16_t Pack(SpanKind kind, int n) { return uint16_t((uint16_t)kind | n); }
  SpanKind Kind() const { return SpanKind(kindN & 0xFF00); }
  int Count() const { return kindN & 0xFF; }
  bool Literal() const { return Kind() <= SpanKind::Trans; }
};

// Draws n pixels of span sp, skip pixels into it, from the lowest address q.
template <class Out, bool COPIES>
PIXSPAN_INLINE void DrawSpan(const BYTE* bits, const CodedSpan* sp, BYTE* q, int skip, int n) {
  if constexpr (COPIES) {
    Out::Copy(q, bits + sp->at + 2 * skip, n);
    return;
  }
  switch (sp->Kind()) {
    case SpanKind::Copy:
      Out::Copy(q, bits + sp->at + 2 * skip, n);
      break;
    case SpanKind::Blend:
      Out::Blend(q, bits + sp->at + 2 * skip, n);
      break;
    case SpanKind::Trans:
      Out::Trans(q, bits + sp->at + 2 * skip, n);
      break;
    case SpanKind::Fill:
      Out::Fill(q, (uint16_t)sp->at, n);
      break;
    default:
      Out::Mix(q, (uint16_t)sp->at, n);
      break;
  }
}

// The rows of a mode 0 blit over the span lists: rowStart[r] ... rowStart[r
// + 1] are the spans of memory row r; source row i is memory row sy - i and
// goes to d - i * pitch; the block is columns sx ... sx + w - 1, d the
// destination of its first pixel. Out draws n pixels rightward from the
// lowest address: a literal copy (Copy), a literal in mode 0 (Trans), an
// opaque run (Fill) and a half-transparent run (Mix).
//
// STEP -1 mirrors: the block goes leftward from d, and bits then holds every
// literal's pixels reversed in place (pixel j of a literal of n at pixel n -
// 1 - j), so a mirrored span is drawn rightward as well, from the destination
// of its last column. CLIP: the block is not the whole width; COPIES: every
// span is a copy. The loop of each is kept as short as it can be: its
// branches are what a row costs.
template <class Out, int STEP, bool CLIP, bool COPIES>
inline void SpanRows(const BYTE* bits, const uint32_t* rowStart, const CodedSpan* spans, int sy, int h, BYTE* d,
                     ptrdiff_t pitch, int sx, int w) {
  // The spans of memory rows sy - h + 1 ... sy lie one after the other, so
  // they are drawn in one loop, in memory order, whether the block is cut or
  // not: a loop per row would cost its set-up on every row. Memory row r goes
  // to d + (r - sy) * pitch.
  const CodedSpan* const end = spans + rowStart[sy + 1];
  if constexpr (!CLIP) {
    for (const CodedSpan* sp = spans + rowStart[sy - h + 1]; sp < end; ++sp) {
      const int k = sp->Count();
      BYTE* const row = d + ((ptrdiff_t)sp->row - sy) * pitch;
      DrawSpan<Out, COPIES>(bits, sp, STEP > 0 ? row + 2 * sp->x : row - 2 * (sp->x + k - 1), 0, k);
    }
    return;
  }
  const int ex = sx + w;
  for (const CodedSpan* sp = spans + rowStart[sy - h + 1]; sp < end; ++sp) {
    const int x = sp->x, k = sp->Count();
    const int a = x > sx ? x : sx;
    const int b = x + k < ex ? x + k : ex;
    if (a >= b) continue;
    BYTE* const row = d + ((ptrdiff_t)sp->row - sy) * pitch;
    // The lowest destination address, and how far into the (reversed)
    // pixels the span's part begins.
    BYTE* const q = STEP > 0 ? row + 2 * (a - sx) : row - 2 * (b - 1 - sx);
    const int skip = STEP > 0 ? a - x : x + k - b;
    DrawSpan<Out, COPIES>(bits, sp, q, skip, b - a);
  }
}

// SpanRows for the block, with the loop that fits it.
template <class Out, int STEP>
inline void SpanBlock(const BYTE* bits, const uint32_t* rowStart, const CodedSpan* spans, bool copies, int width,
                      int sy, int h, BYTE* d, ptrdiff_t pitch, int sx, int w) {
  const bool clip = sx != 0 || w != width;
  if (clip) {
    if (copies)
      SpanRows<Out, STEP, true, true>(bits, rowStart, spans, sy, h, d, pitch, sx, w);
    else
      SpanRows<Out, STEP, true, false>(bits, rowStart, spans, sy, h, d, pitch, sx, w);
  } else {
    if (copies)
      SpanRows<Out, STEP, false, true>(bits, rowStart, spans, sy, h, d, pitch, 0, w);
    else
      SpanRows<Out, STEP, false, false>(bits, rowStart, spans, sy, h, d, pitch, 0, w);
  }
}

// The output of SpanRows with the 128-bit kernels.
struct SpanOut {
  static PIXSPAN_INLINE void Copy(BYTE* lo, const BYTE* s, int n) { CopyLit16<1>(lo, s, n); }
  static PIXSPAN_INLINE void Trans(BYTE* lo, const BYTE* s, int n) { Trans16Fwd(lo, s, n); }
  static PIXSPAN_INLINE void Blend(BYTE* lo, const BYTE* s, int n) { BlendLit16Lo(lo, s, n); }
  static PIXSPAN_INLINE void Fill(BYTE* lo, uint16_t v, int n) { Fill16Lo(lo, v, n); }
  static PIXSPAN_INLINE void Mix(BYTE* lo, uint16_t v, int n) { BlendRun16Lo(lo, v, n); }
};

#if defined(PIXSPAN_AVX2)
// SpanRows with the 256-bit kernels; rev: bits holds the reversed literals.
PIXSPAN_AVX2_FN void TransSpans16Avx2(const BYTE* bits, const uint32_t* rowStart, const CodedSpan* spans, bool copies,
                                      int width, int sy, int h, BYTE* d, ptrdiff_t pitch, int sx, int w, bool rev);
#endif

}  // namespace pixspan
