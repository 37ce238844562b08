// Every shipped level played at the easiest difficulty, on the game's own
// files: a player that plays the level's stored plan by the stylus (the
// skill's button on the tool bar, then a tap on the first worker to reach
// the step's cell) saves every worker and wins the level (its time printed)
// from each of ten start times of the virtual clock (0 to 9 ms: the game
// seeds its generator from the clock, and its timers fall elsewhere), and a
// player that gives no input loses each level to the clock.
#include <vt/headless.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "olsmere_bot.h"
#include "olsmere_controller.h"
#include "bot_cases.h"
#include "scene_fixture.h"
#include "worker.h"

namespace olsmere_scene_test {
namespace {

namespace ol = olsmere_level;

constexpr int kShippedLevels = 12;
constexpr DWORD kStepMs = 1;

bool Has(const std::vector<UINT>& sounds, UINT id) { return std::find(sounds.begin(), sounds.end(), id) != sounds.end(); }

class ShippedLevelTest : public OlsmereSceneTest {
 protected:
  // The shipped pack, the title open (offset ms after the clock's start), a
  // new game at difficulty 0 on the level, running; the sounds and ends of
  // play so far dropped.
  void StartLevel(int level, DWORD offset = 0) {
    vt::headless::Advance(offset);
    ASSERT_TRUE(Open());
    ASSERT_TRUE(RunToPlay());
    ASSERT_EQ(gOlsmere.levelCount, kShippedLevels) << "the shipped pack";
    Current()->SetDifficulty(0);
    Scene()->OnNewGame();
    Restart(level);
    ASSERT_TRUE(Controller()->IsRunning());
    ASSERT_EQ(Controller()->GetTickPeriod(), 60) << "difficulty 0";
    levelStart = vt::headless::Now();
    TakeSounds();
    Scene()->ends.clear();
  }
  // The plan stored with the level.
  std::vector<ol::PLANSTEP> PlanOf(int level) {
    const UINT id = pScene->GetIndexedResourceID(kLevelGroup, WORD(level - 1));
    const BYTE* map = static_cast<const BYTE*>(pScene->LoadResourcePtr(id));
    if (!map) return {};
    std::vector<ol::PLANSTEP> plan = ol::ReadPlan(map, pScene->GetResourceSize(id));
    pScene->FreeResource(id);
    return plan;
  }
  // Runs while the level runs, calling tick before every step; the virtual
  // time since the level started.
  DWORD Play(const std::function<void()>& tick, DWORD maxMs) {
    while (Controller()->IsRunning() && !Controller()->HasEnded() && vt::headless::Now() - levelStart < maxMs) {
      if (tick) tick();
      Run(kStepMs, kStepMs);
    }
    return vt::headless::Now() - levelStart;
  }
  DWORD levelStart = 0;
};

using vttest::BotCase;

class BotLevelTest : public ShippedLevelTest, public ::testing::WithParamInterface<BotCase> {};
class IdleLevelTest : public ShippedLevelTest, public ::testing::WithParamInterface<int> {};

TEST_P(BotLevelTest, TheBotWinsIt) {
  const int level = GetParam().level;
  StartLevel(level, GetParam().offset);
  const std::vector<ol::PLANSTEP> plan = PlanOf(level);
  ASSERT_FALSE(plan.empty()) << "level " << level << " has no plan";
  const int lives = Lives(), score = Score(), workers = Controller()->GetWorkers();
  const DWORD limit = COlsmereController::LimitMs(Controller()->GetTickPeriod(), Controller()->GetLevelSeconds());
  olsmere_bot::Bot bot(plan);
  const DWORD took = Play([&] { bot.Tick(); }, limit + 5000);
  const int ticks = Controller()->GetTickCount();
  const std::vector<UINT> sounds = TakeSounds();
  const bool won = Has(sounds, kSoundLevelWon) && Controller()->GetSaved() == workers;
  std::printf("[ bot      ] level %2d from %u ms: %s in %6.1f s (%5d ticks) of %5.1f s, %d of %d saved, %d lost on the "
              "way, %zu of %zu steps, %d taps, %d drags, %d missed (%s)\n",
              level, unsigned(GetParam().offset), won ? "won " : "lost", took / 1000.0, ticks, limit / 1000.0, Controller()->GetSaved(), workers,
              Controller()->GetLost(), bot.StepsGiven(), bot.Steps(), bot.Taps(), bot.Drags(), bot.Missed(),
              bot.LastNote().c_str());
  EXPECT_TRUE(won) << "saved " << Controller()->GetSaved() << " of " << workers << ", last: " << bot.LastNote();
  EXPECT_EQ(bot.StepsGiven(), bot.Steps()) << "every step of the plan given";
  EXPECT_FALSE(Has(sounds, kSoundTimeOut));
  EXPECT_EQ(Lives(), lives);
  EXPECT_GT(Score(), score) << "the saved workers' points";
  ASSERT_EQ(Scene()->ends.size(), 1u) << "one end of play";
  EXPECT_TRUE(Scene()->ends[0]);
  if (!won) return;
  // After the tally the next turn plays the next level.
  if (level == kShippedLevels) return;
  EXPECT_TRUE(RunUntil([&] { return Scene()->IsPlaying() && Controller()->IsRunning(); }, 60000));
  EXPECT_EQ(LevelNumber(), level + 1) << "won: the next level";
}

TEST_P(IdleLevelTest, AnIdlePlayerLosesIt) {
  const int level = GetParam();
  StartLevel(level);
  const int lives = Lives(), workers = Controller()->GetWorkers();
  const DWORD limit = COlsmereController::LimitMs(Controller()->GetTickPeriod(), Controller()->GetLevelSeconds());
  const DWORD took = Play(nullptr, limit + 5000);
  const std::vector<UINT> sounds = TakeSounds();
  auto heard = [&sounds](UINT id) { return int(std::count(sounds.begin(), sounds.end(), id)); };
  std::printf("[ idle     ] level %2d: %d of %d saved in %.1f s; deaths: %d falls, %d by fire, %d by traps, %d crushed, "
              "%d caught\n",
              level, Controller()->GetSaved(), workers, took / 1000.0, heard(kSoundFallDeath), heard(kSoundHazardADeath),
              heard(kSoundHazardB), heard(kSoundHazardCDeath), heard(kSoundHazardG));
  EXPECT_TRUE(Has(sounds, kSoundTimeOut)) << "after " << took << " ms";
  EXPECT_GE(took + 5, limit);
  EXPECT_FALSE(Has(sounds, kSoundLevelWon));
  EXPECT_LT(Controller()->GetSaved(), workers);
  EXPECT_EQ(Lives(), lives - 1);
  ASSERT_EQ(Scene()->ends.size(), 1u) << "one end of play";
  EXPECT_FALSE(Scene()->ends[0]);
}

std::vector<int> Levels() {
  std::vector<int> out;
  for (int level = 1; level <= kShippedLevels; level++) out.push_back(level);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Shipped, BotLevelTest, ::testing::ValuesIn(vttest::BotCases(kShippedLevels)),
                         vttest::BotCaseName);
INSTANTIATE_TEST_SUITE_P(Shipped, IdleLevelTest, ::testing::ValuesIn(Levels()),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

}  // namespace
}  // namespace olsmere_scene_test
