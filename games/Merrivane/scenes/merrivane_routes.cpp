// The enemies' route net and paths. The route bytes hold one signed byte per
// cell, rebuilt with every level from the spot list: kOffNet for a cell off
// the net, kOnRun for a cell on a spot's horizontal or vertical run, and the
// spot's index for a cell that holds a spot. The grid path search asks
// IsStepBlocked of the board through MazeBlockingCallback.
#include <new>

#include "merrivane_game.h"
#include "merrivane_level.h"
#include "merrivane_path_finder.h"

namespace {

constexpr signed char kOffNet = -100;
constexpr signed char kOnRun = -1;

constexpr int kUp = 0;
constexpr int kRight = 1;
constexpr int kDown = 2;
constexpr int kLeft = 3;

// A cell a figure walks through: some movement bit of an empty cell and no
// rope, ladder or open hole.
bool IsOpen(DWORD flags) {
  return (flags & CELL_EMPTY) != 0 && (flags & (CELL_ROPE | CELL_LADDER | CELL_OPEN_HOLE)) == 0;
}

// The step rules on what they read of the board (its size, route bytes and
// cells), asked for every step the path search looks at: the flags are read
// from the cells as GetFlags reads them (0 off the board), and the whole
// answer is worked out where it is asked, with no call.
__attribute__((always_inline)) inline BOOL StepBlockedOn(int width, int height, const signed char* routeBytes,
                                                          const MERRIVANECELL* cells, int x0, int y0, int x1, int y1,
                                                          int direction) {
  if (routeBytes == nullptr || x1 < 0 || y1 < 0 || x1 >= width || y1 >= height) return TRUE;
  const int to = x1 + y1 * width;
  if (routeBytes[to] == kOffNet) return TRUE;
  const int count = width * height;
  auto flags = [cells, count](int cell) -> DWORD { return cells && cell >= 0 && cell < count ? cells[cell].flags : 0; };
  const bool fromInside = x0 >= 0 && y0 >= 0 && x0 < width && y0 < height;
  const int from = fromInside ? x0 + y0 * width : -1;
  const DWORD fromFlags = flags(from);
  switch (direction) {
    case kUp:
      return (fromFlags & CELL_LADDER) ? FALSE : TRUE;
    case kDown:
      return FALSE;
    case kRight:
    case kLeft: {
      const DWORD toFlags = flags(to);
      // Below the bottom row there is no cell: no flags.
      const DWORD belowFrom = fromInside ? flags(from + width) : 0;
      const DWORD belowTo = flags(to + width);
      if (IsOpen(fromFlags) && (belowFrom & CELL_FALL_IN) && !(belowFrom & CELL_OPEN_HOLE)) return TRUE;
      if (!(toFlags & (CELL_ROPE | CELL_LADDER)) && IsOpen(belowTo) && IsOpen(belowFrom) && IsOpen(fromFlags))
        return TRUE;
      if (!(fromFlags & (CELL_LEAVE_RIGHT | CELL_LEAVE_LEFT))) return TRUE;
      // Either side's enter bit serves, whatever the direction.
      if (toFlags & (CELL_ENTER_LEFT | CELL_ENTER_RIGHT)) return FALSE;
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

BOOL CMerrivaneLevel::SetUpPaths() {
  const int w = width, h = height;
  if (pathFinder == nullptr) {
    pathFinder = new (std::nothrow) CMerrivanePathFinder(w, h);
    if (pathFinder == nullptr) return FALSE;
  }
  // Made with the first level's size; a level of another size (only tests
  // and fuzzed records have one), or buffers that could not be had before,
  // make both anew.
  if (pathFinder->GetWidth() != w || pathFinder->GetHeight() != h) {
    delete[] routeBytes;
    routeBytes = nullptr;
    if (!pathFinder->SetGrid(w, h)) return FALSE;
  }
  if (routeBytes == nullptr) {
    routeBytes = new (std::nothrow) signed char[size_t(w) * size_t(h)];
    if (routeBytes == nullptr) return FALSE;
  }
  pathFinder->SetMerge(TRUE);
  pathFinder->SetBlockedCallback(&MazeBlockingCallback);
  BuildRouteNet();
  return TRUE;
}

void CMerrivaneLevel::FreePaths() {
  delete[] routeBytes;
  routeBytes = nullptr;
  delete pathFinder;
  pathFinder = nullptr;
}

int CMerrivaneLevel::GetRouteByte(int cell) const {
  if (routeBytes == nullptr || cell < 0 || cell >= width * height) return kOffNet;
  return routeBytes[cell];
}

void CMerrivaneLevel::BuildRouteNet() {
  if (routeBytes == nullptr || width <= 0 || height <= 0) return;
  const int count = width * height;
  for (int i = 0; i < count; ++i) routeBytes[i] = kOffNet;
  auto inside = [count](int cell) { return cell >= 0 && cell < count; };
  for (int i = 0; i < spotCount; ++i) {
    const merrivane_level::MERRIVANESPOT& s = spots[i];
    if (!inside(s.cell)) continue;
    const int col = s.cell % width, row = s.cell / width;
    // Each run along the spot's own column or row, to its end's row or
    // column, both ends included, whichever way it goes.
    if (s.runEndV != -1 && inside(s.runEndV)) {
      const int end = s.runEndV / width;
      for (int r = row < end ? row : end, last = row < end ? end : row; r <= last; ++r)
        routeBytes[col + r * width] = kOnRun;
    }
    if (s.runEndH != -1 && inside(s.runEndH)) {
      const int end = s.runEndH % width;
      for (int c = col < end ? col : end, last = col < end ? end : col; c <= last; ++c)
        routeBytes[c + row * width] = kOnRun;
    }
  }
  // Spots listed later win on shared cells.
  for (int i = 0; i < spotCount; ++i)
    if (inside(spots[i].cell)) routeBytes[spots[i].cell] = static_cast<signed char>(i);
}

BOOL CMerrivaneLevel::IsStepBlocked(int x0, int y0, int x1, int y1, int direction) {
  return StepBlockedOn(width, height, routeBytes, cells, x0, y0, x1, y1, direction);
}

// The board's answer is worked out here, not called.
BOOL MazeBlockingCallback(int x0, int y0, int x1, int y1, int direction) {
  // Without a board no step is known to be walkable.
  if (gWorld.board == nullptr) return TRUE;
  const CMerrivaneLevel* b = gWorld.board;
  return StepBlockedOn(b->width, b->height, b->routeBytes, b->cells, x0, y0, x1, y1, direction);
}

int CMerrivaneLevel::FindRouteSpot(int fromCell, int targetCell) {
  const int count = width * height;
  if (routeBytes == nullptr || fromCell < 0 || fromCell >= count || targetCell < 0 || targetCell >= count)
    return -1;
  const int col = fromCell % width, row = fromCell / width;
  const int targetCol = targetCell % width, targetRow = targetCell / width;
  // On a ladder along the column, elsewhere along the row.
  const bool column = (GetFlags(fromCell) & CELL_LADDER) != 0;
  if (column ? targetRow == row : targetCol == col) return -1;
  const int first = column ? (targetRow > row ? 1 : -1) : (targetCol > col ? 1 : -1);
  const int steps[2] = {first, -first};
  for (int pass = 0; pass < 2; ++pass) {
    int at = column ? row : col;
    const int limit = column ? height : width;
    for (; at >= 0 && at < limit; at += steps[pass]) {
      const int cell = column ? col + at * width : at + row * width;
      const int b = routeBytes[cell];
      if (b >= 0) return b;
      if (b != kOffNet) continue;
      // Off the net: a column search ends there; a row search only at a wall.
      if (column || !(GetFlags(cell) & CELL_EMPTY)) {
        if (pass == 1) return -1;
        break;
      }
    }
  }
  return -1;
}

int CMerrivaneLevel::GetSpotCell(int index, POINT* centre) {
  if (index < 0 || index >= spotCount) return -1;
  const int cell = spots[index].cell;
  if (cell < 0 || cell >= width * height) return -1;
  if (centre) GetCellCentre(cell, centre);
  return cell;
}

int CMerrivaneLevel::FindPath(int col0, int row0, int col1, int row1) {
  if (pathFinder == nullptr) return CPathFinder::kNoBuffers;
  // The search's question is this board's own (MazeBlockingCallback asks
  // the board in gWorld): it is worked out in the search, not called.
  // What it reads of the board is taken once: nothing changes it meanwhile.
  if (pathFinder->GetBlockedCallback() == &MazeBlockingCallback && gWorld.board == this) {
    const int w = width, h = height;
    const signed char* const route = routeBytes;
    const MERRIVANECELL* const at = cells;
    return pathFinder->FindPathAsking(
        col0, row0, col1, row1, [w, h, route, at](int x0, int y0, int x1, int y1, int direction) __attribute__((always_inline)) {
          return StepBlockedOn(w, h, route, at, x0, y0, x1, y1, direction) != FALSE;
        });
  }
  return pathFinder->FindPath(col0, row0, col1, row1);
}

BOOL CMerrivaneLevel::GetPathCells(int* out, int capacity) {
  if (pathFinder == nullptr) return FALSE;
  return pathFinder->GetPathCells(out, capacity);
}
