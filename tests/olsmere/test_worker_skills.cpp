// The worker's skills on writer-made levels: what a tap costs and when it
// is refused, the dig's ground test, building, digging down and across,
// dismissing, blocking, the second tap, the overlays, and the scripts that
// drive the skills on the virtual clock.
#include <algorithm>

#include "door.h"
#include "worker_fixture.h"

namespace olsmere_worker_test {
namespace {

using SkillTest = WorkerTest;

constexpr UINT kSoundBuild = 0x01850001;
constexpr UINT kSoundDig = 0x01850002;
constexpr UINT kSoundDismiss = 0x01850003;
constexpr UINT kSoundRefused = 0x01850005;
constexpr UINT kSoundUsed = 0x01850006;

// A worker's tile cell row on the usual ground.
constexpr int kRow = 13;

std::vector<uint8_t> MaskBytes(const COlsmereLevel* level) {
  const CBitMask* m = level->GetMask();
  const uint8_t* p = m ? static_cast<const uint8_t*>(m->GetData()) : nullptr;
  return p ? std::vector<uint8_t>(p, p + olsmere_level::kMaskBytes) : std::vector<uint8_t>{};
}

int Sounds(const std::vector<UINT>& sounds, UINT id) { return int(std::count(sounds.begin(), sounds.end(), id)); }

// Each skill tapped with a count of 0 is refused with the refusal sound and
// changes nothing; with a count of 1 it is given and costs it.
TEST_F(SkillTest, ACountOfZeroIsRefusedAndAGrantCostsOne) {
  const int cols[6] = {2, 5, 8, 11, 14, 17};
  WorkerLevel level;
  level.Set(5, kRow, '|').Set(5, kRow + 1, '=');  // dig down: a shaft over earth
  level.Set(8, kRow, '|').Set(9, kRow, '=');      // dig across: earth beside a shaft
  Play(level);
  for (int skill = 0; skill < 6; skill++) {
    SCOPED_TRACE(skill);
    CWorker* w = PutFacing(skill, cols[skill] * 10 + 5, kFloorRow, CWorker::kRight);
    Controller()->SetCount(skill, 0);
    const std::vector<uint8_t> mask = MaskBytes(Level());
    Give(w, skill);
    EXPECT_EQ(TakeSounds(), std::vector<UINT>{kSoundRefused});
    EXPECT_EQ(Count(skill), 0);
    EXPECT_EQ(w->GetSkill(), SKILL_NONE);
    EXPECT_FALSE(w->IsBusy());
    EXPECT_FALSE(w->IsFloating());
    EXPECT_TRUE(w->IsActive());
    EXPECT_EQ(MaskBytes(Level()), mask);

    Controller()->SetCount(skill, 1);
    Give(w, skill);
    const std::vector<UINT> sounds = TakeSounds();
    EXPECT_EQ(Count(skill), 0);
    EXPECT_EQ(Sounds(sounds, kSoundUsed), 1);
    EXPECT_EQ(Sounds(sounds, kSoundRefused), 0);
    EXPECT_EQ(Sounds(sounds, kSoundBuild), skill == SKILL_BUILD ? 1 : 0);
    if (skill == SKILL_FLOAT) {
      EXPECT_TRUE(w->IsFloating());
      EXPECT_FALSE(w->IsBusy()) << "no script, no change of state";
    } else {
      EXPECT_EQ(w->GetSkill(), skill);
      EXPECT_TRUE(w->IsBusy());
      EXPECT_EQ(w->CDrawObj::GetLevel(), CWorker::kBusyLevel);
    }
  }
}

TEST_F(SkillTest, FloatOnAFloaterCostsNothing) {
  Play(WorkerLevel{});
  CWorker* w = PutFacing(0, 50, kFloorRow, CWorker::kRight);
  Give(w, SKILL_FLOAT);
  EXPECT_EQ(Count(SKILL_FLOAT), 19);
  TakeSounds();
  Give(w, SKILL_FLOAT);
  EXPECT_EQ(Count(SKILL_FLOAT), 19);
  EXPECT_TRUE(TakeSounds().empty());
  EXPECT_TRUE(w->IsFloating());
}

// A worker in the air: build, dig, block and float do nothing at all;
// dismiss needs no ground but no more than two steps of the fall.
TEST_F(SkillTest, OnAFallingWorkerOnlyAnEarlyDismissActs) {
  struct Case {
    int skill;
    int steps;  // walk steps of the fall before the tap
    bool given;
  };
  const Case cases[] = {{SKILL_BUILD, 1, false},  {SKILL_DIG_DOWN, 1, false}, {SKILL_DIG_ACROSS, 1, false},
                        {SKILL_BLOCK, 1, false},  {SKILL_FLOAT, 1, false},    {SKILL_DISMISS, 0, true},
                        {SKILL_DISMISS, 2, true}, {SKILL_DISMISS, 3, false}};
  WorkerLevel level;
  for (int c = 0; c < 20; c++) level.Set(c, 3, '|').Set(c, 4, '=');  // earth flags where it falls
  Play(level);
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "skill " << c.skill << " after " << c.steps);
    CWorker* w = Put(i, 10 + 22 * i, 30);
    i++;
    Steps(w, c.steps);
    ASSERT_EQ(w->GetFallSteps(), c.steps);
    const int count = Count(c.skill);
    Give(w, c.skill);
    const std::vector<UINT> sounds = TakeSounds();
    if (!c.given) {
      EXPECT_TRUE(sounds.empty());
      EXPECT_EQ(Count(c.skill), count);
      EXPECT_EQ(w->GetSkill(), SKILL_NONE);
      EXPECT_FALSE(w->IsFloating());
      EXPECT_TRUE(w->IsActive());
      continue;
    }
    EXPECT_EQ(sounds, std::vector<UINT>{kSoundUsed});
    EXPECT_EQ(Count(c.skill), count - 1);
    EXPECT_EQ(w->GetSkill(), SKILL_DISMISS);
    EXPECT_FALSE(w->IsActive());
    EXPECT_TRUE(w->IsBusy());
    // The dismiss script: its sound, its images, then the worker is lost.
    const int toRelease = Controller()->GetToRelease();
    Run(100);
    EXPECT_EQ(TakeSounds(), std::vector<UINT>{kSoundDismiss});
    EXPECT_GE(ShownId(w), 0x00800088u);
    EXPECT_LE(ShownId(w), 0x0080008Fu);
    ASSERT_TRUE(RunUntil([&] { return !w->IsSpawned(); }, 3000));
    EXPECT_EQ(Controller()->GetToRelease(), toRelease + 1);
  }
}

// The dig looks at the worker's own cell, or at its neighbour (below, or on
// the facing side) when its own cell is open (any of 0x6FE); it needs one of
// the bits 0x7FE. A dig down whose flags are not open puts the worker on the
// centre of the cell below.
TEST_F(SkillTest, TheDigNeedsDiggableFlags) {
  struct Case {
    char own;
    char next;  // below (down) or to the right (across)
    int skill;
    bool given;
    bool centred;
  };
  const Case cases[] = {
      {'.', '=', SKILL_DIG_DOWN, true, true},     // an empty cell is open: the earth below
      {'.', '#', SKILL_DIG_DOWN, false, false},   // an empty cell over stone
      {'|', '#', SKILL_DIG_DOWN, false, false},   // stone below
      {'|', '%', SKILL_DIG_DOWN, false, false},   // steel below
      {'|', '=', SKILL_DIG_DOWN, true, true},     // earth below
      {'b', '#', SKILL_DIG_DOWN, true, true},     // its own cell is earth
      {'|', '|', SKILL_DIG_DOWN, true, false},    // open below too: no move
      {'|', '=', SKILL_DIG_ACROSS, true, false},  // earth beside
      {'|', '#', SKILL_DIG_ACROSS, false, false}, // stone beside
  };
  WorkerLevel level;
  for (int k = 0; k < 9; k++) {
    const int col = 1 + 2 * k;
    level.Set(col, kRow, cases[k].own);
    if (cases[k].skill == SKILL_DIG_DOWN) level.Set(col, kRow + 1, cases[k].next);
    else level.Set(col + 1, kRow, cases[k].next);
  }
  Play(level);
  for (int k = 0; k < 9; k++) {
    const Case& c = cases[k];
    SCOPED_TRACE(testing::Message() << c.own << " " << c.next << " skill " << c.skill);
    const int col = 1 + 2 * k;
    const int x = col * 10 + 2;  // left of the cell's centre (mask x col x 10 + 5)
    CWorker* w = PutFacing(k, x, kFloorRow, CWorker::kRight);
    const int count = Count(c.skill);
    const std::vector<uint8_t> mask = MaskBytes(Level());
    Give(w, c.skill);
    const std::vector<UINT> sounds = TakeSounds();
    if (!c.given) {
      EXPECT_EQ(sounds, std::vector<UINT>{kSoundRefused});
      EXPECT_EQ(Count(c.skill), count);
      EXPECT_EQ(w->GetSkill(), SKILL_NONE);
      EXPECT_EQ(MaskBytes(Level()), mask);
      continue;
    }
    EXPECT_EQ(sounds, std::vector<UINT>{kSoundUsed});
    EXPECT_EQ(Count(c.skill), count - 1);
    EXPECT_EQ(w->GetSkill(), c.skill);
    EXPECT_EQ(w->GetMaskX(), c.centred ? col * 10 + 5 : x);
    EXPECT_EQ(w->GetMaskY(), kFloorRow);
    const int mx = w->GetMaskX();
    if (c.skill == SKILL_DIG_DOWN) {
      for (int dx = -2; dx <= 2; dx++) EXPECT_FALSE(Solid(mx + dx, kFloorRow + 1)) << dx;
      EXPECT_TRUE(Solid(mx + 3, kFloorRow + 1));
      EXPECT_TRUE(Solid(mx, kFloorRow + 2));
    } else {
      EXPECT_EQ(MaskBytes(Level()), mask) << "the dig across starts in the worker's own free cell";
    }
  }
}

// n build steps leave a staircase of two cells a step; an obstacle above
// ends the build (its step made solid) and the worker walks back.
TEST_F(SkillTest, BuildLeavesAStaircaseAndEndsAtAnObstacle) {
  WorkerLevel level;
  level.mask.Fill(100, 137, 125, 137);  // a ceiling over the second builder
  Play(level);

  CWorker* w = PutFacing(0, 40, kFloorRow, CWorker::kRight);
  Give(w, SKILL_BUILD);
  EXPECT_EQ(TakeSounds(), (std::vector<UINT>{kSoundUsed, kSoundBuild}));
  const int first = w->GetHole();
  ASSERT_GE(first, 0);
  EXPECT_TRUE(Level()->GetOverlay(first)->CDrawObj::IsVisible());
  const UINT frame10 = OverlayId(first);
  std::vector<UINT> frames = {frame10};
  const int steps = 6;
  for (int k = 1; k <= steps; k++) {
    SCOPED_TRACE(k);
    w->BuildStep();
    EXPECT_EQ(TakeSounds(), std::vector<UINT>{kSoundBuild});
    EXPECT_EQ(w->GetMaskX(), 40 + 2 * k);
    EXPECT_EQ(w->GetMaskY(), kFloorRow - k);
    EXPECT_EQ(w->GetStep(), k);
    EXPECT_EQ(w->GetHole(), first);
    frames.push_back(OverlayId(first));
    EXPECT_EQ(frames[size_t(k)], frame10 + UINT(k)) << "the overlay shows frame 10 + step";
    EXPECT_TRUE(w->IsBusy());
  }
  for (int i = 0; i < steps; i++) {
    EXPECT_TRUE(Solid(41 + 2 * i, kFloorRow - i));
    EXPECT_TRUE(Solid(42 + 2 * i, kFloorRow - i));
    EXPECT_FALSE(Solid(41 + 2 * i, kFloorRow - i - 1));
  }
  const POINT at = w->GetWorldPoint();
  EXPECT_EQ(at.x, MaskPointOf(40 + 2 * steps, kFloorRow - steps).x);
  EXPECT_EQ(at.y, MaskPointOf(40 + 2 * steps, kFloorRow - steps).y);

  // Facing left under the ceiling (row 137): one step up, then the ceiling.
  CWorker* v = PutFacing(1, 120, kFloorRow, CWorker::kLeft);
  Give(v, SKILL_BUILD);
  TakeSounds();
  v->BuildStep();
  EXPECT_EQ(v->GetMaskX(), 118);
  EXPECT_EQ(v->GetMaskY(), kFloorRow - 1);
  TakeSounds();
  v->BuildStep();
  EXPECT_EQ(TakeSounds(), std::vector<UINT>{kSoundBuild}) << "ended silently";
  EXPECT_TRUE(Solid(117, kFloorRow - 1));
  EXPECT_TRUE(Solid(116, kFloorRow - 1));
  EXPECT_FALSE(v->IsBusy());
  EXPECT_EQ(v->GetSkill(), SKILL_NONE);
  EXPECT_EQ(v->GetDirection(), CWorker::kRight) << "every end of a skill turns the worker";
  EXPECT_EQ(v->CDrawObj::GetLevel(), CWorker::kLevel);
  v->WalkStep();
  EXPECT_EQ(v->GetMaskX(), 119) << "it walks back";
}

// Dig down: stops on rock (a cell without flags below), or breaks through
// and the worker falls.
TEST_F(SkillTest, DigDownStopsAtRockOrBreaksThrough) {
  WorkerLevel level;
  // Lane 0 (column 4): earth (row 13) on stone (row 14), solid from mask row 130.
  level.Set(4, 12, '|').Set(4, 13, '=').Set(4, 14, '#');
  level.mask.Fill(30, 130, 59, 139);
  // Lane 1 (column 12): a floor of earth five rows thin, hollow below.
  level.Set(12, 12, '|').Set(12, 13, '=');
  level.mask.Fill(110, 130, 139, 134);
  level.mask.Fill(60, 0, 60, 139).Fill(100, 0, 100, 139);  // walls between the lanes
  Play(level);

  CWorker* w = PutFacing(0, 45, 129, CWorker::kRight);
  Give(w, SKILL_DIG_DOWN);
  ASSERT_EQ(w->GetSkill(), SKILL_DIG_DOWN);
  const int mx = w->GetMaskX();
  EXPECT_EQ(mx, 45);
  const int hole = w->GetHole();
  ASSERT_GE(hole, 0);
  EXPECT_FALSE(Level()->GetOverlay(hole)->CDrawObj::IsVisible()) << "not shown before the first step";
  // Frames 0, 1, 2, 3, 4 from the steps that start from 0, 2, 5, 7 and 9
  // (the overlay's frames are consecutive pictures).
  const UINT frameOf[10] = {0, 0, 1, 1, 1, 2, 2, 3, 3, 4};
  UINT frame0 = 0;
  for (int k = 0; k < 10; k++) {
    SCOPED_TRACE(k);
    w->DigDownStep();
    EXPECT_EQ(w->GetMaskY(), 130 + k);
    EXPECT_TRUE(w->IsBusy());
    if (k == 0) {
      frame0 = OverlayId(hole);
      EXPECT_TRUE(Level()->GetOverlay(hole)->CDrawObj::IsVisible());
    }
    EXPECT_EQ(OverlayId(hole), frame0 + frameOf[k]);
  }
  EXPECT_EQ(w->GetHole(), hole);
  for (int y = 130; y <= 139; y++)
    for (int dx = -2; dx <= 2; dx++) EXPECT_FALSE(Solid(mx + dx, y)) << dx << "," << y;
  EXPECT_TRUE(Solid(mx - 3, 135));
  EXPECT_TRUE(Solid(mx, 140));
  w->DigDownStep();  // stone below: the end
  EXPECT_EQ(w->GetMaskY(), 139);
  EXPECT_FALSE(w->IsBusy());
  EXPECT_EQ(w->GetDirection(), CWorker::kLeft);
  EXPECT_TRUE(TakeSounds() == (std::vector<UINT>{kSoundUsed})) << "stopped silently";

  CWorker* v = PutFacing(1, 125, 129, CWorker::kRight);
  Give(v, SKILL_DIG_DOWN);
  ASSERT_EQ(v->GetSkill(), SKILL_DIG_DOWN);
  for (int k = 0; k < 5; k++) v->DigDownStep();
  EXPECT_EQ(v->GetMaskY(), 134);
  EXPECT_FALSE(v->IsBusy()) << "broke through";
  EXPECT_EQ(v->GetSkill(), SKILL_NONE);
  v->WalkStep();
  EXPECT_EQ(v->GetMaskY(), 136) << "and falls";
  EXPECT_EQ(v->GetMaskX(), 125);
}

// Dig across: a tunnel ten rows high through a wall; past the wall (three
// free cells ahead) it ends.
TEST_F(SkillTest, DigAcrossLeavesATunnelTenRowsHigh) {
  WorkerLevel level;
  level.Set(5, kRow, '|').Set(6, kRow, '=');
  level.mask.Fill(54, 120, 63, 139);
  Play(level);
  CWorker* w = PutFacing(0, 52, kFloorRow, CWorker::kRight);
  Give(w, SKILL_DIG_ACROSS);
  ASSERT_EQ(w->GetSkill(), SKILL_DIG_ACROSS);
  const int first = w->GetHole();
  ASSERT_GE(first, 0);
  // Frames 5 to 9 from the steps that start from 0, 2, 5, 7 and 9; after
  // frame 9 a new overlay shows frame 5.
  const UINT frameOf[10] = {0, 0, 1, 1, 1, 2, 2, 3, 3, 4};
  UINT frame5 = 0;
  for (int k = 1; k <= 11; k++) {
    SCOPED_TRACE(k);
    w->DigAcrossStep();
    EXPECT_EQ(w->GetMaskX(), 52 + k);
    EXPECT_EQ(w->GetMaskY(), kFloorRow);
    EXPECT_TRUE(w->IsBusy());
    if (k == 1) frame5 = OverlayId(first);
    if (k <= 10) {
      EXPECT_EQ(OverlayId(first), frame5 + frameOf[k - 1]);
    }
    EXPECT_EQ(w->GetHole() == first, k < 10);
  }
  ASSERT_GE(w->GetHole(), 0);
  EXPECT_EQ(OverlayId(w->GetHole()), frame5);
  EXPECT_TRUE(Level()->GetOverlay(w->GetHole())->CDrawObj::IsVisible());
  for (int x = 54; x <= 63; x++) {
    for (int y = 130; y <= 139; y++) EXPECT_FALSE(Solid(x, y)) << x << "," << y;
    EXPECT_TRUE(Solid(x, 129)) << x;
    EXPECT_TRUE(Solid(x, 140)) << x;
  }
  w->DigAcrossStep();  // three free cells ahead
  EXPECT_FALSE(w->IsBusy());
  EXPECT_EQ(w->GetMaskX(), 63);
  EXPECT_EQ(w->GetDirection(), CWorker::kLeft);
}

// A blocker: five mask cells solid, so others turn; a second tap within its
// first twelve busy ticks does nothing, later it frees exactly the cells it
// made solid (under a low ceiling the ceiling stays), with the refusal sound,
// and the worker walks the other way.
TEST_F(SkillTest, ABlockerTurnsOthersAndASecondTapFreesItsCells) {
  struct Case {
    int ceiling;  // a ceiling row over the blocker, 0 none
  };
  const Case cases[] = {{0}, {137}};
  WorkerLevel level;
  level.mask.Fill(146, 137, 154, 137);
  Play(level);
  for (int k = 0; k < 2; k++) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.ceiling);
    const int x = k == 0 ? 50 : 150;
    CWorker* b = PutFacing(2 * k, x, kFloorRow, CWorker::kRight);
    Give(b, SKILL_BLOCK);
    EXPECT_EQ(TakeSounds(), std::vector<UINT>{kSoundUsed});
    for (int dy = 0; dy < 5; dy++) EXPECT_TRUE(Solid(x, kFloorRow - dy)) << dy;

    CWorker* o = PutFacing(2 * k + 1, x - 5, kFloorRow, CWorker::kRight);
    Steps(o, 6);
    EXPECT_LT(o->GetMaskX(), x);
    EXPECT_EQ(o->GetDirection(), CWorker::kLeft) << "turned at the blocker";
    o->Reset();

    Steps(b, 11);
    EXPECT_EQ(b->GetBusyTicks(), 11);
    Give(b, SKILL_BLOCK);
    EXPECT_TRUE(TakeSounds().empty());
    EXPECT_TRUE(b->IsBusy());
    EXPECT_EQ(Count(SKILL_BLOCK), 19 - k);
    b->WalkStep();
    Give(b, SKILL_BLOCK);
    EXPECT_EQ(TakeSounds(), std::vector<UINT>{kSoundRefused});
    EXPECT_FALSE(b->IsBusy());
    EXPECT_EQ(Count(SKILL_BLOCK), 19 - k) << "ending costs nothing";
    for (int dy = 0; dy < 5; dy++)
      EXPECT_EQ(Solid(x, kFloorRow - dy), kFloorRow - dy == c.ceiling) << dy;
    EXPECT_EQ(b->GetDirection(), CWorker::kLeft);
    b->WalkStep();
    EXPECT_EQ(b->GetMaskX(), x - 1);
  }
}

// Busy ticks are never cleared: twelve of them spent blocking let the first
// second tap of a later build end it at once; a fresh worker builds on.
TEST_F(SkillTest, BusyTicksCarryOverToTheNextSkill) {
  Play(WorkerLevel{});
  CWorker* w = PutFacing(0, 40, kFloorRow, CWorker::kRight);
  Give(w, SKILL_BLOCK);
  Steps(w, 12);
  Give(w, SKILL_BLOCK);
  ASSERT_FALSE(w->IsBusy());
  ASSERT_EQ(w->GetDirection(), CWorker::kLeft);
  EXPECT_EQ(w->GetBusyTicks(), 12);
  TakeSounds();

  CWorker* v = PutFacing(1, 140, kFloorRow, CWorker::kLeft);
  struct Case {
    CWorker* worker;
    bool ends;
  };
  const Case cases[] = {{w, true}, {v, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ends);
    Give(c.worker, SKILL_BUILD);
    ASSERT_TRUE(c.worker->IsBusy());
    TakeSounds();
    const int dir = c.worker->GetDirection();
    const int mx = c.worker->GetMaskX(), my = c.worker->GetMaskY(), side = dir == CWorker::kRight ? 1 : -1;
    Give(c.worker, SKILL_BUILD);
    if (c.ends) {
      EXPECT_EQ(TakeSounds(), std::vector<UINT>{kSoundRefused});
      EXPECT_FALSE(c.worker->IsBusy());
      EXPECT_NE(c.worker->GetDirection(), dir);
      // The build's last step made solid on the side it faced.
      for (int dx : {1, 2})
        for (int dy : {0, -1}) EXPECT_TRUE(Solid(mx + side * dx, my + dy)) << dx << "," << dy;
    } else {
      EXPECT_TRUE(TakeSounds().empty());
      EXPECT_TRUE(c.worker->IsBusy());
      EXPECT_EQ(c.worker->GetSkill(), SKILL_BUILD);
    }
  }
}

// Another skill given to a blocker frees the block first.
TEST_F(SkillTest, ANewSkillFreesTheBlock) {
  Play(WorkerLevel{});
  CWorker* w = PutFacing(0, 40, kFloorRow, CWorker::kRight);
  Give(w, SKILL_BLOCK);
  ASSERT_TRUE(Solid(40, kFloorRow - 2));
  Give(w, SKILL_BUILD);
  EXPECT_EQ(w->GetSkill(), SKILL_BUILD);
  for (int dy = 0; dy < 5; dy++) EXPECT_FALSE(Solid(40, kFloorRow - dy)) << dy;
}

// All 64 overlays of a level in use: a dig still digs, without an overlay.
TEST_F(SkillTest, TheSixtyFifthDigStillDigs) {
  WorkerLevel level;
  level.Set(5, kRow, '|').Set(5, kRow + 1, '=');
  Play(level);
  int used = 0;
  while (Level()->CreateHole(0, 0, 0, FALSE, FALSE) >= 0) used++;
  EXPECT_EQ(used, 64);
  CWorker* w = PutFacing(0, 55, kFloorRow, CWorker::kRight);
  Give(w, SKILL_DIG_DOWN);
  ASSERT_EQ(w->GetSkill(), SKILL_DIG_DOWN);
  EXPECT_EQ(w->GetHole(), -1);
  for (int k = 0; k < 3; k++) w->DigDownStep();
  EXPECT_EQ(w->GetMaskY(), kFloorRow + 3);
  EXPECT_FALSE(Solid(55, kFloorRow + 3));
}

// The callback finds its worker from the animation object: each code does
// its step on it; another object, none or an unknown code do nothing.
TEST_F(SkillTest, TheCallbackActsOnItsWorkerOnly) {
  Play(WorkerLevel{});
  CWorker* w = PutFacing(0, 40, kFloorRow, CWorker::kRight);
  WorkerAnimCallback(w, WORKER_EV_WALK, 0);
  EXPECT_EQ(w->GetMaskX(), 41);
  WorkerAnimCallback(w, WORKER_EV_TURN, 0);
  EXPECT_EQ(w->GetDirection(), CWorker::kLeft);
  EXPECT_EQ(w->GetMaskX(), 40);
  WorkerAnimCallback(w, 7000, 0);
  EXPECT_EQ(w->GetMaskX(), 40);
  const int toRelease = Controller()->GetToRelease();
  ASSERT_NE(gOlsmere.door, nullptr);
  WorkerAnimCallback(static_cast<CESprite*>(gOlsmere.door), WORKER_EV_DIE, 0);
  WorkerAnimCallback(nullptr, WORKER_EV_DIE, 0);
  EXPECT_EQ(Controller()->GetToRelease(), toRelease);
  EXPECT_TRUE(w->IsActive());
  WorkerAnimCallback(w, WORKER_EV_DIE, 0);
  EXPECT_EQ(Controller()->GetToRelease(), toRelease + 1);
  EXPECT_FALSE(w->IsSpawned());
}

// The scripts drive the skills on animation time: a build step after the
// seven build images (7 x 83 ms), a dig step after six images of 166 ms; the
// worker shows its skill's images meanwhile. A shot of each mid-animation.
TEST_F(SkillTest, TheScriptsDriveTheSkillsOnTheClock) {
  struct Case {
    const char* shot;
    int skill;
    UINT first, last;  // the images the skill shows
    DWORD stepMs;      // a step (or the script's end) after this long; 0 none
  };
  const Case cases[] = {
      {"olsmere_worker_build.png", SKILL_BUILD, 0x00800075, 0x0080007B, 581},
      {"olsmere_worker_dig_down.png", SKILL_DIG_DOWN, 0x0080007C, 0x00800081, 996},
      {"olsmere_worker_dig_across.png", SKILL_DIG_ACROSS, 0x00800082, 0x00800087, 996},
      {"olsmere_worker_block.png", SKILL_BLOCK, 0x00800090, 0x00800092, 0},
      {"olsmere_worker_dismiss.png", SKILL_DISMISS, 0x00800088, 0x0080008F, 2162},
  };
  WorkerLevel level;
  for (int c = 0; c < 20; c++) level.Set(c, kRow, '|').Set(c, kRow + 1, '=');
  for (int c = 0; c < 15; c++) level.Set(c, 10, '-');  // a plank shelf for the floater's shot
  level.mask.Fill(0, 100, 149, 101);
  Play(level);
  // The view on the worker for its shot.
  auto shoot = [&](CWorker* w, const char* name) {
    const POINT p = w->GetWorldPoint();
    Level()->ScrollTo(p.x, p.y);
    Run(20);
    EXPECT_TRUE(vt::headless::SaveShot(name));
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    CWorker* w = PutFacing(i, 20 + 36 * i, kFloorRow, CWorker::kRight);
    i++;
    Give(w, c.skill);
    ASSERT_EQ(w->GetSkill(), c.skill);
    const DWORD begin = vt::headless::Now();
    Run(230);
    // Building, digging: the shot after two steps (the overlay drawn).
    const bool steps = c.skill != SKILL_BLOCK && c.skill != SKILL_DISMISS;
    if (!steps) shoot(w, c.shot);
    EXPECT_GE(ShownId(w), c.first);
    EXPECT_LE(ShownId(w), c.last);
    if (c.stepMs == 0) {
      Run(1000);
      EXPECT_EQ(ShownId(w), c.last) << "the last image stays";
      EXPECT_TRUE(w->IsBusy());
      continue;
    }
    if (c.skill == SKILL_DISMISS) {
      ASSERT_TRUE(RunUntil([&] { return !w->IsSpawned(); }, 4000, 1));
    } else {
      const int mx = w->GetMaskX(), my = w->GetMaskY();
      ASSERT_TRUE(RunUntil([&] { return w->GetMaskX() != mx || w->GetMaskY() != my; }, 4000, 1));
    }
    const DWORD took = vt::headless::Now() - begin;
    EXPECT_GE(took, c.stepMs);
    EXPECT_LE(took, c.stepMs + 40);
    if (steps) {
      Run(c.stepMs + 200);
      EXPECT_GE(w->GetStep(), 2);
      shoot(w, c.shot);
    }
    if (w->IsSpawned()) w->EndSkill(FALSE, FALSE);
  }
  // A floater sinking past 30 rows shows its float image.
  CWorker* f = PutFacing(10, 140, 99, CWorker::kRight);  // on the shelf
  Give(f, SKILL_FLOAT);
  ASSERT_TRUE(f->IsFloating());
  ASSERT_TRUE(StepUntil(f, [&] { return f->GetFallDistance() > 30; }, 100));
  f->WalkStep();
  EXPECT_EQ(ShownId(f), 0x00800093u);
  shoot(f, "olsmere_worker_float.png");
}

}  // namespace
}  // namespace olsmere_worker_test
