// The figures' enemy cases, shown with the world's first enemy: a path step
// toward a cell, the fall that stops in the first open hole, a cell at a
// time, without the runner's landing sound.
#include <algorithm>

#include "enemy.h"
#include "figure_fixture.h"
#include "merrivane_game.h"
#include "merrivane_level.h"

namespace merrivane_figure_test {
namespace {

// A ladder in column 4, a rope in row 8 over columns 10 to 15, and one brick at (8, 10) with
// nothing but air above and below it until the floor. No enemy start is drawn; the cases place the
// first enemy themselves.
std::vector<std::string> Course() {
  return {
      "....................",  // 0
      "....................",  // 1
      "....................",  // 2
      "....................",  // 3
      "....................",  // 4
      "....................",  // 5
      "....................",  // 6
      "....................",  // 7
      "..........------....",  // 8
      "....................",  // 9
      "....H...B...........",  // 10
      "....H...............",  // 11
      "....H...............",  // 12
      "R...H...............",  // 13
      "BBBBBBBBBBBBBBBBBBBB",  // 14
  };
}

class ActorEnemyCases : public FigureTest {
 protected:
  void SetUp() override {
    FigureTest::SetUp();
    Play(Course());
    enemy = gWorld.enemies[0];
    ASSERT_NE(enemy, nullptr);
    // The runner waits in the bottom right corner, away from the columns that the cases use.
    Put(Runner(), Cell(19, 13));
  }
  CEnemy* enemy = nullptr;
};

TEST_F(ActorEnemyCases, StepTowardTable) {
  struct Case {
    const char* what;
    int from, to;
    ActorAnim anim;
    bool climbing;
    bool falling;
    BYTE facing;
  };
  // FLIP_KEEP marks a case whose facing is not checked. The drop off the rope counts as climbing
  // and falling at once.
  const Case cases[] = {
      {"up a ladder", Cell(4, 13), Cell(4, 12), ActorAnim::ClimbUp, true, false, FLIP_ON},
      {"down a ladder", Cell(4, 11), Cell(4, 12), ActorAnim::ClimbDown, true, false, FLIP_ON},
      {"down off a rope drops", Cell(12, 8), Cell(12, 9), ActorAnim::EnemyLand, true, true, FLIP_KEEP},
      {"right along the floor", Cell(2, 13), Cell(3, 13), ActorAnim::Walk, false, false, FLIP_ON},
      {"left along a rope", Cell(13, 8), Cell(12, 8), ActorAnim::Rope, true, false, FLIP_OFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(enemy, c.from);
    enemy->StepToward(c.to);
    EXPECT_EQ(Anim(enemy), int(c.anim));
    EXPECT_EQ(bool(enemy->IsClimbing()), c.climbing);
    EXPECT_EQ(bool(enemy->IsFalling()), c.falling);
    if (c.facing != FLIP_KEEP) {
      EXPECT_EQ(enemy->GetRecords().flip.flip.horizontal, c.facing);
    }
    const POINT to = Centre(c.to), at = Where(enemy);
    // A rope move counts as climbing but is stored in the walk record; only ladder moves use the
    // climb record. From (13, 8) to (12, 8) the walk record gets minus one tile in x and 0 in y.
    const QUEUEMSG& move = c.climbing && c.anim != ActorAnim::Rope ? enemy->GetRecords().climb : enemy->GetRecords().walk;
    // A fall uses the landing record, so neither of these two says anything about it.
    if (!c.falling) {
      EXPECT_EQ(move.move.x, to.x - at.x);
      EXPECT_EQ(move.move.y, to.y - at.y);
    }
  }
}

TEST_F(ActorEnemyCases, AnEnemysFallStopsInTheFirstOpenHoleACellAtATime) {
  // Digging the brick turns the only obstacle in column 8 into a hole, five rows below the enemy's
  // start in row 5.
  gWorld.holes[0]->StartDig(Cell(8, 10));
  // Sounds up to here are dropped, so the last check hears only what comes during the fall.
  TakeSounds();
  Put(enemy, Cell(8, 5));
  ASSERT_TRUE(RunUntil([this] { return enemy->IsFalling(); }, 200, 1));
  // The runner's drop covers its whole height in one move, whereas an enemy's is one tile long and
  // is repeated. That lets it stop at a hole on the way.
  EXPECT_EQ(enemy->GetRecords().landing.move.y, Tile()) << "one cell a fall";
  EXPECT_EQ(Anim(enemy), int(ActorAnim::EnemyLand));
  ASSERT_TRUE(RunUntil([this] { return enemy->IsStopped(); }, 4000, 1)) << "trapped";
  EXPECT_EQ(enemy->GetCell(), Cell(8, 10));
  EXPECT_EQ(Where(enemy).y, Centre(Cell(8, 10)).y);
  const std::vector<UINT> sounds = TakeSounds();
  // This is the id that the runner's own fall test expects to find.
  EXPECT_EQ(std::find(sounds.begin(), sounds.end(), UINT(0x0185000D)), sounds.end()) << "the runner's landing sound";
}

}  // namespace
}  // namespace merrivane_figure_test
