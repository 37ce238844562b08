// The tile map: cell behaviours and the cell <-> world conversions.
#include <gamekit/tile_map.h>

#include <gamekit/scroll_view.h>
#include <gamekit/tile_actor.h>

TILEMAP* pTileMap = nullptr;

namespace {

// Column step, then row step, indexed by direction: the four straight ones first, then the
// diagonals. A row step of -1 goes up.
const int kOffsets[8][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};

// The lower bound is tested last so that a count of 0 gives 0, not -1.
int ClampInto(int v, int count) {
  if (v >= count) v = count - 1;
  if (v < 0) v = 0;
  return v;
}

int Abs(int v) { return v < 0 ? -v : v; }

}  // namespace

CTile::~CTile() = default;

BOOL CTile::OnEvent(int) { return FALSE; }

BOOL CTile::CanEnter(CTileActor*, int, int, int, int) { return FALSE; }

void CTile::OnEnter(CTileActor*) {}

// Frees the cell the actor reports at the time of the call, so call it before the actor's cell
// index changes.
void CTile::OnLeave(CTileActor* actor) {
  if (!actor) return;
  if (MAPCELL* cell = GetMapCellAt(actor->GetCellIndex())) cell->occupant = nullptr;
}

void TileMapSetSize(TILEMAP* map, int width, int height, int tileWidth, int tileHeight) {
  if (!map) return;
  map->width = width;
  map->height = height;
  map->tileWidth = tileWidth;
  map->tileHeight = tileHeight;
  // Centres the map on the world origin: 10 columns of 20 run from -100 to 100.
  map->bounds = RECT{-(width * tileWidth) / 2, -(height * tileHeight) / 2, (width * tileWidth) / 2,
                     (height * tileHeight) / 2};
}

int GetDirection(int col0, int row0, int col1, int row1, int dirMode) {
  const int dc = col1 - col0;
  const int dr = row1 - row0;
  if (dc == 0 && dr == 0) return DIR_SAME;
  if (dc == 0) return dr < 0 ? DIR_UP : DIR_DOWN;
  if (dr == 0) return dc < 0 ? DIR_LEFT : DIR_RIGHT;
  if (dirMode == DIRMODE_EIGHT) {
    if (dr < 0) return dc > 0 ? DIR_UPRIGHT : DIR_UPLEFT;
    return dc > 0 ? DIR_DOWNRIGHT : DIR_DOWNLEFT;
  }
  // Four-way mode takes the longer axis and a tie goes vertical: 3 columns right and 3 rows up
  // gives DIR_UP.
  if (Abs(dc) > Abs(dr)) return dc < 0 ? DIR_LEFT : DIR_RIGHT;
  return dr < 0 ? DIR_UP : DIR_DOWN;
}

void WorldToCell(int x, int y, int* col, int* row) {
  const TILEMAP* map = pTileMap;
  if (!map || map->tileWidth <= 0 || map->tileHeight <= 0) {
    if (col) *col = 0;
    if (row) *row = 0;
    return;
  }
  // With left at -100 and tiles of 20, x = -35 gives 65 / 20 = column 3. Points off the map land
  // on the nearest edge cell, so ask IsInsideMap first if that matters.
  if (col) *col = ClampInto((x - map->bounds.left) / map->tileWidth, map->width);
  if (row) *row = ClampInto((y - map->bounds.top) / map->tileHeight, map->height);
}

void CellToWorld(int col, int row, POINT* out) {
  const TILEMAP* map = pTileMap;
  if (!out) return;
  if (!map) {
    *out = POINT{0, 0};
    return;
  }
  col = ClampInto(col, map->width);
  row = ClampInto(row, map->height);
  // Answers the cell's centre, not its corner: column 3 of 20-wide tiles with left at -100 gives
  // 60 + 10 - 100 = -30.
  out->x = col * map->tileWidth + map->tileWidth / 2 + map->bounds.left;
  out->y = row * map->tileHeight + map->tileHeight / 2 + map->bounds.top;
}

void CellToView(int col, int row, POINT* out) {
  CellToWorld(col, row, out);
  // Without a scroll view the point stays in world coordinates.
  if (out && pTileMap && pTileMap->scrollView) pTileMap->scrollView->WorldToView(out);
}

void ViewToCell(POINT view, int* col, int* row) {
  // The point is a by-value copy, so converting it in place leaves the caller's own unchanged.
  if (pTileMap && pTileMap->scrollView) pTileMap->scrollView->ViewToWorld(&view);
  WorldToCell(view.x, view.y, col, row);
}

void WorldToMap(POINT* pt) {
  if (!pt || !pTileMap) return;
  pt->x -= pTileMap->bounds.left;
  pt->y -= pTileMap->bounds.top;
}

void MapToWorld(POINT* pt) {
  if (!pt || !pTileMap) return;
  pt->x += pTileMap->bounds.left;
  pt->y += pTileMap->bounds.top;
}

BOOL IsInsideMap(int x, int y) {
  const TILEMAP* map = pTileMap;
  if (!map) return FALSE;
  // The right and bottom edges count as inside; WorldToCell clamps a point there to the last
  // column or row.
  return x >= map->bounds.left && x <= map->bounds.right && y >= map->bounds.top && y <= map->bounds.bottom;
}

BOOL IsCellInMap(int col, int row) {
  const TILEMAP* map = pTileMap;
  return map && map->cells && col >= 0 && row >= 0 && col < map->width && row < map->height;
}

MAPCELL* GetMapCell(int col, int row) {
  if (!IsCellInMap(col, row)) return nullptr;
  return &pTileMap->cells[row * pTileMap->width + col];
}

// Takes the row-major index, row * width + col, that GetMapCell computes.
MAPCELL* GetMapCellAt(int cell) {
  const TILEMAP* map = pTileMap;
  if (!map || !map->cells || cell < 0 || cell >= map->width * map->height) return nullptr;
  return &map->cells[cell];
}

BOOL GetDirectionOffset(int dir, int* dc, int* dr) {
  // On FALSE the outputs are left untouched.
  if (dir < 0 || dir > 7) return FALSE;
  if (dc) *dc = kOffsets[dir][0];
  if (dr) *dr = kOffsets[dir][1];
  return TRUE;
}
