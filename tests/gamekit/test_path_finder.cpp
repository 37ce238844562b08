// The grid path finder.
#include <gamekit/path_finder.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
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

// The search as the finder is meant to do it, written plainly: the open list
// scanned one entry after another for the first smallest estimate, the last
// entry moved into its place, the path traced back over the costs.
struct ModelResult {
  int code;
  std::vector<int> cells;
  bool operator==(const ModelResult&) const = default;
};

ModelResult ModelFindPath(int w, int h, int dirs, PATHBLOCKPROC fn, void* user, int x0, int y0, int x1, int y1) {
  static constexpr int walk[8][2] = {{0, -1}, {1, 1}, {-1, 1}, {-1, -1}, {2, -1}, {0, 2}, {-2, 0}, {0, -2}};
  static constexpr int offset[8][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
  static constexpr int opposite[8] = {2, 3, 0, 1, 6, 7, 4, 5};
  auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h; };
  auto estimate = [&](int x, int y) { return (x1 - x) * (x1 - x) + (y1 - y) * (y1 - y); };
  struct Entry {
    int x, y, estimate;
  };
  std::vector<int> cost(size_t(w * h), 29999);
  std::vector<Entry> open = {{x0, y0, estimate(x0, y0)}};
  cost[size_t(x0 + y0 * w)] = 0;
  for (bool found = false; !found;) {
    if (open.size() >= 260) return {CPathFinder::kOverflow, {}};
    size_t best = 0;
    for (size_t i = 1; i < open.size(); ++i)
      if (open[i].estimate < open[best].estimate) best = i;
    const Entry current = open[best];
    open[best] = open.back();
    open.pop_back();
    int x = current.x, y = current.y;
    for (int d = 0; d < dirs && !found; ++d) {
      x += walk[d][0];
      y += walk[d][1];
      if (!inside(x, y) || fn(current.x, current.y, x, y, d, user)) continue;
      int& c = cost[size_t(x + y * w)];
      if (c == 29999) {
        if (open.size() >= 260) return {CPathFinder::kOverflow, {}};
        c = cost[size_t(current.x + current.y * w)] + 1;
        open.push_back({x, y, estimate(x, y)});
      }
      found = x == x1 && y == y1;
    }
    if (!found && open.empty()) return {CPathFinder::kNoPath, {}};
  }
  std::vector<int> steps;
  for (int x = x1, y = y1; x != x0 || y != y0;) {
    if (steps.size() >= 260) return {CPathFinder::kOverflow, {}};
    int bestCost = 29999, bestDirection = -1;
    for (int d = 0; d < dirs; ++d) {
      const int nx = x + offset[d][0], ny = y + offset[d][1];
      if (!inside(nx, ny) || cost[size_t(nx + ny * w)] >= bestCost) continue;
      if (fn(nx, ny, x, y, opposite[d], user)) continue;
      bestCost = cost[size_t(nx + ny * w)];
      bestDirection = d;
    }
    if (bestDirection >= 0) {
      x += offset[bestDirection][0];
      y += offset[bestDirection][1];
    }
    steps.push_back(opposite[bestDirection < 0 ? 0 : bestDirection]);
  }
  ModelResult r{int(steps.size()), {}};
  for (int i = int(steps.size()) - 1, x = x0, y = y0; i >= 0; --i) {
    x += offset[steps[size_t(i)]][0];
    y += offset[steps[size_t(i)]][1];
    r.cells.push_back(x + y * w);
  }
  return r;
}

// Random walls on grids up to the games' largest and beyond, four and eight
// directions: every search ends as the plain search ends (the same path, cell
// for cell, or the same failure, the full open list among them), and asks the
// callback the same questions in the same order.
TEST(PathFinder, SearchesEndAsThePlainSearch) {
  struct Asked {
    const std::vector<char>* wall;
    int w;
    std::vector<int>* log;
    static BOOL Proc(int x0, int y0, int x1, int y1, int d, void* user) {
      const Asked* a = static_cast<const Asked*>(user);
      a->log->insert(a->log->end(), {x0, y0, x1, y1, d});
      return (*a->wall)[size_t(x1 + y1 * a->w)] ? TRUE : FALSE;
    }
  };
  std::mt19937 rng(2718);
  int codes[3] = {};  // paths, no paths, overflows
  for (int round = 0; round < 400; ++round) {
    // One grid in four is wide and nearly open but for a wall across it with
    // a gap at one end, searched across the wall: there the open list fills.
    const bool wide = round % 4 == 0;
    const int w = 4 + int(rng() % (wide ? 150 : 60)), h = 4 + int(rng() % (wide ? 150 : 60));
    const int dirs = rng() % 2 ? 8 : 4;
    const int density = int(rng() % (wide ? 10 : 45));
    std::vector<char> wall(size_t(w * h));
    for (char& c : wall) c = int(rng() % 100) < density;
    if (wide)
      for (int y = 0; y < h - 2; ++y) wall[size_t(w / 2 + y * w)] = 1;
    std::vector<int> logFinder, logModel;
    Asked forFinder{&wall, w, &logFinder}, forModel{&wall, w, &logModel};
    CPathFinder finder(w, h, dirs);
    finder.SetBlockedCallback(&Asked::Proc, &forFinder);
    for (int q = 0; q < 5; ++q) {
      int x0 = int(rng() % w), y0 = int(rng() % h), x1 = int(rng() % w), y1 = int(rng() % h);
      if (wide) {
        x0 = int(rng() % (w / 2));
        x1 = w / 2 + 1 + int(rng() % (w - w / 2 - 1));
      }
      if (x0 == x1 && y0 == y1) continue;
      logFinder.clear();
      logModel.clear();
      const ModelResult want = ModelFindPath(w, h, dirs, &Asked::Proc, &forModel, x0, y0, x1, y1);
      ModelResult got{finder.FindPath(x0, y0, x1, y1), {}};
      if (got.code > 0) got.cells = Cells(finder);
      ASSERT_EQ(got, want) << "round " << round << " search " << q;
      ASSERT_EQ(logFinder, logModel) << "round " << round << " search " << q;
      ++codes[want.code > 0 ? 0 : want.code == CPathFinder::kNoPath ? 1 : 2];
    }
  }
  // Every way of ending came up often enough to count.
  for (int n : codes) EXPECT_GT(n, 50);
}

}  // namespace
