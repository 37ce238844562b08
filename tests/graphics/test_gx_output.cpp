// The frame-buffer writers and the frame-buffer scroll, on frame buffers of
// the test's own with guard bytes around and between the rows.
#include <gtest/gtest.h>
#include <gx.h>

#include <cstring>
#include <vector>

#include <quarrin/gx_output.h>

namespace {

constexpr BYTE kGuard = 0xA5;

// A frame buffer of w x h pixels whose rows are pitch bytes apart, with a
// guard row before and after.
struct Frame {
  DRAWDISPLAY d;
  std::vector<BYTE> mem;
  Frame(int w, int h, int bpp, int pitch, DWORD format) {
    d = DRAWDISPLAY{(DWORD)w, (DWORD)h, bpp / 8, pitch, bpp, format};
    mem.assign((size_t)pitch * (h + 2), kGuard);
  }
  BYTE* fb() { return mem.data() + d.yPitch; }
  UINT Pixel(int x, int y) {
    BYTE* p = fb() + (ptrdiff_t)d.yPitch * y + d.xPitch * x;
    return d.bpp == 16 ? (UINT)(p[0] | (p[1] << 8)) : p[0];
  }
  void SetPixel(int x, int y, UINT v) {
    BYTE* p = fb() + (ptrdiff_t)d.yPitch * y + d.xPitch * x;
    p[0] = (BYTE)v;
    if (d.bpp == 16) p[1] = (BYTE)(v >> 8);
  }
  // Every byte that is no pixel of the display still holds the guard.
  bool GuardsIntact() {
    std::vector<bool> pixel(mem.size(), false);
    for (int y = 0; y < (int)d.height; ++y)
      for (int x = 0; x < (int)d.width; ++x)
        for (int b = 0; b < d.xPitch; ++b) pixel[(size_t)(d.yPitch * (y + 1) + d.xPitch * x + b)] = true;
    for (size_t i = 0; i < mem.size(); ++i)
      if (!pixel[i] && mem[i] != kGuard) return false;
    return true;
  }
};

// A bottom-up source surface whose pixel (x, y) from the top holds value(x, y).
struct Source {
  std::vector<BYTE> bits;
  GXSOURCE s;
  Source(UINT w, UINT h, UINT bpp, UINT (*value)(int, int)) {
    const UINT pitch = ((w * bpp + 7) / 8 + 3) & ~3u;
    bits.assign((size_t)pitch * h, 0);
    for (UINT y = 0; y < h; ++y) {
      BYTE* row = bits.data() + (size_t)(h - 1 - y) * pitch;
      for (UINT x = 0; x < w; ++x) {
        const UINT v = value((int)x, (int)y);
        if (bpp == 16) {
          row[2 * x] = (BYTE)v;
          row[2 * x + 1] = (BYTE)(v >> 8);
        } else if (bpp == 8) {
          row[x] = (BYTE)v;
        } else {
          row[x / 2] = (BYTE)((x & 1) ? (row[x / 2] & 0xF0) | (v & 15) : (row[x / 2] & 0x0F) | (v << 4));
        }
      }
    }
    s = GXSOURCE{bits.data(), w, h, pitch, bpp};
  }
};

UINT Value16(int x, int y) { return 0x8000u | (UINT)(y * 0x421 + x * 0x123); }
UINT Value8(int x, int y) { return (UINT)(y * 16 + x) & 0xFF; }
UINT Value4(int x, int y) { return (UINT)(x + 3 * y) & 15; }

TEST(GxOutput, PixelConversionTables) {
  struct {
    UINT in;
    WORD out;
  } direct[] = {{0xFFFF, 0xFFDF}, {0x7C00, 0xF800}, {0x03E0, 0x07C0}, {0x001F, 0x001F},
                {0x8000, 0x0000}, {0x4210, 0x8410}, {0x0000, 0x0000}};
  for (auto& c : direct) EXPECT_EQ(GxPixel555To565(c.in), c.out) << std::hex << c.in;

  const PALETTEENTRY pe[] = {{255, 255, 255, 0}, {8, 4, 8, 0}, {7, 3, 7, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}};
  const WORD want[] = {0xFFFF, 0x0821, 0x0000, 0xF800, 0x07E0, 0x001F};
  WORD lookup[256] = {};
  GxBuildLookup565(lookup, pe, 6);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(lookup[k], want[k]) << k;
}

TEST(GxOutput, DisplaysThatCanBeWrittenDirectly) {
  struct {
    LONG bpp, xPitch;
    BOOL usable;
  } cases[] = {{8, 1, TRUE}, {8, 2, FALSE}, {8, -1, FALSE}, {16, 2, TRUE}, {16, -2, FALSE},
               {16, 640, FALSE}, {24, 3, TRUE}, {32, 4, TRUE}};
  for (auto& c : cases) {
    DRAWDISPLAY d = {240, 320, c.xPitch, 480, c.bpp, 0};
    EXPECT_EQ(GxDisplayUsable(d), c.usable) << c.bpp << " " << c.xPitch;
  }
}

// Blocks inside, across every edge and wholly outside the display: the
// written pixels are the converted source and nothing else changes.
TEST(GxOutput, WritersConvertAndNeverWriteOutsideTheDisplay) {
  struct Block {
    int x, y, w, h, sx, sy;
  } blocks[] = {{0, 0, 8, 6, 0, 0}, {2, 1, 3, 2, 4, 3}, {-3, -2, 6, 5, 3, 2}, {5, 3, 9, 9, 0, 0},
                {-20, 0, 5, 5, 0, 0}, {0, 7, 4, 4, 0, 0}, {1, 1, 0, 3, 0, 0}};
  PALETTEENTRY entries[256];
  for (int i = 0; i < 256; ++i) entries[i] = PALETTEENTRY{(BYTE)(i * 5), (BYTE)(i * 3), (BYTE)(255 - i), 0};
  WORD lookupWant[256] = {};
  GxBuildLookup565(lookupWant, entries, 256);

  struct Kind {
    int display, source;
    UINT (*value)(int, int);
  } kinds[] = {{16, 16, Value16}, {16, 8, Value8}, {16, 4, Value4}, {8, 8, Value8}, {8, 4, Value4}};
  for (const Kind& k : kinds) {
    Source src(12, 10, (UINT)k.source, k.value);
    for (const Block& b : blocks) {
      SCOPED_TRACE(testing::Message() << k.display << "<-" << k.source << " block " << b.x << "," << b.y << " "
                                      << b.w << "x" << b.h);
      Frame f(8, 6, k.display, k.display == 16 ? 20 : 11,
              k.display == 16 ? (kfDirect | kfDirect565) : (DWORD)kfPalette);
      // Pixels of the display start at a known value.
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) f.SetPixel(x, y, 0x11);
      WORD lookup[256];
      BOOL valid = FALSE;
      BOOL ok = k.display == 16 ? GxWrite16(f.fb(), f.d, b.x, b.y, b.w, b.h, src.s, b.sx, b.sy, lookup, &valid,
                                            entries, 256)
                                : GxWrite8(f.fb(), f.d, b.x, b.y, b.w, b.h, src.s, b.sx, b.sy);
      EXPECT_TRUE(ok);
      EXPECT_TRUE(f.GuardsIntact());
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
          const bool inside = x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h;
          UINT want = 0x11;
          if (inside) {
            const UINT v = k.value(b.sx + x - b.x, b.sy + y - b.y);
            want = k.display == 8 ? v : k.source == 16 ? GxPixel555To565(v) : lookupWant[v];
          }
          ASSERT_EQ(f.Pixel(x, y), want) << x << "," << y;
        }
    }
  }
}

// The 16-bit writer's row conversion for every row length up to past four
// 512-bit steps (and so past four 256-bit ones): each pixel converted, none
// written past the row. The rows begin at odd pixels of a wide display.
TEST(GxOutput, RowsOfEveryLengthConvert) {
  auto value = [](int x, int y) { return (UINT)((x * 0x9E37u + y * 0x79B9u) & 0xFFFF); };
  Source src(160, 3, 16, value);
  for (int w = 1; w <= 140; ++w) {
    SCOPED_TRACE(testing::Message() << "row of " << w);
    Frame f(150, 2, 16, 310, kfDirect | kfDirect565);
    WORD lookup[256];
    BOOL valid = FALSE;
    ASSERT_TRUE(GxWrite16(f.fb(), f.d, 3, 1, w, 1, src.s, 5, 2, lookup, &valid, NULL, 0));
    EXPECT_TRUE(f.GuardsIntact());
    for (int x = 0; x < 150; ++x) {
      const bool inside = x >= 3 && x < 3 + w;
      ASSERT_EQ(f.Pixel(x, 1), inside ? GxPixel555To565(value(x + 2, 2)) : (UINT)((kGuard << 8) | kGuard)) << x;
      ASSERT_EQ(f.Pixel(x, 0), (UINT)((kGuard << 8) | kGuard)) << x;
    }
  }
}

TEST(GxOutput, WritersRefuseFormatsTheyCannotWrite) {
  Source s16(4, 4, 16, Value16), s8(4, 4, 8, Value8), s1(4, 4, 4, Value4);
  s1.s.bpp = 1;
  WORD lookup[256];
  BOOL valid = FALSE;
  PALETTEENTRY entries[256] = {};
  Frame f8(8, 6, 8, 8, kfPalette), f8direct(8, 6, 8, 8, kfDirect);
  Frame f16(8, 6, 16, 16, kfDirect | kfDirect565), f16other(8, 6, 16, 16, kfDirect | kfDirect555);
  EXPECT_FALSE(GxWrite8(f8.fb(), f8.d, 0, 0, 4, 4, s16.s, 0, 0));       // no 16-bit sources on a palette display
  EXPECT_FALSE(GxWrite8(f8direct.fb(), f8direct.d, 0, 0, 4, 4, s8.s, 0, 0));  // not a palette display
  EXPECT_FALSE(GxWrite16(f16other.fb(), f16other.d, 0, 0, 4, 4, s16.s, 0, 0, lookup, &valid, entries, 256));
  EXPECT_FALSE(GxWrite16(f16.fb(), f16.d, 0, 0, 4, 4, s1.s, 0, 0, lookup, &valid, entries, 256));
  for (Frame* f : {&f8, &f8direct, &f16, &f16other})
    for (BYTE b : f->mem) ASSERT_EQ(b, kGuard);
}

// The palette lookup is built at the first write that needs it and kept
// until it is marked invalid.
TEST(GxOutput, TheLookupFollowsThePaletteOnlyWhenMarkedInvalid) {
  Source src(2, 1, 8, [](int x, int) -> UINT { return (UINT)x; });
  PALETTEENTRY entries[2] = {{255, 0, 0, 0}, {0, 0, 255, 0}};
  WORD lookup[256];
  BOOL valid = FALSE;
  Frame f(2, 1, 16, 4, kfDirect | kfDirect565);
  ASSERT_TRUE(GxWrite16(f.fb(), f.d, 0, 0, 2, 1, src.s, 0, 0, lookup, &valid, entries, 2));
  EXPECT_TRUE(valid);
  EXPECT_EQ(f.Pixel(0, 0), 0xF800u);
  entries[0] = PALETTEENTRY{0, 255, 0, 0};
  GxWrite16(f.fb(), f.d, 0, 0, 2, 1, src.s, 0, 0, lookup, &valid, entries, 2);
  EXPECT_EQ(f.Pixel(0, 0), 0xF800u);
  valid = FALSE;
  GxWrite16(f.fb(), f.d, 0, 0, 2, 1, src.s, 0, 0, lookup, &valid, entries, 2);
  EXPECT_EQ(f.Pixel(0, 0), 0x07E0u);
  EXPECT_EQ(f.Pixel(1, 0), 0x001Fu);
}

// Scrolling moves the box's picture by (dx, dy) inside the box (cut to the
// display) and leaves the uncovered strips and everything else alone.
TEST(GxOutput, ScrollMovesThePictureInsideTheBox) {
  struct {
    tagRECT box;
    int dx, dy;
  } cases[] = {{{1, 1, 9, 7}, 0, 2},  {{1, 1, 9, 7}, 0, -2},  {{1, 1, 9, 7}, 3, 0},  {{1, 1, 9, 7}, -3, 0},
               {{1, 1, 9, 7}, 2, -1}, {{1, 1, 9, 7}, -1, 3},  {{-4, -4, 20, 20}, 1, 1}, {{1, 1, 9, 7}, 0, 6},
               {{1, 1, 9, 7}, 9, 0},  {{30, 30, 40, 40}, 1, 1}};
  for (int bpp : {8, 16}) {
    for (auto& c : cases) {
      SCOPED_TRACE(testing::Message() << bpp << " box " << c.box.left << "," << c.box.top << " by " << c.dx << ","
                                      << c.dy);
      Frame f(10, 8, bpp, bpp == 16 ? 22 : 12, bpp == 16 ? kfDirect565 : (DWORD)kfPalette);
      auto v = [](int x, int y) -> UINT { return (UINT)(y * 10 + x + 1); };
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) f.SetPixel(x, y, v(x, y));
      ASSERT_TRUE(GxScroll(f.fb(), f.d, c.box, c.dx, c.dy));
      EXPECT_TRUE(f.GuardsIntact());
      tagRECT b;
      const tagRECT screen = {0, 0, 10, 8};
      const bool any = BoxIntersect(b, c.box, screen);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
          UINT want = v(x, y);
          if (any && BoxHas(b, x, y) && BoxHas(b, x - c.dx, y - c.dy)) want = v(x - c.dx, y - c.dy);
          ASSERT_EQ(f.Pixel(x, y), want) << x << "," << y;
        }
    }
  }
  Frame f(4, 4, 32, 16, 0);
  EXPECT_FALSE(GxScroll(f.fb(), f.d, tagRECT{0, 0, 4, 4}, 1, 0));
}

}  // namespace
