// The gates on the real scene, headless: each enemy start's gate lets its
// enemy in when the level starts and closes; a dead enemy comes back through
// a free gate's respawn; a respawn after the runner died places nobody.
#include <set>

#include "enemy_fixture.h"

namespace merrivane_scene_test {
namespace {

class MerrivaneSpawnPointTest : public MerrivaneFigureTest {};

UINT Shown(CSpawnPoint* gate) {
  UINT ids[8] = {};
  return gate->GetIds(ids) ? ids[0] : 0;
}

TEST_F(MerrivaneSpawnPointTest, EachStartsGateReleasesItsEnemyAtTheLevelStartAndCloses) {
  ASSERT_TRUE(Play(Rows({{13, "..E...E...E......R.."}})));
  const int starts[3] = {At(2, 13), At(6, 13), At(10, 13)};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(Gate(i)->GetCell(), starts[i]);
    EXPECT_TRUE(Board()->GetFlags(starts[i]) & CELL_SPAWN_POINT);
    EXPECT_EQ(Enemy(i)->GetHome(), Gate(i));
  }
  EXPECT_FALSE(Gate(3)->IsPlaced());
  ASSERT_TRUE(RunToEnemies(3, 1000));
  EXPECT_EQ(Count(TakeSounds(), kSoundSpawnOpen), 3);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(Enemy(i)->GetCell(), starts[i]);
    EXPECT_FALSE(Gate(i)->IsPending());
  }
  EXPECT_FALSE(Enemy(3)->IsAlive());
  Run(500);
  for (int i = 0; i < 3; i++) EXPECT_EQ(Shown(Gate(i)), CSpawnPoint::kIdleFirst) << "closed";
}

// An enemy dies; 3 s later a gate starts its respawn (0x01850001, four idle
// loops of 1000 ms, 500 ms, 0x01850002 and the three open images at 166),
// which reaches its end after the runner died: nobody comes in, the request
// goes. The times within a few frames.
TEST_F(MerrivaneSpawnPointTest, ARespawnAfterTheRunnerDiedPlacesNobodyAndDropsTheRequest) {
  ASSERT_TRUE(Play(Rows({{13, "..E..............R.."}})));
  ASSERT_TRUE(RunToEnemies(1));
  CEnemy* e = Enemy(0);
  e->Die();
  const DWORD died = GetTickCount();
  TakeSounds();
  ASSERT_TRUE(RunUntil([&] { return Gate(0)->IsPending(); }, 4000, 1));
  EXPECT_NEAR(double(GetTickCount() - died), 3000.0, 20.0);
  const DWORD started = GetTickCount();
  Run(4000, 1);
  Runner()->Die();
  ASSERT_TRUE(RunUntil([&] { return !Gate(0)->IsPending(); }, 2000, 1));
  EXPECT_NEAR(double(GetTickCount() - started), 4000.0 + 500.0 + 498.0, 60.0);
  const std::vector<UINT> sounds = TakeSounds();
  EXPECT_EQ(Count(sounds, kSoundSpawnRespawn), 1);
  EXPECT_EQ(Count(sounds, kSoundSpawnOpen), 1);
  EXPECT_FALSE(e->IsAlive());
  Run(300, 1);
  EXPECT_FALSE(e->IsAlive());
  EXPECT_EQ(Shown(Gate(0)), CSpawnPoint::kOpenLast) << "no close without an enemy let in";
}

TEST_F(MerrivaneSpawnPointTest, TwoEnemiesDyingTogetherComeBackThroughTwoGates) {
  ASSERT_TRUE(Play(Rows({{13, "..E..........E...R.."}})));
  ASSERT_TRUE(RunToEnemies(2));
  Enemy(0)->Die();
  Enemy(1)->Die();
  ASSERT_TRUE(RunUntil([&] { return Gate(0)->IsPending() && Gate(1)->IsPending(); }, 4000, 1));
  EXPECT_NE(Gate(0)->GetRequestEnemy(), Gate(1)->GetRequestEnemy());
  ASSERT_TRUE(RunToEnemies(2, 6000));
  EXPECT_NE(Enemy(0)->GetCell(), Enemy(1)->GetCell());
  const std::set<int> cells = {Enemy(0)->GetCell(), Enemy(1)->GetCell()};
  EXPECT_EQ(cells, (std::set<int>{At(2, 13), At(13, 13)}));
}

// A respawn whose gate's cell holds another enemy waits, the gate open and
// the request kept, until the cell is free: never two enemies in one cell,
// nor a mark without its enemy. Each enemy stands boxed in on the floor.
TEST_F(MerrivaneSpawnPointTest, ARespawnWaitsUntilItsCellIsFree) {
  ASSERT_TRUE(Play(Rows({{13, "#E#....#E#......R..."}})));
  ASSERT_TRUE(RunToEnemies(2));
  CEnemy* back = Enemy(0);
  CEnemy* other = Enemy(1);
  back->Die();
  ASSERT_TRUE(RunUntil([&] { return Gate(0)->IsPending() || Gate(1)->IsPending(); }, 4000, 1));
  CSpawnPoint* gate = Gate(0)->IsPending() ? Gate(0) : Gate(1);
  const int cell = gate->GetCell();
  if (other->GetCell() != cell) {
    other->Remove();
    const POINT at = CellCentre(cell);
    other->PlaceAt(cell, at.x, at.y, nullptr, 0);
  }
  EXPECT_EQ(EnemyCellFaults(), "");
  // The respawn's script ends 3000 + 4500 + 498 ms after the death.
  const DWORD until = GetTickCount() + 7000;
  ASSERT_FALSE(RunUntil([&] { return back->IsAlive() || EnemyCellFaults() != "" || GetTickCount() >= until; }, 8000, 1) &&
               GetTickCount() < until)
      << EnemyCellFaults();
  EXPECT_FALSE(back->IsAlive());
  EXPECT_TRUE(gate->IsPending()) << "the request kept";
  EXPECT_EQ(gate->GetRequestEnemy(), 0);
  EXPECT_EQ(Shown(gate), CSpawnPoint::kOpenLast) << "the gate stays open";
  other->Die();
  const DWORD freed = GetTickCount();
  ASSERT_TRUE(RunUntil([&] { return back->IsAlive(); }, 1000, 1));
  EXPECT_LE(GetTickCount() - freed, CSpawnPoint::kHoldMs + 20);
  EXPECT_EQ(back->GetCell(), cell);
  EXPECT_TRUE(Board()->GetFlags(cell) & CELL_ENEMY);
  EXPECT_FALSE(gate->IsPending());
  EXPECT_EQ(EnemyCellFaults(), "");
}

// The board's choice of a gate: never the one used last (while there is
// another), never one with a request, the start's cell and position with it.
TEST_F(MerrivaneSpawnPointTest, APickedGateIsFreeAndNotTheLastOneUsed) {
  ASSERT_TRUE(Play(Rows({{13, "..E...E...E...E..R.."}})));
  ASSERT_TRUE(RunToEnemies(4));
  std::set<int> seen;
  int last = -1;
  for (int n = 0; n < 200; n++) {
    int cell = -1;
    POINT pos{};
    const int i = Board()->PickSpawnPoint(&cell, &pos);
    ASSERT_GE(i, 0);
    ASSERT_LT(i, 4);
    EXPECT_NE(i, last);
    EXPECT_EQ(cell, Board()->GetEnemyStartCell(i));
    EXPECT_EQ(pos.x, CellCentre(cell).x);
    EXPECT_EQ(pos.y, CellCentre(cell).y);
    last = i;
    seen.insert(i);
  }
  EXPECT_EQ(seen.size(), 4u);
  Gate(1)->SetRequest(1, Gate(1)->GetCell(), 0, 0, nullptr, 0);
  Gate(2)->SetRequest(2, Gate(2)->GetCell(), 0, 0, nullptr, 0);
  seen.clear();
  for (int n = 0; n < 100; n++) seen.insert(Board()->PickSpawnPoint(nullptr, nullptr));
  EXPECT_EQ(seen, (std::set<int>{0, 3}));
}

}  // namespace
}  // namespace merrivane_scene_test
