// The row set-up of a level, on the real rows: row walkers by difficulty
// whatever the record, lane traffic slowed by difficulty, walker spawners
// between walker rows, the traffic driving after the layout, and the pools'
// free objects shuffled and clipped to the world.
#include <set>

#include "crossing_walker.h"
#include "dravolet_controller.h"
#include "dravolet_level.h"
#include "lane_object.h"
#include "level_map_fixture.h"
#include "walker_spawner.h"

namespace dravolet_test {
namespace {

// Row roles: 0 ground (walkers), 1 walker row, 2 a footpath row (walkers),
// 3 walker row (a spawner with row 1), 4 lane, 5 walker row (none: a lane
// between), 6 lane, 7 walker row, 8 blocked first (nothing), 9 and 10 ground.
const std::vector<std::string> kRows = {
    "............",  // 0
    "============",  // 1
    "C...........",  // 2
    "============",  // 3
    "LLLLLLLLLLLL",  // 4
    "============",  // 5
    "MMMMMMMMMMMM",  // 6
    "============",  // 7
    "#...........",  // 8
    "............",  // 9
    "............",  // 10
};

// Every record says something else than what the walker rows get.
const dl::DRAVOLETROW kRecord = {1, 9, 5, 0};

// The used objects of pool on row.
std::vector<CLaneObject*> OnRow(TObjectPool<CLaneObject>* pool, int row) {
  std::vector<CLaneObject*> out;
  for (UINT i = 0; i < pool->GetUsedCount(); i++)
    if (pool->GetUsed(i)->GetRow() == row) out.push_back(pool->GetUsed(i));
  return out;
}

std::vector<CWalkerSpawner*> Spawners() {
  std::vector<CWalkerSpawner*> out;
  for (CTreeNode* c = gDravolet.timerParent->GetFirstChild(); c; c = c->GetNext())
    if (CWalkerSpawner* s = dynamic_cast<CWalkerSpawner*>(c)) out.push_back(s);
  return out;
}

class LevelMapRows : public LevelMapTest {
 protected:
  // A level's start as the controller makes it: the rows of the last load
  // given back, its spawners gone.
  BOOL Reload(UINT id) {
    gDravolet.controller->StopLevel();
    gDravolet.controller->ClearActors();
    return Level()->LoadLevel(id);
  }
};

TEST_F(LevelMapRows, WalkerRowsTakeSpeedAndPatternFromTheDifficulty) {
  const UINT id = WriteRecord(Grid(kRows, {}, kRecord));
  const int bottom = int(kRows.size()) - 1;
  for (int d = 0; d <= 2; d++) {
    SCOPED_TRACE("difficulty " + std::to_string(d));
    SetDifficulty(d);
    std::set<int> patterns, directions;
    for (int load = 0; load < 60; load++) {
      ASSERT_TRUE(Reload(id));
      for (int row : {0, 2, 9, 10}) {
        const dl::DRAVOLETROW& info = Level()->GetRowInfo(row);
        EXPECT_EQ(info.speed, 2 + d);
        EXPECT_GE(info.pattern, 23 - d);
        EXPECT_LE(info.pattern, 24);
        EXPECT_NE(info.phase, dl::kRandomPhase);  // drawn for this start
        const std::vector<CLaneObject*> objects = OnRow(gDravolet.rowWalkers, row);
        ASSERT_FALSE(objects.empty()) << "row " << row;
        for (CLaneObject* o : objects) {
          EXPECT_EQ(o->GetSpeedStep(), 2 + d);
          EXPECT_EQ(o->GetPattern(), info.pattern);
          EXPECT_EQ(o->GetDirection(), row == bottom ? 1 : info.direction);
        }
        patterns.insert(info.pattern);
        directions.insert(info.direction);
      }
      EXPECT_EQ(gDravolet.placeTileWidth, gDravolet.map.tileWidth);
      EXPECT_EQ(gDravolet.placeTileHeight, gDravolet.map.tileHeight);
      EXPECT_EQ(gDravolet.placeRect.bottom, gDravolet.map.bounds.bottom);
      // Walker rows, blocked rows: no traffic; lanes carry none of the row walkers.
      for (int row : {1, 3, 5, 7, 8}) {
        EXPECT_TRUE(OnRow(gDravolet.rowWalkers, row).empty()) << "row " << row;
        EXPECT_TRUE(OnRow(gDravolet.laneTraffic, row).empty()) << "row " << row;
      }
      for (int row : {0, 2, 9, 10}) EXPECT_TRUE(OnRow(gDravolet.laneTraffic, row).empty()) << "row " << row;
    }
    EXPECT_EQ(int(patterns.size()), 2 + d) << "every pattern of the range drawn";
    EXPECT_EQ(directions.size(), 2u);
  }
}

TEST_F(LevelMapRows, LaneRowsAreSlowedByTheDifficulty) {
  // Lane rows of speed 0, 1, 2, 5 and 9, each with its own direction,
  // pattern and phase; ground rows between.
  const std::vector<std::string> lanes = {"LLLL", "....", "MMMM", "NNNN", "LLLL", "MMMM", "....", "...."};
  const std::vector<dl::DRAVOLETROW> info = {
      {0, 0, 100, 3}, {0, 0, 0, 0}, {1, 1, 200, 7}, {0, 2, 0, 24}, {1, 5, 7, 12}, {0, 9, 31, 1},
  };
  const UINT id = WriteRecord(Grid(lanes, info));
  struct Want {
    int difficulty;
    int speeds[5];  // rows 0, 2, 3, 4, 5
  };
  const Want wants[] = {{0, {0, 0, 0, 3, 7}}, {1, {0, 0, 1, 4, 8}}, {2, {0, 1, 2, 5, 9}}};
  const int rows[5] = {0, 2, 3, 4, 5};
  for (const Want& w : wants) {
    SCOPED_TRACE("difficulty " + std::to_string(w.difficulty));
    SetDifficulty(w.difficulty);
    ASSERT_TRUE(Reload(id));
    for (int k = 0; k < 5; k++) {
      const int row = rows[k];
      EXPECT_EQ(Level()->GetRowInfo(row).speed, w.speeds[k]);
      EXPECT_EQ(Level()->GetRowInfo(row).phase, info[size_t(row)].phase);
      const std::vector<CLaneObject*> objects = OnRow(gDravolet.laneTraffic, row);
      // A speed of 0 pixels (tiles below 20 pixels at step 0) leaves the row empty.
      if (gDravolet.speeds[w.speeds[k]] == 0) {
        EXPECT_TRUE(objects.empty()) << "row " << row;
        continue;
      }
      ASSERT_FALSE(objects.empty()) << "row " << row;
      for (CLaneObject* o : objects) {
        EXPECT_EQ(o->GetSpeedStep(), w.speeds[k]) << "row " << row;
        EXPECT_EQ(o->GetDirection(), info[size_t(row)].direction);
        EXPECT_EQ(o->GetPattern(), info[size_t(row)].pattern);
      }
    }
  }
}

TEST_F(LevelMapRows, OneSpawnerBetweenWalkerRowsWithOnlyFootpathsBetween) {
  ASSERT_TRUE(Load(Grid(kRows, {}, kRecord)));
  // The spawner is a timer under the timer parent, armed for its first shot.
  std::vector<CWalkerSpawner*> s = Spawners();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0]->GetUpperRow(), 1);
  EXPECT_EQ(s[0]->GetLowerRow(), 3);
  EXPECT_TRUE(s[0]->IsRunning());
  EXPECT_GE(s[0]->GetPeriod(), 500u);
  EXPECT_LE(s[0]->GetPeriod(), 1000u);
  EXPECT_EQ(s[0]->GetCount(), 1u);
  // Ground and blocked rows between walker rows do not break the pair.
  gDravolet.timerParent->DeleteChildren();
  ASSERT_TRUE(Load(Grid({"====", "....", "#...", "9...", "====", "LLLL", "====", "....", "...."})));
  s = Spawners();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0]->GetUpperRow(), 0);
  EXPECT_EQ(s[0]->GetLowerRow(), 4);
}

TEST_F(LevelMapRows, TrafficDrivesAfterTheLayoutRowsTopToBottom) {
  ASSERT_TRUE(Load(Grid(kRows, {}, kRecord)));
  for (TObjectPool<CLaneObject>* pool : {gDravolet.laneTraffic, gDravolet.rowWalkers}) {
    ASSERT_GT(pool->GetUsedCount(), 0u);
    for (UINT i = 0; i < pool->GetUsedCount(); i++) {
      CLaneObject* o = pool->GetUsed(i);
      EXPECT_TRUE(o->InQueue()) << i;
      EXPECT_TRUE(o->IsVisible()) << i;
      // Laid out row by row, top to bottom.
      if (i > 0) {
        EXPECT_LE(pool->GetUsed(i - 1)->GetRow(), o->GetRow()) << i;
      }
    }
  }
}

template <class T>
std::vector<T*> FreeOrder(TObjectPool<T>* pool) {
  std::vector<T*> out;
  for (UINT i = 0; i < pool->GetFreeCount(); i++) out.push_back(pool->GetFree(i));
  return out;
}

TEST_F(LevelMapRows, FreeListsAreShuffledAndClippedToTheWorld) {
  // One object of each pool whose clip box the test can read.
  CLaneObject* probes[2] = {MakeProbeLaneObject(kTrafficSets[0]), MakeProbeLaneObject(kRowWalkerSets[0])};
  CCrossingWalker* walkerProbe = MakeProbeWalker(kWalkerSetA);
  ASSERT_TRUE(probes[0] && probes[1] && walkerProbe);
  owned.insert(owned.end(), {probes[0], probes[1], walkerProbe});
  gDravolet.laneTraffic->AddFree(probes[0]);
  gDravolet.rowWalkers->AddFree(probes[1]);
  gDravolet.crossingWalkers->AddFree(walkerProbe);
  const auto lanes = FreeOrder(gDravolet.laneTraffic);
  const auto walkers = FreeOrder(gDravolet.rowWalkers);
  const auto crossing = FreeOrder(gDravolet.crossingWalkers);
  ASSERT_FALSE(ClipOf(probes[0]).on);
  // No row of it carries traffic: the free lists keep all their objects.
  ASSERT_TRUE(Load(Grid({"#...", "====", "####", "#..."}, {}, kRecord)));
  const RECT world = gDravolet.map.bounds;
  const auto lanesAfter = FreeOrder(gDravolet.laneTraffic);
  const auto walkersAfter = FreeOrder(gDravolet.rowWalkers);
  const auto crossingAfter = FreeOrder(gDravolet.crossingWalkers);
  // The same objects, in another order.
  EXPECT_EQ(std::set<CLaneObject*>(lanes.begin(), lanes.end()),
            std::set<CLaneObject*>(lanesAfter.begin(), lanesAfter.end()));
  EXPECT_EQ(std::set<CLaneObject*>(walkers.begin(), walkers.end()),
            std::set<CLaneObject*>(walkersAfter.begin(), walkersAfter.end()));
  EXPECT_NE(lanes, lanesAfter);
  EXPECT_NE(walkers, walkersAfter);
  EXPECT_NE(crossing, crossingAfter);
  EXPECT_EQ(lanesAfter.size(), size_t(POOL_LANE_TRAFFIC) + 1);
  EXPECT_EQ(walkersAfter.size(), size_t(POOL_ROW_WALKERS) + 1);
  EXPECT_EQ(crossingAfter.size(), size_t(POOL_CROSSING_WALKERS) + 1);
  for (CElement* e : {static_cast<CElement*>(probes[0]), static_cast<CElement*>(probes[1]),
                      static_cast<CElement*>(walkerProbe)}) {
    const ClipProbe c = ClipOf(e);
    EXPECT_TRUE(c.on);
    EXPECT_EQ(c.box.left, world.left);
    EXPECT_EQ(c.box.top, world.top);
    EXPECT_EQ(c.box.right, world.right);
    EXPECT_EQ(c.box.bottom, world.bottom);
  }
}

}  // namespace
}  // namespace dravolet_test
