// The row set-up of a level: row walkers by difficulty whatever the record,
// lane traffic slowed by difficulty, walker spawners between walker rows, the
// traffic started after the layout, and the pools' free objects shuffled and
// clipped to the world.
#include <set>

#include "dravolet_level.h"
#include "crossing_walker.h"
#include "lane_object.h"
#include "level_map_fixture.h"
#include "row_traffic_standin.h"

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

const SpawnRowCall* CallOf(int row) {
  for (const SpawnRowCall& c : gRowTrafficCalls.spawned)
    if (c.row == row) return &c;
  return nullptr;
}

class LevelMapRows : public LevelMapTest {};

TEST_F(LevelMapRows, WalkerRowsTakeSpeedAndPatternFromTheDifficulty) {
  const UINT id = WriteRecord(Grid(kRows, {}, kRecord));
  for (int d = 0; d <= 2; d++) {
    SCOPED_TRACE("difficulty " + std::to_string(d));
    SetDifficulty(d);
    std::set<int> patterns, directions;
    for (int load = 0; load < 60; load++) {
      gRowTrafficCalls.Clear();
      ASSERT_TRUE(Level()->LoadLevel(id));
      for (int row : {0, 2, 9, 10}) {
        const SpawnRowCall* c = CallOf(row);
        ASSERT_NE(c, nullptr) << "row " << row;
        EXPECT_EQ(c->pool, gDravolet.rowWalkers);
        EXPECT_EQ(c->speed, 2 + d);
        EXPECT_GE(c->pattern, 23 - d);
        EXPECT_LE(c->pattern, 24);
        EXPECT_EQ(c->phase, dl::kRandomPhase);
        EXPECT_TRUE(c->direction == 0 || c->direction == 1);
        EXPECT_EQ(c->tileWidth, gDravolet.map.tileWidth);
        EXPECT_EQ(c->tileHeight, gDravolet.map.tileHeight);
        EXPECT_EQ(c->world.bottom, gDravolet.map.bounds.bottom);
        patterns.insert(c->pattern);
        directions.insert(c->direction);
      }
      // Walker rows, blocked rows: no traffic.
      for (int row : {1, 3, 5, 7, 8}) EXPECT_EQ(CallOf(row), nullptr) << "row " << row;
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
    gRowTrafficCalls.Clear();
    ASSERT_TRUE(Level()->LoadLevel(id));
    for (int k = 0; k < 5; k++) {
      const SpawnRowCall* c = CallOf(rows[k]);
      ASSERT_NE(c, nullptr) << "row " << rows[k];
      EXPECT_EQ(c->pool, gDravolet.laneTraffic);
      EXPECT_EQ(c->speed, w.speeds[k]) << "row " << rows[k];
      EXPECT_EQ(c->direction, info[size_t(rows[k])].direction);
      EXPECT_EQ(c->pattern, info[size_t(rows[k])].pattern);
      EXPECT_EQ(c->phase, info[size_t(rows[k])].phase);
      EXPECT_EQ(Level()->GetRowInfo(rows[k]).speed, w.speeds[k]);
    }
  }
}

TEST_F(LevelMapRows, OneSpawnerBetweenWalkerRowsWithOnlyFootpathsBetween) {
  ASSERT_TRUE(Load(Grid(kRows, {}, kRecord)));
  ASSERT_EQ(gRowTrafficCalls.spawners.size(), 1u);
  EXPECT_EQ(gRowTrafficCalls.spawners[0].upperRow, 1);
  EXPECT_EQ(gRowTrafficCalls.spawners[0].lowerRow, 3);
  EXPECT_EQ(gRowTrafficCalls.spawners[0].armed, 1);
  // The spawner is a stopped timer under the timer parent.
  CWalkerSpawner* s = static_cast<CWalkerSpawner*>(gDravolet.timerParent->GetFirstChild());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetNext(), nullptr);
  EXPECT_EQ(s->GetUpperRow(), 1);
  EXPECT_EQ(s->GetLowerRow(), 3);
  // Ground and blocked rows between walker rows do not break the pair.
  gDravolet.timerParent->DeleteChildren();
  gRowTrafficCalls.Clear();
  ASSERT_TRUE(Load(Grid({"====", "....", "#...", "9...", "====", "LLLL", "====", "....", "...."})));
  ASSERT_EQ(gRowTrafficCalls.spawners.size(), 1u);
  EXPECT_EQ(gRowTrafficCalls.spawners[0].upperRow, 0);
  EXPECT_EQ(gRowTrafficCalls.spawners[0].lowerRow, 4);
}

TEST_F(LevelMapRows, TrafficStartsAfterTheLayoutLanesFirst) {
  ASSERT_TRUE(Load(Grid(kRows, {}, kRecord)));
  ASSERT_EQ(gRowTrafficCalls.started.size(), 2u);
  EXPECT_EQ(gRowTrafficCalls.started[0], gDravolet.laneTraffic);
  EXPECT_EQ(gRowTrafficCalls.started[1], gDravolet.rowWalkers);
  // Rows top to bottom.
  for (size_t i = 1; i < gRowTrafficCalls.spawned.size(); i++)
    EXPECT_LT(gRowTrafficCalls.spawned[i - 1].row, gRowTrafficCalls.spawned[i].row);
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
  ASSERT_TRUE(Load(Grid(kRows, {}, kRecord)));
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
