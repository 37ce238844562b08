// The board's movement rules: how a figure may move from the cell it stands
// in (one step, a fall, a drop off a rope or a ladder end, a dig) and where
// the nearest way down or up in its row lies. Positions are world
// coordinates; directions 0 up, 1 right, 2 down, 3 left.
#include <cstdlib>

#include "hole.h"
#include "merrivane_game.h"
#include "merrivane_level.h"

namespace {

constexpr int kUp = 0;
constexpr int kRight = 1;
constexpr int kDown = 2;
constexpr int kLeft = 3;
// A sideways step needs the figure at its row's height within this.
constexpr int kRowTolerance = 2;

// Input commands the way searches answer.
constexpr int kCommandUp = 1;
constexpr int kCommandDown = 2;
constexpr int kCommandRight = 4;
constexpr int kCommandLeft = 8;

POINT Delta(POINT to, int x, int y) { return POINT{to.x - x, to.y - y}; }

bool IsRope(DWORD flags) { return (flags & CELL_ROPE) != 0; }
bool IsLadder(DWORD flags) { return (flags & CELL_LADDER) != 0; }

}  // namespace

BOOL CMerrivaneLevel::CanMove(int x, int y, int cell, int direction, POINT* delta, DWORD* targetFlags,
                              BOOL allowEnemy) {
  const MERRIVANECELL* c = GetCell(cell);
  if (c == nullptr || direction < kUp || direction > kLeft) {
    if (delta) *delta = POINT{0, 0};
    return FALSE;
  }
  const int n = c->neighbour[direction];
  const MERRIVANECELL* next = GetCell(n);
  if (next != nullptr && (c->flags & kLeaveMask[direction]) && (next->flags & kEnterMask[direction])) {
    if ((next->flags & CELL_ENEMY) && !allowEnemy) return FALSE;
    POINT centre;
    GetCellCentre(n, &centre);
    const POINT d = Delta(centre, x, y);
    if (delta) *delta = d;
    if (targetFlags) *targetFlags = next->flags;
    if (direction == kRight || direction == kLeft) return std::abs(d.y) <= kRowTolerance;
    if (!IsLadder(c->flags)) return TRUE;
    return std::abs(d.x) <= gWorld.ladderTolerance;
  }
  // Blocked: the figure may still go on to its own cell's centre.
  POINT centre;
  GetCellCentre(cell, &centre);
  const POINT d = Delta(centre, x, y);
  if (delta) *delta = d;
  return (direction == kRight || direction == kLeft) ? d.x != 0 : d.y != 0;
}

BOOL CMerrivaneLevel::CanFall(int cell) {
  const MERRIVANECELL* c = GetCell(cell);
  if (c == nullptr || !(c->flags & CELL_NO_SUPPORT)) return FALSE;
  const DWORD below = GetFlags(c->neighbour[kDown]);
  return c->neighbour[kDown] >= 0 && (below & CELL_FALL_IN) && !(below & CELL_ENEMY);
}

void CMerrivaneLevel::GetFallRun(int x, int y, int cell, POINT* toCentre, POINT* run, BOOL stopAtHole) {
  POINT start{0, 0};
  if (GetCell(cell) == nullptr) {
    if (toCentre) *toCentre = POINT{0, 0};
    if (run) *run = POINT{0, 0};
    return;
  }
  GetCellCentre(cell, &start);
  int c = cell;
  for (;;) {
    const MERRIVANECELL* here = GetCell(c);
    const int below = here->neighbour[kDown];
    if (below < 0 || !(here->flags & CELL_NO_SUPPORT)) break;
    if (stopAtHole && (here->flags & CELL_OPEN_HOLE)) break;
    const DWORD b = GetFlags(below);
    if (!(b & CELL_FALL_IN) || (b & CELL_ENEMY)) break;
    c = below;
  }
  POINT end;
  GetCellCentre(c, &end);
  if (toCentre) *toCentre = Delta(start, x, y);
  if (run) *run = POINT{end.x - start.x, end.y - start.y};
}

void CMerrivaneLevel::GetDropRun(int x, int y, int cell, POINT* toCentre, POINT* run) {
  const MERRIVANECELL* s = GetCell(cell);
  if (s == nullptr) {
    if (toCentre) *toCentre = POINT{0, 0};
    if (run) *run = POINT{0, 0};
    return;
  }
  int landing = cell;
  bool onRope = false;  // passed through the rope the drop started in
  for (int c = cell;;) {
    const MERRIVANECELL* here = GetCell(c);
    const int below = here->neighbour[kDown];
    if (below < 0) break;
    const bool ropes = IsRope(s->flags) && IsRope(here->flags);
    const bool ladders = IsLadder(s->flags) && IsLadder(here->flags);
    if (!(here->flags & CELL_NO_SUPPORT) && (onRope || !(ropes || ladders))) break;
    if (ropes) onRope = true;
    if (!(GetFlags(below) & CELL_FALL_IN)) break;
    landing = below;
    c = below;
  }
  POINT start, end;
  GetCellCentre(cell, &start);
  GetCellCentre(landing, &end);
  if (toCentre) *toCentre = Delta(start, x, y);
  if (run) *run = POINT{end.x - start.x, end.y - start.y};
}

BOOL CMerrivaneLevel::CanDig(int cell, int direction, int* target) {
  const MERRIVANECELL* c = GetCell(cell);
  if (c == nullptr || (direction != kRight && direction != kLeft)) return FALSE;
  const MERRIVANECELL* side = GetCell(c->neighbour[direction]);
  if (side == nullptr || (side->kind != 0 && !(side->flags & CELL_OPEN_HOLE))) return FALSE;
  const int b = side->neighbour[kDown];
  const DWORD below = GetFlags(b);
  if (b < 0 || !(below & CELL_BRICK) || (below & CELL_OPEN_HOLE)) return FALSE;
  if (target) *target = b;
  return TRUE;
}

BOOL CMerrivaneLevel::DigHole(int x, int y, int cell, int direction, POINT* delta) {
  int target = -1;
  if (!CanDig(cell, direction, &target)) return FALSE;
  for (CHole* hole : gWorld.holes) {
    if (hole == nullptr || !hole->IsFree()) continue;
    hole->StartDig(target);
    POINT centre;
    GetCellCentre(cell, &centre);
    if (delta) *delta = Delta(centre, x, y);
    return TRUE;
  }
  return FALSE;
}

namespace {

// The way search of FindWayDown and FindWayUp: the cell itself, then the
// cells of its row by distance, the right one first on a tie; one row's
// width of candidates, those beyond the row's ends left out.
template <typename Move>
int FindWay(int cell, int width, int cells, int here, Move canMoveFrom) {
  if (cell < 0 || cell >= cells || width <= 0) return 0;
  if (canMoveFrom(cell)) return here;
  const int row = cell / width;
  for (int k = 0; k < width; ++k) {
    const int offset = (k + 1) / 2 * (k % 2 == 1 ? 1 : -1);  // 0, +1, -1, +2, -2, ...
    const int candidate = cell + offset;
    if (candidate < 0 || candidate >= cells || candidate / width != row) continue;
    if (!canMoveFrom(candidate)) continue;
    if (offset == 0) return here;
    return offset > 0 ? kCommandRight : kCommandLeft;
  }
  return 0;
}

}  // namespace

int CMerrivaneLevel::FindWayDown(int cell) {
  return FindWay(cell, width, cells ? width * height : 0, kCommandDown, [this](int c) {
    POINT centre, delta;
    DWORD flags = 0;
    GetCellCentre(c, &centre);
    return CanMove(centre.x, centre.y, c, kDown, &delta, &flags, TRUE) != FALSE;
  });
}

int CMerrivaneLevel::FindWayUp(int cell) {
  return FindWay(cell, width, cells ? width * height : 0, kCommandUp, [this](int c) {
    POINT centre, delta;
    DWORD flags = 0;
    GetCellCentre(c, &centre);
    return CanMove(centre.x, centre.y, c, kUp, &delta, &flags, TRUE) != FALSE;
  });
}
