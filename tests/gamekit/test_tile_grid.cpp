// NewTileGrid: an empty grid of the size asked around its anchor, or null
// when the grid cannot be had.
#include <gamekit/tile_grid.h>

#include <gtest/gtest.h>

TEST(TileGrid, AnEmptyGridOfTheSizeAskedAroundItsAnchor) {
  std::unique_ptr<CDibTile> grid = NewTileGrid(5, 3, 16, 10, 4, -7);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->cols, 5u);
  EXPECT_EQ(grid->rows, 3u);
  EXPECT_EQ(grid->count, 15u);
  EXPECT_EQ(grid->tileWidth, 16u);
  EXPECT_EQ(grid->tileHeight, 10u);
  // 80 x 30 pixels centred on (4, -7).
  EXPECT_EQ(grid->bounds.left, 4 - 40);
  EXPECT_EQ(grid->bounds.top, -7 - 15);
  EXPECT_EQ(grid->bounds.right, 4 + 40);
  EXPECT_EQ(grid->bounds.bottom, -7 + 15);
  for (UINT cell = 0; cell < grid->count; ++cell) EXPECT_EQ(grid->GetDib(cell), nullptr) << cell;
}

TEST(TileGrid, NullWhenTheGridCannotBeHad) {
  struct Case {
    int cols, rows, tileWidth, tileHeight, x, y;
  } const cases[] = {
      {65535, 1, 65535, 1, 0, 0},  // too wide to place
      {-1, 2, 8, 8, 0, 0},         // a negative size
      {4, 4, 8, -8, 0, 0},
      {70000, 1, 1, 1, 0, 0},      // past the header's range
      {2, 2, 8, 8, 40000, 0},      // an anchor past it
      {2, 2, 8, 8, 0, -40000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NewTileGrid(c.cols, c.rows, c.tileWidth, c.tileHeight, c.x, c.y), nullptr)
        << c.cols << " x " << c.rows << " of " << c.tileWidth << " x " << c.tileHeight << " at " << c.x << ", "
        << c.y;
}
