// The real scene, headless: deliveries and the time bonus, the lives, the
// vehicle's way, the scroll back after a delivery, the ambient sounds, a
// loaded game's kept delivery, the pack's check and two players in turns.
#include <gamekit/game_def.h>
#include <gamekit/number_display.h>
#include <gamekit/tile_map.h>
#include <telbor/timer.h>

#include <algorithm>

#include "destination_marker.h"
#include "scene_fixture.h"

namespace dravolet_scene_test {
namespace {

bool Has(const std::vector<UINT>& sounds, UINT id) { return std::find(sounds.begin(), sounds.end(), id) != sounds.end(); }
size_t CountOf(const std::vector<UINT>& sounds, UINT id) { return size_t(std::count(sounds.begin(), sounds.end(), id)); }
ptrdiff_t IndexOf(const std::vector<UINT>& sounds, UINT id) {
  return std::find(sounds.begin(), sounds.end(), id) - sounds.begin();
}

// A town of 12 columns and 20 rows: taller than the view, so that the view
// scrolls after the traveller and back after a delivery.
class DravoletPlayTest : public DravoletSceneTest {
 protected:
  void SetUp() override {
    DravoletSceneTest::SetUp();
    UsePack({Town(12, 20, {12, 6})});
    ASSERT_TRUE(Open());
    ASSERT_TRUE(RunToTraveller());
    RunToStill();
  }
};

// ---- deliveries and the score ----

TEST_F(DravoletPlayTest, ADeliveryScoresItsPointsAndTheBonusThenTheLevelIsWonAndTalliesAThousand) {
  ASSERT_EQ(OpenMarkers().size(), 1u);  // level 1: one destination
  EXPECT_EQ(Traveller()->GetIndex(), OpenMarkers()[0]);
  const int limit = Controller()->GetLimit();
  WalkUpTo(1);
  WalkAcrossTo(OpenDoorColumn());
  const int before = Score();
  const UINT left = Controller()->GetLimitTimer()->GetTimeRemaining();
  Key(VK_UP);
  Run(300, 1);
  EXPECT_TRUE(vt::headless::SaveShot("dravolet_delivery.png"));
  ASSERT_TRUE(RunUntil([this] { return !Scene()->IsPlaying(); }, 5000, 1));
  const int bonus = Score() - before - kDeliveryPoints;
  EXPECT_EQ(bonus % 5, 0);
  EXPECT_LE(bonus, CDravoletController::TimeBonus(left, limit));
  EXPECT_GE(bonus, CDravoletController::TimeBonus(left > 2000 ? left - 2000 : 0, limit));
  EXPECT_GT(bonus, 0);
  EXPECT_EQ(Delivered(), 0);  // reset for the next level
  const int won = Score();
  ASSERT_TRUE(RunToPlay());
  EXPECT_EQ(Current()->GetPropertyValue(Current()->PLAYERPROP_LEVEL), 2);
  EXPECT_EQ(Score() - won, kLevelBonus);
}

TEST_F(DravoletPlayTest, AfterADeliveryTheViewStepsBackPausedThenTheVehicleBringsTheTravellerOfTheNextMarker) {
  Restart(11);  // two deliveries
  ASSERT_TRUE(RunToTraveller());
  RunToStill();
  const std::vector<int> open = OpenMarkers();
  ASSERT_EQ(open.size(), 2u);
  EXPECT_EQ(Traveller()->GetIndex(), open[0]);
  TakeSounds();
  ASSERT_TRUE(Deliver());
  EXPECT_EQ(Delivered(), 1);
  EXPECT_EQ(Traveller()->GetIndex(), open[1]);
  // The scroll back: 125 ms a step, the elements paused, the vehicle waits.
  CETimer* intro = Controller()->GetIntroTimer();
  ASSERT_TRUE(intro->IsRunning());
  EXPECT_EQ(intro->GetPeriod(), CDravoletController::kScrollBackMs);
  EXPECT_TRUE(gDravolet.vehicle->IsPaused());
  EXPECT_TRUE(Traveller()->IsPaused());
  ASSERT_TRUE(RunUntil([this] { return Traveller()->IsVisible(); }, 10000, 1));
  Run(200, 1);
  EXPECT_TRUE(vt::headless::SaveShot("dravolet_vehicle_at_the_stop.png"));
  ASSERT_TRUE(RunToTraveller());
  EXPECT_FALSE(gDravolet.vehicle->IsPaused());
  const std::vector<UINT> sounds = TakeSounds();
  EXPECT_TRUE(Has(sounds, kVehicleSound));
  EXPECT_TRUE(Has(sounds, kStepOutSound));
  // The second traveller has the whole limit again.
  EXPECT_GE(Controller()->GetLimitTimer()->GetTimeRemaining(), UINT(Controller()->GetLimit()) * 1000u - 50u);
  EXPECT_EQ(Controller()->GetTimeDisplay()->GetValue(), Controller()->GetLimit());
  // The second delivery wins the level.
  ASSERT_TRUE(Deliver());
  ASSERT_TRUE(RunUntil([this] { return !Scene()->IsPlaying(); }, 3000));
  ASSERT_TRUE(RunToPlay());
  EXPECT_EQ(Current()->GetPropertyValue(Current()->PLAYERPROP_LEVEL), 12);
}

// ---- the vehicle ----

TEST_F(DravoletSceneTest, TheVehicleComesFromTheRightStopsBelowTheStartAndLeavesLeft) {
  UsePack({Town(12, 12)});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  TakeSounds();
  Restart(1);
  const int tw = gDravolet.map.tileWidth, th = gDravolet.map.tileHeight;
  POINT stop, right, left;
  CellToView(5, 11, &stop);
  CellToView(11, 11, &right);
  CellToView(0, 11, &left);
  EXPECT_EQ(Controller()->GetVehicleStop().x, stop.x);
  EXPECT_EQ(Controller()->GetVehicleStop().y, stop.y);
  EXPECT_EQ(Controller()->GetVehicleApproach().x, stop.x + 12 * (th / 2));
  EXPECT_EQ(Controller()->GetVehicleApproach().y, stop.y);
  EXPECT_EQ(Controller()->GetVehicleStart().x, right.x + tw);
  EXPECT_EQ(Controller()->GetVehicleLeave().x, left.x - tw);
  // On its way the vehicle sounds; at the stop the traveller steps out.
  ASSERT_TRUE(RunUntil([this] { return Traveller()->IsVisible(); }, 10000, 1));
  const CDrawObj* vehicle = gDravolet.vehicle;
  EXPECT_EQ(vehicle->GetPosition()->x, stop.x);
  EXPECT_EQ(vehicle->GetPosition()->y, stop.y);
  ASSERT_TRUE(RunToTraveller());
  const std::vector<UINT> sounds = TakeSounds();
  ASSERT_TRUE(Has(sounds, kVehicleSound));
  ASSERT_TRUE(Has(sounds, kStepOutSound));
  EXPECT_LT(IndexOf(sounds, kVehicleSound), IndexOf(sounds, kStepOutSound));
  // Then it drives off to the left and hides.
  ASSERT_TRUE(RunUntil([] { return !static_cast<const CDrawObj*>(gDravolet.vehicle)->IsVisible(); }, 10000));
  EXPECT_EQ(vehicle->GetPosition()->x, left.x - tw);
}

// ---- the lives ----

TEST_F(DravoletPlayTest, ATimeOutSoundsThenCostsOneLife) {
  const int lives = Lives();
  TakeSounds();
  ASSERT_TRUE(RunUntil([this] { return !Scene()->IsPlaying(); }, UINT(Controller()->GetLimit()) * 1000u + 2000u));
  const std::vector<UINT> sounds = TakeSounds();
  EXPECT_TRUE(Has(sounds, kTimeOutSound));
  EXPECT_EQ(Lives(), lives - 1);
  // The same level again, with the same open destination.
  const std::vector<int> open = OpenMarkers();
  ASSERT_TRUE(RunToTraveller());
  EXPECT_EQ(OpenMarkers(), open);
}

TEST_F(DravoletPlayTest, AGiveUpConfirmedDuringTheDeathScriptCostsNoSecondLife) {
  const int lives = Lives();
  pScene->Post(MSG_TRAVELLER_HIT, 0, 0);
  Run(100);
  ASSERT_FALSE(Traveller()->IsAlive());
  Confirm(AskGiveUp());
  ASSERT_TRUE(RunUntil([this] { return !Scene()->IsPlaying(); }, 5000));
  ASSERT_TRUE(RunToPlay());
  EXPECT_EQ(Lives(), lives - 1);
}

TEST_F(DravoletPlayTest, AHitAndATimeOutInOneMomentCostOneLife) {
  const int lives = Lives();
  pScene->Post(MSG_TRAVELLER_HIT, 0, 0);
  Scene()->OnCommand(CMD_LEVEL_TIMEOUT, 0);
  ASSERT_TRUE(RunUntil([this] { return !Scene()->IsPlaying(); }, 5000));
  ASSERT_TRUE(RunToPlay());
  EXPECT_EQ(Lives(), lives - 1);
}

TEST_F(DravoletPlayTest, AGiveUpConfirmedInPlayCostsOneLife) {
  const int lives = Lives();
  Confirm(AskGiveUp());
  ASSERT_TRUE(RunUntil([this] { return !Scene()->IsPlaying(); }, 5000));
  EXPECT_EQ(Lives(), lives - 1);
}

TEST_F(DravoletPlayTest, F3GivesALifeInPlayInTheMenuInADialogAndBetweenTurnsUpToTen) {
  TakeSounds();
  int lives = Lives();
  Key(VK_F3);
  EXPECT_EQ(Lives(), ++lives);
  EXPECT_EQ(CountOf(TakeSounds(), kExtraLifeSound), 1u);
  // In the pause menu (Escape), then back to the game.
  ASSERT_FALSE(DialogOpen());
  Key(VK_ESCAPE);
  Run(300);
  ASSERT_TRUE(DialogOpen());
  Key(VK_F3);
  EXPECT_EQ(Lives(), ++lives);
  EXPECT_EQ(CountOf(TakeSounds(), kExtraLifeSound), 1u);
  Key(VK_ESCAPE);
  Run(300);
  ASSERT_FALSE(DialogOpen());
  // The give-up's dialog is open.
  CConfirmDialog* dialog = AskGiveUp();
  ASSERT_NE(dialog, nullptr);
  Key(VK_F3);
  EXPECT_EQ(Lives(), ++lives);
  EXPECT_EQ(CountOf(TakeSounds(), kExtraLifeSound), 1u);
  Confirm(dialog);
  ASSERT_TRUE(RunUntil([this] { return !Scene()->IsPlaying(); }, 5000));
  // Between turns (the turn's cut-scenes run).
  lives = Lives();
  Key(VK_F3);
  EXPECT_EQ(Lives(), ++lives);
  TakeSounds();
  // At ten lives the sound alone.
  Current()->SetPropertyValue(Current()->PLAYERPROP_LIVES, 10);
  Key(VK_F3);
  EXPECT_EQ(Lives(), 10);
  EXPECT_EQ(CountOf(TakeSounds(), kExtraLifeSound), 1u);
}

// ---- the time and the ambient sounds ----

TEST_F(DravoletPlayTest, EveryTravellerHasTheWholeLimitAndTheGroundSoundsEveryFourSeconds) {
  EXPECT_EQ(Controller()->GetLimit(), CDravoletController::TimeLimit(20, Current()->GetPropertyValue(Current()->PLAYERPROP_DIFFICULTY)));
  EXPECT_TRUE(Controller()->GetLimitTimer()->IsRunning());
  EXPECT_GE(Controller()->GetLimitTimer()->GetTimeRemaining(), UINT(Controller()->GetLimit()) * 1000u - 2000u);
  TakeSounds();
  Run(CDravoletController::kAmbientMs * 2 + 10);
  size_t ground = 0;
  for (UINT id : TakeSounds())
    for (UINT g : kGroundSounds) ground += id == g;
  EXPECT_EQ(ground, 2u);
  // On a lane: the lane's sounds.
  WalkUpTo(12);
  ASSERT_EQ(Traveller()->GetRow(), 12);
  TakeSounds();
  Controller()->PlayAmbientSound();
  const std::vector<UINT> sounds = TakeSounds();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_TRUE(sounds[0] == kLaneSounds[0] || sounds[0] == kLaneSounds[1] || sounds[0] == kLaneSounds[2]);
}

// The traveller steps out behind the level panel; its time runs only from
// the start of play, every turn (the first, and the one after a lost life).
TEST_F(DravoletSceneTest, TheTimeRunsFromTheStartOfPlayNotBehindTheLevelPanel) {
  UsePack({Town(12, 20, {12, 6})});
  ASSERT_TRUE(Open());
  for (int turn = 0; turn < 2; turn++) {
    SCOPED_TRACE(turn);
    ASSERT_TRUE(RunUntil([this] { return Controller()->IsLimitPending() || Scene()->IsPlaying(); }, 60000, 1));
    ASSERT_FALSE(Scene()->IsPlaying()) << "the traveller steps out while the panel shows";
    Run(500, 1);
    EXPECT_FALSE(Controller()->GetLimitTimer()->IsRunning());
    EXPECT_EQ(Controller()->GetTimeDisplay()->GetValue(), Controller()->GetLimit());
    ASSERT_TRUE(RunUntil([this] { return Scene()->IsPlaying(); }, 60000, 1));
    EXPECT_FALSE(Controller()->IsLimitPending());
    EXPECT_TRUE(Controller()->GetLimitTimer()->IsRunning());
    EXPECT_GE(Controller()->GetLimitTimer()->GetTimeRemaining(), UINT(Controller()->GetLimit()) * 1000u - 1u);
    EXPECT_EQ(Controller()->GetTimeDisplay()->GetValue(), Controller()->GetLimit());
    Run(1500, 1);
    EXPECT_EQ(Controller()->GetTimeDisplay()->GetValue(), Controller()->GetLimit() - 1);
    Controller()->PostLifeLost();
    ASSERT_TRUE(RunUntil([this] { return !Scene()->IsPlaying(); }, 5000, 1));
  }
}

// ---- a loaded game ----

TEST_F(DravoletPlayTest, ATurnThatStartsWithADeliveryKeptAndNoLimitYetSendsTheNextTraveller) {
  // As a loaded game: level 11 with one delivery kept, before any level of
  // this scene set a limit.
  Controller()->StopLevel();
  Controller()->SetLimit(0);
  const int score = Score();
  Restart(11, 1);
  const std::vector<int> open = OpenMarkers();
  ASSERT_EQ(open.size(), 2u);
  EXPECT_EQ(Traveller()->GetIndex(), open[1]);
  EXPECT_EQ(Score(), score);
  ASSERT_TRUE(RunToTraveller());
  EXPECT_EQ(Controller()->GetLimit(), CDravoletController::TimeLimit(20, Current()->GetPropertyValue(Current()->PLAYERPROP_DIFFICULTY)));
}

// ---- the pack ----

struct PackCase {
  const char* name;
  std::vector<Bytes> records;
  int level;
};

class DravoletPackTable : public DravoletSceneTest, public ::testing::WithParamInterface<PackCase> {};

Bytes Refused() {
  Bytes r = Town(12, 12);
  r[dravolet_level::kHeadSize + 3] = 40;  // a code above 39
  return r;
}

TEST_P(DravoletPackTable, IsReportedOnceWithTheFileAndTheLevelAndEndsTheTitle) {
  UsePack(GetParam().records);
  EXPECT_FALSE(Open());
  const std::vector<std::string> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  const std::string tail = "Test.LVL cannot be used (level " + std::to_string(GetParam().level) + ").";
  const std::string& m = messages[0];
  ASSERT_GE(m.size(), tail.size());
  EXPECT_EQ(m.substr(m.size() - tail.size()), tail) << m;
  EXPECT_FALSE(CTitle::IsRunning());
  EXPECT_NE(title->GetExitStatus(), 0);
  EXPECT_EQ(pScene, nullptr);
  EXPECT_EQ(gDravolet.controller, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Packs, DravoletPackTable,
                         ::testing::Values(PackCase{"Empty", {}, 0},
                                           PackCase{"ThirdRefused", {Town(12, 12), Town(12, 14), Refused()}, 3}),
                         [](const ::testing::TestParamInfo<PackCase>& i) { return std::string(i.param.name); });

// ---- two players ----

TEST_F(DravoletSceneTest, TwoPlayersInTurnsKeepTheirOwnLevelsAndDeliveries) {
  UsePack({Town(12, 12), Town(14, 12)});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  Scene()->SetPlayerCount(2);
  Scene()->OnCommand(GC_NEW_GAME, 0);
  Pump();
  ASSERT_TRUE(RunToTraveller());
  CDravoletPlayer* one = Player(0);
  CDravoletPlayer* two = Player(1);
  ASSERT_EQ(Current(), one);
  // Player 1 wins level 1.
  ASSERT_TRUE(Deliver());
  ASSERT_TRUE(RunUntil([this] { return !Scene()->IsPlaying(); }, 5000));
  ASSERT_TRUE(RunToTraveller());
  ASSERT_EQ(Current(), two);
  EXPECT_EQ(gDravolet.previousPlayer, one);
  EXPECT_EQ(gDravolet.map.width, 12);
  EXPECT_EQ(one->GetPropertyValue(one->PLAYERPROP_LEVEL), 2);
  EXPECT_EQ(two->GetPropertyValue(two->PLAYERPROP_LEVEL), 1);
  // Player 2 gives up: player 1 plays its level 2.
  Confirm(AskGiveUp());
  ASSERT_TRUE(RunUntil([this] { return !Scene()->IsPlaying(); }, 5000));
  ASSERT_TRUE(RunToTraveller());
  ASSERT_EQ(Current(), one);
  EXPECT_EQ(gDravolet.map.width, 14);
  EXPECT_EQ(one->GetPropertyValue(PLAYERPROP_DELIVERED), 0);
  EXPECT_EQ(two->GetPropertyValue(two->PLAYERPROP_LIVES), 4);
}

}  // namespace
}  // namespace dravolet_scene_test
