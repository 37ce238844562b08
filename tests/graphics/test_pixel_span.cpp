// The inner loops of the coded blits, called directly: the vector kernels
// against their plain forms, and the row walker of the 128-bit kernels and
// the 256-bit row loops against a per-pixel decoding of the same rows. The
// blits through the surfaces take only one of the two row loops on a given
// processor, so both are checked here.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <quarrin/pixel_surface.h>
#include <quarrin/testing.h>

namespace {

uint16_t Ld16(const BYTE* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
void St16(BYTE* p, uint16_t v) { std::memcpy(p, &v, 2); }
// Mode 0 for one pixel: 0 keeps d, bit 15 set replaces, else the 50 % mix.
uint16_t Trans16(uint16_t s, uint16_t d) { return s == 0 ? d : (s & 0x8000) ? s : BlendPixel16(s, d); }

// Pixel mixes: sprites are mostly opaque, so the opaque kinds matter most.
enum Mix { kOpaque, kZero, kHalf, kAny, kOpaqueOneZero, kOpaqueOneHalf };

uint16_t Pixel(std::mt19937& rng, Mix mix) {
  std::uniform_int_distribution<int> any(1, 0x7FFF);
  switch (mix) {
    case kOpaque:
    case kOpaqueOneZero:
    case kOpaqueOneHalf:
      return uint16_t(0x8000 | any(rng));
    case kZero:
      return 0;
    case kHalf:
      return uint16_t(any(rng));
    default:
      switch (rng() % 3) {
        case 0:
          return 0;
        case 1:
          return uint16_t(any(rng));
        default:
          return uint16_t(0x8000 | any(rng));
      }
  }
}

std::vector<uint16_t> Pixels(std::mt19937& rng, Mix mix, int n) {
  std::vector<uint16_t> v(n);
  for (auto& p : v) p = Pixel(rng, mix);
  if (n && (mix == kOpaqueOneZero || mix == kOpaqueOneHalf))
    v[rng() % n] = mix == kOpaqueOneZero ? 0 : uint16_t(1 + rng() % 0x7FFF);
  return v;
}

// A destination row with a guard of 16 pixels on each side.
struct Row {
  std::vector<BYTE> bytes;
  explicit Row(std::mt19937& rng, int n) : bytes(2 * (n + 32)) {
    for (auto& b : bytes) b = BYTE(rng());
  }
  // Destination of span pixel 0 for a span of n pixels going by step.
  BYTE* At(int step, int n) { return bytes.data() + 32 + (step > 0 ? 0 : 2 * (n - 1)); }
};

// Source pixels at an odd address, as in coded rows.
std::vector<BYTE> OddSource(const std::vector<uint16_t>& px) {
  std::vector<BYTE> s(1 + 2 * px.size() + 1, 0xEE);
  for (size_t i = 0; i < px.size(); ++i) St16(s.data() + 1 + 2 * i, px[i]);
  return s;
}

using LitFn = QTESTSPANPROC;
using RunFn = QTESTRUNPROC;

}  // namespace

// Every length up to past the longest fixed step, every mix, both directions:
// the vector kernels write what their plain forms write, and nothing outside.
TEST(PixelSpan, KernelsMatchTheirPlainForms) {
  struct Lit {
    const char* name;
    int step;
    LitFn fast, plain;
  };
  const QTESTKERNELS q = QuarrinTestKernels();
  const Lit lits[] = {
      {"trans fwd", 1, q.transLitFwd, q.transLitPlainFwd}, {"trans rev", -1, q.transLitRev, q.transLitPlainRev},
      {"copy fwd", 1, q.copyLitFwd, q.copyLitPlainFwd},    {"copy rev", -1, q.copyLitRev, q.copyLitPlainRev},
      // The plain rows' spans (256-bit from sixteen pixels where the processor has them).
      {"span fwd", 1, q.spanFwd, q.transLitPlainFwd},      {"span rev", -1, q.spanRev, q.transLitPlainRev},
  };
  struct Run {
    const char* name;
    int step;
    RunFn fast;
  };
  const Run runs[] = {{"run fwd", 1, q.transRunFwd}, {"run rev", -1, q.transRunRev}};
  std::mt19937 rng(5);
  for (int n = 0; n <= 70; ++n)
    for (Mix mix : {kOpaque, kZero, kHalf, kAny, kOpaqueOneZero, kOpaqueOneHalf}) {
      const std::vector<BYTE> src = OddSource(Pixels(rng, mix, n));
      for (const Lit& k : lits) {
        Row a(rng, n);
        Row b = a;
        k.fast(a.At(k.step, n), src.data() + 1, n);
        k.plain(b.At(k.step, n), src.data() + 1, n);
        ASSERT_EQ(a.bytes, b.bytes) << k.name << " n " << n << " mix " << mix;
      }
      const uint16_t v = Pixel(rng, mix);
      for (const Run& k : runs) {
        Row a(rng, n);
        Row b = a;
        k.fast(a.At(k.step, n), v, n);
        if (n) {
          BYTE* lo = b.bytes.data() + 32;
          if (v & 0x8000)
            q.fillPlain(lo, v, n);
          else if (v)
            q.blendRunPlain(lo, v, n);
        }
        ASSERT_EQ(a.bytes, b.bytes) << k.name << " n " << n << " value " << v;
      }
    }
}

namespace {

// A random coded 16-bit image: runs (often of 0) and literals of all lengths,
// some rows ending early; the row table has 16- or 32-bit entries.
struct Coded {
  int w, h;
  std::vector<std::vector<uint16_t>> rows;  // decoded, memory row order
  std::vector<BYTE> data;
  int entryBytes;
};

Coded MakeCoded(std::mt19937& rng, int w, int h, bool table32) {
  Coded c{w, h, {}, {}, table32 ? 4 : 2};
  c.data.assign(size_t(c.entryBytes * h), 0);
  for (int r = 0; r < h; ++r) {
    const size_t at = c.data.size();
    if (table32)
      for (int k = 0; k < 4; ++k) c.data[4 * r + k] = BYTE(at >> (8 * k));
    else
      St16(c.data.data() + 2 * r, uint16_t(at));
    std::vector<uint16_t> row(w, 0);
    const int given = rng() % 4 == 0 ? int(rng() % (w + 1)) : w;
    for (int x = 0; x < given;) {
      const int left = given - x;
      if (rng() % 3 == 0) {
        const int n = 1 + int(rng() % (left < 127 ? left : 127));
        const uint16_t v = rng() % 2 ? 0 : Pixel(rng, Mix(rng() % 4));
        c.data.push_back(BYTE(n));
        c.data.push_back(BYTE(v));
        c.data.push_back(BYTE(v >> 8));
        for (int k = 0; k < n; ++k) row[x + k] = v;
        x += n;
      } else {
        const int n = int(rng() % ((left < 127 ? left : 127) + 1));  // 0 is allowed: a literal of nothing
        // Mostly opaque literals, as in sprites: they take the copying steps.
        const std::vector<uint16_t> px = Pixels(rng, rng() % 2 ? kOpaque : Mix(rng() % 6), n);
        c.data.push_back(BYTE(128 + n));
        for (int k = 0; k < n; ++k) {
          c.data.push_back(BYTE(px[k]));
          c.data.push_back(BYTE(px[k] >> 8));
          row[x + k] = px[k];
        }
        x += n;
      }
    }
    if (given < w || rng() % 2) c.data.push_back(0);
    c.rows.push_back(row);
  }
  return c;
}

uint16_t Apply(int mode, uint16_t s, uint16_t d) {
  if (mode == 0) return Trans16(s, d);
  if (mode == 1) return s;
  return (s && d) ? s : d;
}

}  // namespace

// Random coded images, random blocks of them, every mode and direction, onto
// a destination with a guard around the block: the row walker with the
// 128-bit kernels, and the 256-bit mode 0 row loops where the processor has
// them, give the per-pixel result and write nothing else.
TEST(PixelSpan, CodedRowLoopsMatchPerPixelDecoding) {
  const QTESTKERNELS k = QuarrinTestKernels();
  std::mt19937 rng(99);
  for (int round = 0; round < 1500; ++round) {
    const int w = 1 + int(rng() % 90), h = 1 + int(rng() % 6);
    const Coded c = MakeCoded(rng, w, h, round % 2 != 0);
    const int bw = 1 + int(rng() % w), bh = 1 + int(rng() % h);
    const int sx = int(rng() % (w - bw + 1)), sy = bh - 1 + int(rng() % (h - bh + 1));
    const int mode = int(rng() % 3), step = rng() % 2 ? 1 : -1;
    // Destination rows of bw + 2 * 8 pixels, a guard row above and below.
    const int dw = bw + 16;
    const ptrdiff_t stride = 2 * dw;
    std::vector<BYTE> base(size_t(stride * (bh + 2)));
    for (auto& b : base) b = BYTE(rng() % 4 ? rng() : 0);
    std::vector<BYTE> expect = base;
    // Source row i goes to destination memory row 1 + i (a negative pitch).
    for (int i = 0; i < bh; ++i)
      for (int j = 0; j < bw; ++j) {
        const int col = step > 0 ? 8 + j : 8 + bw - 1 - j;
        BYTE* q = expect.data() + stride * (1 + i) + 2 * col;
        St16(q, Apply(mode, c.rows[sy - i][sx + j], Ld16(q)));
      }
    std::vector<BYTE> got = base;
    BYTE* d0 = got.data() + stride + 2 * (step > 0 ? 8 : 8 + bw - 1);
    const ptrdiff_t pitch = -stride;  // each source row one destination row up in memory
    k.codedRows(mode, step, c.data.data(), c.data.data() + c.entryBytes * sy, c.entryBytes, bh, d0, pitch, sx, bw);
    ASSERT_EQ(got, expect) << "round " << round << " mode " << mode << " step " << step;
    if (mode == 0 && k.codedRowsWide) {
      std::vector<BYTE> wide = base;
      BYTE* e0 = wide.data() + stride + 2 * (step > 0 ? 8 : 8 + bw - 1);
      k.codedRowsWide(c.data.data(), c.data.data() + c.entryBytes * sy, c.entryBytes, bh, e0, pitch, sx, bw,
                      step < 0);
      ASSERT_EQ(wide, expect) << "256-bit, round " << round << " step " << step;
    }
  }
}
