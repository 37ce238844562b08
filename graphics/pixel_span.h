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

// Mode 2 on eight pixels: s where s and d are both non-zero.
inline __m128i Mask16x8(__m128i s, __m128i d) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i keep = _mm_or_si128(_mm_cmpeq_epi16(s, zero), _mm_cmpeq_epi16(d, zero));
  return _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, s));
}
#endif

// 16-bit spans. s points at n source pixels read left to right; d at the
// destination of the first one; Rev spans write leftward from d.
inline void Trans16Fwd(BYTE* d, const BYTE* s, int n) {
  int j = 0;
#if defined(__SSE2__)
  for (; j + 8 <= n; j += 8) {
    __m128i vs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * j));
    __m128i vd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 2 * j));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 2 * j), Trans16x8(vs, vd));
  }
#endif
  for (; j < n; ++j) {
    uint16_t v = Ld16(s + 2 * j);
    if (v) St16(d + 2 * j, Trans16(v, Ld16(d + 2 * j)));
  }
}

inline void Trans16Rev(BYTE* d, const BYTE* s, int n) {
  int j = 0;
#if defined(__SSE2__)
  for (; j + 8 <= n; j += 8) {
    BYTE* q = d - 2 * (j + 7);
    __m128i vs = Reverse16x8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * j)));
    __m128i vd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q), Trans16x8(vs, vd));
  }
#endif
  for (; j < n; ++j) {
    uint16_t v = Ld16(s + 2 * j);
    if (v) St16(d - 2 * j, Trans16(v, Ld16(d - 2 * j)));
  }
}

inline void Mask16Fwd(BYTE* d, const BYTE* s, int n) {
  int j = 0;
#if defined(__SSE2__)
  for (; j + 8 <= n; j += 8) {
    __m128i vs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * j));
    __m128i vd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 2 * j));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 2 * j), Mask16x8(vs, vd));
  }
#endif
  for (; j < n; ++j) {
    uint16_t v = Ld16(s + 2 * j);
    if (v && Ld16(d + 2 * j)) St16(d + 2 * j, v);
  }
}

inline void Mask16Rev(BYTE* d, const BYTE* s, int n) {
  int j = 0;
#if defined(__SSE2__)
  for (; j + 8 <= n; j += 8) {
    BYTE* q = d - 2 * (j + 7);
    __m128i vs = Reverse16x8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * j)));
    __m128i vd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q), Mask16x8(vs, vd));
  }
#endif
  for (; j < n; ++j) {
    uint16_t v = Ld16(s + 2 * j);
    if (v && Ld16(d - 2 * j)) St16(d - 2 * j, v);
  }
}

inline void Copy16Rev(BYTE* d, const BYTE* s, int n) {
  int j = 0;
#if defined(__SSE2__)
  for (; j + 8 <= n; j += 8) {
    __m128i vs = Reverse16x8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * j)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d - 2 * (j + 7)), vs);
  }
#endif
  for (; j < n; ++j) St16(d - 2 * j, Ld16(s + 2 * j));
}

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
