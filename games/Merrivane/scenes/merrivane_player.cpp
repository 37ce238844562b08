/*
 * Ties the game's player to the world: activation records it, the player before it and its input
 * control in gWorld, then calls the base class.
 */
#include "merrivane_player.h"

#include <gamekit/game_title.h>

#include "merrivane_game.h"

const PLAYERDEF gMerrivanePlayerDef = {0, 3, 10, 25000};

BOOL CMerrivanePlayer::OnCreate() {
  CGameTitle* title = GetGameTitle();
  return title && title->ApplyKeyLists(GetKeyboardMethod()) != FALSE;
}

void CMerrivanePlayer::OnActivate(BOOL active) {
  if (!active) return;
  gWorld.previousPlayer = gWorld.player;
  gWorld.player = this;
  gWorld.inputControl = GetInputControl();
  CStandardPlayer::OnActivate(active);
}
