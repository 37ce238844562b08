// Tile actors on the small test map: direct and path walking, approaching
// and acting, each move a one-cell animation that calls back on the virtual
// clock.
#include "tile_fixture.h"

namespace tiles_f {
namespace {

class TileActorTest : public TileTest {
 protected:
  void SetUp() override {
    TileTest::SetUp();
    ASSERT_TRUE(LoadMap(art.smallMap, 8));
  }

  // A still marker picture on a cell's centre, the target of an approach.
  CEDrawSprite* MakeTarget(int col, int row) {
    const POINT p = CellView(col, row);
    return static_cast<CEDrawSprite*>(
        CElement::Create(new CEDrawSprite(scene->GetRoot(), art.marker, p.x, p.y, 10, 0, EF_SCROLLABLE)));
  }

  int Index(int col, int row) const { return row * map.width + col; }
};

TEST_F(TileActorTest, BlockingCallbackAsksTheCellAndBothSidesOfADiagonal) {
  TestActor* hero = MakeActor(ACTOR_KIND_HERO, TRUE, DIRMODE_EIGHT, 0, 0);
  TestActor* enemy = MakeActor(ACTOR_KIND_ENEMY, TRUE, DIRMODE_EIGHT, 0, 7);
  ASSERT_TRUE(hero && enemy);
  struct Case {
    const char* what;
    TestActor* actor;
    int x0, y0, x1, y1, dir;
    BOOL blocked;
  } cases[] = {
      {"floor to the right", hero, 1, 0, 2, 0, DIR_RIGHT, FALSE},
      {"into a wall", hero, 1, 1, 2, 1, DIR_RIGHT, TRUE},
      {"diagonal with a wall on its right side", hero, 4, 3, 5, 2, DIR_UPRIGHT, TRUE},
      {"diagonal with a wall on its upper side", hero, 5, 4, 4, 3, DIR_UPLEFT, TRUE},
      {"diagonal over free cells", hero, 3, 2, 4, 1, DIR_UPRIGHT, FALSE},
      {"the door lets the hero in", hero, 2, 6, 3, 6, DIR_RIGHT, FALSE},
      {"the door keeps an enemy out", enemy, 2, 6, 3, 6, DIR_RIGHT, TRUE},
      {"a diagonal beside the door, enemy", enemy, 2, 5, 3, 6, DIR_DOWNRIGHT, TRUE},
      {"a negative direction", hero, 1, 0, 2, 0, -1, TRUE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TileBlockingCallback(c.x0, c.y0, c.x1, c.y1, c.dir, c.actor), c.blocked) << c.what;
}

TEST_F(TileActorTest, EightDirectionActorBlockedDiagonallyWalksTheFreeSideAndArrivesInTwoSteps) {
  TestActor* a = MakeActor(ACTOR_KIND_ENEMY, FALSE, DIRMODE_EIGHT, 4, 3);
  ASSERT_NE(a, nullptr);
  // Up-right of (4, 3) is free, but the wall at (5, 3) closes the corner.
  EXPECT_TRUE(a->WalkTo(5, 2));
  EXPECT_TRUE(a->IsBusy());
  EXPECT_EQ(a->moves, std::vector<int>({DIR_UP}));
  EXPECT_EQ(Cell(4, 3).occupant, nullptr);
  EXPECT_EQ(Cell(4, 2).occupant, a);
  RunUntilIdle(a);
  EXPECT_EQ(a->moves, std::vector<int>({DIR_UP, DIR_RIGHT}));
  EXPECT_EQ(a->arrivals, std::vector<int>({Index(4, 2), Index(5, 2)}));
  EXPECT_EQ(a->GetCol(), 5);
  EXPECT_EQ(a->GetRow(), 2);
  EXPECT_EQ(Cell(5, 2).occupant, a);
  EXPECT_EQ(Cell(4, 2).occupant, nullptr);
  // The sprite stands on the target cell's centre, showing its standing pose.
  const POINT p = CellView(5, 2);
  EXPECT_EQ(a->GetPosition()->x, p.x);
  EXPECT_EQ(a->GetPosition()->y, p.y);
  EXPECT_FALSE(a->IsBusy());
  EXPECT_EQ(a->standing.back(), DIR_RIGHT);
}

TEST_F(TileActorTest, EightDirectionActorBlockedOnBothSidesStandsAndShowsItsStandingPose) {
  TestActor* a = MakeActor(ACTOR_KIND_ENEMY, FALSE, DIRMODE_EIGHT, 5, 4, DIR_LEFT);
  ASSERT_NE(a, nullptr);
  const size_t before = a->standing.size();
  // Up-left is free, but (5, 3) above and (4, 4) to the left are walls.
  EXPECT_FALSE(a->WalkTo(4, 3));
  EXPECT_FALSE(a->IsBusy());
  EXPECT_TRUE(a->moves.empty());
  ASSERT_EQ(a->standing.size(), before + 1);
  EXPECT_EQ(a->standing.back(), DIR_LEFT);
  Run(300);
  EXPECT_TRUE(a->moves.empty());
  EXPECT_EQ(Cell(5, 4).occupant, a);
}

TEST_F(TileActorTest, FourDirectionActorTakesTheLargerDifferenceFirst) {
  TestActor* a = MakeActor(ACTOR_KIND_ENEMY, FALSE, 0, 2, 3);
  TestActor* b = MakeActor(ACTOR_KIND_ENEMY, FALSE, 0, 8, 6);
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(a->WalkTo(0, 2));  // two left and one up: left first
  EXPECT_TRUE(b->WalkTo(7, 5));  // one and one: vertical first
  RunUntilIdle(a);
  RunUntilIdle(b);
  EXPECT_EQ(a->moves, std::vector<int>({DIR_LEFT, DIR_UP, DIR_LEFT}));
  EXPECT_EQ(b->moves, std::vector<int>({DIR_UP, DIR_LEFT}));
}

TEST_F(TileActorTest, PathAnswerAbove259IsRefusedAndNothingMoves) {
  ASSERT_TRUE(LoadMap(art.corridorMap, 4));
  TestActor* a = MakeActor(ACTOR_KIND_HERO, TRUE, 0, 0, 0);
  ASSERT_NE(a, nullptr);
  // The only way to (14, 12) has 260 entries; to (13, 12) 259.
  CPathFinder probe(40, 13, 4);
  probe.SetBlockedCallback(TileBlockingCallback, a);
  ASSERT_EQ(probe.FindPath(0, 0, 14, 12), 260);

  EXPECT_FALSE(a->FindPathTo(14, 12));
  EXPECT_EQ(a->GetPathLength(), 0);
  EXPECT_FALSE(a->WalkTo(14, 12));
  Run(300);
  EXPECT_TRUE(a->moves.empty());
  EXPECT_FALSE(a->IsBusy());
  EXPECT_EQ(Cell(0, 0).occupant, a);

  EXPECT_TRUE(a->WalkTo(13, 12));
  EXPECT_EQ(a->GetPathLength(), 259);
  EXPECT_EQ(a->moves, std::vector<int>({DIR_RIGHT}));
  EXPECT_EQ(a->GetPathCells()[258], 12 * 40 + 13);
}

TEST_F(TileActorTest, ARefusedPathLeavesNoOldPathToFollow) {
  TestActor* a = MakeActor(ACTOR_KIND_HERO, TRUE, DIRMODE_EIGHT, 0, 0);
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(a->WalkTo(0, 3));  // three steps down
  EXPECT_EQ(a->moves.size(), 1u);
  // While the first step runs, a new target that no path reaches: a wall.
  EXPECT_FALSE(a->WalkTo(2, 1));
  RunUntilIdle(a);
  EXPECT_EQ(a->moves.size(), 1u) << "the old path must not go on";
  EXPECT_EQ(a->GetRow(), 1);
}

TEST_F(TileActorTest, WalkingIsAChainOfBusyOneCellAnimations) {
  TestActor* a = MakeActor(ACTOR_KIND_HERO, TRUE, DIRMODE_EIGHT, 1, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->WalkTo(2, 2));  // around the wall at (2, 1)
  EXPECT_TRUE(a->IsBusy());
  EXPECT_TRUE(a->InQueue());
  const int length = a->GetPathLength();
  ASSERT_GE(length, 2);
  // Half way through the first animation nothing has arrived yet.
  Run(40);
  EXPECT_TRUE(a->arrivals.empty());
  EXPECT_TRUE(a->IsBusy());
  RunUntilIdle(a);
  ASSERT_EQ(a->arrivals.size(), size_t(length));
  for (BOOL busy : a->busyAtArrival) EXPECT_TRUE(busy) << "busy while each step animates";
  // Every cell the actor came into was told so.
  EXPECT_EQ(floor.entered.size(), size_t(length));
  for (CTileActor* e : floor.entered) EXPECT_EQ(e, a);
  EXPECT_EQ(a->arrivals.back(), Index(2, 2));
  EXPECT_EQ(Cell(2, 2).occupant, a);
  EXPECT_EQ(a->GetFacing(), a->moves.back());
  EXPECT_EQ(a->standing.back(), a->moves.back());
  EXPECT_FALSE(a->IsBusy());

  // Leaving play frees the cell.
  a->SetBusy(TRUE);
  EXPECT_TRUE(a->OnTileEvent(TILE_EV_REMOVE));
  EXPECT_FALSE(a->IsBusy());
  EXPECT_EQ(Cell(2, 2).occupant, nullptr);
  EXPECT_FALSE(a->CTileActor::OnTileEvent(EV_PICKUP));
}

TEST_F(TileActorTest, ActingIsAChainThatKeepsTheFacing) {
  TestActor* a = MakeActor(ACTOR_KIND_HERO, FALSE, DIRMODE_EIGHT, 7, 5);
  CEDrawSprite* target = MakeTarget(8, 6);
  ASSERT_TRUE(a && target);
  // Exactly diagonal and near: it acts at once.
  EXPECT_TRUE(a->Approach(target));
  EXPECT_EQ(a->acts, std::vector<int>({DIR_DOWNRIGHT}));
  EXPECT_TRUE(a->IsBusy());
  EXPECT_EQ(a->GetTargetObject(), nullptr);
  // While it acts a new approach is only remembered.
  EXPECT_FALSE(a->Approach(target));
  EXPECT_EQ(a->GetTargetObject(), target);
  Run(150);
  // The act ended and the remembered approach acted again.
  EXPECT_EQ(a->actionsDone, 1);
  EXPECT_EQ(a->busyAtActionDone, std::vector<BOOL>({TRUE}));
  EXPECT_EQ(a->acts, std::vector<int>({DIR_DOWNRIGHT, DIR_DOWNRIGHT}));
  RunUntilIdle(a);
  EXPECT_EQ(a->actionsDone, 2);
  EXPECT_FALSE(a->IsBusy());
  EXPECT_EQ(a->GetFacing(), DIR_DOWNRIGHT);
  EXPECT_EQ(a->standing.back(), DIR_DOWNRIGHT);
  EXPECT_TRUE(a->moves.empty());
  EXPECT_EQ(Cell(7, 5).occupant, a);
}

TEST_F(TileActorTest, ApproachingAnObjectInItsOwnCellDropsTheTarget) {
  TestActor* a = MakeActor(ACTOR_KIND_HERO, FALSE, DIRMODE_EIGHT, 7, 5, DIR_UP);
  CEDrawSprite* target = MakeTarget(7, 5);
  ASSERT_TRUE(a && target);
  const size_t before = a->standing.size();
  EXPECT_FALSE(a->Approach(target));
  EXPECT_EQ(a->GetTargetObject(), nullptr);
  EXPECT_FALSE(a->IsBusy());
  EXPECT_EQ(a->standing.size(), before + 1);
  EXPECT_EQ(a->standing.back(), DIR_UP);
  Run(300);
  EXPECT_TRUE(a->moves.empty());
  EXPECT_TRUE(a->acts.empty());
}

TEST_F(TileActorTest, AnObjectOffTheExactDiagonalIsWalkedTowardNotActedOn) {
  TestActor* a = MakeActor(ACTOR_KIND_HERO, FALSE, DIRMODE_EIGHT, 7, 5);
  CEDrawSprite* target = MakeTarget(8, 7);  // differences 1 and 2
  ASSERT_TRUE(a && target);
  a->reach = 2;  // near enough to act from here, were it on the diagonal
  EXPECT_FALSE(a->Approach(target));
  EXPECT_TRUE(a->acts.empty());
  EXPECT_EQ(a->moves, std::vector<int>({DIR_DOWNRIGHT}));
  RunUntilIdle(a);
  // From (8, 6) the object is straight below: there it acts.
  EXPECT_EQ(a->arrivals, std::vector<int>({Index(8, 6)}));
  EXPECT_EQ(a->acts, std::vector<int>({DIR_DOWN}));
  EXPECT_EQ(a->actionsDone, 1);
  EXPECT_EQ(a->GetFacing(), DIR_DOWN);
}

TEST_F(TileActorTest, TargetsOutsideTheMapAreRefusedAndNoStepCrossesTheEdge) {
  // Cells that would let anybody in: only the map's edge stops a step.
  OpenTile open;
  for (MAPCELL& c : cells) c.tile = &open;
  TestActor* direct = MakeActor(ACTOR_KIND_ENEMY, FALSE, 0, 9, 3);
  TestActor* path = MakeActor(ACTOR_KIND_HERO, TRUE, 0, 0, 0);
  ASSERT_TRUE(direct && path);
  EXPECT_FALSE(direct->WalkTo(10, 3));
  EXPECT_FALSE(direct->WalkTo(9, -1));
  EXPECT_FALSE(direct->WalkToCell(map.width * map.height));
  EXPECT_FALSE(direct->WalkToCell(-1));
  EXPECT_FALSE(path->WalkTo(-1, 0));
  EXPECT_FALSE(path->WalkToCell(80));
  // A move past the last column does not wrap into the next row.
  EXPECT_FALSE(MoveActor(&open, direct, DIR_RIGHT));
  EXPECT_FALSE(MoveActor(&open, direct, 9));
  Run(200);
  EXPECT_TRUE(direct->moves.empty());
  EXPECT_TRUE(path->moves.empty());
  EXPECT_EQ(direct->GetCellIndex(), Index(9, 3));
  EXPECT_EQ(Cell(9, 3).occupant, direct);
  EXPECT_EQ(Cell(0, 4).occupant, nullptr);
  EXPECT_FALSE(direct->PlaceAt(10, 3, DIR_DOWN));
  // The first cell of the next row is a fair target: it lies left of here.
  EXPECT_TRUE(direct->WalkToCell(Index(0, 4)));
  EXPECT_EQ(direct->moves, std::vector<int>({DIR_LEFT}));
}

TEST_F(TileActorTest, ScriptCallbacksReachOnlyTileActors) {
  CEDrawSprite* still = MakeTarget(0, 0);
  ASSERT_NE(still, nullptr);
  auto* plain = static_cast<CESprite*>(CElement::Create(new CESprite(scene->GetRoot(), art.marker, 0, 0, 5, 0, 0)));
  ASSERT_NE(plain, nullptr);
  ActorStepDone(plain, 0, 0);  // a sprite that is no actor: nothing happens
  ActorActionDone(nullptr, 0, 0);
  TestActor* a = MakeActor(ACTOR_KIND_HERO, FALSE, 0, 3, 3);
  ASSERT_NE(a, nullptr);
  ActorStepDone(a, 0, 0);
  EXPECT_EQ(a->arrivals.size(), 1u);
  ActorActionDone(a, 0, 0);
  EXPECT_EQ(a->actionsDone, 1);
}

TEST_F(TileActorTest, PlacingAndApproachingGoThroughTheScrollView) {
  // A view smaller than the map, scrolled to the map's bottom-right corner.
  const SCROLLSETUP setup = {80, 64, 20, 16, 4, 4};
  view.Configure(&setup);
  view.SetWorldRect(&map.bounds);
  view.ScrollTo(1000, 1000);
  POINT offset;
  view.GetScrollPos(&offset);
  ASSERT_EQ(offset.x, 40);
  ASSERT_EQ(offset.y, 32);
  TestActor* a = MakeActor(ACTOR_KIND_HERO, FALSE, DIRMODE_EIGHT, 9, 7);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetPosition()->x, 72 - 40);
  EXPECT_EQ(a->GetPosition()->y, 56 - 32);
  CEDrawSprite* target = MakeTarget(8, 7);
  ASSERT_NE(target, nullptr);
  EXPECT_TRUE(a->Approach(target));
  EXPECT_EQ(a->acts, std::vector<int>({DIR_LEFT}));
}

}  // namespace
}  // namespace tiles_f
