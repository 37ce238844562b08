// Tiled bitmaps: grid bounds, cell placement, redraw rectangles, mirrored
// drawing and hit tests that follow the drawing.
#include <gtest/gtest.h>

#include <random>

#include "dib_model.h"
#include <quarrin/dib_tile.h>

using namespace dibmodel;

namespace {

bool SameRect(const tagRECT& r, LONG l, LONG t, LONG rr, LONG b) {
  return r.left == l && r.top == t && r.right == rr && r.bottom == b;
}

std::unique_ptr<CDibTile> MakeTile(WORD cols, WORD rows, WORD tw, WORD th, SHORT x = 0, SHORT y = 0) {
  std::unique_ptr<CDibTile> t(new CDibTile);
  DIBTILEHDR h{cols, rows, tw, th, x, y};
  EXPECT_TRUE(t->Init(&h));
  return t;
}

}  // namespace

TEST(DibTile, GridBoundsAndCellPlacement) {
  struct Case {
    SHORT ax, ay;
    tagRECT grid;
  } const cases[] = {{0, 0, {-24, -16, 24, 16}}, {10, -5, {-14, -21, 34, 11}}};
  TestDib square = MakeDib(Image(16, 16, 8, 1));  // anchored at (0, 0)
  for (const Case& c : cases) {
    auto tile = MakeTile(3, 2, 16, 16, c.ax, c.ay);
    EXPECT_EQ(tile->count, 6u);
    EXPECT_TRUE(SameRect(tile->bounds, c.grid.left, c.grid.top, c.grid.right, c.grid.bottom));
    for (UINT cell = 0; cell < 6; ++cell) {
      ASSERT_TRUE(tile->SetDib(square.dib.get(), cell));
      const tagPOINT* pos = tile->GetDibPos(cell);
      ASSERT_NE(pos, nullptr);
      // Centred in its box: corner + (8, 8).
      EXPECT_EQ(pos->x, c.grid.left + LONG(cell % 3) * 16 + 8) << cell;
      EXPECT_EQ(pos->y, c.grid.top + LONG(cell / 3) * 16 + 8) << cell;
      const tagRECT* box = tile->GetDibBox(cell);
      EXPECT_TRUE(SameRect(*box, pos->x - 8, pos->y - 8, pos->x + 8, pos->y + 8)) << cell;
      EXPECT_EQ(tile->GetDib(cell)->surface, square.dib->surface);
    }
  }
  auto tile = MakeTile(3, 2, 16, 16);
  ASSERT_TRUE(tile->SetDib(square.dib.get(), 4));
  EXPECT_EQ(tile->GetDibPos(4)->x, 0);
  EXPECT_EQ(tile->GetDibPos(4)->y, 8);
}

TEST(DibTile, SetDibReportsTheRectangleToRedraw) {
  TestDib small = MakeDib(Image(4, 4, 8, 1));
  TestDib wide = MakeDib(Image(12, 2, 8, 2), false, false, 1, 0);
  auto tile = MakeTile(3, 2, 16, 16);
  tagRECT r = {9, 9, 9, 9};

  EXPECT_FALSE(tile->SetDib(small.dib.get(), 6, &r));  // cell = count
  EXPECT_TRUE(SameRect(r, 9, 9, 9, 9));
  EXPECT_EQ(tile->GetDib(6), nullptr);
  EXPECT_EQ(tile->GetDibBox(7), nullptr);

  EXPECT_TRUE(tile->SetDib(nullptr, 1, &r));  // empty cell emptied
  EXPECT_TRUE(SameRect(r, 0, 0, 0, 0));
  EXPECT_EQ(tile->GetDib(1), nullptr);

  EXPECT_TRUE(tile->SetDib(small.dib.get(), 1, &r));  // cell 1 centred at (0, -8)
  EXPECT_TRUE(SameRect(r, -2, -10, 2, -6));
  EXPECT_TRUE(tile->SetDib(wide.dib.get(), 1, &r));  // union of old and new: new is (-5, -9, 7, -7)
  EXPECT_TRUE(SameRect(r, -5, -10, 7, -6));
  EXPECT_TRUE(tile->SetDib(nullptr, 1, &r));  // emptied: the old copy's bounds
  EXPECT_TRUE(SameRect(r, -5, -9, 7, -7));
  EXPECT_EQ(tile->GetDib(1), nullptr);
}

namespace {

// A 3 x 2 grid of 8 x 8 cells, each member smaller than its cell and anchored
// off (0, 0) by a different amount, with random transparent pixels.
struct Grid {
  std::vector<TestDib> members;
  std::unique_ptr<CDibTile> tile;
};

Grid MakeGrid(std::mt19937& rng, bool anchoredOff) {
  Grid g;
  g.tile = MakeTile(3, 2, 8, 8);
  const POINT anchors[6] = {{1, -1}, {-2, 1}, {0, 0}, {2, 2}, {-1, -2}, {1, 0}};
  for (int c = 0; c < 6; ++c) {
    if (c == 2) continue;  // one empty cell
    const Image im = RandomImage(rng, 4, 4, 16, 40);
    g.members.push_back(MakeDib(im, c % 2 == 1, false, anchoredOff ? anchors[c].x : 0, anchoredOff ? anchors[c].y : 0));
    EXPECT_TRUE(g.tile->SetDib(g.members.back().dib.get(), UINT(c)));
  }
  return g;
}

Image DrawTile(const CDibTile& tile, UINT flip) {
  auto dst = MakeTarget(Image(24, 16, 16, 0));  // bounds (-12, -8, 12, 8), the grid's
  tagRECT b;
  tile.GetBounds(b, flip);
  tile.DibBlt(dst.get(), b.left, b.top, b, WORD(flip), DROP_TRANSPARENT);
  return Pixels(*dst);
}

Image Mirror(const Image& im, UINT flip) {
  Image out(im.w, im.h, im.bpp);
  for (int y = 0; y < im.h; ++y)
    for (int x = 0; x < im.w; ++x)
      out.at((flip & 0xFF) ? im.w - 1 - x : x, (flip & 0xFF00) ? im.h - 1 - y : y) = im.at(x, y);
  return out;
}

}  // namespace

// A mirrored tile draws as the mirror image of the plain drawing: its left
// column of cells at the right, each cell mirrored in place.
TEST(DibTile, MirroredDrawingIsTheMirrorImage) {
  std::mt19937 rng(11);
  Grid g = MakeGrid(rng, true);
  const Image plain = DrawTile(*g.tile, 0);
  for (UINT flip : {0x0001u, 0x0100u, 0x0101u}) EXPECT_TRUE(DrawTile(*g.tile, flip) == Mirror(plain, flip)) << flip;

  // Drawing part of the grid draws only that part.
  auto dst = MakeTarget(Image(24, 16, 16, 0));
  tagRECT part = {-5, -3, 6, 8};
  g.tile->DibBlt(dst.get(), part.left, part.top, part, 0, DROP_TRANSPARENT);
  const Image got = Pixels(*dst);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x) {
      const bool inside = x - 12 >= part.left && x - 12 < part.right && y - 8 >= part.top && y - 8 < part.bottom;
      EXPECT_EQ(got.at(x, y), inside ? plain.at(x, y) : 0u) << x << "," << y;
    }
}

// The hit test agrees with the drawing at every point and under every mirror,
// also for members that are not anchored at (0, 0).
TEST(DibTile, HitTestFollowsTheDrawing) {
  std::mt19937 rng(5);
  for (bool anchoredOff : {false, true}) {
    Grid g = MakeGrid(rng, anchoredOff);
    for (UINT flip : {0u, 0x0001u, 0x0100u, 0x0101u}) {
      const Image drawn = DrawTile(*g.tile, flip);
      for (int y = -9; y < 9; ++y)
        for (int x = -13; x < 13; ++x) {
          const bool inside = x >= -12 && x < 12 && y >= -8 && y < 8;
          const bool painted = inside && drawn.at(x + 12, y + 8) != 0;
          ASSERT_EQ(g.tile->GetPixel(x, y, flip) != 0, painted)
              << x << "," << y << " flip " << flip << (anchoredOff ? " anchored off" : "");
        }
    }
  }
}

TEST(DibTile, InitDropsTheOldCells) {
  TestDib square = MakeDib(Image(4, 4, 8, 1));
  auto tile = MakeTile(2, 2, 4, 4);
  ASSERT_TRUE(tile->SetDib(square.dib.get(), 3));
  DIBTILEHDR h{1, 1, 6, 6, 0, 0};
  ASSERT_TRUE(tile->Init(&h));
  EXPECT_EQ(tile->count, 1u);
  EXPECT_EQ(tile->GetDib(0), nullptr);
  EXPECT_TRUE(SameRect(tile->bounds, -3, -3, 3, 3));
  // A grid too large to place is refused and leaves no cells.
  DIBTILEHDR huge{65535, 1, 65535, 1, 0, 0};
  EXPECT_FALSE(tile->Init(&huge));
  EXPECT_EQ(tile->count, 0u);
  EXPECT_FALSE(tile->SetDib(square.dib.get(), 0));
}
