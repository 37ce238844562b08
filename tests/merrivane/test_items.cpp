// The items: what a level item is worth, the last one, a thrown item's
// flight, and the two bonus items' timing and effects, on written levels
// played by the real scene.
#include <algorithm>

#include "enemy.h"
#include "figure_fixture.h"
#include "merrivane_controller.h"
#include "merrivane_game.h"
#include "merrivane_level.h"

namespace merrivane_figure_test {
namespace {

namespace ms = merrivane_scene_test;

bool Has(const std::vector<UINT>& sounds, UINT id) {
  return std::find(sounds.begin(), sounds.end(), id) != sounds.end();
}

// The floor level with n items in row 5 in place of its own two.
std::vector<std::string> FloorWithItems(int n) {
  // An item is written as '$', and the new ones fill row 5 from column 0 on. The index is not
  // checked, so n may be at most the row's length, 20 columns.
  std::vector<std::string> rows = ms::Floor();
  std::replace(rows[13].begin(), rows[13].end(), '$', '.');
  for (int c = 0; c < n; c++) rows[5][size_t(c)] = '$';
  return rows;
}

class ItemTest : public FigureTest {
 protected:
  static bool Listens(CServerConnector* server, CClientConnector* client) {
    const CQuickPtrArray& c = server->GetClients();
    // Compares addresses, so it finds this one client and not another of the same kind.
    for (UINT i = 0; i < c.GetCount(); i++)
      if (c.GetAt(i) == client) return true;
    return false;
  }
  // The runner stepping onto the cell, as it would walk there.
  void StepOn(int cell) {
    // The short run gives the game time to answer the new cell, so callers can read score, sounds
    // and flags straight after.
    Put(Runner(), cell);
    Run(20, 1);
  }
  static CCollectible* ItemOn(int cell) {
    for (CCollectible* i : gWorld.items)
      if (i->GetCell() == cell) return i;
    // An item that was taken has cell -1, so after a take nullptr means it has left the board.
    return nullptr;
  }
  // Runs until the bonus shows; the time it took.
  DWORD RunToShown(CCollectible* bonus, DWORD maxMs) {
    const DWORD begin = vt::headless::Now();
    // The outcome of the wait is dropped: a bonus that never shows gives about maxMs. Callers
    // therefore check the time against an upper bound below maxMs, or ask IsActive() afterwards.
    RunUntil([bonus] { return bonus->IsActive() != FALSE; }, maxMs, 5);
    return vt::headless::Now() - begin;
  }
};

TEST_F(ItemTest, ALevelItemIsWorth1500SharedByTheItemsPlaced) {
  UseLevels({{90, FloorWithItems(20)}, {90, FloorWithItems(7)}});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  struct Case {
    int level;
    int placed;
    int worth;
  };
  // 1500 / 20 = 75 leaves no remainder; 1500 / 7 = 214.28 is cut to 214.
  for (const Case c : {Case{1, 20, 75}, Case{2, 7, 214}}) {
    SCOPED_TRACE(c.placed);
    if (c.level > 1) Restart(c.level);
    ASSERT_EQ(Board()->GetItemsTotal(), c.placed);
    // The second take is the telling one: shared by the items left it would give 1500 / 19 = 78 or
    // 1500 / 6 = 250 instead of the same worth again.
    for (int taken = 1; taken <= 2; taken++) {
      const int score = Score();
      TakeSounds();
      StepOn(Cell(taken, 5));
      EXPECT_EQ(Score(), score + c.worth) << "the total placed, not the number left";
      EXPECT_TRUE(Has(TakeSounds(), 0x01850005));
      EXPECT_EQ(Board()->GetItemsLeft(), c.placed - taken);
      EXPECT_FALSE(Flags(Cell(taken, 5)) & CELL_ITEM);
      EXPECT_EQ(ItemOn(Cell(taken, 5)), nullptr);
    }
  }
}

TEST_F(ItemTest, TheLastItemRevealsTheExitAndShowsTheSign) {
  Play(ms::Floor());
  // The floor's two items lie in columns 10 and 15 of row 13. With one still left, neither the
  // exit's sound nor its flag may come.
  StepOn(Cell(10, 13));
  EXPECT_FALSE(Has(TakeSounds(), 0x01850006));
  EXPECT_FALSE(Flags(Cell(18, 0)) & CELL_EXIT);
  StepOn(Cell(15, 13));
  const std::vector<UINT> sounds = TakeSounds();
  EXPECT_TRUE(Has(sounds, 0x01850005));
  EXPECT_TRUE(Has(sounds, 0x01850006));
  EXPECT_TRUE(Flags(Cell(18, 0)) & CELL_EXIT);
  EXPECT_TRUE(Controller()->GetExitSignal()->InQueue());
}

TEST_F(ItemTest, AThrownItemKillsCaughtOrPassesTheRunner) {
  Play(ms::Floor());
  enum class Pose { kStanding, kCrouching, kHidden };
  struct Case {
    const char* what;
    Pose pose;
    bool dies;
    bool caught;
  };
  // The same throw meets three poses. A catch is the one outcome that counts as a take; the item
  // that kills also leaves the board, but without score and without lowering the items left.
  const Case cases[] = {
      {"a standing runner dies and the item leaves the level", Pose::kStanding, true, false},
      {"a crouching runner catches it", Pose::kCrouching, false, true},
      {"a hidden runner is passed", Pose::kHidden, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before may have killed the runner or used up the item, so each starts on a fresh
    // level.
    Restart(1);
    CCollectible* item = ItemOn(Cell(10, 13));
    ASSERT_NE(item, nullptr);
    Put(Runner(), Cell(12, 13));
    if (c.pose == Pose::kCrouching) Press(ACTOR_CMD_DOWN);
    if (c.pose == Pose::kHidden) Runner()->Hide();
    Run(50);
    const int score = Score(), lives = Lives(), left = Board()->GetItemsLeft();
    TakeSounds();
    // The landing cell comes first, the start second: the item flies from column 10 to column 14
    // and meets the runner in column 12 on its way.
    item->ThrowTo(Cell(14, 13), Cell(10, 13));
    Run(10, 1);
    EXPECT_TRUE(Has(TakeSounds(), 0x0185000C)) << "the flight's sound";
    Run(1500);
    EXPECT_EQ(!Runner()->IsAlive(), c.dies);
    EXPECT_EQ(Lives(), c.dies ? lives - 1 : lives);
    if (c.caught) {
      // Two items on this floor, so a caught one is worth 1500 / 2 = 750, like one picked up.
      EXPECT_EQ(Score(), score + 750);
      EXPECT_TRUE(Has(TakeSounds(), 0x01850005));
      EXPECT_EQ(Board()->GetItemsLeft(), left - 1) << "counted as taken";
    } else {
      EXPECT_EQ(Score(), score);
      EXPECT_EQ(Board()->GetItemsLeft(), left);
    }
    if (c.pose == Pose::kHidden) {
      EXPECT_EQ(item->GetCell(), Cell(14, 13)) << "lies on the cell it came down on";
      EXPECT_TRUE(Flags(Cell(14, 13)) & CELL_ITEM);
    } else {
      EXPECT_EQ(item->GetCell(), -1);
    }
  }
}

class BonusTest : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    Play(ms::Floor());
    Restart(1);  // the load the bonus times count from
    Put(Runner(), Cell(0, 13));
    TakeSounds();
  }
};

TEST_F(BonusTest, BonusesShow16To28SecondsAfterALoadForTenSecondsAndAgain) {
  // Each bonus gets its own load, so that its time is measured from zero and not from the other's
  // round.
  for (CCollectible* bonus : {gWorld.scoreBonus, gWorld.speedBonus}) {
    SCOPED_TRACE(bonus->GetKind());
    Restart(1);
    Put(Runner(), Cell(0, 13));
    TakeSounds();
    // The 30 s wait is longer than the latest time allowed, so a bonus that is late or missing
    // fails the bound below.
    const DWORD first = RunToShown(bonus, 30000);
    EXPECT_GE(first, 16000u);
    EXPECT_LE(first, 28000u + 20u);
    ASSERT_TRUE(bonus->IsActive());
    EXPECT_TRUE(Has(TakeSounds(), 0x01850010));
    const int cell = bonus->GetCell();
    EXPECT_TRUE(Flags(cell) & CELL_ITEM);
    // A bonus hears of steps through its connection to the figure, so being absent from an enemy's
    // clients is what keeps that enemy from taking it.
    EXPECT_TRUE(Listens(gWorld.runner, bonus));
    for (CEnemy* e : gWorld.enemies) EXPECT_FALSE(Listens(e, bonus)) << "no enemy takes a bonus";
    EXPECT_TRUE(Listens(gWorld.enemies[0], gWorld.items[0])) << "a level item listens to them";
    // The end is bracketed: still there at about 9950 ms, gone at about 10050 ms.
    Run(10000 - 50);
    EXPECT_TRUE(bonus->IsActive()) << "ten seconds";
    Run(100);
    EXPECT_FALSE(bonus->IsActive());
    EXPECT_FALSE(Flags(cell) & CELL_ITEM);
    const DWORD again = RunToShown(bonus, 30000);
    // The wait began shortly after the bonus had gone, so it can measure a little under 16 s; 100
    // ms cover that.
    EXPECT_GE(again, 16000u - 100u);
    EXPECT_TRUE(bonus->IsActive()) << "placed again";
  }
}

TEST_F(BonusTest, TheCoinBagGives200AndTheBootShortensTheStepsForTenSeconds) {
  CCollectible* coins = gWorld.scoreBonus;
  ASSERT_LE(RunToShown(coins, 30000), 28020u);
  int score = Score();
  TakeSounds();
  StepOn(coins->GetCell());
  EXPECT_EQ(Score(), score + 200);
  EXPECT_TRUE(Has(TakeSounds(), 0x0185000E));
  EXPECT_FALSE(coins->IsActive());
  EXPECT_EQ(Runner()->GetStepMs(), 72u);

  CCollectible* boot = gWorld.speedBonus;
  Put(Runner(), Cell(0, 13));
  // The boot's time ran on while the coin bag was awaited, so it may lie on the board already.
  if (!boot->IsActive()) {
    ASSERT_LE(RunToShown(boot, 30000), 28020u);
  }
  score = Score();
  StepOn(boot->GetCell());
  EXPECT_TRUE(Has(TakeSounds(), 0x0185000F));
  // Three quarters of the normal step: 72 * 3 / 4 = 54 ms. The boot gives no score.
  EXPECT_EQ(Runner()->GetStepMs(), 54u);
  EXPECT_EQ(Score(), score);
  // With the 20 ms of StepOn this is about 9.9 s into the effect; the next run ends at about 10.1
  // s, when the normal step must be back.
  Run(10000 - 100);
  EXPECT_EQ(Runner()->GetStepMs(), 54u);
  Run(200);
  EXPECT_EQ(Runner()->GetStepMs(), 72u);
}

TEST_F(BonusTest, ABonusLeavingADroppedItemsCellLeavesTheItemTakeable) {
  CCollectible* coins = gWorld.scoreBonus;
  ASSERT_LE(RunToShown(coins, 30000), 28020u);
  const int cell = coins->GetCell();
  CCollectible* gem = ItemOn(Cell(10, 13));
  ASSERT_NE(gem, nullptr);
  gem->PlaceAtCell(cell);  // dropped there by an enemy
  ASSERT_TRUE(RunUntil([coins] { return !coins->IsActive(); }, 11000, 5));
  // Both lay on one cell and share its CELL_ITEM flag. If the bonus cleared the flag on leaving,
  // the item would still lie there but could not be taken.
  EXPECT_TRUE(Flags(cell) & CELL_ITEM);
  const int score = Score();
  StepOn(cell);
  EXPECT_EQ(Score(), score + 750);
  EXPECT_EQ(gem->GetCell(), -1);
}

}  // namespace
}  // namespace merrivane_figure_test
