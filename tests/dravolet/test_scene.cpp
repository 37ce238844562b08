// The real scene, headless, on the virtual clock, with test packs without
// traffic: the level choice, the steering, the score, the lives, the flow
// of a level and the pack's check.
#include <gamekit/tile_map.h>
#include <telbor/timer.h>

#include <algorithm>

#include "crossing_walker.h"
#include "destination_marker.h"
#include "lane_object.h"
#include "scene_fixture.h"

namespace dravolet_scene_test {
namespace {


// ---- the level choice ----

TEST_F(DravoletSceneTest, LevelsPastTheLastStartAgainFromTheFirst) {
  // Twelve levels told apart by their width.
  std::vector<Bytes> pack;
  for (int k = 0; k < 12; k++) pack.push_back(Town(12 + k, 12));
  UsePack(pack);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  EXPECT_EQ(gDravolet.levelCount, 12);
  const struct {
    int level, width;
  } cases[] = {{1, 12}, {12, 23}, {13, 12}, {24, 23}, {14, 13}};
  for (const auto& c : cases) {
    Current()->SetPropertyValue(Current()->PLAYERPROP_LEVEL, c.level);
    Controller()->StartLevel();
    EXPECT_EQ(gDravolet.map.width, c.width) << "level " << c.level;
  }
}

// ---- the game's objects ----

TEST_F(DravoletSceneTest, TheSceneMakesEveryObjectOnceAndItsCloseLeavesTheBlockEmpty) {
  UsePack({Town(12, 12)});
  ASSERT_TRUE(Open());
  EXPECT_EQ(gDravolet.scene, Scene());
  ASSERT_NE(gDravolet.laneTraffic, nullptr);
  EXPECT_EQ(gDravolet.laneTraffic->GetCount(), UINT(POOL_LANE_TRAFFIC));
  EXPECT_EQ(gDravolet.rowWalkers->GetCount(), UINT(POOL_ROW_WALKERS));
  EXPECT_EQ(gDravolet.crossingWalkers->GetCount(), UINT(POOL_CROSSING_WALKERS));
  // Fifteen rounds of six sets, then two of the seventh.
  const UINT round[6] = {0x008B013B, 0x008B013E, 0x008B0141, 0x008B0144, 0x008B0135, 0x008B0138};
  for (UINT i = 0; i < 90; i++)
    EXPECT_EQ(gDravolet.laneTraffic->GetFree(i)->GetResourceID(), round[i % 6]) << i;
  EXPECT_EQ(gDravolet.laneTraffic->GetFree(91)->GetResourceID(), 0x008B0132u);
  for (int i = 0; i < kTravellers; i++) {
    ASSERT_NE(gDravolet.travellers[i], nullptr);
    EXPECT_EQ(gDravolet.travellers[i]->GetIndex(), i);
    ASSERT_NE(gDravolet.markers[i], nullptr);
  }
  EXPECT_EQ(gDravolet.traveller, gDravolet.travellers[0]);
  for (CTile* t : gDravolet.walkwayTiles) EXPECT_NE(t, nullptr);
  EXPECT_NE(gDravolet.pathFinder, nullptr);
  EXPECT_NE(gDravolet.timerParent, nullptr);
  ASSERT_TRUE(RunToPlay());
  EXPECT_NE(Controller()->GetTimeDisplay(), nullptr);  // the HUD, at the scene's start
  EXPECT_NE(Controller()->GetGiveUpButton(), nullptr);
  EXPECT_NE(gDravolet.vehicle, nullptr);
  title->ExitTitle();
  Pump();
  EXPECT_EQ(gDravolet.controller, nullptr);
  EXPECT_EQ(gDravolet.level, nullptr);
  EXPECT_EQ(gDravolet.laneTraffic, nullptr);
  EXPECT_EQ(gDravolet.markers[0], nullptr);
}

// ---- steering ----

class DravoletSteerTest : public DravoletSceneTest {
 protected:
  void SetUp() override {
    DravoletSceneTest::SetUp();
    // Ground everywhere, one lane row (row 7), walkways at the bottom.
    UsePack({Town(12, 12, {7})});
    ASSERT_TRUE(Open());
    ASSERT_TRUE(RunToTraveller());
    RunToStill();
    start = {Traveller()->GetCol(), Traveller()->GetRow()};
  }
  POINT start = {0, 0};
};

TEST_F(DravoletSteerTest, OneCellPerKeyAndSlowerOnGround) {
  EXPECT_EQ(start.x, 12 / 2 - 1);
  EXPECT_EQ(start.y, 12 - 2);
  StepKey(VK_UP);
  EXPECT_EQ(Traveller()->GetRow(), start.y - 1);
  EXPECT_EQ(Traveller()->GetWalkMs(), CTraveller::kGroundMs);
  StepKey(VK_LEFT);
  EXPECT_EQ(Traveller()->GetCol(), start.x - 1);
  StepKey(VK_RIGHT);
  StepKey(VK_RIGHT);
  EXPECT_EQ(Traveller()->GetCol(), start.x + 1);
  StepKey(VK_DOWN);
  EXPECT_EQ(Traveller()->GetRow(), start.y);
  // Up to the lane row: 83 ms a frame there.
  WalkUpTo(7);
  EXPECT_EQ(Traveller()->GetRow(), 7);
  EXPECT_EQ(Traveller()->GetWalkMs(), CTraveller::kFastMs);
}

TEST_F(DravoletSteerTest, AStepTakesFourFramesOfItsSpeed) {
  const DWORD t0 = vt::headless::Now();
  Key(VK_UP);
  ASSERT_TRUE(Traveller()->IsBusy());
  RunToStill();
  const DWORD ground = vt::headless::Now() - t0;
  EXPECT_GE(ground, 4 * CTraveller::kGroundMs - 20);
  EXPECT_LE(ground, 4 * CTraveller::kGroundMs + 40);
}

TEST_F(DravoletSteerTest, ADirectionHeldAtTheEndOfAMoveIsCarriedOutTheLastReplacesOneReleasedIsDropped) {
  // Held through the end: carried out.
  Key(VK_UP);
  vt::headless::KeyDown(VK_LEFT);
  Run(20, 1);
  RunUntil([this] { return Traveller()->GetRow() == start.y - 1 && Traveller()->GetCol() == start.x - 1; }, 3000, 1);
  vt::headless::KeyUp(VK_LEFT);
  Run(10, 1);
  RunToStill();
  EXPECT_EQ(Traveller()->GetRow(), start.y - 1);
  EXPECT_EQ(Traveller()->GetCol(), start.x - 1);

  // A second direction replaces the first.
  Key(VK_UP);
  vt::headless::KeyDown(VK_LEFT);
  Run(20, 1);
  vt::headless::KeyUp(VK_LEFT);
  vt::headless::KeyDown(VK_RIGHT);
  Run(20, 1);
  RunUntil([this] { return !Traveller()->IsBusy() || Traveller()->GetRow() == start.y - 2; }, 3000, 1);
  RunUntil([this] { return Traveller()->GetCol() != start.x - 1; }, 3000, 1);
  vt::headless::KeyUp(VK_RIGHT);
  Run(10, 1);
  RunToStill();
  EXPECT_EQ(Traveller()->GetRow(), start.y - 2);
  EXPECT_EQ(Traveller()->GetCol(), start.x);

  // Released before the end: dropped.
  Key(VK_UP);
  Key(VK_LEFT);
  RunToStill();
  Run(300);
  EXPECT_EQ(Traveller()->GetRow(), start.y - 3);
  EXPECT_EQ(Traveller()->GetCol(), start.x);
}

TEST_F(DravoletSteerTest, ATapMovesOneCellTowardTheTappedCellOutsideTheTopStripOnly) {
  // The screen is 240 x 320, the view box leaves the top tile-high strip out.
  POINT target;
  CellToView(start.x, start.y - 4, &target);
  vt::headless::Tap(120 + target.x, 160 + target.y);
  Run(10, 1);
  RunToStill();
  Run(500);
  EXPECT_EQ(Traveller()->GetRow(), start.y - 1);
  EXPECT_EQ(Traveller()->GetCol(), start.x);
  CellToView(start.x - 3, start.y - 1, &target);
  vt::headless::Tap(120 + target.x, 160 + target.y);
  Run(10, 1);
  RunToStill();
  EXPECT_EQ(Traveller()->GetCol(), start.x - 1);
  // The strip of the give-up button and the time.
  const int strip = gDravolet.map.tileHeight / 2;
  vt::headless::Tap(200, strip);
  Run(10, 1);
  RunToStill();
  Run(500);
  EXPECT_EQ(Traveller()->GetCol(), start.x - 1);
  EXPECT_EQ(Traveller()->GetRow(), start.y - 1);
}

// ---- the score ----

TEST_F(DravoletSteerTest, EachNewHighestRowScoresTwentyOnce) {
  StepKey(VK_UP);  // to row 9
  ASSERT_EQ(Traveller()->GetRow(), 9);
  const int before = Score();
  WalkUpTo(5);
  EXPECT_EQ(Score() - before, 80);
  StepKey(VK_DOWN);
  StepKey(VK_DOWN);
  WalkUpTo(5);
  EXPECT_EQ(Score() - before, 80);
}

}  // namespace
}  // namespace dravolet_scene_test
