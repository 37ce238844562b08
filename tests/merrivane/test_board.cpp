// The board on writer files: the cells' kinds, flags, neighbours and layer
// images, the metrics of the tile group it loads, what it places and what it
// ignores, a refused level, and the level's start and end.
#include <quarrin/dib_tile.h>
#include <telbor/sprite.h>
#include <telbor/timer.h>
#include <vt/headless.h>

#include "board_fixture.h"
#include "collectible.h"
#include "enemy.h"
#include "hide_spot.h"
#include "merrivane_controller.h"
#include "title_run.h"
#include "runner.h"
#include "spawn_point.h"

namespace merrivane_test {
namespace {

// Every tile type once in the top rows, the runner at the bottom.
const std::vector<std::string> kEveryType = {
    "#=|HE-~*$RXhr@......",  // types 1-8, 12-17 in cells 0-13
    "....................",  // (the ropes' pictures go here)
    "....................", "....................", "....................", "....................",
    "....................", "....................", "....................", "....................",
    "....................", "....................", "....................", "....................",
    "..................R.",
};

// The characters are the board fixture's own and differ from the scene fixture's: here 'E' is the
// exit ladder and 'X' an enemy start.
TEST_F(BoardTest, EveryTypeGetsItsKindFlagsNeighboursAndLayerImage) {
  const UINT tiles = WriteSquareTiles(32);
  // Style 14 is chosen before the load, since the load builds the layer from the images.
  Board()->SetBrickStyle(14);
  DWORD limit = 0;
  ASSERT_TRUE(Load(Map(kEveryType, 77), SpotsAt({40}), &limit, tiles));
  EXPECT_EQ(limit, 77u);
  struct Row {
    int cell, type;
    DWORD kind, flags;
    int image;  // the layer index showing the type's image, -1 none
  } rows[] = {
      {0, 1, 1, 0, 0},              {1, 2, 2, 0x100, 1},          {2, 3, 3, 0x4055, 2},
      {3, 4, 4, 0x40FF, 3},         {4, 5, 0, 0x6FE, -1},          {5, 6, 6, 0x22FE, 25},
      {6, 7, 0, 0x6FE, -1},         {7, 8, 0, 0x6FE, 7},           {8, 12, 0, 0x6FE | CELL_ITEM, -1},
      {9, 13, 0, 0x6FE, -1},        {10, 14, 0, 0x6FE | CELL_SPAWN_POINT, -1},
      {11, 15, 0, 0x406FE, -1},     {12, 16, 0, 0x406FE, -1},      {13, 17, 0, 0, -1},
      {14, 0, 0, 0x6FE, -1},
  };
  // Types 5 and 7, the exit ladder and exit rope, start with kind 0 and the flags 0x6FE of an
  // empty cell, so figures treat them as air until the reveal. The rope in cell 5 shows its
  // picture at 5 + 20 = 25, one row down.
  for (const Row& r : rows) {
    const MERRIVANECELL* c = Board()->GetCell(r.cell);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind, r.kind) << "type " << r.type;
    EXPECT_EQ(c->flags, r.flags) << "type " << r.type;
    EXPECT_EQ(Board()->GetFlags(r.cell), r.flags);
    if (r.image >= 0) {
      ASSERT_NE(ImageSurface(r.type), nullptr) << "type " << r.type;
      EXPECT_EQ(LayerSurface(r.image), ImageSurface(r.type)) << "type " << r.type;
    }
  }
  // Brick style 14: the bricks show member 14, types 12 to 16 are not drawn.
  EXPECT_EQ(ImageSurface(2), Board()->GetTileImage(14)->surface);
  // Layer cell 26 is listed because the hidden rope of cell 6 would have its picture there.
  for (int i : {4, 6, 8, 9, 10, 11, 12, 13, 14, 26}) EXPECT_EQ(LayerSurface(i), nullptr) << "layer cell " << i;
  // Neighbours: -1 at the borders.
  struct N {
    int cell;
    short up, right, down, left;
  } ns[] = {{0, -1, 1, 20, -1}, {19, -1, -1, 39, 18}, {280, 260, 281, -1, -1}, {299, 279, -1, -1, 298},
            {150, 130, 151, 170, 149}};
  // Neighbours do not wrap round the edge: cell 19 has none on its right although index 20 exists,
  // as that is the start of the next row.
  for (const N& n : ns) {
    const MERRIVANECELL* c = Board()->GetCell(n.cell);
    EXPECT_EQ(c->col, n.cell % 20);
    EXPECT_EQ(c->row, n.cell / 20);
    EXPECT_EQ(c->neighbour[0], n.up) << n.cell;
    EXPECT_EQ(c->neighbour[1], n.right) << n.cell;
    EXPECT_EQ(c->neighbour[2], n.down) << n.cell;
    EXPECT_EQ(c->neighbour[3], n.left) << n.cell;
  }
  // Outside the grid: no flags, no record, and changes go nowhere.
  for (int cell : {-1, 300, 5000}) {
    EXPECT_EQ(Board()->GetFlags(cell), 0u);
    EXPECT_EQ(Board()->GetCell(cell), nullptr);
    Board()->SetFlags(cell, 0xFFFF);
    Board()->ChangeFlags(cell, 0x1, TRUE);
  }
  Board()->ChangeFlags(150, CELL_ENEMY, TRUE);
  EXPECT_EQ(Board()->GetFlags(150), 0x6FEu | CELL_ENEMY);
  // A mask may hold several bits: clearing 0x2 from 0x6FE leaves 0x6FC, and the enemy's mark goes
  // in the same call.
  Board()->ChangeFlags(150, CELL_ENEMY | 0x2, FALSE);
  EXPECT_EQ(Board()->GetFlags(150), 0x6FCu);
}

TEST_F(BoardTest, TheTileGroupSetsTheMetricsAt32And20Pixels) {
  struct Case {
    int size;  // of the test's own tiles; 0: the game's
    int tile, world, worldH, contact, walk, landing, thrown;
  };
  // The steps change between 20 and 21 px, where walk goes from 4 to 8, while the contact distance
  // is still 10 at 32 px and 16 at 40. The 20 px group comes back after the 40 px one to show that
  // no larger value is left over from the load before.
  const Case cases[] = {
      {32, 32, 640, 480, 10, 8, 12, 16},
      {0, 20, 400, 300, 10, 4, 6, 8},
      {40, 40, 800, 600, 16, 8, 12, 16},
      {0, 20, 400, 300, 10, 4, 6, 8},
      {21, 21, 420, 315, 10, 8, 12, 16},
  };
  for (const Case& c : cases) {
    const UINT group = c.size ? WriteSquareTiles(c.size) : kTileGroup;
    ASSERT_TRUE(Load(Map(kEveryType), SpotsAt({40}), nullptr, group)) << c.tile;
    EXPECT_EQ(gWorld.tileWidth, c.tile);
    EXPECT_EQ(gWorld.tileHeight, c.tile);
    EXPECT_EQ(gWorld.worldWidth, c.world);
    EXPECT_EQ(gWorld.worldHeight, c.worldH);
    EXPECT_EQ(gWorld.halfWorldWidth, c.world / 2);
    EXPECT_EQ(gWorld.contactDistance, c.contact);
    EXPECT_EQ(gSteps.walk, c.walk);
    EXPECT_EQ(gSteps.climb, c.walk);
    EXPECT_EQ(gSteps.spare, c.walk);
    EXPECT_EQ(gSteps.landing, c.landing);
    EXPECT_EQ(gSteps.thrown, c.thrown);
    // Cell centres around the world's centre.
    POINT p;
    // At 32 px the centre of cell 0 is 16 - 320 = -304 across and 16 - 240 = -224 down. At 21 px
    // the halves round down, giving 10 - 210 = -200 and 10 - 157 = -147.
    Board()->GetCellCentre(0, &p);
    EXPECT_EQ(p.x, c.tile / 2 - c.world / 2);
    EXPECT_EQ(p.y, c.tile / 2 - c.worldH / 2);
    Board()->GetCellCentre(299, &p);
    EXPECT_EQ(p.x, 19 * c.tile + c.tile / 2 - c.world / 2);
    EXPECT_EQ(p.y, 14 * c.tile + c.tile / 2 - c.worldH / 2);
  }
}

// One more start than the board has room for is given of each sort: a second runner, a 21st item,
// a ninth enemy and a seventh hide spot. Cells are taken in index order, so the surplus is always
// the last one.
TEST_F(BoardTest, ExtraStartsAreIgnored) {
  std::vector<std::string> rows(15, "....................");
  rows[1] = "R..................R";                 // a second runner start
  rows[3] = "$$$$$$$$$$$$$$$$$$$$";                 // 20 items
  rows[4] = "$.....XXXXXXXXX.....";                 // the 21st item; 9 enemy starts
  rows[6] = "hrhrhrh.............";                 // 7 hide spots
  ASSERT_TRUE(Load(rows));
  EXPECT_TRUE(Board()->IsRunnerPlaced());
  ASSERT_NE(gWorld.runner, nullptr);
  EXPECT_EQ(gWorld.runner->GetCell(), 20) << "the first runner start";
  EXPECT_EQ(Board()->GetItemsTotal(), 20);
  EXPECT_EQ(Board()->GetItemsLeft(), 20);
  EXPECT_EQ(Board()->GetFlags(80), 0x6FEu) << "the 21st item is not placed";
  EXPECT_EQ(Board()->GetEnemiesPlaced(), 8);
  for (int i = 0; i < 8; i++) {
    // Row 4 begins at cell 80 and its enemy starts at column 6, hence 86 for the first and 93 for
    // the eighth.
    EXPECT_EQ(Board()->GetEnemyStartCell(i), 86 + i);
    EXPECT_EQ(gWorld.spawnPoints[i]->GetCell(), 86 + i);
    EXPECT_EQ(gWorld.enemies[i]->GetHome(), gWorld.spawnPoints[i]);
    // After the load alone, the enemies are still waiting in their spawn points; starting the
    // level releases them.
    EXPECT_TRUE(gWorld.spawnPoints[i]->IsPending()) << "each spawn point holds its enemy";
    EXPECT_EQ(gWorld.spawnPoints[i]->GetRequestEnemy(), i);
    POINT centre;
    Board()->GetCellCentre(86 + i, &centre);
    EXPECT_EQ(Board()->GetEnemyStartPos(i).x, centre.x);
    EXPECT_EQ(Board()->GetEnemyStartPos(i).y, centre.y);
  }
  EXPECT_EQ(Board()->GetFlags(94) & CELL_SPAWN_POINT, 0u) << "the 9th enemy start has no spawn point";
  EXPECT_EQ(Board()->GetHideSpotsPlaced(), 6);
  for (int i = 0; i < 6; i++) {
    EXPECT_EQ(gWorld.hideSpots[i]->GetCell(), 120 + i);
    // The row alternates 'h' and 'r', so the odd ones are the refusing spots.
    EXPECT_EQ(gWorld.hideSpots[i]->IsRefusing(), i % 2 == 1);
  }
  EXPECT_EQ(Board()->FindHideSpot(126), -1) << "the 7th hide spot is not placed";
}

// The limit is preset to 1234 as a marker, so that a refused load writing to it would be noticed.
TEST_F(BoardTest, ARefusedLevelPlacesNothingAndKeepsThePreviousOne) {
  std::vector<std::string> rows(15, "....................");
  rows[2] = "..$$......X.....h...";
  rows[14] = "R...................";
  ASSERT_TRUE(Load(rows));
  const UINT layer = Board()->GetTileLayerId();
  ASSERT_NE(layer, ~0u);
  const int items = Board()->GetItemsTotal();
  CEDrawSprite* sprite = Board()->GetTileLayerSprite();
  // No runner: refused before anything changes.
  Bytes noRunner = Map(rows);
  // The cells follow the map's head, so this empties cell 280, the only runner start.
  noRunner[ml::kMapHeadSize + 280] = ml::TILE_EMPTY;
  DWORD limit = 1234;
  EXPECT_FALSE(Load(noRunner, SpotsAt({0}), &limit));
  // The last cell is 299, so a spot at 300 is just outside the board.
  Bytes badSpot = SpotsAt({300});
  EXPECT_FALSE(Load(Map(rows), badSpot, &limit));
  EXPECT_EQ(limit, 1234u);
  // The layer, its sprite and the counts are compared with those of the first load, which shows
  // that the refusal came before anything was torn down.
  EXPECT_EQ(Board()->GetTileLayerId(), layer);
  EXPECT_EQ(Board()->GetTileLayerSprite(), sprite);
  EXPECT_EQ(Board()->GetItemsTotal(), items);
  EXPECT_EQ(Board()->GetEnemiesPlaced(), 1);
  EXPECT_EQ(gWorld.runner->GetCell(), 280);
  // What the level itself cannot hold: no grid, no tile group.
  const std::vector<UINT> ids =
      vttest::WriteRecordFile(scene, kKeyTestLevels, sandbox.dir + "/zero.kvd", {Map(rows), SpotsAt({0})});
  // Map and spot list are good in these calls, so the refusal can only come from the grid size or
  // the tile group passed with them.
  EXPECT_FALSE(Board()->LoadLevel(ids[0], ids[1], 0, 15, kTileImages, kTileGroup, ~0u, &limit));
  EXPECT_FALSE(Board()->LoadLevel(ids[0], ids[1], 20, 0, kTileImages, kTileGroup, ~0u, &limit));
  EXPECT_FALSE(Load(Map(rows), SpotsAt({0}), &limit, ~0u));
  // A missing record: the map or the spot list.
  EXPECT_FALSE(Board()->LoadLevel(ids[0], ids[1] + 7, 20, 15, kTileImages, kTileGroup, ~0u, &limit));
  // The file holds just two records, so an id seven further on names none.
  EXPECT_FALSE(Board()->LoadLevel(ids[1] + 7, ids[1], 20, 15, kTileImages, kTileGroup, ~0u, &limit));
  EXPECT_EQ(limit, 1234u);
  // The last argument is the number of tile images, and none at all is refused too.
  EXPECT_FALSE(Load(Map(rows), SpotsAt({0}), &limit, kTileGroup, 0));
}

TEST_F(BoardTest, WithoutAnItemTheExitStaysHidden) {
  std::vector<std::string> rows(15, "....................");
  rows[0] = "E~..................";
  rows[1] = "E...................";
  rows[14] = "R...................";
  ASSERT_TRUE(Load(rows));
  EXPECT_EQ(Board()->GetItemsTotal(), 0);
  // Having nothing left is not enough to open the exit: the reveal comes from taking the last
  // item, and here there is none to take.
  EXPECT_EQ(Board()->GetItemsLeft(), 0);
  for (int cell : {0, 1, 20}) {
    EXPECT_EQ(Board()->GetCell(cell)->kind, 0u);
    EXPECT_EQ(Board()->GetFlags(cell), 0x6FEu);
    EXPECT_EQ(Board()->GetFlags(cell) & CELL_EXIT, 0u);
  }
  // Layer cell 21 is where the picture of the hidden rope in cell 1 would go.
  for (int i : {0, 20, 21}) EXPECT_EQ(LayerSurface(i), nullptr);
}

TEST_F(BoardTest, TheLastItemRevealsTheExitRepaintingOnlyItsCells) {
  std::vector<std::string> rows(15, "....................");
  rows[0] = "....E..~............";
  rows[1] = "....E...............";
  rows[5] = "..$..$..............";
  rows[14] = "R...................";
  ASSERT_TRUE(Load(rows));
  ASSERT_EQ(Board()->GetItemsLeft(), 2);
  // An enemy and an item standing on exit cells keep their marks.
  Board()->ChangeFlags(4, CELL_ENEMY, TRUE);
  Board()->ChangeFlags(24, CELL_ITEM | CELL_OPEN_HOLE, TRUE);
  scene->sounds.clear();
  // A call with FALSE does not count: after this one and the next, the number left has gone from 2
  // to 1 and not to 0.
  Board()->OnItemTaken(FALSE);
  Board()->OnItemTaken(TRUE);
  EXPECT_EQ(Board()->GetItemsLeft(), 1);
  EXPECT_TRUE(scene->sounds.empty());
  // With one item to go, the exit ladder still counts as empty.
  EXPECT_EQ(Board()->GetCell(4)->kind, 0u);
  Board()->OnItemTaken(TRUE);
  EXPECT_EQ(Board()->GetItemsLeft(), 0);
  EXPECT_EQ(scene->sounds, std::vector<UINT>{kSoundLastItem});
  ASSERT_NE(gWorld.controller->GetExitSignal(), nullptr);
  EXPECT_TRUE(gWorld.controller->GetExitSignal()->InQueue()) << "the exit signal plays";
  EXPECT_EQ(Board()->GetCell(4)->kind, 5u);
  // The reveal replaces the cell's flags but carries over an enemy's mark, without which an enemy
  // standing there would no longer be known to the board.
  EXPECT_EQ(Board()->GetFlags(4), 0xC0FFu | CELL_ENEMY);
  EXPECT_EQ(Board()->GetFlags(24), 0xC0FFu | CELL_ITEM) << "an item's mark stays, an open hole's does not";
  EXPECT_EQ(Board()->GetCell(7)->kind, 7u);
  EXPECT_EQ(Board()->GetFlags(7), 0xA2FEu);
  EXPECT_EQ(LayerSurface(4), ImageSurface(5));
  EXPECT_EQ(LayerSurface(24), ImageSurface(5));
  // The rope itself is in cell 7, its picture in 7 + 20 = 27.
  EXPECT_EQ(LayerSurface(27), ImageSurface(7)) << "the rope's picture a row lower";
}

TEST_F(BoardTest, TheRevealChangesTheLayerAtItsCellsOnly) {
  std::vector<std::string> rows(15, "....................");
  rows[0] = "........E..~........";
  rows[1] = "........E.....|.....";
  // Row 5 holds the only item, in cell 102, and also a brick in 106 and a rope in 110 for the hide
  // and show checks below.
  rows[5] = "..$...=...-.........";
  rows[14] = "R.........#.........";
  ASSERT_TRUE(Load(rows));
  std::vector<const void*> before;
  // The surfaces are remembered before the reveal, so every cell of the layer can be compared and
  // not only those near the exit.
  for (int i = 0; i < kBoardCells; i++) before.push_back(LayerSurface(i));
  Board()->OnItemTaken(TRUE);
  for (int i = 0; i < kBoardCells; i++) {
    // Cells 8 and 28 are the ladder; 31 is 11 + 20, the picture of the rope in cell 11.
    const bool revealed = i == 8 || i == 28 || i == 31;  // the rope's a row lower
    if (revealed)
      EXPECT_NE(LayerSurface(i), before[size_t(i)]) << "layer cell " << i;
    else
      EXPECT_EQ(LayerSurface(i), before[size_t(i)]) << "layer cell " << i;
  }
  // Hiding a picture and showing it again (a hole's dig and refill).
  Board()->SetTileImage(106, FALSE, TRUE);
  EXPECT_EQ(LayerSurface(106), nullptr);
  Board()->SetTileImage(106, TRUE, FALSE);
  EXPECT_EQ(LayerSurface(106), ImageSurface(2));
  Board()->SetTileImage(110, FALSE, TRUE);
  EXPECT_EQ(LayerSurface(130), nullptr) << "a rope's picture goes from the row below";
  // Cells outside the grid must be ignored. Nothing is checked after these calls; the test only
  // has to get past them.
  Board()->SetTileImage(-1, TRUE, TRUE);
  Board()->SetTileImage(300, TRUE, TRUE);
}

TEST_F(BoardTest, TheLevelEndsOnlyWhileRunning) {
  std::vector<std::string> rows(15, "....................");
  rows[5] = "..$...X.............";
  rows[14] = "R...................";
  ASSERT_TRUE(Load(rows));
  EXPECT_FALSE(Board()->IsRunning());
  scene->sounds.clear();
  // The level is loaded but not started, so its end has to pass without a sound and without
  // telling the scene.
  Board()->EndLevel(TRUE);
  EXPECT_TRUE(scene->sounds.empty());
  EXPECT_TRUE(scene->playEnds.empty());
  // The world is 400 wide under a 240-pixel window: the board follows the
  // runner from the load on.
  EXPECT_TRUE(Board()->IsFollowing());
  Board()->StartLevel();
  EXPECT_TRUE(Board()->IsRunning());
  // The release of an enemy takes time, so the clock runs before it is looked for.
  vttest::RunClock(1000, 10);
  EXPECT_FALSE(gWorld.spawnPoints[0]->IsPending()) << "the start releases the enemy";
  EXPECT_TRUE(gWorld.enemies[0]->IsAlive());
  // Blinking is switched on so that the end of the level has something to switch off.
  Board()->SetBlink(TRUE);
  scene->sounds.clear();
  Board()->EndLevel(TRUE);
  EXPECT_EQ(scene->sounds, std::vector<UINT>{kSoundExit});
  EXPECT_EQ(scene->playEnds, std::vector<BOOL>{TRUE});
  EXPECT_FALSE(Board()->IsFollowing());
  EXPECT_FALSE(Board()->IsBlinkOn());
  EXPECT_FALSE(Board()->GetBlinkTimer()->IsRunning());
  EXPECT_TRUE(Board()->IsRunning()) << "running until the next load";
  // Lost: no sound, the end of play with FALSE.
  scene->sounds.clear();
  // The board still counts as running after the first end, which is why a second one gets through
  // to the scene.
  Board()->EndLevel(FALSE);
  EXPECT_TRUE(scene->sounds.empty());
  EXPECT_EQ(scene->playEnds, (std::vector<BOOL>{TRUE, FALSE}));
  ASSERT_TRUE(Load(rows));
  // Only the new load takes the running state away.
  EXPECT_FALSE(Board()->IsRunning());
}

TEST_F(BoardTest, BlinkingShowsAndHidesTheCarriersOnly) {
  std::vector<std::string> rows(15, "....................");
  // Two items and two enemies, in cells 106 and 108, so that one enemy can carry an item while the
  // other goes without.
  rows[5] = "..$$..X.X...........";
  rows[14] = "R...................";
  ASSERT_TRUE(Load(rows));
  Board()->StartLevel();
  vttest::RunClock(1000, 10);
  CEnemy* carrier = gWorld.enemies[0];
  CEnemy* other = gWorld.enemies[1];
  CETimer* timer = Board()->GetBlinkTimer();
  ASSERT_NE(timer, nullptr);
  // Off: a tick stops the timer and does nothing else.
  Board()->OnBlinkTick();
  EXPECT_FALSE(timer->IsRunning());
  ASSERT_TRUE(carrier->IsAlive()) << "placed by its spawn point's release";
  // Picking up the item is what starts the blinking, in phase 1 with the carrier shown and the
  // timer set to the on period.
  ASSERT_TRUE(carrier->TakeItem(gWorld.items[0]));
  EXPECT_TRUE(Board()->IsBlinkOn());
  EXPECT_EQ(Board()->GetBlinkPhase(), 1);
  EXPECT_TRUE(timer->IsRunning());
  EXPECT_EQ(timer->GetCount(), TIMER_ENDLESS);
  EXPECT_EQ(timer->GetPeriod(), UINT(CMerrivaneLevel::kBlinkOnPeriod));
  // A second switch-on must not start the phase again.
  Board()->SetBlink(TRUE);  // already on
  EXPECT_EQ(Board()->GetBlinkPhase(), 1);
  // The other enemy's visibility is noted and not assumed, because the check is that the tick
  // leaves it as it was.
  const bool otherShown = !(other->GetFlags() & EF_HIDDEN);
  // Each tick flips the phase and gives the timer the period of the new one, so shown and hidden
  // times can differ in length.
  Board()->OnBlinkTick();
  EXPECT_EQ(Board()->GetBlinkPhase(), 0);
  EXPECT_EQ(timer->GetPeriod(), UINT(CMerrivaneLevel::kBlinkOffPeriod));
  EXPECT_TRUE(carrier->GetFlags() & EF_HIDDEN);
  EXPECT_EQ(!(other->GetFlags() & EF_HIDDEN), otherShown) << "an enemy without an item is left alone";
  // Switching off is refused while an enemy carries an item, so a caller need not look for other
  // carriers first.
  Board()->SetBlink(FALSE);
  EXPECT_TRUE(Board()->IsBlinkOn()) << "an enemy still carries";
  // The next tick shows the carrier again, which proves that the refused switch-off did not halt
  // the cycle.
  Board()->OnBlinkTick();
  EXPECT_EQ(Board()->GetBlinkPhase(), 1);
  EXPECT_EQ(timer->GetPeriod(), UINT(CMerrivaneLevel::kBlinkOnPeriod));
  EXPECT_FALSE(carrier->GetFlags() & EF_HIDDEN);
}

}  // namespace
}  // namespace merrivane_test
