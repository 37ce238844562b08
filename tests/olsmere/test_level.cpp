// The level on writer-made levels: its geometry and mask mapping at 20 and
// 40 pixels, the cell records, the themes, what it places and what it does
// not, the exit, the overlays, the mask across loads, refusals, the cell and
// mask queries at and past the edges, the objects a cell answers for, the
// elevator a worker finds, and the level's end.
#include <quarrin/dib_tile.h>
#include <telbor/sprite.h>

#include "door.h"
#include "elevator.h"
#include "level_fixture.h"
#include "level_object.h"
#include "title_run.h"
#include "worker.h"

namespace olsmere_level_test {
namespace {

// What placing adds to a cell's flags.
constexpr DWORD kPlacedMarks =
    CELL_DOOR | CELL_ELEVATOR_CALL | CELL_OBJECT_A | CELL_OBJECT_G | CELL_OBJECT_B | CELL_OBJECT_C | CELL_OBJECT_E;

// The parameter is the side of a tile in pixels. Each test loads its rows at that size, so every
// expected position is written in terms of it rather than as a fixed number.
class LevelSizeTest : public LevelTest, public ::testing::WithParamInterface<int> {};

// A stone tile at (5, 3) in the usual rows.
std::vector<std::string> StoneAt53() {
  // Rows are indexed before columns, so [3][5] is column 5 of row 3. Four rows are enough, since
  // Rows lays them over the usual level.
  std::vector<std::string> top(4, std::string(20, '.'));
  top[3][5] = '#';
  return LevelTest::Rows(top);
}

// Ties the three coordinate systems together: level cells, world pixels with their origin at the
// world's middle, and the finer mask cells. Digging and drawing agree only while all three scale
// with the tile.
TEST_P(LevelSizeTest, CentresAndTheMaskMappingFollowTheTileSize) {
  const int t = GetParam();
  ASSERT_TRUE(LoadRows(StoneAt53(), t));
  EXPECT_EQ(gOlsmere.tileWidth, t);
  EXPECT_EQ(gOlsmere.worldWidth, 20 * t);
  EXPECT_EQ(gOlsmere.halfWorldHeight, 15 * t / 2);
  // At 20 pixels these are (-190, -140), (190, 140) and (10, 0). The 15 rows are odd in number, so
  // row 7 is centred on y = 0. The 20 columns are even, so column 10 starts at x = 0 and its
  // centre lies half a tile to the right.
  struct Centre {
    int cell, x, y;
  } centres[] = {{0, -(20 * t) / 2 + t / 2, -(15 * t) / 2 + t / 2},
                 {299, (20 * t) / 2 - t / 2, (15 * t) / 2 - t / 2},
                 {Cell(10, 7), t / 2, t / 2 - (15 * t) / 2 + 7 * t}};
  for (const Centre& c : centres) {
    const POINT p = L()->CellCentre(c.cell);
    EXPECT_EQ(p.x, c.x) << c.cell;
    EXPECT_EQ(p.y, c.y) << c.cell;
    // The way back must give the same cell, or a worker standing on a cell's centre would be
    // looked up in another one.
    EXPECT_EQ(CellOfPoint(p.x, p.y), c.cell);
  }
  // The world's corners are the mask's; ten mask cells a tile side.
  const POINT topLeft = MaskCellOf(-10 * t, -15 * t / 2), bottomRight = MaskCellOf(10 * t - 1, 15 * t / 2 - 1);
  EXPECT_EQ(topLeft.x, 0);
  EXPECT_EQ(topLeft.y, 0);
  EXPECT_EQ(bottomRight.x, 199);
  EXPECT_EQ(bottomRight.y, 149);
  const POINT origin = MaskPointOf(100, 75);
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 0);
  // A mask cell is 2 world pixels wide with 20-pixel tiles and 4 with 40-pixel tiles. The mask
  // itself stays 200 by 150.
  EXPECT_EQ(MaskPointOf(1, 0).x - MaskPointOf(0, 0).x, t / 10);
  // The stone's picture and its mask cells lie on one another.
  const POINT stone = L()->CellCentre(Cell(5, 3));
  // At 20 pixels the stone's centre is (-90, -80). Its mask cell is ((-90 + 200) / 2, (-80 + 150)
  // / 2) = (55, 35), and at 40 pixels the result is the same.
  const POINT m = MaskCellOf(stone.x, stone.y);
  EXPECT_EQ(m.x, 55);
  EXPECT_EQ(m.y, 35);
  // The stone fills mask columns 50 to 59 and rows 30 to 39. Two opposite corners must be solid,
  // and the cell just past each of the four sides must be free, which catches a mapping that is
  // off by one.
  struct Free {
    int mx, my;
    BOOL free;
  } cells[] = {{50, 30, FALSE}, {59, 39, FALSE}, {49, 35, TRUE}, {60, 35, TRUE}, {55, 29, TRUE}, {55, 40, TRUE}};
  for (const Free& f : cells) EXPECT_EQ(L()->IsFree(f.mx, f.my), f.free) << f.mx << "," << f.my;
  EXPECT_TRUE(Draws(Cell(5, 3), 1));
  EXPECT_FALSE(Draws(Cell(4, 3), 1));
}

// Compares each record with the tables the level is built from, reading the class through the same
// character that wrote the cell.
TEST_P(LevelSizeTest, EveryCellRecordHoldsItsClassPlaceAndFlags) {
  // Every code but the door and the exit (those of the usual rows).
  const std::vector<std::string> top = {
      "....................",
      "..#=bTt/\\-rc........",
      "....................",
      "..UV|%SmnoiAB&EGC...",
  };
  std::vector<std::string> rows = Rows(top);
  ASSERT_TRUE(LoadRows(rows, GetParam()));
  for (int cell = 0; cell < ol::kCells; cell++) {
    const int code = ol::CodeOfChar(rows[size_t(cell / 20)][size_t(cell % 20)]);
    const OLSMERECELL* c = L()->GetCell(cell);
    ASSERT_NE(c, nullptr);
    const int cls = ol::kTileCodes[code].cls;
    EXPECT_EQ(c->cls, cls) << "cell " << cell;
    EXPECT_EQ(c->cls, COlsmereLevel::ClassOf(code));
    EXPECT_EQ(c->col, cell % 20);
    EXPECT_EQ(c->row, cell / 20);
    // The marks are masked out on both sides because they depend on what was placed, not on the
    // cell's class. A neighbour of an object can carry one too.
    EXPECT_EQ(DWORD(c->flags) & ~kPlacedMarks, ol::kClassFlags[cls] & ~kPlacedMarks) << "cell " << cell;
    // The flags answered are the record's, an empty cell's too.
    EXPECT_EQ(L()->GetCellFlags(cell), DWORD(c->flags)) << "cell " << cell;
    EXPECT_EQ(L()->GetCode(cell), code);
  }
  // A literal on purpose: the loop above takes its expectation from the class table, so it would
  // follow a change there unnoticed. Cell 0 is empty and unmarked.
  EXPECT_EQ(DWORD(L()->GetCell(0)->flags), 0x6FEu);
  // Directions count clockwise from 0 for up. The edges must not wrap: right of cell 19 is -1 and
  // not 20, and left of 280 is -1 and not 279, though those numbers are adjacent.
  struct Around {
    int cell, up, right, down, left;
  } around[] = {{0, -1, 1, 20, -1}, {19, -1, -1, 39, 18}, {280, 260, 281, -1, -1}, {299, 279, -1, -1, 298},
                {Cell(7, 6), Cell(7, 5), Cell(8, 6), Cell(7, 7), Cell(6, 6)}};
  for (const Around& a : around) {
    EXPECT_EQ(L()->Neighbour(a.cell, 0), a.up) << a.cell;
    EXPECT_EQ(L()->Neighbour(a.cell, 1), a.right) << a.cell;
    EXPECT_EQ(L()->Neighbour(a.cell, 2), a.down) << a.cell;
    EXPECT_EQ(L()->Neighbour(a.cell, 3), a.left) << a.cell;
  }
}

INSTANTIATE_TEST_SUITE_P(TileSizes, LevelSizeTest, ::testing::Values(20, 40),
                         [](const ::testing::TestParamInfo<int>& info) { return "Px" + std::to_string(info.param); });

// The order of the levels matters: the image goes from 2 to 15 and back to 2, so a picture left
// over from the previous load would fail.
TEST_F(LevelTest, ThemesOfTheFirstLevelsDrawTheirMemberForBrick) {
  std::vector<std::string> top(2, std::string(20, '.'));
  top[1][4] = '=';
  struct Case {
    int level, theme;
  } cases[] = {{1, 2}, {2, 15}, {5, 2}, {6, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(ol::ThemeOf(c.level - 1), c.theme) << "level " << c.level;
    // Set ahead of the load, whose picture is then checked for it. ThemeOf counts levels from 0,
    // hence the minus one.
    L()->SetTheme(ol::ThemeOf(c.level - 1));
    ASSERT_TRUE(LoadRows(Rows(top)));
    ASSERT_NE(L()->GetImage(c.theme), nullptr);
    EXPECT_TRUE(Draws(Cell(4, 1), c.theme)) << "level " << c.level;
    EXPECT_FALSE(Draws(Cell(4, 1), c.theme == 2 ? 15 : 2)) << "level " << c.level;
  }
}

TEST_F(LevelTest, TheDoorIsPlacedOnItsCellAndTheExitIsTheLowerMiddleOfItsCell) {
  ASSERT_TRUE(LoadRows(Rows()));
  const int door = Cell(2, 13), exit = Cell(17, 13);
  const POINT d = L()->CellCentre(door), x = L()->CellCentre(exit);
  EXPECT_EQ(L()->GetDoorPos().x, d.x);
  EXPECT_EQ(L()->GetDoorPos().y, d.y);
  ASSERT_NE(gOlsmere.door, nullptr);
  EXPECT_TRUE(gOlsmere.door->IsActive());
  EXPECT_TRUE(L()->GetCellFlags(door) & CELL_DOOR);
  // With 20-pixel tiles a cell reaches from -10 to 9 around its centre. The exit takes dx -5 to 4
  // and dy 0 to 9, so both far edges are exclusive: 4 is inside and 5 is not.
  struct Case {
    int dx, dy;
    BOOL inside;
  } cases[] = {{-5, 0, TRUE}, {4, 9, TRUE}, {0, 5, TRUE}, {5, 0, FALSE}, {-6, 5, FALSE}, {0, -1, FALSE}, {0, 10, FALSE}};
  for (const Case& c : cases) EXPECT_EQ(L()->IsAtExit(x.x + c.dx, x.y + c.dy), c.inside) << c.dx << "," << c.dy;
}

// Slots are handed out to homes as they are met, whether or not a stop is found. Code that walks
// the slots up to the count must therefore expect inactive ones in between.
TEST_F(LevelTest, AnElevatorWithoutAStopTakesASlotAndIsNotPlaced) {
  std::vector<std::string> rows = Rows();
  rows[12][5] = 'U';   // nothing of kind 10 above it
  rows[12][9] = 'U';
  rows[8][9] = 'S';
  ASSERT_TRUE(LoadRows(rows));
  EXPECT_EQ(L()->GetElevatorCount(), 2);
  ASSERT_NE(gOlsmere.elevators[0], nullptr);
  ASSERT_NE(gOlsmere.elevators[1], nullptr);
  EXPECT_FALSE(gOlsmere.elevators[0]->IsActive());
  EXPECT_TRUE(gOlsmere.elevators[1]->IsActive());
  EXPECT_EQ(gOlsmere.elevators[1]->GetHomeCell(), Cell(9, 12));
  // Without the call flag no worker can board here, so the inactive elevator is never asked to
  // carry one.
  EXPECT_FALSE(L()->GetCellFlags(Cell(5, 12)) & CELL_ELEVATOR_CALL);
  EXPECT_TRUE(L()->GetCellFlags(Cell(9, 12)) & CELL_ELEVATOR_CALL);
  EXPECT_FALSE(gOlsmere.elevators[2]->IsActive());
}

// Objects are placed from left to right, so columns 5 to 8 get the four slots and column 9 is left
// over. Without its mark that cell is passed over when objects are looked up.
TEST_F(LevelTest, AFifthObjectOfAKindIsDrawnButGetsNoObject) {
  std::vector<std::string> rows = Rows();
  for (int c = 5; c < 10; c++) rows[12][size_t(c)] = 'E';
  ASSERT_TRUE(LoadRows(rows));
  EXPECT_EQ(L()->GetObjectCount(ol::KIND_OBJECT_E), 4);
  for (int i = 0; i < 4; i++) {
    ASSERT_NE(gOlsmere.objectsE[i], nullptr);
    EXPECT_TRUE(gOlsmere.objectsE[i]->IsActive()) << i;
    EXPECT_TRUE(L()->GetCellFlags(Cell(5 + i, 12)) & CELL_OBJECT_E) << i;
  }
  EXPECT_FALSE(L()->GetCellFlags(Cell(9, 12)) & CELL_OBJECT_E);
  EXPECT_TRUE(Draws(Cell(9, 12), 0)) << "drawn with the tiles";
}

TEST_F(LevelTest, SixtyFourOverlaysAreLentOutUntilTheNextLevel) {
  ASSERT_TRUE(LoadRows(Rows()));
  // The fourth argument is the visibility and the fifth the mirroring. The periods 2 and 3 give
  // every combination: 0 is hidden and mirrored, 1 shown and plain, 2 hidden and plain, 3 shown
  // and mirrored.
  for (int i = 0; i < COlsmereLevel::kOverlays; i++) {
    ASSERT_EQ(L()->CreateHole(i, -i, i % 20, i % 2, i % 3 == 0), i);
    CDrawObj* d = L()->GetOverlay(i);
    EXPECT_EQ(d->IsVisible(), i % 2 ? TRUE : FALSE) << i;
    EXPECT_EQ((d->GetFlip() & 1) != 0, i % 3 == 0) << i;
  }
  EXPECT_EQ(L()->CreateHole(0, 0, 0, TRUE, FALSE), -1) << "the 65th";
  // Indices outside the pool, such as the -1 of a failed CreateHole, are ignored, so a caller may
  // pass its result on unchecked.
  L()->SetHoleFrame(-1, 3);
  L()->SetHoleFrame(COlsmereLevel::kOverlays, 3);
  // Overlay 0 was created hidden; giving it a frame also shows it.
  L()->SetHoleFrame(0, 4);
  EXPECT_TRUE(L()->GetOverlay(0)->IsVisible());
  ASSERT_TRUE(LoadRows(Rows()));
  for (int i = 0; i < COlsmereLevel::kOverlays; i++) {
    EXPECT_FALSE(L()->IsOverlayInUse(i)) << i;
    EXPECT_FALSE(L()->GetOverlay(i)->IsVisible()) << i;
  }
  EXPECT_EQ(L()->CreateHole(0, 0, 0, TRUE, FALSE), 0);
}

TEST_F(LevelTest, EachLoadStartsFromTheRecordsMaskWithTheRestClear) {
  WrittenLevel written;
  const Bytes map = olsmere_scene_test::MapOf(written), mask = olsmere_scene_test::MaskOf(written);
  ASSERT_EQ(mask.size(), ol::kMaskBytes);
  ASSERT_TRUE(LoadRecords(map, mask));
  EXPECT_FALSE(L()->IsFree(50, 145));
  // Digging in the floor and building above it, then the same record again.
  EXPECT_TRUE(L()->SetMaskBit(50, 145, FALSE));
  // The two edits go in opposite directions, so the next load must both restore solid cells and
  // clear added ones.
  EXPECT_TRUE(L()->SetMaskBit(60, 100, TRUE));
  ASSERT_TRUE(LoadRecords(map, mask));
  EXPECT_FALSE(L()->IsFree(50, 145));
  EXPECT_TRUE(L()->IsFree(60, 100));
  // A shorter record: the floor past its end is clear.
  const Bytes shortMask(mask.begin(), mask.begin() + 2000);
  // A mask row of 200 bits takes at least 25 bytes, so 2000 bytes reach no further than row 79.
  // Rows 100 and 145, checked below, both lie past the end.
  ASSERT_TRUE(LoadRecords(map, shortMask));
  for (int mx = 0; mx < 200; mx++) EXPECT_TRUE(L()->IsFree(mx, 145)) << mx;
  // Built on past its end, the same short record again: clear once more.
  EXPECT_TRUE(L()->SetMaskBit(60, 100, TRUE));
  ASSERT_TRUE(LoadRecords(map, shortMask));
  EXPECT_TRUE(L()->IsFree(60, 100));
  // A record with a bit set early keeps it.
  Bytes early(10, 0);
  // Bits run from the high end of each byte. Byte 3 starts at mask column 24, and 0x80 is its
  // first bit, so (24, 0) is solid and (25, 0) is free.
  early[3] = 0x80;
  ASSERT_TRUE(LoadRecords(map, early));
  EXPECT_FALSE(L()->IsFree(24, 0));
  EXPECT_TRUE(L()->IsFree(25, 0));
}

// A load must check everything before it changes anything, because the level already loaded stays
// in play after a refusal.
TEST_F(LevelTest, ARefusedLevelLeavesTheLoadedOneAsItWas) {
  std::vector<std::string> rows = Rows();
  rows[12][5] = 'E';
  ASSERT_TRUE(LoadRows(rows));
  const UINT picture = L()->GetTileMapId();
  const POINT door = L()->GetDoorPos();
  WrittenLevel twoDoors;
  twoDoors.rows = Rows();
  twoDoors.rows[12][8] = 'D';
  ol::OLSMERELEVEL header;
  // A known filling makes any write to the header visible.
  std::memset(&header, 0x5A, sizeof header);
  EXPECT_FALSE(LoadRecords(olsmere_scene_test::MapOf(twoDoors), olsmere_scene_test::MaskOf(twoDoors), 20, &header));
  EXPECT_EQ(header.workers, 0x5A5A5A5A) << "no header for a refused level";
  EXPECT_EQ(L()->GetTileMapId(), picture);
  EXPECT_EQ(L()->GetDoorPos().x, door.x);
  EXPECT_EQ(L()->GetObjectCount(ol::KIND_OBJECT_E), 1);
  EXPECT_TRUE(gOlsmere.objectsE[0]->IsActive());
  // The second door was at this cell, so code 0 shows that none of the refused map was copied in.
  EXPECT_EQ(L()->GetCode(Cell(8, 12)), 0);
  // A missing mask record too.
  const std::string path = sandbox.dir + "/only_map.kvd";
  // Just the map is written, so the id after it, passed as the mask's, finds no record.
  const std::vector<UINT> ids = vttest::WriteRecordFile(pScene, kKeyTestLevels, path, {olsmere_scene_test::MapOf({})});
  EXPECT_FALSE(L()->Load(ids[0], ids[0] + 1, 20, 15, kTileImages, kTileGroup, ~0u, &header));
  EXPECT_FALSE(L()->Load(ids[0], kMaskGroup, 0, 15, kTileImages, kTileGroup, ~0u, &header));
  EXPECT_EQ(L()->GetTileMapId(), picture);
}

TEST_F(LevelTest, TheHeaderComesOutAsWritten) {
  WrittenLevel written;
  written.time = 321;
  written.interval = 2;
  written.workers = 40;
  // Values below zero and above 99 are included to show that loading does not clamp them.
  const int skills[6] = {0, 99, 100, -1, 7, 1};
  std::copy(std::begin(skills), std::end(skills), written.skills);
  ol::OLSMERELEVEL header{};
  ASSERT_TRUE(LoadRecords(olsmere_scene_test::MapOf(written), olsmere_scene_test::MaskOf(written), 20, &header));
  EXPECT_EQ(header.time, 321);
  EXPECT_EQ(header.releaseInterval, 2);
  EXPECT_EQ(header.workers, 40);
  for (int i = 0; i < 6; i++) EXPECT_EQ(header.skills[i], skills[i]) << "counts as written";
  EXPECT_EQ(header.codesOffset, 80);
  EXPECT_EQ(header.codeCount, 300);
}

TEST_F(LevelTest, CellAndMaskQueriesIgnoreWhatLiesOutside) {
  ASSERT_TRUE(LoadRows(StoneAt53()));
  // -1 matters most: Neighbour and CellOfPoint answer it for "no cell", and callers can hand it
  // straight to these queries.
  for (int cell : {-1, -2, 300, 1000}) {
    EXPECT_EQ(L()->GetCellFlags(cell), 0u) << cell;
    EXPECT_EQ(L()->GetCell(cell), nullptr) << cell;
    for (int d = 0; d < 4; d++) EXPECT_EQ(L()->Neighbour(cell, d), -1) << cell;
    L()->ChangeCellFlags(cell, 0x40000000u, TRUE);
  }
  EXPECT_EQ(L()->Neighbour(Cell(5, 5), -1), -1);
  EXPECT_EQ(L()->Neighbour(Cell(5, 5), 4), -1);
  // A world point outside the world is in cell -1.
  struct Point {
    // The world is half open, from -200 to 199 across. Integer division rounds toward zero, so
    // (-201 + 200) / 20 would give column 0; the range has to be tested before dividing.
    int x, y, cell;
  } points[] = {{-200, -150, 0}, {199, 149, 299}, {200, 0, -1}, {-201, 0, -1}, {0, 150, -1}, {0, -151, -1}};
  for (const Point& p : points) {
    EXPECT_EQ(CellOfPoint(p.x, p.y), p.cell) << p.x << "," << p.y;
    if (p.cell < 0) {
      EXPECT_EQ(L()->GetFlagsAt(p.x, p.y), 0u) << p.x << "," << p.y;
    }
  }
  L()->ChangeCellFlags(Cell(1, 1), CELL_DOOR, TRUE);
  EXPECT_EQ(L()->GetCellFlags(Cell(1, 1)), DWORD(CELL_OPEN | CELL_DOOR)) << "an empty cell keeps what is marked on it";
  L()->ChangeCellFlags(Cell(5, 3), 0x8, TRUE);
  EXPECT_EQ(L()->GetCellFlags(Cell(5, 3)), 0x8u);
  const POINT stone = L()->CellCentre(Cell(5, 3));
  EXPECT_EQ(L()->GetFlagsAt(stone.x, stone.y), 0x8u);
  L()->ChangeCellFlags(Cell(5, 3), 0x8, FALSE);
  EXPECT_EQ(L()->GetCellFlags(Cell(5, 3)), 0u);
  // The mask: inside and clear; bits set only where they were clear.
  int w = 0, h = 0;
  L()->GetMaskSize(&w, &h);
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 150);
  // The entries run in order and build on one another: (55, 35) starts as stone, refuses a second
  // filling, is cleared, then filled again. Clearing a cell inside the mask answers TRUE even if
  // it was clear already, while outside both fail and nothing is free.
  struct Bit {
    int mx, my;
    BOOL solid, answer;
    BOOL freeAfter;
  } bits[] = {
      {-1, 0, TRUE, FALSE, FALSE},  {200, 0, TRUE, FALSE, FALSE},  {0, -1, FALSE, FALSE, FALSE},
      {0, 150, FALSE, FALSE, FALSE}, {55, 35, TRUE, FALSE, FALSE},  {55, 35, FALSE, TRUE, TRUE},
      {55, 35, TRUE, TRUE, FALSE},   {0, 0, FALSE, TRUE, TRUE},     {199, 149, FALSE, TRUE, TRUE},
  };
  for (const Bit& b : bits) {
    EXPECT_EQ(L()->SetMaskBit(b.mx, b.my, b.solid), b.answer) << b.mx << "," << b.my << " " << b.solid;
    EXPECT_EQ(L()->IsFree(b.mx, b.my), b.freeAfter) << b.mx << "," << b.my;
  }
}

TEST_F(LevelTest, ACellMarkedByTwoKindsAnswersForTheFirstOnly) {
  // G at column 10 marks column 9 for its strip; A at column 8 marks 7 and 9.
  std::vector<std::string> rows = Rows();
  rows[12][10] = 'G';
  rows[12][8] = 'A';
  ASSERT_TRUE(LoadRows(rows));
  const int both = Cell(9, 12);
  EXPECT_TRUE(L()->GetCellFlags(both) & CELL_OBJECT_G);
  EXPECT_TRUE(L()->GetCellFlags(both) & CELL_OBJECT_A);
  const POINT g = L()->CellCentre(Cell(10, 12));
  CWorker* w = gOlsmere.workers[0];
  // In A's rectangle, in the cell G marks first: G is asked and misses.
  EXPECT_EQ(CellOfPoint(g.x - 30, g.y + 9), both);
  // The point is 10 pixels right of A's centre, yet A is not tried after G misses.
  EXPECT_EQ(L()->CheckObjects(g.x - 30, g.y + 9, both, w), 0);
  EXPECT_FALSE(gOlsmere.objectsA[0]->IsEngaged());
  // Nowhere marked: nothing.
  EXPECT_EQ(L()->CheckObjects(g.x - 15, g.y + 9, Cell(3, 3), w), 0);
  // In G's strip: G.
  EXPECT_EQ(L()->CheckObjects(g.x - 15, g.y + 9, both, w), CHazard15::kResult);
  EXPECT_TRUE(gOlsmere.objectsG[0]->IsEngaged());
  // In A's other rectangle, on a cell only A marks.
  const POINT a = L()->CellCentre(Cell(8, 12));
  // The point itself is in column 8; passing column 7's cell selects A, whose rectangle is then
  // tested against the point.
  EXPECT_EQ(L()->CheckObjects(a.x - 5, a.y + 9, Cell(7, 12), gOlsmere.workers[1]), CHazard11::kResult);
}

TEST_F(LevelTest, AWorkerFindsTheElevatorWaitingWhereItsFeetStandOnTheCabinsFloor) {
  std::vector<std::string> rows = Rows();
  rows[12][9] = 'U';
  rows[8][9] = 'S';
  ASSERT_TRUE(LoadRows(rows));
  const int home = Cell(9, 12);
  const POINT c = L()->CellCentre(home);
  // The bottom pixel row of the home cell, 9 below its centre with 20-pixel tiles. Feet may be up
  // to 3 pixels off either way, so dy = 3 is found although it is already in the row below.
  const int floor = c.y + gOlsmere.tileHeight / 2 - 1;
  struct Case {
    int dx, dy, cell;
    BOOL found;
  } cases[] = {{0, 0, home, TRUE},      {3, 0, home, TRUE},   {-3, 2, home, TRUE}, {4, 0, home, FALSE},
               {-4, 0, home, FALSE},    {0, -4, home, FALSE}, {0, 3, home, TRUE},  {0, 0, -1, FALSE},
               {0, 0, home + 1, FALSE}, {0, 0, Cell(9, 8), FALSE}};
  for (const Case& k : cases) {
    // Neither 0 nor -1, so the check below proves that the index is written on a miss as well as
    // on a hit.
    int index = -7;
    EXPECT_EQ(L()->FindElevator(c.x + k.dx, floor + k.dy, k.cell, &index), k.found) << k.dx << "," << k.dy;
    EXPECT_EQ(index, k.found ? 0 : -1);
  }
}

TEST_F(LevelTest, TheLevelEndsOnlyOnceStarted) {
  ASSERT_TRUE(RunToPlay());
  ASSERT_TRUE(L()->IsStarted());
  // Loaded again: not started, so an end does nothing.
  ASSERT_TRUE(LoadRows(Rows()));
  EXPECT_FALSE(L()->IsStarted());
  // Empties the record of sounds, so whatever is found afterwards comes from LevelDone.
  TakeSounds();
  L()->LevelDone(TRUE);
  EXPECT_TRUE(Scene()->IsPlaying());
  EXPECT_TRUE(TakeSounds().empty());
  // The same call now takes effect, which shows that the started flag alone held it back.
  L()->SetStarted(TRUE);
  L()->LevelDone(TRUE);
  const std::vector<UINT> sounds = TakeSounds();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), kSoundLevelWon), sounds.end());
  EXPECT_TRUE(RunToStop());
  // Play ended won: the next level comes.
  EXPECT_TRUE(RunUntil([this] { return LevelNumber() == 2; }, 30000));
}

// Losing goes through the same LevelDone and stops play just as winning does; the differences are
// the missing sound and the level number staying at 1.
TEST_F(LevelTest, ALostLevelEndsWithoutTheWinningSound) {
  ASSERT_TRUE(RunToPlay());
  TakeSounds();
  L()->LevelDone(FALSE);
  const std::vector<UINT> sounds = TakeSounds();
  EXPECT_EQ(std::find(sounds.begin(), sounds.end(), kSoundLevelWon), sounds.end());
  EXPECT_TRUE(RunToStop());
  // Play ended lost: the same level is played again.
  EXPECT_TRUE(RunToPlay(30000));
  EXPECT_EQ(LevelNumber(), 1);
}

}  // namespace
}  // namespace olsmere_level_test
