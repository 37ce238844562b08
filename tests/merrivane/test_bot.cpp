// Every shipped level played at the easiest difficulty, on the game's own
// files: a player that plans on the board and presses keys wins each (its
// time printed), and a runner left standing loses each, on the first map
// (no guards) to the clock, on every other to the guards. Each case runs in
// a process of its own (as the suite runs them): the bot's game hangs on
// exact timing, and a process that played other cases before plays it out
// differently.
#include <vt/headless.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "merrivane_bot.h"
#include "merrivane_controller.h"
#include "runner.h"
#include "scene_fixture.h"

namespace merrivane_scene_test {
namespace {

constexpr int kShippedLevels = 12;
constexpr DWORD kTickMs = 1;

bool Has(const std::vector<UINT>& sounds, UINT id) { return std::find(sounds.begin(), sounds.end(), id) != sounds.end(); }

struct BotCase {
  int level;
};

class ShippedLevelTest : public MerrivaneSceneTest, public ::testing::WithParamInterface<BotCase> {
 protected:
  // The shipped pack, the title open, a new game at difficulty 0 on level
  // level, running; the sounds so far dropped.
  void StartLevel(int level) {
    // The C library's random numbers (the guards' use of gems) from their
    // start: the same game whether a case runs alone or after others.
    std::srand(1);
    ASSERT_TRUE(Open());
    ASSERT_TRUE(RunToPlay());
    ASSERT_EQ(gWorld.mapCount, kShippedLevels) << "the shipped pack";
    Current()->SetDifficulty(0);
    Scene()->OnNewGame();
    Restart(level);
    levelStart = vt::headless::Now();
    ASSERT_TRUE(Board()->IsRunning());
    // A first frame of play shows the figures before any key.
    Run(20, 1);
    TakeSounds();
  }
  // Runs while the runner lives and the level runs, calling tick first
  // every step; the virtual time since the level started.
  DWORD Play(const std::function<void()>& tick, DWORD maxMs) {
    while (gWorld.runner->IsAlive() && Board()->IsRunning() && vt::headless::Now() - levelStart < maxMs) {
      if (tick) tick();
      Run(kTickMs, kTickMs);
    }
    return vt::headless::Now() - levelStart;
  }
  DWORD levelStart = 0;
};

TEST_P(ShippedLevelTest, TheBotWinsIt) {
  const BotCase& c = GetParam();
  StartLevel(c.level);
  const int lives = Lives();
  const int items = Board()->GetItemsTotal();
  merrivane_bot::Bot bot;
  const DWORD limit = Controller()->GetScaledLimit();
  std::string lastSeen;
  const DWORD took = Play(
      [&] {
        bot.Tick();
        POINT at = {};
        if (gWorld.runner->IsAlive()) lastSeen = merrivane_bot::Picture(Board(), gWorld.runner->GetWorldPosition(&at));
      },
      limit + 5000);
  bot.Release();
  const std::vector<UINT> sounds = TakeSounds();
  const bool won = Has(sounds, kSoundExit) && Lives() == lives;
  std::printf("[ bot      ] level %2d: %s in %6.1f s of %5.1f s, %d digs, %d hides, %d of %d gems left (%s)\n", c.level,
              won ? "won " : "lost", took / 1000.0, limit / 1000.0, bot.Digs(), bot.Hides(), Board()->GetItemsLeft(),
              items, bot.LastNote().c_str());
  EXPECT_TRUE(won) << "lives " << Lives() << " of " << lives << ", last decision: " << bot.LastNote()
                   << ", the board last seen:\n"
                   << lastSeen;
  EXPECT_EQ(Board()->GetItemsLeft(), 0);
  if (!won) return;
  ASSERT_TRUE(RunToStop());
  EXPECT_TRUE(RunUntil([&] { return Level() == c.level + 1; }, 30000)) << "won: the next level";
}

TEST_P(ShippedLevelTest, AnIdleRunnerLosesIt) {
  const BotCase& c = GetParam();
  StartLevel(c.level);
  const int lives = Lives();
  const DWORD limit = Controller()->GetScaledLimit();
  const DWORD took = Play(nullptr, limit + 5000);
  const std::vector<UINT> sounds = TakeSounds();
  EXPECT_EQ(Lives(), lives - 1) << "after " << took << " ms";
  EXPECT_TRUE(Has(sounds, kSoundRunnerDies));
  if (c.level == 1) {
    EXPECT_TRUE(Has(sounds, kSoundTimeOut)) << "no guard: the clock";
    EXPECT_GE(took, limit);
  } else {
    EXPECT_FALSE(Has(sounds, kSoundTimeOut)) << "a guard's touch before the clock";
    EXPECT_LT(took, limit);
  }
  EXPECT_FALSE(Has(sounds, kSoundExit));
}

std::vector<BotCase> Levels() {
  std::vector<BotCase> out;
  for (int level = 1; level <= kShippedLevels; level++) out.push_back(BotCase{level});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLevelTest, ::testing::ValuesIn(Levels()),
                         [](const ::testing::TestParamInfo<BotCase>& i) {
                           return "Level" + std::to_string(i.param.level);
                         });

}  // namespace
}  // namespace merrivane_scene_test
