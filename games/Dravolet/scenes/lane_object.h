// CLaneObject, a sprite that drives along one row of the map (lane traffic and
// row walkers), kept in the block's pools. Here as far as the level map needs
// it.
#pragma once

#include <telbor/element.h>
#include <telbor/scene.h>
#include <telbor/title.h>
#include <telbor/sprite.h>

class CLaneObject : public CESprite {
 public:
  // Under the root at (0, 0), level 500, hidden and scrollable.
  explicit CLaneObject(UINT spriteSet)
      : CESprite(pScene ? pScene->GetRoot() : nullptr, spriteSet, 0, 0, 500, 0, EF_SCROLLABLE | EF_HIDDEN) {}
};
