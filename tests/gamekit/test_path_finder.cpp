// The grid path finder.
#include <gamekit/path_finder.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace {

// Blocks every step into a cell of the set; counts the questions.
struct Walls {
  std::set<std::pair<int, int>> cells;
  int asked = 0;
  static BOOL Proc(int, int, int x1, int y1, int, void* user) {
    Walls* w = static_cast<Walls*>(user);
    ++w->asked;
    return w->cells.count({x1, y1}) ? TRUE : FALSE;
  }
};

std::vector<int> Cells(const CPathFinder& f) {
  std::vector<int> cells(size_t(f.GetPathLength() > 0 ? f.GetPathLength() : 0));
  if (!f.GetPathCells(cells.data(), int(cells.size()))) return {};
  return cells;
}

TEST(PathFinder, FourDirectionsFromTheCornerToThreeTwo) {
  CPathFinder finder;  // 20 x 15, four directions
  ASSERT_EQ(finder.FindPath(0, 0, 3, 2), 5);
  std::vector<int> cells = Cells(finder);
  ASSERT_EQ(cells.size(), 5u);
  EXPECT_EQ(cells.back(), 3 + 2 * 20);
  int x = 0, y = 0;
  for (int c : cells) {  // each entry one straight step from the one before
    int cx = c % 20, cy = c / 20;
    EXPECT_EQ(std::abs(cx - x) + std::abs(cy - y), 1);
    x = cx;
    y = cy;
  }
  int small[4];
  EXPECT_FALSE(finder.GetPathCells(small, 4));  // too small: refused
}

TEST(PathFinder, StartEqualsGoalKeepsTheLastPath) {
  CPathFinder finder;
  ASSERT_EQ(finder.FindPath(0, 0, 3, 2), 5);
  std::vector<int> before = Cells(finder);
  EXPECT_EQ(finder.FindPath(7, 7, 7, 7), 0);
  EXPECT_EQ(Cells(finder), before);
}

TEST(PathFinder, FailedSearches) {
  struct Case {
    const char* name;
    int width, height, directions;
    std::vector<std::pair<int, int>> walls;
    int x0, y0, x1, y1;
    int result;
  } cases[] = {
      {"an enclosed goal", 20, 15, 4, {{5, 4}, {6, 5}, {5, 6}, {4, 5}}, 0, 0, 5, 5, CPathFinder::kNoPath},
      {"an enclosed goal, eight ways",
       10, 10, 8,
       {{4, 4}, {5, 4}, {6, 4}, {4, 5}, {6, 5}, {4, 6}, {5, 6}, {6, 6}},
       0, 0, 5, 5, CPathFinder::kNoPath},
      {"a goal the callback blocks", 10, 10, 4, {{9, 9}}, 0, 0, 9, 9, CPathFinder::kNoPath},
      {"a wide open grid fills the open list", 200, 200, 4, {}, 0, 0, 199, 199, CPathFinder::kOverflow},
      {"a start outside the grid", 20, 15, 4, {}, -1, 0, 3, 2, CPathFinder::kNoPath},
      {"a goal outside the grid", 20, 15, 4, {}, 0, 0, 20, 2, CPathFinder::kNoPath},
      {"a goal far outside the grid", 20, 15, 4, {}, 0, 0, 3, 100000, CPathFinder::kNoPath},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPathFinder finder(c.width, c.height, c.directions);
    Walls walls;
    for (auto& w : c.walls) walls.cells.insert(w);
    finder.SetBlockedCallback(&Walls::Proc, &walls);
    ASSERT_EQ(finder.FindPath(1, 1, 2, 1), 1);  // a path that the failure must take away
    walls.asked = 0;
    EXPECT_EQ(finder.FindPath(c.x0, c.y0, c.x1, c.y1), c.result);
    EXPECT_EQ(finder.GetPathLength(), -1);
    int cells[300];
    EXPECT_FALSE(finder.GetPathCells(cells, 300));
    if (c.x0 < 0 || c.x1 >= c.width || c.y1 >= c.height) {
      EXPECT_EQ(walls.asked, 0);  // nothing searched
    }
  }
}

TEST(PathFinder, AWallIsWalkedAround) {
  CPathFinder finder(10, 10, 4);
  Walls walls;
  for (int y = 0; y < 8; ++y) walls.cells.insert({5, y});
  finder.SetBlockedCallback(&Walls::Proc, &walls);
  int n = finder.FindPath(0, 0, 9, 0);
  ASSERT_GT(n, 9);
  std::vector<int> cells = Cells(finder);
  EXPECT_EQ(cells.back(), 9);
  for (int c : cells) EXPECT_EQ(walls.cells.count({c % 10, c / 10}), 0u);
}

TEST(PathFinder, MergeKeepsTheLastCellOfEachStraightRun) {
  CPathFinder finder;
  finder.SetMerge(TRUE);
  ASSERT_EQ(finder.FindPath(0, 0, 6, 0), 1);
  EXPECT_EQ(Cells(finder), (std::vector<int>{6}));
  int n = finder.FindPath(0, 0, 3, 2);
  ASSERT_GT(n, 0);
  ASSERT_LT(n, 5);
  std::vector<int> cells = Cells(finder);
  EXPECT_EQ(cells.back(), 3 + 2 * 20);
  // A new grid switches merging off again.
  ASSERT_TRUE(finder.SetGrid(20, 15, 4));
  EXPECT_EQ(finder.FindPath(0, 0, 6, 0), 6);
}

TEST(PathFinder, GridSizes) {
  CPathFinder finder;
  EXPECT_EQ(finder.CellIndex(19, 14), 19 + 14 * 20);
  EXPECT_EQ(finder.CellIndex(20, 0), -1);
  EXPECT_EQ(finder.CellIndex(0, -1), -1);
  for (auto size : {std::pair{0, 5}, {5, 0}, {-3, 5}, {5, -1}}) {
    EXPECT_FALSE(finder.SetGrid(size.first, size.second, 4));
    EXPECT_EQ(finder.FindPath(0, 0, 1, 0), CPathFinder::kNoBuffers);
  }
  EXPECT_FALSE(finder.SetGrid(5, 5, 9));
  ASSERT_TRUE(finder.SetGrid(16, 10, 8));
  EXPECT_EQ(finder.FindPath(0, 0, 3, 3), 3);  // diagonals cost one step
}

}  // namespace
