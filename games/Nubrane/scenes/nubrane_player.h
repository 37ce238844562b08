// CNubranePlayer: a player of Nubrane, with the hero's health and the spray's
// water as its two game properties (before the standard four).
#pragma once

#include <gamekit/player.h>

class CNubranePlayer : public CStandardPlayer {
 public:
  CNubranePlayer(int index, CGameScene* scene) : CStandardPlayer(index, scene) {}

  // Health (0 to 7) and water (0 to 30), then the keyboard's key lists.
  BOOL OnCreate() override;
  // Active: becomes the game block's current player with full gauges for
  // its difficulty; then the base.
  void OnActivate(BOOL active) override;
};
