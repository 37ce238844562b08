// The 16-bit transparent spans with 256-bit steps, used when the processor
// has them.
#include "pixel_span.h"

#if defined(PIXSPAN_AVX2)
#include <immintrin.h>

namespace pixspan {

const bool g_hasAvx2 = [] {
  __builtin_cpu_init();  // may run before the runtime's own start-up code
  return __builtin_cpu_supports("avx2") != 0;
}();

namespace {

__attribute__((target("avx2"))) inline __m256i Reverse16x16(__m256i v) {
  const __m256i words = _mm256_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1, 14, 15, 12, 13, 10, 11,
                                         8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
  return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, words), 0x4E);
}

// As Trans16x8, sixteen pixels; a plain choice where no pixel needs a mix.
__attribute__((target("avx2"))) inline __m256i Trans16x16(__m256i s, __m256i d) {
  const __m256i isZero = _mm256_cmpeq_epi16(s, _mm256_setzero_si256());
  const unsigned zeroOrOpaque = ((unsigned)_mm256_movemask_epi8(isZero) | (unsigned)_mm256_movemask_epi8(s)) & 0xAAAAAAAAu;
  if (zeroOrOpaque == 0xAAAAAAAAu) return _mm256_blendv_epi8(s, d, isZero);
  const __m256i opaque = _mm256_srai_epi16(s, 15);
  const __m256i avg =
      _mm256_add_epi16(_mm256_and_si256(_mm256_and_si256(s, d), _mm256_set1_epi16(0x7FFF)),
                       _mm256_srli_epi16(_mm256_and_si256(_mm256_xor_si256(s, d), _mm256_set1_epi16(0x7BDE)), 1));
  const __m256i mixed = _mm256_or_si256(avg, _mm256_set1_epi16((short)0x8000));
  return _mm256_blendv_epi8(_mm256_blendv_epi8(mixed, s, opaque), d, isZero);
}

template <bool Rev>
__attribute__((target("avx2"))) inline __m256i Source(const BYTE* s, int j) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 2 * j));
  return Rev ? Reverse16x16(v) : v;
}

template <bool Rev>
__attribute__((target("avx2"))) inline void Span(BYTE* d, const BYTE* s, int n) {
  if (n < 16) {
    Span16<TransOp, Rev>(d, s, n);
    return;
  }
#define DEST(j) reinterpret_cast<__m256i*>(Rev ? d - 2 * ((j) + 15) : d + 2 * (j))
  // The last sixteen first, from the destination as it stands (see Span16).
  const __m256i last = Trans16x16(Source<Rev>(s, n - 16), _mm256_loadu_si256(DEST(n - 16)));
  for (int j = 0; j < n - 16; j += 16) {
    const __m256i vs = Source<Rev>(s, j);
    const unsigned high = (unsigned)_mm256_movemask_epi8(vs) & 0xAAAAAAAAu;
    if (high == 0xAAAAAAAAu) {
      _mm256_storeu_si256(DEST(j), vs);
      continue;
    }
    if (high == 0 && _mm256_testz_si256(vs, vs)) continue;
    _mm256_storeu_si256(DEST(j), Trans16x16(vs, _mm256_loadu_si256(DEST(j))));
  }
  _mm256_storeu_si256(DEST(n - 16), last);
#undef DEST
}

}  // namespace

PIXSPAN_AVX2_FN void Trans16FwdAvx2(BYTE* d, const BYTE* s, int n) { Span<false>(d, s, n); }
PIXSPAN_AVX2_FN void Trans16RevAvx2(BYTE* d, const BYTE* s, int n) { Span<true>(d, s, n); }

PIXSPAN_AVX2_FN void TransRows16Avx2(BYTE* d, const BYTE* s, int w, int h, ptrdiff_t sp, ptrdiff_t pitch, bool rev) {
  if (rev)
    for (int i = 0; i < h; ++i, s -= sp, d -= pitch) Span<true>(d, s, w);
  else
    for (int i = 0; i < h; ++i, s -= sp, d -= pitch) Span<false>(d, s, w);
}

}  // namespace pixspan

#endif
