// The tile map's directions and its cell <-> world and cell <-> view
// conversions.
#include <gtest/gtest.h>

#include <gamekit/scroll_view.h>
#include <gamekit/tile_map.h>

namespace {

// Start cell, target cell and mode, with the direction expected from start to target. Some labels
// say where the start lies as seen from the target: "two right and one down of the target" starts
// at (2, 1), aims at (0, 0) and so wants left.
struct DirectionCase {
  const char* what;
  int col0, row0, col1, row1, mode;
  int want;
};

// In four directions the larger difference wins: from (2, 1) to (0, 0) the columns differ by 2 and
// the rows by 1, so left. With DIRMODE_EIGHT the sizes don't matter: once both differences are
// nonzero the answer is diagonal, so (3, 3) to (9, 4), 6 across and 1 down, is still down-right.
TEST(TileMapDirections, FollowTheLargerDifferenceTiesGoVerticalDiagonalsInEightDirections) {
  const DirectionCase cases[] = {
      {"two right and one down of the target, four directions: left", 2, 1, 0, 0, 0, DIR_LEFT},
      {"two left and one up of the target: right", 0, 0, 2, 1, 0, DIR_RIGHT},
      {"one right and one down: up (tie goes vertical)", 1, 1, 0, 0, 0, DIR_UP},
      {"one left and one up: down", 0, 0, 1, 1, 0, DIR_DOWN},
      {"one right, three down of the target: up", 1, 3, 0, 0, 0, DIR_UP},
      {"same column above", 3, 3, 3, 0, 0, DIR_UP},
      {"same column below, eight directions", 3, 3, 3, 5, DIRMODE_EIGHT, DIR_DOWN},
      {"same row right", 3, 3, 7, 3, DIRMODE_EIGHT, DIR_RIGHT},
      {"same row left", 3, 3, 1, 3, 0, DIR_LEFT},
      {"up-right", 3, 3, 4, 1, DIRMODE_EIGHT, DIR_UPRIGHT},
      {"down-right", 3, 3, 9, 4, DIRMODE_EIGHT, DIR_DOWNRIGHT},
      {"down-left", 3, 3, 2, 4, DIRMODE_EIGHT, DIR_DOWNLEFT},
      {"up-left", 3, 3, 0, 0, DIRMODE_EIGHT, DIR_UPLEFT},
      {"mode 1 is four directions", 3, 3, 4, 4, 1, DIR_DOWN},
      {"the same cell", 3, 3, 3, 3, DIRMODE_EIGHT, DIR_SAME},
      {"the same cell, four directions", 0, 0, 0, 0, 0, DIR_SAME},
  };
  for (const DirectionCase& c : cases)
    EXPECT_EQ(GetDirection(c.col0, c.row0, c.col1, c.row1, c.mode), c.want) << c.what;
}

// The conversions take no map argument but read the global pTileMap, so the fixture points it at
// its own map before each test and clears it afterwards, before that map is destroyed.
class TileMapConversions : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cells are stored row by row, at index row * 10 + col, so the last one, (9, 6), is entry 69.
    cells.assign(10 * 7, MAPCELL{nullptr, nullptr});
    map.cells = cells.data();
    // 10 x 7 cells of 16 x 12: 160 x 84 pixels centred on the origin.
    TileMapSetSize(&map, 10, 7, 16, 12);
    pTileMap = &map;
  }
  void TearDown() override { pTileMap = nullptr; }
  std::vector<MAPCELL> cells;
  TILEMAP map{};
};

TEST_F(TileMapConversions, BoundsAreCentredAndTruncated) {
  EXPECT_EQ(map.bounds.left, -80);
  EXPECT_EQ(map.bounds.top, -42);
  EXPECT_EQ(map.bounds.right, 80);
  EXPECT_EQ(map.bounds.bottom, 42);
  // Half of 15 truncates to 7, so the edges lie at -7 and 7, and the bounds span 14 pixels
  // although the cells take 15.
  TILEMAP odd{};
  TileMapSetSize(&odd, 3, 3, 5, 5);  // 15 x 15
  EXPECT_EQ(odd.bounds.left, -7);
  EXPECT_EQ(odd.bounds.right, 7);
}

// The cell is the distance from the top-left corner divided by the cell size, then clamped: x =
// -65 gives 15 / 16 = 0, x = -64 gives 16 / 16 = 1, and x = 80 gives 160 / 16 = 10, clamped to 9.
TEST_F(TileMapConversions, WorldToCellTruncatesAndClampsIntoTheMap) {
  struct Case {
    int x, y, col, row;
  } cases[] = {
      {-80, -42, 0, 0},     // the top-left corner
      {-65, -31, 0, 0},     // just inside the first cell
      {-64, -30, 1, 1},     // the next cell begins
      {0, 0, 5, 3},         // the centre
      {79, 41, 9, 6},       // the last pixel
      {80, 42, 9, 6},       // the right and bottom edges clamp to the last cell
      {500, 500, 9, 6},     // far outside
      {-500, -500, 0, 0},
      {-81, 10, 0, 4},      // (-1) / 16 truncates to 0
  };
  for (const Case& c : cases) {
    // No case expects -1, so an output left unwritten fails the check.
    int col = -1, row = -1;
    WorldToCell(c.x, c.y, &col, &row);
    EXPECT_EQ(col, c.col) << c.x << "," << c.y;
    EXPECT_EQ(row, c.row) << c.x << "," << c.y;
  }
}

// A centre is the corner plus whole cells plus half a cell: column 5 gives -80 + 5 * 16 + 8 = 8,
// row 3 gives -42 + 3 * 12 + 6 = 0.
TEST_F(TileMapConversions, CellToWorldGivesTheClampedCellsCentre) {
  struct Case {
    int col, row, x, y;
  } cases[] = {
      {0, 0, -72, -36},
      {9, 6, 72, 36},
      {5, 3, 8, 0},
      {-3, 2, -72, -12},  // clamped to column 0
      {12, 9, 72, 36},    // clamped to the last cell
  };
  for (const Case& c : cases) {
    POINT p{};
    CellToWorld(c.col, c.row, &p);
    EXPECT_EQ(p.x, c.x) << c.col << "," << c.row;
    EXPECT_EQ(p.y, c.y) << c.col << "," << c.row;
    int col = -1, row = -1;
    WorldToCell(p.x, p.y, &col, &row);
    EXPECT_TRUE(IsInsideMap(p.x, p.y));
    // The way back yields the clamped column, not the one asked for: -3 returns as 0 and 12 as 9.
    EXPECT_EQ(col, c.col < 0 ? 0 : c.col > 9 ? 9 : c.col);
  }
}

// Through a scroll view at (40, 10), a 64 x 48 view on the 160 x 84 map: a
// cell's centre lands where the view shows it and the same point answers the
// same cell; points off the map answer the nearest cell; without a scroll
// view, view and world are one.
TEST_F(TileMapConversions, CellAndViewGoThroughTheScrollView) {
  CScrollView view;
  const SCROLLSETUP setup = {64, 48, 16, 16, 4, 4};
  view.Configure(&setup);
  view.SetWorldRect(&map.bounds);
  view.ScrollTo(40, 10);
  map.scrollView = &view;
  struct Case {
    const char* what;
    POINT at;  // view point
    int col, row;
  } cases[] = {
      {"the view's origin is world (40, 10)", {0, 0}, 7, 4},
      {"the last cell's centre", {32, 26}, 9, 6},
      {"the first cell's centre", {-112, -46}, 0, 0},
      {"left of the map: column 0", {-300, 0}, 0, 4},
      {"below the map: the last row", {0, 200}, 7, 6},
  };
  for (const Case& c : cases) {
    int col = -1, row = -1;
    // The scroll position is added before the cell is looked up: view (0, 0) is world (40, 10),
    // hence column 120 / 16 = 7 and row 52 / 12 = 4.
    ViewToCell(c.at, &col, &row);
    EXPECT_EQ(col, c.col) << c.what;
    EXPECT_EQ(row, c.row) << c.what;
  }
  // Cells scrolled out of sight are covered too, as the conversion doesn't clip to the view.
  for (int row = 0; row < map.height; row++) {
    for (int col = 0; col < map.width; col++) {
      POINT p{}, world{};
      CellToView(col, row, &p);
      CellToWorld(col, row, &world);
      EXPECT_EQ(p.x, world.x - 40);
      EXPECT_EQ(p.y, world.y - 10);
      int c = -1, r = -1;
      ViewToCell(p, &c, &r);
      EXPECT_EQ(c, col);
      EXPECT_EQ(r, row);
    }
  }
  // The view is local to this test while the map belongs to the fixture, so the pointer must not
  // outlive it.
  map.scrollView = nullptr;
  POINT p{};
  CellToView(9, 6, &p);
  EXPECT_EQ(p.x, 72);
  EXPECT_EQ(p.y, 36);
  int col = -1, row = -1;
  ViewToCell(POINT{72, 36}, &col, &row);
  EXPECT_EQ(col, 9);
  EXPECT_EQ(row, 6);
}

TEST_F(TileMapConversions, MapCoordinatesStartAtTheTopLeftCorner) {
  POINT p = {-80, -42};
  WorldToMap(&p);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  p = POINT{5, 7};
  MapToWorld(&p);
  EXPECT_EQ(p.x, -75);
  EXPECT_EQ(p.y, -35);
  WorldToMap(&p);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 7);
}

// The right and bottom edges count as inside, although WorldToCell reaches the last cell from
// there only by clamping.
TEST_F(TileMapConversions, IsInsideMapIncludesEveryBound) {
  struct Case {
    int x, y;
    BOOL inside;
  } cases[] = {
      {-80, -42, TRUE}, {80, 42, TRUE},   {80, -42, TRUE},  {-80, 42, TRUE}, {0, 0, TRUE},
      {-81, 0, FALSE},  {81, 0, FALSE},   {0, -43, FALSE},  {0, 43, FALSE},
  };
  for (const Case& c : cases) EXPECT_EQ(IsInsideMap(c.x, c.y), c.inside) << c.x << "," << c.y;
}

// Lookups don't clamp as the conversions do. Column 10 of row 0 must be refused by its column,
// since its index, 10, is a valid cell in the next row.
TEST_F(TileMapConversions, CellsOutsideTheMapAreNone) {
  EXPECT_EQ(GetMapCell(0, 0), &cells[0]);
  EXPECT_EQ(GetMapCell(9, 6), &cells[69]);
  EXPECT_EQ(GetMapCell(10, 0), nullptr);
  EXPECT_EQ(GetMapCell(0, 7), nullptr);
  EXPECT_EQ(GetMapCell(-1, 3), nullptr);
  EXPECT_EQ(GetMapCellAt(70), nullptr);
  EXPECT_EQ(GetMapCellAt(-1), nullptr);
}

// Without a map the cell outputs are still written, as 0, while a point converted in place keeps
// its value.
TEST(TileMapWithoutMap, ConversionsAnswerNothingWhileNoMapIsSet) {
  pTileMap = nullptr;
  int col = 7, row = 7;
  WorldToCell(10, 10, &col, &row);
  EXPECT_EQ(col, 0);
  EXPECT_EQ(row, 0);
  POINT p = {3, 4};
  WorldToMap(&p);
  EXPECT_EQ(p.x, 3);
  EXPECT_FALSE(IsInsideMap(0, 0));
  EXPECT_FALSE(IsCellInMap(0, 0));
}

}  // namespace
