// The board's item bookkeeping on writer files: the item flag of a cell
// stays while another item lies takeable there (a second gem, a shown
// bonus, not a carried gem), and the bonuses' random spots.
#include "board_fixture.h"
#include "collectible.h"
#include "enemy.h"
#include "title_run.h"

namespace merrivane_test {
namespace {

std::vector<std::string> TwoGems() {
  std::vector<std::string> rows(15, "....................");
  rows[5] = "....$....$..........";  // cells 104 and 109
  rows[14] = "R...................";
  return rows;
}

TEST_F(BoardTest, TwoGemsOnACellKeepTheItemFlagUntilTheSecondIsTaken) {
  ASSERT_TRUE(Load(TwoGems()));
  CCollectible* first = gWorld.items[0];
  CCollectible* second = gWorld.items[1];
  ASSERT_EQ(first->GetCell(), 104);
  ASSERT_EQ(second->GetCell(), 109);
  second->PlaceAtCell(104);  // dropped where the first lies
  ASSERT_EQ(second->GetCell(), 104);
  first->CollectLevelItem(104);
  EXPECT_TRUE(Board()->GetFlags(104) & CELL_ITEM) << "the second gem still lies there";
  EXPECT_EQ(Board()->GetItemsLeft(), 1);
  second->CollectLevelItem(104);
  EXPECT_FALSE(Board()->GetFlags(104) & CELL_ITEM);
  EXPECT_EQ(Board()->GetItemsLeft(), 0);
  Board()->ClearItemFlag(-1);  // nothing
}

TEST_F(BoardTest, ABonusTakenFromAGemsCellLeavesTheGemTakeable) {
  ASSERT_TRUE(Load(TwoGems()));
  CCollectible* bonus = gWorld.scoreBonus;
  POINT at;
  Board()->GetCellCentre(104, &at);
  bonus->PlaceForBonus(104, at.x, at.y);
  bonus->OnShown();
  ASSERT_EQ(bonus->GetCell(), 104);
  bonus->OnTaken();
  EXPECT_TRUE(Board()->GetFlags(104) & CELL_ITEM) << "the gem under the bonus is not stranded";
  EXPECT_EQ(gWorld.items[0]->GetCell(), 104);
  // The gem taken under a shown bonus keeps the flag for the bonus.
  Board()->GetCellCentre(109, &at);
  bonus->PlaceForBonus(109, at.x, at.y);
  bonus->OnShown();
  gWorld.items[1]->CollectLevelItem(109);
  EXPECT_TRUE(Board()->GetFlags(109) & CELL_ITEM) << "the shown bonus still lies there";
}

TEST_F(BoardTest, AGemAnEnemyCarriesOffLeavesTheOtherOneTakeable) {
  std::vector<std::string> rows = TwoGems();
  rows[5] = "....$....$.X........";
  ASSERT_TRUE(Load(rows));
  Board()->StartLevel();
  vttest::RunClock(1000, 10);
  CEnemy* enemy = gWorld.enemies[0];
  ASSERT_TRUE(enemy->IsAlive());
  gWorld.items[1]->PlaceAtCell(104);
  ASSERT_TRUE(enemy->TakeItem(gWorld.items[0]));
  Board()->ClearItemFlag(104, gWorld.items[0]);
  EXPECT_TRUE(Board()->GetFlags(104) & CELL_ITEM) << "the gem left behind is still takeable";
  // The carried gem counts for nothing: with the other one gone, the flag goes.
  gWorld.items[1]->CollectLevelItem(104);
  EXPECT_FALSE(Board()->GetFlags(104) & CELL_ITEM);
}

TEST_F(BoardTest, BonusesGoToRandomSpotsWithACell) {
  struct Case {
    const char* what;
    std::vector<int> spots;
    int last;      // the world's last random spot before the draw
    int cell;      // where the bonus goes, -1: off the level
    int index;     // the world's last random spot after
  } cases[] = {
      {"one spot, drawn last time too: taken untested", {150}, 0, 150, 0},
      {"only one spot has a cell", {-1, -1, 151, -1}, -1, 151, 2},
      {"the untested draw without a cell takes the first with one", {-1, 152}, 1, 152, 1},
      {"no spot with a cell: off the level", {-1, -1, -1}, 0, -1, 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Load(Map(TwoGems()), SpotsAt(c.spots))) << c.what;
    CCollectible* bonus = gWorld.speedBonus;
    bonus->Reset();
    gWorld.lastRandomSpot = c.last;
    Board()->PlaceAtRandomSpot(bonus);
    EXPECT_EQ(bonus->GetStoredCell(), c.cell) << c.what;
    EXPECT_EQ(gWorld.lastRandomSpot, c.index) << c.what;
  }
  // A spot whose cell holds an item is passed over while another is free.
  for (int round = 0; round < 20; round++) {
    ASSERT_TRUE(Load(Map(TwoGems()), SpotsAt({104, 109, 160})));
    gWorld.lastRandomSpot = -1;
    Board()->PlaceAtRandomSpot(gWorld.scoreBonus);
    EXPECT_EQ(gWorld.scoreBonus->GetStoredCell(), 160);
  }
  Board()->PlaceAtRandomSpot(nullptr);
}

}  // namespace
}  // namespace merrivane_test
