// The runner: the exit, the speed bonus, death and its causes, the position
// report, on a written level played by the real scene.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "collectible.h"
#include "figure_fixture.h"
#include "merrivane_controller.h"
#include "merrivane_game.h"
#include "merrivane_level.h"

namespace merrivane_figure_test {
namespace {

bool Has(const std::vector<UINT>& sounds, UINT id) {
  return std::find(sounds.begin(), sounds.end(), id) != sounds.end();
}

class RunnerTest : public FigureTest {
 protected:
  // The floor level: items in columns 10 and 15 of row 13, a hidden exit
  // ladder in column 18 up to the top row.
  void SetUp() override {
    FigureTest::SetUp();
    Play(merrivane_scene_test::Floor());
  }
  // Both items taken as the runner takes them: the exit appears.
  void TakeAllItems() {
    for (CCollectible* item : gWorld.items)
      if (item && item->GetCell() >= 0) item->CollectLevelItem(item->GetCell());
    ASSERT_TRUE(Flags(Cell(18, 0)) & CELL_EXIT);
  }
};

TEST_F(RunnerTest, LeavesThroughARevealedTopRowExitWithinFivePixels) {
  Put(Runner(), Cell(18, 0), 5);
  Run(50);
  EXPECT_TRUE(Runner()->IsAlive()) << "a hidden exit is no exit";
  TakeAllItems();
  struct Case {
    const char* what;
    int cell;
    int dx, dy;
  };
  const Case stay[] = {
      {"6 px beside the centre", Cell(18, 0), 6, 0},
      {"6 px above it", Cell(18, 0), 0, -6},
      {"an exit cell of another row", Cell(18, 5), 0, 0},
  };
  for (const Case& c : stay) {
    SCOPED_TRACE(c.what);
    Put(Runner(), c.cell, c.dx, c.dy);
    Run(50);
    EXPECT_TRUE(Runner()->IsAlive());
  }
  Listener listener;
  Runner()->SetAdvise(&listener);
  TakeSounds();
  const int lives = Lives();
  Put(Runner(), Cell(18, 0), 5, -5);
  Run(20);
  EXPECT_FALSE(Runner()->IsAlive());
  EXPECT_EQ(listener.Count(MSG_RUNNER_EXIT), 1);
  EXPECT_TRUE(Has(TakeSounds(), 0x0B850003));
  ASSERT_TRUE(RunToStop());
  EXPECT_TRUE(RunUntil([this] { return Level() == 2; }, 30000)) << "the level was won";
  EXPECT_EQ(Lives(), lives);
}

TEST_F(RunnerTest, SpeedBonusIsThreeQuartersAndAfterwardsTheModesStepTime) {
  EXPECT_EQ(Runner()->GetStepMs(), 72u);
  Runner()->SetSpeedBonus(TRUE);
  EXPECT_EQ(Runner()->GetStepMs(), 54u);
  // A walk of one cell takes its steps at the bonus's pace.
  Put(Runner(), Cell(4, 13));
  Runner()->SetSpeedBonus(TRUE);
  Press(ACTOR_CMD_RIGHT);
  const DWORD steps = DWORD((Tile() + gSteps.walk - 1) / gSteps.walk);
  const DWORD begin = vt::headless::Now();
  ASSERT_TRUE(RunUntil([this] { return Where(Runner()).x == Centre(Cell(5, 13)).x; }, 1000, 1));
  const DWORD took = vt::headless::Now() - begin;
  EXPECT_LE(took, steps * 54);
  EXPECT_LT(took, (steps - 1) * 72) << "faster than without the bonus";
  Runner()->SetStepTime(100);
  Runner()->SetSpeedBonus(FALSE);
  EXPECT_EQ(Runner()->GetStepMs(), 72u) << "whatever it was before";
}

TEST_F(RunnerTest, DeathCostsALifeAndLosesTheLevelAfterItsAnimation) {
  Listener listener;
  Runner()->SetAdvise(&listener);
  const int lives = Lives();
  TakeSounds();
  Runner()->Die();
  EXPECT_EQ(Lives(), lives - 1);
  EXPECT_EQ(listener.Count(MSG_RUNNER_DIED), 1);
  EXPECT_EQ(Anim(Runner()), int(ActorAnim::Die));
  EXPECT_EQ(Runner()->GetCell(), -1);
  EXPECT_TRUE(Has(TakeSounds(), 0x01850011));
  Runner()->Die();
  EXPECT_EQ(Lives(), lives - 1) << "only once";
  Run(7 * 166 + 1000 - 30);
  EXPECT_TRUE(Scene()->IsPlaying()) << "not before the death animation is over";
  ASSERT_TRUE(RunToStop(200));
  EXPECT_EQ(Level(), 1);
}

TEST_F(RunnerTest, DiesInAClosingHoleAtTheFirstRefillFrame) {
  Put(Runner(), Cell(2, 13));
  Press(ACTOR_CMD_DIG_LEFT);
  CHole* hole = nullptr;
  for (CHole* h : gWorld.holes)
    if (h->GetCell() == Cell(1, 14)) hole = h;
  ASSERT_NE(hole, nullptr);
  Run(500);
  Put(Runner(), Cell(1, 14));  // standing in the open hole
  const int lives = Lives();
  TakeSounds();
  ASSERT_TRUE(RunUntil([this] { return Has(Scene()->sounds, 0x01850008); }, 7000, 1));
  EXPECT_TRUE(Runner()->IsAlive());
  EXPECT_TRUE(RunUntil([this] { return !Runner()->IsAlive(); }, 40, 1)) << "dead with the first refill image";
  EXPECT_TRUE(hole->IsActive()) << "before the hole has closed";
  EXPECT_EQ(Lives(), lives - 1);
}

TEST_F(RunnerTest, PositionReportEveryDrawnFrame) {
  Listener listener;
  Runner()->SetAdvise(&listener);
  Put(Runner(), Cell(4, 13));
  listener.heard.clear();
  Press(ACTOR_CMD_RIGHT);
  for (int i = 0; i < 6; i++) {
    SCOPED_TRACE(i);
    const size_t before = listener.heard.size();
    Run(DWORD(Runner()->GetStepMs()), 1);
    ASSERT_GT(listener.heard.size(), before) << "a step drawn, a report";
    const Listener::Heard& last = listener.heard.back();
    EXPECT_EQ(last.msg, MSG_SCROLL_FOLLOW);
    EXPECT_EQ(last.wParam, Runner()->GetCell());
    EXPECT_EQ(last.at.x, Where(Runner()).x);
    EXPECT_EQ(last.at.y, Where(Runner()).y);
  }
}

}  // namespace

// The time-out and the give-up cost the life through the runner's death.
class RunnerEndsTest : public FigureTest {};

TEST_F(RunnerEndsTest, TimeOutAndGiveUpKillTheRunner) {
  Play(merrivane_scene_test::Floor(), 2);
  const int lives = Lives();
  ASSERT_TRUE(RunUntil([this] { return Has(Scene()->sounds, 0x0B850008); }, 5000, 5));
  EXPECT_FALSE(Runner()->IsAlive());
  EXPECT_EQ(Anim(Runner()), int(ActorAnim::Die));
  EXPECT_EQ(Lives(), lives - 1);
  ASSERT_TRUE(RunToStop());
  ASSERT_TRUE(RunToPlay(30000)) << "the next try";
  ASSERT_TRUE(Runner()->IsAlive());
  Confirm(AskGiveUp());
  EXPECT_FALSE(Runner()->IsAlive());
  EXPECT_EQ(Lives(), lives - 2);
}

}  // namespace merrivane_figure_test

namespace merrivane_figure_test {
namespace {

// The floor level played through with the runner's commands: right along
// the floor over both items, the exit ladder shows, up it and out.
class RunnerPlayTest : public FigureTest {
 protected:
  void Shot(const char* name) { EXPECT_TRUE(vt::headless::SaveShot((std::string("merrivane_") + name + ".png").c_str())); }
};

TEST_F(RunnerPlayTest, RightOverBothItemsThenUpTheExitLadderWinsTheLevel) {
  Play(merrivane_scene_test::Floor());
  const int score = Score(), lives = Lives();
  Press(ACTOR_CMD_RIGHT);
  ASSERT_TRUE(RunUntil([] { return gWorld.board->GetItemsLeft() == 1; }, 10000, 1));
  Shot("runner_first_item");
  ASSERT_TRUE(RunUntil([] { return gWorld.board->GetItemsLeft() == 0; }, 10000, 1));
  EXPECT_TRUE(Flags(Cell(18, 0)) & CELL_EXIT);
  const int ladder = Centre(Cell(18, 13)).x;
  ASSERT_TRUE(RunUntil([&] { return Runner()->GetCell() == Cell(18, 13) && std::abs(Where(Runner()).x - ladder) <= 4; },
                       10000, 1));
  Shot("runner_exit_shown");
  Press(ACTOR_CMD_UP);
  EXPECT_EQ(Anim(Runner()), int(ActorAnim::ClimbUp));
  ASSERT_TRUE(RunUntil([this] { return Runner()->GetCell() == Cell(18, 6); }, 10000, 1));
  Shot("runner_climbing_out");
  ASSERT_TRUE(RunUntil([this] { return !Runner()->IsAlive(); }, 10000, 1));
  EXPECT_EQ(Lives(), lives);
  EXPECT_EQ(Score(), score + 2 * 750);
  ASSERT_TRUE(RunToStop());
  Shot("runner_won");
  EXPECT_TRUE(RunUntil([this] { return Level() == 2; }, 30000)) << "won: the next level";
}

}  // namespace
}  // namespace merrivane_figure_test

namespace merrivane_figure_test {
namespace {

TEST_F(RunnerPlayTest, TheViewGlidesAfterTheRunnerAndStopsAtTheLimits) {
  Play(merrivane_scene_test::Floor(0));
  POINT s = {};
  Board()->GetScrollPos(&s);
  const int startX = s.x;
  Shot("follow_start");
  Press(ACTOR_CMD_RIGHT);
  std::vector<int> xs = {startX};
  int farthest = 0;  // the runner's distance from the view's centre while the view stood
  RunUntil(
      [&] {
        POINT p = {};
        Board()->GetScrollPos(&p);
        const int runnerFromCentre = Where(Runner()).x - p.x;
        if (p.x != xs.back()) xs.push_back(p.x);
        else if (xs.size() == 1 && runnerFromCentre > farthest) farthest = runnerFromCentre;
        return Runner()->GetCell() == Cell(17, 13);
      },
      20000, 1);
  ASSERT_GT(xs.size(), 2u) << "the view moved";
  for (size_t i = 1; i < xs.size(); i++) EXPECT_EQ(xs[i] - xs[i - 1], 4) << "4 px a frame";
  EXPECT_LE(farthest, gWorld.worldWidth / 8 + 4) << "the view waits until the runner is an eighth of the world away";
  EXPECT_EQ(xs.back(), Board()->GetScrollMax().x) << "and stops at the limit";
  Shot("follow_end");
}

}  // namespace
}  // namespace merrivane_figure_test

namespace merrivane_figure_test {
namespace {

// The shipped pack's first map (no guards) played through with the keys of
// the README (held down and let go as a player would): every gem along the
// floors, then up the exit ladder.
class ShippedMapTest : public RunnerPlayTest {
 protected:
  // The key held until the runner stands on the target's centre, then let go.
  void HoldUntil(UINT vk, int target, bool vertical) {
    vt::headless::KeyDown(vk);
    ASSERT_TRUE(RunUntil(
        [&] {
          const POINT at = Where(Runner()), c = Centre(target);
          return Runner()->GetCell() == target && (vertical ? at.y == c.y : at.x == c.x);
        },
        20000, 1))
        << "to cell " << target;
    vt::headless::KeyUp(vk);
    Run(5, 1);
  }
  void WalkTo(int col) {
    const int cell = Runner()->GetCell();
    HoldUntil(col < cell % 20 ? VK_LEFT : VK_RIGHT, Cell(col, cell / 20), false);
  }
  void ClimbTo(int row) { HoldUntil(VK_UP, Cell(Runner()->GetCell() % 20, row), true); }
};

TEST_F(ShippedMapTest, MapOneIsWonWithTheKeys) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  TakeSounds();
  ASSERT_EQ(Board()->GetItemsTotal(), 7);
  ASSERT_EQ(Runner()->GetCell(), Cell(6, 13));
  const int lives = Lives();
  WalkTo(17);
  WalkTo(12);
  ClimbTo(11);
  WalkTo(18);
  WalkTo(2);
  WalkTo(7);
  ClimbTo(7);
  WalkTo(1);
  WalkTo(9);
  WalkTo(4);
  ClimbTo(3);
  WalkTo(2);
  WalkTo(18);
  EXPECT_EQ(Board()->GetItemsLeft(), 0);
  // The score bonus shows on a spot drawn when it appears (the draws follow
  // the clock the earlier tests left): the walk may take it on its way.
  const std::vector<UINT> sounds = TakeSounds();
  const int bags = int(std::count(sounds.begin(), sounds.end(), CCollectible::kScoreBonusSound));
  EXPECT_EQ(Score(), 7 * 214 + bags * CCollectible::kScoreBonusPoints);
  Shot("map1_exit_shown");
  WalkTo(14);
  vt::headless::KeyDown(VK_UP);
  ASSERT_TRUE(RunUntil([this] { return !Runner()->IsAlive(); }, 10000, 1));
  vt::headless::KeyUp(VK_UP);
  EXPECT_EQ(Lives(), lives);
  ASSERT_TRUE(RunToStop());
  Shot("map1_won");
  EXPECT_TRUE(RunUntil([this] { return Level() == 2; }, 30000)) << "won: the next level";
}

}  // namespace
}  // namespace merrivane_figure_test
