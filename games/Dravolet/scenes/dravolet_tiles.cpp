#include "dravolet_tiles.h"

#include "dravolet_game.h"
#include "traveller.h"

namespace {

constexpr int kDestinationKind = 30;

BOOL IsEnemy(CTileActor* a) { return a && a->IsKind(ACTOR_KIND_ENEMY); }
BOOL IsHero(CTileActor* a) { return a && a->IsKind(ACTOR_KIND_HERO); }

}  // namespace

BOOL CGroundTile::CanEnter(CTileActor* actor, int query, int, int, int) {
  if (query == TILE_QUERY_WALK) return IsHero(actor);
  return FALSE;  // the kind is 0
}

BOOL CWalkwayRowTile::CanEnter(CTileActor* actor, int query, int, int, int) {
  if (query == TILE_QUERY_WALK) return !IsEnemy(actor);
  if (query == TILE_QUERY_KIND) return 1;
  return FALSE;
}

BOOL CLaneTile::CanEnter(CTileActor* actor, int query, int, int, int) {
  if (query == TILE_QUERY_WALK) return IsHero(actor);
  if (query == TILE_QUERY_KIND) return 3;
  return FALSE;
}

BOOL CWalkwayTile::CanEnter(CTileActor* actor, int query, int, int, int) {
  if (query == TILE_QUERY_WALK) return !IsEnemy(actor);
  if (query == TILE_QUERY_KIND) return code;
  return FALSE;
}

BOOL CBlockedTile::CanEnter(CTileActor*, int, int, int, int) { return FALSE; }

BOOL CDestinationTile::CanEnter(CTileActor* actor, int query, int, int, int) {
  if (query == TILE_QUERY_WALK) {
    CTraveller* t = dynamic_cast<CTraveller*>(actor);
    return t && t->GetIndex() == index;
  }
  if (query == TILE_QUERY_KIND) return kDestinationKind;
  return FALSE;
}
