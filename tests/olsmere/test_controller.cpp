// The controller on the real scene at 240 x 320: the game clock (release
// times, tick periods and time limits by difficulty, the time display, fast
// forward), the counters and the skill marker, the stylus (view drags and
// worker picks), and the tool bar's layout on a shot.
#include <gamekit/number_display.h>
#include <telbor/button.h>
#include <telbor/sprite.h>
#include <telbor/timer.h>
#include <telbor/tree.h>

#include <algorithm>
#include <cstdio>

#include "give_up_taps.h"
#include "scene_fixture.h"
#include "door.h"
#include "shot_pixels.h"
#include "worker.h"

namespace olsmere_scene_test {
namespace {

// ---- the rules ----

TEST(OlsmereController, TheLimitIsSinglePrecisionLeftToRight) {
  const struct {
    int period, seconds;
    UINT ms;
  } cases[] = {{60, 120, 143999}, {50, 120, 120000}, {40, 120, 95999}, {50, 0, 0},
               {60, 1, 1199},     {40, 800, 639999}, {50, 7, 7000}};
  for (const auto& c : cases)
    EXPECT_EQ(COlsmereController::LimitMs(c.period, c.seconds), c.ms) << c.period << " ms, " << c.seconds << " s";
}

class OlsmereControllerTest : public OlsmereSceneTest {
 protected:
  void OpenLevel(const WrittenLevel& level = WrittenLevel{}) {
    UseLevels({level});
    ASSERT_TRUE(Open());
    ASSERT_TRUE(RunToPlay());
  }
  // Runs until the tick count reaches n.
  bool RunToTick(int n) {
    return RunUntil([&] { return Controller()->GetTickCount() >= n; }, 60000, 1);
  }
};

// ---- the clock ----

TEST_F(OlsmereControllerTest, TheFirstReleaseIsAtTick40AndEachNextOne41To120TicksAfterTheAttempt) {
  OpenLevel();
  EXPECT_EQ(Controller()->GetNextReleaseTick(), 40);
  ASSERT_TRUE(RunToTick(39));
  EXPECT_FALSE(gOlsmere.door->IsBusy());
  EXPECT_EQ(Controller()->GetToRelease(), 8);
  ASSERT_TRUE(RunToTick(40));
  EXPECT_TRUE(gOlsmere.door->IsBusy());
  EXPECT_EQ(Controller()->GetToRelease(), 7);
  // Each attempt sets the next one 40 + Random(1, 80) ticks on.
  std::vector<int> gaps;
  int attempt = 40, next = Controller()->GetNextReleaseTick();
  while (gaps.size() < 6) {
    gaps.push_back(next - attempt);
    ASSERT_TRUE(RunToTick(next));
    attempt = next;
    next = Controller()->GetNextReleaseTick();
  }
  for (int g : gaps) {
    EXPECT_GE(g, 41);
    EXPECT_LE(g, 120);
  }
  EXPECT_NE(*std::min_element(gaps.begin(), gaps.end()), *std::max_element(gaps.begin(), gaps.end()));
}

struct DifficultyCase {
  int difficulty;
  int period;
  UINT limit;
};

class OlsmereClockTable : public OlsmereControllerTest, public ::testing::WithParamInterface<DifficultyCase> {};

TEST_P(OlsmereClockTable, TheDifficultyGivesThePeriodAndTheLimitTheDisplayCountsDownBySeconds) {
  const DifficultyCase& c = GetParam();
  OpenLevel();
  Current()->SetDifficulty(c.difficulty);
  Restart(1);
  EXPECT_EQ(Controller()->GetTickPeriod(), c.period);
  EXPECT_EQ(Controller()->GetTickTimer()->GetPeriod(), UINT(c.period));
  EXPECT_EQ(Controller()->GetLevelTimer()->GetPeriod(), c.limit);
  CNumberDisplay* display = Controller()->GetTimeDisplay();
  const int seconds = int(c.limit / 1000);
  EXPECT_EQ(display->GetValue(), seconds);
  const int ticks = Controller()->GetTickCount();
  Run(950, 1);
  EXPECT_EQ(display->GetValue(), seconds);
  Run(100, 1);
  EXPECT_EQ(display->GetValue(), seconds - 1);
  Run(1000, 1);
  EXPECT_EQ(display->GetValue(), seconds - 2);
  // 2 s of ticks at the period.
  EXPECT_NEAR(Controller()->GetTickCount() - ticks, 2050 / c.period, 2);
}

INSTANTIATE_TEST_SUITE_P(Difficulties, OlsmereClockTable,
                         ::testing::Values(DifficultyCase{0, 60, 143999}, DifficultyCase{1, 50, 120000},
                                           DifficultyCase{2, 40, 95999}),
                         [](const ::testing::TestParamInfo<DifficultyCase>& i) {
                           return std::string("Difficulty") + std::to_string(i.param.difficulty);
                         });

TEST_F(OlsmereControllerTest, FastForwardTicksEvery10MsWhileTheLimitAndTheDisplayKeepRealTime) {
  OpenLevel();
  CETimer* limit = Controller()->GetLevelTimer();
  CNumberDisplay* display = Controller()->GetTimeDisplay();
  const UINT left = limit->GetTimeRemaining();
  const int shown = display->GetValue();
  const POINT button = Controller()->GetButtonPosition(COlsmereController::kFastForwardIndex);
  Tap(button.x, button.y);
  EXPECT_TRUE(Controller()->IsFastForward());
  EXPECT_TRUE(Controller()->GetButton(COlsmereController::kFastForwardIndex)->IsChecked());
  EXPECT_EQ(Controller()->GetTickTimer()->GetPeriod(), 10u);
  EXPECT_TRUE(Controller()->GetFastForwardIndicator()->InQueue());
  const int ticks = Controller()->GetTickCount();
  Run(1000, 1);
  EXPECT_NEAR(Controller()->GetTickCount() - ticks, 100, 3);
  EXPECT_NEAR(double(left - limit->GetTimeRemaining()), 1000.0, 20.0);
  EXPECT_EQ(display->GetValue(), shown - 1);
  // Off again: back to the period.
  Tap(button.x, button.y);
  EXPECT_FALSE(Controller()->IsFastForward());
  EXPECT_EQ(Controller()->GetTickTimer()->GetPeriod(), 50u);
  EXPECT_FALSE(Controller()->GetFastForwardIndicator()->IsVisible());
}

TEST_F(OlsmereControllerTest, FastForwardPressedBeforeTheLevelRunsStartsNoClock) {
  UseLevels({WrittenLevel{}, WrittenLevel{}});
  ASSERT_TRUE(Open());
  // In the turn intro: the level is set up, not running.
  ASSERT_TRUE(RunUntil([&] { return Controller() && Controller()->IsLevelLoaded(); }));
  ASSERT_FALSE(Controller()->IsRunning());
  Scene()->OnCommand(COlsmereController::kFastForwardButton, 0);
  EXPECT_TRUE(Controller()->IsFastForward());
  EXPECT_FALSE(Controller()->GetTickTimer()->IsRunning());
  Run(300);
  EXPECT_EQ(Controller()->GetTickCount(), 0);
  // Play starts with the switch on: every 10 ms.
  ASSERT_TRUE(RunToPlay());
  EXPECT_EQ(Controller()->GetTickTimer()->GetPeriod(), 10u);
  // Stopped, the switch no longer reaches the clock.
  Controller()->StopLevel();
  Scene()->OnCommand(COlsmereController::kFastForwardButton, 0);
  EXPECT_FALSE(Controller()->GetTickTimer()->IsRunning());
  const int ticks = Controller()->GetTickCount();
  Run(300);
  EXPECT_EQ(Controller()->GetTickCount(), ticks);
}

// ---- counters and the marker ----

TEST_F(OlsmereControllerTest, CountersStopAt40AndNeverGoBelow0) {
  OpenLevel();
  COlsmereController* c = Controller();
  for (int i = 0; i < 45; i++) c->IncCount(COlsmereController::kSaved);
  EXPECT_EQ(c->GetCount(COlsmereController::kSaved), 40);
  c->SetCount(SKILL_BUILD, 1);
  TakeSounds();
  c->UseSkill(SKILL_BUILD);
  c->UseSkill(SKILL_BUILD);
  EXPECT_EQ(c->GetCount(SKILL_BUILD), 0);
  EXPECT_EQ(TakeSounds(), (std::vector<UINT>{kSoundSkillUsed, kSoundSkillUsed}));
  // The waiting count goes without a sound.
  c->SetCount(COlsmereController::kWaiting, 0);
  c->UseSkill(COlsmereController::kWaiting);
  EXPECT_EQ(c->GetCount(COlsmereController::kWaiting), 0);
  EXPECT_TRUE(TakeSounds().empty());
  // Values outside 0 ... 99 leave a count as it was; the text shows it.
  const struct {
    int value, kept;
  } cases[] = {{99, 99}, {100, 99}, {-1, 99}, {0, 0}, {250, 0}};
  for (const auto& k : cases) {
    c->SetCount(SKILL_FLOAT, k.value);
    EXPECT_EQ(c->GetCount(SKILL_FLOAT), k.kept) << k.value;
  }
}

TEST_F(OlsmereControllerTest, AHeaderCountOutsideTheRangeKeepsTheLastLevels) {
  WrittenLevel first, second;
  for (int i = 0; i < 6; i++) first.skills[i] = i + 1;
  const int counts[6] = {100, -1, 0, 99, 1000, 7};
  for (int i = 0; i < 6; i++) second.skills[i] = counts[i];
  UseLevels({first, second});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  for (int i = 0; i < 6; i++) EXPECT_EQ(Controller()->GetCount(i), i + 1) << i;
  Restart(2);
  const int expected[6] = {1, 2, 0, 99, 5, 7};
  for (int i = 0; i < 6; i++) EXPECT_EQ(Controller()->GetCount(i), expected[i]) << i;
}

TEST_F(OlsmereControllerTest, TheMarkerSitsOnTheSelectedButtonAndHidesForNone) {
  OpenLevel();
  CEDrawSprite* marker = Controller()->GetSkillMarker();
  ASSERT_NE(marker, nullptr);
  EXPECT_FALSE(marker->IsVisible());
  EXPECT_EQ(Controller()->GetSelectedSkill(), SKILL_NONE);
  for (int skill = 0; skill < 6; skill++) {
    Scene()->OnCommand(COlsmereController::kFirstButton + UINT(skill), 0);
    EXPECT_EQ(Controller()->GetSelectedSkill(), skill);
    EXPECT_TRUE(marker->IsVisible());
    EXPECT_EQ(marker->GetPosition()->x, Controller()->GetButtonPosition(skill).x) << skill;
    EXPECT_EQ(marker->GetPosition()->y, Controller()->GetButtonPosition(skill).y) << skill;
  }
  Scene()->OnCommand(COlsmereController::kNoSkillButton, 0);
  EXPECT_EQ(Controller()->GetSelectedSkill(), SKILL_NONE);
  EXPECT_FALSE(marker->IsVisible());
  // A tap on a button selects it as the command does.
  const POINT dig = Controller()->GetButtonPosition(SKILL_DIG_DOWN);
  Tap(dig.x, dig.y);
  EXPECT_EQ(Controller()->GetSelectedSkill(), SKILL_DIG_DOWN);
  EXPECT_TRUE(marker->IsVisible());
}

// ---- the stylus ----

TEST_F(OlsmereControllerTest, ADragWithoutASkillMovesTheViewTwiceAsFarClamped) {
  OpenLevel();
  Controller()->SetTicking(FALSE);
  auto scroll = [&] {
    POINT pos = {0, 0};
    Level()->GetScrollPos(&pos);
    return int(pos.x);
  };
  const int low = int(Level()->GetScrollMin().x), high = int(Level()->GetScrollMax().x);
  ASSERT_EQ(low, -80);  // a world of 400 pixels in a view of 240
  ASSERT_EQ(high, 80);
  // The door lies left of the limits: the view starts at the left one.
  ASSERT_EQ(scroll(), low);
  StylusDown(100, 0);
  EXPECT_TRUE(gOlsmere.dragging);
  EXPECT_EQ(gOlsmere.dragX, 100);
  // A position at the drag point changes nothing and keeps the drag.
  Controller()->HandleInput(INPUT_POSITION, 100, 0);
  EXPECT_TRUE(gOlsmere.dragging);
  EXPECT_EQ(scroll(), low);
  StylusMove(95, 0);
  EXPECT_EQ(scroll(), low + 10);
  // Far to the left: clamped to the right limit.
  StylusMove(-110, 0);
  EXPECT_EQ(scroll(), high);
  EXPECT_EQ(gOlsmere.dragX, -110);
  StylusMove(-100, 0);
  EXPECT_EQ(scroll(), high - 20);
  StylusUp(-100, 0);
  EXPECT_FALSE(gOlsmere.dragging);
  // No drag after the release: a position changes nothing.
  Controller()->HandleInput(INPUT_POSITION, 0, 0);
  EXPECT_EQ(scroll(), high - 20);
  // Nor while an element holds the stylus: that ends the drag.
  StylusDown(0, 0);
  CMouseHandler* mouse = Scene()->GetMouseHandler();
  mouse->SetCapture(Controller()->GetButton(0));
  Controller()->HandleInput(INPUT_POSITION, 50, 0);
  EXPECT_FALSE(gOlsmere.dragging);
  EXPECT_EQ(scroll(), high - 20);
  mouse->ReleaseCapture();
  StylusUp(0, 0);
}

// Two workers on the floor at the same place, the clock stopped.
class OlsmerePickTest : public OlsmereControllerTest {
 protected:
  void SetUp() override {
    OlsmereControllerTest::SetUp();
    OpenLevel();
    Controller()->SetTicking(FALSE);
    for (int i = 0; i < 2; i++) PutOnTheFloor(gOlsmere.workers[i]);
    TakeSounds();
  }
  // On the floor (row 13's bottom) in column 8, shown.
  void PutOnTheFloor(CWorker* w) {
    const POINT c = Level()->CellCentre((olsmere_level::kRows - 2) * olsmere_level::kCols + 8);
    w->Spawn(c.x, c.y + gOlsmere.tileHeight / 2 - 1);
    w->WalkStep();
  }
  POINT ViewPointOf(CWorker* w) const {
    const RECT* b = w->GetBounds();
    return POINT{(b->left + b->right) / 2, (b->top + b->bottom) / 2};
  }
};

TEST_F(OlsmerePickTest, OfTwoWorkersUnderTheStylusTheHigherLevelWinsAndTheDragStops) {
  CWorker* low = gOlsmere.workers[0];
  CWorker* high = gOlsmere.workers[1];
  const struct {
    int lowLevel, highLevel;
    CWorker* wins;
  } cases[] = {{4, 6, high}, {7, 5, low}, {4, 4, low}};
  for (const auto& c : cases) {
    low->Reset();
    high->Reset();
    for (CWorker* w : {low, high}) PutOnTheFloor(w);
    low->CDrawObj::SetLevel(c.lowLevel);
    high->CDrawObj::SetLevel(c.highLevel);
    Scene()->OnCommand(COlsmereController::kFirstButton + SKILL_FLOAT, 0);
    const POINT at = ViewPointOf(low);
    gOlsmere.dragging = 1;
    Controller()->PickWorker(at.x, at.y);
    EXPECT_FALSE(gOlsmere.dragging);
    EXPECT_EQ(bool(c.wins->IsFloating()), true) << c.lowLevel << " / " << c.highLevel;
    EXPECT_EQ(bool((c.wins == low ? high : low)->IsFloating()), false) << c.lowLevel << " / " << c.highLevel;
  }
}

TEST_F(OlsmerePickTest, ATapWithASkillPicksOnlyInTheViewBoxAndWithoutASkillNothing) {
  CWorker* w = gOlsmere.workers[0];
  gOlsmere.workers[1]->Reset();
  const POINT at = ViewPointOf(w);
  // No skill: the tap only drags.
  const int floats = Controller()->GetCount(SKILL_FLOAT);
  Tap(at.x, at.y);
  EXPECT_FALSE(w->IsFloating());
  // With a skill, on the worker drawn over the tool bar's rows (below the
  // view box): nothing is picked.
  Scene()->OnCommand(COlsmereController::kFirstButton + SKILL_FLOAT, 0);
  const int bottom = gOlsmere.windowHeight / 2 - gOlsmere.toolbarHeight - 1;
  const struct {
    int y;
    bool picked;
  } cases[] = {{bottom + 1, false}, {bottom + 12, false}, {bottom, true}};
  for (const auto& c : cases) {
    w->CDrawObj::SetPosition(at.x, c.y, 0);
    const POINT here = ViewPointOf(w);
    Controller()->PickWorker(here.x, c.y);
    EXPECT_EQ(bool(w->IsFloating()), c.picked) << c.y;
  }
  EXPECT_EQ(Controller()->GetCount(SKILL_FLOAT), floats - 1);
}

TEST_F(OlsmerePickTest, ATapOnAWorkerGivesTheSelectedSkill) {
  CWorker* w = gOlsmere.workers[0];
  gOlsmere.workers[1]->Reset();
  const int floats = Controller()->GetCount(SKILL_FLOAT);
  Scene()->OnCommand(COlsmereController::kFirstButton + SKILL_FLOAT, 0);
  const POINT at = ViewPointOf(w);
  Tap(at.x, at.y);
  EXPECT_TRUE(w->IsFloating());
  EXPECT_EQ(Controller()->GetCount(SKILL_FLOAT), floats - 1);
  // The pick ended the drag the press began.
  EXPECT_FALSE(gOlsmere.dragging);
}

TEST_F(OlsmereControllerTest, ATapOnTheFlagOrTheDigitsAsksWhetherToGiveUp) {
  OpenLevel();
  // A point of the flag's picture and one of a digit's where they draw.
  auto drawn = [](CDrawObj* d) {
    const RECT* b = d->GetBounds();
    for (int y = b->top; y < b->bottom; y++)
      for (int x = b->left; x < b->right; x++)
        if (d->IsPicked(x, y)) return POINT{x, y};
    return POINT{b->left, b->top};
  };
  std::vector<POINT> places = {drawn(Controller()->GetGiveUpButton()), drawn(Controller()->GetTimeDisplay()->GetCell(1))};
  // And anywhere else on the flag's and the time's box.
  const std::vector<vttest::GiveUpTap> taps = vttest::GiveUpTaps(Controller()->GetGiveUpFlag());
  EXPECT_EQ(taps.size(), 4u);
  for (const vttest::GiveUpTap& t : taps) places.push_back(t.at);
  const int lives = Lives();
  for (const POINT& p : places) {
    ASSERT_EQ(OpenDialog(), nullptr);
    Tap(p.x, p.y);
    Run(100);
    CConfirmDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr) << p.x << ", " << p.y;
    EXPECT_NE(dynamic_cast<CGameConfirmDialog*>(dialog), nullptr);  // DLG_CONFIRM_GAME
    dialog->OnCommand(CConfirmDialog::ID_NO, 0);
    Run(CConfirmDialog::kAnswerMs + 100);
  }
  // Not given up.
  EXPECT_EQ(Lives(), lives);
  EXPECT_TRUE(Scene()->IsPlaying());
}

// ---- the layout ----

TEST_F(OlsmereControllerTest, TheToolBarTheFlagAndTheDigitsStandWhereTheLayoutPutsThem) {
  OpenLevel();
  // 20-pixel tiles, 24 x 30 buttons at 240 x 320.
  EXPECT_EQ(gOlsmere.tileWidth, 20);
  EXPECT_EQ(gOlsmere.windowWidth, 240);
  EXPECT_EQ(gOlsmere.windowHeight, 320);
  EXPECT_EQ(gOlsmere.toolbarHeight, 30);
  for (int i = 0; i < COlsmereController::kButtons; i++) {
    CEButton* b = Controller()->GetButton(i);
    ASSERT_NE(b, nullptr) << i;
    EXPECT_EQ(b->GetPosition()->x, -108 + 24 * i) << i;
    EXPECT_EQ(b->GetPosition()->y, 145) << i;
    EXPECT_EQ(b->GetID(), int(COlsmereController::kFirstButton) + i);
    EXPECT_EQ(b->GetLevel(), COlsmereController::kButtonLevel);
    EXPECT_EQ(b->GetStyle(), i == 7 ? UINT(BUTTONSTYLE_AUTOCHECK) : UINT(BUTTONSTYLE_PUSH)) << i;
    CESpriteText* t = Controller()->GetCounterText(i);
    ASSERT_NE(t, nullptr) << i;
    EXPECT_EQ(t->GetPosition()->x, -108 + 24 * i) << i;
    EXPECT_EQ(t->GetPosition()->y, 145 - 9) << i;
  }
  // The flag and its three digits do not fit on the bar between its lives
  // and score at 240 pixels: they stand below it, the flag (16 high) at
  // x = 2 x 20 - 120, y = 24 + 8 - 160.
  CEDrawSprite* flag = Controller()->GetGiveUpButton();
  ASSERT_NE(flag, nullptr);
  EXPECT_FALSE(Controller()->GetGiveUpFlag().IsOnBar());
  EXPECT_EQ(flag->GetPosition()->x, -80);
  EXPECT_EQ(flag->GetPosition()->y, -128);
  EXPECT_EQ(flag->GetID(), int(CMD_GAME_MENU));
  CNumberDisplay* display = Controller()->GetTimeDisplay();
  int left = 1 << 20;
  for (UINT i = 0; i < display->GetCellCount(); i++) {
    EXPECT_EQ(display->GetCell(i)->GetPosition()->y, -128);
    left = std::min<int>(left, display->GetCell(i)->GetPosition()->x);
  }
  EXPECT_EQ(left, -67);
  EXPECT_EQ(display->GetDisplayFlags(), UINT(NUMBER_COUNTUP | NUMBER_VASIS));
  // On the screen: each button is drawn in the bottom 30 rows.
  Scene()->OnCommand(COlsmereController::kFirstButton + SKILL_BLOCK, 0);
  Run(100);
  const std::string shot = "olsmere_toolbar.png";
  ASSERT_TRUE(vt::headless::SaveShot(shot.c_str()));
  vttest::Shot s;
  ASSERT_TRUE(vttest::LoadShot(shot, &s));
  ASSERT_EQ(s.width, 240);
  ASSERT_EQ(s.height, 320);
  const unsigned background = s.At(120, 200);
  for (int i = 0; i < COlsmereController::kButtons; i++) {
    const int cx = 120 - 108 + 24 * i;
    int other = 0;
    for (unsigned p : vttest::Pixels(s, vttest::PixelBox{cx - 10, 292, cx + 10, 318})) other += p != background;
    EXPECT_GT(other, 0) << "button " << i;
  }
}

}  // namespace
}  // namespace olsmere_scene_test
