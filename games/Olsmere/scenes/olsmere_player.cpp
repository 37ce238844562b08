/*
 * Activation copies the current player to previousPlayer before overwriting it, so activating the
 * same player twice running leaves both pointers on that player.
 */
#include "olsmere_player.h"

#include <gamekit/game_title.h>

#include "olsmere_game.h"

const PLAYERDEF gOlsmerePlayerDef = {0, 3, 10, 25000};

BOOL COlsmerePlayer::OnCreate() {
  CGameTitle* title = GetGameTitle();
  return title && title->ApplyKeyLists(GetKeyboardMethod()) != FALSE;
}

void COlsmerePlayer::OnActivate(BOOL active) {
  if (!active) return;
  gOlsmere.previousPlayer = gOlsmere.player;
  gOlsmere.player = this;
  gOlsmere.inputControl = GetInputControl();
  CStandardPlayer::OnActivate(active);
}
