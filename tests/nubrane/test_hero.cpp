// The hero on real levels: what a tap chooses, spraying and its jet, a held
// stylus, flame contact and death, pickups, and the view following it.
#include "test_hero_fixture.h"

#include <algorithm>

namespace nubrane_test {
namespace {

// A room of 7 x 6 cells with the hero in the top-left corner.
const std::vector<std::string> kRoom = {
    "XXXXXXX",  //
    "XH....X",  //
    "X.....X",  //
    "X.....X",  //
    "X.....X",  //
    "XXXXXXX",  //
};

// ---- taps ----

TEST_F(HeroTest, TapChoosesFurnitureOverFlamesAndTheLastKindOfPiece) {
  // A burning desk whose flame sprite overlaps a roaming flame.
  Play({"XXXXXXX",  //
        "XH....X",  //
        "X.....X",  //
        "X.....X",  //
        "X....DX",  //
        "XXXXXXX"});
  CFurniture* desk = PieceAt(gNubrane.desks, 5, 4);
  ASSERT_NE(desk, nullptr);
  // Only a burning piece can be chosen by a tap, so the desk must be lit before it can compete
  // with the flame.
  Light(desk);
  CFlame* flame = PutFlame(5, 4);
  ASSERT_NE(flame, nullptr);
  const POINT at = CellView(5, 4);
  // The tap point has to lie inside the flame's box as well. Otherwise the desk would win for lack
  // of a rival and the check below would prove nothing.
  ASSERT_TRUE(BoxHas(*Draw(flame)->GetBounds(), at.x, at.y));
  Tap(at);
  EXPECT_EQ(hero->GetTargetObject(), desk->GetPieceDrawObj()) << "the desk, not the flame";
  EXPECT_TRUE(hero->IsBusy()) << "walking toward it";
  // Its cell is planned into: the hero may enter a burning desk it aims at.
  ASSERT_GT(hero->GetPathLength(), 0);
  EXPECT_EQ(hero->GetPathCells()[hero->GetPathLength() - 1], Index(5, 4));

  // A desk and a waste basket overlapping: the basket.
  Play({"XXXXXXX",  //
        "XH....X",  //
        "X.....X",  //
        "X.....X",  //
        "X..B.DX",  //
        "XXXXXXX"});
  desk = PieceAt(gNubrane.desks, 5, 4);
  CFurniture* basket = PieceAt(gNubrane.baskets, 3, 4);
  ASSERT_TRUE(desk && basket);
  Light(desk);
  Light(basket);
  // A copy, taken before the basket moves: it is both the reference for the new place and the
  // point tapped afterwards.
  const POINT d = *desk->GetPieceDrawObj()->GetPosition();
  basket->GetPieceDrawObj()->SetPosition(d.x - 4, d.y, 0);
  // The flame sprite has a position of its own, so it is moved along with the picture. Both end up
  // four pixels left of the desk, while the basket still belongs to cell (3, 4).
  basket->GetFlameSprite()->CDrawObj::SetPosition(d.x - 4, d.y, 0);
  Tap(d);
  EXPECT_EQ(hero->GetTargetObject(), basket->GetPieceDrawObj());

  // An unburnt desk is no target, and its cell lets the hero in no more
  // than a wall: a tap in its middle does nothing.
  Play({"XXXXXXX",  //
        "XH....X",  //
        "X.....X",  //
        "X.....X",  //
        "X....DX",  //
        "XXXXXXX"});
  Tap(CellView(5, 4));
  EXPECT_EQ(hero->GetTargetObject(), nullptr);
  EXPECT_FALSE(hero->IsBusy());
  // Time passes before the cell is checked, so that a walk starting late would show up too.
  Run(500);
  EXPECT_EQ(HeroCell(), Index(1, 1));
}

// The same walk is tried twice on a fresh level, with the fire as the only difference, so the
// outcome depends on nothing else.
TEST_F(HeroTest, TheHeroEntersTheCellOfABurningDeskItAimsAtButNotOfAnUnburntOne) {
  for (bool burning : {true, false}) {
    Play({"XXXXXXX",  //
          "XH....X",  //
          "X.....X",  //
          "X...D.X",  //
          "XXXXXXX"});
    CFurniture* desk = PieceAt(gNubrane.desks, 4, 3);
    ASSERT_NE(desk, nullptr);
    if (burning) Light(desk);
    gNubrane.reach = 0;  // never near enough to spray: it walks all the way
    // Approach is called directly because a tap would not choose the unburnt desk. This way both
    // rounds hand the hero the same target.
    hero->Approach(desk->GetPieceDrawObj());
    RunUntilStill();
    Run(500);
    if (burning)
      EXPECT_EQ(HeroCell(), Index(4, 3)) << "in the burning desk's cell";
    else
      EXPECT_EQ(HeroCell(), Index(1, 1)) << "no way into an unburnt desk";
    // The gauge is untouched in both rounds, so the burning desk's cell was reached by walking and
    // not after a spray on the way.
    EXPECT_EQ(Water(), 30);
  }
}

TEST_F(HeroTest, WithoutWaterAFlameTapDoesNothingAndAFloorTapStillWalks) {
  Play(kRoom);
  player->SetPropertyValue(PLAYERPROP_WATER, 0);
  CFlame* flame = PutFlame(4, 3);
  ASSERT_NE(flame, nullptr);
  // The flame is tapped with an empty gauge: the hero neither sprays nor walks up to it, and no
  // target is kept.
  Tap(CellView(4, 3));
  EXPECT_FALSE(hero->IsBusy());
  EXPECT_EQ(hero->GetTargetObject(), nullptr);
  Run(600);
  EXPECT_EQ(HeroCell(), Index(1, 1));
  EXPECT_FALSE(spray->IsVisible());

  // The same hero still obeys a floor tap, so the empty gauge blocks only the flame as a goal and
  // not walking.
  Tap(CellView(3, 1));
  EXPECT_TRUE(hero->IsBusy());
  RunUntilStill();
  EXPECT_EQ(HeroCell(), Index(3, 1));
}

TEST_F(HeroTest, AWallTapWalksToTheNeighbourOnTheTappedSideAndNotFromItsMiddle) {
  const std::vector<std::string> rows = {
      "XXXXXXX",  //
      "XH....X",  //
      "X..#..X",  //
      "X.....X",  //
      "XXXXXXX",  //
  };
  // Offsets in the table derive from the tile size, so each tap falls in the intended third of the
  // wall cell whatever the tile measures. A left third with a bottom third picks the diagonal
  // neighbour: from the wall at (3, 2) that is (2, 3).
  const int tw = gNubrane.tileWidth, th = gNubrane.tileHeight;
  struct Case {
    const char* what;
    int dx, dy;  // from the wall cell's top-left corner, in pixels
    int col, row;  // where the hero ends; (1, 1) is where it starts
  } cases[] = {
      {"left third, middle row", 2, th / 2, 2, 2},
      {"right third, middle row", tw - 2, th / 2, 4, 2},
      {"top third, middle column", tw / 2, 2, 3, 1},
      {"left and bottom thirds", 2, th - 2, 2, 3},
      {"middle third on both axes", tw / 2, th / 2, 1, 1},
  };
  for (const Case& c : cases) {
    // The level is loaded again for each case, so every walk starts from (1, 1) and no case
    // inherits the cell where the last one ended.
    Play(rows);
    // The wall stands at column 3, row 2, so its corner is 3 tile widths and 2 tile heights from
    // the map's own top-left. The sum is a world point and must be converted, because Tap takes
    // view coordinates.
    POINT p = {3 * tw + pTileMap->bounds.left + c.dx, 2 * th + pTileMap->bounds.top + c.dy};
    gNubrane.level->WorldToView(&p);
    Tap(p);
    RunUntilStill();
    EXPECT_EQ(hero->GetCol(), c.col) << c.what;
    EXPECT_EQ(hero->GetRow(), c.row) << c.what;
  }
}

// ---- spraying ----

TEST_F(HeroTest, AFlameOffTheExactDiagonalIsWalkedToFirstAndOneOnItIsSprayedAtOnce) {
  Play({"XXXXXXX",  //
        "X.....X",  //
        "X.....X",  //
        "X...H.X",  //
        "X.....X",  //
        "XXXXXXX"});
  // Two columns left and one row up: within reach, not on the diagonal.
  CFlame* off = PutFlame(2, 2);
  ASSERT_NE(off, nullptr);
  Tap(CellView(2, 2));
  // Water is checked before the test runs any time: a spray from the starting cell would already
  // show here, as it does at the second tap of this test.
  EXPECT_EQ(Water(), 30) << "no spray from there";
  EXPECT_TRUE(hero->IsBusy());
  EXPECT_EQ(hero->GetTargetObject(), Draw(off));
  EXPECT_NE(HeroCell(), Index(4, 3)) << "it walks closer";
  RunUntilStill();
  Run(800);
  // One spray costs one unit, 30 to 29, so this also shows that the hero did not spray in vain
  // while it was getting into line.
  EXPECT_EQ(Water(), 29);
  EXPECT_FALSE(off->IsAlive()) << "sprayed once in line";
  EXPECT_EQ(Score(), kFlamePoints);

  // Exactly on the diagonal, two cells away: sprayed from where it stands.
  Play({"XXXXXXX",  //
        "X.....X",  //
        "X.....X",  //
        "X...H.X",  //
        "X.....X",  //
        "XXXXXXX"});
  // From (4, 3) to (2, 1) is two columns left and two rows up. The equal distances make it an
  // exact diagonal, hence the facing up and left.
  CFlame* on = PutFlame(2, 1);
  ASSERT_NE(on, nullptr);
  Tap(CellView(2, 1));
  // The unit is spent as the spray begins, while the flame is only expected to be out after the
  // run below.
  EXPECT_EQ(Water(), 29);
  EXPECT_EQ(HeroCell(), Index(4, 3));
  EXPECT_EQ(hero->GetFacing(), DIR_UPLEFT);
  Run(600);
  EXPECT_FALSE(on->IsAlive());
  EXPECT_EQ(HeroCell(), Index(4, 3));
}

TEST_F(HeroTest, StraightJetsBroadcastFiveTimesAndDiagonalOnesFour) {
  Play(kRoom);
  Listener listener;
  // The listener receives the jet's broadcasts, so they can be counted without any flame or piece
  // in the room.
  spray->SetAdvise(&listener);
  for (int d = 0; d < 8; d++) {
    // Emptied for each direction, or the counts would add up over the loop.
    listener.calls.clear();
    ASSERT_TRUE(spray->Start(d));
    EXPECT_EQ(spray->CDrawObj::GetPosition()->x, hero->CDrawObj::GetPosition()->x);
    EXPECT_EQ(spray->CDrawObj::GetPosition()->y, hero->CDrawObj::GetPosition()->y);
    Run(300);
    EXPECT_TRUE(spray->IsVisible()) << "dir " << d;
    Run(400);
    EXPECT_FALSE(spray->IsVisible()) << "the jet hides at its end, dir " << d;
    // Directions up to DIR_LEFT are the straight ones and the rest are diagonal, so the comparison
    // picks 5 or 4 contacts.
    EXPECT_EQ(listener.Count(MSG_SPRAY_CONTACT), d <= DIR_LEFT ? 5 : 4) << "dir " << d;
    for (const Listener::Call& c : listener.calls) {
      // The message carries the jet as a CDrawObj pointer. The jet is converted to that base
      // first, since a base part may have a different address from the whole object.
      EXPECT_EQ(reinterpret_cast<CDrawObj*>(c.wParam), static_cast<CDrawObj*>(spray));
      EXPECT_EQ(c.lParam, 0) << "no target";
    }
  }
  // Valid directions are 0 to 7; the values just outside either end are refused.
  EXPECT_FALSE(spray->Start(8));
  EXPECT_FALSE(spray->Start(-1));
  // The listener is a local of this test, so the jet must let go of it before it goes out of
  // scope.
  spray->Unadvise(&listener);
}

TEST_F(HeroTest, TheLastWaterIsSprayedAndThenAFlameTapIsIgnored) {
  Play(kRoom);
  // A gauge of 1 is the boundary: the last unit can still be sprayed and leaves 0, and only the
  // next tap on a flame is refused.
  player->SetPropertyValue(PLAYERPROP_WATER, 1);
  CFlame* first = PutFlame(3, 1);
  ASSERT_NE(first, nullptr);
  Tap(CellView(3, 1));
  EXPECT_EQ(Water(), 0);
  RunUntilStill();
  Run(600);
  // This flame is straight below the hero at (1, 1), so direction cannot be the reason why it is
  // not sprayed.
  CFlame* second = PutFlame(1, 3);
  ASSERT_NE(second, nullptr);
  // Takes away the sounds of the first spray, so that the loop at the end hears only what follows
  // the second tap.
  const std::vector<UINT> before = TakeSounds();
  Tap(CellView(1, 3));
  EXPECT_FALSE(hero->IsBusy());
  EXPECT_EQ(hero->GetTargetObject(), nullptr);
  Run(600);
  EXPECT_TRUE(second->IsAlive());
  EXPECT_EQ(HeroCell(), Index(1, 1));
  for (UINT s : TakeSounds()) EXPECT_NE(s, CHero::kSpraySound);
}

TEST_F(HeroTest, AJetAimedAtADeskPutsOutAFlameOnItsWay) {
  Play({"XXXXXXX",  //
        "X.....X",  //
        "XH..D.X",  //
        "X.....X",  //
        "XXXXXXX"});
  CFurniture* desk = PieceAt(gNubrane.desks, 4, 2);
  ASSERT_NE(desk, nullptr);
  CFlame* flame = PutFlame(2, 2);
  ASSERT_NE(flame, nullptr);
  Listener listener;
  spray->SetAdvise(&listener);
  // Aimed at the (unburnt) desk three cells right; the flame stands between.
  hero->SetFacing(DIR_RIGHT);
  player->SetPropertyValue(PLAYERPROP_WATER, 30);
  // The hero is in column 1 and the desk in column 4, so a reach of three tiles lets it spray from
  // where it stands instead of walking into the flame.
  gNubrane.reach = 3 * gNubrane.tileWidth;
  EXPECT_TRUE(hero->Approach(desk->GetPieceDrawObj()));
  Run(600);
  ASSERT_GT(listener.Count(MSG_SPRAY_CONTACT), 0);
  // The broadcast names the desk as its target, yet the flame goes out. A flame therefore answers
  // to being touched by the jet, not to being the one aimed at.
  EXPECT_EQ(reinterpret_cast<CDrawObj*>(listener.calls[0].lParam), desk->GetPieceDrawObj());
  EXPECT_FALSE(flame->IsAlive());
  EXPECT_EQ(Score(), kFlamePoints);
  EXPECT_EQ(gNubrane.flames->GetUsedCount(), 0u);
  spray->Unadvise(&listener);
}

// ---- a held stylus ----

TEST_F(HeroTest, AHeldStylusRetargetsEveryHalfSecondUntilTheReleaseIsATap) {
  Play(kRoom);
  CETimer* timer = hero->GetTapTimer();
  // The press is on the hero's own cell, so the target stays (1, 1) until the timer first expires
  // and any later change comes from the held stylus.
  Press(CellView(1, 1));
  HoldAt(CellView(5, 1));
  RunTicks(450);
  EXPECT_EQ(hero->GetTargetCell(), Index(1, 1)) << "nothing before 500 ms";
  // The total is now 550 ms, just past the first expiry. The next 500 ms bring it to 1050, just
  // past the second.
  RunTicks(100);
  EXPECT_EQ(hero->GetTargetCell(), Index(5, 1)) << "at 500 ms";
  EXPECT_EQ(timer->GetExpiries(), 1u);
  HoldAt(CellView(1, 4));
  RunTicks(500);
  EXPECT_EQ(hero->GetTargetCell(), Index(1, 4)) << "at 1000 ms";
  EXPECT_EQ(timer->GetExpiries(), 2u);
  HoldAt(CellView(5, 4));
  RunTicks(150);  // 1.2 s
  EXPECT_EQ(hero->GetTargetCell(), Index(1, 4)) << "the next re-target would be at 1500 ms";
  // Released away from the held point (5, 4), so the target can only have come from the release
  // itself.
  Release(CellView(3, 3));
  EXPECT_EQ(hero->GetTargetCell(), Index(3, 3)) << "the release is a tap";
  EXPECT_FALSE(timer->IsRunning());
  RunUntilStill();
  Run(1000);
  EXPECT_EQ(HeroCell(), Index(3, 3));
}

TEST_F(HeroTest, AStylusHeldThroughADeathWalksNobodyAfterwards) {
  Play(kRoom);
  Press(CellView(1, 1));
  HoldAt(CellView(5, 4));
  // With one health left, the flame placed on the hero's own cell kills it at the next Update.
  player->SetPropertyValue(PLAYERPROP_HEALTH, 1);
  ASSERT_NE(PutFlame(1, 1), nullptr);
  hero->Update();
  EXPECT_FALSE(hero->IsAlive());
  EXPECT_FALSE(hero->GetTapTimer()->IsRunning());
  // Four half-second periods, long enough for a timer left running to have retargeted the hero
  // towards (5, 4).
  RunTicks(2000);
  EXPECT_EQ(hero->GetTargetCell(), Index(1, 1));
  EXPECT_EQ(hero->GetCol(), 1);
  EXPECT_EQ(hero->GetRow(), 1);
}

TEST_F(HeroTest, AStylusHeldThroughAWinWalksNobodyInTheNextTurn) {
  // The level ends with the stylus down: the player's input is switched off.
  Play(kRoom);
  Press(CellView(1, 1));
  HoldAt(CellView(5, 4));
  player->EnableInput(FALSE);
  RunTicks(1500);
  EXPECT_EQ(HeroCell(), Index(1, 1));
  EXPECT_FALSE(hero->GetTapTimer()->IsRunning());
  // Input returns with no release in between, so the stylus still counts as held. The stopped
  // timer must not start again by itself.
  player->EnableInput(TRUE);
  RunTicks(1500);
  EXPECT_EQ(HeroCell(), Index(1, 1)) << "the next turn starts without a walk of its own";
}

// ---- contact ----

TEST_F(HeroTest, TwoFlamesInOneRefreshCostOneHealthNowAndOneAtTheNext) {
  Play(kRoom);
  const int health = Health();
  CFlame* a = PutFlame(1, 1);
  CFlame* b = PutFlame(1, 1);
  ASSERT_TRUE(a && b);
  TakeSounds();
  // Update is called directly so that each call is exactly one refresh, and only one of the two
  // flames may hurt the hero in it.
  hero->Update();
  EXPECT_EQ(Health(), health - 1);
  EXPECT_EQ(gNubrane.flames->GetUsedCount(), 1u);
  EXPECT_TRUE(a->IsAlive()) << "the last flame in play goes first";
  EXPECT_FALSE(b->IsAlive());
  hero->Update();
  EXPECT_EQ(Health(), health - 2);
  EXPECT_EQ(gNubrane.flames->GetUsedCount(), 0u);
  EXPECT_EQ(Score(), 0) << "no points for a flame that hurt the hero";
  const std::vector<UINT> sounds = TakeSounds();
  // One hurt sound for each of the two contacts; sounds from before the first Update were taken
  // away above.
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), CHero::kHurtSound), 2);
  EXPECT_TRUE(hero->IsAlive());
}

TEST_F(HeroTest, AtHealthZeroTheHeroDiesFreesItsCellIgnoresTapsAndLosesALife) {
  Play(kRoom);
  const int lives = Lives();
  player->SetPropertyValue(PLAYERPROP_HEALTH, 1);
  ASSERT_NE(PutFlame(1, 1), nullptr);
  TakeSounds();
  hero->Update();
  EXPECT_EQ(Health(), 0);
  EXPECT_FALSE(hero->IsAlive());
  // The cell is free as soon as the hero dies, while its sprite may still be showing the death.
  EXPECT_EQ(Cell(1, 1)->occupant, nullptr);
  Tap(CellView(4, 1));
  EXPECT_FALSE(hero->IsBusy());
  Run(400);
  std::vector<UINT> sounds = TakeSounds();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), CHero::kHurtSound), sounds.end());
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), CHero::kDeathSound), sounds.end());
  // The life is checked only after the death has played out, when the hero has also been hidden.
  // Its column and row stay those of the cell it died in.
  Run(1000);
  EXPECT_FALSE(hero->IsVisible());
  EXPECT_EQ(Lives(), lives - 1);
  EXPECT_EQ(hero->GetCol(), 1);
  EXPECT_EQ(hero->GetRow(), 1);
  // Placed again it lives with full gauges.
  ASSERT_TRUE(hero->PlaceAt(1, 1, DIR_DOWN));
  EXPECT_TRUE(hero->IsAlive());
  EXPECT_EQ(Health(), player->GetPropertyMax(PLAYERPROP_HEALTH));
}

// ---- pickups ----

TEST_F(HeroTest, AFullGaugeRefusesItsPickupAndALowOneTakesIt) {
  struct Case {
    const char* what;
    char pickup;
    int property;
    CObjectPool* (*pool)();
  } cases[] = {
      {"extinguisher", 'E', PLAYERPROP_WATER, []() -> CObjectPool* { return gNubrane.extinguishers; }},
      {"medikit", 'M', PLAYERPROP_HEALTH, []() -> CObjectPool* { return gNubrane.medikits; }},
  };
  for (const Case& c : cases) {
    Play({"XXXXXXX",  //
          std::string("XH.") + c.pickup + "..X",  //
          "XXXXXXX"});
    // The pool is fetched through a function after the level is loaded, so the table does not hold
    // a pointer read before Play.
    CObjectPool* pool = c.pool();
    ASSERT_EQ(pool->GetUsedCount(), 1u) << c.what;
    CPickup* item = Pickup(pool, 0);
    // Full: walked over, it stays.
    Tap(CellView(3, 1));
    RunUntilStill();
    EXPECT_EQ(HeroCell(), Index(3, 1)) << c.what;
    EXPECT_TRUE(item->IsPresent()) << c.what;
    EXPECT_EQ(pool->GetUsedCount(), 1u) << c.what;
    // One short of full: taken, gone and back in its pool's free list.
    Tap(CellView(5, 1));
    // The hero steps off to (5, 1) first, because the pickup is tried on entering its cell and the
    // hero was already standing there.
    RunUntilStill();
    const int max = player->GetPropertyMax(c.property);
    player->SetPropertyValue(c.property, max - 1);
    TakeSounds();
    Tap(CellView(3, 1));
    RunUntilStill();
    EXPECT_EQ(HeroCell(), Index(3, 1)) << c.what;
    EXPECT_EQ(player->GetPropertyValue(c.property), max) << c.what;
    // The pickup can still be asked after it is taken, since it goes back to its pool instead of
    // being destroyed.
    EXPECT_FALSE(item->IsPresent()) << c.what;
    EXPECT_EQ(pool->GetUsedCount(), 0u) << c.what;
    const std::vector<UINT> sounds = TakeSounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), CHero::kPickupSound), sounds.end()) << c.what;
  }
}

// ---- following ----

TEST_F(HeroTest, WalkingRightTheViewGlidesFourPixelsAFrameAndStopsAtTheWorldsEdge) {
  Play({"XXXXXXXXXXXXXXXXXXXX",  //
        "X..................X",  //
        "XH.................X",  //
        "X..................X",  //
        "XXXXXXXXXXXXXXXXXXXX"});
  POINT start;
  gNubrane.level->GetScrollPos(&start);
  ASSERT_EQ(start.x, gNubrane.level->GetScrollMin().x) << "the view starts at the left edge";
  Tap(CellView(18, 2));
  std::vector<int> steps;
  POINT last = start;
  for (int t = 0; t < 1200; t++) {
    Run(10);
    POINT now;
    gNubrane.level->GetScrollPos(&now);
    // Only samples where the view moved are kept, so pauses between frames do not count as steps
    // of zero.
    if (now.x != last.x) steps.push_back(now.x - last.x);
    EXPECT_EQ(now.y, start.y);
    last = now;
    // The hero may not be busy yet in the first samples, so the loop runs for at least about a
    // second before standing still can end it.
    if (!hero->IsBusy() && t > 100) break;
  }
  // Standing, the hero is redrawn at each frame of its standing pose only:
  // the view goes on gliding at that pace.
  Run(40000);
  POINT end;
  gNubrane.level->GetScrollPos(&end);
  EXPECT_EQ(end.x, gNubrane.level->GetScrollMax().x) << "stops at the world's edge";
  ASSERT_FALSE(steps.empty());
  for (int s : steps) {
    // A 10 ms sample may catch more than one step, giving 8 instead of 4, so multiples are
    // accepted here and the check after the loop asks that at least half be exactly 4.
    EXPECT_GT(s, 0);
    EXPECT_EQ(s % 4, 0);
  }
  EXPECT_GE(std::count(steps.begin(), steps.end(), 4), std::ptrdiff_t(steps.size()) / 2) << "mostly one step a frame";
}

TEST_F(HeroTest, AHeroLeftOfAndAboveTheOriginPacksNegativePointsThatReadBack) {
  std::vector<std::string> rows(20, "X..................X");
  rows[0] = rows[19] = std::string(20, 'X');
  rows[2][2] = 'H';
  Play(rows);
  Listener listener;
  hero->SetAdvise(&listener);
  hero->Update();
  ASSERT_GT(listener.Count(MSG_SCROLL_FOLLOW), 0);
  const Listener::Call& c = listener.calls.back();
  const POINT p = *hero->CDrawObj::GetPosition();
  POINT w = p;
  gNubrane.level->ViewToWorld(&w);
  // The hero near the top-left of this 20 by 20 level must have negative world coordinates, or the
  // test would not exercise the sign of the packed halves.
  ASSERT_LT(w.x, 0);
  ASSERT_LT(w.y, 0);
  const POINT view = UnpackScrollPoint(c.wParam);
  // The view point travels in wParam and the world point in lParam, which is signed and is cast to
  // the type the unpacking takes.
  const POINT world = UnpackScrollPoint(WPARAM(c.lParam));
  EXPECT_EQ(view.x, p.x);
  EXPECT_EQ(view.y, p.y);
  EXPECT_EQ(world.x, w.x);
  EXPECT_EQ(world.y, w.y);
  // A negative coordinate extended to 64 bits would set the upper half. Widening to uint64_t first
  // keeps the shift by 32 valid where WPARAM has only 32 bits.
  EXPECT_EQ(uint64_t(c.wParam) >> 32, 0u) << "only the low 32 bits";
  EXPECT_EQ(uint64_t(c.lParam) >> 32, 0u);
  hero->Unadvise(&listener);
}

// ---- the automatic spray ----

TEST_F(HeroTest, WithTheAutomaticSprayEveryReachableFlameIsSprayedOnArrivalAndAfterEachSpray) {
  Play({"XXXXXXXXX",  //
        "X.......X",  //
        "X.......X",  //
        "XH......X",  //
        "X.......X",  //
        "X.......X",  //
        "XXXXXXXXX"});
  hero->SetAutoShoot(TRUE);
  // Neither flame is tapped. The walk along row 3 brings the hero into line with both: (3, 1) is
  // already on the exact diagonal from the start at (1, 3), and (4, 4) is on it from (3, 3).
  CFlame* up = PutFlame(3, 1);
  CFlame* diagonal = PutFlame(4, 4);
  ASSERT_TRUE(up && diagonal);
  Tap(CellView(7, 3));
  RunUntilStill();
  // The hero may come to rest for a spray before walking on, so the wait is repeated until it
  // arrives. The limit of ten makes a stuck hero fail the check below instead of looping forever.
  for (int i = 0; i < 10 && HeroCell() != Index(7, 3); i++) RunUntilStill();
  Run(800);
  EXPECT_EQ(HeroCell(), Index(7, 3)) << "the walk goes on after the sprays";
  EXPECT_FALSE(up->IsAlive());
  EXPECT_FALSE(diagonal->IsAlive());
  // Two flames at one unit each, 30 to 28, so no spray was wasted on the way.
  EXPECT_EQ(Water(), 28);
  EXPECT_EQ(Score(), 2 * kFlamePoints);
}

}  // namespace
}  // namespace nubrane_test
