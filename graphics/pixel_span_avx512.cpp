// The 16-bit transparent rows with 512-bit steps and lane masks, used when
// the processor has them (see cpu_features.h).
//
// A row goes by 32 pixels a step, the last step cut to what is left by a lane
// mask: the masked loads and stores touch only the row's own pixels, so any
// width takes the same loop and no pixel is worked out twice. A step stores
// its non-zero pixels through their mask (the destination is not read), and
// reads the destination only where a half-transparent pixel mixes.
#include "pixel_span.h"

#if defined(PIXSPAN_AVX512)
#include <immintrin.h>

namespace pixspan {

namespace {

#define AVX512_INLINE __attribute__((target("avx512bw"))) inline

// The lanes 0 ... k - 1 (0 < k <= 32).
AVX512_INLINE __mmask32 LowLanes(int k) { return k >= 32 ? ~0u : (1u << k) - 1u; }

// Mode 0 on 32 pixels s (0 in the lanes without a pixel) over the destination
// at lo, lane L at lo + 2 L. The masks are tested where they are (kortest):
// moving one into a general register costs more than the step.
AVX512_INLINE void TransStep(BYTE* lo, __m512i s) {
  const __mmask32 opaque = _mm512_movepi16_mask(s);
  // A step of opaque pixels (inside a sprite) is a plain store.
  if (_kortestc_mask32_u8(opaque, opaque)) {
    _mm512_storeu_si512(lo, s);
    return;
  }
  const __mmask32 drawn = _mm512_test_epi16_mask(s, s);
  const __mmask32 half = _kandn_mask32(opaque, drawn);
  if (!_kortestz_mask32_u8(half, half)) {
    // The mix of Trans16x8 on the half-transparent lanes.
    const __m512i d = _mm512_maskz_loadu_epi16(half, lo);
    const __m512i avg =
        _mm512_add_epi16(_mm512_and_si512(_mm512_and_si512(s, d), _mm512_set1_epi16(0x7FFF)),
                         _mm512_srli_epi16(_mm512_and_si512(_mm512_xor_si512(s, d), _mm512_set1_epi16(0x7BDE)), 1));
    s = _mm512_mask_mov_epi16(s, half, _mm512_or_si512(avg, _mm512_set1_epi16((short)0x8000)));
  }
  _mm512_mask_storeu_epi16(lo, drawn, s);
}

// One row of n pixels from s to d (leftward from d for Rev).
template <bool Rev>
AVX512_INLINE void TransRow(BYTE* d, const BYTE* s, int n) {
  const __m512i reverse = _mm512_set_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                           22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
  int j = 0;
  for (; j + 32 <= n; j += 32) {
    const __m512i v = _mm512_loadu_si512(s + 2 * j);
    if (Rev)
      TransStep(d - 2 * (j + 31), _mm512_permutexvar_epi16(reverse, v));
    else
      TransStep(d + 2 * j, v);
  }
  if (j < n) {
    // The last pixels, in the low lanes; reversed they take the high lanes,
    // whose addresses are the pixels' own.
    const __m512i v = _mm512_maskz_loadu_epi16(LowLanes(n - j), s + 2 * j);
    if (Rev)
      TransStep(d - 2 * (j + 31), _mm512_permutexvar_epi16(reverse, v));
    else
      TransStep(d + 2 * j, v);
  }
}

// Mode 1 mirrored: a row of n pixels from s written leftward from d, 32 a
// step; the last step (overlapping the one before when there is one) or a
// row under 32 pixels through lane masks.
AVX512_INLINE void CopyRowRev(BYTE* d, const BYTE* s, int n) {
  const __m512i reverse = _mm512_set_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                           22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
  if (n < 32) {
    const __m512i v = _mm512_maskz_loadu_epi16(LowLanes(n), s);
    _mm512_mask_storeu_epi16(d - 2 * 31, ~LowLanes(32 - n), _mm512_permutexvar_epi16(reverse, v));
    return;
  }
  for (int j = 0; j < n - 32; j += 32)
    _mm512_storeu_si512(d - 2 * (j + 31), _mm512_permutexvar_epi16(reverse, _mm512_loadu_si512(s + 2 * j)));
  _mm512_storeu_si512(d - 2 * (n - 1), _mm512_permutexvar_epi16(reverse, _mm512_loadu_si512(s + 2 * (n - 32))));
}

// Mode 1: n pixels from s to d (rightward), 32 a step with an overlapping
// last step, or through lane masks under 32.
AVX512_INLINE void CopyRowFwd(BYTE* d, const BYTE* s, int n) {
  if (n < 32) {
    const __mmask32 m = LowLanes(n);
    _mm512_mask_storeu_epi16(d, m, _mm512_maskz_loadu_epi16(m, s));
    return;
  }
  for (int j = 0; j < n - 32; j += 32) _mm512_storeu_si512(d + 2 * j, _mm512_loadu_si512(s + 2 * j));
  _mm512_storeu_si512(d + 2 * (n - 32), _mm512_loadu_si512(s + 2 * (n - 32)));
}

}  // namespace

PIXSPAN_AVX512_FN void CopyStretches16Avx512(BYTE* d, const BYTE* rows, const BYTE* stretch, int sy, int h,
                                             ptrdiff_t rowBytes, ptrdiff_t pitch, int sx, int w, bool rev) {
  const BYTE* row = rows + (ptrdiff_t)sy * rowBytes;
  for (int i = 0; i < h; ++i, row -= rowBytes, d -= pitch) {
    const BYTE* const st = stretch + 4 * (ptrdiff_t)(sy - i);
    const int first = Ld16(st), end = Ld16(st + 2);
    const int a = first > sx ? first : sx;
    const int b = end < sx + w ? end : sx + w;
    if (a >= b) continue;
    if (rev)
      CopyRowRev(d - 2 * (a - sx), row + 2 * a, b - a);
    else
      CopyRowFwd(d + 2 * (a - sx), row + 2 * a, b - a);
  }
}

PIXSPAN_AVX512_FN void CopyRows16RevAvx512(BYTE* d, const BYTE* s, int w, int h, ptrdiff_t sp, ptrdiff_t pitch) {
  for (int i = 0; i < h; ++i, s -= sp, d -= pitch) CopyRowRev(d, s, w);
}

PIXSPAN_AVX512_FN void TransRows16Avx512(BYTE* d, const BYTE* s, int w, int h, ptrdiff_t sp, ptrdiff_t pitch,
                                         bool rev) {
  if (rev)
    for (int i = 0; i < h; ++i, s -= sp, d -= pitch) TransRow<true>(d, s, w);
  else
    for (int i = 0; i < h; ++i, s -= sp, d -= pitch) TransRow<false>(d, s, w);
}

}  // namespace pixspan

#endif
