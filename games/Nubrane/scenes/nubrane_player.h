// CNubranePlayer: a player of Nubrane, with the hero's health and the spray's
// water as its two game properties (before the standard four).
#pragma once

#include <gamekit/player.h>

// The players' definition {2 game properties, 3 lives, 10 at most, an extra
// life every 25000 points}, which the game's GAMEDEF names.
extern const PLAYERDEF gNubranePlayerDef;

class CNubranePlayer : public CStandardPlayer {
 public:
  CNubranePlayer(int index, CGameScene* scene, const PLAYERDEF* def = &gNubranePlayerDef)
      : CStandardPlayer(index, scene, def) {}

  // Health (0 to 7) and water (0 to 30), then the keyboard's key lists.
  BOOL OnCreate() override;
  // Active: becomes the game block's current player with full gauges for
  // its difficulty; then the base.
  void OnActivate(BOOL active) override;
};
