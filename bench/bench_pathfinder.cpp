// Path finding on 40 x 40 cells in eight directions (1,600 cells, the largest
// grid the games use): gamekit's CPathFinder side by side with a plain
// textbook breadth-first search and an A* with a binary heap, written here
// over the same grid and the same blocking callback.
//
// The layouts are rooms and corridors, mazes of one-cell corridors with dead
// ends, a comb of corridors hanging from one, and an open floor with
// scattered blocks. Each case runs a fixed list of
// searches between room centres, those that CPathFinder solves within its
// 260 entries (how many of the candidate pairs that is, is reported too).
// Every search gives the path as its cells, start left out, goal included.
//
// CPathFinder's case reports, as counters, its time against each peer ("÷
// BFS", "÷ A*") and against the better of the two ("÷ best"), measured in
// turns in the same run (minima over rounds), and every case the mean path
// length of its searches. BFS and A* give shortest paths (one step in any of
// the eight directions), so their lengths must agree, search by search;
// CPathFinder's path is checked to be a walk of unblocked steps from start to
// goal, and its length is reported beside theirs.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <gamekit/path_finder.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_timing.h"

namespace {

constexpr int kW = 40, kH = 40, kCells = kW * kH;

// Directions as CPathFinder numbers them: 0 up, 1 right, 2 down, 3 left,
// 4 up-right, 5 down-right, 6 down-left, 7 up-left.
constexpr int kDx[8] = {0, 1, 0, -1, 1, 1, -1, -1};
constexpr int kDy[8] = {-1, 0, 1, 0, -1, 1, 1, -1};

struct Grid {
  std::vector<uint8_t> wall = std::vector<uint8_t>(kCells, 1);
  std::vector<std::pair<int, int>> centres;  // of the rooms
  bool Wall(int x, int y) const { return wall[x + y * kW] != 0; }
  void Carve(int x0, int y0, int x1, int y1) {  // inclusive
    for (int y = std::max(0, std::min(y0, y1)); y <= std::min(kH - 1, std::max(y0, y1)); ++y)
      for (int x = std::max(0, std::min(x0, x1)); x <= std::min(kW - 1, std::max(x0, x1)); ++x) wall[x + y * kW] = 0;
  }
};

// The blocking callback shared by all three: a step into a wall is blocked,
// and so is a diagonal step past the corner of one.
BOOL Blocked(int x0, int y0, int x1, int y1, int, void* user) {
  const Grid& g = *static_cast<const Grid*>(user);
  if (g.Wall(x1, y1)) return TRUE;
  if (x0 != x1 && y0 != y1 && (g.Wall(x1, y0) || g.Wall(x0, y1))) return TRUE;
  return FALSE;
}

// Rooms of 8 x 8 on a 4 x 4 plan, each wall between neighbours with a door
// of two cells (a spanning tree of doors and a few more).
Grid RoomsOnAPlan(unsigned seed) {
  std::mt19937 rng(seed);
  Grid g;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      g.Carve(10 * i + 1, 10 * j + 1, 10 * i + 8, 10 * j + 8);
      g.centres.push_back({10 * i + 4, 10 * j + 4});
    }
  std::vector<int> group(16);
  for (int i = 0; i < 16; ++i) group[i] = i;
  auto root = [&group](int a) {
    while (group[a] != a) a = group[a];
    return a;
  };
  struct Door {
    int a, b;
  };
  std::vector<Door> doors;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      if (i < 3) doors.push_back({i + 4 * j, i + 1 + 4 * j});
      if (j < 3) doors.push_back({i + 4 * j, i + 4 * (j + 1)});
    }
  std::shuffle(doors.begin(), doors.end(), rng);
  int extra = 3;
  for (const Door& d : doors) {
    const bool joins = root(d.a) != root(d.b);
    if (!joins && extra-- <= 0) continue;
    group[root(d.a)] = root(d.b);
    const int ia = d.a % 4, ja = d.a / 4;
    const int at = 1 + int(rng() % 7);
    if (d.b == d.a + 1)
      g.Carve(10 * ia + 9, 10 * ja + at, 10 * ia + 10, 10 * ja + at + 1);
    else
      g.Carve(10 * ia + at, 10 * ja + 9, 10 * ia + at + 1, 10 * ja + 10);
  }
  return g;
}

// Rooms of random sizes where they fit, in solid rock, each joined to the one
// before by a corridor of one cell with a bend, a few of them to another
// room as well.
Grid RoomsAndCorridors(unsigned seed) {
  std::mt19937 rng(seed);
  Grid g;
  struct Room {
    int x, y, w, h;
  };
  std::vector<Room> rooms;
  for (int tries = 0; tries < 400 && rooms.size() < 9; ++tries) {
    const Room r = {1 + int(rng() % 32), 1 + int(rng() % 32), 4 + int(rng() % 5), 4 + int(rng() % 5)};
    if (r.x + r.w > kW - 1 || r.y + r.h > kH - 1) continue;
    bool free = true;
    for (const Room& o : rooms)
      if (r.x < o.x + o.w + 2 && o.x < r.x + r.w + 2 && r.y < o.y + o.h + 2 && o.y < r.y + r.h + 2) free = false;
    if (!free) continue;
    rooms.push_back(r);
  }
  for (const Room& r : rooms) {
    g.Carve(r.x, r.y, r.x + r.w - 1, r.y + r.h - 1);
    g.centres.push_back({r.x + r.w / 2, r.y + r.h / 2});
  }
  auto corridor = [&g, &rng](std::pair<int, int> a, std::pair<int, int> b) {
    if (rng() % 2) {
      g.Carve(a.first, a.second, b.first, a.second);
      g.Carve(b.first, a.second, b.first, b.second);
    } else {
      g.Carve(a.first, a.second, a.first, b.second);
      g.Carve(a.first, b.second, b.first, b.second);
    }
  };
  for (size_t i = 1; i < g.centres.size(); ++i) corridor(g.centres[i - 1], g.centres[i]);
  for (int k = 0; k < 2 && g.centres.size() > 3; ++k)
    corridor(g.centres[rng() % g.centres.size()], g.centres[rng() % g.centres.size()]);
  return g;
}

// A maze of corridors one cell wide with dead ends everywhere (a spanning
// tree of the cells at odd coordinates, carved depth first); the searches
// run between dead ends and other cells of it.
Grid Maze(unsigned seed) {
  std::mt19937 rng(seed);
  Grid g;
  constexpr int kN = (kW - 1) / 2;  // maze cells per side
  std::vector<uint8_t> seen(kN * kN, 0);
  std::vector<int> stack = {0};
  seen[0] = 1;
  g.Carve(1, 1, 1, 1);
  while (!stack.empty()) {
    const int c = stack.back(), cx = c % kN, cy = c / kN;
    int next[4], n = 0;
    if (cx > 0 && !seen[c - 1]) next[n++] = c - 1;
    if (cx < kN - 1 && !seen[c + 1]) next[n++] = c + 1;
    if (cy > 0 && !seen[c - kN]) next[n++] = c - kN;
    if (cy < kN - 1 && !seen[c + kN]) next[n++] = c + kN;
    if (n == 0) {
      stack.pop_back();
      continue;
    }
    const int to = next[rng() % n], tx = to % kN, ty = to / kN;
    seen[to] = 1;
    g.Carve(1 + 2 * cx, 1 + 2 * cy, 1 + 2 * tx, 1 + 2 * ty);
    stack.push_back(to);
  }
  for (int k = 0; k < 10; ++k) g.centres.push_back({1 + 2 * int(rng() % kN), 1 + 2 * int(rng() % kN)});
  return g;
}

// A comb: one corridor along the top and teeth of one cell hanging from it,
// two walls apart; the searches run from the end of one tooth to another.
Grid Comb() {
  Grid g;
  g.Carve(1, 1, kW - 2, 1);
  for (int x = 1; x < kW - 1; x += 3) {
    g.Carve(x, 1, x, kH - 2);
    if (x % 9 == 1) g.centres.push_back({x, kH - 2});
  }
  return g;
}

// An open floor with single blocks scattered over a sixth of it.
Grid OpenFloor(unsigned seed) {
  std::mt19937 rng(seed);
  Grid g;
  g.Carve(1, 1, kW - 2, kH - 2);
  for (int i = 0; i < kCells / 6; ++i) g.wall[1 + rng() % (kW - 2) + (1 + rng() % (kH - 2)) * kW] = 1;
  while (g.centres.size() < 10) {
    const int x = 1 + int(rng() % (kW - 2)), y = 1 + int(rng() % (kH - 2));
    if (!g.Wall(x, y)) g.centres.push_back({x, y});
  }
  return g;
}

// ---- the peers ----

// The peers ask the callback as CPathFinder does, through its pointer with
// the user value; the pointer they are given is read from a volatile, so
// that the compiler cannot inline the callback into them.
PATHBLOCKPROC volatile gBlocked = &Blocked;

class Peer {
 public:
  void SetBlockedCallback(PATHBLOCKPROC f, void* u) {
    fn = f;
    user = u;
  }

 protected:
  PATHBLOCKPROC fn = nullptr;
  void* user = nullptr;
};

// Breadth-first search from the start, stopping when the goal is reached.
class Bfs : public Peer {
 public:
  int Find(int x0, int y0, int x1, int y1, int* cells) {
    const int start = x0 + y0 * kW, goal = x1 + y1 * kW;
    std::fill(std::begin(from), std::end(from), int16_t(-1));
    from[start] = int16_t(start);
    int head = 0, tail = 0;
    queue[tail++] = int16_t(start);
    while (head < tail) {
      const int c = queue[head++];
      const int cx = c % kW, cy = c / kW;
      for (int d = 0; d < 8; ++d) {
        const int nx = cx + kDx[d], ny = cy + kDy[d];
        if (nx < 0 || ny < 0 || nx >= kW || ny >= kH) continue;
        const int n = nx + ny * kW;
        if (from[n] >= 0) continue;
        if (fn(cx, cy, nx, ny, d, user)) continue;
        from[n] = int16_t(c);
        if (n == goal) return Trace(start, goal, cells);
        queue[tail++] = int16_t(n);
      }
    }
    return -1;
  }

 private:
  int Trace(int start, int goal, int* cells) const {
    int n = 0;
    for (int c = goal; c != start; c = from[c]) ++n;
    int i = n;
    for (int c = goal; c != start; c = from[c]) cells[--i] = c;
    return n;
  }
  int16_t from[kCells];
  int16_t queue[kCells];
};

// A* with a binary heap: a step costs one in any direction, so the distance
// in steps without walls (the larger of the two axis distances) is the
// estimate, which never overestimates and is consistent; ties go to the
// deeper entry. Entries that a shorter way has outdated are skipped when they
// come up.
class AStar : public Peer {
 public:
  int Find(int x0, int y0, int x1, int y1, int* cells) {
    const int start = x0 + y0 * kW, goal = x1 + y1 * kW;
    std::fill(std::begin(cost), std::end(cost), uint16_t(0xFFFF));
    std::fill(std::begin(closed), std::end(closed), uint8_t(0));
    heapSize = 0;
    cost[start] = 0;
    from[start] = int16_t(start);
    Push(Key(0, x0, y0, x1, y1), start);
    while (heapSize > 0) {
      const Entry e = Pop();
      const int c = e.cell;
      if (closed[c]) continue;
      closed[c] = 1;
      if (c == goal) return Trace(start, goal, cells);
      const int cx = c % kW, cy = c / kW;
      const int next = cost[c] + 1;
      for (int d = 0; d < 8; ++d) {
        const int nx = cx + kDx[d], ny = cy + kDy[d];
        if (nx < 0 || ny < 0 || nx >= kW || ny >= kH) continue;
        const int n = nx + ny * kW;
        if (closed[n] || cost[n] <= next) continue;
        if (fn(cx, cy, nx, ny, d, user)) continue;
        cost[n] = uint16_t(next);
        from[n] = int16_t(c);
        Push(Key(next, nx, ny, x1, y1), n);
      }
    }
    return -1;
  }

 private:
  struct Entry {
    uint32_t key;
    int cell;
  };
  static uint32_t Key(int g, int x, int y, int x1, int y1) {
    const int h = std::max(std::abs(x1 - x), std::abs(y1 - y));
    return uint32_t(g + h) << 16 | uint32_t(0xFFFF - g);  // least f, then greatest g
  }
  void Push(uint32_t key, int cell) {
    int i = heapSize++;
    while (i > 0) {
      const int parent = (i - 1) / 2;
      if (heap[parent].key <= key) break;
      heap[i] = heap[parent];
      i = parent;
    }
    heap[i] = {key, cell};
  }
  Entry Pop() {
    const Entry top = heap[0];
    const Entry last = heap[--heapSize];
    int i = 0;
    for (;;) {
      int child = 2 * i + 1;
      if (child >= heapSize) break;
      if (child + 1 < heapSize && heap[child + 1].key < heap[child].key) ++child;
      if (heap[child].key >= last.key) break;
      heap[i] = heap[child];
      i = child;
    }
    heap[i] = last;
    return top;
  }
  int Trace(int start, int goal, int* cells) const {
    const int n = cost[goal];
    int i = n;
    for (int c = goal; c != start; c = from[c]) cells[--i] = c;
    return n;
  }
  uint16_t cost[kCells];
  int16_t from[kCells];
  uint8_t closed[kCells];
  Entry heap[8 * kCells];  // every cell is pushed at most once per neighbour
  int heapSize = 0;
};

// ---- the cases ----

struct Query {
  int x0, y0, x1, y1;
};

// TRUE when cells is a walk of n unblocked single steps from (x0, y0) to (x1, y1).
bool IsWalk(const Grid& g, const Query& q, const int* cells, int n) {
  int x = q.x0, y = q.y0;
  for (int i = 0; i < n; ++i) {
    const int nx = cells[i] % kW, ny = cells[i] / kW;
    const int dx = nx - x, dy = ny - y;
    if (std::abs(dx) > 1 || std::abs(dy) > 1 || (dx == 0 && dy == 0)) return false;
    if (Blocked(x, y, nx, ny, 0, const_cast<Grid*>(&g))) return false;
    x = nx;
    y = ny;
  }
  return x == q.x1 && y == q.y1;
}

struct Case {
  Grid grid;
  std::vector<Query> queries;
  int candidates = 0;
  std::string error;
  // Path lengths, per search.
  std::vector<int> lenFinder, lenBfs, lenAStar;
  // Questions to the callback, over all searches.
  long asksFinder = 0, asksBfs = 0, asksAStar = 0;
};

// The callback that counts its questions, for the set-up pass.
struct Counted {
  const Grid* grid;
  long asked;
  static BOOL Proc(int x0, int y0, int x1, int y1, int d, void* user) {
    Counted* c = static_cast<Counted*>(user);
    ++c->asked;
    return Blocked(x0, y0, x1, y1, d, const_cast<Grid*>(c->grid));
  }
};

Case MakeCase(Grid grid) {
  Case c;
  c.grid = std::move(grid);
  Counted fc{&c.grid, 0}, bc{&c.grid, 0}, ac{&c.grid, 0};
  CPathFinder finder(kW, kH, 8);
  finder.SetBlockedCallback(&Counted::Proc, &fc);
  auto bfs = std::make_unique<Bfs>();
  bfs->SetBlockedCallback(&Counted::Proc, &bc);
  auto astar = std::make_unique<AStar>();
  astar->SetBlockedCallback(&Counted::Proc, &ac);
  int cells[kCells], peer[kCells];
  const auto& centres = c.grid.centres;
  for (size_t a = 0; a < centres.size(); ++a)
    for (size_t b = 0; b < centres.size(); ++b) {
      if (a == b) continue;
      const Query q = {centres[a].first, centres[a].second, centres[b].first, centres[b].second};
      ++c.candidates;
      const long asked = fc.asked;
      const int n = finder.FindPath(q.x0, q.y0, q.x1, q.y1);
      if (n <= 0) {  // beyond its 260 entries
        fc.asked = asked;
        continue;
      }
      const int nb = bfs->Find(q.x0, q.y0, q.x1, q.y1, peer);
      if (nb <= 0 || !IsWalk(c.grid, q, peer, nb)) c.error = "BFS gives no walk";
      const int na = astar->Find(q.x0, q.y0, q.x1, q.y1, peer);
      if (na <= 0 || !IsWalk(c.grid, q, peer, na)) c.error = "A* gives no walk";
      if (na != nb) c.error = "BFS and A* give paths of different lengths";
      if (!finder.GetPathCells(cells, kCells) || !IsWalk(c.grid, q, cells, n)) c.error = "CPathFinder gives no walk";
      if (n < nb) c.error = "CPathFinder's path is shorter than the shortest";
      c.queries.push_back(q);
      c.lenFinder.push_back(n);
      c.lenBfs.push_back(nb);
      c.lenAStar.push_back(na);
    }
  if (c.queries.empty()) c.error = "CPathFinder solves none of the searches";
  c.asksFinder = fc.asked;
  c.asksBfs = bc.asked;
  c.asksAStar = ac.asked;
  return c;
}

const Case& Layout(int which) {
  static const Case cases[] = {
      MakeCase(RoomsOnAPlan(1)),
      MakeCase(RoomsOnAPlan(2)),
      MakeCase(RoomsAndCorridors(3)),
      MakeCase(RoomsAndCorridors(4)),
      MakeCase(Maze(5)),
      MakeCase(Maze(6)),
      MakeCase(Comb()),
      MakeCase(OpenFloor(7)),
  };
  return cases[which];
}

// One pass over the searches of a case, by each of the three.
struct Runner {
  const Case& c;
  CPathFinder finder{kW, kH, 8};
  std::unique_ptr<Bfs> bfs = std::make_unique<Bfs>();
  std::unique_ptr<AStar> astar = std::make_unique<AStar>();
  int cells[kCells];
  explicit Runner(const Case& cs) : c(cs) {
    void* const grid = const_cast<Grid*>(&c.grid);
    finder.SetBlockedCallback(gBlocked, grid);
    bfs->SetBlockedCallback(gBlocked, grid);
    astar->SetBlockedCallback(gBlocked, grid);
  }
  void Finder() {
    for (const Query& q : c.queries) {
      const int n = finder.FindPath(q.x0, q.y0, q.x1, q.y1);
      finder.GetPathCells(cells, kCells);
      benchmark::DoNotOptimize(n);
    }
  }
  void Breadth() {
    for (const Query& q : c.queries) benchmark::DoNotOptimize(bfs->Find(q.x0, q.y0, q.x1, q.y1, cells));
  }
  void Star() {
    for (const Query& q : c.queries) benchmark::DoNotOptimize(astar->Find(q.x0, q.y0, q.x1, q.y1, cells));
  }
};

double Mean(const std::vector<int>& v) {
  double s = 0;
  for (int x : v) s += x;
  return v.empty() ? 0 : s / double(v.size());
}

enum Who { kFinder, kBfs, kAStar };

void BM_Path(benchmark::State& state, Who who, int layout) {
  const Case& c = Layout(layout);
  if (!c.error.empty()) {
    state.SkipWithError(c.error.c_str());
    return;
  }
  Runner run(c);
  for (auto _ : state) {
    if (who == kFinder)
      run.Finder();
    else if (who == kBfs)
      run.Breadth();
    else
      run.Star();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(c.queries.size()));
  state.counters["searches"] = double(c.queries.size());
  state.counters["len"] = Mean(who == kFinder ? c.lenFinder : who == kBfs ? c.lenBfs : c.lenAStar);
  state.counters["asks"] =
      double(who == kFinder ? c.asksFinder : who == kBfs ? c.asksBfs : c.asksAStar) / double(c.queries.size());
  if (who != kFinder) return;
  state.counters["solved %"] = 100.0 * double(c.queries.size()) / double(c.candidates);
  state.counters["len BFS/A*"] = Mean(c.lenBfs);
  int longer = 0;
  for (size_t i = 0; i < c.queries.size(); ++i) longer += c.lenFinder[i] > c.lenBfs[i];
  state.counters["longer %"] = 100.0 * longer / double(c.queries.size());
  // The three take turns once a layout: the library calls a benchmark more
  // than once while it settles its iteration count, and one timing gives the
  // ratios of every call.
  static std::map<int, std::vector<double>> timed;
  auto found = timed.find(layout);
  if (found == timed.end())
    found = timed.emplace(layout, TimesInTurns(30, 20, {[&run] { run.Finder(); }, [&run] { run.Breadth(); },
                                                        [&run] { run.Star(); }}))
                .first;
  const std::vector<double>& t = found->second;
  state.counters["÷ BFS"] = t[0] / t[1];
  state.counters["÷ A*"] = t[0] / t[2];
  state.counters["÷ best"] = t[0] / std::min(t[1], t[2]);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Path, PathFinder_Plan1, kFinder, 0);
BENCHMARK_CAPTURE(BM_Path, BFS_Plan1, kBfs, 0);
BENCHMARK_CAPTURE(BM_Path, AStar_Plan1, kAStar, 0);
BENCHMARK_CAPTURE(BM_Path, PathFinder_Plan2, kFinder, 1);
BENCHMARK_CAPTURE(BM_Path, BFS_Plan2, kBfs, 1);
BENCHMARK_CAPTURE(BM_Path, AStar_Plan2, kAStar, 1);
BENCHMARK_CAPTURE(BM_Path, PathFinder_Corridors3, kFinder, 2);
BENCHMARK_CAPTURE(BM_Path, BFS_Corridors3, kBfs, 2);
BENCHMARK_CAPTURE(BM_Path, AStar_Corridors3, kAStar, 2);
BENCHMARK_CAPTURE(BM_Path, PathFinder_Corridors4, kFinder, 3);
BENCHMARK_CAPTURE(BM_Path, BFS_Corridors4, kBfs, 3);
BENCHMARK_CAPTURE(BM_Path, AStar_Corridors4, kAStar, 3);

BENCHMARK_CAPTURE(BM_Path, PathFinder_Maze5, kFinder, 4);
BENCHMARK_CAPTURE(BM_Path, BFS_Maze5, kBfs, 4);
BENCHMARK_CAPTURE(BM_Path, AStar_Maze5, kAStar, 4);
BENCHMARK_CAPTURE(BM_Path, PathFinder_Maze6, kFinder, 5);
BENCHMARK_CAPTURE(BM_Path, BFS_Maze6, kBfs, 5);
BENCHMARK_CAPTURE(BM_Path, AStar_Maze6, kAStar, 5);
BENCHMARK_CAPTURE(BM_Path, PathFinder_Comb, kFinder, 6);
BENCHMARK_CAPTURE(BM_Path, BFS_Comb, kBfs, 6);
BENCHMARK_CAPTURE(BM_Path, AStar_Comb, kAStar, 6);
BENCHMARK_CAPTURE(BM_Path, PathFinder_OpenFloor, kFinder, 7);
BENCHMARK_CAPTURE(BM_Path, BFS_OpenFloor, kBfs, 7);
BENCHMARK_CAPTURE(BM_Path, AStar_OpenFloor, kAStar, 7);

BENCHMARK_MAIN();
