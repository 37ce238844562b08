// The board's movement rules on small written maps with 32-px tiles: one
// step, falls and drops, digging, and the way down or up in a row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hole.h"
#include "merrivane_game.h"
#include "merrivane_level.h"
#include "rules_board.h"

namespace merrivane_test {
namespace {

// Puts a figure on a small map and asks the board what it may do there: take one step, fall, let
// go of a rope or ladder, dig, or find the way to another floor. Each table case loads its map
// anew, changes flags where needed and then asks. Moves come back as pixel deltas, 32 px to a cell
// with y growing downwards. Outputs start with marker values, which show whether a refused call
// wrote to them.
constexpr int kUp = 0, kRight = 1, kDown = 2, kLeft = 3;
constexpr DWORD kUnwritten = 0xDEADBEEF;
// Tells an untouched output from a written {0, 0}, which a blocked step at the centre does return.
const POINT kNoDelta = {-777, -777};

bool Same(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }
std::string Str(POINT p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

using RulesTest = RulesBoardTest;

TEST_F(RulesTest, OneStepFromAPositionInTheCell) {
  struct Case {
    const char* name;
    Grid grid;
    int cell;
    POINT off;  // the figure's position from its cell's centre
    int direction;
    BOOL allowEnemy;
    int enemyAt;  // a cell marked as holding an enemy, -1 none
    BOOL expect;
    POINT delta;          // kNoDelta: not written
    bool writesFlags;     // the target's flags written
  };
  // The delta is the target's centre minus the figure's position: 9 px right of a ladder's centre,
  // going up gives {-9, -32}. It is written although that step is refused, so only the return
  // value tells whether to move. When blocked, the delta leads back to the own centre, and the
  // answer is TRUE only if that moves along the asked axis: {0, 5} facing right gives {0, -5} and
  // FALSE.
  const Case cases[] = {
      // Blocked: only the way back to the own centre, along the move's axis.
      {"1 px left of the centre, a block to the right", {"R#"}, At(0, 0), {-1, 0}, kRight, FALSE, -1, TRUE, {1, 0}, false},
      {"1 px right of the centre, a block to the right", {"R#"}, At(0, 0), {1, 0}, kRight, FALSE, -1, TRUE, {-1, 0}, false},
      {"at the centre, a block to the right", {"R#"}, At(0, 0), {0, 0}, kRight, FALSE, -1, FALSE, {0, 0}, false},
      {"beside the centre across the move: no way", {"R#"}, At(0, 0), {0, 5}, kRight, FALSE, -1, FALSE, {0, -5}, false},
      {"the top border blocks like a wall", {"R"}, At(0, 0), {0, -1}, kUp, FALSE, -1, TRUE, {0, 1}, false},
      {"up from an empty cell", {"..", "R."}, At(0, 1), {0, 0}, kUp, FALSE, -1, FALSE, {0, 0}, false},
      // Sideways needs the row's height within 2 px.
      {"a free step right", {"R."}, At(0, 0), {0, 0}, kRight, FALSE, -1, TRUE, {32, 0}, true},
      {"2 px below the row's height", {"R."}, At(0, 0), {0, 2}, kRight, FALSE, -1, TRUE, {32, -2}, true},
      {"3 px above the row's height", {".R"}, At(1, 0), {0, -3}, kLeft, FALSE, -1, FALSE, {-32, 3}, true},
      {"onto a rope", {"R-"}, At(0, 0), {0, 0}, kRight, FALSE, -1, TRUE, {32, 0}, true},
      {"sideways off an up-and-down ladder", {"|."}, At(0, 0), {0, 0}, kRight, FALSE, -1, FALSE, {0, 0}, false},
      // On a ladder the figure must be within 8 px of the target's centre.
      {"8 px right on a ladder climbs", {"H", "H", "="}, At(0, 1), {8, 0}, kUp, FALSE, -1, TRUE, {-8, -32}, true},
      {"8 px left on a ladder climbs", {"H", "H", "="}, At(0, 1), {-8, 0}, kUp, FALSE, -1, TRUE, {8, -32}, true},
      {"9 px right on a ladder is refused", {"H", "H", "="}, At(0, 1), {9, 0}, kUp, FALSE, -1, FALSE, {-9, -32}, true},
      {"9 px off climbing down a ladder", {"H", "H", "H"}, At(0, 1), {9, 0}, kDown, FALSE, -1, FALSE, {-9, 32}, true},
      {"off the ladder's top into the cell above", {".", "H"}, At(0, 1), {0, 0}, kUp, FALSE, -1, TRUE, {0, -32}, true},
      {"up-and-down ladder climbs", {"|", "|"}, At(0, 1), {0, 0}, kUp, FALSE, -1, TRUE, {0, -32}, true},
      {"not on a ladder 9 px off still goes down", {"R", "."}, At(0, 0), {9, 0}, kDown, FALSE, -1, TRUE, {-9, 32}, true},
      {"down onto a brick", {"R", "="}, At(0, 0), {0, 0}, kDown, FALSE, -1, FALSE, {0, 0}, false},
      // A cell holding an enemy.
      {"into an enemy's cell refused", {"R."}, At(0, 0), {0, 0}, kRight, FALSE, At(1, 0), FALSE, kNoDelta, false},
      {"into an enemy's cell allowed", {"R."}, At(0, 0), {0, 0}, kRight, TRUE, At(1, 0), TRUE, {32, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Load(c.grid));
    if (c.enemyAt >= 0) Board()->ChangeFlags(c.enemyAt, CELL_ENEMY, TRUE);
    const POINT centre = Centre(c.cell);
    POINT delta = kNoDelta;
    DWORD flags = kUnwritten;
    EXPECT_EQ(Board()->CanMove(centre.x + c.off.x, centre.y + c.off.y, c.cell, c.direction, &delta, &flags,
                               c.allowEnemy),
              c.expect);
    EXPECT_TRUE(Same(delta, c.delta)) << Str(delta);
    if (c.writesFlags) {
      const MERRIVANECELL* here = Board()->GetCell(c.cell);
      ASSERT_NE(here, nullptr);
      // The neighbour table is indexed by direction, so kUp to kLeft must keep its order. The
      // flags are reported for some refused steps too, such as the climb 9 px off the ladder's
      // centre.
      EXPECT_EQ(flags, Board()->GetFlags(here->neighbour[c.direction]));
    } else {
      EXPECT_EQ(flags, kUnwritten);
    }
  }
}

TEST_F(RulesTest, FallsEndWhereTheCellBelowCannotBeFallenInto) {
  // Columns: 1 standing on a brick; 2 an open hole on the way (row 1) over
  // an empty cell; 3 an enemy right below; 4 an enemy two below; 5 a fall
  // down to the bottom row; 6 a ladder; 7 a rope.
  const Grid grid = {
      "R.....H-",
      ".==....#",
      "........",
      "..===...",
  };
  struct Case {
    const char* name;
    int cell;
    BOOL stopAtHole;
    BOOL canFall;
    POINT run;
  };
  // Below (2, 0) come an open hole, an empty cell and a brick: the run is 2 * 32 = 64, or 32 when
  // stopAtHole ends it in the hole. From (5, 0) nothing is in the way down to row 14, which gives
  // 14 * 32.
  const Case cases[] = {
      {"standing on a brick", At(1, 0), FALSE, FALSE, {0, 0}},
      {"the runner passes an open hole", At(2, 0), FALSE, TRUE, {0, 64}},
      {"an enemy ends in the first open hole", At(2, 0), TRUE, TRUE, {0, 32}},
      {"no fall into an enemy's cell", At(3, 0), FALSE, FALSE, {0, 0}},
      {"a fall ends above an enemy", At(4, 0), FALSE, TRUE, {0, 32}},
      {"down to the bottom row", At(5, 0), FALSE, TRUE, {0, 14 * 32}},
      {"a ladder holds", At(6, 0), FALSE, FALSE, {0, 0}},
      {"a rope holds", At(7, 0), FALSE, FALSE, {0, 0}},
      {"the bottom row has no cell below", At(9, 14), FALSE, FALSE, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Load(grid));
    Board()->SetFlags(At(2, 1), CELL_DUG);
    Board()->ChangeFlags(At(3, 1), CELL_ENEMY, TRUE);
    Board()->ChangeFlags(At(4, 2), CELL_ENEMY, TRUE);
    EXPECT_EQ(Board()->CanFall(c.cell), c.canFall);
    const POINT centre = Centre(c.cell);
    POINT toCentre = kNoDelta, run = kNoDelta;
    // The figure is 3 px right of the centre and 5 px above it. toCentre undoes that offset and is
    // written even without a fall; run counts from the centre, so the two add up to the whole way.
    Board()->GetFallRun(centre.x + 3, centre.y - 5, c.cell, &toCentre, &run, c.stopAtHole);
    EXPECT_TRUE(Same(toCentre, POINT{-3, 5})) << Str(toCentre);
    EXPECT_TRUE(Same(run, c.run)) << Str(run);
  }
}

// Unlike a fall, a drop does not let the start cell's own rope or ladder end hold the figure, but
// a rope further down still catches it.
TEST_F(RulesTest, DropsFromRopesAndLadderEnds) {
  const Grid grid = {
      "R.......",
      "--H-H-H.",
      ".-..H=..",
      "-.....==",
      "=...=...",
      "..==....",
  };
  struct Case {
    const char* name;
    int cell;
    POINT run;
  };
  // From the rope at (0, 1) the next rope is in row 3, and the run of 64 ends in its cell. From
  // the ladder end at (2, 1) the brick in row 5 stops the figure one row above, in row 4, after
  // 96.
  const Case cases[] = {
      {"a rope let go onto a lower rope", At(0, 1), {0, 64}},
      {"onto the rope right below", At(1, 1), {0, 32}},
      {"a ladder end steps down to the floor", At(2, 1), {0, 96}},
      {"a rope let go onto a floor", At(3, 1), {0, 96}},
      {"a ladder with more ladder below stays", At(4, 1), {0, 0}},
      {"a rope over a brick stays", At(5, 1), {0, 0}},
      {"a ladder end over empty cells lands on the floor", At(6, 1), {0, 32}},
      {"an empty cell drops like a fall", At(7, 1), {0, 32}},
      {"down to the bottom row", At(0, 5), {0, 9 * 32}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Load(grid));
    const POINT centre = Centre(c.cell);
    POINT toCentre = kNoDelta, run = kNoDelta;
    Board()->GetDropRun(centre.x - 4, centre.y + 6, c.cell, &toCentre, &run);
    EXPECT_TRUE(Same(toCentre, POINT{4, -6})) << Str(toCentre);
    EXPECT_TRUE(Same(run, c.run)) << Str(run);
  }
}

TEST_F(RulesTest, DiggingNeedsAFreeSideCellOverAClosedBrick) {
  struct Case {
    const char* name;
    Grid grid;
    int direction;
    int openHole;  // a cell dug open before, -1 none
    BOOL expect;
  };
  // The side cell must not be a ladder, rope, block or closed brick, and the cell below it must be
  // a brick that is still closed. An open hole therefore works both ways: at (2, 0) it allows the
  // dig, at (2, 1) it forbids it.
  const Case cases[] = {
      {"right: the brick below the side cell", {".R.", "==="}, kRight, -1, TRUE},
      {"left: the brick below the side cell", {".R.", "==="}, kLeft, -1, TRUE},
      {"beside an item or a hide spot", {"$Rh", "==="}, kRight, -1, TRUE},
      {"beside an open hole", {".R=", "==="}, kRight, At(2, 0), TRUE},
      {"beside a ladder", {".RH", "==="}, kRight, -1, FALSE},
      {"beside an up-and-down ladder", {"|R.", "==="}, kLeft, -1, FALSE},
      {"beside a rope", {".R-", "==="}, kRight, -1, FALSE},
      {"beside a block", {"#R.", "==="}, kLeft, -1, FALSE},
      {"beside a brick", {".R=", "==="}, kRight, -1, FALSE},
      {"over a block", {".R.", "==#"}, kRight, -1, FALSE},
      {"over a ladder", {".R.", "==H"}, kRight, -1, FALSE},
      {"over an open brick", {".R.", "==="}, kRight, At(2, 1), FALSE},
      {"at the left border", {"R.", "=="}, kLeft, -1, FALSE},
      {"not sideways", {".R.", "==="}, kDown, -1, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Load(c.grid));
    if (c.openHole >= 0) Board()->SetFlags(c.openHole, CELL_DUG);
    // Each map needs an R in its first row. At the left border side becomes -1, but a refused case
    // does not use it.
    const int runner = int(c.grid[0].find('R'));
    const int side = runner + (c.direction == kRight ? 1 : -1);
    int target = -7;
    EXPECT_EQ(Board()->CanDig(At(runner, 0), c.direction, &target), c.expect);
    // The target is the brick below the side cell, and a refusal leaves the caller's value alone.
    EXPECT_EQ(target, c.expect ? At(side, 1) : -7);
  }
}

TEST_F(RulesTest, DigHoleStartsTheFirstFreeHoleUntilAllTwentyAreBusy) {
  for (CHole* hole : gWorld.holes) ASSERT_NE(hole, nullptr);
  // Row 10 holds twenty spare bricks, so holes can be kept busy without touching those under the
  // runner.
  ASSERT_TRUE(Load({"R..", "===", "", "", "", "", "", "", "", "", "===================="}));
  const POINT centre = Centre(At(0, 0));
  POINT delta = kNoDelta;
  // Holes 0 and 1 busy elsewhere: the third one digs.
  gWorld.holes[0]->StartDig(At(0, 10));
  gWorld.holes[1]->StartDig(At(1, 10));
  ASSERT_TRUE(Board()->DigHole(centre.x + 5, centre.y - 1, At(0, 0), kRight, &delta));
  EXPECT_TRUE(Same(delta, POINT{-5, 1})) << Str(delta);
  EXPECT_TRUE(gWorld.holes[2]->IsActive());
  EXPECT_EQ(gWorld.holes[2]->GetCell(), At(1, 1));
  // Compared as a whole, so the brick flag must be gone as well.
  EXPECT_EQ(Board()->GetFlags(At(1, 1)), DWORD(CELL_DUG));
  EXPECT_TRUE(gWorld.holes[3]->IsFree());
  // Dug: the same brick is not dug twice.
  delta = kNoDelta;
  EXPECT_FALSE(Board()->DigHole(centre.x, centre.y, At(0, 0), kRight, &delta));
  EXPECT_TRUE(Same(delta, kNoDelta));
  // Every hole busy: the twenty-first is refused and nothing changes.
  for (int i = 3; i < kMaxHoles; i++) gWorld.holes[i]->StartDig(At(i - 1, 10));
  for (int i = 0; i < kMaxHoles; i++) ASSERT_FALSE(gWorld.holes[i]->IsFree()) << i;
  int target = -1;
  ASSERT_TRUE(Board()->CanDig(At(1, 0), kRight, &target));  // only the holes are missing
  EXPECT_FALSE(Board()->DigHole(centre.x, centre.y, At(1, 0), kRight, &delta));
  EXPECT_EQ(Board()->GetFlags(At(2, 1)), DWORD(CELL_BRICK));
  EXPECT_TRUE(Same(delta, kNoDelta));
}

// The result is a code of its own, not one of the direction constants: 0 no way, 1 up here, 2 down
// here, 4 to the right, 8 to the left.
TEST_F(RulesTest, TheWayDownOrUpIsTheNearestCellOfTheRow) {
  // The figure stands in row 5; rows 4 to 7 as given, the others empty.
  auto rows = [](std::string r4, std::string r5, std::string r6, std::string r7 = "") {
    return Grid{"", "", "", "", r4, r5, r6, r7};
  };
  // A row without gaps is needed here, because an empty cell below would itself count as a way
  // down.
  const std::string bricks(20, '=');
  struct Case {
    const char* name;
    Grid grid;
    int col;
    int enemyAt;  // a cell marked as holding an enemy, -1 none
    int expect;
  };
  // From column 5, ladders in columns 3 and 7 are both 2 cells away and the right one wins with 4;
  // with columns 4 and 7 the left one is nearer and gives 8. An enemy on the ladder changes
  // nothing, though a fall into an enemy's cell is refused.
  const Case down[] = {
      {"a ladder below: down here", rows("", "", "=====H=============="), 5, -1, 2},
      {"an enemy on the ladder below does not matter", rows("", "", "=====H=============="), 5, At(5, 6), 2},
      {"the nearest ladder is to the right", rows("", "", "========H==========="), 5, -1, 4},
      {"the nearest ladder is to the left", rows("", "", "==H================="), 5, -1, 8},
      {"a tie: the right one first", rows("", "", "===H===H============"), 5, -1, 4},
      {"nearer on the left", rows("", "", "====H==H============"), 5, -1, 8},
      {"a gap below counts as a way down", rows("", "", "=========.=========="), 5, -1, 4},
      {"no way down in the row", rows("", "", bricks), 5, -1, 0},
      // At a row's ends the next or previous row's cells are no candidates.
      {"right end: the next row's first cell", rows("", "", ".===================", "H"), 19, -1, 0},
      {"left end: the previous row's last cell", rows("", "", bricks), 0, -1, 0},
  };
  for (const Case& c : down) {
    SCOPED_TRACE(std::string("down: ") + c.name);
    ASSERT_TRUE(Load(c.grid));
    if (c.enemyAt >= 0) Board()->ChangeFlags(c.enemyAt, CELL_ENEMY, TRUE);
    EXPECT_EQ(Board()->FindWayDown(At(c.col, 5)), c.expect);
  }
  // A way up needs a ladder in the row itself and a free cell above it. Cell numbers run on from
  // row to row, so the one after (19, 5) is (0, 6), and the ladder there must not count for row 5.
  const Case up[] = {
      {"on a ladder: up here", rows("", ".....H", bricks), 5, -1, 1},
      {"a ladder to the right", rows("", ".......H", bricks), 5, -1, 4},
      {"a ladder to the left", rows("", ".H", bricks), 5, -1, 8},
      {"a tie: the right one first", rows("", "...H...H", bricks), 5, -1, 4},
      {"a ladder under a block leads nowhere", rows("...#", "...H", bricks), 5, -1, 0},
      {"right end: the next row's first cell", rows("", "", "H==================="), 19, -1, 0},
      {"left end: the previous row's last cell", rows("...................H", "", bricks), 0, -1, 0},
  };
  for (const Case& c : up) {
    SCOPED_TRACE(std::string("up: ") + c.name);
    ASSERT_TRUE(Load(c.grid));
    EXPECT_EQ(Board()->FindWayUp(At(c.col, 5)), c.expect);
  }
  // A start cell just outside the grid, at either end, has no row to search and gives 0.
  EXPECT_EQ(Board()->FindWayUp(-1), 0);
  EXPECT_EQ(Board()->FindWayDown(kBoardCells), 0);
}

}  // namespace
}  // namespace merrivane_test
