// The rules by difficulty, one row each, on the running game: the health a
// turn starts with, the burn timer's period (the fire still small a
// millisecond before it, big as its command comes, its first flame one
// period later) and how many pieces a level starts burning.
#include "test_furniture.h"

namespace nubrane_test {
namespace {

struct DifficultyRow {
  int difficulty;
  int health;
  DWORD period;
  int burningAtStart;
};

const DifficultyRow kRows[] = {{0, 7, 10000, 4}, {1, 6, 9000, 7}, {2, 5, 8000, 10}};

class DifficultyTable : public FurnitureTest, public ::testing::WithParamInterface<DifficultyRow> {
 protected:
  // The clock run one millisecond at a time until done() or ms; the
  // milliseconds it took (ms + 1 when it never came).
  DWORD MsUntil(const std::function<bool()>& done, DWORD ms) {
    const DWORD start = GetTickCount();
    while (!done() && GetTickCount() - start <= ms) Run(1, 1);
    return done() ? GetTickCount() - start : ms + 1;
  }
};

INSTANTIATE_TEST_SUITE_P(Rows, DifficultyTable, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<DifficultyRow>& i) {
                           return "Difficulty" + std::to_string(i.param.difficulty);
                         });

TEST_P(DifficultyTable, HealthBurnPeriodAndFiresAtTheStartFollowTheDifficulty) {
  const DifficultyRow& r = GetParam();
  SetDifficulty(r.difficulty);
  player->OnActivate(TRUE);
  EXPECT_EQ(player->GetPropertyValue(PLAYERPROP_HEALTH), r.health);
  EXPECT_EQ(player->GetPropertyMax(PLAYERPROP_HEALTH), r.health);

  CDesk* desk = PutDesk(3, 2);
  ASSERT_NE(desk, nullptr);
  ASSERT_TRUE(desk->OnEvent(TILE_EV_IGNITE));
  // The timer's command comes through the message queue: a few
  // milliseconds after its time at most.
  constexpr DWORD kDelivery = 5;
  const DWORD big = MsUntil([&] { return desk->GetBurnState() == BURN_BIG; }, r.period + 50);
  EXPECT_GE(big, r.period) << "small up to a millisecond before the period";
  EXPECT_LE(big, r.period + kDelivery) << "big at it";
  const DWORD flame = MsUntil([&] { return FlamesOut() > 0; }, r.period + 50);
  EXPECT_GE(flame + kDelivery, r.period) << "no flame before the next period";
  EXPECT_LE(flame, r.period + kDelivery) << "the first flame one period later";

  const Bytes twelve = Grid({"DKDKFGFGBBDD"});
  ResetLevel();
  ASSERT_TRUE(Load(twelve));
  EXPECT_EQ(gNubrane.burning, r.burningAtStart);
}

}  // namespace
}  // namespace nubrane_test
