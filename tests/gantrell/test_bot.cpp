// Every shipped level played at the easiest difficulty, on the game's own
// files: a player that keeps the paddle under the falling balls by the
// stylus (gantrell_bot.h) clears the board and wins the level within fifteen
// virtual minutes (its time, serves and lost lives printed) from each of ten
// start times of the virtual clock (the title opened 0 to 9 ms after the
// clock's start), and a player that only serves loses the level with its
// first ball.
#include <vt/headless.h>

#include <cstdio>
#include <functional>

#include "ball.h"
#include "gantrell_board.h"
#include "gantrell_bot.h"
#include "paddle.h"
#include "bot_cases.h"
#include "scene_fixture.h"

namespace gantrell_test {
namespace {

constexpr int kShippedLevels = 12;
constexpr DWORD kStepMs = 5;
constexpr DWORD kBoundMs = 15 * 60 * 1000;

class ShippedLevelTest : public GantrellSceneTest {
 protected:
  // The shipped pack, the title open (offset ms after the clock's start),
  // difficulty 0, the turn's board replaced by the level's (the first ball
  // waits on the paddle); the sounds and ends of play so far dropped.
  void StartLevel(int level, DWORD offset = 0) {
    vt::headless::Advance(offset);
    ASSERT_TRUE(Open());
    ASSERT_TRUE(RunToPlay());
    ASSERT_EQ(gGantrell.levelCount, kShippedLevels) << "the shipped pack";
    CGantrellPlayer* p = Current();
    ASSERT_NE(p, nullptr);
    p->SetDifficulty(0);
    p->SetPropertyValue(p->PLAYERPROP_LEVEL, level);
    p->RequestBoardReload();
    LoadLevel();
    DrawBoard();
    ASSERT_NE(gGantrell.paddle->GetHeldBall(), nullptr) << "a ball waits to be served";
    levelStart = vt::headless::Now();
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
    while (Scene() && !done() && vt::headless::Now() - levelStart < kBoundMs) {
      tick();
      Run(kStepMs, kStepMs);
    }
    return vt::headless::Now() - levelStart;
  }
  DWORD levelStart = 0;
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
  std::printf("[ bot      ] level %2d from %u ms: %s in %6.1f s, %d serves, %d stylus moves, %d lives lost\n", level,
              unsigned(GetParam().offset), Won() ? "won " : "lost", took / 1000.0, bot.Serves(), bot.Moves(), lost);
  std::string left;
  for (int row = 0; row < gantrell_level::kRows; row++)
    for (int k = 0; k < gGantrell.field.n; k++)
      if (Current()->hits[row][k] > 0)
        left += " (" + std::to_string(row) + ", " + std::to_string(k + gGantrell.field.o) + ")";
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
  std::printf("[ serve    ] level %2d: the first ball lost after %.1f s, %d hits left\n", level, took / 1000.0,
              Current()->hitsLeft);
  ASSERT_EQ(Scene()->ends.size(), 1u) << "one end of play within the bound";
  EXPECT_FALSE(Scene()->ends[0]);
  EXPECT_EQ(Current()->GetPropertyValue(Current()->PLAYERPROP_LIVES), lives - 1);
  EXPECT_GT(Current()->hitsLeft, 0);
}

std::vector<int> Levels() {
  std::vector<int> out;
  for (int level = 1; level <= kShippedLevels; level++) out.push_back(level);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Shipped, BotLevelTest, ::testing::ValuesIn(vttest::BotCases(kShippedLevels)),
                         vttest::BotCaseName);
INSTANTIATE_TEST_SUITE_P(Shipped, ServeOnlyLevelTest, ::testing::ValuesIn(Levels()),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

}  // namespace
}  // namespace gantrell_test
