// Tile objects and the pickup pattern on the small test map: taps, the
// heroes and hazards that walk past or into them, and the highlight.
#include <gamekit/make_element.h>

#include "tile_fixture.h"

namespace tiles_f {
namespace {

// Each test starts on the 10 x 8 map with eight-way path finding and two pickups free in the pool.
// Tests put a pickup in play through Place, drive input and actors on the virtual clock, then
// compare the pickup's counters, the actor's recorded moves and events, and the pool's counts.
class TileObjectTest : public TileTest {
 protected:
  void SetUp() override {
    TileTest::SetUp();
    ASSERT_TRUE(LoadMap(art.smallMap, 8));
    for (int i = 0; i < 2; i++) {
      TestPickup* p = MakeElement(new TestPickup(scene->GetRoot(), art.pickup, &pool));
      ASSERT_NE(p, nullptr);
      pool.AddFree(p);
    }
  }

  // A pickup from the pool on (col, row), made the cell's tile as the level
  // loader does.
  TestPickup* Place(int col, int row) {
    // An empty pool gives nullptr, so callers check the result before using it.
    TestPickup* p = pool.Take();
    if (!p) return nullptr;
    EXPECT_TRUE(p->PlaceAt(col, row));
    // The pickup replaces the floor tile, so walkers entering this cell now ask the pickup. The
    // cell keeps this pointer after the pickup is removed, which is why a removed pickup must let
    // walkers through by itself.
    Cell(col, row).tile = p;
    return p;
  }

  // View coordinates have their origin at the screen's centre, so ScreenPoint adds half the screen
  // size. The 20 ms run lets the scene handle the tap before the caller looks at the outcome.
  void Tap(int col, int row) {
    const POINT s = ScreenPoint(CellView(col, row).x, CellView(col, row).y);
    vt::headless::Tap(s.x, s.y);
    Run(20);
  }

  // Serves the scene for one 10 ms step first, so that a picture change made just before is drawn
  // when the pixel is read.
  DWORD PixelAt(int col, int row) {
    Run(10);
    const POINT s = ScreenPoint(CellView(col, row).x, CellView(col, row).y);
    return vt::headless::Pixel(s.x, s.y);
  }

  TObjectPool<TestPickup> pool{4};
};

TEST_F(TileObjectTest, PlacingPutsThePictureOnTheCellCentreAndMarksItPresent) {
  TestPickup* p = Place(6, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->IsPresent());
  EXPECT_TRUE(p->IsVisible());
  // Placing goes through OnUnhighlight once, so later tests must count from this value and not
  // from zero.
  EXPECT_EQ(p->unhighlights, 1);
  // Cells are numbered row by row: 0 * 10 + 6 = 6.
  EXPECT_EQ(p->GetCell(), 6);
  const POINT c = CellView(6, 0);
  EXPECT_EQ(p->GetPosition()->x, c.x);
  EXPECT_EQ(p->GetPosition()->y, c.y);
  EXPECT_EQ(p->GetFlags() & 0xFFFF, 0x831u);
  EXPECT_FALSE(p->OnEvent(EV_PICKUP + 5)) << "other events are not the object's";
}

TEST_F(TileObjectTest, ATapOnAPickupSendsTheHeroAlongAPathIntoItsCellAndThePickupBackToItsPool) {
  TestPickup* p = Place(6, 0);
  TestActor* hero = MakeActor(ACTOR_KIND_HERO, TRUE, DIRMODE_EIGHT, 8, 3);
  ASSERT_TRUE(p && hero);
  // A tap moves the actor in map.player, so it must be set before tapping.
  map.player = hero;
  ASSERT_EQ(pool.GetUsedCount(), 1u);

  Tap(6, 0);
  ASSERT_EQ(scene->commands.size(), 1u);
  EXPECT_EQ(scene->commands[0].id, 0u);
  // The command carries the address as a CElement pointer; the cast makes both sides the same base
  // address.
  EXPECT_EQ(scene->commands[0].lParam, reinterpret_cast<LPARAM>(static_cast<CElement*>(p)));
  EXPECT_EQ(hero->GetTargetCell(), p->GetCell());
  EXPECT_GT(hero->GetPathLength(), 1);
  EXPECT_TRUE(hero->IsBusy());

  RunUntilIdle(hero);
  EXPECT_EQ(hero->GetCellIndex(), p->GetCell());
  EXPECT_EQ(Cell(6, 0).occupant, hero);
  // Entering the cell offers EV_PICKUP; the hero's TRUE answer is what hides the pickup and
  // returns it to the pool.
  EXPECT_EQ(hero->events, std::vector<int>({EV_PICKUP}));
  EXPECT_FALSE(p->IsPresent());
  EXPECT_FALSE(p->IsVisible());
  EXPECT_EQ(pool.GetUsedCount(), 0u);
  EXPECT_EQ(pool.GetFreeCount(), 2u);

  // The taken pickup's cell offers nothing the next time.
  ASSERT_TRUE(hero->WalkTo(7, 0));
  // The hero has to step off to (7, 0) first, because only a new entry calls OnEnter. That second
  // entry raises offers to 2, yet no second event reaches the hero.
  RunUntilIdle(hero);
  ASSERT_TRUE(hero->WalkTo(6, 0));
  RunUntilIdle(hero);
  EXPECT_EQ(hero->GetCellIndex(), 6);
  EXPECT_EQ(p->offers, 2);
  EXPECT_EQ(hero->events, std::vector<int>({EV_PICKUP}));
}

TEST_F(TileObjectTest, APickupTheActorRefusesStaysInPlay) {
  TestPickup* p = Place(6, 0);
  TestActor* hero = MakeActor(ACTOR_KIND_HERO, TRUE, DIRMODE_EIGHT, 8, 0);
  ASSERT_TRUE(p && hero);
  // OnTileEvent now returns FALSE for EV_PICKUP: the event is still recorded, but the pickup is
  // neither hidden nor given back.
  hero->takesPickups = false;
  ASSERT_TRUE(hero->WalkTo(6, 0));
  RunUntilIdle(hero);
  EXPECT_EQ(hero->events, std::vector<int>({EV_PICKUP}));
  EXPECT_TRUE(p->IsPresent());
  EXPECT_TRUE(p->IsVisible());
  EXPECT_EQ(pool.GetUsedCount(), 1u);
}

TEST_F(TileObjectTest, PresentObjectsBlockEveryoneButTheHeroHeadingForThem) {
  TestPickup* p = Place(5, 0);
  ASSERT_NE(p, nullptr);
  TestActor* hazard = MakeActor(ACTOR_KIND_ENEMY, FALSE, 0, 7, 0);
  TestActor* seeker = MakeActor(ACTOR_KIND_ENEMY, TRUE, DIRMODE_EIGHT, 5, 2);
  TestActor* passer = MakeActor(ACTOR_KIND_HERO, FALSE, 0, 4, 0);
  ASSERT_TRUE(hazard && seeker && passer);

  // The hazard walks up to the object and stops in front of it.
  ASSERT_TRUE(hazard->WalkTo(3, 0));
  RunUntilIdle(hazard);
  // One step takes it from column 7 to 6; the next would enter column 5, where the pickup stands.
  EXPECT_EQ(hazard->moves, std::vector<int>({DIR_LEFT}));
  EXPECT_EQ(hazard->GetCol(), 6);
  // A hazard with paths finds none into the object's cell.
  EXPECT_FALSE(seeker->WalkTo(5, 0));
  EXPECT_TRUE(seeker->moves.empty());
  // A hero heading elsewhere does not pass through it either.
  EXPECT_FALSE(passer->WalkTo(6, 0));
  EXPECT_TRUE(passer->moves.empty());
  // Asked for anything but walking, a present object says no.
  EXPECT_FALSE(p->CanEnter(passer, TILE_QUERY_APPROACH, 5, 4, 0));
  EXPECT_FALSE(p->CanEnter(passer, 3, 5, 4, 0));

  // Removed, its cell is free to walk through for anybody.
  EXPECT_TRUE(p->OnEvent(TILE_EV_REMOVE));
  EXPECT_FALSE(p->IsPresent());
  EXPECT_FALSE(p->IsVisible());
  EXPECT_EQ(pool.GetUsedCount(), 0u);
  // Removal opens the cell for walking only; an approach query is still refused.
  EXPECT_FALSE(p->CanEnter(passer, TILE_QUERY_APPROACH, 5, 4, 0));

  // The passer goes first because it stands at (4, 0) on the hazard's row, and a floor cell
  // refuses a second actor that may not share. Its route (5, 0), (5, 1), (6, 1) crosses the
  // removed pickup's cell and leaves row 0 clear.
  ASSERT_TRUE(passer->WalkTo(6, 1));
  RunUntilIdle(passer);
  EXPECT_EQ(passer->moves, std::vector<int>({DIR_RIGHT, DIR_DOWN, DIR_RIGHT}));
  ASSERT_TRUE(hazard->WalkTo(3, 0));
  RunUntilIdle(hazard);
  EXPECT_EQ(hazard->GetCol(), 3);
  // The leading 6 is from the blocked walk earlier; the second walk adds 5, 4 and 3.
  EXPECT_EQ(hazard->arrivals, std::vector<int>({6, 5, 4, 3}));
  EXPECT_TRUE(seeker->WalkTo(5, 0));
  RunUntilIdle(seeker);
  EXPECT_EQ(seeker->GetCellIndex(), 5);
  EXPECT_TRUE(hazard->events.empty()) << "nothing is offered by a removed pickup";
}

TEST_F(TileObjectTest, TheHighlightFollowsTheStylusAndAHiddenObjectChangesNothing) {
  TestPickup* p = Place(6, 0);
  TestActor* hero = MakeActor(ACTOR_KIND_HERO, TRUE, DIRMODE_EIGHT, 8, 3);
  ASSERT_TRUE(p && hero);
  map.player = hero;
  const DWORD normal = PixelAt(6, 0);
  // Placing has already counted one unhighlight, so the check below looks for a rise of one.
  const int unhighlightsBefore = p->unhighlights;

  const POINT on = ScreenPoint(CellView(6, 0).x, CellView(6, 0).y);
  const POINT off = ScreenPoint(CellView(0, 7).x, CellView(0, 7).y);
  vt::headless::PointerDown(on.x, on.y);
  Run(20);
  EXPECT_EQ(p->highlights, 1);
  const DWORD lit = PixelAt(6, 0);
  EXPECT_NE(lit, normal);
  vt::headless::PointerMove(off.x, off.y);
  Run(20);
  EXPECT_EQ(p->unhighlights, unhighlightsBefore + 1);
  EXPECT_EQ(PixelAt(6, 0), normal);
  // A click needs both press and release on the object; this release is over (0, 7), so no command
  // is sent and the hero stays put.
  vt::headless::PointerUp(off.x, off.y);
  Run(20);
  EXPECT_TRUE(scene->commands.empty()) << "released off the object: no click";
  EXPECT_FALSE(hero->IsBusy());

  // Hidden, the object neither lights up nor answers a tap.
  ASSERT_TRUE(p->OnEvent(TILE_EV_REMOVE));
  // Taken after the removal, so whatever the removal itself adds to the counters is left out of
  // the comparison.
  const int highlights = p->highlights, unhighlights = p->unhighlights;
  vt::headless::PointerDown(on.x, on.y);
  Run(20);
  vt::headless::PointerUp(on.x, on.y);
  Run(20);
  // Direct calls test the object's own guard, even if the hidden element no longer receives
  // pointer input.
  p->OnBrowse(TRUE);
  p->OnBrowse(FALSE);
  EXPECT_EQ(p->highlights, highlights);
  EXPECT_EQ(p->unhighlights, unhighlights);
  EXPECT_FALSE(p->IsVisible());
  EXPECT_TRUE(scene->commands.empty());
  EXPECT_TRUE(hero->moves.empty());
}

TEST_F(TileObjectTest, ATapWithoutAPlayerActorOnlyClicks) {
  TestPickup* p = Place(6, 0);
  TestActor* other = MakeActor(ACTOR_KIND_HERO, TRUE, DIRMODE_EIGHT, 8, 3);
  ASSERT_TRUE(p && other);
  map.player = nullptr;
  Tap(6, 0);
  ASSERT_EQ(scene->commands.size(), 1u);
  EXPECT_EQ(scene->commands[0].lParam, reinterpret_cast<LPARAM>(static_cast<CElement*>(p)));
  // One cell takes about 80 ms to walk, so 200 ms would reveal a walk started by mistake.
  Run(200);
  EXPECT_TRUE(other->moves.empty());
  EXPECT_TRUE(p->IsPresent());
  // Nor does a tap need a map at all.
  pTileMap = nullptr;
  p->OnClick();
  Run(20);
  EXPECT_EQ(scene->commands.size(), 2u);
  // Put back so that TearDown closes the title with the map still set, as in the other tests.
  pTileMap = &map;
}

}  // namespace
}  // namespace tiles_f
