// The enemies' grid path search: CMerrivanePathFinder over the framework's
// finder, and the board's FindPath/GetPathCells on a maze map.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "merrivane_path_finder.h"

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

}  // namespace
