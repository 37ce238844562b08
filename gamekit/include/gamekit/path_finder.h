// CPathFinder: a route between two cells of a rectangular grid, in four or
// eight directions, where a callback of the caller says which single steps
// are blocked.
//
// The search is greedy best-first, guided only by the squared distance to the
// goal, with fixed lists of 260 entries; the cost grid is rebuilt on every
// search and nothing is allocated while searching. Directions: 0 up (y - 1),
// 1 right, 2 down, 3 left, 4 up-right, 5 down-right, 6 down-left, 7 up-left.
#pragma once

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>
#include <type_traits>


// TRUE when the single step from (x0, y0) to the neighbouring (x1, y1), in
// the given direction, is blocked.
typedef BOOL (*PATHBLOCKPROC)(int x0, int y0, int x1, int y1, int direction, void* user);
// The same question for a caller that needs no user value.
typedef BOOL (*PATHSTEPPROC)(int x0, int y0, int x1, int y1, int direction);

class CPathFinder {
 public:
  // Results of FindPath besides a path length above 0.
  static constexpr int kNoBuffers = -10;
  static constexpr int kSameCell = 0;
  static constexpr int kOverflow = -20;  // the open list or the trace back overflowed
  static constexpr int kNoPath = -30;
  static constexpr int kMaxEntries = 260;

  CPathFinder();  // 20 x 15 cells, four directions
  CPathFinder(int width, int height, int directions);
  CPathFinder(const CPathFinder&) = delete;
  CPathFinder& operator=(const CPathFinder&) = delete;
  virtual ~CPathFinder();

  // Frees the buffers, takes the size and the direction count (4 or 8) and
  // allocates the buffers anew; clears the found mark and the merge switch.
  // FALSE, and no buffers, for a size of 0 or less, another direction count
  // or a failed allocation.
  BOOL SetGrid(int width, int height, int directions);
  void SetBlockedCallback(PATHBLOCKPROC fn, void* user);
  // The question without a user value, asked as it is (no call in between);
  // it replaces the callback above, as that one replaces it.
  void SetBlockedCallback(PATHSTEPPROC fn);
  // Collapse straight runs of a found path to their last cell.
  void SetMerge(BOOL merge);
  // The number of path entries, or kNoBuffers, kSameCell (the last path
  // stays), kOverflow or kNoPath (also for a start or goal outside the grid).
  int FindPath(int x0, int y0, int x1, int y1);
  // FindPath with the blocking question given as ask(x0, y0, x1, y1,
  // direction) -> bool and asked in place of the callback: the same
  // questions in the same order, for a caller whose question is known where
  // it searches (it is then worked out in the search, not called).
  template <class Ask>
  int FindPathAsking(int x0, int y0, int x1, int y1, const Ask& ask);
  // Writes the cell index x + y * width of every entry, in path order; FALSE,
  // writing nothing, unless the last search found a path of at most max entries.
  BOOL GetPathCells(int* cells, int max) const;
  // x + y * width, or -1 outside the grid.
  int CellIndex(int x, int y) const;

  int GetPathLength() const { return pathLength; }
  int GetWidth() const { return width; }
  int GetHeight() const { return height; }

 private:
  struct OPENENTRY {
    int x, y, estimate, direction;
  };
  struct PATHENTRY {
    int x, y, direction;
  };

  void FreeBuffers();
  BOOL Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  BOOL Blocked(int x0, int y0, int x1, int y1, int direction) const;
  // Runs run(ask) with the blocking question as ask(x0, y0, x1, y1,
  // direction) -> bool, of its own type for each kind of callback, so that
  // the search calls the callback itself.
  template <class Run>
  void WithQuestion(Run run) const;
  template <class Ask>
  int SearchWith(int x0, int y0, int x1, int y1, const Ask& ask);
  template <class Ask>
  int TraceWith(int x0, int y0, int x1, int y1, const Ask& ask);
  void Merge();

  BOOL merge;
  BOOL found;
  int height;
  int width;
  int cellCount;
  int pathLength;
  int openCount;
  int directions;
  // The neighbour being visited.
  int cursorX;
  int cursorY;
  int cursorDirection;
  WORD* cost;        // one per cell, row-major
  OPENENTRY* open;   // kMaxEntries
  PATHENTRY* path;   // kMaxEntries
  PATHBLOCKPROC blocked;
  void* user;
  PATHSTEPPROC stepBlocked;  // instead of blocked and user when set
};

// ---- the search (templates over the blocking question) ----

namespace pathsearch {

constexpr WORD kUntouched = 29999;

// The neighbours, in direction order (the order they are visited in).
constexpr int kOffset[8][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
constexpr int kOpposite[8] = {2, 3, 0, 1, 6, 7, 4, 5};

// The step directions of the path being traced back, shared by every finder.
extern int gTraceSteps[CPathFinder::kMaxEntries];

inline int Estimate(int x, int y, int x1, int y1) { return (x1 - x) * (x1 - x) + (y1 - y) * (y1 - y); }

// The open list's estimates are also kept packed, after its entries in the
// same block, for the scan: kPacked values, those from the open count on
// the largest value of their type, so that the scan may read whole groups.
// They are 16-bit values on grids where every estimate fits (up to about
// 128 x 128 cells), else 32-bit ones.
constexpr int kPacked = (CPathFinder::kMaxEntries + 15) / 16 * 16;

// The index of the first of the n smallest values (n >= 1).
int FirstSmallestOf(const int16_t* v, int n);
int FirstSmallest(const int* v, int n);
// Up to sixteen (the open list of most searches on a small grid) in place,
// one value at a time: the search has just stored some of them one by one,
// which a wide load would have to wait for. Each value with its place in
// the low four bits: the least of those is the first of the smallest.
inline int FirstSmallest(const int16_t* v, int n) {
  if (n <= 16) {
    unsigned best = ~0u;
    for (int i = 0; i < n; ++i) {
      const unsigned key = (unsigned(uint16_t(v[i])) << 4) | unsigned(i);
      best = key < best ? key : best;
    }
    return int(best & 15);
  }
  return FirstSmallestOf(v, n);
}

}  // namespace pathsearch

template <class Ask>
int CPathFinder::FindPathAsking(int x0, int y0, int x1, int y1, const Ask& ask) {
  if (!cost || !open || !path) return kNoBuffers;
  if (!Inside(x0, y0) || !Inside(x1, y1)) {
    found = FALSE;
    pathLength = -1;
    return kNoPath;
  }
  if (x0 == x1 && y0 == y1) return kSameCell;
  int result = SearchWith(x0, y0, x1, y1, ask);
  if (result != 0) {
    found = FALSE;
    pathLength = -1;
    return result;
  }
  return TraceWith(x0, y0, x1, y1, ask);
}

// Answers 0 once the goal is reached, else the failure code.
template <class Ask>
int CPathFinder::SearchWith(int x0, int y0, int x1, int y1, const Ask& ask) {
  WORD* const costs = cost;
  OPENENTRY* const list = open;
  const int w = width, h = height;
  std::fill_n(costs, cellCount, pathsearch::kUntouched);
  // The open list's entries past its count are never read: the packed
  // estimates below stand for them (the largest value each), so they are
  // not cleared one by one.
  list[0] = {x0, y0, pathsearch::Estimate(x0, y0, x1, y1), 0};
  costs[x0 + y0 * w] = 0;
  found = FALSE;

  int count = 1;
  int cx = 0, cy = 0, cd = 0;  // the neighbour cursor
  // One loop per kind of packed value and direction count, each compiled
  // with its neighbour visit unrolled; its state is kept in its own locals
  // (the question could not reach them, but the compiler cannot know) and
  // given back when it ends.
  auto loop = [&](auto* estimates, auto directionCount) {
    using Packed = std::remove_pointer_t<decltype(estimates)>;
    constexpr int kDirs = decltype(directionCount)::value;
    constexpr Packed kNone = std::numeric_limits<Packed>::max();
    WORD* const c0 = costs;
    OPENENTRY* const entries = list;
    const int gw = w, gh = h, gx = x1, gy = y1;
    int n = 1, x = 0, y = 0, d = 0;
    auto end = [&](int code) {
      count = n;
      cx = x;
      cy = y;
      cd = d;
      return code;
    };
    for (int i = 0; i < pathsearch::kPacked; ++i) estimates[i] = kNone;
    estimates[0] = Packed(entries[0].estimate);
    // A neighbour's place in the costs, from its cell's.
    int step[kDirs];
    for (int k = 0; k < kDirs; ++k) step[k] = pathsearch::kOffset[k][0] + pathsearch::kOffset[k][1] * gw;
    for (;;) {
      if (n >= kMaxEntries) return end(kOverflow);
      const int best = pathsearch::FirstSmallest(estimates, n);
      const OPENENTRY current = entries[best];
      --n;
      entries[best] = entries[n];
      estimates[best] = estimates[n];
      estimates[n] = kNone;
      const int at = current.x + current.y * gw;
      const int here = c0[at];

      // Every neighbour of a cell off the edges is inside the grid.
      const bool inner = current.x > 0 && current.y > 0 && current.x < gw - 1 && current.y < gh - 1;
#pragma GCC unroll 8
      for (d = 0; d < kDirs; ++d) {
        x = current.x + pathsearch::kOffset[d][0];
        y = current.y + pathsearch::kOffset[d][1];
        if (!inner && (x < 0 || y < 0 || x >= gw || y >= gh)) continue;
        if (ask(current.x, current.y, x, y, d)) continue;
        WORD& c = c0[at + step[d]];
        if (c == pathsearch::kUntouched) {
          if (n >= kMaxEntries) return end(kOverflow);
          c = WORD(here + 1);
          entries[n] = {x, y, pathsearch::Estimate(x, y, gx, gy), d};
          estimates[n] = Packed(entries[n].estimate);
          ++n;
        }
        if (x == gx && y == gy) return end(0);
      }
      if (n == 0) return end(kNoPath);
    }
  };
  void* const packed = open + kMaxEntries;
  const int dirs = directions;
  const bool narrow = (long long)(w - 1) * (w - 1) + (long long)(h - 1) * (h - 1) < INT16_MAX;
  using Four = std::integral_constant<int, 4>;
  using Eight = std::integral_constant<int, 8>;
  int result = 0;
  if (narrow)
    result = dirs == 8 ? loop(static_cast<int16_t*>(packed), Eight()) : loop(static_cast<int16_t*>(packed), Four());
  else
    result = dirs == 8 ? loop(static_cast<int*>(packed), Eight()) : loop(static_cast<int*>(packed), Four());
  found = result == 0;
  openCount = count;
  cursorX = cx;
  cursorY = cy;
  cursorDirection = cd;
  return result;
}

template <class Ask>
int CPathFinder::TraceWith(int x0, int y0, int x1, int y1, const Ask& ask) {
  // The grid in locals: the question cannot change them.
  const WORD* const costs = cost;
  const int w = width, h = height;
  int steps = 0;
  // One walk per direction count, its neighbour visit unrolled; a cell off
  // the edges reaches its neighbours by fixed steps through the costs
  // without a test of the grid's bounds.
  auto walk = [&](auto directionCount) {
    constexpr int kDirs = decltype(directionCount)::value;
    int step[kDirs];
    for (int d = 0; d < kDirs; ++d) step[d] = pathsearch::kOffset[d][0] + pathsearch::kOffset[d][1] * w;
    int x = x1, y = y1;
    while (x != x0 || y != y0) {
      if (steps >= kMaxEntries) return false;
      const int at = x + y * w;
      const bool inner = x > 0 && y > 0 && x < w - 1 && y < h - 1;
      int bestCost = pathsearch::kUntouched;
      int bestDirection = -1;
#pragma GCC unroll 8
      for (int d = 0; d < kDirs; ++d) {
        const int nx = x + pathsearch::kOffset[d][0];
        const int ny = y + pathsearch::kOffset[d][1];
        if (!inner && (nx < 0 || ny < 0 || nx >= w || ny >= h)) continue;
        const int c = costs[at + step[d]];
        if (c >= bestCost) continue;
        if (ask(nx, ny, x, y, pathsearch::kOpposite[d])) continue;
        bestCost = c;
        bestDirection = d;
      }
      if (bestDirection >= 0) {
        pathsearch::gTraceSteps[steps] = pathsearch::kOpposite[bestDirection];
        x += pathsearch::kOffset[bestDirection][0];
        y += pathsearch::kOffset[bestDirection][1];
      }
      ++steps;
    }
    return true;
  };
  const bool reached = directions == 8 ? walk(std::integral_constant<int, 8>()) : walk(std::integral_constant<int, 4>());
  if (!reached) {
    found = FALSE;
    pathLength = -1;
    return kOverflow;
  }

  // The steps were recorded from the goal back; the path runs from the start.
  int x = x0, y = y0;
  for (int i = 0; i < steps; ++i) {
    const int d = pathsearch::gTraceSteps[steps - 1 - i];
    x += pathsearch::kOffset[d][0];
    y += pathsearch::kOffset[d][1];
    path[i] = {x, y, d};
  }
  pathLength = steps;
  if (merge) Merge();
  return pathLength;
}

