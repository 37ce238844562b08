// GDI objects: stock objects, selection and deletion, DIB section layout,
// descriptions, palettes and colour matching.
#include <gtest/gtest.h>

#include <cstdlib>

#include <vt/testing.h>
#include "test_gdi_support.h"

using gditest::Depth;
using gditest::Dib;

namespace {

TEST(GdiObjects, StockObjectsAreNeverDeleted) {
  for (int i : {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN, BLACK_PEN, NULL_PEN, SYSTEM_FONT, DEFAULT_PALETTE}) {
    HGDIOBJ o = GetStockObject(i);
    ASSERT_NE(o, nullptr) << i;
    // A stock object is shared: each request gives the same handle, so a deletion would take it
    // from every other user.
    EXPECT_EQ(GetStockObject(i), o);
    EXPECT_FALSE(DeleteObject(o)) << i;
  }
  LOGBRUSH lb;
  // GetObjectW answers the number of bytes it filled in, which also shows that the handle was
  // known as an object of this type.
  ASSERT_EQ(GetObjectW(GetStockObject(NULL_BRUSH), sizeof(lb), &lb), int(sizeof(LOGBRUSH)));
  EXPECT_EQ(lb.lbStyle, UINT(BS_NULL));
  LOGFONTW lf;
  ASSERT_EQ(GetObjectW(GetStockObject(SYSTEM_FONT), sizeof(lf), &lf), int(sizeof(LOGFONTW)));
  EXPECT_NE(lf.lfFaceName[0], 0);
  // A number that names no stock object gives null.
  EXPECT_EQ(GetStockObject(99), nullptr);
  EXPECT_FALSE(DeleteObject(nullptr));
  int junk = 0;
  EXPECT_FALSE(DeleteObject(&junk));  // not a handle: refused, no crash
}

TEST(GdiObjects, SelectAnswersThePreviousObjectAndSelectedObjectsStay) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(1, 2, 3));
  HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
  LOGFONTW lf = {};
  lf.lfHeight = -12;
  HFONT font = CreateFontIndirectW(&lf);
  // A new DC starts out with the stock objects, so these are what the first selections give back.
  EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(dc, font), GetStockObject(SYSTEM_FONT));
  // Deleting what a DC holds is refused.
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(brush));
  EXPECT_FALSE(DeleteObject(font));
  LOGPEN lp;
  // The refused deletion must not have harmed the pen: its width and colour can still be read.
  ASSERT_EQ(GetObjectW(pen, sizeof(lp), &lp), int(sizeof(LOGPEN)));
  EXPECT_EQ(lp.lopnWidth.x, 2);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  // Putting the stock objects back takes the test's own ones out of the DC, and only then can they
  // be deleted.
  EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), pen);
  EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_BRUSH)), brush);
  EXPECT_EQ(SelectObject(dc, GetStockObject(SYSTEM_FONT)), font);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(font));
  EXPECT_FALSE(DeleteObject(font));  // gone
  // A deleted handle is refused here too, and the DC keeps the font it has.
  EXPECT_EQ(SelectObject(dc, font), nullptr);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));
}

TEST(GdiObjects, BitmapLivesInOneDCAtATime) {
  Dib a(4, 4, Depth::Index8);
  HDC other = CreateCompatibleDC(nullptr);
  // The bitmap is already selected in the Dib's own DC, so a second DC gets null instead of its
  // previous bitmap.
  EXPECT_EQ(SelectObject(other, a.bitmap()), nullptr);
  EXPECT_FALSE(DeleteObject(a.bitmap()));
  EXPECT_TRUE(DeleteDC(other));
}

TEST(GdiObjects, DibSectionLayout) {
  struct Case {
    int width;
    Depth depth;
    bool topDown;
    int stride;
  };
  // Rows are padded to a multiple of 4 bytes: 5 pixels of 8 bits take 8, 5 pixels of 16 bits take
  // 12 instead of 10, and 6 of them fill 12 exactly.
  const Case cases[] = {{5, Depth::Index8, false, 8}, {5, Depth::Index8, true, 8}, {5, Depth::Rgb555, false, 12},
                        {6, Depth::Rgb565, true, 12}, {4, Depth::Index8, false, 4}};
  for (const Case& c : cases) {
    Dib dib(c.width, 3, c.depth, c.topDown);
    ASSERT_NE(dib.bitmap(), nullptr);
    DIBSECTION ds;
    ASSERT_EQ(GetObjectW(dib.bitmap(), sizeof(ds), &ds), int(sizeof(DIBSECTION)));
    EXPECT_EQ(ds.dsBm.bmWidthBytes, c.stride);
    EXPECT_EQ(ds.dsBm.bmHeight, 3);
    EXPECT_EQ(ds.dsBm.bmBits, dib.bits());
    // Only the header keeps the sign that tells the order of the rows; bmHeight above is positive
    // either way.
    EXPECT_EQ(ds.dsBmih.biHeight, c.topDown ? -3 : 3);
    EXPECT_EQ(ds.dsBmih.biSizeImage, DWORD(3 * c.stride));
    if (c.depth != Depth::Index8) {
      // Entry 1 is the mask for green, the one whose width differs: 5 bits in 0x03E0 and 6 in
      // 0x07E0.
      EXPECT_EQ(ds.dsBitfields[1], c.depth == Depth::Rgb555 ? 0x03E0u : 0x07E0u);
    }
    BITMAP bm;
    // The same handle also answers the shorter BITMAP when the given size asks for that.
    ASSERT_EQ(GetObjectW(dib.bitmap(), sizeof(bm), &bm), int(sizeof(BITMAP)));
    // The top-left pixel is the last row in memory when the rows go bottom-up.
    std::memset(dib.bits(), 0, size_t(3 * c.stride));
    RECT px = {0, 0, 1, 1};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dib.dc(), &px, red);
    DeleteObject(red);
    int row = c.topDown ? 0 : 2;
    // Both bytes are looked at because pure red in 16 bits has a low byte of 0. In an 8-bit
    // section the second byte is the next pixel, which was cleared.
    EXPECT_NE(dib.bits()[row * c.stride] | dib.bits()[row * c.stride + 1], 0) << c.width << " top-down " << c.topDown;
  }
}

TEST(GdiObjects, UnsupportedDibSectionsAreRefused) {
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 4;
  bi.bmiHeader.biHeight = 4;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  // Starts as a valid address, so that the null expected below must have been written by the
  // failed call.
  void* bits = &bi;
  EXPECT_EQ(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  // The three colour masks have to follow the header directly in memory, which is why both stand
  // in one struct. These describe 4 bits for each colour, which is neither of the two 16-bit
  // layouts.
  struct {
    BITMAPINFOHEADER h;
    DWORD masks[3];
  } odd = {bi.bmiHeader, {0xF00, 0xF0, 0xF}};
  odd.h.biBitCount = 16;
  odd.h.biCompression = BI_BITFIELDS;
  EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&odd), DIB_RGB_COLORS, &bits, nullptr, 0),
            nullptr);
  bi.bmiHeader.biBitCount = 8;
  // The depth is one that works elsewhere, so the width of 0 is the only reason left for the
  // refusal.
  bi.bmiHeader.biWidth = 0;
  EXPECT_EQ(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

TEST(GdiPalette, ColourMatchedToTheNearestIndex) {
  // Laid out like a LOGPALETTE, which declares only one entry, with room for all four.
  struct {
    WORD version, count;
    PALETTEENTRY e[4];
  } lp = {0x300, 4, {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 0, 200, 0}, {128, 128, 128, 0}}};
  HPALETTE pal = CreatePalette(reinterpret_cast<LOGPALETTE*>(&lp));
  ASSERT_NE(pal, nullptr);
  struct Case {
    COLORREF c;
    UINT index;
  };
  // Nearest means the smallest distance over the three parts: (100, 110, 120) differs from the
  // grey by 28, 18 and 8, far less than from black.
  const Case cases[] = {{RGB(250, 10, 10), 1}, {RGB(0, 0, 255), 2}, {RGB(100, 110, 120), 3}, {RGB(20, 20, 20), 0}};
  for (const Case& c : cases) EXPECT_EQ(GetNearestPaletteIndex(pal, c.c), c.index) << std::hex << c.c;

  // An 8-bit section whose table holds indices into the DC's palette.
  HDC dc = CreateCompatibleDC(nullptr);
  // The palette has to be in the DC before the section is made, because the section's table refers
  // to it.
  EXPECT_EQ(SelectPalette(dc, pal, FALSE), GetStockObject(DEFAULT_PALETTE));
  std::vector<BYTE> block(sizeof(BITMAPINFOHEADER) + 4 * sizeof(WORD));
  BITMAPINFO* bi = reinterpret_cast<BITMAPINFO*>(block.data());
  bi->bmiHeader = {sizeof(BITMAPINFOHEADER), 4, 1, 1, 8, BI_RGB, 0, 0, 0, 4, 0};
  // The table turns the palette round: entry 0 is the grey, 1 the blue, 2 the red and 3 the black.
  // An index into the palette and one into the table therefore differ and cannot be mixed up
  // unnoticed.
  WORD idx[4] = {3, 2, 1, 0};
  std::memcpy(block.data() + sizeof(BITMAPINFOHEADER), idx, sizeof(idx));
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(dc, bi, DIB_PAL_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bmp, nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  RGBQUAD table[4];
  ASSERT_EQ(GetDIBColorTable(dc, 0, 4, table), 4u);
  EXPECT_EQ(table[0].rgbRed, 128);
  EXPECT_EQ(table[1].rgbBlue, 200);
  EXPECT_EQ(table[2].rgbRed, 255);
  // A colour drawn on it takes the nearest entry of its table.
  HBRUSH b = CreateSolidBrush(RGB(230, 30, 30));
  RECT r = {0, 0, 4, 1};
  FillRect(dc, &r, b);
  // The brush colour is closest to the red, which is entry 2 of the table although it is entry 1
  // of the palette.
  EXPECT_EQ(static_cast<BYTE*>(bits)[0], 2);
  HBRUSH byIndex = CreateSolidBrush(PALETTEINDEX(2));  // blue in the DC's palette
  FillRect(dc, &r, byIndex);
  // The palette's entry 2 is first turned into its colour and then looked up in the table, where
  // the blue is entry 1; the number 2 must not be written as it is.
  EXPECT_EQ(static_cast<BYTE*>(bits)[0], 1);
  RGBQUAD green = {0, 255, 0, 0};
  // Replaces the black in entry 3 and answers the number of entries set. The next fill has to see
  // the new table.
  EXPECT_EQ(SetDIBColorTable(dc, 3, 1, &green), 1u);
  HBRUSH g = CreateSolidBrush(RGB(0, 240, 0));
  FillRect(dc, &r, g);
  EXPECT_EQ(static_cast<BYTE*>(bits)[0], 3);
  EXPECT_FALSE(DeleteObject(pal));  // selected
  // The bitmap and the palette have to leave the DC before they can be deleted. The brushes were
  // only passed to FillRect and never selected, so they are free already.
  SelectObject(dc, old);
  SelectPalette(dc, reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  EXPECT_TRUE(DeleteObject(bmp));
  EXPECT_TRUE(DeleteObject(pal));
  for (HBRUSH x : {b, byIndex, g}) EXPECT_TRUE(DeleteObject(x));
  DeleteDC(dc);
}

// Checks of the 8-bit screen; answers the number of failures.
int CheckEightBitScreen() {
  // Failures are counted and printed instead of using the test macros, because the parent process
  // sees only the exit code that this number becomes.
  int bad = 0;
  auto check = [&](bool ok, const char* what) {
    if (!ok) {
      fprintf(stderr, "failed: %s\n", what);
      ++bad;
    }
  };
  HDC screen = GetDC(nullptr);
  check(GetDeviceCaps(screen, BITSPIXEL) == 8, "8 bits");
  check((GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) != 0, "RC_PALETTE");
  check(GetDeviceCaps(screen, SIZEPALETTE) == 256, "SIZEPALETTE");
  // The 20 static colours, 10 at each end of the system palette: entries 0 to 9 and 246 to 255.
  check(GetDeviceCaps(screen, NUMCOLORS) == 20, "NUMCOLORS");
  PALETTEENTRY sys[256];
  check(GetSystemPaletteEntries(screen, 0, 256, sys) == 256, "system entries");
  check(sys[1].peRed == 128 && sys[1].peGreen == 0, "static 1 dark red");
  check(sys[249].peRed == 255 && sys[249].peGreen == 0, "static 249 red");
  check(sys[255].peRed == 255 && sys[255].peBlue == 255, "static 255 white");
  // A palette built around the static colours, a ramp between them.
  std::vector<BYTE> block(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
  LOGPALETTE* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 256;
  // Entry i is (i, 0, 255 - i), so each one differs from its neighbours; the static colours then
  // go over both ends.
  for (int i = 0; i < 256; ++i) lp->palPalEntry[i] = PALETTEENTRY{BYTE(i), 0, BYTE(255 - i), 0};
  for (int i = 0; i < 10; ++i) lp->palPalEntry[i] = sys[i];
  for (int i = 246; i < 256; ++i) lp->palPalEntry[i] = sys[i];
  HPALETTE pal = CreatePalette(lp);
  SelectPalette(screen, pal, FALSE);
  // 256 entries less the 20 static ones, which this palette holds in their own places, leave 236
  // to change.
  check(RealizePalette(screen) == 236, "236 entries changed");
  check(RealizePalette(screen) == 0, "nothing changes the second time");
  GetSystemPaletteEntries(screen, 0, 256, sys);
  // Red 100 and blue 255 - 100 = 155 show that the ramp went into the system palette at its own
  // index.
  check(sys[100].peRed == 100 && sys[100].peBlue == 155, "entry 100 is the palette's");
  HBRUSH b = CreateSolidBrush(RGB(101, 0, 153));
  RECT r = {0, 0, 4, 4};
  FillRect(screen, &r, b);
  // Entries 101 (101, 0, 154) and 102 (102, 0, 153) are equally near to the brush colour, one step
  // away each; the lower index is expected.
  check(vt::GetScreen().bits[0] == 101, "drawn colour has its own index");
  return bad;
}

// The 8-bit screen runs in a fresh process, where the display is configured
// before anything uses it.
TEST(GdiPalette, RealizingOnAnEightBitScreenSetsTheSystemPalette) {
  ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
  // Width, height and bits of the display. It is set before the child starts, because the
  // threadsafe style runs the program anew and the child inherits the environment.
  setenv("VANTOREL_DISPLAY", "64x48x8", 1);
  // The number of failed checks becomes the exit code, so 0 means that each of them held.
  EXPECT_EXIT(exit(CheckEightBitScreen()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
