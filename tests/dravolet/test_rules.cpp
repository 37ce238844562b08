// The rules the level controller applies, as tables: the deliveries a level
// needs, the time bonus of a delivery and the time limit by difficulty.
#include <gtest/gtest.h>

#include "dravolet_controller.h"

namespace {

TEST(DravoletRules, DeliveriesNeededGrowByTensOfLevelsToThree) {
  const struct {
    int level, needed;
  } cases[] = {{1, 1}, {10, 1}, {11, 2}, {20, 2}, {21, 3}, {40, 3}};
  for (const auto& c : cases) EXPECT_EQ(CDravoletController::DeliveriesNeeded(c.level), c.needed) << c.level;
}

TEST(DravoletRules, TheTimeBonusIsTheShareOfTimeLeftRoundedDownToFives) {
  const struct {
    UINT remainingMs;
    int limit, bonus;
  } cases[] = {
      {0, 32, 0},        // no time left
      {32000, 32, 1000},  // the whole limit
      {7330, 10, 730},    // q = 733
      {7339, 10, 730},
      {23456, 0, 0},      // no limit set: nothing, and no division
  };
  for (const auto& c : cases)
    EXPECT_EQ(CDravoletController::TimeBonus(c.remainingMs, c.limit), c.bonus) << c.remainingMs << " of " << c.limit;
}

TEST(DravoletRules, TheTimeLimitFollowsRowsAndDifficultyTruncated) {
  const struct {
    int rows, difficulty, seconds;
  } cases[] = {{16, 0, 32}, {16, 1, 28}, {16, 2, 24}, {30, 0, 60}, {30, 1, 52}, {30, 2, 45}, {15, 1, 26}};
  for (const auto& c : cases)
    EXPECT_EQ(CDravoletController::TimeLimit(c.rows, c.difficulty), c.seconds) << c.rows << " rows, " << c.difficulty;
}

}  // namespace
