// The entrance door on the real scene: placed by the level on its cell, a
// release request opens it with the worker inside (the door's sound), the
// worker comes out on the cell's bottom at the release event and the door
// closes; while the release runs a second request is refused, and the
// controller tries the same worker again at its next release time.
#include <algorithm>

#include "door.h"
#include "scene_fixture.h"
#include "worker.h"

namespace olsmere_scene_test {
namespace {

size_t CountOf(const std::vector<UINT>& sounds, UINT id) { return size_t(std::count(sounds.begin(), sounds.end(), id)); }

class OlsmereDoorTest : public OlsmereSceneTest {
 protected:
  // The usual floor with its door in column 4 (row 13); play runs with the
  // clock stopped, so that only the test releases.
  void OpenStopped(const WrittenLevel& level = WrittenLevel{}) {
    UseLevels({level});
    ASSERT_TRUE(Open());
    ASSERT_TRUE(RunToPlay());
    Controller()->SetTicking(FALSE);
    TakeSounds();
  }
  CDoor* Door() const { return gOlsmere.door; }
};

TEST_F(OlsmereDoorTest, StandsOnItsCellAndMarksIt) {
  WrittenLevel level;
  level.rows = Floor(4, 17);
  OpenStopped(level);
  const int cell = (olsmere_level::kRows - 2) * olsmere_level::kCols + 4;
  ASSERT_NE(Door(), nullptr);
  EXPECT_TRUE(Door()->IsActive());
  EXPECT_EQ(Door()->GetCell(), cell);
  EXPECT_TRUE(Level()->GetCellFlags(cell) & CELL_DOOR);
  const POINT centre = Level()->CellCentre(cell);
  EXPECT_EQ(Door()->GetWorldPoint().x, centre.x);
  EXPECT_EQ(Door()->GetWorldPoint().y, centre.y);
  EXPECT_EQ(Door()->GetLevel(), CDoor::kLevel);
  EXPECT_TRUE(Door()->IsVisible());
  EXPECT_TRUE(Door()->IsFree());
  // A reset (the next load's clear) takes the door off its cell.
  Door()->Reset();
  EXPECT_FALSE(Door()->IsActive());
  EXPECT_EQ(Door()->GetCell(), -1);
  EXPECT_FALSE(Level()->GetCellFlags(cell) & CELL_DOOR);
  EXPECT_FALSE(Door()->IsVisible());
}

TEST_F(OlsmereDoorTest, AReleaseOpensSpawnsTheWorkerOnTheCellsBottomAndCloses) {
  OpenStopped();
  const POINT door = Door()->GetWorldPoint();
  ASSERT_TRUE(Controller()->ReleaseNext());
  EXPECT_TRUE(Door()->IsBusy());
  EXPECT_EQ(Door()->GetWorkerIndex(), 0);
  EXPECT_EQ(Controller()->GetCount(COlsmereController::kWaiting), 7);
  // Asked again while it opens: refused, nothing counted.
  EXPECT_FALSE(Controller()->ReleaseNext());
  EXPECT_EQ(Controller()->GetCount(COlsmereController::kWaiting), 7);
  CWorker* worker = gOlsmere.workers[0];
  EXPECT_FALSE(worker->IsActive());
  // The door opens (its sound first), and at the release event the worker
  // stands on the bottom of the door's cell.
  Run(20, 1);
  EXPECT_EQ(CountOf(TakeSounds(), CDoor::kOpenSound), 1u);
  ASSERT_TRUE(RunUntil([&] { return !Door()->IsBusy(); }, 2000, 1));
  EXPECT_TRUE(worker->IsActive());
  const POINT feet = MaskCellOf(door.x, door.y + gOlsmere.tileHeight / 2 - 1);
  EXPECT_EQ(worker->GetMaskX(), feet.x);
  EXPECT_EQ(worker->GetMaskY(), feet.y);
  EXPECT_EQ(CountOf(TakeSounds(), kSoundReleased), 1u);
  EXPECT_FALSE(gOlsmere.workers[1]->IsActive());
  // Closing, it takes the next request at once.
  EXPECT_TRUE(Door()->IsFree());
  EXPECT_TRUE(Door()->InQueue());
  ASSERT_TRUE(Controller()->ReleaseNext());
  EXPECT_EQ(Door()->GetWorkerIndex(), 1);
  EXPECT_EQ(Controller()->GetCount(COlsmereController::kWaiting), 6);
  // Without another request the close script ends with the door shut.
  ASSERT_TRUE(RunUntil([&] { return !Door()->IsBusy(); }, 2000, 1));
  ASSERT_TRUE(RunUntil([&] { return !Door()->InQueue(); }, 2000, 1));
  EXPECT_TRUE(gOlsmere.workers[1]->IsActive());
  EXPECT_TRUE(Door()->IsVisible());
}

TEST_F(OlsmereDoorTest, AWorkerOutOfPlayIsNotReleasedAgain) {
  OpenStopped();
  ASSERT_TRUE(Controller()->ReleaseNext());
  ASSERT_TRUE(RunUntil([&] { return !Door()->IsBusy(); }, 2000, 1));
  CWorker* first = gOlsmere.workers[0];
  // Held by an object: not walking, but still in the level.
  first->Hold();
  ASSERT_FALSE(first->IsActive());
  ASSERT_TRUE(Controller()->ReleaseNext());
  EXPECT_EQ(Door()->GetWorkerIndex(), 1);
  ASSERT_TRUE(RunUntil([&] { return !Door()->IsBusy(); }, 2000, 1));
  // Lost, it is at the door's disposal again.
  first->Die();
  ASSERT_TRUE(Controller()->ReleaseNext());
  EXPECT_EQ(Door()->GetWorkerIndex(), 0);
  // With every worker in the level, there is nobody to release.
  ASSERT_TRUE(RunUntil([&] { return !Door()->IsBusy(); }, 2000, 1));
  for (int i = 2; i < kMaxWorkers; i++) gOlsmere.workers[i]->Spawn(0, 0);
  EXPECT_FALSE(Controller()->ReleaseNext());
  EXPECT_FALSE(Door()->IsBusy());
}

TEST_F(OlsmereDoorTest, ARefusedWorkerWaitsForTheNextReleaseTime) {
  // Release attempts every 2 or 3 ticks of 50 ms: most of them find the door
  // still busy with the last release.
  WrittenLevel level;
  level.interval = 2;
  level.workers = 20;
  UseLevels({level});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  int attempts = 0, lastNext = Controller()->GetNextReleaseTick();
  int lastActive = 0;
  while (Controller()->GetTickCount() < 60) {
    Run(1, 1);
    if (Controller()->GetNextReleaseTick() != lastNext) {
      attempts++;
      lastNext = Controller()->GetNextReleaseTick();
    }
    // The workers come out in their order: the released ones are exactly the
    // first ones, and none is skipped by a refusal.
    int active = 0;
    while (active < kMaxWorkers && gOlsmere.workers[active]->IsActive()) active++;
    for (int i = active; i < kMaxWorkers; i++) ASSERT_FALSE(gOlsmere.workers[i]->IsActive()) << i;
    ASSERT_GE(active, lastActive);
    lastActive = active;
  }
  const int released = 20 - Controller()->GetToRelease();
  EXPECT_GE(attempts, 20);
  EXPECT_GT(released, 3);
  EXPECT_LT(released, attempts);
  EXPECT_EQ(Controller()->GetCount(COlsmereController::kWaiting), 20 - released);
}

}  // namespace
}  // namespace olsmere_scene_test
