// The level controller: its rules (the time bonus, the scaled limit) and,
// on the real scene at 240 x 320, the HUD: the flag, the time display and
// the exit signal where the layout puts them, the signal's blinking, and a
// tap on the flag or the digits opening the give-up question.
#include <gamekit/number_display.h>
#include <telbor/sprite.h>
#include <telbor/timer.h>
#include <telbor/tree.h>

#include "give_up_taps.h"
#include "runner.h"
#include "scene_fixture.h"

namespace merrivane_scene_test {
namespace {

// ---- the rules ----

TEST(MerrivaneController, TheTimeBonusFollowsTheShareOfTheLimitLeft) {
  const struct {
    UINT left, limit;
    int bonus;
  } cases[] = {
      {1000, 1000, 1500}, {750, 1000, 1500}, {7490, 10000, 1250}, {500, 1000, 1250}, {499, 1000, 1000},
      {350, 1000, 1000},  {349, 1000, 750},  {250, 1000, 750},    {150, 1000, 500},  {149, 1000, 250},
      {50, 1000, 250},    {40, 1000, 0},     {0, 1000, 0},        {0, 0, 0},         {500, 0, 0},
      // 75 % of 135 s, and just under.
      {101250, 135000, 1500}, {101249, 135000, 1250},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CMerrivaneController::TimeBonus(c.left, c.limit), c.bonus) << c.left << " of " << c.limit;
}

TEST(MerrivaneController, TheLimitIsScaledInMillisecondsAndTruncated) {
  const struct {
    DWORD seconds;
    float factor;
    UINT ms;
  } cases[] = {{90, 1.5f, 135000}, {90, 1.25f, 112500}, {90, 1.0f, 90000}, {0, 1.5f, 0}, {7, 1.25f, 8750},
               {33, 1.5f, 49500},  {1, 1.25f, 1250}};
  for (const auto& c : cases)
    EXPECT_EQ(CMerrivaneController::ScaleLimit(c.seconds, c.factor), c.ms) << c.seconds << " x " << c.factor;
}

// ---- the HUD ----

CEDrawSprite* GiveUpButton() {
  for (CTreeNode* c = pScene->GetRoot()->GetFirstChild(); c; c = c->GetNext()) {
    CEDrawSprite* s = dynamic_cast<CEDrawSprite*>(c);
    if (s && s->GetID() == int(CMD_GAME_MENU)) return s;
  }
  return nullptr;
}

POINT At(CDrawObj* d) { return *d->GetPosition(); }

class MerrivaneHudTest : public MerrivaneSceneTest {
 protected:
  void SetUp() override {
    MerrivaneSceneTest::SetUp();
    UseLevels({WrittenLevel{90, Floor(9)}});
    ASSERT_TRUE(Open());
    ASSERT_TRUE(RunToPlay());
  }
};

TEST_F(MerrivaneHudTest, TheFlagAndTheDigitsStandBelowTheBarTheExitSignalOnIt) {
  // 20-pixel tiles on 240 x 320: the flag and its three digits do not fit
  // between the bar's lives and score, so they stand below the 24-pixel bar,
  // the flag (16 high) at x = 2 x 20 - 120, y = 24 + 8 - 160; the exit
  // signal on the bar at y0 = 10 - 160.
  EXPECT_EQ(gWorld.tileWidth, 20);
  EXPECT_EQ(gWorld.tileHeight, 20);
  CEDrawSprite* flag = GiveUpButton();
  ASSERT_NE(flag, nullptr);
  EXPECT_FALSE(Controller()->GetGiveUpFlag().IsOnBar());
  EXPECT_EQ(At(flag).x, -80);
  EXPECT_EQ(At(flag).y, -128);
  EXPECT_EQ(flag->GetResourceID(), kGiveUpImage);
  EXPECT_TRUE(flag->GetFlags() & EF_PICKABLE);
  CNumberDisplay* display = Controller()->GetTimeDisplay();
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->GetDigits(), 3);
  EXPECT_EQ(display->GetDisplayFlags(), UINT(NUMBER_COUNTUP | NUMBER_VASIS));
  ASSERT_NE(display->GetCell(0), nullptr);
  int left = 1 << 20;
  for (UINT i = 0; i < display->GetCellCount(); i++) {
    CESprite* cell = display->GetCell(i);
    EXPECT_EQ(cell->GetID(), int(CMD_GAME_MENU));
    EXPECT_EQ(At(cell).y, -128);
    if (At(cell).x < left) left = At(cell).x;
  }
  EXPECT_EQ(left, -67);
  CESprite* exit = Controller()->GetExitSignal();
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(At(exit).x, 60);
  EXPECT_EQ(At(exit).y, -150);
  EXPECT_FALSE(exit->IsVisible());
  Controller()->ShowExitSignal();
  Run(100);
  EXPECT_TRUE(vt::headless::SaveShot("merrivane_hud.png"));
}

TEST_F(MerrivaneHudTest, TheExitSignalBlinks683On300Off) {
  CESprite* exit = Controller()->GetExitSignal();
  Controller()->ShowExitSignal();
  Run(20, 1);
  const DWORD t0 = vt::headless::Now() - 20;
  // Visible from the start to 683 ms, hidden to 983 ms, then again.
  const struct {
    DWORD at;
    bool visible;
  } cases[] = {{60, true}, {640, true}, {730, false}, {940, false}, {1030, true}, {1640, true}, {1720, false}};
  for (const auto& c : cases) {
    RunUntil([&] { return vt::headless::Now() - t0 >= c.at; }, 5000, 1);
    EXPECT_EQ(bool(exit->IsVisible()), c.visible) << c.at << " ms";
  }
  // A stop hides it for good.
  Controller()->StopLevel();
  Run(2000);
  EXPECT_FALSE(exit->IsVisible());
}

TEST_F(MerrivaneHudTest, ATapAnywhereOnTheFlagOrTheDigitsOpensTheGiveUpQuestion) {
  const std::vector<vttest::GiveUpTap> taps = vttest::GiveUpTaps(Controller()->GetGiveUpFlag());
  ASSERT_EQ(taps.size(), 4u);
  for (const vttest::GiveUpTap& t : taps) {
    SCOPED_TRACE(t.what);
    const POINT p = t.at;
    ASSERT_EQ(OpenDialog(), nullptr);
    Tap(p.x, p.y);
    Run(100);
    CConfirmDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr) << p.x << ", " << p.y;
    EXPECT_NE(dynamic_cast<CGameConfirmDialog*>(dialog), nullptr);  // DLG_CONFIRM_GAME
    dialog->OnCommand(CConfirmDialog::ID_NO, 0);
    Run(CConfirmDialog::kAnswerMs + 100);
  }
  EXPECT_TRUE(gWorld.runner->IsAlive());
}

TEST_F(MerrivaneHudTest, AStopKeepsTheTimeLeftAndTheDigits) {
  const UINT limit = Controller()->GetScaledLimit();
  ASSERT_GT(limit, 10000u);
  Run(3000);
  Controller()->StopLevel();
  const UINT left = Controller()->GetTimeLeft();
  EXPECT_LE(left, limit - 3000u);
  EXPECT_GE(left, limit - 3200u);
  EXPECT_FALSE(Controller()->GetLevelTimer()->IsRunning());
  const int shown = Controller()->GetTimeDisplay()->GetValue();
  Run(3000);
  EXPECT_EQ(Controller()->GetTimeDisplay()->GetValue(), shown);
  EXPECT_TRUE(Controller()->GetTimeDisplay()->GetCell(0)->IsVisible());
}

}  // namespace
}  // namespace merrivane_scene_test
