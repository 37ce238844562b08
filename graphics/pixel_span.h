// Inner loops of the pixel-surface blits: one span of pixels at a time, on raw
// memory, forward (step +1) or backward (step -1). Internal to the library.
//
// Pixels are little-endian in memory and may lie at any byte address (coded
// rows pack 16-bit values at odd offsets), so they are loaded and stored
// through memcpy, which compiles to plain moves.
#pragma once

#include <cstdint>
#include <cstring>

#include "pixel_surface.h"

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
inline __m128i Reverse16x8(__m128i v) {
  v = _mm_shufflelo_epi16(v, 0x1B);
  v = _mm_shufflehi_epi16(v, 0x1B);
  return _mm_shuffle_epi32(v, 0x4E);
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
// integer instructions (chosen at run time; see HasAvx2).
#define PIXSPAN_AVX2_FN __attribute__((target("avx2"))) __attribute__((noinline))
PIXSPAN_AVX2_FN void Trans16FwdAvx2(BYTE* d, const BYTE* s, int n);
PIXSPAN_AVX2_FN void Trans16RevAvx2(BYTE* d, const BYTE* s, int n);
// Whole blocks of rows (source rows down by sp bytes, destination rows by pitch).
PIXSPAN_AVX2_FN void TransRows16Avx2(BYTE* d, const BYTE* s, int w, int h, ptrdiff_t sp, ptrdiff_t pitch, bool rev);
// Whether the processor has them, found once when the library loads.
extern const bool g_hasAvx2;
inline bool HasAvx2() { return g_hasAvx2; }
#endif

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

// Fills n pixels with v; Step is +1 or -1.
template <int Step>
inline void Fill16(BYTE* d, uint16_t v, int n) {
  if (Step < 0) d -= 2 * (n - 1);
  for (int j = 0; j < n; ++j) St16(d + 2 * j, v);
}

// Mode 0 with one value over n pixels: an opaque value fills, a
// half-transparent one mixes with every destination pixel, 0 changes nothing.
template <int Step>
inline void TransRun16(BYTE* d, uint16_t v, int n) {
  if (v == 0) return;
  if (v & 0x8000) {
    Fill16<Step>(d, v, n);
    return;
  }
  if (Step < 0) d -= 2 * (n - 1);
  for (int j = 0; j < n; ++j) St16(d + 2 * j, BlendPixel16(v, Ld16(d + 2 * j)));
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

}  // namespace pixspan
