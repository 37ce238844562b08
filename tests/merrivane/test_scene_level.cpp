// The real scene, headless: a level's speeds and clock by difficulty, the
// time-out, the level choice, the start view and the view of the next level,
// the give-up, the time bonus counted in after a won level, and the keys
// that reach the runner.
#include <gamekit/level_code.h>
#include <gamekit/number_display.h>
#include <gx.h>
#include <telbor/timer.h>

#include <algorithm>
#include <utility>

#include "collectible.h"
#include "enemy.h"
#include "hole.h"
#include "merrivane_world.h"
#include "runner.h"
#include "scene_fixture.h"

namespace merrivane_scene_test {
namespace {

bool Has(const std::vector<UINT>& sounds, UINT id) { return std::find(sounds.begin(), sounds.end(), id) != sounds.end(); }

// With no board loaded this yields (0, 0), so a view test that expects x = 0 is told apart from a
// missing board by its y check of -10.
POINT ScrollPos() {
  POINT p = {0, 0};
  if (gWorld.board) gWorld.board->GetScrollPos(&p);
  return p;
}

// ---- speeds and the clock ----

struct SpeedCase {
  int difficulty;
  int enemyStep;
  // In milliseconds, while the map's own limit is written in seconds.
  UINT scaledLimit;  // of a 90-second map
};

// The scene fixture run once per SpeedCase, so a row starts from a scene of its own.
class MerrivaneSpeedTable : public MerrivaneSceneTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(MerrivaneSpeedTable, TheDifficultySetsTheStepTimesAndScalesTheLimit) {
  const SpeedCase& c = GetParam();
  std::vector<std::string> rows = Floor(2);
  // Puts an enemy on the runner's row, 14 columns to the right of it, so that there is an enemy
  // whose speed record can be read.
  rows[13][16] = 'E';
  UseLevels({WrittenLevel{90, rows}});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  // The first level is already in play at the default difficulty here. OnNewGame comes before the
  // step times are read, and Restart loads the level anew before its limit and clock are.
  Current()->SetDifficulty(c.difficulty);
  Scene()->OnNewGame();
  EXPECT_EQ(GetStepTime(80), c.enemyStep);
  // 72 is the runner's step time and stays the same at all three difficulties; the 80 above is
  // scaled.
  EXPECT_EQ(GetStepTime(72), 72);
  Restart(1);
  EXPECT_EQ(Controller()->GetScaledLimit(), c.scaledLimit);
  EXPECT_EQ(Controller()->GetLevelTimer()->GetPeriod(), c.scaledLimit);
  // The display holds whole seconds and the division truncates: 112500 ms at difficulty 1 shows as
  // 112.
  EXPECT_EQ(Controller()->GetTimeDisplay()->GetValue(), int(c.scaledLimit / 1000));
  EXPECT_EQ(gWorld.runner->GetRecords().speed.speed.speed, 72u);
  // The enemy is not expected to be alive at the level's start, so its speed is read after it has
  // come out, within 5 seconds.
  ASSERT_TRUE(RunUntil([] { return gWorld.enemies[0]->IsAlive(); }, 5000));
  EXPECT_EQ(gWorld.enemies[0]->GetRecords().speed.speed.speed, UINT(c.enemyStep));
}

// The factors are 1.5, 1.25 and 1: an enemy step of 80 becomes 120, 100 or 80, and 90000 ms
// becomes 135000, 112500 or 90000.
INSTANTIATE_TEST_SUITE_P(Difficulties, MerrivaneSpeedTable,
                         ::testing::Values(SpeedCase{0, 120, 135000}, SpeedCase{1, 100, 112500},
                                           SpeedCase{2, 80, 90000}),
                         [](const ::testing::TestParamInfo<SpeedCase>& i) {
                           return "Difficulty" + std::to_string(i.param.difficulty);
                         });

TEST_F(MerrivaneSceneTest, ANinetySecondMapAtDifficultyZeroRunsItsClockDownThenTheRunnerDies) {
  UseLevels({WrittenLevel{90, Floor(2)}});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  Current()->SetDifficulty(0);
  Scene()->OnNewGame();
  Restart(1);
  CETimer* timer = Controller()->GetLevelTimer();
  CNumberDisplay* display = Controller()->GetTimeDisplay();
  EXPECT_EQ(Controller()->GetScaledLimit(), 135000u);
  EXPECT_EQ(timer->GetPeriod(), 135000u);
  EXPECT_EQ(timer->GetCount(), 1u);
  EXPECT_EQ(display->GetValue(), 135);
  EXPECT_EQ(display->GetTarget(), 0);
  // By the second.
  Run(1000 + 20);
  // The extra 20 ms carry the clock just past the second's edge, so this reading and the next, at
  // 2020 ms, do not fall on the moment of the change.
  EXPECT_EQ(display->GetValue(), 134);
  Run(1000);
  EXPECT_EQ(display->GetValue(), 133);
  const int lives = Lives();
  // Drops the sounds gathered so far; the list taken after the death then covers this wait alone.
  TakeSounds();
  // About 2 of the 135 seconds are already gone, so the allowance outlasts what is left on the
  // clock.
  ASSERT_TRUE(RunUntil([] { return !gWorld.runner->IsAlive(); }, 135000, 50));
  const std::vector<UINT> sounds = TakeSounds();
  ASSERT_TRUE(Has(sounds, kSoundTimeOut));
  // The time-out's sound, then the runner's death.
  const auto timeOut = std::find(sounds.begin(), sounds.end(), kSoundTimeOut);
  // The search starts at the time-out's sound, so a death sound heard before it would not satisfy
  // the check.
  EXPECT_NE(std::find(timeOut, sounds.end(), kSoundRunnerDies), sounds.end());
  EXPECT_EQ(Lives(), lives - 1);
  EXPECT_LE(display->GetValue(), 1);
}

TEST_F(MerrivaneSceneTest, AMapWithoutATimeLimitNeverTimesOut) {
  // A limit of 0 means no limit: it stays 0 when scaled and the level timer is not started.
  UseLevels({WrittenLevel{0, Floor(2)}});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  EXPECT_EQ(Controller()->GetScaledLimit(), 0u);
  EXPECT_FALSE(Controller()->GetLevelTimer()->IsRunning());
  TakeSounds();
  Run(10000, 50);
  EXPECT_TRUE(gWorld.runner->IsAlive());
  EXPECT_TRUE(Scene()->IsPlaying());
  EXPECT_FALSE(Has(TakeSounds(), kSoundTimeOut));
  // Its bonus is 0, whatever is left.
  Board()->EndLevel(TRUE);
  ASSERT_TRUE(RunToStop());
  EXPECT_EQ(Controller()->GetTimeBonus(), 0);
}

// ---- the level choice ----

TEST_F(MerrivaneSceneTest, LevelsPastTheLastMapStartAgainFromTheFirstWithTheMapsBrickStyle) {
  // Ten maps told apart by their limit (10 + the map's index).
  std::vector<WrittenLevel> levels;
  for (uint32_t k = 0; k < 10; k++) levels.push_back(WrittenLevel{10 + k, Floor(2)});
  UseLevels(levels);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  EXPECT_EQ(gWorld.mapCount, 10);
  // The map is (level - 1) % 10 and the place in the pack level % 10, so level 10 has place 0 and
  // level 25 has map 4 and place 5. The brick style goes with the map: levels 1 and 11 share style
  // 2.
  const struct {
    int level, map, inPack, brick;
  } cases[] = {{1, 0, 1, 2}, {6, 5, 6, 16}, {7, 6, 7, 2}, {10, 9, 0, 14}, {11, 0, 1, 2}, {20, 9, 0, 14}, {25, 4, 5, 15}};
  for (const auto& c : cases) {
    Restart(c.level);
    EXPECT_EQ(Controller()->GetTimeLimit(), DWORD(10 + c.map)) << "level " << c.level;
    EXPECT_EQ(gWorld.levelInPack, c.inPack) << "level " << c.level;
    EXPECT_EQ(Board()->GetBrickStyle(), c.brick) << "level " << c.level;
    EXPECT_EQ(ChooseLevelMap(c.level), c.map);
  }
}

TEST_F(MerrivaneSceneTest, ALevelCodeEnteredBeforeANewGameStartsItAtItsLevel) {
  std::vector<WrittenLevel> levels;
  for (uint32_t k = 0; k < 10; k++) levels.push_back(WrittenLevel{10 + k, Floor(2)});
  UseLevels(levels);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  EXPECT_EQ(GetLevelCodeTable(), gMerrivaneLevelCodes);
  EXPECT_EQ(GetLevelCount(), 10u);
  // The code is entered while a game is running and takes effect with the NewGame below. Level 5
  // is map index 4, hence the limit of 10 + 4 = 14 seconds.
  title->SetLevelCode(int(gMerrivaneLevelCodes[3]));  // level 5
  ASSERT_TRUE(NewGame());
  EXPECT_EQ(Level(), 5);
  EXPECT_EQ(Controller()->GetTimeLimit(), 14u);
}

// ---- the view ----

TEST_F(MerrivaneSceneTest, TheStartViewIsAtTheOriginWhenTheRunnerIsInsideTheLimitsElseOnItClamped) {
  UseLevels({WrittenLevel{90, Floor(2)}, WrittenLevel{90, Floor(9)}, WrittenLevel{90, Floor(19)}, WrittenLevel{90, Floor(12)}});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  // 20-pixel tiles on a 240-pixel screen: the x limits are -80 and 80;
  // the y limits put the board just under the HUD row (offset -10).
  const struct {
    // The board is 20 x 20 = 400 pixels wide. Measured from its middle, column 2 lies at -150 and
    // is clamped to -80, column 19 at 190 and is clamped to 80. Columns 9 and 12 lie at -10 and
    // 50, inside the limits, so the view stays at 0 instead of centring on the runner. Level 1
    // comes again last to show that no earlier view is carried over.
    int level, x;
  } cases[] = {{1, -80}, {2, 0}, {3, 80}, {4, 0}, {1, -80}};
  for (const auto& c : cases) {
    Restart(c.level);
    EXPECT_EQ(ScrollPos().x, c.x) << "level " << c.level;
    EXPECT_EQ(ScrollPos().y, -10) << "level " << c.level;
  }
}

TEST_F(MerrivaneSceneTest, AfterALevelLeftAtItsRightLimitTheNextLevelsFiguresStandOnTheirCells) {
  UseLevels({WrittenLevel{90, Floor(19)}, WrittenLevel{90, Floor(9)}});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  Restart(1);
  // The case depends on this: the first level must be left scrolled, while the next one starts at
  // 0. Positions worked out with the old scroll would be 80 pixels off.
  ASSERT_EQ(ScrollPos().x, 80);
  Board()->EndLevel(TRUE);
  ASSERT_TRUE(RunToStop());
  ASSERT_TRUE(RunToPlay());
  ASSERT_EQ(Level(), 2);
  POINT at = {0, 0};
  // The call returns the cell and writes the pixel position, so the two can be held against each
  // other.
  const int cell = gWorld.runner->GetWorldPosition(&at);
  ASSERT_EQ(cell, 13 * 20 + 9);
  const POINT centre = CellCentre(cell);
  EXPECT_EQ(at.x, centre.x);
  EXPECT_EQ(at.y, centre.y);
  for (CCollectible* item : gWorld.items) {
    // Inactive entries stand for no item on the map, so their positions are not checked.
    if (!item->IsActive()) continue;
    const int c = item->GetWorldPosition(&at);
    EXPECT_EQ(at.x, CellCentre(c).x) << "item on " << c;
    EXPECT_EQ(at.y, CellCentre(c).y) << "item on " << c;
  }
}

// ---- giving up ----

TEST_F(MerrivaneSceneTest, AGiveUpConfirmedInTheTurnIntroChangesNothingInPlayTheRunnerDies) {
  UseLevels({WrittenLevel{90, Floor(2)}});
  ASSERT_TRUE(Open());
  // The turn intro: the level is loaded, the board does not run yet.
  ASSERT_TRUE(RunUntil([this] { return Controller()->IsLevelLoaded() && !Scene()->IsPlaying(); }, 30000, 1));
  const int lives = Lives();
  Confirm(AskGiveUp());
  EXPECT_TRUE(gWorld.runner->IsAlive());
  ASSERT_TRUE(RunToPlay());
  EXPECT_TRUE(gWorld.runner->IsAlive());
  EXPECT_EQ(Lives(), lives);
  // In play.
  Confirm(AskGiveUp());
  // No time is run after the confirmation: the runner's death and the lost life must show at once.
  EXPECT_FALSE(gWorld.runner->IsAlive());
  EXPECT_EQ(Lives(), lives - 1);
  ASSERT_TRUE(RunToStop());
  ASSERT_TRUE(RunToPlay());
  EXPECT_TRUE(gWorld.runner->IsAlive());
  // Giving up costs a life but not the level, which is played again.
  EXPECT_EQ(Level(), 1);
}

// ---- the time bonus ----

TEST_F(MerrivaneSceneTest, AWonLevelKeepsItsTimeLeftAndTheTallyCountsItsBonusIn) {
  UseLevels({WrittenLevel{90, Floor(2)}, WrittenLevel{90, Floor(2)}});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  const UINT limit = Controller()->GetScaledLimit();
  // Keeps the unsigned subtractions below from wrapping round.
  ASSERT_GT(limit, 10000u);
  Run(2000);
  const int score = Score();
  TakeSounds();
  Board()->EndLevel(TRUE);
  EXPECT_TRUE(Has(TakeSounds(), kSoundExit));
  ASSERT_TRUE(RunToStop());
  const UINT left = Controller()->GetTimeLeft();
  EXPECT_LE(left, limit - 2000u);
  // Allows up to 200 ms of clock beyond the 2 seconds run above.
  EXPECT_GE(left, limit - 2200u);
  EXPECT_EQ(Controller()->GetTimeBonus(), 1500);
  ASSERT_TRUE(RunToPlay());
  EXPECT_EQ(Level(), 2);
  // The score was read before the win, so the bonus must be the whole gain by the time level 2 is
  // in play.
  EXPECT_EQ(Score() - score, 1500);
}

// ---- the runner's input ----

TEST_F(MerrivaneSceneTest, TheKeysSteerTheRunnerAndTheDeviceButtonsDig) {
  UseLevels({WrittenLevel{90, Floor(9)}});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  POINT start = {0, 0}, now = {0, 0};
  gWorld.runner->GetWorldPosition(&start);
  vt::headless::KeyDown(VK_RIGHT);
  Run(400);
  vt::headless::KeyUp(VK_RIGHT);
  // Gives the runner time to come to rest after the key is released, since its cell is read below
  // and both digs are reckoned from it.
  Run(400);
  gWorld.runner->GetWorldPosition(&now);
  EXPECT_GT(now.x, start.x);
  EXPECT_EQ(now.y, start.y);
  // Device button A (the host's Insert or keypad 1) digs into the floor on
  // the left, button B (Page Up or keypad 2) on the right.
  const int cell = gWorld.runner->GetCell();
  for (const auto& [key, side] : {std::pair<UINT, int>{VK_GX_A, -1}, std::pair<UINT, int>{VK_GX_B, 1}}) {
    Key(key);
    Run(300);
    // A row has 20 cells, so adding 20 goes one row down: from cell 270 the left dig must open 289
    // and the right one 291.
    const int target = cell + side + 20;
    bool dug = false;
    // The list also holds holes not in use, so a matching cell counts only if the hole is active.
    for (CHole* h : gWorld.holes) dug = dug || (h->IsActive() && h->GetCell() == target);
    EXPECT_TRUE(dug) << "key " << key;
  }
}

}  // namespace
}  // namespace merrivane_scene_test
