// CDravoletPlayer: a player of Dravolet. Its one game property counts the
// travellers delivered in the current level; besides the framework's
// keyboard control it owns a position control (the stylus), whose reports
// reach the scene with the method 3.
#pragma once

#include <gamekit/player.h>

class CInputControl;

// The players' definition {1 game property, 5 lives, 10 at most, an extra
// life every 25000 points}, which the game's GAMEDEF names.
extern const PLAYERDEF gDravoletPlayerDef;

class CDravoletPlayer : public CStandardPlayer {
 public:
  // The parameter of the position control: the "method" the traveller reads.
  static constexpr int kPositionMethod = 3;

  CDravoletPlayer(int index, CGameScene* scene, const PLAYERDEF* def = &gDravoletPlayerDef)
      : CStandardPlayer(index, scene, def) {}

  // PLAYERPROP_DELIVERED (0 to 5, 0), the keyboard's key lists, then the
  // position control (disabled) with its mouse method over the playfield;
  // FALSE when the control cannot be made.
  BOOL OnCreate() override;
  // Active: the block's previous player, current player and input control
  // follow; then the base. Inactive: nothing.
  void OnActivate(BOOL active) override;
  // The position control too, then the base.
  void EnableInput(BOOL enable) override;

 private:
  CInputControl* positionControl = nullptr;  // the scene's list owns it
};
