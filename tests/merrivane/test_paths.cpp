// The enemies' grid path search: CMerrivanePathFinder over the framework's
// finder, and the board's FindPath/GetPathCells on a maze map.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "merrivane_game.h"
#include "merrivane_level.h"
#include "merrivane_path_finder.h"
#include "rules_board.h"

namespace {

// The game's callback has no user value: the tests' walls live here.
struct StepLog {
  int x0, y0, x1, y1, direction;
};
std::set<std::pair<int, int>> gOpen;  // the only cells a step may enter (empty: all)
std::vector<StepLog> gAsked;

BOOL OnlyOpenCells(int x0, int y0, int x1, int y1, int direction) {
  gAsked.push_back({x0, y0, x1, y1, direction});
  return !gOpen.empty() && gOpen.count({x1, y1}) == 0 ? TRUE : FALSE;
}

std::vector<int> Cells(const CMerrivanePathFinder& f) {
  std::vector<int> cells(size_t(f.GetPathLength() > 0 ? f.GetPathLength() : 0));
  if (cells.empty() || !f.GetPathCells(cells.data(), int(cells.size()))) return {};
  return cells;
}

class MerrivanePathFinderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gOpen.clear();
    gAsked.clear();
  }
};

TEST_F(MerrivanePathFinderTest, TheDefaultGridIsTheBoardsAndOffTheGridIsNoPath) {
  CMerrivanePathFinder finder;
  EXPECT_EQ(finder.GetWidth(), 20);
  EXPECT_EQ(finder.GetHeight(), 15);
  EXPECT_EQ(finder.CellIndex(19, 14), 299);
  EXPECT_EQ(finder.CellIndex(20, 0), -1);
  EXPECT_EQ(finder.CellIndex(0, -1), -1);
  EXPECT_EQ(finder.FindPath(-1, 0, 3, 3), CPathFinder::kNoPath);
  EXPECT_EQ(finder.FindPath(0, 0, 20, 3), CPathFinder::kNoPath);
  EXPECT_EQ(finder.FindPath(0, 0, 3, 15), CPathFinder::kNoPath);
  int cells[4];
  EXPECT_FALSE(finder.GetPathCells(cells, 4));
}

TEST_F(MerrivanePathFinderTest, StartEqualsGoalAnswersZeroAndKeepsTheLastPath) {
  CMerrivanePathFinder finder;
  ASSERT_EQ(finder.FindPath(0, 0, 3, 2), 5);
  std::vector<int> before = Cells(finder);
  ASSERT_EQ(before.size(), 5u);
  EXPECT_EQ(before.back(), 3 + 2 * 20);
  EXPECT_EQ(finder.FindPath(6, 6, 6, 6), 0);
  EXPECT_EQ(Cells(finder), before);
}

TEST_F(MerrivanePathFinderTest, FiveStepsRightAndTwoUpMergeToTwoEntries) {
  // A corridor along row 10 from column 2 to 7, then up column 7 to row 8.
  for (int x = 2; x <= 7; ++x) gOpen.insert({x, 10});
  gOpen.insert({7, 9});
  gOpen.insert({7, 8});
  struct Case {
    BOOL merge;
    std::vector<int> cells;
  };
  const Case cases[] = {
      {FALSE, {3 + 200, 4 + 200, 5 + 200, 6 + 200, 7 + 200, 7 + 180, 7 + 160}},
      {TRUE, {7 + 200, 7 + 160}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.merge ? "merged" : "not merged");
    CMerrivanePathFinder finder;
    finder.SetBlockedCallback(&OnlyOpenCells);
    finder.SetMerge(c.merge);
    EXPECT_EQ(finder.FindPath(2, 10, 7, 8), int(c.cells.size()));
    EXPECT_EQ(Cells(finder), c.cells);
  }
}

TEST_F(MerrivanePathFinderTest, TheGameCallbackIsAskedForEveryStepWithItsDirection) {
  gOpen = {{5, 5}, {6, 5}, {6, 6}};
  CMerrivanePathFinder finder;
  finder.SetBlockedCallback(&OnlyOpenCells);
  ASSERT_EQ(finder.FindPath(5, 5, 6, 6), 2);
  ASSERT_FALSE(gAsked.empty());
  const int dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
  for (const StepLog& s : gAsked) {
    ASSERT_GE(s.direction, 0);
    ASSERT_LT(s.direction, 4);  // four directions only
    EXPECT_EQ(s.x1 - s.x0, dx[s.direction]);
    EXPECT_EQ(s.y1 - s.y0, dy[s.direction]);
  }
  // The goal blocked by the callback is never reached.
  gOpen.erase({6, 6});
  EXPECT_EQ(finder.FindPath(5, 5, 6, 6), CPathFinder::kNoPath);
  int cells[4];
  EXPECT_FALSE(finder.GetPathCells(cells, 4));
  // No callback: every step inside the grid is free.
  finder.SetBlockedCallback(nullptr);
  gAsked.clear();
  EXPECT_EQ(finder.FindPath(5, 5, 6, 6), 2);
  EXPECT_TRUE(gAsked.empty());
}

TEST_F(MerrivanePathFinderTest, ACapacityOfTwentyRefusesAPathOfTwentyOne) {
  CMerrivanePathFinder finder;
  ASSERT_EQ(finder.FindPath(0, 0, 19, 2), 21);
  std::vector<int> cells(21, -7);
  EXPECT_FALSE(finder.GetPathCells(cells.data(), 20));
  EXPECT_EQ(cells, std::vector<int>(21, -7));  // nothing written
  EXPECT_TRUE(finder.GetPathCells(cells.data(), 21));
  EXPECT_EQ(cells.back(), 19 + 2 * 20);
}

TEST_F(MerrivanePathFinderTest, FreedOrRefusedBuffersAnswerNoBuffersUntilTheNextGrid) {
  CMerrivanePathFinder finder;
  finder.FreeBuffers();
  EXPECT_EQ(finder.FindPath(0, 0, 3, 2), CPathFinder::kNoBuffers);
  EXPECT_FALSE(finder.SetGrid(0, 15));
  EXPECT_FALSE(finder.SetGrid(20, -1));
  EXPECT_EQ(finder.FindPath(0, 0, 3, 2), CPathFinder::kNoBuffers);
  ASSERT_TRUE(finder.SetGrid(20, 15));
  EXPECT_EQ(finder.FindPath(0, 0, 3, 2), 5);
}

TEST_F(MerrivanePathFinderTest, AGridLargerThanTheBoardIsSearchedWholeEveryTime) {
  // Beyond 300 cells: a second search over the same cells finds the same
  // path only when every cost of the grid was reset.
  CMerrivanePathFinder finder(30, 20);
  EXPECT_EQ(finder.CellIndex(29, 19), 599);
  const int first = finder.FindPath(0, 0, 29, 19);
  ASSERT_GT(first, 0);
  std::vector<int> path = Cells(finder);
  EXPECT_EQ(path.back(), 599);
  EXPECT_EQ(finder.FindPath(0, 0, 29, 19), first);
  EXPECT_EQ(Cells(finder), path);
  EXPECT_EQ(finder.FindPath(29, 19, 0, 19), 29);
}

// ---- the board's paths: the finder on the route net ----

using merrivane_test::At;
using merrivane_test::Grid;
using merrivane_test::Spot;
namespace ml = merrivane_level;

class BoardPathTest : public merrivane_test::RulesBoardTest {
 protected:
  std::vector<int> Path(int c0, int r0, int c1, int r1, int* length) {
    *length = Board()->FindPath(c0, r0, c1, r1);
    std::vector<int> cells(size_t(*length > 0 ? *length : 0));
    if (!cells.empty() && !Board()->GetPathCells(cells.data(), int(cells.size()))) cells.clear();
    return cells;
  }

  // Walks a found path step by step from (c0, r0): each entry lies straight
  // along a row or column from the one before; every cell stepped into is
  // on the net, every step up starts on a ladder, and no step sideways
  // starts in a cell a figure would fall from.
  void CheckPath(int c0, int r0, const std::vector<int>& cells) {
    int at = At(c0, r0);
    for (int goal : cells) {
      ASSERT_TRUE(goal >= 0 && goal < kBoardCells) << goal;
      ASSERT_TRUE(goal % kBoardCols == at % kBoardCols || goal / kBoardCols == at / kBoardCols)
          << at << " to " << goal << " is not straight";
      while (at != goal) {
        const int dc = goal % kBoardCols - at % kBoardCols, dr = goal / kBoardCols - at / kBoardCols;
        const int next = at + (dc > 0 ? 1 : dc < 0 ? -1 : 0) + (dr > 0 ? kBoardCols : dr < 0 ? -kBoardCols : 0);
        EXPECT_NE(Board()->GetRouteByte(next), -100) << "into " << next << ", off the net";
        if (dr < 0) {
          EXPECT_TRUE(Board()->GetFlags(at) & CELL_LADDER) << "climbs from " << at << " off a ladder";
        }
        if (dc != 0) {
          EXPECT_FALSE(Board()->CanFall(at)) << "walks on from " << at << " over a gap";
        }
        at = next;
      }
    }
  }
};

TEST_F(BoardPathTest, StartAtTheGoalAndStraightRunsMerged) {
  // A floor along row 12 to a ladder up column 7 from row 12 to row 10.
  const Grid grid = {"", "", "", "", "", "", "", "", "", "", ".......H", ".......H", "..R....H",
                     "===================="};
  ASSERT_TRUE(Load(grid, {Spot(At(2, 12), At(7, 12)), Spot(At(7, 10), -1, At(7, 12))}));
  int length = -1;
  EXPECT_EQ(Path(2, 12, 7, 10, &length), (std::vector<int>{At(7, 12), At(7, 10)}));
  EXPECT_EQ(length, 2);
  EXPECT_EQ(Board()->FindPath(3, 12, 3, 12), 0);
  // The way back down the ladder and along the floor.
  EXPECT_EQ(Path(7, 10, 2, 12, &length), (std::vector<int>{At(7, 12), At(2, 12)}));
  // The finder and the route bytes are made once and kept.
  CMerrivanePathFinder* finder = Board()->GetPathFinder();
  ASSERT_NE(finder, nullptr);
  ASSERT_TRUE(Load(grid));
  EXPECT_EQ(Board()->GetPathFinder(), finder);
  EXPECT_EQ(Board()->FindPath(2, 12, 7, 10), CPathFinder::kNoPath);  // no net, no path
}

TEST_F(BoardPathTest, ACapacityOfTwentyRefusesAStaircaseOfTwentyOneEntries) {
  // From (0, 14) one step right and one up a ladder, ten times, then right:
  // 21 entries that do not merge.
  Grid grid(kBoardRows, std::string(kBoardCols, '.'));
  std::vector<ml::MERRIVANESPOT> net = {Spot(At(0, 14))};
  for (int k = 1; k <= 10; k++) {
    grid[size_t(15 - k)][size_t(k)] = 'H';
    net.push_back(Spot(At(k, 15 - k)));
    net.push_back(Spot(At(k, 14 - k)));
  }
  net.push_back(Spot(At(11, 4)));
  grid[14][0] = 'R';
  ASSERT_TRUE(Load(grid, net));
  ASSERT_EQ(Board()->FindPath(0, 14, 11, 4), 21);
  std::vector<int> cells(21, -7);
  EXPECT_FALSE(Board()->GetPathCells(cells.data(), 20));
  EXPECT_EQ(cells, std::vector<int>(21, -7));
  ASSERT_TRUE(Board()->GetPathCells(cells.data(), 21));
  EXPECT_EQ(cells.back(), At(11, 4));
  CheckPath(0, 14, cells);
}

TEST_F(BoardPathTest, OnAMazeAPathClimbsOnlyLaddersFallsIntoGapsAndKeepsToTheNet) {
  // An upper floor (row 5) with a gap at column 8 down to a lower floor
  // (row 10), a ladder at column 17 back up; the lower floor's net ends at
  // column 17.
  const Grid grid = {
      "", "", "", "", "",
      "..R.................",
      "========.========H==",
      ".................H..",
      ".................H..",
      ".................H..",
      ".................H..",
      "====================",
  };
  const std::vector<ml::MERRIVANESPOT> net = {
      Spot(At(0, 5), At(19, 5)),
      Spot(At(8, 10), -1, At(8, 5)),
      Spot(At(0, 10), At(17, 10)),
      Spot(At(17, 10), -1, At(17, 5)),
  };
  ASSERT_TRUE(Load(grid, net));
  struct Case {
    const char* name;
    int c0, r0, c1, r1;
    bool found;
    int via;  // a cell the path must enter, -1 none
  };
  const Case cases[] = {
      {"across the gap: down it, along the floor, up the ladder", 2, 5, 15, 5, true, At(8, 10)},
      {"up only by the ladder", 2, 10, 12, 5, true, At(17, 6)},
      {"no way back over the gap", 12, 5, 2, 5, false, -1},
      {"down the gap", 2, 5, 2, 10, true, At(8, 9)},
      {"to a cell off the net", 2, 5, 19, 10, false, -1},
      {"from a cell off the net", 19, 10, 2, 5, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int length = 0;
    const std::vector<int> cells = Path(c.c0, c.r0, c.c1, c.r1, &length);
    EXPECT_EQ(length > 0, c.found) << length;
    if (!c.found) continue;
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.back(), At(c.c1, c.r1));
    CheckPath(c.c0, c.r0, cells);
    // The cell passed: walk the path's cells again.
    bool passed = false;
    for (int at = At(c.c0, c.r0), i = 0; i < int(cells.size()); i++) {
      while (at != cells[size_t(i)]) {
        const int dc = cells[size_t(i)] % kBoardCols - at % kBoardCols, dr = cells[size_t(i)] / kBoardCols - at / kBoardCols;
        at += (dc > 0 ? 1 : dc < 0 ? -1 : 0) + (dr > 0 ? kBoardCols : dr < 0 ? -kBoardCols : 0);
        passed = passed || at == c.via;
      }
    }
    EXPECT_TRUE(passed) << "never enters " << c.via;
  }
}

TEST_F(BoardPathTest, EveryPathBetweenTheSpotsOfTheShippedLevelsKeepsTheRules) {
  const int maps = ShippedCount();
  ASSERT_GT(maps, 0);
  for (int m = 0; m < maps; m++) {
    SCOPED_TRACE("map " + std::to_string(m));
    ASSERT_TRUE(LoadShipped(m));
    int found = 0;
    for (int a = 0; a < Board()->GetSpotCount(); a++)
      for (int b = 0; b < Board()->GetSpotCount(); b++) {
        const int from = Board()->GetSpotCell(a, nullptr), to = Board()->GetSpotCell(b, nullptr);
        if (from < 0 || to < 0 || from == to) continue;
        int length = 0;
        const std::vector<int> cells =
            Path(from % kBoardCols, from / kBoardCols, to % kBoardCols, to / kBoardCols, &length);
        if (length <= 0) continue;
        ASSERT_EQ(cells.size(), size_t(length));
        ASSERT_EQ(cells.back(), to);
        found++;
        CheckPath(from % kBoardCols, from / kBoardCols, cells);
        if (HasFailure()) return;
      }
    EXPECT_GT(found, 0);
  }
}

// The board answers its own search's questions in place of the callback
// (MazeBlockingCallback): on every shipped map, with holes dug into some of
// its bricks, each search between cells of the net gives what the finder
// gives asking the callback: the same result and the same cells.
TEST_F(BoardPathTest, TheBoardsSearchFindsWhatTheFinderFindsAskingTheCallback) {
  ASSERT_EQ(gWorld.board, Board());
  const int maps = ShippedCount();
  ASSERT_GT(maps, 0);
  for (int m = 0; m < maps; m++)
    for (bool holes : {false, true}) {
      SCOPED_TRACE("map " + std::to_string(m) + (holes ? " with holes" : ""));
      ASSERT_TRUE(LoadShipped(m));
      if (holes)
        for (int cell = 0; cell < kBoardCells; cell += 3)
          if (Board()->GetFlags(cell) & CELL_BRICK) Board()->SetFlags(cell, CELL_DUG);
      std::vector<int> net;
      for (int cell = 0; cell < kBoardCells; cell++)
        if (Board()->GetRouteByte(cell) != -100) net.push_back(cell);
      CMerrivanePathFinder* finder = Board()->GetPathFinder();
      ASSERT_NE(finder, nullptr);
      int found = 0;
      for (size_t a = 0; a < net.size(); a += 2)
        for (size_t b = 1; b < net.size(); b += 3) {
          if (net[a] == net[b]) continue;
          const int c0 = net[a] % kBoardCols, r0 = net[a] / kBoardCols;
          const int c1 = net[b] % kBoardCols, r1 = net[b] / kBoardCols;
          int length = 0;
          const std::vector<int> cells = Path(c0, r0, c1, r1, &length);
          const int expect = finder->FindPath(c0, r0, c1, r1);
          ASSERT_EQ(length, expect) << net[a] << " to " << net[b];
          ASSERT_EQ(cells, ::Cells(*finder)) << net[a] << " to " << net[b];
          found += length > 0;
        }
      EXPECT_GT(found, 0);
    }
}

}  // namespace
