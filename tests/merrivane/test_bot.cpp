// Every shipped level played at the easiest difficulty, on the game's own
// files: a player that plans on the board and presses keys wins each (its
// time printed), and a runner left standing loses each, on the first map
// (no guards) to the clock, on every other to the guards.
#include <vt/headless.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "merrivane_bot.h"
#include "merrivane_controller.h"
#include "runner.h"
#include "scene_fixture.h"

namespace merrivane_scene_test {
namespace {

constexpr int kShippedLevels = 12;
constexpr DWORD kTickMs = 1;
const std::string* botNote = nullptr;

bool Has(const std::vector<UINT>& sounds, UINT id) { return std::find(sounds.begin(), sounds.end(), id) != sounds.end(); }

struct BotCase {
  int level;
  bool knownFailure;  // the bot does not win it yet
};

class ShippedLevelTest : public MerrivaneSceneTest, public ::testing::WithParamInterface<BotCase> {
 protected:
  // The shipped pack, the title open, a new game at difficulty 0 on level
  // level, running; the sounds so far dropped.
  void StartLevel(int level) {
    ASSERT_TRUE(Open());
    ASSERT_TRUE(RunToPlay());
    ASSERT_EQ(gWorld.mapCount, kShippedLevels) << "the shipped pack";
    if (!getenv("BOTNORESTART")) {
    if (!getenv("BOTNONEW")) { Current()->SetDifficulty(0);
    Scene()->OnNewGame(); }
    std::srand(unsigned(level));
    Restart(level);
    }
    // A first frame of play shows the figures before any key.
    Run(20, 1);
    ASSERT_TRUE(Board()->IsRunning());
    TakeSounds();
  }
  // Runs while the runner lives and the level runs, calling tick first
  // every step; the virtual time it took.
  DWORD Play(const std::function<void()>& tick, DWORD maxMs) {
    const DWORD start = vt::headless::Now();
    while (gWorld.runner->IsAlive() && Board()->IsRunning() && vt::headless::Now() - start < maxMs) {
      if (tick) tick();
      Run(kTickMs, kTickMs);
      if (getenv("BOTDBG") && (vt::headless::Now() - start) % 100 < kTickMs) {
        POINT p = {};
        gWorld.runner->GetWorldPosition(&p);
        std::printf("t=%u cell=%d pos=%ld,%ld anim=%d st=%d bl=%d run=%d vis=%d\n", unsigned(vt::headless::Now() - start), gWorld.runner->GetCell(), long(p.x), long(p.y), gWorld.runner->GetAnimation(), gWorld.runner->IsStopped(), gWorld.runner->IsBlocked(), Board()->IsRunning(), gWorld.runner->IsVisible());
        for (int i = 0; i < kBoardCells; i++) if (Board()->GetFlags(i) & CELL_ENEMY) std::printf("  enemy %d flags %x\n", i, unsigned(Board()->GetFlags(i)));
        std::printf("  note %s\n", botNote ? botNote->c_str() : "");
      }
    }
    return vt::headless::Now() - start;
  }
};

TEST_P(ShippedLevelTest, TheBotWinsIt) {
  const BotCase& c = GetParam();
  StartLevel(c.level);
  const int lives = Lives();
  const int items = Board()->GetItemsTotal();
  merrivane_bot::Bot bot;
  botNote = &bot.LastNote();
  const DWORD limit = Controller()->GetScaledLimit();
  const DWORD took = Play([&] { bot.Tick(); }, limit + 5000);
  bot.Release();
  const std::vector<UINT> sounds = TakeSounds();
  const bool won = Has(sounds, kSoundExit) && Lives() == lives;
  std::printf("[ bot      ] level %2d: %s in %6.1f s of %5.1f s, %d digs, %d hides, %d of %d gems left (%s)\n", c.level,
              won ? "won " : "lost", took / 1000.0, limit / 1000.0, bot.Digs(), bot.Hides(), Board()->GetItemsLeft(),
              items, bot.LastNote().c_str());
  if (c.knownFailure) {
    if (won) std::printf("[ bot      ] level %2d is marked as not won but was won\n", c.level);
    GTEST_SKIP() << "the bot does not win level " << c.level << " yet";
  }
  EXPECT_TRUE(won) << "lives " << Lives() << " of " << lives << ", last decision: " << bot.LastNote();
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
  for (int level = 1; level <= kShippedLevels; level++) out.push_back(BotCase{level, false});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLevelTest, ::testing::ValuesIn(Levels()),
                         [](const ::testing::TestParamInfo<BotCase>& i) {
                           return "Level" + std::to_string(i.param.level);
                         });

}  // namespace
}  // namespace merrivane_scene_test
