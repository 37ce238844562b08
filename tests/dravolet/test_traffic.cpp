// The real scene, headless: the rows' traffic and row walkers (speeds,
// spacings, the layout along a row, the chain at the end of a drive), the
// crossing walkers and their spawners, what a delivery and a level change
// leave of them, and the traveller's contact test.
#include <gamekit/object_pool.h>
#include <gamekit/tile_map.h>
#include <telbor/timer.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "crossing_walker.h"
#include "dravolet_level.h"
#include "lane_object.h"
#include "row_traffic.h"
#include "scene_fixture.h"
#include "walker_spawner.h"

namespace dravolet_scene_test {
namespace {

namespace dl = dravolet_level;
namespace rt = row_traffic;

// A level from rows of cells and their row records: '.' ground, '1' a
// walker row, '=' a lane, '-' walkway left-right (8), '+' walkway open on
// all sides (10), '#' blocked, 'h' a house's blocked cell, 'a' to 'e' doors.
Bytes Grid(const std::vector<std::string>& rows, const std::vector<dl::DRAVOLETROW>& info) {
  std::vector<uint8_t> tiles;
  for (const std::string& row : rows)
    for (char c : row) {
      uint8_t code = 0;
      switch (c) {
        case '1': code = 1; break;
        case '=': code = 2; break;
        case '-': code = 8; break;
        case '+': code = 10; break;
        case '#': code = 5; break;
        case 'h': code = 31; break;
        default:
          if (c >= 'a' && c <= 'e') code = uint8_t(30 + 2 * (c - 'a'));
          break;
      }
      tiles.push_back(code);
    }
  std::vector<dl::DRAVOLETROW> all(rows.size(), dl::DRAVOLETROW{0, 0, 0, 25});
  for (size_t i = 0; i < info.size() && i < all.size(); i++) all[i] = info[i];
  return dl::WriteLevel(int(rows[0].size()), int(rows.size()), tiles, all);
}

const std::string kHouses = "hahbhchdhehh";
const std::string kQuiet = "#...........";
const std::string kLane = "============";
const std::string kBottom = "#-----------";
const dl::DRAVOLETROW kStill = {0, 0, 0, 25};

std::vector<CLaneObject*> UsedIn(TObjectPool<CLaneObject>* pool, int row) {
  std::vector<CLaneObject*> out;
  for (UINT i = 0; pool && i < pool->GetUsedCount(); i++)
    if (pool->GetUsed(i)->GetRow() == row) out.push_back(pool->GetUsed(i));
  return out;
}

std::vector<int> Xs(const std::vector<CLaneObject*>& objects) {
  std::vector<int> xs;
  for (CLaneObject* o : objects) xs.push_back(o->CDrawObj::GetPosition()->x);
  std::sort(xs.begin(), xs.end());
  return xs;
}

CWalkerSpawner* Spawner() {
  for (CTreeNode* c = gDravolet.timerParent ? gDravolet.timerParent->GetFirstChild() : nullptr; c; c = c->GetNext())
    if (CWalkerSpawner* s = dynamic_cast<CWalkerSpawner*>(c)) return s;
  return nullptr;
}

// An object's move record (its drive runs by the record's distance).
QMMOVE MoveOf(CLaneObject* o) {
  const CScriptRecords<8>& s = o->GetScript();
  for (UINT i = 0; i < s.Count(); i++)
    if (s[i].opcode == QM_MOVE) return s[i].move;
  return QMMOVE{};
}

// ---- the tables ----

TEST(DravoletTrafficTable, SpeedsGapsAndPathLengthsAsWorkedByHand) {
  struct Case {
    int tileWidth;
    int speeds[kSpeedSteps];
  } speeds[] = {
      {20, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {24, {1, 2, 3, 4, 6, 7, 8, 9, 10, 12}},
      {40, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
  };
  for (const Case& c : speeds) {
    rt::SetSpeeds(c.tileWidth);
    for (int i = 0; i < kSpeedSteps; i++) EXPECT_EQ(gDravolet.speeds[i], c.speeds[i]) << c.tileWidth << " " << i;
  }
  // d(g) = v x (int(g x speeds[4] / v) / 83 + 1); L = 2 v (s(g1) + ...) / 83.
  struct Gap {
    int tileWidth, gap, speed, distance;
  } gaps[] = {
      {20, 5250, 4, 320},  // v 5: s 5250, 5 x 64
      {24, 2100, 0, 152},  // v 1: s 12600, 1 x 152
      {24, 1050, 6, 80},   // v 8: s 787 (787.5 cut), 8 x 10
      {40, 1050, 9, 140},  // v 20: s 525, 20 x 7
      {40, 2100, 9, 260},  // v 20: s 1050, 20 x 13
      {19, 1050, 0, 0},    // v 0: no distance
  };
  for (const Gap& g : gaps) {
    rt::SetSpeeds(g.tileWidth);
    EXPECT_EQ(rt::GapDistance(g.gap, g.speed), g.distance) << g.tileWidth << " " << g.gap << " " << g.speed;
  }
  struct Length {
    int tileWidth, pattern, speed, length;
  } lengths[] = {
      {20, 0, 4, 632},    // 2 x 5 x 5250 / 83
      {24, 3, 0, 607},    // 2 x 1 x 25200 / 83
      {40, 7, 9, 1518},   // 2 x 20 x 3150 / 83
      {24, 7, 6, 910},    // 2 x 8 x (787 + 1575 + 787 + 1575) / 83
      {20, 25, 4, 0},     // no such pattern
      {19, 0, 0, 0},      // v 0
  };
  for (const Length& l : lengths) {
    rt::SetSpeeds(l.tileWidth);
    EXPECT_EQ(rt::PatternLength(l.pattern, l.speed), l.length) << l.tileWidth << " " << l.pattern << " " << l.speed;
  }
}

TEST(DravoletTrafficTable, ThePhaseWalkOfAHugePhaseEndsAsTheWholeWalkWould) {
  rt::SetSpeeds(20);
  // Pattern 7 at step 4: gaps 1050, 2100, 1050, 2100 -> 65, 130, 65, 130.
  for (int phase : {0, 1, 399, 400, 401, 12345, 0x7FFFFFFE}) {
    int next = -1;
    const int64_t b = rt::StartOffset(7, 4, 20, phase, &next);
    // The same walk, step by step.
    const int d[4] = {65, 130, 65, 130};
    int64_t w = (int64_t(phase) * 20) / 40 - phase % 5 + 5;
    int k = 3;
    if (phase < 1000000)
      while (w - d[k] >= 0) {
        w -= d[k];
        k = k == 0 ? 3 : k - 1;
      }
    EXPECT_GE(b, 0) << phase;
    EXPECT_LT(b, d[(next + 3) % 4]) << phase;  // the gap that stopped the walk
    if (phase < 1000000) {
      EXPECT_EQ(b, w) << phase;
      EXPECT_EQ(next, (k + 1) % 4) << phase;
    }
  }
}

// ---- rows on the scene ----

class DravoletTrafficTest : public DravoletSceneTest {
 protected:
  // Opens the game on one level and runs to the traveller's start.
  void OpenOn(const Bytes& level) {
    UsePack({level});
    ASSERT_TRUE(Open());
    ASSERT_TRUE(RunToTraveller());
    RunToStill();
  }
  int Tw() const { return gDravolet.map.tileWidth; }
  int Th() const { return gDravolet.map.tileHeight; }
  TObjectPool<CLaneObject>* Lanes() const { return gDravolet.laneTraffic; }
};

// Lane on row 2 left to right, on row 4 right to left (difficulty 0 takes
// two speed steps off lanes), phase fixed.
Bytes TwoLanes(int pattern2, int pattern4, int phase = 100) {
  return Grid({kHouses, kQuiet, kLane, kQuiet, kLane, kQuiet, kQuiet, kQuiet, kQuiet, kBottom},
              {kStill, kStill, {0, 6, phase, pattern2}, kStill, {1, 6, phase, pattern4}});
}

TEST_F(DravoletTrafficTest, ARowIsLaidOutWithThePatternsSpacingsBetweenItsStartAndEnd) {
  OpenOn(TwoLanes(3, 0));
  const RECT world = gDravolet.map.bounds;
  const int tw = Tw(), th = Th();
  for (int row : {2, 4}) {
    const std::vector<CLaneObject*> objects = UsedIn(Lanes(), row);
    ASSERT_FALSE(objects.empty()) << row;
    CLaneObject* o = objects[0];
    const int dir = row == 2 ? 0 : 1;
    EXPECT_EQ(o->GetDirection(), dir);
    EXPECT_EQ(o->GetSpeedStep(), gDravolet.level->GetRowInfo(row).speed);
    const int L = rt::PatternLength(o->GetPattern(), o->GetSpeedStep());
    EXPECT_EQ(o->GetLength(), L);
    // The end point: two tiles beyond the side it runs to, in view terms.
    POINT end = {dir == 1 ? world.left - 2 * tw : world.right + 2 * tw, world.top + row * th - th / 2};
    gDravolet.level->WorldToView(&end);
    for (CLaneObject* x : objects) {
      EXPECT_EQ(x->GetEnd().x, end.x) << row;
      EXPECT_EQ(x->GetEnd().y, end.y) << row;
      EXPECT_TRUE(MoveOf(x).relative) << row;
      EXPECT_EQ(MoveOf(x).y, 0) << "along its row " << row;
      EXPECT_EQ(x->CDrawObj::GetPosition()->y, end.y);  // on its own row
      EXPECT_TRUE(x->IsVisible());
    }
  }
  // Row 2, pattern 3 (two gaps of 2100): the objects stand d(2100) apart.
  const std::vector<int> xs = Xs(UsedIn(Lanes(), 2));
  ASSERT_GE(xs.size(), 2u);
  const int step = UsedIn(Lanes(), 2)[0]->GetSpeedStep();
  const int d = rt::GapDistance(2100, step);
  for (size_t i = 1; i < xs.size(); i++) EXPECT_NEAR(xs[i] - xs[i - 1], d, gDravolet.speeds[step] * 3) << i;
  // Every object drives, and its picture lies within its own row (drawn a
  // tile below its position).
  Run(200);
  for (int row : {2, 4}) {
    POINT top = {0, gDravolet.map.bounds.top + row * th};
    gDravolet.level->WorldToView(&top);
    for (CLaneObject* x : UsedIn(Lanes(), row)) {
      EXPECT_TRUE(x->InQueue()) << row;
      const RECT* b = x->CDrawObj::GetBounds();
      EXPECT_GE(b->top, top.y) << row;
      EXPECT_LE(b->bottom, top.y + th) << row;
    }
  }
}

TEST_F(DravoletTrafficTest, PatternTwentyFiveLaysOutNothingAndTheBottomRowRunsRightToLeft) {
  OpenOn(TwoLanes(25, 3));
  EXPECT_TRUE(UsedIn(Lanes(), 2).empty());
  EXPECT_FALSE(UsedIn(Lanes(), 4).empty());
  int phase = 0;
  EXPECT_FALSE(SpawnRowTraffic(2, &gDravolet.map.bounds, Tw(), Th(), Lanes(), 0, 4, 25, &phase));
  EXPECT_TRUE(UsedIn(Lanes(), 2).empty());
  // The bottom row, asked for left to right.
  const int bottom = gDravolet.map.height - 1;
  EXPECT_TRUE(SpawnRowTraffic(bottom, &gDravolet.map.bounds, Tw(), Th(), Lanes(), 0, 4, 3, &phase));
  const std::vector<CLaneObject*> objects = UsedIn(Lanes(), bottom);
  ASSERT_FALSE(objects.empty());
  for (CLaneObject* o : objects) {
    EXPECT_EQ(o->GetDirection(), 1);
    EXPECT_LT(o->GetEnd().x, o->CDrawObj::GetPosition()->x);
    EXPECT_LT(MoveOf(o).x, 0);
  }
}

TEST_F(DravoletTrafficTest, AFixedPhaseGivesTheSameLayoutAtEveryStartARandomOneAnother) {
  UsePack({TwoLanes(7, 7), TwoLanes(7, 7, dl::kRandomPhase)});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToTraveller());
  Restart(1);
  const std::vector<int> first = Xs(UsedIn(Lanes(), 2));
  ASSERT_FALSE(first.empty());
  Restart(1);
  EXPECT_EQ(Xs(UsedIn(Lanes(), 2)), first);
  EXPECT_EQ(gDravolet.level->GetRowInfo(2).phase, 100);

  // 0x7FFFFFFF: a phase within the path is drawn at every start.
  std::set<std::vector<int>> layouts;
  for (int i = 0; i < 6; i++) {
    Restart(2);
    const int phase = gDravolet.level->GetRowInfo(2).phase;
    EXPECT_GE(phase, 0);
    EXPECT_LE(phase, rt::PatternLength(7, 4));
    layouts.insert(Xs(UsedIn(Lanes(), 2)));
  }
  EXPECT_GT(layouts.size(), 1u);
}

TEST_F(DravoletTrafficTest, APhaseNearTheTopLaysOutAtOnceAndAnEmptyPoolLeavesGaps) {
  OpenOn(TwoLanes(7, 25, 0x7FFFFFFE));
  EXPECT_FALSE(UsedIn(Lanes(), 2).empty());
  // Two free objects left: a row takes them and answers TRUE.
  Controller()->StopLevel();
  Lanes()->ReleaseAll();
  while (Lanes()->GetFreeCount() > 2) Lanes()->Take();
  const UINT used = Lanes()->GetUsedCount();
  int phase = 0;
  EXPECT_TRUE(SpawnRowTraffic(4, &gDravolet.map.bounds, Tw(), Th(), Lanes(), 1, 0, 7, &phase));
  EXPECT_EQ(Lanes()->GetUsedCount(), used + 2);
  EXPECT_EQ(Lanes()->GetFreeCount(), 0u);
  EXPECT_TRUE(SpawnRowTraffic(4, &gDravolet.map.bounds, Tw(), Th(), Lanes(), 1, 0, 7, &phase));
  // A speed of 0 pixels leaves the row empty.
  const int tiny = 19;
  Lanes()->ReleaseAll();
  EXPECT_TRUE(SpawnRowTraffic(4, &gDravolet.map.bounds, tiny, Th(), Lanes(), 1, 0, 7, &phase));
  EXPECT_EQ(Lanes()->GetUsedCount(), 0u);
}

TEST_F(DravoletTrafficTest, AFinishedDriveBringsOneFreeObjectInAtTheNearSide) {
  OpenOn(TwoLanes(3, 25));
  std::vector<CLaneObject*> row = UsedIn(Lanes(), 2);
  ASSERT_FALSE(row.empty());
  const size_t count = row.size();
  CLaneObject* done = row[0];
  const UINT freeBefore = Lanes()->GetFreeCount();
  CLaneObject* next = Lanes()->GetFree(0);
  LaneObjectDriveDone(done, 0, 0);
  EXPECT_EQ(UsedIn(Lanes(), 2).size(), count);
  EXPECT_EQ(Lanes()->GetFreeCount(), freeBefore);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->GetRow(), 2);
  EXPECT_TRUE(next->IsVisible());
  EXPECT_TRUE(next->InQueue());
  // At the start: two tiles beyond the left side less the path, direction 0.
  POINT start = {gDravolet.map.bounds.right - next->GetLength() + 2 * Tw(),
                 gDravolet.map.bounds.top + 2 * Th() - Th() / 2};
  gDravolet.level->WorldToView(&start);
  EXPECT_NEAR(next->CDrawObj::GetPosition()->x, start.x, gDravolet.speeds[4]);
  EXPECT_EQ(next->CDrawObj::GetPosition()->y, start.y);
  // And the real chain keeps the row's count as objects leave.
  Run(20000, 20);
  EXPECT_EQ(UsedIn(Lanes(), 2).size(), count);
}

// The view moves a few pixels at three moments of one drive: after the object
// is placed and before its drive is started, after the start and before the
// drive's first pass (the synchronised first frame waits for the shared
// frame tick: the view may follow the traveller meanwhile), and halfway.
// Whenever it moves, the object keeps to its row's line in the view of every
// moment and ends its drive at its end point two tiles beyond the map.
TEST_F(DravoletTrafficTest, ADriveKeepsToItsRowWhenTheViewMovesBeforeOrWhileItRuns) {
  // A map taller than the view, a lane on row 2 without traffic of its own.
  std::vector<std::string> rows = {kHouses, kQuiet, kLane};
  rows.resize(25, kQuiet);
  rows.push_back(kBottom);
  OpenOn(Grid(rows, {kStill, kStill, {0, 6, 100, 25}}));
  const RECT world = gDravolet.map.bounds;
  const int tw = Tw(), th = Th();
  ASSERT_LT(gDravolet.level->GetScrollMin().y, gDravolet.level->GetScrollMax().y) << "the test level scrolls";
  // The view a few pixels up or down, wherever the limits leave room.
  auto moveView = [] {
    POINT at;
    gDravolet.level->GetScrollPos(&at);
    const int dy = at.y - 6 >= gDravolet.level->GetScrollMin().y ? -6 : 6;
    gDravolet.level->ScrollTo(at.x, at.y + dy);
    POINT now;
    gDravolet.level->GetScrollPos(&now);
    return now.y != at.y;
  };
  enum class When { kBeforeStart, kBeforeFirstPass, kHalfway };
  struct Case {
    When when;
    int direction;
    const char* name;
  };
  const int row = 2, speed = 9, pattern = 0;
  rt::SetSpeeds(tw);  // as a row's set-up does
  const int length = rt::PatternLength(pattern, speed);
  ASSERT_GT(length, 0);
  for (const Case& c : {Case{When::kBeforeStart, 0, "before the start"},
                        Case{When::kBeforeFirstPass, 1, "before the first pass"}, Case{When::kHalfway, 0, "halfway"}}) {
    SCOPED_TRACE(c.name);
    CLaneObject* o = Lanes()->Take();
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(o->Place(world.left, world.top, world.right, world.bottom, tw, th, row, speed, c.direction, pattern,
                         length));
    o->Show(TRUE);
    if (c.when == When::kBeforeStart) {
      ASSERT_TRUE(moveView());
    }
    o->StartDrive();
    // Aimed from where it stands: by the distance to its end point.
    EXPECT_EQ(o->CDrawObj::GetPosition()->x + MoveOf(o).x, o->GetEnd().x);
    EXPECT_EQ(MoveOf(o).y, 0);
    if (c.when == When::kBeforeFirstPass) {
      ASSERT_TRUE(moveView());
    }
    auto line = [&] {
      POINT p = {0, world.top + row * th - th / 2};
      gDravolet.level->WorldToView(&p);
      return int(p.y);
    };
    const int steps = length / gDravolet.speeds[speed] + 1;
    const DWORD drive = DWORD(steps) * CLaneObject::kStepMs;
    bool movedHalfway = false;
    int off = 0;
    for (DWORD t = 0; o->InQueue() && t < 2 * drive; t += 5) {
      if (c.when == When::kHalfway && !movedHalfway && t >= drive / 2) {
        ASSERT_TRUE(moveView());
        movedHalfway = true;
      }
      Run(5, 5);
      if (o->CDrawObj::GetPosition()->y != line()) off++;
    }
    EXPECT_FALSE(o->InQueue()) << "the drive ends";
    EXPECT_EQ(off, 0) << "times the object stood off its row's line";
    POINT end = {c.direction == 1 ? world.left - 2 * tw : world.right + 2 * tw, world.top + row * th - th / 2};
    gDravolet.level->WorldToView(&end);
    EXPECT_EQ(o->CDrawObj::GetPosition()->x, end.x);
    EXPECT_EQ(o->CDrawObj::GetPosition()->y, end.y);
  }
}

TEST_F(DravoletTrafficTest, GivenBackObjectsStopAndTheLastLevelsRowsNeverComeBack) {
  const Bytes level = Grid({kHouses, kQuiet, kLane, kQuiet, kQuiet, kQuiet, kQuiet, kQuiet, kQuiet, kLane},
                           {kStill, kStill, {0, 9, 100, 3}, kStill, kStill, kStill, kStill, kStill, kStill,
                            {0, 9, 100, 3}});
  UsePack({level, TwoLanes(25, 25)});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToTraveller());
  int phase = 0;
  ASSERT_TRUE(SpawnRowTraffic(9, &gDravolet.map.bounds, Tw(), Th(), Lanes(), 1, 9, 3, &phase));
  StartRowTraffic(Lanes());
  ASSERT_FALSE(UsedIn(Lanes(), 9).empty());
  // A delivery (two needed at level 11) gives back the bottom row.
  Current()->SetPropertyValue(Current()->PLAYERPROP_LEVEL, 11);
  Current()->SetPropertyValue(PLAYERPROP_DELIVERED, 1);
  Controller()->SendNextTraveller();
  EXPECT_TRUE(UsedIn(Lanes(), 9).empty());
  for (UINT i = 0; i < Lanes()->GetFreeCount(); i++) {
    EXPECT_FALSE(Lanes()->GetFree(i)->InQueue()) << i;
    EXPECT_FALSE(Lanes()->GetFree(i)->IsVisible()) << i;
  }
  Run(30000, 20);
  EXPECT_TRUE(UsedIn(Lanes(), 9).empty());
  // A level change: nothing of the last rows drives on.
  Restart(2);
  Run(20000, 20);
  EXPECT_EQ(Lanes()->GetUsedCount(), 0u);
  for (UINT i = 0; i < Lanes()->GetFreeCount(); i++) EXPECT_FALSE(Lanes()->GetFree(i)->InQueue()) << i;
}

// ---- contact ----

// Moves part so that the centre of its bounds is the centre of box.
void CentreOn(CDrawObj* part, const RECT& box) {
  const RECT b = *part->GetBounds();
  part->SetPosition((box.left + box.right) / 2 - (b.left + b.right) / 2, (box.top + box.bottom) / 2 - (b.top + b.bottom) / 2,
                    1);
}

// The traveller's contact test: its bounds shrunk by a fifth of a tile on
// every side must meet another's bounds, and the pictures must touch. Each
// kind of traffic is put on the traveller and moved off to one side so that
// its bounds overlap the traveller's by the inset (no contact) or by one
// pixel more (contact: a life is lost), and centred on it.
TEST_F(DravoletTrafficTest, EachKindKillsOnlyPastTheContactInsetFromEverySide) {
  OpenOn(TwoLanes(25, 25));
  CTraveller* t = Traveller();
  const int inset = Tw() / 5;
  const char* kKinds[] = {"a row walker", "a lane object", "a crossing walker"};
  const char* kSides[] = {"left", "right", "top", "bottom", "centre"};
  struct Case {
    int side;   // 0 left, 1 right, 2 top, 3 bottom: overlapping by depth from there; 4 centred
    int depth;  // pixels of the traveller's bounds the other's cover
    bool dies;
  };
  std::vector<Case> cases;
  for (int side = 0; side < 4; side++) {
    cases.push_back({side, inset, false});
    cases.push_back({side, inset + 1, true});
  }
  cases.push_back({4, 0, true});
  for (int kind = 0; kind < 3; kind++)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kKinds[kind]) + " from the " + kSides[c.side] + " by " + std::to_string(c.depth));
      Restart(1);
      ASSERT_TRUE(RunToTraveller());
      RunToStill();
      ASSERT_TRUE(t->IsAlive());
      CDrawObj* part = nullptr;
      CViewElement* element = nullptr;
      if (kind < 2) {
        CLaneObject* o = kind == 0 ? gDravolet.rowWalkers->Take() : Lanes()->Take();
        o->Place(gDravolet.map.bounds.left, gDravolet.map.bounds.top, gDravolet.map.bounds.right,
                 gDravolet.map.bounds.bottom, Tw(), Th(), 3, 4, 1, 0, 100);
        o->StartDrive();
        o->Show(TRUE);
        part = o;
        element = o;
      } else {
        CCrossingWalker* w = gDravolet.crossingWalkers->Take();
        w->OnMove(DIR_UP);
        w->Show(TRUE);
        part = w;
        element = w;
      }
      Run(20, 1);
      element->GetAnimObj()->Stop();
      const RECT now = *t->CDrawObj::GetBounds();
      CentreOn(part, now);
      const RECT ob = *part->GetBounds();
      int dx = 0, dy = 0;
      if (c.side == 0) dx = now.left + c.depth - ob.right;
      if (c.side == 1) dx = now.right - c.depth - ob.left;
      if (c.side == 2) dy = now.top + c.depth - ob.bottom;
      if (c.side == 3) dy = now.bottom - c.depth - ob.top;
      part->SetPosition(dx, dy, 1);
      RunUntil([t] { return !t->IsAlive(); }, 300, 1);
      EXPECT_EQ(!t->IsAlive(), c.dies);
    }
}

TEST_F(DravoletTrafficTest, SteppingIntoTheFirstLaneLosesALife) {
  // The first lane right above the start, dense and fast.
  const Bytes level = Grid({kHouses, kQuiet, kQuiet, kQuiet, kQuiet, kQuiet, kQuiet, kLane, kQuiet, kBottom},
                           {kStill, kStill, kStill, kStill, kStill, kStill, kStill, {1, 9, 0, 7}});
  OpenOn(level);
  const int lives = Lives();
  for (int i = 0; i < 30 && Traveller()->IsAlive(); i++) {
    if (Traveller()->GetRow() == 8) Key(VK_UP);
    Run(100, 1);
  }
  EXPECT_FALSE(Traveller()->IsAlive());
  ASSERT_TRUE(RunUntil([&] { return Lives() == lives - 1; }, 10000));
}

// ---- crossing walkers ----

// Walker rows 2 and 5; row 3 open at the top in columns 2, 5 and 8, row 4
// open at the bottom in columns 3 and 9, walkways between.
Bytes Crossing() {
  return Grid({kHouses, "#...........", "111111111111", "--+--+--+---", "---+-----+--", "111111111111", kQuiet,
               kQuiet, kQuiet, kBottom},
              {});
}

class DravoletWalkerTest : public DravoletTrafficTest {
 protected:
  void SetUp() override {
    DravoletTrafficTest::SetUp();
    OpenOn(Crossing());
  }
};

TEST_F(DravoletWalkerTest, EveryWalkerStartsAndEndsInTheOpenColumnsAndAFullPoolOnlyReArms) {
  CWalkerSpawner* s = Spawner();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetUpperRow(), 2);
  EXPECT_EQ(s->GetLowerRow(), 5);
  ASSERT_EQ(s->GetUpperCount(), 3);
  ASSERT_EQ(s->GetLowerCount(), 2);
  const std::set<int> upper = {2, 5, 8}, lower = {3, 9};
  TObjectPool<CCrossingWalker>* pool = gDravolet.crossingWalkers;
  pool->ReleaseAll();
  std::set<int> starts;
  for (int i = 0; i < int(POOL_CROSSING_WALKERS); i++) {
    s->OnCommand(CMD_SPAWN_WALKER, 0);
    ASSERT_EQ(pool->GetUsedCount(), UINT(i + 1));
    CCrossingWalker* w = pool->GetUsed(UINT(i));
    const bool down = w->GetRow() == 2;
    EXPECT_TRUE(down || w->GetRow() == 5) << i;
    EXPECT_TRUE((down ? upper : lower).count(w->GetCol())) << i << " " << w->GetCol();
    EXPECT_TRUE((down ? lower : upper).count(w->GetTargetCol())) << i << " " << w->GetTargetCol();
    EXPECT_TRUE(w->IsVisible()) << i;
    EXPECT_TRUE(w->InQueue()) << i;
    starts.insert(w->GetCol());
    EXPECT_EQ(s->GetPeriod(), CWalkerSpawner::IntervalOf(Current()->GetPropertyValue(Current()->PLAYERPROP_DIFFICULTY)));
  }
  EXPECT_EQ(starts.size(), 5u);
  // All 40 out: a shot launches nothing and sets the timer again.
  s->Kill();
  s->OnCommand(CMD_SPAWN_WALKER, 0);
  EXPECT_EQ(pool->GetFreeCount(), 0u);
  EXPECT_TRUE(s->IsRunning());
}

TEST_F(DravoletWalkerTest, AWalkerFollowsItsPathOneCellOnAndLeavesBackToThePool) {
  Spawner()->Kill();
  TObjectPool<CCrossingWalker>* pool = gDravolet.crossingWalkers;
  pool->ReleaseAll();
  CCrossingWalker* w = pool->Take();
  w->Launch(2, 2, 3, 5);
  ASSERT_TRUE(w->InQueue());
  // The path and the appended cell one on along the walker row.
  const int n = w->GetPathLength();
  ASSERT_GE(n, 2);
  const int cols = gDravolet.map.width;
  EXPECT_EQ(w->GetPathCells()[n - 2], 5 * cols + 3);
  EXPECT_EQ(w->GetPathCells()[n - 1], 5 * cols + 3 + (w->GetExitSide() == 1 ? 1 : -1));
  std::set<int> rows;
  ASSERT_TRUE(RunUntil(
      [&] {
        rows.insert(w->GetRow());
        return pool->GetUsedCount() == 0;
      },
      60000, 5));
  EXPECT_EQ(rows, (std::set<int>{2, 3, 4, 5}));
  EXPECT_FALSE(w->IsVisible());
}

TEST_F(DravoletTrafficTest, AWalkerBoundForASideColumnLeavesFromItsLastPathCell) {
  // Row 4 open at the bottom in column 0 too.
  OpenOn(Grid({kHouses, "#...........", "111111111111", "--+--+--+---", "+--+-----+--", "111111111111", kQuiet,
               kQuiet, kQuiet, kBottom},
              {}));
  if (CWalkerSpawner* s = Spawner()) s->Kill();
  TObjectPool<CCrossingWalker>* pool = gDravolet.crossingWalkers;
  const int cols = gDravolet.map.width;
  std::set<int> sides;
  for (int guard = 0; guard < 40 && sides.size() < 2; guard++) {
    pool->ReleaseAll();
    CCrossingWalker* w = pool->Take();
    w->Launch(2, 2, 0, 5);
    ASSERT_TRUE(w->InQueue());
    const int last = w->GetPathCells()[w->GetPathLength() - 1];
    // Toward the map's side there is no cell of row 5 left: none appended.
    EXPECT_EQ(last, 5 * cols + (w->GetExitSide() == 1 ? 1 : 0)) << w->GetExitSide();
    sides.insert(w->GetExitSide());
  }
  EXPECT_EQ(sides.size(), 2u);
}

TEST_F(DravoletTrafficTest, AOneColumnListGivesThatColumnAnEmptyOneLaunchesNothing) {
  // First: one column open each way (4 at the top of row 3, 7 at the bottom
  // of row 4); second: none open at the bottom of row 4.
  UsePack({Grid({kHouses, "#...........", "111111111111", "----+-------", "-------+----", "111111111111", kQuiet,
                 kQuiet, kQuiet, kBottom},
                {}),
           Grid({kHouses, "#...........", "111111111111", "----+-------", "------------", "111111111111", kQuiet,
                 kQuiet, kQuiet, kBottom},
                {})});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToTraveller());
  TObjectPool<CCrossingWalker>* pool = gDravolet.crossingWalkers;
  CWalkerSpawner* s = Spawner();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->GetUpperCount(), 1);
  ASSERT_EQ(s->GetLowerCount(), 1);
  pool->ReleaseAll();
  for (int i = 0; i < 12; i++) {
    s->OnCommand(CMD_SPAWN_WALKER, 0);
    CCrossingWalker* w = pool->GetUsed(pool->GetUsedCount() - 1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetCol(), w->GetRow() == 2 ? 4 : 7) << i;
    EXPECT_EQ(w->GetTargetCol(), w->GetRow() == 2 ? 7 : 4) << i;
  }
  Restart(2);
  s = Spawner();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetLowerCount(), 0);
  s->Kill();
  CCrossingWalker* first = pool->GetFree(0);
  s->OnCommand(CMD_SPAWN_WALKER, 0);
  EXPECT_EQ(pool->GetUsedCount(), 0u);
  EXPECT_EQ(pool->GetFree(0), first);  // none taken
  EXPECT_TRUE(s->IsRunning());
}

TEST_F(DravoletWalkerTest, NoRouteKeepsTheWalkerTakenAndHiddenUntilTheNextStart) {
  Spawner()->Kill();
  TObjectPool<CCrossingWalker>* pool = gDravolet.crossingWalkers;
  pool->ReleaseAll();
  CCrossingWalker* w = pool->Take();
  w->Launch(2, 2, 3, 8);  // row 8 is ground: no walkway leads there
  EXPECT_FALSE(w->IsVisible());
  EXPECT_FALSE(w->InQueue());
  Run(5000, 20);
  EXPECT_EQ(pool->GetUsedCount(), 1u);
  Restart(1);
  EXPECT_EQ(pool->GetUsedCount(), 0u);
}

TEST_F(DravoletWalkerTest, TheWalkScriptsByDirectionAndPreviousDirection) {
  // (d, p) -> parts: 0 none, 1 a half move of d, 2 a full move of d, 3 the
  // half move of p then the full move of d.
  const int table[4][4] = {
      {2, 3, 0, 1},
      {1, 2, 3, 0},
      {0, 1, 2, 3},
      {3, 0, 1, 2},
  };
  CCrossingWalker* w = gDravolet.crossingWalkers->GetFree(0);
  ASSERT_NE(w, nullptr);
  for (int d = 0; d < 4; d++)
    for (int p = 0; p < 4; p++) {
      w->Stop();
      // The previous direction is the last one passed to OnMove.
      w->OnMove(p);
      w->Stop();
      w->OnMove(d);
      EXPECT_EQ(w->GetPreviousDirection(), d);
      const int kind = table[d][p];
      EXPECT_EQ(bool(w->InQueue()), kind != 0) << d << " " << p;
      if (kind == 0) continue;
      const CScriptRecords<8>& s = w->GetWalkScript();
      ASSERT_EQ(s.Count(), kind == 3 ? 8u : 5u) << d << " " << p;
      // The last part: the full or the half move of d; a turn first the half move of p.
      const QUEUEMSG* last = CCrossingWalker::GetWalkMove(kind == 1 ? 4 + d : d);
      EXPECT_EQ(s[s.Count() - 2].move.x, last->move.x) << d << " " << p;
      EXPECT_EQ(s[s.Count() - 2].move.y, last->move.y) << d << " " << p;
      // The mirror on only for right frames.
      EXPECT_EQ(s[s.Count() - 4].flip.horizontal, d == DIR_RIGHT ? FLIP_ON : FLIP_OFF) << d << " " << p;
      if (kind == 3) {
        EXPECT_EQ(s[3].move.x, CCrossingWalker::GetWalkMove(4 + p)->move.x) << d << " " << p;
        EXPECT_EQ(s[3].move.y, CCrossingWalker::GetWalkMove(4 + p)->move.y) << d << " " << p;
      }
    }
  w->Stop();
  w->OnMove(7);
  EXPECT_FALSE(w->InQueue());
  // The shared moves: full and half, relative, a sixth of a tile a step.
  const QUEUEMSG* up = CCrossingWalker::GetWalkMove(0);
  const QUEUEMSG* halfLeft = CCrossingWalker::GetWalkMove(7);
  EXPECT_EQ(up->move.y, -Th());
  EXPECT_EQ(halfLeft->move.x, -Tw() / 2);
  EXPECT_EQ(up->move.n, UINT(Th() / 6));
  EXPECT_EQ(up->move.relative, 1);
}

// The walker's way in from the map's side and out to it: moves by speed
// whose step is a tenth, an eighth or a sixth of a tile's height by the
// difficulty, so that a move of d pixels takes d / step steps (rounded up),
// one every 83 ms; seen on a launched walker's draw part on the clock.
TEST_F(DravoletWalkerTest, TheEntryAndExitStepsFollowTheDifficulty) {
  TObjectPool<CCrossingWalker>* pool = gDravolet.crossingWalkers;
  const struct {
    int difficulty;
    int divisor;  // of the tile's height: the step in pixels
  } cases[] = {{0, 10}, {1, 8}, {2, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE("difficulty " + std::to_string(c.difficulty));
    Current()->SetPropertyValue(Current()->PLAYERPROP_DIFFICULTY, c.difficulty);
    Restart(1);
    ASSERT_NE(Spawner(), nullptr);
    Spawner()->Kill();
    ASSERT_EQ(pool->GetUsedCount(), 0u);
    CCrossingWalker* w = pool->Take();
    ASSERT_NE(w, nullptr);
    w->Launch(2, 2, 3, 5);
    ASSERT_TRUE(w->InQueue());
    // A move: where it started, where it ended, the times of its steps.
    struct Move {
      POINT from, to;
      std::vector<DWORD> at;
    } entry{*w->CDrawObj::GetPosition(), {}, {}}, exit{};
    enum { kEntry, kWalk, kExit } phase = kEntry;
    POINT last = entry.from;
    entry.to = last;
    const DWORD t0 = vt::headless::Now();
    for (int ms = 0; ms < 60000 && w->IsVisible(); ms++) {
      // One pass a millisecond: a move's step, the callback after it and
      // the next script's first step come in passes of their own.
      vt::headless::Advance(1);
      pScene->Service();
      const POINT now = *w->CDrawObj::GetPosition();
      if (phase == kEntry && w->IsBusy()) phase = kWalk;  // the first path step
      if (phase == kWalk && !w->IsBusy() && w->GetPathCursor() >= w->GetPathLength()) {
        phase = kExit;
        exit.from = exit.to = last;
      }
      if (now.x != last.x || now.y != last.y) {
        Move* m = phase == kEntry ? &entry : phase == kExit ? &exit : nullptr;
        if (m) {
          m->to = now;
          m->at.push_back(vt::headless::Now() - t0);
        }
        last = now;
      }
    }
    ASSERT_EQ(phase, kExit) << entry.at.size() << " entry steps, visible " << w->IsVisible() << " busy " << w->IsBusy()
                            << " cursor " << w->GetPathCursor() << " of " << w->GetPathLength();
    EXPECT_FALSE(w->IsVisible()) << "gone at the map's side";
    const int step = Th() / c.divisor;
    for (const Move* m : {&entry, &exit}) {
      SCOPED_TRACE(m == &entry ? "the entry" : "the exit");
      const int d = std::max(std::abs(m->to.x - m->from.x), std::abs(m->to.y - m->from.y));
      ASSERT_GT(d, 0);
      EXPECT_EQ(int(m->at.size()), (d + step - 1) / step) << d << " pixels";
      for (size_t i = 1; i < m->at.size(); i++) EXPECT_EQ(m->at[i] - m->at[i - 1], 83u) << "step " << i;
    }
  }
}

TEST_F(DravoletWalkerTest, AtDifficultyTwoTheFirstWalkerComesWithinASecondThenOneEveryFourSeconds) {
  Current()->SetPropertyValue(Current()->PLAYERPROP_DIFFICULTY, 2);
  Restart(1);
  CWalkerSpawner* s = Spawner();
  ASSERT_NE(s, nullptr);
  EXPECT_GE(s->GetPeriod(), 500u);
  EXPECT_LE(s->GetPeriod(), 1000u);
  ASSERT_TRUE(RunToTraveller());
  // The times at which a walker leaves the free list.
  TObjectPool<CCrossingWalker>* pool = gDravolet.crossingWalkers;
  const DWORD t0 = vt::headless::Now();
  std::vector<DWORD> launches;
  std::set<CCrossingWalker*> out;
  RunUntil(
      [&] {
        std::set<CCrossingWalker*> now;
        for (UINT i = 0; i < pool->GetUsedCount(); i++) now.insert(pool->GetUsed(i));
        for (CCrossingWalker* w : now)
          if (!out.count(w)) launches.push_back(vt::headless::Now() - t0);
        out = now;
        return launches.size() >= 3;
      },
      20000, 5);
  ASSERT_EQ(launches.size(), 3u);
  EXPECT_LE(launches[0], 1000u + 20u);
  EXPECT_NEAR(double(launches[1] - launches[0]), 4000.0, 20.0);
  EXPECT_NEAR(double(launches[2] - launches[1]), 4000.0, 20.0);
  EXPECT_EQ(s->GetPeriod(), 4000u);
}

// Every shot sets the spawner's timer again, once: 6000, 5000 or 4000 ms
// for difficulty 0, 1 or 2, whether or not a walker was free to launch.
TEST_F(DravoletWalkerTest, EachShotReArmsTheSpawnerByTheDifficulty) {
  CWalkerSpawner* s = Spawner();
  ASSERT_NE(s, nullptr);
  TObjectPool<CCrossingWalker>* pool = gDravolet.crossingWalkers;
  const struct {
    int difficulty;
    UINT ms;
  } rows[] = {{0, 6000}, {1, 5000}, {2, 4000}};
  for (bool full : {false, true})
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(full ? "no walker free, " : "") + "difficulty " + std::to_string(r.difficulty));
      Current()->SetPropertyValue(Current()->PLAYERPROP_DIFFICULTY, r.difficulty);
      pool->ReleaseAll();
      if (full)
        while (pool->Take()) {
        }
      s->Kill();
      s->OnCommand(CMD_SPAWN_WALKER, 0);
      EXPECT_TRUE(s->IsRunning());
      EXPECT_EQ(s->GetPeriod(), r.ms);
    }
}

}  // namespace
}  // namespace dravolet_scene_test
