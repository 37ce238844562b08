// Enemies and the level items on the real scene, headless: asking for an
// item on its cell, carrying it (blinking), dropping it on some cell
// changes, throwing it at a runner beside it by difficulty and level.
#include <telbor/connector.h>

#include <cstdlib>
#include <utility>

#include "collectible.h"
#include "enemy_fixture.h"
#include "hole.h"

namespace merrivane_scene_test {
namespace {

class MerrivaneEnemyItemTest : public MerrivaneFigureTest {};

// Counts the asks an enemy broadcasts.
class AskCounter : public CClientConnector {
 public:
  void OnAdvise(CServerConnector*, int msg, WPARAM, LPARAM) override {
    if (msg == MSG_ENEMY_WANTS_ITEM) asks++;
  }
  int asks = 0;
};

// On a cell that holds an item an enemy that carries nothing asks for it on
// a drawn frame whose draw of rand() % 100 is below 41 (both sides of the
// bound); a carrier never asks.
TEST_F(MerrivaneEnemyItemTest, OnAnItemsCellItAsksBelow41Of100Draws) {
  ASSERT_TRUE(Play(Rows({{13, "..E..............R.."}})));
  ASSERT_TRUE(RunToEnemies(1));
  CEnemy* e = Enemy(0);
  AskCounter counter;
  e->SetAdvise(&counter);
  Board()->ChangeFlags(e->GetCell(), CELL_ITEM, TRUE);
  for (const auto& [draw, asks] : {std::pair{0, true}, std::pair{40, true}, std::pair{41, false}, std::pair{99, false}}) {
    counter.asks = 0;
    SeedDrawOf(100, draw);
    e->OnDisplay();
    EXPECT_EQ(counter.asks, asks ? 1 : 0) << "draw " << draw;
  }
  ASSERT_TRUE(e->TakeItem(gWorld.items[0]));
  counter.asks = 0;
  for (int i = 0; i < 300; i++) e->OnDisplay();
  EXPECT_EQ(counter.asks, 0);
}

// Walking over a level item it carries it off: hidden, the cell's item flag
// gone, the board blinking the carrier: 600 ms shown, 150 ms hidden, moving
// on all the while.
TEST_F(MerrivaneEnemyItemTest, ACarrierTakesTheItemOffAndBlinks600And150) {
  ASSERT_TRUE(Play(Rows({{13, "..E...$..........R.."}})));
  ASSERT_TRUE(RunToEnemies(1));
  // The same draws whatever the clock stood at when the level started.
  std::srand(1);
  CEnemy* e = Enemy(0);
  CCollectible* item = gWorld.items[0];
  ASSERT_TRUE(item->IsActive());
  ASSERT_TRUE(RunUntil([&] { return e->IsCarrying(); }, 5000, 1));
  // No drop at any cell change of the next three seconds.
  SeedDraws(64, 100, CEnemy::kDropBelow, false);
  EXPECT_EQ(e->GetItem(), item);
  EXPECT_FALSE(item->CDrawObj::IsVisible());
  EXPECT_FALSE(Board()->GetFlags(At(6, 13)) & CELL_ITEM);
  EXPECT_TRUE(Board()->IsBlinkOn());

  std::vector<int> shown, hidden;
  BOOL visible = e->CDrawObj::IsVisible();
  DWORD since = GetTickCount();
  const DWORD end = since + 3000;
  const POINT from = Pos(e);
  while (int(end - GetTickCount()) > 0 && e->IsCarrying()) {
    Run(1, 1);
    if (e->CDrawObj::IsVisible() == visible) continue;
    const DWORD now = GetTickCount();
    (visible ? shown : hidden).push_back(int(now - since));
    visible = !visible;
    since = now;
  }
  ASSERT_TRUE(e->IsCarrying()) << "no drop in 3 s: no draw allows one";
  ASSERT_GE(shown.size(), 3u);
  ASSERT_GE(hidden.size(), 3u);
  for (size_t i = 1; i < shown.size(); i++) EXPECT_NEAR(shown[i], 600, 10);
  for (size_t i = 0; i < hidden.size(); i++) EXPECT_NEAR(hidden[i], 150, 10);
  EXPECT_GT(Pos(e).x, from.x + 2 * gWorld.tileWidth) << "it walks on while it blinks";
}

struct DropCase {
  const char* name;
  int a, b;      // two neighbouring cells of the kind, left in turn
  bool allowed;  // a drop may happen there
};

// A carrier drops its item on 3 in 100 cell changes, only leaving a cell
// that is open and stands on something (a floor or an open hole); the item
// lies on the cell it left, and the dropper is shown and blinking stops even
// in the hidden phase.
TEST_F(MerrivaneEnemyItemTest, ItDropsOn3In100CellChangesWhereAllowed) {
  ASSERT_TRUE(Play(Rows({{4, "...................."},
                         {5, "BBBB................"},
                         {10, ".........--........."},
                         {12, "......H............."},
                         {13, "E.....H...........R."}})));
  ASSERT_TRUE(RunToEnemies(1));
  DigAt(At(2, 5));
  DigAt(At(3, 5));
  Run(10, 1);
  CEnemy* e = Enemy(0);
  CCollectible* item = gWorld.items[0];
  const DropCase cases[] = {
      {"floor", At(2, 13), At(3, 13), true},         {"above open holes", At(2, 4), At(3, 4), true},
      {"ladder", At(6, 12), At(6, 13), false},       {"rope", At(9, 10), At(10, 10), false},
      {"above a gap", At(14, 8), At(15, 8), false},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.name);
    e->SetCell(c.a);
    if (!e->GetItem()) e->TakeItem(item);
    int drops = 0;
    for (int i = 0; i < 1000; i++) {
      const int leaving = e->GetCell();
      e->SetCell(leaving == c.a ? c.b : c.a);
      if (e->GetItem()) continue;
      drops++;
      EXPECT_EQ(item->GetCell(), leaving);
      EXPECT_TRUE(Board()->GetFlags(leaving) & CELL_ITEM);
      e->TakeItem(item);
    }
    if (!c.allowed) {
      EXPECT_EQ(drops, 0);
      continue;
    }
    EXPECT_GT(drops, 0);
    // A change of cell drops it when the draw of rand() % 100 is below 3.
    for (const auto& [draw, dropped] : {std::pair{2, true}, std::pair{3, false}}) {
      if (!e->GetItem()) e->TakeItem(item);
      SeedDrawOf(100, draw);
      e->SetCell(e->GetCell() == c.a ? c.b : c.a);
      EXPECT_EQ(e->GetItem() == nullptr, dropped) << "draw " << draw;
    }
  }

  // In the blink's hidden phase.
  e->SetCell(At(2, 13));
  if (!e->GetItem()) e->TakeItem(item);
  Board()->OnBlinkTick();
  ASSERT_EQ(Board()->GetBlinkPhase(), 0);
  ASSERT_FALSE(e->CDrawObj::IsVisible());
  for (int i = 0; i < 2000 && e->GetItem(); i++) e->SetCell(e->GetCell() == At(2, 13) ? At(3, 13) : At(2, 13));
  ASSERT_EQ(e->GetItem(), nullptr);
  EXPECT_TRUE(e->CDrawObj::IsVisible());
  EXPECT_FALSE(Board()->IsBlinkOn());
}

struct ThrowCase {
  int difficulty;
  int level;  // of a pack of six maps
  int draw;   // the decision's rand() % 100
  bool throws;
};

// A carrier a stretch beside the runner on its row throws at it when the
// decision's draw is at most 30 at difficulty 1 and at most 60 at 2 (each
// bound from both sides); never at difficulty 0, nor while the level number
// modulo the map count is below 4 (from both sides, the pack's last map
// included). The throw plays its sound, the throw animation and the item's
// flight, which kills a standing runner.
TEST_F(MerrivaneEnemyItemTest, ItThrowsBesideTheRunnerByDifficultyAndLevel) {
  const ThrowCase cases[] = {
      {0, 5, 0, false},  {1, 5, 30, true},  {1, 5, 31, false}, {2, 5, 60, true},  {2, 5, 61, false},
      {2, 11, 60, true}, {2, 4, 0, true},   {1, 4, 30, true},  {2, 3, 0, false},  {2, 6, 0, false},
  };
  ASSERT_TRUE(Play(Rows({{13, "..E.......R........."}}), {SpotAt(At(0, 13), At(19, 13))}, 6));
  for (const ThrowCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << " level " << c.level << " draw " << c.draw);
    SetDifficulty(c.difficulty);
    Restart(c.level);
    ASSERT_TRUE(RunToEnemies(1));
    EXPECT_EQ(gWorld.levelInPack, c.level % 6);
    CEnemy* e = Enemy(0);
    CCollectible* item = gWorld.items[0];
    e->Remove();
    const POINT beside = CellCentre(At(9, 13));
    e->PlaceAt(At(9, 13), beside.x, beside.y, nullptr, 0);
    ASSERT_EQ(Board()->FindPath(9, 13, 10, 13), 1);
    item->Reset();
    ASSERT_TRUE(e->TakeItem(item));
    SeedDrawOf(100, c.draw);
    e->ChooseMove();
    EXPECT_EQ(e->GetItem() == nullptr, c.throws);
    item->Reset();
  }

  // One throw seen through.
  SetDifficulty(2);
  Restart(5);
  ASSERT_TRUE(RunToEnemies(1));
  CEnemy* e = Enemy(0);
  CCollectible* item = gWorld.items[0];
  const POINT beside = CellCentre(At(9, 13));
  e->PlaceAt(At(9, 13), beside.x, beside.y, nullptr, 0);
  for (int i = 0; i < 100 && !(e->GetAnimation() == int(ActorAnim::Throw) && !e->GetItem()); i++) {
    item->Reset();
    e->TakeItem(item);
    e->ChooseMove();
  }
  ASSERT_EQ(e->GetItem(), nullptr);
  EXPECT_EQ(e->GetAnimation(), int(ActorAnim::Throw));
  EXPECT_EQ(item->GetMoveRecord().move.x, CellCentre(At(10, 13)).x - CellCentre(At(9, 13)).x);
  TakeSounds();
  Run(50, 1);
  EXPECT_GE(Count(TakeSounds(), kSoundThrow), 1);
  EXPECT_TRUE(RunUntil([&] { return !Runner()->IsAlive(); }, 2000, 1)) << "the flight hits a standing runner";
}

}  // namespace
}  // namespace merrivane_scene_test
