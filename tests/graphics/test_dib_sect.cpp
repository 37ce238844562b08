// The DIB section: its pixels are the surface's, visible to GDI and back;
// rebuilds clear them; palettes give the colour table of 8-bit sections.
#include <gtest/gtest.h>

#include "dib_model.h"
#include <quarrin/dib_pal.h>
#include <quarrin/dib_sect.h>

using namespace dibmodel;

namespace {

class DibSect : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_ = GetDC(NULL);
    ASSERT_NE(screen_, nullptr);
  }
  void TearDown() override { ReleaseDC(NULL, screen_); }
  HDC screen_ = NULL;
};

}  // namespace

TEST_F(DibSect, InitBuildsAClearedSectionAroundTheOrigin) {
  CDibSect s;
  ASSERT_TRUE(s.Init(screen_, 8, 6, 16));
  ASSERT_NE(s.surface, nullptr);
  EXPECT_NE(s.section, nullptr);
  EXPECT_EQ(s.origin.x, -4);
  EXPECT_EQ(s.origin.y, -3);
  EXPECT_EQ(s.bounds.left, -4);
  EXPECT_EQ(s.bounds.bottom, 3);
  EXPECT_EQ(s.surface->bpp, 16);
  EXPECT_EQ(s.GetStride(), 16u);
  EXPECT_EQ(s.GetHeight(), 6u);
  EXPECT_TRUE(Pixels(s) == Image(8, 6, 16, 0));
}

TEST_F(DibSect, PixelsAreSharedWithGdi) {
  CDibSect s, copy;
  ASSERT_TRUE(s.Init(screen_, 8, 6, 16));
  ASSERT_TRUE(copy.Init(screen_, 8, 6, 16));

  // GDI draws, the surface sees it (rows top-down for GDI, bottom-up in memory).
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT r = {1, 1, 3, 2};
  FillRect(s.dc, &r, red);
  DeleteObject(red);
  Image got = Pixels(s);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 1 && x < 3 && y == 1;
      EXPECT_EQ(got.at(x, y) & 0x7FFF, inside ? 0x7C00u : 0u) << x << "," << y;
    }

  // The surface draws, GDI copies it into another section.
  s.DibSet(4, 3, 2, 2, 0x83E0);
  TestDib sprite = MakeDib(Image(2, 2, 16, 0x801F));
  sprite.dib->DibBlt(&s, 0, 4, 0, 0, 2, 2, 0, DROP_TRANSPARENT);
  ASSERT_TRUE(BitBlt(copy.dc, 0, 0, 8, 6, s.dc, 0, 0, SRCCOPY));
  got = Pixels(copy);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      uint32_t expect = 0;
      if (x >= 1 && x < 3 && y == 1) expect = 0x7C00;
      if (x >= 4 && x < 6 && y >= 3 && y < 5) expect = 0x03E0;
      if (x < 2 && y >= 4) expect = 0x001F;
      EXPECT_EQ(got.at(x, y) & 0x7FFF, expect) << x << "," << y;
    }
}

TEST_F(DibSect, RebuildsClearThePixelsAndNoOpsKeepThem) {
  CDibSect s;
  ASSERT_TRUE(s.Init(screen_, 8, 6, 16));
  s.DibSet(nullptr, 0x8421);
  HBITMAP before = s.section;
  EXPECT_TRUE(s.Resize(8, 6));  // unchanged: no rebuild
  EXPECT_TRUE(s.ChangeColorDepth(16));
  CDibPal pal(nullptr, 16);
  s.SetPalette(&pal);  // 16 bpp: nothing
  EXPECT_EQ(s.section, before);
  EXPECT_TRUE(Pixels(s) == Image(8, 6, 16, 0x8421));

  ASSERT_TRUE(s.Resize(10, 4));
  EXPECT_EQ(s.surface->width, 10);
  EXPECT_EQ(s.origin.x, -5);
  EXPECT_EQ(s.origin.y, -2);
  EXPECT_TRUE(Pixels(s) == Image(10, 4, 16, 0));

  ASSERT_TRUE(s.ChangeColorDepth(8));
  EXPECT_EQ(s.surface->bpp, 8);
  EXPECT_EQ(s.GetStride(), 12u);
  EXPECT_TRUE(Pixels(s) == Image(10, 4, 8, 0));

  // A size the platform cannot make leaves neither section nor surface.
  EXPECT_FALSE(s.Resize(0, 4));
  EXPECT_EQ(s.section, nullptr);
  EXPECT_EQ(s.surface, nullptr);
  ASSERT_TRUE(s.Resize(4, 4));
  EXPECT_NE(s.surface, nullptr);
}

// An 8-bit section on a device without a palette takes the palette's colours
// as its colour table, which GDI uses when it copies the indices out.
TEST_F(DibSect, EightBitSectionShowsItsPaletteColours) {
  if (GetDeviceCaps(screen_, RASTERCAPS) & RC_PALETTE) GTEST_SKIP() << "the display is palette-based";
  CDibSect s, out;
  ASSERT_TRUE(s.Init(screen_, 4, 2, 8));
  ASSERT_TRUE(out.Init(screen_, 4, 2, 16));
  const PALETTEENTRY entries[3] = {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 0, 255, 0}};
  CDibPal pal(entries, 3);
  s.SetPalette(&pal);
  EXPECT_EQ(s.colorUsage, UINT(DIB_RGB_COLORS));
  EXPECT_EQ(s.palette, nullptr);
  ASSERT_NE(s.surface, nullptr);
  s.DibSet(0, 0, 2, 2, 1);
  s.DibSet(2, 0, 2, 2, 2);
  ASSERT_TRUE(BitBlt(out.dc, 0, 0, 4, 2, s.dc, 0, 0, SRCCOPY));
  const Image got = Pixels(out);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(got.at(x, y) & 0x7FFF, x < 2 ? 0x7C00u : 0x001Fu) << x << "," << y;
}
