// Every shipped level played on the game's own files by a player that plans
// on the board and presses keys, from ten start times a millisecond apart
// (the level's clock seed and the frames' phase differ) at the easiest
// difficulty and from one at the hardest: on every tick the enemies keep to
// the board's rules (one to a cell, a mark only where one is, none inside a
// brick). The bot wins every start at the easiest difficulty. A runner left
// standing loses each level, on the first map (no guards) to the clock, on
// every other to the guards.
#include <vt/headless.h>

#include <cstdlib>
#include <functional>

#include "bot_cases.h"
#include "bot_harness.h"
#include "merrivane_bot.h"
#include "merrivane_controller.h"
#include "runner.h"
#include "scene_fixture.h"

namespace merrivane_scene_test {
namespace {

constexpr int kShippedLevels = 12;
constexpr DWORD kTickMs = 1;

using vttest::Heard;

constexpr int kStartOffsets = vttest::kBotStartOffsets;

struct BotCase {
  int level;
  int offset = 0;      // ms of play before the level starts
  int difficulty = 0;
};

class ShippedLevelTest : public vttest::TBotHarness<MerrivaneSceneTest>, public ::testing::WithParamInterface<BotCase> {
 protected:
  // The shipped pack, the title open, a new game at the difficulty on level
  // level started offset ms later, running; the sounds so far dropped.
  void StartLevel(int level, int offset = 0, int difficulty = 0) {
    // The C library's random numbers (the guards' use of gems) from their
    // start: the same game whether a case runs alone or after others.
    std::srand(1);
    // The spot the last bonus went to is kept across games in a process
    // (no bonus goes to the same spot twice running): as a fresh process
    // has it, so that no case depends on the ones before.
    gWorld.lastRandomSpot = 0;
    ASSERT_TRUE(Open());
    ASSERT_TRUE(RunToPlay());
    ASSERT_EQ(gWorld.mapCount, kShippedLevels) << "the shipped pack";
    Current()->SetDifficulty(difficulty);
    Scene()->OnNewGame();
    if (offset) Run(DWORD(offset), 1);
    Restart(level);
    StartClock();
    ASSERT_TRUE(Board()->IsRunning());
    // A first frame of play shows the figures before any key.
    Run(20, 1);
    TakeSounds();
  }
  // Runs while the runner lives and the level runs, calling tick first
  // every step; the virtual time since the level started.
  DWORD Play(const std::function<void()>& tick, DWORD maxMs) {
    return TBotHarness::Play(
        tick, [this] { return !gWorld.runner->IsAlive() || !Board()->IsRunning(); }, maxMs, kTickMs);
  }
  // The bot plays until the level ends or its time is over; every tick the
  // enemies' cells are checked. Whether it won (the exit's sound, no life
  // lost).
  bool PlayBot(const BotCase& c, std::string* faults, DWORD* took, merrivane_bot::Bot* bot) {
    const int lives = Lives();
    const DWORD limit = Controller()->GetScaledLimit();
    std::string lastSeen;
    *took = Play(
        [&] {
          bot->Tick();
          POINT at = {};
          if (gWorld.runner->IsAlive()) lastSeen = merrivane_bot::Picture(Board(), gWorld.runner->GetWorldPosition(&at));
          const std::string now = EnemyCellFaults();
          if (!now.empty() && faults->empty())
            *faults = "at " + std::to_string(Took()) + " ms: " + now + "\n" + lastSeen;
        },
        limit + 5000);
    bot->Release();
    const bool won = Heard(TakeSounds(), kSoundExit) && Lives() == lives;
    vttest::PrintRun("bot", "level %2d +%d ms, difficulty %d: %s in %6.1f s of %5.1f s, %d digs, %d hides (%s)",
                c.level, c.offset, c.difficulty, won ? "won " : "lost", *took / 1000.0, limit / 1000.0, bot->Digs(),
                bot->Hides(), bot->LastNote().c_str());
    lastBoard = lastSeen;
    return won;
  }
  std::string lastBoard;
};

class BotWinsTest : public ShippedLevelTest {};

TEST_P(BotWinsTest, TheBotWinsIt) {
  const BotCase& c = GetParam();
  StartLevel(c.level, c.offset, c.difficulty);
  const int items = Board()->GetItemsTotal();
  merrivane_bot::Bot bot;
  std::string faults;
  DWORD took = 0;
  const bool won = PlayBot(c, &faults, &took, &bot);
  EXPECT_TRUE(won) << "lives " << Lives() << ", " << Board()->GetItemsLeft() << " of " << items
                   << " gems left, last decision: " << bot.LastNote() << ", the board last seen:\n"
                   << lastBoard;
  EXPECT_EQ(faults, "");
  EXPECT_EQ(Board()->GetItemsLeft(), 0);
  if (!won) return;
  ASSERT_TRUE(RunToStop());
  EXPECT_TRUE(RunUntil([&] { return Level() == c.level + 1; }, 30000)) << "won: the next level";
}

// Won or lost, the enemies keep to the board's rules.
class BotRulesTest : public ShippedLevelTest {};

TEST_P(BotRulesTest, TheEnemiesKeepToTheirCells) {
  const BotCase& c = GetParam();
  StartLevel(c.level, c.offset, c.difficulty);
  merrivane_bot::Bot bot;
  std::string faults;
  DWORD took = 0;
  PlayBot(c, &faults, &took, &bot);
  EXPECT_EQ(faults, "");
}

class IdleRunnerTest : public ShippedLevelTest {};

TEST_P(IdleRunnerTest, AnIdleRunnerLosesIt) {
  const BotCase& c = GetParam();
  StartLevel(c.level);
  const int lives = Lives();
  const DWORD limit = Controller()->GetScaledLimit();
  const DWORD took = Play(nullptr, limit + 5000);
  const std::vector<UINT> sounds = TakeSounds();
  EXPECT_EQ(Lives(), lives - 1) << "after " << took << " ms";
  EXPECT_TRUE(Heard(sounds, kSoundRunnerDies));
  if (c.level == 1) {
    EXPECT_TRUE(Heard(sounds, kSoundTimeOut)) << "no guard: the clock";
    EXPECT_GE(took, limit);
  } else {
    EXPECT_FALSE(Heard(sounds, kSoundTimeOut)) << "a guard's touch before the clock";
    EXPECT_LT(took, limit);
  }
  EXPECT_FALSE(Heard(sounds, kSoundExit));
}

std::vector<BotCase> Levels(int offsets, int difficulty) {
  std::vector<BotCase> out;
  for (int level = 1; level <= kShippedLevels; level++)
    for (int offset = 0; offset < offsets; offset++) out.push_back(BotCase{level, offset, difficulty});
  return out;
}

std::string CaseName(const ::testing::TestParamInfo<BotCase>& i) {
  return "Level" + std::to_string(i.param.level) + "_" + std::to_string(i.param.offset) + "ms";
}

INSTANTIATE_TEST_SUITE_P(Shipped, BotWinsTest, ::testing::ValuesIn(Levels(kStartOffsets, 0)), CaseName);
INSTANTIATE_TEST_SUITE_P(Easiest, BotRulesTest, ::testing::ValuesIn(Levels(kStartOffsets, 0)), CaseName);
INSTANTIATE_TEST_SUITE_P(Hardest, BotRulesTest, ::testing::ValuesIn(Levels(1, 2)), CaseName);
INSTANTIATE_TEST_SUITE_P(Shipped, IdleRunnerTest, ::testing::ValuesIn(Levels(1, 0)),
                         [](const ::testing::TestParamInfo<BotCase>& i) {
                           return "Level" + std::to_string(i.param.level);
                         });

}  // namespace
}  // namespace merrivane_scene_test
