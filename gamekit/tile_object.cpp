// Tile objects: still pictures that are their cell's behaviour.
#include <gamekit/tile_object.h>

#include <gamekit/tile_actor.h>

CTileObject::CTileObject(CElement* parent, UINT resId, int level)
    : CEDrawSprite(parent, resId, 0, 0, level, 0, kFlags), present(FALSE), row(0), col(0) {}

CTileObject::~CTileObject() = default;

void CTileObject::OnBrowse(BOOL browsed) {
  if (!IsVisible()) return;
  CEDrawSprite::OnBrowse(browsed);
  if (browsed)
    OnHighlight();
  else
    OnUnhighlight();
}

void CTileObject::OnClick() {
  CEDrawSprite::OnClick();
  // Without a player actor the tap only clicks.
  if (pTileMap && pTileMap->player) pTileMap->player->WalkTo(col, row);
}

void CTileObject::OnUnhighlight() {}

void CTileObject::OnHighlight() {}

BOOL CTileObject::OnPlaced(int, int) { return TRUE; }

BOOL CTileObject::OnEvent(int event) {
  if (event != TILE_EV_REMOVE) return FALSE;
  Show(FALSE);
  present = FALSE;
  return TRUE;
}

// An absent object lets any walker in. A present one admits only a hero whose walk ends on this
// very cell, so nobody passes through it on the way elsewhere.
BOOL CTileObject::CanEnter(CTileActor* actor, int query, int, int, int) {
  if (query != TILE_QUERY_WALK) return FALSE;
  if (!present) return TRUE;
  return actor && actor->IsKind(ACTOR_KIND_HERO) && actor->GetTargetCell() == GetCell();
}

BOOL CTileObject::PlaceAt(int c, int r) {
  POINT p;
  CellToView(c, r, &p);
  CDrawObj::SetPosition(p.x, p.y, 0);
  row = r;
  col = c;
  OnUnhighlight();
  // Set before OnPlaced, so an override already sees the object present at its new cell.
  present = TRUE;
  return OnPlaced(c, r);
}

// Uses the same row-major numbering as GetMapCellAt, which lets CanEnter compare it with the
// actor's target cell.
int CTileObject::GetCell() const { return pTileMap ? row * pTileMap->width + col : 0; }

// ---- pickups ----

void CPickup::OnEnter(CTileActor* actor) {
  if (!present || !actor) return;
  // The actor decides: the pickup stays on the map unless OnTileEvent accepts its event. Once
  // removed, it is no longer present and cannot be taken twice.
  if (actor->OnTileEvent(GetEvent())) OnEvent(TILE_EV_REMOVE);
}

BOOL CPickup::OnEvent(int event) {
  if (event != TILE_EV_REMOVE) return CTileObject::OnEvent(event);
  Show(FALSE);
  present = FALSE;
  // Comes last, when the pickup is already hidden and marked absent.
  ReturnToPool();
  return TRUE;
}

void CPickup::OnUnhighlight() { CDrawDib::Animate(GetNormalPicture(), nullptr); }
void CPickup::OnHighlight() { CDrawDib::Animate(GetHighlightPicture(), nullptr); }
