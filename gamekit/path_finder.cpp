#include <gamekit/path_finder.h>

#include <cstdlib>

namespace {

constexpr WORD kUntouched = 29999;
constexpr int kMaxCells = 0x7FFFFFFF / 2;

// The walk from the cell to its neighbours, in direction order.
constexpr int kWalk[8][2] = {{0, -1}, {1, 1}, {-1, 1}, {-1, -1}, {2, -1}, {0, 2}, {-2, 0}, {0, -2}};
constexpr int kOffset[8][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
constexpr int kOpposite[8] = {2, 3, 0, 1, 6, 7, 4, 5};

// The step directions of the path being traced back, shared by every finder.
int gTraceSteps[CPathFinder::kMaxEntries];

int Estimate(int x, int y, int x1, int y1) { return (x1 - x) * (x1 - x) + (y1 - y) * (y1 - y); }

}  // namespace

CPathFinder::CPathFinder() : CPathFinder(20, 15, 4) {}

CPathFinder::CPathFinder(int w, int h, int dirs)
    : merge(FALSE), found(FALSE), height(0), width(0), cellCount(0), pathLength(-1), openCount(0),
      directions(4), cursorX(0), cursorY(0), cursorDirection(0), cost(nullptr), open(nullptr),
      path(nullptr), blocked(nullptr), user(nullptr) {
  SetGrid(w, h, dirs);
}

CPathFinder::~CPathFinder() { FreeBuffers(); }

void CPathFinder::FreeBuffers() {
  free(cost);
  free(open);
  free(path);
  cost = nullptr;
  open = nullptr;
  path = nullptr;
}

BOOL CPathFinder::SetGrid(int w, int h, int dirs) {
  FreeBuffers();
  width = w;
  height = h;
  cellCount = 0;
  found = FALSE;
  openCount = 0;
  cursorX = cursorY = cursorDirection = 0;
  merge = FALSE;
  pathLength = -1;
  directions = dirs;
  if (w <= 0 || h <= 0 || (dirs != 4 && dirs != 8) || w > kMaxCells / h) {
    width = height = 0;
    return FALSE;
  }
  cellCount = w * h;
  cost = static_cast<WORD*>(malloc(size_t(cellCount) * sizeof(WORD)));
  open = static_cast<OPENENTRY*>(malloc(kMaxEntries * sizeof(OPENENTRY)));
  path = static_cast<PATHENTRY*>(malloc(kMaxEntries * sizeof(PATHENTRY)));
  if (!cost || !open || !path) {
    FreeBuffers();
    return FALSE;
  }
  return TRUE;
}

void CPathFinder::SetBlockedCallback(PATHBLOCKPROC fn, void* u) {
  blocked = fn;
  user = u;
}

void CPathFinder::SetMerge(BOOL on) { merge = on; }

int CPathFinder::CellIndex(int x, int y) const { return Inside(x, y) ? x + y * width : -1; }

BOOL CPathFinder::Blocked(int x0, int y0, int x1, int y1, int direction) const {
  if (!Inside(x1, y1)) return TRUE;
  return blocked != nullptr && blocked(x0, y0, x1, y1, direction, user);
}

int CPathFinder::FindPath(int x0, int y0, int x1, int y1) {
  if (!cost || !open || !path) return kNoBuffers;
  if (!Inside(x0, y0) || !Inside(x1, y1)) {
    found = FALSE;
    pathLength = -1;
    return kNoPath;
  }
  if (x0 == x1 && y0 == y1) return kSameCell;
  int result = Search(x0, y0, x1, y1);
  if (result != 0) {
    found = FALSE;
    pathLength = -1;
    return result;
  }
  return Trace(x0, y0, x1, y1);
}

// Answers 0 once the goal is reached, else the failure code.
int CPathFinder::Search(int x0, int y0, int x1, int y1) {
  for (int i = 0; i < cellCount; ++i) cost[i] = kUntouched;
  for (int i = 0; i < kMaxEntries; ++i) open[i].estimate = kUntouched;
  open[0] = {x0, y0, Estimate(x0, y0, x1, y1), 0};
  openCount = 1;
  cost[x0 + y0 * width] = 0;
  found = FALSE;

  for (;;) {
    if (openCount >= kMaxEntries) return kOverflow;
    int best = 0;
    for (int i = 1; i < openCount; ++i)
      if (open[i].estimate < open[best].estimate) best = i;
    const OPENENTRY current = open[best];
    open[best] = open[--openCount];
    const int here = cost[current.x + current.y * width];

    cursorX = current.x;
    cursorY = current.y;
    for (cursorDirection = 0; cursorDirection < directions; ++cursorDirection) {
      cursorX += kWalk[cursorDirection][0];
      cursorY += kWalk[cursorDirection][1];
      if (Blocked(current.x, current.y, cursorX, cursorY, cursorDirection)) continue;
      WORD& c = cost[cursorX + cursorY * width];
      if (c == kUntouched) {
        if (openCount >= kMaxEntries) return kOverflow;
        c = WORD(here + 1);
        open[openCount++] = {cursorX, cursorY, Estimate(cursorX, cursorY, x1, y1), cursorDirection};
      }
      if (cursorX == x1 && cursorY == y1) {
        found = TRUE;
        break;
      }
    }
    if (found) return 0;
    if (openCount == 0) return kNoPath;
  }
}

int CPathFinder::Trace(int x0, int y0, int x1, int y1) {
  int x = x1, y = y1;
  int steps = 0;
  while (x != x0 || y != y0) {
    if (steps >= kMaxEntries) {
      found = FALSE;
      pathLength = -1;
      return kOverflow;
    }
    int bestCost = kUntouched;
    int bestDirection = -1;
    for (int d = 0; d < directions; ++d) {
      const int nx = x + kOffset[d][0];
      const int ny = y + kOffset[d][1];
      if (!Inside(nx, ny)) continue;
      const int c = cost[nx + ny * width];
      if (c >= bestCost) continue;
      if (blocked != nullptr && blocked(nx, ny, x, y, kOpposite[d], user)) continue;
      bestCost = c;
      bestDirection = d;
    }
    if (bestDirection >= 0) {
      gTraceSteps[steps] = kOpposite[bestDirection];
      x += kOffset[bestDirection][0];
      y += kOffset[bestDirection][1];
    }
    ++steps;
  }

  // The steps were recorded from the goal back; the path runs from the start.
  x = x0;
  y = y0;
  for (int i = 0; i < steps; ++i) {
    const int d = gTraceSteps[steps - 1 - i];
    x += kOffset[d][0];
    y += kOffset[d][1];
    path[i] = {x, y, d};
  }
  pathLength = steps;
  if (merge) Merge();
  return pathLength;
}

void CPathFinder::Merge() {
  int i = 0;
  while (i + 1 < pathLength) {
    if (path[i].direction == path[i + 1].direction) {
      for (int k = i; k + 1 < pathLength; ++k) path[k] = path[k + 1];
      path[pathLength - 1] = {999, 999, 999};
      --pathLength;
    } else {
      ++i;
    }
  }
}

BOOL CPathFinder::GetPathCells(int* cells, int max) const {
  if (!found || !path || pathLength < 0 || pathLength > max) return FALSE;
  for (int i = 0; i < pathLength; ++i) cells[i] = path[i].x + path[i].y * width;
  return TRUE;
}
