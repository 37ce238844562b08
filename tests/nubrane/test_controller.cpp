// The level controller on the real scene: the cheat keys, the gauges, the
// off-screen arrows, stopping play after a win and after a loss, two players
// in turns, and many levels in a row.
#include <gamekit/tile_map.h>
#include <telbor/timer.h>

#include <malloc.h>

#include "flame.h"
#include "furniture.h"
#include "hero.h"
#include "nubrane_level.h"
#include "test_scene_fixture.h"

namespace nubrane_scene_test {
namespace {

bool Has(const std::vector<UINT>& v, UINT id) { return std::find(v.begin(), v.end(), id) != v.end(); }

// The id a sprite shows (the first it holds).
UINT Shown(CDrawDib* d) {
  // A null sprite and one that holds no ids both give 0, so the comparison fails instead of
  // crashing. GetIds is told no length, so the array must have room for every id a sprite holds.
  UINT ids[8] = {};
  return d && d->GetIds(ids) ? ids[0] : 0;
}

// Looks the id up in the open scene, so the tests can name a frame by its index and compare the
// result with Shown.
UINT GaugeFrameId(UINT set, int frame) { return pScene->GetIndexedResourceID(set, WORD(frame)); }

// A hall of 30 x 30 cells, the hero in the middle, pieces in three corners.
std::vector<std::string> Hall() {
  // Indexed by row first, then column: rows[2][27] is the top right corner. PlaceFlame takes the
  // column first, so the two orders must not be mixed up.
  std::vector<std::string> rows(30, std::string(30, '.'));
  rows[15][15] = 'H';
  rows[2][2] = 'D';
  rows[27][27] = 'F';
  rows[2][27] = 'B';
  return rows;
}

class ControllerTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // The pack must be set before the scene opens. The last call drops the sounds of the start, so
    // a test hears just what it causes itself.
    UseLevelPack({Grid(Hall()), Grid({"#......#", "#.H...D#", "########"})});
    ASSERT_TRUE(Open());
    ASSERT_TRUE(RunToPlay());
    TakeSounds();
  }
  // The pool hands out a void pointer, so it must first be cast to the exact class and only then
  // converted to the base, which lets the compiler adjust the address. Needs at least one piece in
  // use; a pool that is neither desks nor cabinets is taken for baskets.
  CFurniture* Piece(CObjectPool* pool) const {
    void* p = pool->GetUsed(0);
    if (pool == gNubrane.desks) return static_cast<CDesk*>(p);
    if (pool == gNubrane.cabinets) return static_cast<CFileCabinet*>(p);
    return static_cast<CWasteBasket*>(p);
  }
  // Every piece out: none burns, none is left for the arrows.
  void Douse() {
    for (CObjectPool* pool : std::initializer_list<CObjectPool*>{gNubrane.desks, gNubrane.cabinets, gNubrane.baskets}) {
      CFurniture* f = Piece(pool);
      // The counter is lowered here by hand, once for each piece that really burned, so calling
      // this twice does not count a piece down twice.
      if (f->IsBurning()) {
        f->SetBurnState(BURN_NONE);
        gNubrane.burning--;
      }
    }
  }
  BOOL Lit(int a) const { return Controller()->IsArrowLit(a); }
};

// ---- keys ----

// F3 is the rule every game shares: support/game_rules_test.cpp.

TEST_F(ControllerTest, F4RefillsTheWater) {
  CNubranePlayer* p = Current();
  p->SetPropertyValue(PLAYERPROP_WATER, 3);
  Key(VK_F4);
  EXPECT_EQ(p->GetPropertyValue(PLAYERPROP_WATER), 30);
}

class HealthKeyTable : public ControllerTest, public ::testing::WithParamInterface<int> {};

TEST_P(HealthKeyTable, F5RefillsTheHealthOfTheDifficulty) {
  const int d = GetParam();
  CNubranePlayer* p = Current();
  p->SetDifficulty(d);
  // Activation comes after the new difficulty and before the health is lowered. The maximum
  // expected afterwards is 7 - d: 7, 6 and 5 for the difficulties 0, 1 and 2.
  p->OnActivate(TRUE);
  p->SetPropertyValue(PLAYERPROP_HEALTH, 1);
  Key(VK_F5);
  EXPECT_EQ(p->GetPropertyValue(PLAYERPROP_HEALTH), 7 - d);
  EXPECT_EQ(p->GetPropertyMax(PLAYERPROP_HEALTH), 7 - d);
}

INSTANTIATE_TEST_SUITE_P(Difficulty, HealthKeyTable, ::testing::Values(0, 1, 2));

TEST_F(ControllerTest, F6ShowsTheIconFor25SecondsThenBlinksAndEndsTheSprayAfterAbout30) {
  CESprite* icon = Controller()->GetAutoShootIcon();
  ASSERT_NE(icon, nullptr);
  EXPECT_FALSE(icon->IsVisible());
  Douse();  // nothing may end the level meanwhile
  // Taken before the key goes down, so all times below count from the press.
  const DWORD f6 = vt::headless::Now();
  Key(VK_F6);
  EXPECT_TRUE(gNubrane.hero->IsAutoShoot());
  EXPECT_TRUE(icon->IsVisible());
  EXPECT_EQ(Shown(icon), CNubraneController::kAutoShootIcon);
  auto since = [f6] { return vt::headless::Now() - f6; };
  // Shown all the time for 25 s.
  int hiddenEarly = 0;
  // Ends 100 ms short of the 25 s, so that the last step cannot run into the blinking.
  while (since() < 24900) {
    Run(10);
    hiddenEarly += !icon->IsVisible();
  }
  EXPECT_EQ(hiddenEarly, 0);
  // Then blinking, hidden 83 ms each time: six times shown for 416 ms, then
  // shown for 250 ms until about 30 s.
  std::vector<DWORD> shownFor;
  BOOL last = icon->IsVisible();
  // The time at which the present state, shown or hidden, began.
  DWORD since0 = since();
  while (since() < 29800) {
    // Steps of 5 keep each change of the icon well within the tolerance of 15 ms below.
    Run(5, 5);
    if (icon->IsVisible() != last) {
      last = icon->IsVisible();
      // A stretch is recorded when the icon goes out. The first one began long before the loop, so
      // its start of about 24900 is filtered out; the hidden stretches are not recorded.
      if (!last && since0 > 25000) shownFor.push_back(since() - since0);
      since0 = since();
    }
  }
  // Six rounds of 83 + 416 ms take about 3 s. That leaves about 1.8 s until 29.8 s, room for five
  // rounds of 83 + 250 ms, so about eleven are seen.
  ASSERT_GE(shownFor.size(), 10u);
  for (size_t i = 0; i < shownFor.size(); i++) {
    const DWORD want = i < 6 ? 416 : 250;
    EXPECT_NEAR(double(shownFor[i]), double(want), 15.0) << i;
  }
  EXPECT_TRUE(gNubrane.hero->IsAutoShoot());
  // From 29.8 s to about 30.2 s, just past the end of the spray.
  Run(400);
  EXPECT_FALSE(gNubrane.hero->IsAutoShoot());
  EXPECT_FALSE(icon->IsVisible());
}

TEST_F(ControllerTest, TheIconsScriptStopsWithTheLevel) {
  Douse();
  Controller()->StartAutoShoot();
  Run(1000);
  CESprite* icon = Controller()->GetAutoShootIcon();
  EXPECT_TRUE(icon->IsVisible());
  // A new level: the icon goes, and no old script ends a later spray early.
  Controller()->ResetLevel();
  EXPECT_FALSE(icon->IsVisible());
  // Set on the hero directly, so no new script starts and the icon must stay hidden. The old
  // script was 1 s old and would have ended this spray after about 29 s, well within the 31 s run.
  gNubrane.hero->SetAutoShoot(TRUE);
  Run(31000);
  EXPECT_TRUE(gNubrane.hero->IsAutoShoot());
  EXPECT_FALSE(icon->IsVisible());
}

// ---- gauges ----

struct GaugeCase {
  int prop;   // PLAYERPROP_WATER or PLAYERPROP_HEALTH
  // Sets the health maximum, 7 - difficulty; the water maximum is 30 in every case.
  int difficulty;
  int value;
  // 0 from half of the maximum up, 1 below half, 2 below a quarter.
  int frame;
  bool warns;
};

class GaugeTable : public ControllerTest, public ::testing::WithParamInterface<GaugeCase> {};

TEST_P(GaugeTable, TheFrameAndTheWarningFollowTheValue) {
  const GaugeCase& c = GetParam();
  CNubranePlayer* p = Current();
  p->SetDifficulty(c.difficulty);
  p->OnActivate(TRUE);
  // Drops what the activation may have played, so a warning heard below comes from the new value.
  TakeSounds();
  // The controller's gauge index, 0 for water and 1 for health, so 1 - which is the other gauge.
  const int which = c.prop == PLAYERPROP_WATER ? 0 : 1;
  p->SetPropertyValue(c.prop, c.value);
  EXPECT_EQ(Shown(Controller()->GetGaugeBar(which)), GaugeFrameId(CNubraneController::kGaugeBarSet, c.frame));
  EXPECT_EQ(Shown(Controller()->GetGaugeMate(which)), GaugeFrameId(CNubraneController::kGaugeMateSet, c.frame));
  EXPECT_EQ(Has(TakeSounds(), CNubraneController::kWarningSound), c.warns);
  // The bar slides: only value / max of it lies right of its place.
  const int w = Controller()->GetBarSize().cx;
  const int max = p->GetPropertyMax(c.prop);
  // Multiplying before dividing loses less to integer division. With a bar 100 wide, 14 of 30
  // gives 1400 / 30 = 46, so the bar stands 54 left of its place; at 0 it stands a full width
  // left.
  EXPECT_EQ(Controller()->GetGaugeBar(which)->GetPosition()->x,
            Controller()->GetGaugePos(which).x + w * c.value / max - w);
  // The other gauge is left as it was.
  EXPECT_EQ(Shown(Controller()->GetGaugeBar(1 - which)), GaugeFrameId(CNubraneController::kGaugeBarSet, 0));
}

// The values sit on both sides of each limit. Of 30, 15 is exactly half and 14 is below it; 8 is
// above a quarter and 7 below; 6 is exactly a fifth and stays silent, while 5 warns. Health 1 of 5
// is also exactly a fifth and silent, but 1 of 7 warns.
INSTANTIATE_TEST_SUITE_P(
    Values, GaugeTable,
    ::testing::Values(GaugeCase{PLAYERPROP_WATER, 1, 30, 0, false}, GaugeCase{PLAYERPROP_WATER, 1, 15, 0, false},
                      GaugeCase{PLAYERPROP_WATER, 1, 14, 1, false}, GaugeCase{PLAYERPROP_WATER, 1, 8, 1, false},
                      GaugeCase{PLAYERPROP_WATER, 1, 7, 2, false}, GaugeCase{PLAYERPROP_WATER, 1, 6, 2, false},
                      GaugeCase{PLAYERPROP_WATER, 1, 5, 2, true}, GaugeCase{PLAYERPROP_WATER, 1, 0, 2, true},
                      GaugeCase{PLAYERPROP_HEALTH, 2, 5, 0, false}, GaugeCase{PLAYERPROP_HEALTH, 2, 2, 1, false},
                      GaugeCase{PLAYERPROP_HEALTH, 2, 1, 2, false}, GaugeCase{PLAYERPROP_HEALTH, 0, 1, 2, true}),
    [](const ::testing::TestParamInfo<GaugeCase>& i) {
      // The maximum is part of the name because names must be unique: Health1Of5 and Health1Of7
      // differ in nothing else.
      return std::string(i.param.prop == PLAYERPROP_WATER ? "Water" : "Health") + std::to_string(i.param.value) + "Of" +
             std::to_string(i.param.prop == PLAYERPROP_WATER ? 30 : 7 - i.param.difficulty);
    });

TEST_F(ControllerTest, EveryJetBelowAFifthWarnsAgain) {
  CNubranePlayer* p = Current();
  // Exactly a fifth of 30, the lowest value that does not warn yet.
  p->SetPropertyValue(PLAYERPROP_WATER, 6);
  EXPECT_FALSE(Has(TakeSounds(), CNubraneController::kWarningSound));
  for (int left = 5; left >= 3; left--) {
    p->AddPropertyValue(PLAYERPROP_WATER, -1);
    const std::vector<UINT> s = TakeSounds();
    EXPECT_EQ(std::count(s.begin(), s.end(), CNubraneController::kWarningSound), 1) << left;
  }
}

TEST_F(ControllerTest, TheBarsClipKeepsItsPlaceLessTheInset) {
  CESprite* bar = Controller()->GetGaugeBar(0);
  Current()->SetPropertyValue(PLAYERPROP_WATER, 30);
  // A copy, taken while the full bar stands at its place; the bar's own bounds move with the
  // water.
  const RECT full = *bar->GetBounds();
  SIZE inset = {0, 0};
  // The size of this picture serves as the inset; only its width is checked here.
  pScene->GetDibSize(CNubraneController::kGaugeClipInset, inset);
  const RECT clip = Controller()->GetGaugeClip(0);
  EXPECT_EQ(clip.left, full.left + inset.cx);
  EXPECT_EQ(clip.right, full.right);
  EXPECT_EQ(clip.top, full.top);
  // Empty, the bar lies wholly left of its place.
  Current()->SetPropertyValue(PLAYERPROP_WATER, 0);
  EXPECT_EQ(bar->GetBounds()->right, full.left);
}

// ---- arrows ----

TEST_F(ControllerTest, FlamesBeyondTwoEdgesLightTwoArrowsUntilTheNextTickSeesThemBack) {
  Douse();
  Controller()->RefreshArrows();
  for (int a = 0; a < 4; a++) EXPECT_FALSE(Lit(a)) << a;
  // Column 28 in the hero's row lies beyond the right edge only, and row 1 in the hero's column
  // beyond the top edge only, so each flame accounts for one arrow.
  CFlame* right = PlaceFlame(28, 15);
  CFlame* top = PlaceFlame(15, 1);
  ASSERT_TRUE(right && top);
  // Long enough for the arrows timer to look once.
  Run(520);
  EXPECT_TRUE(Lit(CNubraneController::ARROW_UP));
  EXPECT_TRUE(Lit(CNubraneController::ARROW_RIGHT));
  EXPECT_FALSE(Lit(CNubraneController::ARROW_DOWN));
  EXPECT_FALSE(Lit(CNubraneController::ARROW_LEFT));
  // The lit picture's id follows directly after the unlit one.
  EXPECT_EQ(Shown(Controller()->GetArrow(CNubraneController::ARROW_UP)), CNubraneController::kArrowUpOff + 1);
  EXPECT_EQ(Shown(Controller()->GetArrow(CNubraneController::ARROW_RIGHT)), CNubraneController::kArrowRightOff + 1);
  EXPECT_EQ(Shown(Controller()->GetArrow(CNubraneController::ARROW_LEFT)), CNubraneController::kArrowLeftOff);
  // Both back in view (beside the hero): still lit until the timer looks.
  const POINT* h = gNubrane.hero->GetPosition();
  right->SetPosition(h->x + 64, h->y, 0);
  top->SetPosition(h->x, h->y - 64, 0);
  EXPECT_TRUE(Lit(CNubraneController::ARROW_UP));
  Run(510);
  for (int a = 0; a < 4; a++) EXPECT_FALSE(Lit(a)) << a;
}

TEST_F(ControllerTest, OnlyBurningPiecesOffScreenLightArrows) {
  Douse();
  Controller()->RefreshArrows();
  for (int a = 0; a < 4; a++) EXPECT_FALSE(Lit(a)) << a;
  // The cabinet far down and right burns again.
  Piece(gNubrane.cabinets)->SetBurnState(BURN_SMALL);
  // Called directly instead of waiting for the timer. One piece lights two arrows, as it lies
  // beyond two edges at once.
  Controller()->RefreshArrows();
  EXPECT_TRUE(Lit(CNubraneController::ARROW_DOWN));
  EXPECT_TRUE(Lit(CNubraneController::ARROW_RIGHT));
  EXPECT_FALSE(Lit(CNubraneController::ARROW_UP));
  EXPECT_FALSE(Lit(CNubraneController::ARROW_LEFT));
}

// ---- stopping play ----

class StopTable : public ControllerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StopTable, AWinLeavesTheFurnitureALossSilencesEveryFire) {
  const bool won = GetParam();
  CFurniture* desk = Piece(gNubrane.desks);
  // Make sure the fire is there beforehand, or the checks after a loss would prove nothing.
  ASSERT_TRUE(desk->IsBurning());
  ASSERT_TRUE(desk->GetFlameSprite()->IsVisible());
  // The result must be set before play stops, since what happens to the fires depends on it.
  Controller()->SetLevelOver(won ? TRUE : FALSE);
  Controller()->StopPlay();
  EXPECT_FALSE(Controller()->GetLevelElement()->IsEnabled());
  EXPECT_FALSE(Controller()->GetArrowsTimer()->IsRunning());
  for (CObjectPool* pool : std::initializer_list<CObjectPool*>{gNubrane.desks, gNubrane.cabinets, gNubrane.baskets}) {
    CFurniture* f = Piece(pool);
    EXPECT_EQ(f->GetFlameSprite()->IsVisible(), won ? TRUE : FALSE);
    EXPECT_EQ(f->GetBurnTimer()->IsRunning(), won ? TRUE : FALSE);
    EXPECT_TRUE(f->IsBurning()) << "the state stays for the next placing";
  }
}

INSTANTIATE_TEST_SUITE_P(Ends, StopTable, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Won" : "Lost"; });

TEST_F(ControllerTest, StoppingPlayRemovesAllEighteenFlames) {
  std::vector<CFlame*> flames;
  for (int i = 0; i < int(POOL_FLAMES); i++) {
    // Nine to a row from column 3, the rows three apart: flame 0 stands at 3, 5, flame 9 at 3, 8
    // and flame 17 at 11, 8, so no two share a cell.
    CFlame* f = PlaceFlame(3 + i % 9, 5 + i / 9 * 3);
    ASSERT_NE(f, nullptr) << i;
    flames.push_back(f);
  }
  EXPECT_EQ(gNubrane.flames->GetFreeCount(), 0u);
  Controller()->StopPlay();
  EXPECT_EQ(InPlay(gNubrane.flames), 0u);
  for (CFlame* f : flames) EXPECT_FALSE(f->IsAlive());
  Run(2000);
  EXPECT_EQ(InPlay(gNubrane.flames), 0u) << "no flame walks on after play stopped";
}

TEST_F(ControllerTest, AResetGivesEveryPieceBack) {
  CFlame* flame = PlaceFlame(4, 4);
  ASSERT_NE(flame, nullptr);
  // Fetched before the reset, because afterwards the pools have no piece in use to ask for.
  CFurniture* pieces[] = {Piece(gNubrane.desks), Piece(gNubrane.cabinets), Piece(gNubrane.baskets)};
  Controller()->ResetLevel();
  EXPECT_TRUE(NothingPlaced());
  EXPECT_EQ(gNubrane.flames->GetFreeCount(), POOL_FLAMES);
  EXPECT_EQ(gNubrane.desks->GetFreeCount(), POOL_DESKS);
  EXPECT_FALSE(flame->IsAlive());
  // The pieces that were in play: hidden, their fires out of sight and
  // their timers stopped.
  for (CFurniture* f : pieces) {
    EXPECT_FALSE(f->IsVisible());
    EXPECT_FALSE(f->GetFlameSprite()->IsVisible());
    EXPECT_FALSE(f->GetBurnTimer()->IsRunning());
  }
}

// ---- players and many levels ----

class TwoPlayerTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // The maps are 6 and 7 cells wide, so MapWidth tells which level is loaded.
    UseLevelPack({Grid({"#....#", "#.H.D#", "######"}), Grid({"#.....#", "#.H..D#", "#######"})});
    ASSERT_TRUE(Open());
    ASSERT_TRUE(RunToPlay());
    ASSERT_TRUE(NewGame(2));
  }
};

TEST_F(TwoPlayerTest, EachPlayerHasItsOwnGaugesAndLevel) {
  CNubranePlayer* one = Player(0);
  CNubranePlayer* two = Player(1);
  ASSERT_EQ(Current(), one);
  EXPECT_EQ(MapWidth(), 6);
  // Player 1 wins level 1; player 2 plays level 1.
  one->SetPropertyValue(PLAYERPROP_WATER, 4);
  PutOutEverything();
  // Wait until this level has ended, so that RunToPlay below runs on to the next turn.
  ASSERT_TRUE(RunUntil([this] { return !Scene()->IsPlaying(); }, 2000));
  ASSERT_TRUE(RunToPlay());
  ASSERT_EQ(Current(), two);
  EXPECT_EQ(gNubrane.previousPlayer, one);
  EXPECT_EQ(one->GetPropertyValue(one->PLAYERPROP_LEVEL), 2);
  EXPECT_EQ(two->GetPropertyValue(two->PLAYERPROP_LEVEL), 1);
  EXPECT_EQ(MapWidth(), 6);
  // Player 2's gauges: full; player 1's changes move nothing now.
  EXPECT_EQ(two->GetPropertyValue(PLAYERPROP_WATER), 30);
  EXPECT_EQ(Shown(Controller()->GetGaugeBar(0)), GaugeFrameId(CNubraneController::kGaugeBarSet, 0));
  TakeSounds();
  // 2 of 30 would change the frame and sound the warning if the gauges still followed player 1.
  // The same value set on player 2 below does move them.
  one->SetPropertyValue(PLAYERPROP_WATER, 2);
  EXPECT_EQ(Shown(Controller()->GetGaugeBar(0)), GaugeFrameId(CNubraneController::kGaugeBarSet, 0));
  EXPECT_FALSE(Has(TakeSounds(), CNubraneController::kWarningSound));
  two->SetPropertyValue(PLAYERPROP_WATER, 2);
  EXPECT_EQ(Shown(Controller()->GetGaugeBar(0)), GaugeFrameId(CNubraneController::kGaugeBarSet, 2));
  // Player 2 loses; player 1 plays its level 2 on the second map.
  KillHero();
  ASSERT_TRUE(RunUntil([this] { return !Scene()->IsPlaying(); }, 5000));
  ASSERT_TRUE(RunToPlay());
  ASSERT_EQ(Current(), one);
  EXPECT_EQ(MapWidth(), 7);
  // The water set to 2 while player 1 was waiting is gone: the turn starts with a full tank.
  EXPECT_EQ(one->GetPropertyValue(PLAYERPROP_WATER), 30);
  EXPECT_EQ(two->GetPropertyValue(two->PLAYERPROP_LIVES), 2);
}

class SoakTest : public SceneTest {};

TEST_F(SoakTest, TwoHundredLevelsWonAndLostKeepTheTreeAndTheHeapFlat) {
  UseLevelPack({Grid({"#.....#", "#.H.D.#", "#..F..#", "#######"}), Grid({"#......#", "#.HB..D#", "########"})});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  UINT elements = 0;
  size_t heap = 0;
  for (int i = 0; i < 200; i++) {
    CNubranePlayer* p = Current();
    ASSERT_NE(p, nullptr);
    // Topped up for every level, so the hundred losses never end the game.
    p->SetPropertyValue(p->PLAYERPROP_LIVES, 5);
    // Even rounds are won and odd ones lost, a hundred of each.
    if (i % 2 == 0) {
      PutOutEverything();
    } else {
      KillHero();
    }
    ASSERT_TRUE(RunUntil([this] { return !Scene()->IsPlaying(); }, 5000, 20)) << i;
    ASSERT_TRUE(RunToPlay(30000)) << i;
    vt::headless::ClearTrace();  // the backend's own record of the run grows
    TakeSounds();
    // Measured after 21 levels, so that what is allocated once during the first ones does not
    // count as growth.
    if (i == 20) {
      elements = ElementCount();
      heap = mallinfo2().uordblks;
    }
  }
  EXPECT_EQ(ElementCount(), elements);
  const size_t now = mallinfo2().uordblks;
  // 179 levels follow the measurement, so a leak of about 1.5 KB per level is enough to fail.
  EXPECT_LT(now, heap + 256 * 1024) << "heap at level 20: " << heap << ", at 200: " << now;
  // Only wins raise the level: 1 + 100 = 101.
  EXPECT_EQ(Current()->GetPropertyValue(Current()->PLAYERPROP_LEVEL), 101);
}

}  // namespace
}  // namespace nubrane_scene_test
