// The tile actor: walking and acting as chains of one-cell animations.
#include <gamekit/tile_actor.h>

#include <gamekit/path_finder.h>

#include <cstdlib>

namespace {

int Abs(int v) { return v < 0 ? -v : v; }

// May actor step from cell fromIndex into (c, r)?
BOOL CellAllows(CTileActor* actor, int c, int r, int fromIndex, int query) {
  // A place without a cell or without a tile refuses every actor.
  MAPCELL* cell = GetMapCell(c, r);
  if (!cell || !cell->tile) return FALSE;
  // Cells are numbered row by row: in a map 10 wide, column 3 of row 2 is 23.
  return cell->tile->CanEnter(actor, query, r * pTileMap->width + c, fromIndex, 0);
}

// The vertical and horizontal sides of a diagonal.
int VerticalSide(int dir) { return (dir == DIR_UPRIGHT || dir == DIR_UPLEFT) ? DIR_UP : DIR_DOWN; }
int HorizontalSide(int dir) { return (dir == DIR_UPRIGHT || dir == DIR_DOWNRIGHT) ? DIR_RIGHT : DIR_LEFT; }

// Gives null when the element behind the animation is not a tile actor.
CTileActor* ActorOf(CAnimObj* obj) { return dynamic_cast<CTileActor*>(ViewElementFromAnimObj(obj)); }

}  // namespace

CTileActor::CTileActor(CElement* parent, UINT resId, int level, int id, UINT flags, BOOL usePathIn, int mode)
    : CESprite(parent, resId, 0, 0, level, id, flags | EF_SCROLLABLE),
      cellIndex(0),
      row(0),
      col(0),
      targetRow(0),
      targetCol(0),
      pathCursor(0),
      pathLength(0),
      dirMode(mode),
      pathCells(nullptr),
      busy(FALSE),
      usePath(usePathIn ? TRUE : FALSE),
      targetObj(nullptr),
      facing(0) {
  // Only an actor that plans paths has this buffer. If the allocation fails, PlaceAt and FindPath
  // refuse later on.
  if (usePath) pathCells = static_cast<int*>(malloc(sizeof(int) * kPathSize));
}

CTileActor::CTileActor(CElement* parent, UINT resId, int level, int id, UINT flags)
    : CTileActor(parent, resId, level, id, flags, FALSE, 0) {}

CTileActor::~CTileActor() {
  free(pathCells);
  pathCells = nullptr;
  // A map that still names this actor would lead to freed memory.
  if (pTileMap) {
    if (pTileMap->player == this) pTileMap->player = nullptr;
    // The cell is cleared only if it still names this actor, since another may have entered it.
    if (MAPCELL* cell = GetMapCellAt(cellIndex); cell && cell->occupant == this) cell->occupant = nullptr;
  }
}

BOOL CTileActor::OnTileEvent(int event) {
  if (event != TILE_EV_REMOVE) return FALSE;
  busy = FALSE;
  MAPCELL* cell = GetMapCellAt(cellIndex);
  if (cell && cell->tile) cell->tile->OnLeave(this);
  return TRUE;
}

BOOL CTileActor::CanShareCell(CTileActor*) { return FALSE; }

BOOL CTileActor::OnPlaced(int, int, int) { return TRUE; }

BOOL CTileActor::IsKind(int) { return FALSE; }

// A path walker plans the whole way here, while others just store the target and choose a
// direction at each step. Without a path, a call during a step returns FALSE, yet the new target
// stays and OnArrive walks on towards it.
BOOL CTileActor::WalkTo(int c, int r) {
  // A target outside the map would lead a step past the map's edge.
  if (!IsCellInMap(c, r)) return FALSE;
  if (usePath) {
    if (!FindPath(col, row, c, r)) return FALSE;
    return Step();
  }
  targetCol = c;
  targetRow = r;
  return Step();
}

BOOL CTileActor::WalkToCell(int cell) {
  if (!pTileMap || pTileMap->width <= 0 || cell < 0 || cell >= pTileMap->width * pTileMap->height) return FALSE;
  // The inverse of the cell number: 23 in a map 10 wide is column 3, row 2.
  return WalkTo(cell % pTileMap->width, cell / pTileMap->width);
}

// Returns TRUE only when the action on the target begins. Otherwise it walks a step closer, and
// OnArrive calls it again until the actor is near and the neighbouring cell allows the approach.
BOOL CTileActor::Approach(CDrawObj* target) {
  if (!target || !CanApproach(target)) return FALSE;
  targetObj = target;
  if (busy) return FALSE;  // the approach goes on when the walk arrives
  const BOOL near = IsNear(target);
  int tc = 0, tr = 0;
  ViewToCell(*target->GetPosition(), &tc, &tr);
  if (near) {
    const int d = GetDirection(col, row, tc, tr, dirMode);
    BOOL act = FALSE;
    // The directions are ordered: the straight ones go up to DIR_LEFT, the diagonals up to
    // DIR_UPLEFT. Anything beyond means there is no direction to take, and the approach is
    // dropped. A diagonal must be exact: 2 across and 2 down passes, 2 across and 1 down does not.
    if (d <= DIR_LEFT)
      act = NeighbourAllows(d, TILE_QUERY_APPROACH);
    else if (d <= DIR_UPLEFT)
      act = Abs(tc - col) == Abs(tr - row) && NeighbourAllows(d, TILE_QUERY_APPROACH);
    else {
      targetObj = nullptr;
      busy = FALSE;
      ShowStanding(facing);
      return FALSE;
    }
    if (act) {
      OnTargetReached(d);
      facing = d;
      busy = TRUE;
      // Forgotten once the action runs, or OnActionDone would approach the same target again.
      targetObj = nullptr;
      return TRUE;
    }
  }
  // The target has not changed cell, so the walk under way goes on; a new one is made only if that
  // step fails.
  if (tc == targetCol && tr == targetRow) {
    if (!Step()) WalkTo(tc, tr);
  } else {
    WalkTo(tc, tr);
  }
  return FALSE;
}

BOOL CTileActor::CanApproach(CDrawObj*) { return FALSE; }

// Links the chain of steps: each finished animation comes here and starts the next. The busy flag
// must be cleared first, because Step refuses while it is set.
BOOL CTileActor::OnArrive() {
  busy = FALSE;
  MAPCELL* cell = GetMapCellAt(cellIndex);
  if (cell && cell->tile) cell->tile->OnEnter(this);
  if (targetObj) return Approach(targetObj);
  return Step();
}

void CTileActor::ShowStanding(int) {}

void CTileActor::OnMove(int) {}

void CTileActor::OnTargetReached(int) {}

BOOL CTileActor::Step() {
  if (busy) return FALSE;
  MAPCELL* here = GetMapCellAt(cellIndex);
  int wanted = DIR_SAME;
  BOOL moved = FALSE;
  if (here) {
    if (usePath) {
      // The path was planned with the entry tests; none are repeated.
      if (pathCells && pathCursor >= 0 && pathCursor < pathLength && pathCursor < kPathSize) {
        const int next = pathCells[pathCursor];
        wanted = GetDirection(col, row, next % pTileMap->width, next / pTileMap->width, dirMode);
        // MoveActor still checks the map's edge.
        moved = MoveActor(here->tile, this, wanted);
        ++pathCursor;
      }
    } else {
      wanted = GetDirection(col, row, targetCol, targetRow, dirMode);
      int chosen = -1;
      if (wanted <= DIR_LEFT) {
        if (NeighbourAllows(wanted, TILE_QUERY_WALK)) chosen = wanted;
      } else if (wanted <= DIR_UPLEFT) {
        // A diagonal needs both sides and the corner cell free. Otherwise the actor slides along
        // one side, the vertical one first: going up and right with the cell above blocked, it
        // moves right.
        const int v = VerticalSide(wanted);
        const int h = HorizontalSide(wanted);
        const BOOL vOk = NeighbourAllows(v, TILE_QUERY_WALK);
        const BOOL hOk = NeighbourAllows(h, TILE_QUERY_WALK);
        if (vOk && hOk && NeighbourAllows(wanted, TILE_QUERY_WALK))
          chosen = wanted;
        else if (vOk)
          chosen = v;
        else if (hOk)
          chosen = h;
      } else {
        targetObj = nullptr;  // already in the target cell
      }
      if (chosen >= 0) moved = MoveActor(here->tile, this, chosen);
    }
  }
  busy = moved;
  if (moved)
    facing = wanted;
  else
    ShowStanding(facing);
  return moved;
}

BOOL CTileActor::OnActionDone() {
  busy = FALSE;
  if (targetObj) return Approach(targetObj);
  ShowStanding(facing);
  return TRUE;
}

BOOL CTileActor::IsNear(CDrawObj*) { return FALSE; }

// Enters the actor in the new cell only. The old cell is not touched, so MoveActor calls OnLeave
// on its tile beforehand.
void CTileActor::SetCell(int c, int r) {
  MAPCELL* cell = GetMapCell(c, r);
  if (!cell) return;
  col = c;
  row = r;
  cellIndex = r * pTileMap->width + c;
  cell->occupant = this;
}

int CTileActor::GetCellIndex() const { return pTileMap ? row * pTileMap->width + col : cellIndex; }

int CTileActor::GetTargetCell() const { return pTileMap ? targetRow * pTileMap->width + targetCol : 0; }

// Puts the actor down without walking. The target becomes the same cell, so a following step has
// nowhere to go. The cell's occupant is not set here.
BOOL CTileActor::PlaceAt(int c, int r, int dir) {
  if (usePath && !pathCells) return FALSE;
  if (!IsCellInMap(c, r)) return FALSE;
  col = c;
  row = r;
  cellIndex = r * pTileMap->width + c;
  targetCol = c;
  targetRow = r;
  facing = dir;
  busy = FALSE;
  POINT p;
  CellToView(c, r, &p);
  CDrawObj::SetPosition(p.x, p.y, 0);
  return OnPlaced(c, r, dir);
}

BOOL CTileActor::FindPath(int col0, int row0, int col1, int row1) {
  // The target is stored even when the search fails; Approach compares against it.
  targetCol = col1;
  targetRow = row1;
  CPathFinder* finder = pTileMap ? pTileMap->pathFinder : nullptr;
  int n = 0;
  if (pathCells && finder) {
    finder->SetBlockedCallback(TileBlockingCallback, this);
    n = finder->FindPath(col0, row0, col1, row1);
  }
  // A refused answer leaves no path behind for the next step to follow.
  if (n <= 0 || n > kPathSize - 1 || !finder->GetPathCells(pathCells, kPathSize)) {
    pathCursor = 0;
    pathLength = 0;
    return FALSE;
  }
  pathCursor = 0;
  pathLength = n;
  return TRUE;
}

BOOL CTileActor::FindPathTo(int col1, int row1) { return FindPath(col, row, col1, row1); }

BOOL CTileActor::NeighbourAllows(int dir, int query) {
  int dc = 0, dr = 0;
  if (!GetDirectionOffset(dir, &dc, &dr)) return FALSE;
  return CellAllows(this, col + dc, row + dr, cellIndex, query);
}

// The order matters: OnLeave runs while the actor still stands in its old cell, then the cell
// changes, and OnMove already sees the new one.
BOOL MoveActor(CTile* from, CTileActor* actor, int dir) {
  int dc = 0, dr = 0;
  if (!actor || !GetDirectionOffset(dir, &dc, &dr)) return FALSE;
  const int c = actor->GetCol() + dc;
  const int r = actor->GetRow() + dr;
  // A step past the edge would read beyond the cells or wrap into the next row.
  if (!IsCellInMap(c, r)) return FALSE;
  if (from) from->OnLeave(actor);
  actor->SetCell(c, r);
  actor->OnMove(dir);
  return TRUE;
}

// Answers TRUE for blocked, the reverse of CellAllows. A diagonal from (2, 2) to (3, 1) is open
// only if (2, 1) and (3, 2) can be entered as well, so a planned path does not cut corners.
BOOL TileBlockingCallback(int x0, int y0, int x1, int y1, int dir, void* user) {
  CTileActor* actor = static_cast<CTileActor*>(user);
  if (dir < 0 || dir > DIR_UPLEFT || !pTileMap) return TRUE;
  const int from = y0 * pTileMap->width + x0;
  if (!CellAllows(actor, x1, y1, from, TILE_QUERY_WALK)) return TRUE;
  if (dir <= DIR_LEFT) return FALSE;
  // A diagonal also needs the cell beside it on each axis.
  return !(CellAllows(actor, x0, y1, from, TILE_QUERY_WALK) && CellAllows(actor, x1, y0, from, TILE_QUERY_WALK));
}

// Called with the animation object of a finished step, and ignores one that belongs to no tile
// actor.
void ActorStepDone(CAnimObj* obj, UINT, UINT) {
  if (CTileActor* actor = ActorOf(obj)) actor->OnArrive();
}

void ActorActionDone(CAnimObj* obj, UINT, UINT) {
  if (CTileActor* actor = ActorOf(obj)) actor->OnActionDone();
}
