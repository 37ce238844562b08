// COlsmerePlayer: a player of Olsmere, the framework's standard player with
// no game properties of its own. It binds the title's key lists to its
// keyboard, keeps the game block's current player and input control up to
// date, and plays no sound of its own for an extra life or a new best score.
#pragma once

#include <gamekit/player.h>

// The players' definition {no game property, 3 lives, 10 at most, an extra
// life every 25000 points}, which the game's GAMEDEF names.
extern const PLAYERDEF gOlsmerePlayerDef;

class COlsmerePlayer : public CStandardPlayer {
 public:
  COlsmerePlayer(int index, CGameScene* scene, const PLAYERDEF* def = &gOlsmerePlayerDef)
      : CStandardPlayer(index, scene, def) {}

  // The title's key lists on the keyboard method; FALSE without them.
  BOOL OnCreate() override;
  // Active: the block's previous player, current player and input control
  // follow, then the base. Inactive: nothing.
  void OnActivate(BOOL active) override;
  // Silent.
  void OnExtraLife() override {}
  void OnNewHighScore() override {}
};
