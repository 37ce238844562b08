// Pixel surfaces: every depth x drop mode x mirror against the reference
// model, the 16-bit mix, coded rows and their clipping, coded against plain,
// and the checks that refuse corrupt records.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "dib_model.h"
#include <quarrin/mem.h>
#include <quarrin/testing.h>

using namespace dibmodel;

namespace {

struct BltCase {
  int bpp;
  bool coded;
  bool table32;
};

// Draws with the 128-bit kernels only (or with the widest the processor has)
// while it lives.
struct Kernels {
  BOOL before;
  explicit Kernels(bool wide) : before(QuarrinTestUseWideKernels(wide ? TRUE : FALSE)) {}
  ~Kernels() { QuarrinTestUseWideKernels(before); }
};

std::string Name(const BltCase& c, int mode, UINT flip) {
  return std::to_string(c.bpp) + (c.coded ? (c.table32 ? " coded32" : " coded16") : " plain") + " mode " +
         std::to_string(mode) + " flip " + std::to_string(flip);
}

}  // namespace

// Each depth and row format, each mode, each mirror: a clipped block of a
// random image onto a random destination of the same depth matches the model.
// Widths above 256 take the generic path's heap buffer; odd widths leave tails
// after the eight-pixel steps.
TEST(PixelSurface, BlitMatchesModelForEveryDepthModeAndMirror) {
  const BltCase cases[] = {{1, false, false}, {4, false, false}, {8, false, false}, {16, false, false},
                           {8, true, false},  {8, true, true},   {16, true, false}, {16, true, true}};
  const UINT flips[] = {0, 0x0001, 0x0100, 0x0101};
  std::mt19937 rng(7);
  for (const BltCase& c : cases) {
    const int srcW = c.bpp <= 4 ? 300 : 37, srcH = 9;
    const Image src = Streaky(rng, RandomImage(rng, srcW, srcH, c.bpp));
    TestDib s = MakeDib(src, c.coded, c.table32);
    ASSERT_NE(s.dib->surface, nullptr);
    for (int mode = 0; mode <= 2; ++mode)
      for (UINT flip : flips) {
        Image expect = RandomImage(rng, srcW + 8, srcH + 4, c.bpp);
        auto dst = MakeTarget(expect);
        const int sx = 3, sy = 2, w = srcW - 5, h = srcH - 3, x = 6, y = 1;
        s.dib->DibBlt(dst.get(), x, y, sx, sy, w, h, WORD(flip), DROP(mode));
        RefBlt(expect, src, x, y, sx, sy, w, h, flip, mode);
        EXPECT_TRUE(Pixels(*dst) == expect) << Name(c, mode, flip);
      }
  }
}

// The 16-bit mix and the other per-pixel rules, over a row long enough for
// both the eight-pixel steps and the single-pixel tail.
TEST(PixelSurface, SixteenBitPixelRules) {
  struct Rule {
    uint16_t s, d;
    int mode;
    uint16_t expect;
  } const rules[] = {
      {0x7C00, 0x801F, DROP_TRANSPARENT, 0xBC0F},  // half-transparent red over opaque blue
      {0xFC00, 0x801F, DROP_TRANSPARENT, 0xFC00},  // the opaque pixel replaces
      {0x0000, 0x801F, DROP_TRANSPARENT, 0x801F},  // 0 is transparent
      {0x7FFF, 0x0000, DROP_TRANSPARENT, 0xBDEF},  // mixed with black
      {0x0421, 0x0421, DROP_TRANSPARENT, 0x8421},  // equal channels keep their values
      {0x7C00, 0x801F, DROP_COPY, 0x7C00},
      {0x0000, 0x801F, DROP_COPY, 0x0000},
      {0x7C00, 0x801F, DROP_MASKED, 0x7C00},
      {0x7C00, 0x0000, DROP_MASKED, 0x0000},
      {0x0000, 0x801F, DROP_MASKED, 0x801F},
  };
  for (const Rule& r : rules)
    for (bool coded : {false, true})
      for (UINT flip : {0u, 1u}) {
        // 18 pixels of the rule and a last opaque one, so that a coded row
        // holds a literal as well as a run.
        Image src(19, 1, 16, r.s);
        src.at(18, 0) = 0xFFFF;
        TestDib s = MakeDib(src, coded, false);
        auto dst = MakeTarget(Image(19, 1, 16, r.d));
        s.dib->DibBlt(dst.get(), 0, 0, 0, 0, 18, 1, WORD(flip), DROP(r.mode));
        const Image got = Pixels(*dst);
        // Mirrored, the block is the last 18 source pixels: the opaque one lands at 0.
        for (int x = flip ? 1 : 0; x < 18; ++x)
          EXPECT_EQ(got.at(x, 0), r.expect) << std::hex << r.s << " over " << r.d << " mode " << r.mode
                                            << (coded ? " coded" : " plain") << " flip " << flip;
      }
}

TEST(PixelSurface, OpaqueBitmapDrawnTransparentlyWritesItsZeros) {
  Image src(4, 2, 8);
  src.at(1, 0) = 9;
  TestDib s = MakeDib(src, false, false, 0, 0, DIBREC_OPAQUE);
  auto dst = MakeTarget(Image(4, 2, 8, 3));
  tagRECT part = s.dib->bounds;
  s.dib->DibBlt(dst.get(), part.left, part.top, part, 0, DROP_TRANSPARENT);
  EXPECT_EQ(Pixels(*dst).px, (std::vector<uint32_t>{0, 9, 0, 0, 0, 0, 0, 0}));
}

namespace {

// One coded row of width 8 at 8 bpp: 03 05 82 07 09 00, a 16-bit row table.
TestDib CodedRow8() {
  TestDib t;
  t.data = {0x02, 0x00, 0x03, 0x05, 0x82, 0x07, 0x09, 0x00};
  DIBREC rec{8, 1, 0, 0, 8, DIBREC_RLE};
  t.dib.reset(new CDibData(rec, t.data.data(), Ownership::Borrowed, UINT(t.data.size())));
  return t;
}

}  // namespace

TEST(PixelSurface, CodedRowDecodesAndClips) {
  TestDib t = CodedRow8();
  CPixelSurface* s = t.dib->surface;
  ASSERT_NE(s, nullptr);
  const uint32_t decoded[8] = {5, 5, 5, 7, 9, 0, 0, 0};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(s->GetPixel(x, 0), decoded[x]) << x;
  UINT buf[6];
  s->ReadRow(buf, 3, 0, 6);
  EXPECT_EQ(std::vector<UINT>(buf, buf + 6), (std::vector<UINT>{7, 9, 0, 0, 0, 0}));

  struct Clip {
    int sx, w, mode;
    UINT flip;
    std::vector<uint32_t> out;  // destination row of width 8 prefilled with 0xEE, block at column 0
  } const clips[] = {
      {2, 2, DROP_COPY, 0, {5, 7, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
      {0, 8, DROP_COPY, 0, {5, 5, 5, 7, 9, 0, 0, 0}},
      {3, 2, DROP_TRANSPARENT, 0, {7, 9, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
      {1, 3, DROP_MASKED, 0, {5, 5, 7, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
      {4, 3, DROP_COPY, 0, {9, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},         // the row ends early: zeros
      {4, 3, DROP_TRANSPARENT, 0, {9, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},  // left as it was
      {7, 1, DROP_COPY, 0, {0, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
      // Mirrored: block 2..3 of the mirrored row 0 0 0 9 7 5 5 5.
      {3, 3, DROP_COPY, 1, {9, 7, 5, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
      {0, 4, DROP_COPY, 1, {0, 0, 0, 9, 0xEE, 0xEE, 0xEE, 0xEE}},
  };
  for (const Clip& c : clips) {
    auto dst = MakeTarget(Image(8, 1, 8, 0xEE));
    t.dib->DibBlt(dst.get(), 0, 0, c.sx, 0, c.w, 1, WORD(c.flip), DROP(c.mode));
    EXPECT_EQ(Pixels(*dst).px, c.out) << "sx " << c.sx << " w " << c.w << " mode " << c.mode << " flip " << c.flip;
  }

  // Fill and the writers leave a coded surface as it was.
  s->Fill(0, 0, 8, 1, 1);
  s->SetPixel(0, 0, 1);
  EXPECT_EQ(s->GetPixel(0, 0), 5u);
  EXPECT_EQ(s->GetPixel(4, 0), 9u);

  // Expanded, the surface is plain with the decoded values.
  ASSERT_TRUE(t.dib->Expand());
  EXPECT_FALSE(t.dib->rle);
  EXPECT_EQ(Pixels(*t.dib).px, std::vector<uint32_t>(decoded, decoded + 8));
}

TEST(PixelSurface, EmptyCodedRowClearsOnlyInCopyMode) {
  for (int bpp : {8, 16}) {
    TestDib t;
    t.data = {0x02, 0x00, 0x00};
    DIBREC rec{6, 1, 0, 0, BYTE(bpp), DIBREC_RLE};
    t.dib.reset(new CDibData(rec, t.data.data(), Ownership::Borrowed, UINT(t.data.size())));
    ASSERT_NE(t.dib->surface, nullptr);
    for (int mode : {DROP_COPY, DROP_TRANSPARENT}) {
      auto dst = MakeTarget(Image(6, 1, bpp, 0x11));
      t.dib->DibBlt(dst.get(), 0, 0, 1, 0, 4, 1, 0, DROP(mode));
      const std::vector<uint32_t> expect =
          mode == DROP_COPY ? std::vector<uint32_t>{0, 0, 0, 0, 0x11, 0x11} : std::vector<uint32_t>(6, 0x11);
      EXPECT_EQ(Pixels(*dst).px, expect) << bpp << " mode " << mode;
    }
  }
}

// Property: a coded bitmap draws exactly as its plain form, at 8 and 16 bits,
// with 16- and 32-bit row tables, for random blocks, mirrors and modes.
TEST(PixelSurface, CodedAndPlainBlitsAgree) {
  std::mt19937 rng(20240611);
  for (bool wide : {false, true})
    for (int bpp : {8, 16})
      for (bool table32 : {false, true})
        for (int round = 0; round < 60; ++round) {
          std::uniform_int_distribution<int> size(1, 40);
          const int w = size(rng), h = 1 + size(rng) % 12;
          const Image im = Streaky(rng, RandomImage(rng, w, h, bpp, 20 + round % 60));
          TestDib coded = MakeDib(im, true, table32), plain = MakeDib(im, false, false);
          ASSERT_NE(coded.dib->surface, nullptr);
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
              ASSERT_EQ(coded.dib->surface->GetPixel(x, y), plain.dib->surface->GetPixel(x, y));
          std::uniform_int_distribution<int> any(0, 1 << 20);
          const int bw = 1 + any(rng) % w, bh = 1 + any(rng) % h;
          const int sx = any(rng) % (w - bw + 1), sy = any(rng) % (h - bh + 1);
          const UINT flip = (any(rng) & 1) | ((any(rng) & 1) << 8);
          const int mode = any(rng) % 3;
          const Image back = RandomImage(rng, w + 3, h + 2, bpp);
          auto a = MakeTarget(back), b = MakeTarget(back);
          const Kernels kernels(wide);
          coded.dib->DibBlt(a.get(), 2, 1, sx, sy, bw, bh, WORD(flip), DROP(mode));
          plain.dib->DibBlt(b.get(), 2, 1, sx, sy, bw, bh, WORD(flip), DROP(mode));
          ASSERT_TRUE(Pixels(*a) == Pixels(*b))
              << bpp << " table32 " << table32 << " round " << round << " wide " << wide;
        }
}

// Large coded pictures of short runs (past the size up to which every coded
// picture keeps its pixels decoded as well): drawn whole, cut and mirrored,
// in every mode, exactly as their plain form.
TEST(PixelSurface, LargeCodedPicturesOfShortRunsDrawAsTheirPlainForm) {
  std::mt19937 rng(31);
  for (bool wide : {false, true})
    for (int round = 0; round < 12; ++round) {
      const int w = 200 + int(rng() % 80), h = 90 + int(rng() % 20);
      const Image im = Streaky(rng, RandomImage(rng, w, h, 16, 30 + round * 5));
      TestDib coded = MakeDib(im, true, round % 2 == 1), plain = MakeDib(im, false, false);
      ASSERT_NE(coded.dib->surface, nullptr);
      const bool whole = round < 4;
      const int bw = whole ? w : 1 + int(rng() % w), bh = whole ? h : 1 + int(rng() % h);
      const int sx = int(rng() % (w - bw + 1)), sy = int(rng() % (h - bh + 1));
      const UINT flip = (rng() & 1) | ((rng() & 1) << 8);
      const int mode = round % 3;
      const Image back = RandomImage(rng, w + 3, h + 2, 16);
      auto a = MakeTarget(back), b = MakeTarget(back);
      const Kernels kernels(wide);
      coded.dib->DibBlt(a.get(), 2, 1, sx, sy, bw, bh, WORD(flip), DROP(mode));
      plain.dib->DibBlt(b.get(), 2, 1, sx, sy, bw, bh, WORD(flip), DROP(mode));
      ASSERT_TRUE(Pixels(*a) == Pixels(*b)) << "round " << round << " wide " << wide;
    }
}

// Sprites: an opaque disc (runs and literals, every pixel of them opaque,
// some with a half-transparent rim), or a wholly half-transparent one (long
// literals that only mix), on transparent corners, the shapes the games draw
// most. Coded and plain, every clip and mirror, with the 128- and 256-bit
// kernels: the model's pixels.
TEST(PixelSurface, SpritesDrawAsTheModelClippedAndMirrored) {
  std::mt19937 rng(7);
  enum Fill { kOpaque, kRim, kHalf };
  for (int size : {5, 16, 24, 32, 40})
    for (Fill fill : {kOpaque, kRim, kHalf}) {
      const bool rim = fill == kRim;
      Image im(size, size, 16);
      const int c2 = size - 1;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
          const int dx = 2 * x - c2, dy = 2 * y - c2, d2 = dx * dx + dy * dy;
          if (d2 > c2 * c2) continue;
          uint32_t v = 0x8000 | ((x / 3) << 10) | ((y & 31) << 5) | 1;  // stretches of three: runs
          if (rim && d2 > (c2 - 3) * (c2 - 3)) v &= 0x7FFF;             // half-transparent edge
          if (fill == kHalf) v = ((x & 31) << 10) | ((y & 31) << 5) | 1;  // every pixel its own
          im.at(x, y) = v;
        }
      TestDib coded = MakeDib(im, true), plain = MakeDib(im, false);
      for (bool wide : {false, true})
        for (UINT flip : {0u, 1u, 0x100u, 0x101u})
          for (int round = 0; round < 12; ++round) {
            const int sx = round < 2 ? 0 : int(rng() % size), sy = round < 2 ? 0 : int(rng() % size);
            const int bw = round < 2 ? size : 1 + int(rng() % (size - sx));
            const int bh = round < 2 ? size : 1 + int(rng() % (size - sy));
            const Image back = RandomImage(rng, size + 4, size + 4, 16);
            Image expect = back;
            RefBlt(expect, im, 2, 1, sx, sy, bw, bh, flip, DROP_TRANSPARENT);
            const Kernels kernels(wide);
            for (TestDib* t : {&coded, &plain}) {
              auto dst = MakeTarget(back);
              t->dib->DibBlt(dst.get(), 2, 1, sx, sy, bw, bh, WORD(flip), DROP_TRANSPARENT);
              ASSERT_TRUE(Pixels(*dst) == expect) << "size " << size << " fill " << fill << " wide " << wide << " flip "
                                                   << flip << " block " << sx << "," << sy << " " << bw << "x" << bh
                                                   << (t == &coded ? " coded" : " plain");
            }
          }
    }
}

// Plain and coded 16-bit pictures in modes 0 and 1, by row width (one pixel,
// under and over sixteen and 32, several steps of 32 with a tail), by what
// the pixels are (0 and opaque only, some half-transparent, all
// half-transparent, all opaque, opaque between transparent edges of each
// row, all 0), whole, cut on either side and mirrored both ways: the widest
// kernels the processor has and the 128-bit ones give the model's pixels.
TEST(PixelSurface, RowsOfEveryWidthDrawAsTheModel) {
  enum Kind { kSolid, kSomeHalf, kAllHalf, kOpaque, kEdged, kEmpty };
  const int widths[] = {1, 3, 7, 8, 12, 15, 16, 17, 31, 32, 33, 63, 64, 65, 104, 200};
  const UINT flips[] = {0, 1, 0x100, 0x101};
  std::mt19937 rng(11);
  for (int w : widths)
    for (Kind kind : {kSolid, kSomeHalf, kAllHalf, kOpaque, kEdged, kEmpty}) {
      const int h = 5;
      Image im = RandomImage(rng, w, h, 16, kind == kEmpty ? 100 : kind == kOpaque || kind == kEdged ? 0 : 35);
      if (kind == kEdged)
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            if (x < y % 3 || x >= w - (y + 1) % 4) im.at(x, y) = 0;
      for (auto& v : im.px) {
        if (!v) continue;
        if (kind == kSolid || kind == kOpaque || kind == kEdged) v |= 0x8000;
        if (kind == kAllHalf) v &= 0x7FFF;
        if (kind == kSomeHalf && (v & 0x8000) == 0 && rng() % 4) v |= 0x8000;
        if (!v) v = 1;
      }
      TestDib coded = MakeDib(im, true), plain = MakeDib(im, false);
      ASSERT_NE(coded.dib->surface, nullptr);
      ASSERT_NE(plain.dib->surface, nullptr);
      for (UINT flip : flips)
        for (int mode : {DROP_TRANSPARENT, DROP_COPY})
          for (int cut = 0; cut < 3; ++cut) {
            // Whole; the first column left out; the last two left out.
            const int sx = cut == 1 && w > 1 ? 1 : 0;
            const int bw = cut == 2 && w > 2 ? w - 2 : w - sx;
            const Image back = RandomImage(rng, w + 6, h + 2, 16);
            Image expect = back;
            RefBlt(expect, im, 3, 1, sx, 0, bw, h, flip, mode);
            for (bool wide : {false, true}) {
              const Kernels kernels(wide);
              for (TestDib* t : {&plain, &coded}) {
                auto dst = MakeTarget(back);
                t->dib->DibBlt(dst.get(), 3, 1, sx, 0, bw, h, WORD(flip), DROP(mode));
                ASSERT_TRUE(Pixels(*dst) == expect)
                    << "width " << w << " kind " << kind << " flip " << flip << " mode " << mode << " cut " << cut
                    << " wide " << wide << (t == &coded ? " coded" : " plain");
              }
            }
          }
    }
}

// A coded surface draws the data it has now: after its bits are replaced by
// other data the next blit shows the new pixels, not those of the first.
TEST(PixelSurface, CodedSurfaceFollowsReplacedData) {
  std::mt19937 rng(3);
  const Image first = Streaky(rng, RandomImage(rng, 20, 6, 16, 20));
  const Image second = Streaky(rng, RandomImage(rng, 20, 6, 16, 20));
  TestDib coded = MakeDib(first, true);
  std::vector<BYTE> other = PackCoded(second, false);
  const Image back = RandomImage(rng, 20, 6, 16);
  auto a = MakeTarget(back);
  coded.dib->DibBlt(a.get(), 0, 0, 0, 0, 20, 6, 0, DROP_TRANSPARENT);
  Image expect = back;
  RefBlt(expect, first, 0, 0, 0, 0, 20, 6, 0, DROP_TRANSPARENT);
  ASSERT_TRUE(Pixels(*a) == expect);
  coded.dib->surface->bits = other.data();
  auto b = MakeTarget(back);
  coded.dib->DibBlt(b.get(), 0, 0, 0, 0, 20, 6, 0, DROP_TRANSPARENT);
  expect = back;
  RefBlt(expect, second, 0, 0, 0, 0, 20, 6, 0, DROP_TRANSPARENT);
  EXPECT_TRUE(Pixels(*b) == expect);
  coded.dib->surface->bits = coded.data.data();
}

// Blits between depths go through the generic row path (and the 8-to-16
// conversion); without a palette an index passes through as a colour.
TEST(PixelSurface, BlitsBetweenDepths) {
  Image src(3, 1, 8);
  src.at(0, 0) = 0xF8;  // red 0xF8 once converted
  src.at(2, 0) = 0x08;
  for (bool coded : {false, true}) {
    TestDib s = MakeDib(src, coded, false);
    auto dst = MakeTarget(Image(3, 1, 16, 0x1234));
    s.dib->DibBlt(dst.get(), 0, 0, 0, 0, 3, 1, 0, DROP_TRANSPARENT);
    EXPECT_EQ(Pixels(*dst).px, (std::vector<uint32_t>{0x7C00, 0x1234, 0x0400})) << coded;
  }
  Image mono(10, 1, 1);
  mono.at(0, 0) = mono.at(9, 0) = 1;
  TestDib m = MakeDib(mono);
  auto dst8 = MakeTarget(Image(10, 1, 8, 4));
  m.dib->DibBlt(dst8.get(), 0, 0, 0, 0, 10, 1, 0, DROP_COPY);
  EXPECT_EQ(Pixels(*dst8).px, (std::vector<uint32_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST(PixelSurface, FillAndColourCounts) {
  struct Kind {
    int bpp;
    bool coded;
    UINT colours;
  } const kinds[] = {{1, false, 0}, {4, false, 16}, {8, false, 256}, {16, false, 0}, {8, true, 256}, {16, true, 0}};
  for (const Kind& k : kinds) {
    TestDib t = MakeDib(Image(9, 3, k.bpp, 1), k.coded, false);
    ASSERT_NE(t.dib->surface, nullptr);
    EXPECT_EQ(t.dib->surface->GetColorCount(), k.colours) << k.bpp;
  }
  // 4-bit fills: odd and even starts and lengths touch only their nibbles.
  for (int x0 = 0; x0 < 3; ++x0)
    for (int w = 0; w < 6; ++w) {
      auto d = MakeTarget(Image(9, 2, 4, 3));
      d->DibSet(UINT(x0), 1, UINT(w), 1, 0xA);
      Image expect(9, 2, 4, 3);
      for (int x = x0; x < x0 + w; ++x) expect.at(x, 1) = 0xA;
      EXPECT_TRUE(Pixels(*d) == expect) << x0 << " " << w;
    }
  // 1-bit fills set and clear.
  auto mono = MakeTarget(Image(12, 2, 1, 1));
  mono->DibSet(3, 0, 7, 2, 0);
  const Image got = Pixels(*mono);
  for (int x = 0; x < 12; ++x) EXPECT_EQ(got.at(x, 0), (x >= 3 && x < 10) ? 0u : 1u) << x;
}

// Corrupt records are refused where they are built, so no blit can read
// outside them; owned bits of a refused record are freed.
TEST(PixelSurface, CorruptRecordsAreRefusedAtBuildTime) {
  struct Corrupt {
    const char* what;
    DIBREC rec;
    std::vector<BYTE> data;
    bool ok;
  } const cases[] = {
      {"plain rows complete", {3, 2, 0, 0, 8, 0}, std::vector<BYTE>(8, 1), true},
      {"plain rows truncated", {3, 2, 0, 0, 8, 0}, std::vector<BYTE>(7, 1), false},
      {"16-bit rows truncated", {3, 2, 0, 0, 16, 0}, std::vector<BYTE>(15, 1), false},
      {"row table truncated", {4, 2, 0, 0, 8, DIBREC_RLE}, {0x04, 0x00, 0x06}, false},
      {"32-bit row table truncated", {4, 1, 0, 0, 8, DIBREC_RLE | DIBREC_RLE32}, {0x04, 0x00, 0x00}, false},
      {"row offset outside the data", {4, 1, 0, 0, 8, DIBREC_RLE}, {0x09, 0x00, 0x00}, false},
      {"32-bit row offset outside", {4, 1, 0, 0, 8, DIBREC_RLE | DIBREC_RLE32}, {0x00, 0x00, 0x01, 0x00, 0x00}, false},
      {"run value cut off", {4, 1, 0, 0, 16, DIBREC_RLE}, {0x02, 0x00, 0x04, 0x01}, false},
      {"literal cut off", {4, 1, 0, 0, 8, DIBREC_RLE}, {0x02, 0x00, 0x84, 0x01, 0x02, 0x03}, false},
      {"row without end runs off", {8, 1, 0, 0, 8, DIBREC_RLE}, {0x02, 0x00, 0x03, 0x01}, false},
      {"row full without end code", {4, 1, 0, 0, 8, DIBREC_RLE}, {0x02, 0x00, 0x04, 0x01}, true},
      {"coded 4-bit", {4, 1, 0, 0, 4, DIBREC_RLE}, {0x02, 0x00, 0x00}, false},
      {"unknown depth", {4, 1, 0, 0, 24, 0}, std::vector<BYTE>(12, 0), false},
  };
  for (const Corrupt& c : cases) {
    CMem::MEMINFO before, after;
    CMem::GetMemInfo(before);
    {
      // Owned bits in a block of exactly the record's size.
      BYTE* bits = static_cast<BYTE*>(QuarrinHeap()->Alloc(UINT(c.data.size()), FALSE));
      ASSERT_NE(bits, nullptr);
      std::memcpy(bits, c.data.data(), c.data.size());
      CDibData d(c.rec, bits, Ownership::Owned, UINT(c.data.size()));
      EXPECT_EQ(d.surface != nullptr, c.ok) << c.what;
      // Size and anchor still come from the record; drawing a refused one does nothing.
      EXPECT_EQ(d.bounds.right - d.bounds.left, c.rec.width) << c.what;
      auto dst = MakeTarget(Image(8, 2, 8, 7));
      d.DibBlt(dst.get(), 0, 0, 0, 0, c.rec.width > 8 ? 8 : c.rec.width, 1, 0, DROP_COPY);
      if (!c.ok) {
        EXPECT_TRUE(Pixels(*dst) == Image(8, 2, 8, 7)) << c.what;
        EXPECT_FALSE(d.GetPixel(0, 0, 0)) << c.what;
      }
    }
    CMem::GetMemInfo(after);
    EXPECT_EQ(after.blocks, before.blocks) << c.what;
  }
}

// A factory failure (a 16-bit row too wide for a surface) after the bits
// were taken leaves no surface and no block behind.
TEST(PixelSurface, FailedFactoryLeavesNothingBehind) {
  CMem::MEMINFO before, after;
  CMem::GetMemInfo(before);
  {
    CDibData d(40000, 1, 16, nullptr, Ownership::Borrowed);
    EXPECT_EQ(d.surface, nullptr);
    d.DibSet(nullptr, 1);  // no surface: nothing happens
    EXPECT_FALSE(d.GetPixel(0, 0, 0));
  }
  CMem::GetMemInfo(after);
  EXPECT_EQ(after.blocks, before.blocks);
  EXPECT_EQ(CreatePixelSurface(4, 4, 4, nullptr, Ownership::Borrowed, FALSE), nullptr);
  BYTE b[16] = {};
  EXPECT_EQ(CreatePixelSurface(4, 4, 4, b, Ownership::Borrowed, TRUE), nullptr);
  EXPECT_EQ(CreatePixelSurface(4, 4, 2, b, Ownership::Borrowed, FALSE), nullptr);
}
