// The cell kinds on a loaded map: who walks into which kind and what each
// kind answers, the crossing walkers' walkway and row-entry rules, and the
// open destination that only its own traveller enters.
#include <cstdlib>

#include "destination_marker.h"
#include "dravolet_level.h"
#include "dravolet_tiles.h"
#include "level_map_fixture.h"
#include "traveller.h"

namespace dravolet_test {
namespace {

// 12 x 11: walker rows 0 and 2 around a code 15 at (2, 1); a code 8 at (5, 2)
// among codes 10; every walkway code in rows 4 and 6 above ground rows;
// destination 0 at (4, 7) and destination 1 at (8, 7); lanes and blocked
// cells in row 8.
const std::vector<std::string> kCells = {
    "============",  //
    "..F..A......",  //
    "===.A8A.....",  //
    ".....A......",  //
    "89ABCDEFGHIj",  //
    "............",  //
    "klmnopqrst..",  //
    "....0...1...",  //
    "LMN#%&hy....",  //
    "............",  //
    "............",  //
};

class LevelMapCells : public LevelMapTest {
 protected:
  // Loads kCells with destination 0 open (level 1: one open).
  void LoadWithDestinationZeroOpen() {
    const std::vector<UINT> ids = WriteRecords({Grid(kCells), Grid(kCells)});
    for (unsigned seed = 1; seed < 100; seed++) {
      ASSERT_TRUE(Level()->SwitchLevel(ids[1]));
      std::srand(seed);
      ASSERT_TRUE(Level()->SwitchLevel(ids[0]));
      if (Level()->IsOpen(0)) return;
    }
    FAIL() << "destination 0 never drawn";
  }
};

TEST_F(LevelMapCells, WalkAndKindByActorAndKind) {
  LoadWithDestinationZeroOpen();
  CTileActor* hero = MakeActor(ACTOR_KIND_HERO);
  CTileActor* enemy = MakeActor(ACTOR_KIND_ENEMY);
  CTileActor* none = MakeActor(0);
  struct Case {
    const char* kind;
    int col, row, fromCol, fromRow;  // entered from a ground cell
    BOOL hero, enemy, none;
    int kindAnswer;
  };
  const Case cases[] = {
      {"ground", 1, 5, 0, 5, TRUE, FALSE, FALSE, 0},
      {"walker row", 3, 0, 3, 1, TRUE, TRUE, TRUE, 1},
      {"lane", 0, 8, 0, 9, TRUE, FALSE, FALSE, 3},
      {"walkway 8", 0, 4, 0, 5, TRUE, TRUE, TRUE, 8},
      {"walkway 19 (as 8)", 11, 4, 11, 5, TRUE, TRUE, TRUE, 8},
      {"open destination", 4, 7, 4, 9 - 1, FALSE, FALSE, FALSE, 30},
      {"closed destination", 8, 7, 8, 9 - 1, FALSE, FALSE, FALSE, 0},
      {"blocked 5", 3, 8, 3, 9, FALSE, FALSE, FALSE, 0},
      {"house 31", 6, 8, 6, 9, FALSE, FALSE, FALSE, 0},
      {"house 39", 7, 8, 7, 9, FALSE, FALSE, FALSE, 0},
  };
  CTileActor* actors[3] = {hero, enemy, none};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const BOOL expected[3] = {c.hero, c.enemy, c.none};
    MAPCELL* cell = Cell(c.col, c.row);
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->tile, nullptr);
    for (int a = 0; a < 3; a++) {
      EXPECT_EQ(Walk(actors[a], c.col, c.row, c.fromCol, c.fromRow), expected[a]) << "actor " << a;
      const int at = Index(c.col, c.row), from = Index(c.fromCol, c.fromRow);
      EXPECT_EQ(int(cell->tile->CanEnter(actors[a], TILE_QUERY_KIND, at, from, 0)), c.kindAnswer) << "actor " << a;
      EXPECT_FALSE(cell->tile->CanEnter(actors[a], TILE_QUERY_APPROACH, at, from, 0)) << "actor " << a;
      EXPECT_FALSE(cell->tile->CanEnter(actors[a], 7, at, from, 0)) << "actor " << a;
    }
    // The rest of CTile as it is: no event taken, entering changes nothing,
    // leaving clears the occupant.
    EXPECT_FALSE(cell->tile->OnEvent(TILE_EV_REMOVE));
    hero->SetCell(c.col, c.row);
    cell->tile->OnEnter(hero);
    EXPECT_EQ(cell->occupant, hero);
    cell->tile->OnLeave(hero);
    EXPECT_EQ(cell->occupant, nullptr);
  }
  // Codes 19 to 29 share the kind objects of 8 to 18.
  for (int code = 19; code <= 29; code++) {
    const int col = code == 19 ? 11 : code - 20, row = code == 19 ? 4 : 6;
    const int shapeCol = code - 11 - 8;
    EXPECT_EQ(Cell(col, row)->tile, Cell(shapeCol, 4)->tile) << code;
    EXPECT_EQ(KindAt(col, row), code - 11) << code;
  }
}

TEST_F(LevelMapCells, AnEnemyFromGroundEntersEveryFootpath) {
  ASSERT_TRUE(Load(Grid(kCells)));
  CTileActor* enemy = MakeActor(ACTOR_KIND_ENEMY);
  for (int col = 0; col < 12; col++) {
    EXPECT_TRUE(Walk(enemy, col, 4, col, 5)) << "row 4 col " << col;  // codes 8 to 19
    if (col < 10) {
      EXPECT_TRUE(Walk(enemy, col, 6, col, 5)) << "row 6 col " << col;  // 20 to 29
    }
  }
}

TEST_F(LevelMapCells, FromAFootpathACode8IsEnteredOnlyFromTheSides) {
  ASSERT_TRUE(Load(Grid(kCells)));
  CTileActor* enemy = MakeActor(ACTOR_KIND_ENEMY);
  CTileActor* hero = MakeActor(ACTOR_KIND_HERO);
  struct From {
    int col, row;
    BOOL allowed;
  };
  // The code 8 at (5, 2), code 10 on all four sides.
  const From from[] = {{4, 2, TRUE}, {6, 2, TRUE}, {5, 1, FALSE}, {5, 3, FALSE}};
  for (const From& f : from) {
    EXPECT_EQ(Walk(enemy, 5, 2, f.col, f.row), f.allowed) << f.col << "," << f.row;
    EXPECT_TRUE(Walk(hero, 5, 2, f.col, f.row)) << f.col << "," << f.row;
  }
  // A code 10 is open on every side: entered from the code 8 beside it and
  // from the code 8's row.
  EXPECT_TRUE(Walk(enemy, 4, 2, 5, 2));
  EXPECT_TRUE(Walk(enemy, 5, 1, 5, 2));
}

TEST_F(LevelMapCells, WalkerRowsAreEnteredByTheRowEntryRule) {
  ASSERT_TRUE(Load(Grid(kCells)));
  CTileActor* enemy = MakeActor(ACTOR_KIND_ENEMY);
  CTileActor* none = MakeActor(0);
  // Never along the row.
  EXPECT_FALSE(Walk(enemy, 1, 0, 0, 0));
  EXPECT_FALSE(Walk(enemy, 0, 2, 1, 2));
  EXPECT_TRUE(Walk(none, 1, 0, 0, 0));
  // From the code 15 at (2, 1) (open at the top and right): the row above,
  // not the row below.
  EXPECT_TRUE(Walk(enemy, 2, 0, 2, 1));
  EXPECT_FALSE(Walk(enemy, 2, 2, 2, 1));
  // From ground: always.
  EXPECT_TRUE(Walk(enemy, 3, 0, 3, 1));
  EXPECT_TRUE(Walk(enemy, 2, 2, 2, 3));
}

TEST_F(LevelMapCells, OnlyItsOwnTravellerEntersAnOpenDestination) {
  LoadWithDestinationZeroOpen();
  CTraveller* own = gDravolet.travellers[0];
  CTraveller* other = gDravolet.travellers[2];
  EXPECT_TRUE(Walk(own, 4, 7, 4, 6));
  EXPECT_FALSE(Walk(other, 4, 7, 4, 6));
  // Closed destination 1: nobody.
  EXPECT_FALSE(Walk(gDravolet.travellers[1], 8, 7, 8, 6));
  // Every traveller on lane, ground and footpath cells.
  for (CTraveller* t : gDravolet.travellers) {
    SCOPED_TRACE("traveller " + std::to_string(t->GetIndex()));
    EXPECT_TRUE(Walk(t, 1, 8, 1, 9));  // lane 3
    EXPECT_TRUE(Walk(t, 2, 8, 2, 9));  // lane 4
    EXPECT_TRUE(Walk(t, 1, 9, 0, 9));  // ground
    EXPECT_TRUE(Walk(t, 5, 2, 5, 3));  // code 8 from below
    EXPECT_TRUE(Walk(t, 3, 0, 3, 1));  // walker row
    EXPECT_FALSE(Walk(t, 3, 8, 3, 9));  // blocked
  }
}

}  // namespace
}  // namespace dravolet_test
