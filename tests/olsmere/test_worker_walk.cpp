// The worker's walk on writer-made masks: the side it sets off to, climbs
// and turns, the mask's side edges, falls (survived, fatal, floated), the
// bottom row and the exit.
#include <algorithm>

#include "level_fixture.h"
#include "worker_fixture.h"

namespace olsmere_worker_test {
namespace {

using WalkTest = WorkerTest;

constexpr UINT kSoundReleased = 0x0185000C;

bool Visible(CWorker* w) { return w->CDrawObj::IsVisible() != FALSE; }

TEST_F(WalkTest, ReleasedOnTheRightHalfItWalksLeftElseRight) {
  Play(WorkerLevel{});
  struct Case {
    int mx;  // world x = 2 mx - 200 with 20-pixel tiles
    int dir;
  };
  const Case cases[] = {{100, CWorker::kRight}, {99, CWorker::kRight}, {10, CWorker::kRight},
                        {101, CWorker::kLeft},  {150, CWorker::kLeft}, {190, CWorker::kLeft}};
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mx);
    CWorker* w = gOlsmere.workers[i++];
    const POINT p = MaskPointOf(c.mx, kFloorRow);
    w->Spawn(p.x, p.y);
    EXPECT_EQ(TakeSounds(), std::vector<UINT>{kSoundReleased});
    EXPECT_TRUE(w->IsActive());
    EXPECT_EQ(w->GetDirection(), c.dir);
    EXPECT_EQ(w->GetMaskX(), c.mx);
    EXPECT_EQ(w->GetMaskY(), kFloorRow);
    EXPECT_FALSE(Visible(w)) << "hidden until its first step";
    w->WalkStep();
    EXPECT_TRUE(Visible(w));
    EXPECT_EQ(w->GetMaskX(), c.mx + (c.dir == CWorker::kRight ? 1 : -1));
    // Mirrored while it faces right (the pictures face left).
    EXPECT_EQ(w->CDrawObj::GetFlip() & 0xFF, c.dir == CWorker::kRight ? 1 : 0);
    const POINT at = w->GetWorldPoint();
    const POINT expect = MaskPointOf(w->GetMaskX(), kFloorRow);
    EXPECT_EQ(at.x, expect.x);
    EXPECT_EQ(at.y, expect.y);
  }
}

// A wall of h rows in front of a worker on the floor: one and two rows are
// climbed in the step, more turn it where it stands.
TEST_F(WalkTest, ClimbsOneAndTwoRowsAndTurnsAtThree) {
  struct Case {
    int height;
    int dir;
    bool climbs;
  };
  const Case cases[] = {{1, CWorker::kRight, true}, {2, CWorker::kRight, true}, {3, CWorker::kRight, false},
                        {1, CWorker::kLeft, true},  {2, CWorker::kLeft, true},  {3, CWorker::kLeft, false},
                        {9, CWorker::kLeft, false}};
  WorkerLevel level;
  // Seven lanes, each a floor with a wall beside the worker's cell, walled
  // off from the next lane.
  for (int k = 0; k < 7; k++) {
    const Case& c = cases[k];
    const int x = 10 + 26 * k;
    level.mask.Fill(x + (c.dir == CWorker::kRight ? 1 : -6), kFloorRow + 1 - c.height,
                    x + (c.dir == CWorker::kRight ? 6 : -1), kFloorRow);
  }
  Play(level);
  for (int k = 0; k < 7; k++) {
    const Case& c = cases[k];
    SCOPED_TRACE(testing::Message() << "height " << c.height << " dir " << c.dir);
    const int x = 10 + 26 * k;
    CWorker* w = PutFacing(k, x, kFloorRow, c.dir);
    ASSERT_EQ(w->GetMaskX(), x);
    ASSERT_EQ(w->GetDirection(), c.dir);
    w->WalkStep();
    const int side = c.dir == CWorker::kRight ? 1 : -1;
    if (c.climbs) {
      EXPECT_EQ(w->GetMaskX(), x + side);
      EXPECT_EQ(w->GetMaskY(), kFloorRow - c.height);
      EXPECT_EQ(w->GetDirection(), c.dir);
      EXPECT_FALSE(Solid(w->GetMaskX(), w->GetMaskY()));
    } else {
      EXPECT_EQ(w->GetMaskX(), x);
      EXPECT_EQ(w->GetMaskY(), kFloorRow);
      EXPECT_NE(w->GetDirection(), c.dir);
      w->WalkStep();
      EXPECT_EQ(w->GetMaskX(), x - side) << "it walks back";
    }
  }
}

// Near the mask's top a climb of two rows would leave the mask's third row:
// the worker turns as at a wall and never stands in a solid cell.
TEST_F(WalkTest, ATwoRowClimbRefusedAtTheTopTurnsTheWorker) {
  struct Case {
    int my;  // the worker's row on a floor just below it
    bool climbs;
  };
  const Case cases[] = {{2, false}, {3, true}};
  WorkerLevel level;
  level.mask.Fill(0, 3, 99, 3).Fill(21, 1, 22, 2);     // lane 0: floor row 3, a wall of rows 1-2
  level.mask.Fill(100, 4, 199, 4).Fill(121, 2, 122, 3);  // lane 1: floor row 4, a wall of rows 2-3
  Play(level);
  for (int k = 0; k < 2; k++) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.my);
    const int x = 20 + 100 * k;
    CWorker* w = PutFacing(k, x, c.my, CWorker::kRight);
    ASSERT_EQ(w->GetMaskX(), x);
    w->WalkStep();
    if (c.climbs) {
      EXPECT_EQ(w->GetMaskX(), x + 1);
      EXPECT_EQ(w->GetMaskY(), c.my - 2);
    } else {
      EXPECT_EQ(w->GetMaskX(), x);
      EXPECT_EQ(w->GetMaskY(), c.my);
      EXPECT_EQ(w->GetDirection(), CWorker::kLeft);
    }
    EXPECT_FALSE(Solid(w->GetMaskX(), w->GetMaskY())) << "never inside the wall";
  }
}

TEST_F(WalkTest, TurnsAtTheMasksSidesWithoutLeavingIt) {
  Play(WorkerLevel{});
  struct Case {
    int from;
    int dir;
    int edge;
  };
  const Case cases[] = {{194, CWorker::kRight, 199}, {5, CWorker::kLeft, 0}};
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    CWorker* w = PutFacing(i++, c.from, kFloorRow, c.dir);
    int lowest = w->GetMaskX(), highest = w->GetMaskX();
    for (int k = 0; k < 12; k++) {
      w->WalkStep();
      lowest = std::min(lowest, w->GetMaskX());
      highest = std::max(highest, w->GetMaskX());
    }
    EXPECT_EQ(c.dir == CWorker::kRight ? highest : lowest, c.edge);
    EXPECT_NE(w->GetDirection(), c.dir) << "turned at the edge";
    EXPECT_EQ(w->GetMaskY(), kFloorRow);
    EXPECT_TRUE(w->IsActive());
  }
}

// A ledge, a drop of n rows to the ground: 30 are survived, 31 are not
// unless the worker floats; a floater sinks two rows a tick until it has
// fallen more than 30, then one, and its float sound plays once.
TEST_F(WalkTest, FallsSurvivedFatalAndFloated) {
  struct Case {
    int rows;
    bool floats;
    bool survives;
    int floatSounds;
  };
  const Case cases[] = {{30, false, true, 0}, {31, false, false, 0}, {31, true, true, 0},
                        {60, true, true, 1},  {29, false, true, 0},  {45, false, false, 0}};
  const int top = 60;  // the ledges' row
  WorkerLevel level;
  level.mask = TestMask();
  for (int k = 0; k < 6; k++) {
    const int x = 10 + 32 * k;
    level.mask.Fill(x - 4, top, x, top);                                     // the ledge
    level.mask.Fill(x - 4, top + cases[k].rows, x + 20, kMaskHeight - 1);  // the ground below
    level.mask.Fill(x + 22, 0, x + 22, kMaskHeight - 1);                   // between the lanes
  }
  Play(level);
  for (int k = 0; k < 6; k++) {
    const Case& c = cases[k];
    SCOPED_TRACE(testing::Message() << c.rows << " rows, floats " << c.floats);
    const int x = 10 + 32 * k;
    CWorker* w = PutFacing(k, x, top - 1, CWorker::kRight);
    if (c.floats) Give(w, SKILL_FLOAT);
    EXPECT_EQ(w->IsFloating(), c.floats ? TRUE : FALSE);
    TakeSounds();
    std::vector<int> drops;
    int fell = 0;
    // Off the ledge, down to the ground.
    while (fell < 200 && w->IsActive()) {
      const int before = w->GetMaskY();
      w->WalkStep();
      if (w->GetMaskY() > before) drops.push_back(w->GetMaskY() - before);
      else if (!drops.empty()) break;  // landed and stepped on (or died)
      fell++;
    }
    int total = 0;
    for (int d : drops) total += d;
    EXPECT_EQ(total, c.rows);
    if (c.floats) {
      // Two rows a tick while the fall is 30 rows or less, then one.
      int sum = 0;
      for (int d : drops) {
        EXPECT_EQ(d, sum > 30 ? 1 : std::min(2, c.rows - sum)) << "after " << sum;
        sum += d;
      }
      const std::vector<UINT> sounds = TakeSounds();
      EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 0x01850004u), c.floatSounds)
          << "the float sound once a fall, when it slows one";
    }
    if (c.survives) {
      EXPECT_TRUE(w->IsActive());
      EXPECT_EQ(w->GetFallDistance(), 0);
      EXPECT_EQ(w->GetMaskY(), top + c.rows - 1);
      continue;
    }
    // Landed too hard: out of play, the fall-death script, then lost.
    EXPECT_FALSE(w->IsActive());
    EXPECT_TRUE(w->IsBusy());
    const int toRelease = Controller()->GetToRelease();
    const int waiting = Count(COlsmereController::kWaiting);
    Run(200);
    const UINT shown = ShownId(w);
    EXPECT_GE(shown, 0x00800063u);
    EXPECT_LE(shown, 0x00800066u) << "the fall-death images";
    ASSERT_TRUE(RunUntil([&] { return !w->IsSpawned(); }, 3000));
    const std::vector<UINT> sounds = TakeSounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 0x01850009u), 1);
    EXPECT_EQ(Controller()->GetToRelease(), toRelease + 1) << "WorkerDone(FALSE): released again";
    EXPECT_EQ(Count(COlsmereController::kWaiting), waiting + 1);
    EXPECT_FALSE(Visible(w));
  }
}

// A gap in the ground to the mask's bottom: the worker that reaches row 149
// is lost at once, floating or not.
TEST_F(WalkTest, ReachingTheBottomRowLosesTheWorkerAtOnce) {
  WorkerLevel level;
  level.mask.Fill(40, 140, 45, 149, false).Fill(140, 140, 145, 149, false);
  Play(level);
  for (int k = 0; k < 2; k++) {
    SCOPED_TRACE(k);
    CWorker* w = PutFacing(k, 35 + 100 * k, kFloorRow, CWorker::kRight);
    if (k == 1) Give(w, SKILL_FLOAT);
    TakeSounds();
    const int toRelease = Controller()->GetToRelease();
    int lowest = 0;
    ASSERT_TRUE(StepUntil(w, [&] {
      if (w->IsSpawned()) lowest = std::max(lowest, int(w->GetWorldPoint().y));
      return !w->IsSpawned();
    }));
    EXPECT_LT(lowest, int(MaskPointOf(0, 149).y)) << "never shown on row 149";
    EXPECT_EQ(Controller()->GetToRelease(), toRelease + 1);
    EXPECT_FALSE(Visible(w));
    EXPECT_FALSE(w->IsBusy());
  }
}

// The exit (tile row 13, column 1) on the ground: a worker walking in is
// saved (the controller's save: the sound, the count, the points) and
// leaves the level; the level's last worker wins it.
TEST_F(WalkTest, TheExitSavesAndTheLastOneWins) {
  WorkerLevel level;
  level.rows = WorkerLevel::Rows();
  level.rows[0][19] = '.';
  level.Set(1, 13, 'X');
  level.workers = 2;
  Play(level);
  const int score = Score();
  for (int k = 0; k < 2; k++) {
    SCOPED_TRACE(k);
    CWorker* w = PutFacing(k, 60, kFloorRow, CWorker::kLeft);
    ASSERT_TRUE(StepUntil(w, [&] { return !w->IsSpawned(); }, 100));
    EXPECT_FALSE(Visible(w));
    EXPECT_FALSE(w->IsBusy());
    EXPECT_EQ(Count(COlsmereController::kSaved), k + 1);
    EXPECT_EQ(Score(), score + 1500 * (k + 1));
    const std::vector<UINT> sounds = TakeSounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 0x0185000Au), 1);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 0x0B850003u), k == 1 ? 1 : 0) << "the level is won";
  }
  EXPECT_TRUE(RunToStop());
}

// The whole way on the game clock: the door releases the level's workers,
// the ticks walk them along the floor, each is saved at the exit and the
// last one wins the level.
TEST_F(WalkTest, WorkersFromTheDoorWalkToTheExitOnTheClock) {
  olsmere_scene_test::WrittenLevel rules;
  rules.workers = 3;
  rules.interval = 20;
  rules.rows = olsmere_scene_test::Floor(2, 17);
  UseLevels({rules});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  TakeSounds();
  ASSERT_TRUE(RunUntil([&] { return Count(COlsmereController::kSaved) == 3; }, 60000));
  const std::vector<UINT> sounds = TakeSounds();
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 0x0185000Cu), 3) << "three released";
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 0x0185000Au), 3) << "three saved";
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 0x0B850003u), 1) << "the level won";
  EXPECT_EQ(ActiveWorkers(), 0);
  EXPECT_TRUE(RunToStop());
}

// On 40-pixel tiles a mask cell is 4 pixels: the worker's world point, its
// steps, its climb and its turn and the exit keep to the same mask rules.
using WalkAt40Test = olsmere_level_test::LevelTest;

TEST_F(WalkAt40Test, TheWalkKeepsToTheMaskOnFortyPixelTiles) {
  TestMask mask;
  mask.Ground(140).Fill(53, 138, 60, 139).Fill(61, 134, 70, 139);
  ASSERT_TRUE(LoadRecords(olsmere_scene_test::MapOf(olsmere_scene_test::WrittenLevel{}), mask.Data(), 40));
  ASSERT_EQ(gOlsmere.tileWidth, 40);
  CWorker* w = gOlsmere.workers[0];
  const POINT p = MaskPointOf(50, kFloorRow);
  EXPECT_EQ(p.x, 4 * 50 - 400);
  EXPECT_EQ(p.y, 4 * kFloorRow - 300);
  w->Spawn(p.x, p.y);
  EXPECT_EQ(w->GetMaskX(), 50);
  EXPECT_EQ(w->GetDirection(), CWorker::kRight);
  struct Step {
    int mx, my, dir;
  };
  // Two steps, a climb of two rows, the top of the step, then a wall of three.
  const Step steps[] = {{51, 139, CWorker::kRight}, {52, 139, CWorker::kRight}, {53, 137, CWorker::kRight},
                        {54, 137, CWorker::kRight}, {55, 137, CWorker::kRight}, {56, 137, CWorker::kRight},
                        {57, 137, CWorker::kRight}, {58, 137, CWorker::kRight}, {59, 137, CWorker::kRight},
                        {60, 137, CWorker::kRight}, {60, 137, CWorker::kLeft},  {59, 137, CWorker::kLeft}};
  for (const Step& s : steps) {
    w->WalkStep();
    EXPECT_EQ(w->GetMaskX(), s.mx);
    EXPECT_EQ(w->GetMaskY(), s.my);
    EXPECT_EQ(w->GetDirection(), s.dir);
    const POINT at = w->GetWorldPoint();
    EXPECT_EQ(at.x, 4 * s.mx - 400);
    EXPECT_EQ(at.y, 4 * s.my - 300);
  }
  // The exit (column 17 of row 13): mask x 173 to 177 on the floor.
  CWorker* v = gOlsmere.workers[1];
  const POINT q = MaskPointOf(185, kFloorRow);
  v->Spawn(q.x, q.y);
  ASSERT_EQ(v->GetDirection(), CWorker::kLeft);
  int taken = 0;
  while (v->IsSpawned() && taken < 20) {
    v->WalkStep();
    taken++;
  }
  EXPECT_FALSE(v->IsSpawned());
  EXPECT_EQ(taken, 185 - 177 + 1) << "saved at its first step that starts inside the exit";
}

}  // namespace
}  // namespace olsmere_worker_test
