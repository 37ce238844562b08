// A whole level played on the real scene, headless in its 800 x 600 window:
// the runner digs a hole in the enemy's way, walks over the trapped enemy,
// takes the last item, climbs the revealed exit ladder out through the top
// row and gets the time bonus. Shots of each stage are written to the
// working folder (merrivane_level_*.png).
#include "enemy_fixture.h"

namespace merrivane_scene_test {
namespace {

class MerrivaneWholeLevelTest : public MerrivaneFigureTest {
 protected:
  void Press(int command) { Runner()->InputStep(command, 0, 0); }
  // Until the runner stands still on the centre of cell (its walk ended
  // there), at most maxMs.
  bool RunToCentreOf(int cell, DWORD maxMs = 8000) {
    const POINT c = CellCentre(cell);
    return RunUntil(
        [&] {
          const POINT p = Pos(Runner());
          return Runner()->GetCell() == cell && p.x == c.x && p.y == c.y;
        },
        maxMs, 1);
  }
};

TEST_F(MerrivaneWholeLevelTest, TrapTheEnemyTakeTheItemsAndLeaveThroughTheTop) {
  std::vector<std::string> rows = Rows({{13, "..R...$.....$...E.X."}});
  for (int r = 0; r < 13; r++) rows[size_t(r)][18] = 'X';
  ASSERT_TRUE(Play(rows));
  ASSERT_TRUE(RunToEnemies(1));
  CEnemy* e = Enemy(0);
  const int score = Score();

  // Right, over the first item, and a stop three cells short of the enemy.
  Press(ACTOR_CMD_RIGHT);
  ASSERT_TRUE(RunUntil([&] { return Runner()->GetCell() == At(8, 13); }, 5000, 1));
  ASSERT_TRUE(RunToCentreOf(At(8, 13)));
  Press(ACTOR_CMD_STOP);
  EXPECT_EQ(Board()->GetItemsLeft(), 1);
  // The hole in front; the enemy walks into it.
  Press(ACTOR_CMD_DIG_RIGHT);
  ASSERT_TRUE(RunUntil([&] { return e->IsStopped(); }, 6000, 1));
  EXPECT_EQ(e->GetCell(), At(9, 14));
  Run(300, 1);
  EXPECT_TRUE(vt::headless::SaveShot("merrivane_level_enemy_trapped.png"));

  // Over its head to the last item: the exit ladder shows.
  Press(ACTOR_CMD_RIGHT);
  ASSERT_TRUE(RunUntil([&] { return Board()->GetItemsLeft() == 0; }, 5000, 1));
  EXPECT_TRUE(Board()->GetFlags(At(18, 0)) & CELL_EXIT);
  ASSERT_TRUE(RunToCentreOf(At(18, 13)));
  Press(ACTOR_CMD_UP);
  Run(400, 1);
  EXPECT_TRUE(vt::headless::SaveShot("merrivane_level_exit_ladders.png"));

  // Up the ladder and out through the top row.
  ASSERT_TRUE(RunUntil([&] { return Runner()->GetCell() == At(18, 1); }, 10000, 1));
  EXPECT_TRUE(vt::headless::SaveShot("merrivane_level_top_row.png"));
  ASSERT_TRUE(RunToStop(10000));
  EXPECT_TRUE(Runner()->IsAlive() == FALSE && Lives() == 3) << "left, not caught";
  EXPECT_EQ(Controller()->GetTimeBonus(), 1500);
  ASSERT_TRUE(RunUntil([&] { return Score() >= score + 50 + 1500 + 1500; }, 10000, 5));
  Run(200);
  EXPECT_TRUE(vt::headless::SaveShot("merrivane_level_time_bonus.png"));
}

}  // namespace
}  // namespace merrivane_scene_test
