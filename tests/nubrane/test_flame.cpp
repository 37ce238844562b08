// Roaming flames on real levels: where they head, how they walk, what they
// meet (the hero, furniture, a spilled cooler) and how the pointer changes
// their look.
#include <algorithm>

#include "test_hero_fixture.h"

namespace nubrane_test {
namespace {

class FlameTest : public HeroTest {
 protected:
  // A flame standing on (col, row) as the occupant of its cell, not moving
  // until Step.
  CFlame* StillFlame(int col, int row, int heading = CFlame::kNoHeading) {
    CFlame* f = PutFlame(col, row);
    if (!f) return nullptr;
    f->SetCell(col, row);
    f->SetHeading(heading);
    return f;
  }
};

// A room of 7 x 6 cells, the hero in its top-left corner.
std::vector<std::string> kFlameRoom() {
  return {"XXXXXXX",  //
          "XH....X",  //
          "X.....X",  //
          "X.....X",  //
          "X.....X",  //
          "XXXXXXX"};
}

// Counts the walk questions a cell is asked, refusing every one.
class CountingWall : public CTile {
 public:
  BOOL CanEnter(CTileActor*, int query, int, int, int) override {
    walks += query == TILE_QUERY_WALK;
    return FALSE;
  }
  int walks = 0;
};

// ---- where a flame heads ----

TEST_F(FlameTest, TheNearestTargetOnTheFourLinesSetsTheHeading) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    int col, row;      // the flame
    int heading;       // before the step
    int expected;      // after it
  } cases[] = {
      {"furniture three above, the hero one right: right",
       {"XXXXXXX",  //
        "X..D..X",  //
        "X.....X",  //
        "X.....X",  //
        "X...H.X",  //
        "X.....X",  //
        "XXXXXXX"},
       3, 4, CFlame::kNoHeading, DIR_RIGHT},
      {"furniture one above, the hero one below: the earlier line, up",
       {"XXXXXXX",  //
        "X.....X",  //
        "X..F..X",  //
        "X.....X",  //
        "X..H..X",  //
        "X.....X",  //
        "XXXXXXX"},
       3, 3, CFlame::kNoHeading, DIR_UP},
      {"a wall hides the desk on the row: the heading kept",
       {"XXXXXXX",  //
        "X.....X",  //
        "X.#.D.X",  //
        "X.....X",  //
        "X.....X",  //
        "XH....X",  //
        "XXXXXXX"},
       1, 2, DIR_DOWN, DIR_DOWN},
      {"nothing in sight: the heading kept",
       {"XXXXXXX",  //
        "XH....X",  //
        "X.....X",  //
        "X.....X",  //
        "X.....X",  //
        "X.....X",  //
        "XXXXXXX"},
       2, 3, DIR_RIGHT, DIR_RIGHT},
      {"a basket below beats the hero further down",
       {"XXXXXXX",  //
        "X.....X",  //
        "X.....X",  //
        "X.....X",  //
        "X.B...X",  //
        "X.H...X",  //
        "XXXXXXX"},
       2, 2, DIR_LEFT, DIR_DOWN},
  };
  for (const Case& c : cases) {
    Play(c.rows);
    CFlame* f = StillFlame(c.col, c.row, c.heading);
    ASSERT_NE(f, nullptr) << c.what;
    EXPECT_TRUE(f->Step()) << c.what;
    EXPECT_EQ(f->GetHeading(), c.expected) << c.what;
    EXPECT_EQ(f->GetFacing(), c.expected) << c.what;
    int dc = 0, dr = 0;
    GetDirectionOffset(c.expected, &dc, &dr);
    EXPECT_EQ(f->GetCol(), c.col + dc) << c.what;
    EXPECT_EQ(f->GetRow(), c.row + dr) << c.what;
  }
}

TEST_F(FlameTest, AFlameKeepsWalkingOneWayUntilItIsBlocked) {
  Play({"XXXXXXXX",  //
        "X.....HX",  //
        "X......X",  //
        "X......X",  //
        "XXXXXXXX"});
  CFlame* f = StillFlame(1, 3, DIR_RIGHT);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->Step());
  RunTicks(7000);  // four moves begun, 2 s each
  EXPECT_EQ(f->GetRow(), 3);
  EXPECT_EQ(f->GetCol(), 5);
  EXPECT_EQ(f->GetHeading(), DIR_RIGHT);
  // At the wall it turns at random.
  RunTicks(2500);
  EXPECT_NE(f->GetHeading(), DIR_RIGHT);
}

TEST_F(FlameTest, ABlockedFlameTriesTenHeadingsThenIdlesOnceAndTriesAgain) {
  Play({"XXXXXXX",  //
        "XH....X",  //
        "X.....X",  //
        "X.....X",  //
        "X.....X",  //
        "XXXXXXX"});
  // Closed in on all eight sides by cells that refuse and count.
  CountingWall walls[8];
  for (int d = 0; d < 8; d++) {
    int dc = 0, dr = 0;
    GetDirectionOffset(d, &dc, &dr);
    Cell(3 + dc, 3 + dr)->tile = &walls[d];
  }
  CFlame* f = StillFlame(3, 3, DIR_RIGHT);
  ASSERT_NE(f, nullptr);
  auto asked = [&walls] {
    int n = 0;
    for (const CountingWall& w : walls) n += w.walks;
    return n;
  };
  EXPECT_FALSE(f->Step());
  // Four looks (one per line), then ten tries of one question each (two for
  // a diagonal, whose sides both refuse).
  EXPECT_GE(asked(), 4 + 10);
  EXPECT_LE(asked(), 4 + 20);
  EXPECT_EQ(f->GetHeading(), CFlame::kNoHeading);
  EXPECT_FALSE(f->IsBusy());
  EXPECT_TRUE(f->InQueue()) << "one idle animation";
  EXPECT_EQ(f->GetRange()->base, 0x0082);
  const int first = asked();
  Run(1100);  // the idle ends and the flame tries again
  EXPECT_GT(asked(), first);
  EXPECT_EQ(f->GetCol(), 3);
  EXPECT_EQ(f->GetRow(), 3);
  // The map's own tiles back before the walls go.
  for (int d = 0; d < 8; d++) {
    int dc = 0, dr = 0;
    GetDirectionOffset(d, &dc, &dr);
    Cell(3 + dc, 3 + dr)->tile = gNubrane.floorTile;
  }
}

TEST_F(FlameTest, AFlameInTheTopRowHeadingUpChoosesAnotherHeading) {
  Play({"......",  //
        "......",  //
        "......",  //
        "H.....",  //
        ".....X"});
  for (int seed = 1; seed <= 5; seed++) {
    std::srand(unsigned(seed));
    CFlame* f = StillFlame(3, 0, DIR_UP);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->Step()) << "seed " << seed;
    EXPECT_NE(f->GetHeading(), DIR_UP) << "seed " << seed;
    EXPECT_EQ(f->GetRow() <= 1, true) << "seed " << seed;
    f->OnTileEvent(TILE_EV_REMOVE);
  }
}

TEST_F(FlameTest, OneTileTakesTwoSecondsInEightSteps) {
  Play({"XXXXXXX",  //
        "X....HX",  //
        "X.....X",  //
        "X.....X",  //
        "XXXXXXX"});
  CFlame* f = StillFlame(1, 3, DIR_RIGHT);
  ASSERT_NE(f, nullptr);
  const int x0 = Draw(f)->GetPosition()->x;
  const int tw = gNubrane.tileWidth;
  ASSERT_TRUE(f->Step());
  const DWORD start = GetTickCount();
  std::vector<int> xs;
  DWORD reached = 0;
  while (GetTickCount() - start < 2300) {
    Run(1, 1);
    const int x = Draw(f)->GetPosition()->x;
    if (x != (xs.empty() ? x0 : xs.back()) && x <= x0 + tw) xs.push_back(x);
    if (x == x0 + tw && !reached) reached = GetTickCount() - start;
  }
  ASSERT_EQ(xs.size(), 8u);
  for (size_t i = 0; i < xs.size(); i++) EXPECT_EQ(xs[i], x0 + int(i + 1) * tw / 8);
  EXPECT_GE(reached, 1750u);
  EXPECT_LE(reached, 2050u);
}

// ---- what a flame meets ----

TEST_F(FlameTest, OnlyTheHeroStepsIntoAFlamesCell) {
  Play(kFlameRoom());
  CFlame* f = StillFlame(3, 2);
  StandInActor* enemy = MakeActor(ACTOR_KIND_ENEMY, 5, 3);
  ASSERT_TRUE(f && enemy);
  EXPECT_TRUE(f->CanShareCell(hero));
  EXPECT_FALSE(f->CanShareCell(enemy));
  EXPECT_FALSE(f->CanShareCell(nullptr));
  CTile* floor = Cell(3, 2)->tile;
  EXPECT_TRUE(floor->CanEnter(hero, TILE_QUERY_WALK, Index(3, 2), Index(2, 2), 0));
  EXPECT_FALSE(floor->CanEnter(enemy, TILE_QUERY_WALK, Index(3, 2), Index(4, 2), 0));
  EXPECT_TRUE(f->IsKind(ACTOR_KIND_ENEMY));
  EXPECT_FALSE(f->IsKind(ACTOR_KIND_HERO));
}

TEST_F(FlameTest, ThePointerSwapsTheFrameRangeAndBack) {
  Play(kFlameRoom());
  CFlame* f = StillFlame(3, 2);
  ASSERT_NE(f, nullptr);
  f->OnBrowse(TRUE);
  EXPECT_TRUE(f->IsBrowsed());
  EXPECT_EQ(f->GetRange()->base, 0x0088);
  EXPECT_EQ(f->GetRange()->first, 0x000E);
  EXPECT_EQ(f->GetRange()->last, 0x0011);
  // A move made while browsed keeps the browsed frames.
  f->OnMove(DIR_RIGHT);
  EXPECT_EQ(f->GetRangeRecord().dibRange.base, 0x0088);
  EXPECT_EQ(f->GetRangeRecord().dibRange.first, 14);
  EXPECT_EQ(f->GetRangeRecord().dibRange.last, 17);
  EXPECT_EQ(f->GetMoveRecord().move.x, gNubrane.tileWidth);
  EXPECT_EQ(f->GetMoveRecord().move.y, 0);
  EXPECT_EQ(f->GetMoveRecord().move.n, UINT(gNubrane.tileHeight / 8));
  f->OnBrowse(FALSE);
  EXPECT_FALSE(f->IsBrowsed());
  EXPECT_EQ(f->GetRange()->base, 0x0082);
  EXPECT_EQ(f->GetRange()->first, 0x0006);
  EXPECT_EQ(f->GetRange()->last, 0x0009);
  // Each flame has records of its own.
  CFlame* g = StillFlame(1, 3);
  ASSERT_NE(g, nullptr);
  EXPECT_NE(f->GetMoveScript()->GetAt(2), g->GetMoveScript()->GetAt(2));
  EXPECT_EQ(f->GetMoveScript()->GetAt(0), g->GetMoveScript()->GetAt(0));
}

TEST_F(FlameTest, UnburntFurnitureReachedIsLitButNotWhileFifteenBurn) {
  for (bool full : {false, true}) {
    Play({"XXXXXXX",  //
          "XH....X",  //
          "X.....X",  //
          "X..B..X",  //
          "X.....X",  //
          "XXXXXXX"});
    CFurniture* basket = PieceAt(gNubrane.baskets, 3, 3);
    ASSERT_NE(basket, nullptr);
    if (full) gNubrane.burning = kMaxBurning;
    const int before = gNubrane.burning;
    CFlame* f = StillFlame(2, 3);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->Step());
    EXPECT_EQ(f->GetHeading(), DIR_RIGHT) << "it heads for the basket";
    Run(2100);
    EXPECT_GE(f->GetCol(), 3);
    EXPECT_EQ(basket->IsBurning(), !full) << (full ? "fifteen burn" : "lit");
    EXPECT_EQ(gNubrane.burning, full ? before : before + 1);
  }
}

TEST_F(FlameTest, ASpilledCoolerPutsAFlameOutWithoutPointsUntilItIsUsedUp) {
  for (int used : {0, 11}) {
    Play({"XXXXXXX",  //
          "XH....X",  //
          "X.....X",  //
          "X..C..X",  //
          "X.....X",  //
          "XXXXXXX"});
    ASSERT_EQ(gNubrane.coolers->GetUsedCount(), 1u);
    auto* cooler = static_cast<CWaterCooler*>(gNubrane.coolers->GetUsed(0));
    cooler->OnEnter(hero);  // spilled
    Run(1200);
    ASSERT_TRUE(cooler->GetWaterSprite()->IsVisible());
    for (int i = 0; i < used; i++) cooler->UseOnce();
    CFlame* f = StillFlame(2, 3, DIR_RIGHT);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->Step());
    Run(2100);
    if (used == 0) {
      EXPECT_FALSE(f->IsAlive()) << "a fresh puddle";
      EXPECT_EQ(cooler->GetUses(), 1);
    } else {
      EXPECT_TRUE(f->IsAlive()) << "a puddle used eleven times";
    }
    EXPECT_EQ(Score(), 0);
  }
}

TEST_F(FlameTest, TheJetPutsOutAFlameItTouchesForFiftyPointsAndNotOneItMisses) {
  Play(kFlameRoom());
  CFlame* touched = StillFlame(3, 2);
  CFlame* missed = StillFlame(1, 4);
  ASSERT_TRUE(touched && missed);
  // Facing the first flame from the hero's cell, two to its left.
  ASSERT_TRUE(hero->PlaceAt(1, 2, DIR_RIGHT));
  ASSERT_TRUE(spray->Start(DIR_RIGHT));
  Run(600);
  EXPECT_FALSE(touched->IsAlive());
  EXPECT_TRUE(missed->IsAlive());
  EXPECT_EQ(Score(), kFlamePoints);
  EXPECT_EQ(gNubrane.flames->GetUsedCount(), 1u);
  EXPECT_EQ(gNubrane.flames->GetUsed(0), missed);
  // The dead flame left the jet and its cell.
  EXPECT_EQ(Cell(3, 2)->occupant, nullptr);
  const CQuickPtrArray& clients = spray->GetClients();
  for (UINT i = 0; i < clients.GetCount(); i++)
    EXPECT_NE(clients.GetAt(i), static_cast<CClientConnector*>(touched));
}

// A reset between levels takes back every flame in play, walking or still:
// each dies (off the jet, out of its cell, hidden after its death) and the
// pool is whole again.
TEST_F(FlameTest, AResetTakesBackEveryFlameInPlay) {
  Play({"XXXXXXXXXX",  //
        "XH.......X",  //
        "X........X",  //
        "X........X",  //
        "X........X",  //
        "XXXXXXXXXX"});
  std::vector<CFlame*> flames;
  for (int i = 0; i < 8; i++) {
    CFlame* f = StillFlame(1 + i, 3 + i % 2);
    ASSERT_NE(f, nullptr) << i;
    if (i % 2) f->Step();  // every other one walking
    flames.push_back(f);
  }
  Run(500);
  ASSERT_EQ(InPlay(gNubrane.flames), 8u);
  ResetLevel();
  EXPECT_EQ(InPlay(gNubrane.flames), 0u);
  EXPECT_EQ(gNubrane.flames->GetFreeCount(), UINT(POOL_FLAMES));
  EXPECT_EQ(spray->GetClients().GetCount(), 0u) << "no flame listens to the jet";
  for (size_t i = 0; i < flames.size(); i++) EXPECT_FALSE(flames[i]->IsAlive()) << i;
  RunTicks(3000);
  EXPECT_EQ(InPlay(gNubrane.flames), 0u);
  for (size_t i = 0; i < flames.size(); i++) EXPECT_FALSE(flames[i]->IsVisible()) << i;
  for (int c = 0; c < pTileMap->width * pTileMap->height; c++) {
    CTileActor* a = GetMapCellAt(c)->occupant;
    EXPECT_TRUE(a == nullptr || a == hero) << "cell " << c;
  }
}

}  // namespace
}  // namespace nubrane_test
