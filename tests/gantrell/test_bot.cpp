// Every shipped level played at the easiest difficulty, on the game's own
// files: a player that keeps the paddle under the falling balls by the
// stylus (gantrell_bot.h) clears the board and wins the level within fifteen
// virtual minutes (its time, serves and lost lives printed) from each of ten
// start times of the virtual clock (the title opened 0 to 9 ms after the
// clock's start), and a player that only serves loses the level with its
// first ball.
#include <vt/headless.h>

#include <functional>

#include "ball.h"
#include "bot_cases.h"
#include "bot_harness.h"
#include "gantrell_board.h"
#include "gantrell_bot.h"
#include "paddle.h"
#include "scene_fixture.h"

namespace gantrell_test {
namespace {

constexpr int kShippedLevels = 12;
constexpr DWORD kStepMs = 5;
constexpr DWORD kBoundMs = 15 * 60 * 1000;

class ShippedLevelTest : public vttest::TBotHarness<GantrellSceneTest> {
 protected:
  // The shipped pack, the title open (offset ms after the clock's start),
  // difficulty 0, the turn's board replaced by the level's (the first ball
  // waits on the paddle); the sounds and ends of play so far dropped.
  void StartLevel(int level, DWORD offset = 0) {
    ASSERT_TRUE(OpenFrom(offset));
    ASSERT_EQ(gGantrell.levelCount, kShippedLevels) << "the shipped pack";
    CGantrellPlayer* p = Current();
    ASSERT_NE(p, nullptr);
    p->SetDifficulty(0);
    p->SetPropertyValue(p->PLAYERPROP_LEVEL, level);
    p->RequestBoardReload();
    LoadLevel();
    DrawBoard();
    ASSERT_NE(gGantrell.paddle->GetHeldBall(), nullptr) << "a ball waits to be served";
    StartClock();
    lives = p->GetPropertyValue(p->PLAYERPROP_LIVES);
    TakeSounds();
    Scene()->ends.clear();
  }
  bool Won() const {
    for (BOOL e : Scene()->ends)
      if (e) return true;
    return false;
  }
  // Runs until done or the bound, calling tick before every step; the
  // virtual time since the level started.
  DWORD Play(const std::function<void()>& tick, const std::function<bool()>& done) {
    return TBotHarness::Play(tick, [&] { return !Scene() || done(); }, kBoundMs, kStepMs);
  }
  int lives = 0;
};

using vttest::BotCase;

class BotLevelTest : public ShippedLevelTest, public ::testing::WithParamInterface<BotCase> {};
class ServeOnlyLevelTest : public ShippedLevelTest, public ::testing::WithParamInterface<int> {};

TEST_P(BotLevelTest, TheBotWinsIt) {
  const int level = GetParam().level;
  StartLevel(level, GetParam().offset);
  gantrell_bot::Bot bot;
  const DWORD took = Play([&] { bot.Tick(); }, [&] { return Won() || Current()->IsGameOver(); });
  const int lost = lives - Current()->GetPropertyValue(Current()->PLAYERPROP_LIVES);
  vttest::PrintRun("bot", "level %2d from %u ms: %s in %6.1f s, %d serves, %d stylus moves, %d lives lost", level,
                   unsigned(GetParam().offset), Won() ? "won " : "lost", took / 1000.0, bot.Serves(), bot.Moves(), lost);
  const std::string left = vttest::CellsWhere(
      gantrell_level::kRows, gGantrell.field.n, [this](int row, int k) { return Current()->hits[row][k] > 0; },
      gGantrell.field.o);
  EXPECT_TRUE(Won()) << "level " << level << " after " << took << " ms, bricks left at (row, level column):" << left;
  EXPECT_FALSE(Current()->IsGameOver());
  if (!Won()) return;
  // Nothing flies or falls once the board is clear.
  EXPECT_EQ(BallsInPlay(), 0);
  EXPECT_EQ(Current()->hitsLeft, 0);
}

TEST_P(ServeOnlyLevelTest, AServeOnlyPlayerLosesIt) {
  const int level = GetParam();
  StartLevel(level);
  gantrell_bot::Bot bot(true);
  const DWORD took = Play([&] { bot.Tick(); }, [&] { return !Scene()->ends.empty(); });
  vttest::PrintRun("serve", "level %2d: the first ball lost after %.1f s, %d hits left", level, took / 1000.0,
                   Current()->hitsLeft);
  ASSERT_EQ(Scene()->ends.size(), 1u) << "one end of play within the bound";
  EXPECT_FALSE(Scene()->ends[0]);
  EXPECT_EQ(Current()->GetPropertyValue(Current()->PLAYERPROP_LIVES), lives - 1);
  EXPECT_GT(Current()->hitsLeft, 0);
}

INSTANTIATE_TEST_SUITE_P(Shipped, BotLevelTest, ::testing::ValuesIn(vttest::BotCases(kShippedLevels)),
                         vttest::BotCaseName);
INSTANTIATE_TEST_SUITE_P(Shipped, ServeOnlyLevelTest, ::testing::ValuesIn(vttest::BotLevels(kShippedLevels)),
                         vttest::BotLevelName);

}  // namespace
}  // namespace gantrell_test
