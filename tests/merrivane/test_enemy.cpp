// The enemies on the real scene, headless, on maps of 32-pixel tiles: cells
// they mark and never share, falls into holes, the three seconds there,
// climbing out or dying at the close and coming back, touching the runner,
// heading home while it hides, freezing at its exit or death.
#include <set>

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

void DigAt(int cell) {
  for (CHole* h : gWorld.holes)
    if (h->IsFree()) {
      h->StartDig(cell);
      return;
    }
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
    if (c.digWhenBeyond >= 0)
      ASSERT_TRUE(RunUntil(
          [&] { return fromLeft ? e->GetCell() % 20 > c.digWhenBeyond : e->GetCell() % 20 < c.digWhenBeyond; }, 8000,
          1));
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

}  // namespace
}  // namespace merrivane_scene_test
