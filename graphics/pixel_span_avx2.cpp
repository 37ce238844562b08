// The 16-bit transparent spans with 256-bit steps, used when the processor
// has them.
#include "pixel_span.h"

#if defined(PIXSPAN_AVX2)
#include <immintrin.h>

namespace pixspan {

namespace {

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

// Sixteen pixels from s, reversed: the halves are loaded into each other's
// lanes and each lane reversed, which takes one shuffle instead of two.
__attribute__((target("avx2"))) inline __m256i LoadReversed16x16(const BYTE* s) {
  const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
  const __m256i words = _mm256_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1, 14, 15, 12, 13, 10, 11,
                                         8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
  return _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(hi), lo, 1), words);
}

template <bool Rev>
__attribute__((target("avx2"))) inline __m256i Source(const BYTE* s, int j) {
  if (Rev) return LoadReversed16x16(s + 2 * j);
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 2 * j));
}

template <bool Rev>
__attribute__((target("avx2"))) inline void Span(BYTE* d, const BYTE* s, int n) {
  if (n < 16) {
    Span16<TransOp, Rev>(d, s, n);
    return;
  }
#define DEST(j) reinterpret_cast<__m256i*>(Rev ? d - 2 * ((j) + 15) : d + 2 * (j))
  if (n == 16) {
    _mm256_storeu_si256(DEST(0), Trans16x16(Source<Rev>(s, 0), _mm256_loadu_si256(DEST(0))));
    return;
  }
  if (n <= 32) {
    // Up to 32 pixels (a sprite's row) in two overlapping steps, both worked
    // out from the destination as it stands (see Span16): no loop.
    const __m256i a = Trans16x16(Source<Rev>(s, 0), _mm256_loadu_si256(DEST(0)));
    const __m256i b = Trans16x16(Source<Rev>(s, n - 16), _mm256_loadu_si256(DEST(n - 16)));
    _mm256_storeu_si256(DEST(0), a);
    _mm256_storeu_si256(DEST(n - 16), b);
    return;
  }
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

// ---- coded rows, mode 0 ----
//
// The kernels of CodedRows with sixteen pixels a step. Every function here is
// inlined into the row loops below, which are compiled for these processors
// as a whole (flatten): nothing of it is reached on other processors.

#define AVX2_INLINE __attribute__((target("avx2"))) inline

template <bool Rev>
AVX2_INLINE __m256i Load16x16(const BYTE* s) {
  if (Rev) return LoadReversed16x16(s);
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
}
AVX2_INLINE void Store16x16(BYTE* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
// The 50 % mix of sixteen half-transparent pixels s into d (see Trans16x8).
AVX2_INLINE __m256i Blend16x16(__m256i s, __m256i d) {
  const __m256i avg =
      _mm256_add_epi16(_mm256_and_si256(_mm256_and_si256(s, d), _mm256_set1_epi16(0x7FFF)),
                       _mm256_srli_epi16(_mm256_and_si256(_mm256_xor_si256(s, d), _mm256_set1_epi16(0x7BDE)), 1));
  return _mm256_or_si256(avg, _mm256_set1_epi16((short)0x8000));
}
AVX2_INLINE bool AllOpaque16x16(__m256i v) { return ((unsigned)_mm256_movemask_epi8(v) & 0xAAAAAAAAu) == 0xAAAAAAAAu; }
// n >= 16 pixels of v from the lowest address lo, in steps of sixteen with
// an overlapping last step.
AVX2_INLINE void Fill16x16Lo(BYTE* lo, uint16_t v, int n) {
  const __m256i vv = _mm256_set1_epi16((short)v);
  for (int j = 0; j < n - 16; j += 16) Store16x16(lo + 2 * j, vv);
  Store16x16(lo + 2 * (n - 16), vv);
}

template <int Step>
struct TransOut16Avx2 {
  static constexpr bool R = Step < 0;

  // As TransLit16: all-opaque literals are copies, in two overlapping steps
  // of sixteen up to 32 pixels, in steps of sixteen beyond.
  AVX2_INLINE static void Literal(BYTE* d, const BYTE* s, int n) {
    if (n >= 16) {
      if (n <= 32) {
        const __m256i a = Load16x16<R>(s), b = Load16x16<R>(s + 2 * (n - 16));
        if (AllOpaque16x16(_mm256_and_si256(a, b))) {
          Store16x16(Lo16<Step>(d, 0, 16), a);
          Store16x16(Lo16<Step>(d, n - 16, 16), b);
          return;
        }
      } else {
        int j = 0;
        for (; j < n - 16; j += 16) {
          const __m256i v = Load16x16<R>(s + 2 * j);
          if (!AllOpaque16x16(v)) break;
          Store16x16(Lo16<Step>(d, j, 16), v);
        }
        if (j >= n - 16) {
          BYTE* q = Lo16<Step>(d, n - 16, 16);
          __m256i v = Load16x16<R>(s + 2 * (n - 16));
          // Pixels drawn again here are opaque and come out the same.
          if (!AllOpaque16x16(v)) v = Trans16x16(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q)));
          Store16x16(q, v);
          return;
        }
        d += Step * 2 * j;
        s += 2 * j;
        n -= j;
      }
      (R ? Trans16RevAvx2 : Trans16FwdAvx2)(d, s, n);
      return;
    }
    TransLit16<Step>(d, s, n);
  }

  AVX2_INLINE static void Run(BYTE* d, UINT v, int n) {
    if (v == 0 || n <= 0) return;
    if ((v & 0x8000) && n >= 16) {
      Fill16x16Lo(Lo16<Step>(d, 0, n), (uint16_t)v, n);
      return;
    }
    TransRun16<Step>(d, (uint16_t)v, n);
  }
};

template <int Step, int Entry, bool Skip>
__attribute__((target("avx2"), noinline, flatten)) void TransCodedRows(const BYTE* bits, const BYTE* entry, int h,
                                                                       BYTE* d, ptrdiff_t pitch, int sx, int w) {
  CodedRows<TransOut16Avx2<Step>, 2, DROP_TRANSPARENT, Step, Entry, Skip>(bits, entry, h, d, pitch, sx, w);
}

template <int Step>
void TransCoded(const BYTE* bits, const BYTE* entry, int entryBytes, int h, BYTE* d, ptrdiff_t pitch, int sx, int w) {
  if (entryBytes == 4) {
    if (sx > 0)
      TransCodedRows<Step, 4, true>(bits, entry, h, d, pitch, sx, w);
    else
      TransCodedRows<Step, 4, false>(bits, entry, h, d, pitch, 0, w);
  } else {
    if (sx > 0)
      TransCodedRows<Step, 2, true>(bits, entry, h, d, pitch, sx, w);
    else
      TransCodedRows<Step, 2, false>(bits, entry, h, d, pitch, 0, w);
  }
}

// ---- span lists, mode 0 ----

struct SpanOut16Avx2 {
  // A copy: up to 32 pixels in two overlapping steps of sixteen.
  AVX2_INLINE static void Copy(BYTE* lo, const BYTE* s, int n) {
    if (n >= 16) {
      if (n <= 32) {
        const __m256i a = Load16x16<false>(s), b = Load16x16<false>(s + 2 * (n - 16));
        Store16x16(lo, a);
        Store16x16(lo + 2 * (n - 16), b);
        return;
      }
      for (int j = 0; j < n - 16; j += 16) Store16x16(lo + 2 * j, Load16x16<false>(s + 2 * j));
      Store16x16(lo + 2 * (n - 16), Load16x16<false>(s + 2 * (n - 16)));
      return;
    }
    // Fewer than sixteen (the parts of cut spans): two overlapping moves of
    // the largest size that fits, no loop.
    if (n >= 8) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * (n - 8)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(lo), a);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(lo + 2 * (n - 8)), b);
    } else if (n >= 4) {
      uint64_t a, b;
      std::memcpy(&a, s, 8);
      std::memcpy(&b, s + 2 * (n - 4), 8);
      std::memcpy(lo, &a, 8);
      std::memcpy(lo + 2 * (n - 4), &b, 8);
    } else if (n >= 2) {
      uint32_t a, b;
      std::memcpy(&a, s, 4);
      std::memcpy(&b, s + 2 * (n - 2), 4);
      std::memcpy(lo, &a, 4);
      std::memcpy(lo + 2 * (n - 2), &b, 4);
    } else {
      std::memcpy(lo, s, 2);
    }
  }
  AVX2_INLINE static void Trans(BYTE* lo, const BYTE* s, int n) { Span<false>(lo, s, n); }
  // Half-transparent literals: the mix alone, sixteen pixels a step.
  AVX2_INLINE static void Blend(BYTE* lo, const BYTE* s, int n) {
    if (n < 16) {
      BlendLit16Lo(lo, s, n);
      return;
    }
    const __m256i last = Blend16x16(Load16x16<false>(s + 2 * (n - 16)), Load16x16<false>(lo + 2 * (n - 16)));
    for (int j = 0; j < n - 16; j += 16)
      Store16x16(lo + 2 * j, Blend16x16(Load16x16<false>(s + 2 * j), Load16x16<false>(lo + 2 * j)));
    Store16x16(lo + 2 * (n - 16), last);
  }
  AVX2_INLINE static void Fill(BYTE* lo, uint16_t v, int n) {
    if (n >= 16)
      Fill16x16Lo(lo, v, n);
    else
      Fill16Lo(lo, v, n);
  }
  AVX2_INLINE static void Mix(BYTE* lo, uint16_t v, int n) { BlendRun16Lo(lo, v, n); }
};

}  // namespace

PIXSPAN_AVX2_FN void TransCoded16Avx2(const BYTE* bits, const BYTE* entry, int entryBytes, int h, BYTE* d,
                                      ptrdiff_t pitch, int sx, int w, bool rev) {
  if (rev)
    TransCoded<-1>(bits, entry, entryBytes, h, d, pitch, sx, w);
  else
    TransCoded<1>(bits, entry, entryBytes, h, d, pitch, sx, w);
}

__attribute__((flatten)) PIXSPAN_AVX2_FN void TransSpans16Avx2(const BYTE* bits, const uint32_t* rowStart,
                                                                const CodedSpan* spans, bool copies, int width, int sy,
                                                                int h, BYTE* d, ptrdiff_t pitch, int sx, int w,
                                                                bool rev) {
  if (rev)
    SpanBlock<SpanOut16Avx2, -1>(bits, rowStart, spans, copies, width, sy, h, d, pitch, sx, w);
  else
    SpanBlock<SpanOut16Avx2, 1>(bits, rowStart, spans, copies, width, sy, h, d, pitch, sx, w);
}

PIXSPAN_AVX2_FN void Trans16FwdAvx2(BYTE* d, const BYTE* s, int n) { Span<false>(d, s, n); }
PIXSPAN_AVX2_FN void Trans16RevAvx2(BYTE* d, const BYTE* s, int n) { Span<true>(d, s, n); }

namespace {

// Rows whose pixels are each 0 or opaque: sixteen (or eight) pixels a step,
// the last step worked out first from the destination as it stands (see
// Span16).
__attribute__((target("avx2"))) inline __m256i Solid16x16(__m256i s, __m256i d) {
  return _mm256_blendv_epi8(s, d, _mm256_cmpeq_epi16(s, _mm256_setzero_si256()));
}
__attribute__((target("avx2"))) inline __m128i Solid16x8(__m128i s, __m128i d) {
  return _mm_blendv_epi8(s, d, _mm_cmpeq_epi16(s, _mm_setzero_si128()));
}

template <bool Rev>
__attribute__((target("avx2"))) inline void SolidSpan(BYTE* d, const BYTE* s, int n) {
  if (n < 16) {
    // Eight to fifteen pixels: two overlapping steps of eight.
    auto dest = [d](int j) { return reinterpret_cast<__m128i*>(Rev ? d - 2 * (j + 7) : d + 2 * j); };
    auto source = [s](int j) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * j));
      return Rev ? Reverse16x8(v) : v;
    };
    const __m128i a = Solid16x8(source(0), _mm_loadu_si128(dest(0)));
    const __m128i b = Solid16x8(source(n - 8), _mm_loadu_si128(dest(n - 8)));
    _mm_storeu_si128(dest(0), a);
    _mm_storeu_si128(dest(n - 8), b);
    return;
  }
#define DEST(j) reinterpret_cast<__m256i*>(Rev ? d - 2 * ((j) + 15) : d + 2 * (j))
  const __m256i last = Solid16x16(Source<Rev>(s, n - 16), _mm256_loadu_si256(DEST(n - 16)));
  for (int j = 0; j < n - 16; j += 16)
    _mm256_storeu_si256(DEST(j), Solid16x16(Source<Rev>(s, j), _mm256_loadu_si256(DEST(j))));
  _mm256_storeu_si256(DEST(n - 16), last);
#undef DEST
}

}  // namespace

PIXSPAN_AVX2_FN void SolidRows16Avx2(BYTE* d, const BYTE* s, int w, int h, ptrdiff_t sp, ptrdiff_t pitch, bool rev) {
  if (rev)
    for (int i = 0; i < h; ++i, s -= sp, d -= pitch) SolidSpan<true>(d, s, w);
  else
    for (int i = 0; i < h; ++i, s -= sp, d -= pitch) SolidSpan<false>(d, s, w);
}

PIXSPAN_AVX2_FN void TransRows16Avx2(BYTE* d, const BYTE* s, int w, int h, ptrdiff_t sp, ptrdiff_t pitch, bool rev) {
  if (rev)
    for (int i = 0; i < h; ++i, s -= sp, d -= pitch) Span<true>(d, s, w);
  else
    for (int i = 0; i < h; ++i, s -= sp, d -= pitch) Span<false>(d, s, w);
}

namespace {

// Rows whose pixels are each 0 or half-transparent (bit 15 clear): every
// pixel that is not 0 mixes, with no test for opaque ones.
__attribute__((target("avx2"))) inline __m256i Half16x16(__m256i s, __m256i d) {
  const __m256i isZero = _mm256_cmpeq_epi16(s, _mm256_setzero_si256());
  const __m256i avg =
      _mm256_add_epi16(_mm256_and_si256(_mm256_and_si256(s, d), _mm256_set1_epi16(0x7FFF)),
                       _mm256_srli_epi16(_mm256_and_si256(_mm256_xor_si256(s, d), _mm256_set1_epi16(0x7BDE)), 1));
  return _mm256_blendv_epi8(_mm256_or_si256(avg, _mm256_set1_epi16((short)0x8000)), d, isZero);
}

template <bool Rev>
__attribute__((target("avx2"))) inline void HalfSpan(BYTE* d, const BYTE* s, int n) {
#define DEST(j) reinterpret_cast<__m256i*>(Rev ? d - 2 * ((j) + 15) : d + 2 * (j))
  // The last sixteen first, from the destination as it stands (see Span16).
  const __m256i last = Half16x16(Source<Rev>(s, n - 16), _mm256_loadu_si256(DEST(n - 16)));
  for (int j = 0; j < n - 16; j += 16) {
    const __m256i vs = Source<Rev>(s, j);
    if (_mm256_testz_si256(vs, vs)) continue;
    _mm256_storeu_si256(DEST(j), Half16x16(vs, _mm256_loadu_si256(DEST(j))));
  }
  _mm256_storeu_si256(DEST(n - 16), last);
#undef DEST
}

}  // namespace

PIXSPAN_AVX2_FN void HalfRows16Avx2(BYTE* d, const BYTE* s, int w, int h, ptrdiff_t sp, ptrdiff_t pitch, bool rev) {
  if (rev)
    for (int i = 0; i < h; ++i, s -= sp, d -= pitch) HalfSpan<true>(d, s, w);
  else
    for (int i = 0; i < h; ++i, s -= sp, d -= pitch) HalfSpan<false>(d, s, w);
}

}  // namespace pixspan

#endif
