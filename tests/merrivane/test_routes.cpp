// The enemies' route net on small written maps with 32-px tiles: the route
// bytes from spot lists, the step rule the path search asks, the route spot
// along a row or a ladder, and the spots' cells.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "merrivane_game.h"
#include "merrivane_level.h"
#include "rules_board.h"

namespace merrivane_test {
namespace {

// Loads small maps and lists of spots into the board and checks what the enemies' path finding can
// read from them. After Load each cell has a route byte, and the step rule and the spot search
// work from those bytes together with the cells' flags. The tests go in that order, so a failure
// in the first may explain later ones. Cells are numbered row by row on a board of 20 columns and
// 15 rows.
constexpr int kUp = 0, kRight = 1, kDown = 2, kLeft = 3;
// A byte of zero or more is the index of the spot in that cell, so the marks for other cells have
// to be negative.
constexpr int kOffNet = -100, kOnRun = -1;

using RoutesTest = RulesBoardTest;

// Compares the whole board and not just the cells a case lists, so a run one cell too long or a
// stray mark fails as well.
TEST_F(RoutesTest, TheNetIsEverySpotsRunsWithTheSpotsOnTop) {
  struct Case {
    const char* name;
    std::vector<ml::MERRIVANESPOT> spots;
    std::map<int, int> bytes;  // every other cell is off the net
  };
  // Works on a copy of the map, so calls nest and the outermost one writes last. It counts upwards
  // only: a run to the left or up has to be given from its far end.
  auto run = [](std::map<int, int> m, int from, int to, int step, int value = kOnRun) {
    for (int c = from; c <= to; c += step) m[c] = value;
    return m;
  };
  std::vector<ml::MERRIVANESPOT> all64;
  std::map<int, int> all64Bytes;
  for (int i = 0; i < ml::kMaxSpots; i++) {
    all64.push_back(Spot(i));
    all64Bytes[i] = i;
  }
  // Spots go on top of runs whatever their order in the list: spot 1 at (6, 5) runs left to (0, 5)
  // and marks columns 0 to 5, yet column 3 still reads 0 for the first spot. A spot without a cell
  // uses up its index, so the one after it reads 1.
  const Case cases[] = {
      {"no spots", {}, {}},
      {"a spot without runs", {Spot(At(10, 10))}, {{At(10, 10), 0}}},
      {"a run to the right, both ends", {Spot(At(3, 5), At(8, 5))}, run({{At(3, 5), 0}}, At(4, 5), At(8, 5), 1)},
      {"a run to the left", {Spot(At(3, 5), At(0, 5))}, run({{At(3, 5), 0}}, At(0, 5), At(2, 5), 1)},
      {"a run up", {Spot(At(3, 5), -1, At(3, 1))}, run({{At(3, 5), 0}}, At(3, 1), At(3, 4), kBoardCols)},
      {"a run down", {Spot(At(3, 5), -1, At(3, 9))}, run({{At(3, 5), 0}}, At(3, 6), At(3, 9), kBoardCols)},
      {"both runs",
       {Spot(At(3, 5), At(5, 5), At(3, 7))},
       run(run({{At(3, 5), 0}}, At(4, 5), At(5, 5), 1), At(3, 6), At(3, 7), kBoardCols)},
      {"a run ending on its own spot", {Spot(At(2, 2), At(2, 2), At(2, 2))}, {{At(2, 2), 0}}},
      {"a later spot wins a shared cell", {Spot(At(3, 5)), Spot(At(3, 5))}, {{At(3, 5), 1}}},
      {"a spot on an earlier spot's run",
       {Spot(At(3, 5), At(8, 5)), Spot(At(6, 5))},
       run(run({{At(3, 5), 0}}, At(4, 5), At(8, 5), 1), At(6, 5), At(6, 5), 1, 1)},
      {"a later run over an earlier spot keeps the spot",
       {Spot(At(3, 5)), Spot(At(6, 5), At(0, 5))},
       run(run(run({}, At(0, 5), At(5, 5), 1), At(3, 5), At(3, 5), 1, 0), At(6, 5), At(6, 5), 1, 1)},
      {"a spot without a cell marks nothing", {Spot(-1, At(8, 5), At(3, 9)), Spot(At(1, 1))}, {{At(1, 1), 1}}},
      {"sixty-four spots", all64, all64Bytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Load({}, c.spots));
    const std::map<int, int>& want = c.bytes;
    for (int cell = 0; cell < kBoardCells; cell++) {
      const auto it = want.find(cell);
      ASSERT_EQ(Board()->GetRouteByte(cell), it == want.end() ? kOffNet : it->second) << "cell " << cell;
    }
  }
  // The cells just before the first and just past the last answer like a cell off the net.
  EXPECT_EQ(Board()->GetRouteByte(-1), kOffNet);
  EXPECT_EQ(Board()->GetRouteByte(kBoardCells), kOffNet);
}

TEST_F(RoutesTest, WhichStepsAnEnemyPathMayTake) {
  // Rows 0 to 4 and the bottom row are on the net; row 5 is not.
  const Grid grid = {
      "....................",
      "..H.--..............",
      "..H........|........",
      "..H............#....",
      "======.=============",
  };
  // Each of these rows has a spot in column 0 with a run to column 19, so a refused step between
  // two of their cells comes from the tiles or flags, not from the net.
  std::vector<ml::MERRIVANESPOT> net;
  for (int r = 0; r < 5; r++) net.push_back(Spot(At(0, r), At(19, r)));
  net.push_back(Spot(At(0, 14), At(19, 14)));
  struct Case {
    const char* name;
    int x0, y0, x1, y1, direction;
    std::vector<std::pair<int, DWORD>> flags;  // cells given other flags first
    BOOL blocked;
  };
  // Over the gap at (6, 4) an enemy may enter (6, 3) but not go on sideways; with (8, 4) dug open,
  // the step from (8, 3) passes. For a sideways step either sideways entry flag of the target is
  // enough, whichever way the enemy goes. A step down into a closed brick passes too, although
  // CanMove refuses it to a figure.
  const Case cases[] = {
      {"up from a ladder", 2, 2, 2, 1, kUp, {}, FALSE},
      {"up off a ladder's top", 2, 1, 2, 0, kUp, {}, FALSE},
      {"up from an empty cell", 0, 1, 0, 0, kUp, {}, TRUE},
      {"up from a rope", 4, 1, 4, 0, kUp, {}, TRUE},
      {"down into the air", 0, 0, 0, 1, kDown, {}, FALSE},
      {"down into a brick", 0, 3, 0, 4, kDown, {}, FALSE},
      {"along a floor", 0, 3, 1, 3, kRight, {}, FALSE},
      {"into the cell over a gap", 5, 3, 6, 3, kRight, {}, FALSE},
      {"on over a gap to the right", 6, 3, 7, 3, kRight, {}, TRUE},
      {"on over a gap to the left", 6, 3, 5, 3, kLeft, {}, TRUE},
      {"over an open hole", 8, 3, 9, 3, kRight, {{At(8, 4), CELL_DUG}}, FALSE},
      {"from rope to rope", 4, 1, 5, 1, kRight, {}, FALSE},
      {"off a ladder onto the floor", 2, 3, 3, 3, kRight, {}, FALSE},
      {"sideways off an up-and-down ladder", 11, 2, 12, 2, kRight, {}, TRUE},
      {"into a block on the net", 14, 3, 15, 3, kRight, {}, TRUE},
      {"right into a cell entered only moving left", 16, 3, 17, 3, kRight, {{At(17, 3), CELL_ENTER_LEFT}}, FALSE},
      {"left into a cell entered only moving right", 18, 3, 17, 3, kLeft, {{At(17, 3), CELL_ENTER_RIGHT}}, FALSE},
      {"into a cell entered only up and down", 16, 3, 17, 3, kRight, {{At(17, 3), CELL_ENTER_UP | CELL_ENTER_DOWN}},
       TRUE},
      {"through the air over cells that cannot be fallen into", 12, 0, 13, 0, kRight,
       {{At(12, 1), CELL_ENTER_DOWN}, {At(13, 1), CELL_ENTER_DOWN}}, TRUE},
      {"through the air onto a rope", 12, 0, 13, 0, kRight,
       {{At(12, 1), CELL_ENTER_DOWN}, {At(13, 1), CELL_ENTER_DOWN}, {At(13, 0), 0x22FE}}, FALSE},
      {"along the bottom row", 0, 14, 1, 14, kRight, {}, FALSE},
      {"off the net", 0, 5, 1, 5, kRight, {}, TRUE},
      {"down off the net", 0, 4, 0, 5, kDown, {}, TRUE},
      {"off the grid to the right", 19, 0, 20, 0, kRight, {}, TRUE},
      {"off the grid upward", 0, 0, 0, -1, kUp, {}, TRUE},
      {"off the grid downward", 0, 14, 0, 15, kDown, {}, TRUE},
      {"a diagonal direction", 0, 3, 1, 2, 4, {}, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Loaded again for each case, as flags set for one would otherwise still be there for the
    // next.
    ASSERT_TRUE(Load(grid, net));
    for (const auto& [cell, flags] : c.flags) Board()->SetFlags(cell, flags);
    EXPECT_EQ(Board()->IsStepBlocked(c.x0, c.y0, c.x1, c.y1, c.direction), c.blocked);
    // The path search asks the board in the world table.
    EXPECT_EQ(MazeBlockingCallback(c.x0, c.y0, c.x1, c.y1, c.direction), c.blocked);
  }
}

TEST_F(RoutesTest, TheRouteSpotAlongTheRowOrTheLadder) {
  const Grid grid = {
      "",
      "",
      "",
      ".....#........#.....",
      "====================",
      "................H...",
      "................H...",
      "...#.....#......H...",
      "................H...",
      "................H...",
      "................H...",
      "",
      "..................H.",
  };
  const std::vector<ml::MERRIVANESPOT> spots = {
      Spot(At(2, 3)),                 // 0
      Spot(At(10, 3), At(8, 3)),      // 1: a run over (8, 3) and (9, 3)
      Spot(At(17, 3)),                // 2
      Spot(At(16, 5), -1, At(16, 8)), // 3: down the ladder to row 8
      Spot(At(16, 10)),               // 4: (16, 9) is off the net
      Spot(At(0, 11)),                // 5
      Spot(At(17, 12), At(19, 12)),   // 6: a run over the ladder cell (18, 12)
      Spot(-1),                       // 7
  };
  struct Case {
    const char* name;
    int from, target;
    int expect;
  };
  // The row search goes towards the target's column first, then the other way. From (7, 3) to
  // column 0 the wall at (5, 3) ends the left side; the right side passes the run at (8, 3) and
  // (9, 3) and meets spot 1 at (10, 3). On a ladder the target's row picks the first direction
  // instead. A target in the same column, or for a ladder in the same row, picks none and gives
  // -1.
  const Case cases[] = {
      // Along the row: runs and open cells off the net passed, walls end.
      {"right over a run", At(7, 3), At(19, 10), 1},
      {"left first: a wall ends it, then right", At(7, 3), At(0, 3), 1},
      {"left to the nearest spot", At(4, 3), At(0, 3), 0},
      {"right first: a wall ends it, then left", At(12, 3), At(19, 3), 1},
      {"the from cell's own spot", At(2, 3), At(19, 3), 0},
      {"a target straight above", At(7, 3), At(7, 0), -1},
      {"a target straight below", At(7, 3), At(7, 14), -1},
      {"walls on both sides", At(6, 7), At(19, 7), -1},
      {"the border ends the first direction", At(6, 11), At(19, 11), 5},
      {"no spot in the row", At(6, 13), At(19, 13), -1},
      // On a ladder, along its column: any cell off the net ends.
      {"down: off the net ends it, then up", At(16, 7), At(16, 14), 3},
      {"up the ladder", At(16, 7), At(0, 0), 3},
      {"the ladder cell's own spot", At(16, 10), At(0, 0), 4},
      {"a target on the ladder cell's row", At(16, 7), At(0, 7), -1},
      {"off the net on both sides", At(18, 12), At(0, 0), -1},
      {"from off the grid", -1, At(0, 0), -1},
      {"a target off the grid", At(7, 3), kBoardCells, -1},
  };
  ASSERT_TRUE(Load(grid, spots));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Board()->FindRouteSpot(c.from, c.target), c.expect);
  }
  // The spots' cells and centres.
  POINT centre{-1, -1};
  // Centres are pixels from the middle of the 640 by 480 board, hence the 320 and 240. Column 2
  // and row 3 give 80 - 320 = -240 and 112 - 240 = -128.
  EXPECT_EQ(Board()->GetSpotCell(0, &centre), At(2, 3));
  EXPECT_EQ(centre.x, 2 * 32 + 16 - 320);
  EXPECT_EQ(centre.y, 3 * 32 + 16 - 240);
  EXPECT_EQ(Board()->GetSpotCell(6, &centre), At(17, 12));
  EXPECT_EQ(centre.x, 17 * 32 + 16 - 320);
  EXPECT_EQ(centre.y, 12 * 32 + 16 - 240);
  // Index 7 is in the list but has no cell, 8 is past the list's end, and -1 and 64 are no spot
  // indices at all.
  for (int index : {7, 8, -1, 64}) EXPECT_EQ(Board()->GetSpotCell(index, &centre), -1) << index;
}

}  // namespace
}  // namespace merrivane_test
