// CCrossingWalker, a walker that crosses the map along the walkways from one
// walker row to another (an enemy), kept in the block's pool. Here as far as
// the level map needs it.
#pragma once

#include <gamekit/tile_actor.h>
#include <gamekit/tile_map.h>
#include <telbor/scene.h>
#include <telbor/title.h>

class CCrossingWalker : public CTileActor {
 public:
  // Under the root, level 400, walking by paths in four directions.
  explicit CCrossingWalker(UINT spriteSet)
      : CTileActor(pScene ? pScene->GetRoot() : nullptr, spriteSet, 400, 0, 0, TRUE, 1) {}

  BOOL IsKind(int kind) override { return kind == ACTOR_KIND_ENEMY; }
};
