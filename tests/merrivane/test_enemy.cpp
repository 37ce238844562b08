// The enemies on the real scene, headless, on maps of 32-pixel tiles: cells
// they mark and never share, falls into holes, the three seconds there,
// climbing out or dying at the close and coming back, touching the runner,
// heading home while it hides, freezing at its exit or death.
#include <algorithm>
#include <cstdlib>
#include <set>

#include "collectible.h"
#include "enemy_fixture.h"
#include "hole.h"
#include "title_run.h"

namespace merrivane_scene_test {
namespace {

class MerrivaneEnemyTest : public MerrivaneFigureTest {};

// Two enemies come from both sides to the one ladder up to the runner's
// floor: the first in its cell keeps it, the second goes back to the middle
// of its own and waits.
TEST_F(MerrivaneEnemyTest, TwoNeverShareACellAndTheSecondWaitsAtItsCentre) {
  ASSERT_TRUE(Play(Rows({{8, "......H.....R......."},
                         {9, "......H#############"},
                         {10, "......H............."},
                         {11, "......H............."},
                         {12, "......H............."},
                         {13, "...E..H..E.........."}})));
  ASSERT_TRUE(RunToEnemies(2));
  int turnedBack = 0;
  BOOL wasBlocked[2] = {FALSE, FALSE};
  for (int t = 0; t < 3000 && Runner()->IsAlive(); t++) {
    Run(2, 1);
    ASSERT_NE(Enemy(0)->GetCell(), Enemy(1)->GetCell()) << "at " << t * 2 << " ms";
    for (int i = 0; i < 2; i++) {
      CEnemy* e = Enemy(i);
      if (e->IsBlocked() && !wasBlocked[i]) {
        const POINT c = CellCentre(e->GetCell()), p = Pos(e);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
        EXPECT_EQ(e->GetAnimation(), int(ActorAnim::Wait));
        // It decides again 250 ms after its standing picture (83 ms).
        Run(300, 1);
        EXPECT_EQ(Pos(e).x, c.x) << "waits";
        turnedBack++;
      }
      wasBlocked[i] = e->IsBlocked();
    }
  }
  EXPECT_GE(turnedBack, 1);
}


// The figure's walk row 4 over a brick floor (row 5); a second brick row at
// column 7 below it.
std::vector<std::string> HoleRows(std::string walk, const std::string& below = "BBBBBBBBBBBBBBBBBBBB") {
  return Rows({{4, walk}, {5, below}, {6, ".......B............"}});
}

// Until the first enemy sits trapped in a hole.
bool RunToTrapped(MerrivaneFigureTest* t, CEnemy* e, DWORD maxMs = 8000) {
  (void)t;
  return vttest::RunClockUntil([e] { return e->IsAlive() && e->IsStopped(); }, maxMs, 1);
}

struct ClimbOutCase {
  const char* name;
  std::string walk;     // row 4: the enemy, the runner, what stands beside the hole
  int hole;             // the hole's column in row 5
  int digWhenBeyond;    // dig once the enemy's column has passed this one (-1: at once)
  int outCol;           // the column it is in when it has climbed out
};

// An enemy walking to the runner falls into the first open hole of two
// stacked ones: +50 and its sound at once; three seconds later it climbs out
// toward the runner's side, never into a wall, a brick or off the board.
TEST_F(MerrivaneEnemyTest, ATrappedEnemyClimbsOutTowardTheRunnerAfterThreeSeconds) {
  const ClimbOutCase cases[] = {
      {"runner to the right", "...E........R.......", 7, 5, 8},
      {"runner to the left", "..R.........E.......", 7, 9, 6},
      {"block beside", "...E....#...R.......", 7, 5, 7},
      {"brick beside", "...E....B...R.......", 7, 5, 7},
      // The runner straight below: the enemy looks for the way down.
      {"board's edge beside", "..............E.....", 19, -1, 19},
  };
  for (const ClimbOutCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> rows = HoleRows(c.walk);
    if (c.hole == 19) rows[13][19] = 'R';  // straight below the hole's column
    ASSERT_TRUE(Play(rows));
    ASSERT_TRUE(RunToEnemies(1));
    CEnemy* e = Enemy(0);
    const bool fromLeft = c.walk.find('E') < size_t(c.hole);
    if (c.digWhenBeyond >= 0) {
      ASSERT_TRUE(RunUntil(
          [&] { return fromLeft ? e->GetCell() % 20 > c.digWhenBeyond : e->GetCell() % 20 < c.digWhenBeyond; }, 8000,
          1));
    }
    DigAt(At(c.hole, 5));
    DigAt(At(c.hole, 6));
    TakeSounds();
    const int before = Score();
    ASSERT_TRUE(RunToTrapped(this, e));
    EXPECT_EQ(e->GetCell(), At(c.hole, 5)) << "the first open hole on the way down";
    EXPECT_EQ(Score(), before + 50);
    EXPECT_EQ(Count(TakeSounds(), kSoundEnemyInHole), 1);
    EXPECT_TRUE(Board()->GetFlags(At(c.hole, 5)) & CELL_ENEMY);
    const DWORD trappedAt = GetTickCount();
    ASSERT_TRUE(RunUntil([&] { return !e->IsStopped(); }, 6000, 1));
    const DWORD after = GetTickCount() - trappedAt;
    EXPECT_GE(after, 3000u);
    EXPECT_LE(after, 4500u);
    EXPECT_EQ(e->GetCell(), At(c.outCol, 4));
    const POINT p = Pos(e), centre = CellCentre(At(c.outCol, 4));
    EXPECT_EQ(p.x, centre.x);
    EXPECT_EQ(p.y, centre.y);
  }
}

// With the cell above the hole blocked (a brick, or a hole dug there) the
// enemy stays until its hole closes: +100 and its sound; three seconds later
// a gate plays its respawn and lets it in again.
TEST_F(MerrivaneEnemyTest, BlockedAboveItDiesAtTheCloseAndComesBackThroughAGate) {
  for (const bool brick : {true, false}) {
    SCOPED_TRACE(brick ? "brick above" : "hole above");
    ASSERT_TRUE(Play(HoleRows("...E........R.......")));
    ASSERT_TRUE(RunToEnemies(1));
    CEnemy* e = Enemy(0);
    ASSERT_TRUE(RunUntil([&] { return e->GetCell() % 20 > 5; }, 8000, 1));
    DigAt(At(7, 5));
    ASSERT_TRUE(RunToTrapped(this, e));
    if (brick)
      Board()->SetFlags(At(7, 4), CELL_BRICK);
    else
      DigAt(At(7, 4));
    TakeSounds();
    const int before = Score();
    ASSERT_TRUE(RunUntil([&] { return !e->IsAlive(); }, 8000, 1));
    EXPECT_EQ(Score(), before + 100);
    EXPECT_EQ(Count(TakeSounds(), kSoundEnemyDies), 1);
    EXPECT_TRUE(e->IsStopped() || !e->IsAlive());
    const DWORD died = GetTickCount();
    ASSERT_TRUE(RunUntil([&] { return Gate(0)->IsPending(); }, 4000, 1));
    EXPECT_NEAR(double(GetTickCount() - died), 3000.0, 20.0);
    Run(20, 1);
    EXPECT_EQ(Count(TakeSounds(), kSoundSpawnRespawn), 1);
    ASSERT_TRUE(RunUntil([&] { return e->IsAlive(); }, 6000, 1));
    // Four idle loops of 1000 ms, 500 ms, the three open images.
    EXPECT_NEAR(double(GetTickCount() - died), 3000.0 + 4500.0 + 498.0, 60.0);
    EXPECT_EQ(Count(TakeSounds(), kSoundSpawnOpen), 1);
    EXPECT_EQ(e->GetCell(), At(3, 4));
    EXPECT_FALSE(Gate(0)->IsPending());
  }
}

// Wherever an enemy dies, its cell's enemy mark goes with it: in a hole that
// closes on it (the refill still running) or landed in a hole that closed
// while it fell. Either way the item it carried is left in the cell above
// the hole (where a runner on that floor takes it), not above the cell the
// enemy fell from.
TEST_F(MerrivaneEnemyTest, ADeadEnemyLeavesNoMarkOnTheBoardAndItsItemOnTheHole) {
  for (const bool closedDuringFall : {false, true}) {
    SCOPED_TRACE(closedDuringFall ? "closed during the fall" : "closed on it");
    ASSERT_TRUE(Play(HoleRows("...E.$......R.......")));
    ASSERT_TRUE(RunToEnemies(1));
    // The same draws (of the carrier dropping its item) whatever the clock
    // stood at when the level started.
    std::srand(1);
    CEnemy* e = Enemy(0);
    CCollectible* item = gWorld.items[0];
    ASSERT_TRUE(RunUntil([&] { return e->IsCarrying(); }, 8000, 1)) << "it takes the item on its way";
    // Every draw from here on is 99: the carrier keeps the item to the hole.
    ASSERT_TRUE(RunUntil(
        [&] {
          SeedDrawOf(100, 99);
          return e->GetCell() % 20 > 5;
        },
        8000, 1));
    ASSERT_EQ(e->GetItem(), item);
    DigAt(At(7, 5));
    if (closedDuringFall) {
      ASSERT_TRUE(RunUntil([&] { return e->IsFalling(); }, 8000, 1));
      Board()->SetFlags(At(7, 5), CELL_BRICK);
    } else {
      ASSERT_TRUE(RunToTrapped(this, e));
      Board()->SetFlags(At(7, 4), CELL_BRICK);
    }
    ASSERT_TRUE(RunUntil([&] { return !e->IsAlive(); }, 8000, 1));
    for (int cell = 0; cell < kBoardCells; cell++)
      EXPECT_FALSE(Board()->GetFlags(cell) & CELL_ENEMY) << "a mark left at column " << cell % kBoardCols << " row "
                                                         << cell / kBoardCols;
    EXPECT_EQ(e->GetItem(), nullptr);
    EXPECT_EQ(item->GetCell(), At(7, 4)) << "column " << item->GetCell() % kBoardCols << " row "
                                         << item->GetCell() / kBoardCols;
  }
}

// The runner falls from row 2 onto a hide spot at column 9 of row 4; the
// enemy walks to it and falls into a hole dug at column 8 before it. Out of
// the hole it climbs into the runner's cell: a runner standing there dies, a
// hidden one is passed.
TEST_F(MerrivaneEnemyTest, TouchingKillsTheRunnerButNeverAHiddenOne) {
  for (const bool hide : {false, true}) {
    SCOPED_TRACE(hide ? "hidden" : "standing");
    std::vector<std::string> rows = HoleRows("...E.....S..........");
    rows[2][9] = 'R';
    ASSERT_TRUE(Play(rows));
    ASSERT_TRUE(RunToRunnerStanding());
    ASSERT_EQ(Runner()->GetCell(), At(9, 4));
    ASSERT_TRUE(RunToEnemies(1));
    CEnemy* e = Enemy(0);
    ASSERT_TRUE(RunUntil([&] { return e->GetCell() % 20 > 5; }, 8000, 1));
    DigAt(At(8, 5));
    ASSERT_TRUE(RunToTrapped(this, e));
    if (hide) {
      Runner()->InputStep(ACTOR_CMD_UP, 0, 0);
      ASSERT_TRUE(RunUntil([&] { return Runner()->IsHidden(); }, 1000, 1));
    }
    bool met = false;
    RunUntil(
        [&] {
          met = met || (e->IsAlive() && e->GetCell() == At(9, 4) && Pos(e).x == CellCentre(At(9, 4)).x);
          return !Runner()->IsAlive() || (met && !e->IsStopped());
        },
        6000, 1);
    if (hide) {
      EXPECT_TRUE(met) << "the enemy stood in the hidden runner's cell";
      EXPECT_TRUE(Runner()->IsAlive());
      EXPECT_TRUE(Runner()->IsHidden());
    } else {
      EXPECT_FALSE(Runner()->IsAlive());
      EXPECT_EQ(Runner()->GetAnimation(), int(ActorAnim::Die));
    }
  }
}

// The runner hides while an enemy comes for it: the enemy turns back and
// walks home, to the start its gate stands on.
TEST_F(MerrivaneEnemyTest, WhileTheRunnerHidesTheyHeadHome) {
  ASSERT_TRUE(Play(Rows({{11, "...............R...."}, {13, "..E............S...."}})));
  ASSERT_TRUE(RunToRunnerStanding());
  ASSERT_TRUE(RunToEnemies(1));
  CEnemy* e = Enemy(0);
  EXPECT_EQ(e->GetHome(), Gate(0));
  ASSERT_TRUE(RunUntil([&] { return e->GetCell() % 20 >= 8; }, 8000, 1));
  Runner()->InputStep(ACTOR_CMD_UP, 0, 0);
  ASSERT_TRUE(RunUntil([&] { return Runner()->IsHidden(); }, 1000, 1));
  int farthest = e->GetCell() % 20;
  EXPECT_TRUE(RunUntil(
      [&] {
        farthest = std::max(farthest, e->GetCell() % 20);
        return e->GetCell() == Gate(0)->GetCell();
      },
      5000, 1));
  EXPECT_LE(farthest, 9) << "it went no further toward the runner";
  EXPECT_TRUE(Runner()->IsHidden());
}

// The runner's death or exit freezes the enemies where they are.
TEST_F(MerrivaneEnemyTest, TheRunnersDeathOrExitFreezesThem) {
  for (const bool exit : {false, true}) {
    SCOPED_TRACE(exit ? "exit" : "death");
    ASSERT_TRUE(Play(Rows({{13, "..E.E..........R...."}})));
    ASSERT_TRUE(RunToEnemies(2));
    Run(700, 1);
    ASSERT_TRUE(Enemy(0)->InQueue() && Enemy(1)->InQueue());
    if (exit)
      Runner()->Exit();
    else
      Runner()->Die();
    const POINT at[2] = {Pos(Enemy(0)), Pos(Enemy(1))};
    for (int i = 0; i < 2; i++) {
      EXPECT_FALSE(Enemy(i)->InQueue());
      EXPECT_EQ(Enemy(i)->GetRunnerCell(), -1);
    }
    Run(500, 1);
    for (int i = 0; i < 2; i++) {
      EXPECT_EQ(Pos(Enemy(i)).x, at[i].x);
      EXPECT_EQ(Pos(Enemy(i)).y, at[i].y);
    }
  }
}

// A staircase of ladders from column 1 of row 13 up to the runner at column
// 13 of row 1: the way there has 25 stretches, more than an enemy keeps.
// Each column's spot is its upper ladder cell, its run the lower one; the
// runner's cell is a spot whose run reaches the last ladder.
std::vector<std::string> StaircaseRows() {
  std::vector<std::string> rows = Rows({{13, "E..................."}});
  for (int k = 1; k <= 12; k++) {
    rows[size_t(14 - k)][size_t(k)] = 'H';
    rows[size_t(13 - k)][size_t(k)] = 'H';
  }
  rows[1][13] = 'R';
  rows[2][13] = '#';
  return rows;
}

std::vector<Spot> StaircaseSpots() {
  std::vector<Spot> spots;
  for (int k = 1; k <= 12; k++) spots.push_back(SpotAt(At(k, 13 - k), -1, At(k, 14 - k)));
  spots.push_back(SpotAt(At(13, 1), At(12, 1)));
  return spots;
}

struct LongWayCase {
  const char* name;
  int from;         // the enemy's cell
  int spot;         // FindRouteSpot's answer from there
  ActorAnim anim;   // the move it starts
  POINT move;       // that move's distance in tiles
};

// Over twenty stretches the enemy steps toward the route spot on its way; a
// spot on its own cell or none leaves it to walk toward the runner's side or
// a ladder, and it moves on.
TEST_F(MerrivaneEnemyTest, ALongWayGoesTowardARouteSpotOrOnTowardTheRunner) {
  ASSERT_TRUE(Play(StaircaseRows(), StaircaseSpots()));
  ASSERT_TRUE(RunToEnemies(1));
  CEnemy* e = Enemy(0);
  const LongWayCase cases[] = {
      {"below the spot", At(1, 13), 0, ActorAnim::ClimbUp, {0, -1}},
      {"on the spot", At(1, 12), 0, ActorAnim::ClimbUp, {0, -1}},
      {"no spot", At(0, 13), -1, ActorAnim::Walk, {1, 0}},
  };
  for (const LongWayCase& c : cases) {
    SCOPED_TRACE(c.name);
    const POINT centre = CellCentre(c.from);
    e->PlaceAt(c.from, centre.x, centre.y, nullptr, 0);
    ASSERT_EQ(e->GetRunnerCell(), At(13, 1));
    const int n = Board()->FindPath(c.from % 20, c.from / 20, 13, 1);
    EXPECT_GT(n, CEnemy::kMaxWaypoints);
    EXPECT_EQ(Board()->FindRouteSpot(c.from, At(13, 1)), c.spot);
    e->ChooseMove();
    EXPECT_EQ(e->GetAnimation(), int(c.anim));
    const QUEUEMSG& m = c.anim == ActorAnim::Walk ? e->GetRecords().walk : e->GetRecords().climb;
    EXPECT_EQ(m.move.x, c.move.x * gWorld.tileWidth);
    EXPECT_EQ(m.move.y, c.move.y * gWorld.tileHeight);
  }
  // Let go, it climbs the staircase, on the grid all the way.
  const POINT start = CellCentre(At(0, 13));
  e->PlaceAt(At(0, 13), start.x, start.y, nullptr, 0);
  e->ChooseMove();
  int highest = 13;
  RunUntil(
      [&] {
        EXPECT_GE(e->GetCell(), 0);
        EXPECT_LT(e->GetCell(), kBoardCells);
        highest = std::min(highest, e->GetCell() / 20);
        return !Runner()->IsAlive();
      },
      8000, 1);
  EXPECT_LT(highest, 12) << "it got up the staircase";
}

// Every level of the shipped pack for ten seconds (or until the runner is
// caught): the enemies come in, move, keep to the grid and never share a cell.
TEST_F(MerrivaneEnemyTest, OnTheShippedLevelsTheyKeepToTheGridAndApart) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  const int maps = gWorld.mapCount;
  ASSERT_GE(maps, 12);
  int withEnemies = 0;
  for (int level = 1; level <= maps; level++) {
    SCOPED_TRACE(testing::Message() << "level " << level);
    Current()->SetPropertyValue(Current()->PLAYERPROP_LIVES, 9);
    Restart(level);
    const int placed = Board()->GetEnemiesPlaced();
    if (placed == 0) continue;  // the first level has no enemy
    withEnemies++;
    ASSERT_TRUE(RunToEnemies(placed));
    int start[kMaxEnemies];
    for (int i = 0; i < placed; i++) start[i] = Enemy(i)->GetCell();
    bool moved = false;
    const DWORD end = GetTickCount() + 10000;
    while (int(end - GetTickCount()) > 0 && Runner()->IsAlive()) {
      Run(5, 1);
      std::set<int> cells;
      for (int i = 0; i < placed; i++) {
        CEnemy* e = Enemy(i);
        if (!e->IsAlive()) continue;
        ASSERT_GE(e->GetCell(), 0);
        ASSERT_LT(e->GetCell(), kBoardCells);
        const POINT p = Pos(e);
        ASSERT_LE(std::abs(p.x), gWorld.halfWorldWidth);
        ASSERT_LE(std::abs(p.y), gWorld.halfWorldHeight);
        ASSERT_TRUE(cells.insert(e->GetCell()).second) << "two enemies in cell " << e->GetCell();
        moved = moved || e->GetCell() != start[i];
      }
    }
    EXPECT_TRUE(moved);
    if (!Runner()->IsAlive()) {
      ASSERT_TRUE(RunToStop()) << "the caught runner ends the level";
    }
    ASSERT_TRUE(RunToPlay());
  }
  EXPECT_GE(withEnemies, maps - 1);
}

}  // namespace
}  // namespace merrivane_scene_test
