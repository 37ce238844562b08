// The world table's rules: the speed modes and the step times they give,
// the tile metrics with their step sizes, the clearing that keeps the last
// random spot, and the cell centres around the world's origin.
#include <gtest/gtest.h>

#include "merrivane_game.h"

namespace merrivane_test {
namespace {

TEST(MerrivaneWorldTable, SpeedModesSetTheFactorsAndTheStepTimes) {
  struct Case {
    int mode;
    float runner, enemy;
    int runnerMs, enemyMs;
  } cases[] = {{1, 1.0f, 1.5f, 72, 120}, {2, 1.0f, 1.25f, 72, 100}, {3, 1.0f, 1.0f, 72, 80}};
  for (const Case& c : cases) {
    SetSpeedFactors(c.mode);
    EXPECT_EQ(gWorld.runnerSpeed, c.runner) << c.mode;
    EXPECT_EQ(gWorld.enemySpeed, c.enemy) << c.mode;
    EXPECT_EQ(GetStepTime(72), c.runnerMs) << c.mode;
    EXPECT_EQ(GetStepTime(80), c.enemyMs) << c.mode;
    EXPECT_EQ(GetStepTime(100), 72) << "any other base";
    EXPECT_EQ(GetStepTime(0), 72);
    // Any other mode changes nothing.
    for (int other : {0, 4, -1, 99}) {
      SetSpeedFactors(other);
      EXPECT_EQ(gWorld.enemySpeed, c.enemy) << other;
    }
  }
  // The integer part of a scaled base.
  gWorld.runnerSpeed = 0.75f;
  gWorld.enemySpeed = 1.33f;
  EXPECT_EQ(GetStepTime(72), 54);
  EXPECT_EQ(GetStepTime(80), 106);
}

TEST(MerrivaneWorldTable, TileMetricsSetTheWorldContactAndStepSizes) {
  struct Case {
    int w, h;
    int worldW, worldH, contact;
    MERRIVANESTEPS steps;
  } cases[] = {
      {32, 32, 640, 480, 10, {8, 12, 8, 8, 16}}, {20, 20, 400, 300, 10, {4, 6, 4, 4, 8}},
      {21, 20, 420, 300, 10, {8, 12, 8, 8, 16}}, {40, 40, 800, 600, 16, {8, 12, 8, 8, 16}},
      {39, 24, 780, 360, 10, {8, 12, 8, 8, 16}}, {16, 16, 320, 240, 10, {4, 6, 4, 4, 8}},
  };
  for (const Case& c : cases) {
    SetTileMetrics(c.w, c.h);
    EXPECT_EQ(gWorld.tileWidth, c.w);
    EXPECT_EQ(gWorld.tileHeight, c.h);
    EXPECT_EQ(gWorld.worldWidth, c.worldW) << c.w;
    EXPECT_EQ(gWorld.worldHeight, c.worldH) << c.w;
    EXPECT_EQ(gWorld.halfWorldWidth, c.worldW / 2);
    EXPECT_EQ(gWorld.halfWorldHeight, c.worldH / 2);
    EXPECT_EQ(gWorld.contactDistance, c.contact) << c.w;
    EXPECT_EQ(gSteps.spare, c.steps.spare) << c.w;
    EXPECT_EQ(gSteps.landing, c.steps.landing) << c.w;
    EXPECT_EQ(gSteps.walk, c.steps.walk) << c.w;
    EXPECT_EQ(gSteps.climb, c.steps.climb) << c.w;
    EXPECT_EQ(gSteps.thrown, c.steps.thrown) << c.w;
    // The first and last cells' centres, around the world's origin.
    EXPECT_EQ(CellCentre(0).x, c.w / 2 - c.worldW / 2);
    EXPECT_EQ(CellCentre(0).y, c.h / 2 - c.worldH / 2);
    EXPECT_EQ(CellCentre(kBoardCells - 1).x, 19 * c.w + c.w / 2 - c.worldW / 2);
    EXPECT_EQ(CellCentre(kBoardCells - 1).y, 14 * c.h + c.h / 2 - c.worldH / 2);
  }
}

TEST(MerrivaneWorldTable, ClearingKeepsTheLastRandomSpot) {
  gWorld.created = 1;
  gWorld.mapCount = 12;
  gWorld.unused90 = 5;
  gWorld.enemySpeed = 1.5f;
  gWorld.lastRandomSpot = 9;
  ClearWorld();
  EXPECT_EQ(gWorld.created, 0);
  EXPECT_EQ(gWorld.mapCount, 0);
  EXPECT_EQ(gWorld.unused90, 0);
  EXPECT_EQ(gWorld.enemySpeed, 0.0f);
  EXPECT_EQ(gWorld.board, nullptr);
  EXPECT_EQ(gWorld.lastRandomSpot, 9);
}

// Packed positions keep both halves' signs.
TEST(MerrivaneWorldTable, WorldPointsPackIntoTwoSignedHalves) {
  const POINT cases[] = {{0, 0}, {-190, -140}, {190, 140}, {-1, 1}, {32767, -32768}};
  for (const POINT& p : cases) {
    const POINT back = UnpackWorldPoint(PackWorldPoint(p.x, p.y));
    EXPECT_EQ(back.x, p.x);
    EXPECT_EQ(back.y, p.y);
  }
}

}  // namespace
}  // namespace merrivane_test
