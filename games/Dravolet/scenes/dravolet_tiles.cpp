/*
 * Answers, cell by cell, who may step where. For the hero the entered cell and the actor settle
 * it, while an enemy's step onto a walkway or walker row also depends on the cell it comes from:
 * KindOf asks that cell for its kind, SideFacing finds the side between the two, and WalkwaySides
 * tells whether that side is open.
 */
#include "dravolet_tiles.h"

#include <gamekit/tile_actor.h>

#include "dravolet_game.h"
#include "traveller.h"

namespace {

bool IsEnemy(CTileActor* actor) { return actor && actor->IsKind(ACTOR_KIND_ENEMY); }
bool IsHero(CTileActor* actor) { return actor && actor->IsKind(ACTOR_KIND_HERO); }

// The kind (TILE_QUERY_KIND) of a cell, 0 for a cell outside the map or
// without a behaviour.
int KindOf(CTileActor* actor, int cell) {
  // The kinds answer TILE_QUERY_KIND before they look at a neighbour, so a walk query can call
  // this without endless recursion.
  MAPCELL* c = GetMapCellAt(cell);
  return c && c->tile ? int(c->tile->CanEnter(actor, TILE_QUERY_KIND, cell, cell, 0)) : 0;
}

// The side of cell `of` that faces the side-by-side cell `toward`; 0 when the
// two are not side by side.
int SideFacing(int of, int toward) {
  if (!pTileMap || pTileMap->width <= 0) return 0;
  const int w = pTileMap->width;
  if (of < 0 || toward < 0) return 0;
  // Columns and rows are compared, not cell numbers. With width 10, cell 33 lies below 23, so
  // SideFacing(23, 33) is SIDE_BOTTOM; 19 and 20 follow each other in number only and give 0.
  const int c0 = of % w, r0 = of / w, c1 = toward % w, r1 = toward / w;
  if (c0 == c1 && r1 == r0 - 1) return SIDE_TOP;
  if (r0 == r1 && c1 == c0 + 1) return SIDE_RIGHT;
  if (c0 == c1 && r1 == r0 + 1) return SIDE_BOTTOM;
  if (r0 == r1 && c1 == c0 - 1) return SIDE_LEFT;
  return 0;
}

}  // namespace

int WalkwayShape(int code) {
  if (code >= TILE_WALKWAY_FIRST && code <= TILE_WALKWAY_LAST) return code;
  if (code >= TILE_WALKWAY_COPY_FIRST && code <= TILE_WALKWAY_COPY_LAST) return code - 11;
  return -1;
}

int WalkwaySides(int code) {
  switch (WalkwayShape(code)) {
    case 8: return SIDE_LEFT | SIDE_RIGHT;
    case 9: return SIDE_TOP | SIDE_BOTTOM;
    case 10: return SIDE_TOP | SIDE_RIGHT | SIDE_BOTTOM | SIDE_LEFT;
    case 11: return SIDE_TOP | SIDE_RIGHT | SIDE_LEFT;
    case 12: return SIDE_TOP | SIDE_RIGHT | SIDE_BOTTOM;
    case 13: return SIDE_RIGHT | SIDE_BOTTOM | SIDE_LEFT;
    case 14: return SIDE_TOP | SIDE_BOTTOM | SIDE_LEFT;
    case 15: return SIDE_TOP | SIDE_RIGHT;
    case 16: return SIDE_RIGHT | SIDE_BOTTOM;
    case 17: return SIDE_BOTTOM | SIDE_LEFT;
    case 18: return SIDE_TOP | SIDE_LEFT;
    default: return 0;
  }
}

BOOL CGroundTile::CanEnter(CTileActor* actor, int query, int, int, int) {
  if (query == TILE_QUERY_KIND) return 0;
  return query == TILE_QUERY_WALK && IsHero(actor);
}

BOOL CWalkwayRowTile::CanEnter(CTileActor* actor, int query, int cell, int fromCell, int) {
  if (query == TILE_QUERY_KIND) return 1;
  if (query != TILE_QUERY_WALK) return FALSE;
  if (!IsEnemy(actor)) return TRUE;
  const int from = KindOf(actor, fromCell);
  if (from == 1) return FALSE;
  // The walkway being left must be open towards the row: code 15 (top, right) lets an enemy up
  // into a row above it, code 16 (right, bottom) does not.
  if (WalkwayShape(from) >= 0) {
    const int side = SideFacing(fromCell, cell);
    return side == 0 || (WalkwaySides(from) & side) != 0;
  }
  return TRUE;
}

BOOL CLaneTile::CanEnter(CTileActor* actor, int query, int, int, int) {
  if (query == TILE_QUERY_KIND) return 3;
  return query == TILE_QUERY_WALK && IsHero(actor);
}

CWalkwayTile::CWalkwayTile(int c) : code(c) {}

BOOL CWalkwayTile::CanEnter(CTileActor* actor, int query, int cell, int fromCell, int) {
  if (query == TILE_QUERY_KIND) return code;
  if (query != TILE_QUERY_WALK) return FALSE;
  if (!IsEnemy(actor)) return TRUE;
  // KindOf also gives 0 for a cell outside the map or without a behaviour, so an enemy from there
  // gets in whatever the side.
  if (KindOf(actor, fromCell) == 0) return TRUE;
  // Only the entered walkway's sides count, not those of the cell being left: code 9 (top, bottom)
  // refuses an enemy from a walkway on its left.
  const int side = SideFacing(cell, fromCell);
  return side == 0 || (WalkwaySides(code) & side) != 0;
}

CDestinationTile::CDestinationTile(int i) : index(i) {}

BOOL CDestinationTile::CanEnter(CTileActor* actor, int query, int, int, int) {
  if (query == TILE_QUERY_KIND) return TILE_HOUSE_FIRST;
  if (query != TILE_QUERY_WALK || !actor || index < 0 || index >= kTravellers) return FALSE;
  CTraveller* own = gDravolet.travellers[index];
  // Identity decides, not kind: another traveller is refused, and so is everybody while the slot
  // is null.
  return own && actor == static_cast<CTileActor*>(own);
}

// Kind 0, and nobody walks in.
BOOL CBlockedTile::CanEnter(CTileActor*, int, int, int, int) { return FALSE; }
