// BitBlt between formats, clipping, saved states, ScrollDC and window DCs.
#include <gtest/gtest.h>

#include <vt/testing.h>
#include "test_gdi_support.h"

using gditest::Depth;
using gditest::Dib;
using gditest::Rows;

namespace {

// Colours are checked as raw 16-bit values. For 0x4210 each part is 16 of 31: red and blue stay
// 16, while green becomes 16 * 2 + 1 = 33 of 63, which makes 0x8430.
TEST(GdiBlit, Converts555To565AndIndexedTo16) {
  struct Case {
    uint16_t in, out;
  };
  // Green gains a bit that repeats its top bit; the flag bit 15 is dropped.
  const Case cases[] = {{0x7FFF, 0xFFFF}, {0x7C00, 0xF800}, {0x03E0, 0x07E0}, {0x001F, 0x001F},
                        {0x0200, 0x0420}, {0x8000, 0x0000}, {0x4210, 0x8430}, {0xFC1F, 0xF81F}};
  const int n = int(sizeof(cases) / sizeof(cases[0]));
  Dib src(n, 1, Depth::Rgb555), dst(n, 1, Depth::Rgb565);
  for (int i = 0; i < n; ++i) src.Set(i, 0, cases[i].in);
  ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, n, 1, src.dc(), 0, 0, SRCCOPY));
  for (int i = 0; i < n; ++i) EXPECT_EQ(dst.At(i, 0), cases[i].out) << "source " << std::hex << cases[i].in;

  // 8 bits through the colour table: white, black, red, green, blue, grey.
  Dib idx(6, 1, Depth::Index8), wide(6, 1, Depth::Rgb565);
  for (int i = 0; i < 6; ++i) idx.Set(i, 0, uint32_t(i));
  ASSERT_TRUE(BitBlt(wide.dc(), 0, 0, 6, 1, idx.dc(), 0, 0, SRCCOPY));
  // The grey has a green of 32, not the 33 that a 5-bit green of 16 becomes above: a table colour
  // is cut from 8 bits straight to 6.
  const uint32_t expect[] = {0xFFFF, 0x0000, 0xF800, 0x07E0, 0x001F, 0x8410};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(wide.At(i, 0), expect[i]) << "index " << i;

  // Between two colour tables each colour goes to the nearest entry.
  Dib other(6, 1, Depth::Index8, false, {{255, 0, 0, 0}, {0, 0, 250, 0}, {250, 250, 250, 0}, {10, 10, 10, 0}});
  ASSERT_TRUE(BitBlt(other.dc(), 0, 0, 6, 1, idx.dc(), 0, 0, SRCCOPY));
  // The table is written blue first, so its entries are blue, red, near white and near black. Pure
  // green has no close relative and goes to near black, with a squared distance of 60225 against
  // 125025 for near white; the grey also lies a little closer to near black.
  EXPECT_EQ(other.Art({{0, 'b'}, {1, 'r'}, {2, 'w'}, {3, 'k'}}), "wkrkbk\n");
}

// A block that sticks out is no error: the call succeeds and copies only the pixels that exist on
// both sides.
TEST(GdiBlit, BlitIsCutToSourceAndDestination) {
  Dib src(4, 4, Depth::Index8), dst(6, 6, Depth::Index8);
  src.Clear(2);
  dst.Clear(0);
  // Half of the block lies outside the source, a part outside the destination.
  ASSERT_TRUE(BitBlt(dst.dc(), 3, -1, 4, 4, src.dc(), 2, 0, SRCCOPY));
  // Of the 4 columns from source column 2 only two exist, and they land in columns 3 and 4. The
  // first of the 4 rows would fall on row -1, so rows 0 to 2 are drawn.
  EXPECT_EQ(dst.Art({{0, '.'}, {2, 'o'}}), Rows({"...oo.", "...oo.", "...oo.", "......", "......", "......"}));
  // The address of something that is no DC is refused as a handle, and so is a raster operation
  // other than SRCCOPY on the next line.
  EXPECT_FALSE(BitBlt(dst.dc(), 0, 0, 1, 1, reinterpret_cast<HDC>(&src), 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 0x00EE0086));
}

TEST(GdiClip, ExcludedRectangleAfterViewportMove) {
  Dib dib(12, 6, Depth::Index8);
  dib.Clear(0);
  HDC dc = dib.dc();
  POINT old;
  ASSERT_TRUE(SetViewportOrgEx(dc, 4, 2, &old));
  EXPECT_EQ(old.x, 0);
  // Logical (0, 0, 3, 2) is device (4, 2, 7, 4).
  EXPECT_EQ(ExcludeClipRect(dc, 0, 0, 3, 2), COMPLEXREGION);
  RECT box;
  // The box is answered in logical coordinates: device (0, 0, 12, 6) less the origin (4, 2). The
  // hole does not make it smaller; only the answer COMPLEXREGION tells of it.
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, -4);
  EXPECT_EQ(box.top, -2);
  EXPECT_EQ(box.right, 8);
  EXPECT_EQ(box.bottom, 4);
  RECT all = {-4, -2, 8, 4};
  FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(dib.Art({{0, '.'}, {1, '#'}}), Rows({"############",  //
                                                "############",  //
                                                "####...#####",  //
                                                "####...#####",  //
                                                "############",  //
                                                "############"}));
  // The intersection is taken in logical coordinates too.
  dib.Clear(0);
  // Logical (-3, -1, 1, 1) is device (1, 1, 5, 3). The hole excluded before still counts, so
  // column 4 is missing in row 2 but not in row 1.
  EXPECT_EQ(IntersectClipRect(dc, -3, -1, 1, 1), COMPLEXREGION);
  FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(dib.Art({{0, '.'}, {1, '#'}}), Rows({"............",  //
                                                ".####.......",  //
                                                ".###........",  //
                                                "............",  //
                                                "............",  //
                                                "............"}));
  // A null region drops the whole clip, hole included. The viewport origin is no part of it, so
  // the box still starts at -4.
  EXPECT_EQ(SelectClipRgn(dc, nullptr), SIMPLEREGION);
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, -4);
  EXPECT_EQ(box.right, 8);
}

TEST(GdiClip, SaveAndRestoreNestTheClip) {
  Dib dib(8, 8, Depth::Index8);
  HDC dc = dib.dc();
  RECT box;
  // SaveDC answers the number of the saved state, counted from 1, which RestoreDC takes.
  EXPECT_EQ(SaveDC(dc), 1);
  IntersectClipRect(dc, 2, 2, 6, 6);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ firstPen = SelectObject(dc, pen);
  // State 2 holds the clip (2, 2, 6, 6), the red pen and the origin (0, 0); the changes below have
  // to be undone together.
  EXPECT_EQ(SaveDC(dc), 2);
  ExcludeClipRect(dc, 2, 2, 4, 4);
  SetViewportOrgEx(dc, 1, 1, nullptr);
  EXPECT_EQ(SaveDC(dc), 3);
  // With three states saved neither 4 nor 0 names one. Both are refused and must leave the stack
  // alone, or the next restore would land elsewhere.
  EXPECT_FALSE(RestoreDC(dc, 4));
  EXPECT_FALSE(RestoreDC(dc, 0));
  ASSERT_TRUE(RestoreDC(dc, -2));  // back to the state saved second
  GetClipBox(dc, &box);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.right, 6);
  // The kind has to be simple again: the excluded corner would leave the box as it is but show
  // here.
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  POINT org;
  GetViewportOrgEx(dc, &org);
  EXPECT_EQ(org.x, 0);
  // Still selected (in the current state): deleting it is refused.
  EXPECT_FALSE(DeleteObject(pen));
  // The restore to state 2 took states 2 and 3 off the stack, so state 1 is still there to go back
  // to.
  ASSERT_TRUE(RestoreDC(dc, 1));
  GetClipBox(dc, &box);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 8);
  EXPECT_FALSE(RestoreDC(dc, 1));  // nothing saved any more
  // State 1 was saved before the red pen was selected, so the first pen is already back; that is
  // what frees the red one for deletion.
  EXPECT_EQ(SelectObject(dc, firstPen), firstPen);
  EXPECT_TRUE(DeleteObject(pen));
}

// The same rectangle serves as the block and as the clip, so pixels outside it neither move nor
// are drawn over.
TEST(GdiScroll, ScrollDCMovesTheBlockAndReportsTheUncoveredPart) {
  struct Case {
    int dx, dy;
    const char* art;
    RECT update;
  };
  // Each letter is one pixel's index. With dx = -2 the third row's "rstuvw" becomes "tuvwvw": four
  // pixels move left, and the last two keep their old values and are reported as columns 5 and 6
  // of the update.
  const Case cases[] = {
      {-2, 0, "abcdefgh\nijklmnop\nqtuvwvwx\nyBCDEDEF\nGJKLMLMN\nOPQRSTUV\n", {5, 2, 7, 5}},
      {0, 1, "abcdefgh\nijklmnop\nqrstuvwx\nyrstuvwF\nGzABCDEN\nOPQRSTUV\n", {1, 2, 7, 3}},
  };
  for (const Case& c : cases) {
    // All 64 entries have the same colour, so a copy that matched colours instead of moving the
    // indices themselves would spoil the picture.
    Dib dib(8, 6, Depth::Index8, false, std::vector<RGBQUAD>(64, RGBQUAD{1, 2, 3, 0}));
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) dib.Set(x, y, uint32_t(y * 8 + x));
    std::map<uint32_t, char> chars;
    const char* names = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+/";
    for (uint32_t i = 0; i < 48; ++i) chars[i] = names[i];
    RECT r = {1, 2, 7, 5}, update;
    ASSERT_TRUE(ScrollDC(dib.dc(), c.dx, c.dy, &r, &r, nullptr, &update));
    EXPECT_EQ(dib.Art(chars), c.art) << c.dx << "," << c.dy;
    EXPECT_EQ(update.left, c.update.left);
    EXPECT_EQ(update.top, c.update.top);
    EXPECT_EQ(update.right, c.update.right);
    EXPECT_EQ(update.bottom, c.update.bottom);
  }
}

TEST(GdiWindowDC, DrawingOnTheScreenMarksItChanged) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  RECT dirty;
  // Taking the changed area also clears it, so what earlier drawing left does not mix with the
  // rectangle filled next.
  vt::ScreenTakeDirty(&dirty);
  RECT r = {10, 20, 30, 25};
  ASSERT_TRUE(FillRect(screen, &r, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))));
  ASSERT_TRUE(vt::ScreenTakeDirty(&dirty));
  EXPECT_EQ(dirty.left, 10);
  EXPECT_EQ(dirty.top, 20);
  EXPECT_EQ(dirty.right, 30);
  EXPECT_EQ(dirty.bottom, 25);
  // Read the screen back through a blit into a 5-6-5 section.
  Dib back(4, 1, Depth::Rgb565);
  ASSERT_TRUE(BitBlt(back.dc(), 0, 0, 4, 1, screen, 8, 22, SRCCOPY));
  // The blit starts at screen column 8, so pixel 2 is column 10, the first one inside the white
  // rectangle.
  EXPECT_EQ(back.At(2, 0), 0xFFFFu);
  EXPECT_EQ(back.At(3, 0), 0xFFFFu);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), vt::GetScreen().width);
  EXPECT_EQ(GetDeviceCaps(screen, VERTRES), vt::GetScreen().height);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

}  // namespace
