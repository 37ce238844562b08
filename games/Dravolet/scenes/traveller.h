// CTraveller, the sprite the player steers from the start cell to its own
// destination: a tile actor of the hero's kind that the level map follows
// (its position server). Here as far as the level map needs it.
#pragma once

#include <gamekit/tile_actor.h>
#include <telbor/connector.h>
#include <telbor/scene.h>
#include <telbor/title.h>

#include "dravolet_game.h"

class CTraveller : public CTileActor, public CServerConnector {
 public:
  // Traveller index (0 to 4): under the root, sprite set 0x008B00F5 + index,
  // level 400, four directions, no path.
  explicit CTraveller(int i)
      : CTileActor(pScene ? pScene->GetRoot() : nullptr, kFirstTravellerSet + UINT(i), 400, 0, 0), index(i) {}

  BOOL IsKind(int kind) override { return kind == ACTOR_KIND_HERO; }
  int GetIndex() const { return index; }

 private:
  int index;
};
