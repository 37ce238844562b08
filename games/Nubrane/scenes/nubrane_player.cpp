/*
 * Gives a player its health and water gauges and, on activation, makes it the game's current
 * player with both gauges refilled.
 */
#include "nubrane_player.h"

#include <gamekit/game_title.h>
#include <gamekit/property.h>

#include <new>

#include "nubrane_game.h"

BOOL CNubranePlayer::OnCreate() {
  // 7 is the most health any difficulty gives; OnActivate sets the real range.
  CIntProperty* health = new (std::nothrow) CIntProperty(0, 7, 7, 7);
  CIntProperty* water = new (std::nothrow) CIntProperty(0, kMaxWater, kMaxWater, kMaxWater);
  if (!health || !water) {
    delete health;
    delete water;
    return FALSE;
  }
  SetProperty(PLAYERPROP_HEALTH, health);
  // Reading the property back shows whether the player took it; if not, it is still ours to
  // delete.
  if (GetProperty(PLAYERPROP_HEALTH) != health) {
    delete health;
    delete water;
    return FALSE;
  }
  SetProperty(PLAYERPROP_WATER, water);
  if (GetProperty(PLAYERPROP_WATER) != water) {
    // Health stays, as the player already holds it.
    delete water;
    return FALSE;
  }
  CGameTitle* title = GetGameTitle();
  return title ? title->ApplyKeyLists(GetKeyboardMethod()) : GetKeyboardMethod() != nullptr;
}

void CNubranePlayer::OnActivate(BOOL active) {
  if (!active) return;
  gNubrane.previousPlayer = gNubrane.player;
  gNubrane.player = this;
  // The gauges follow the current player: named first, both are full at the
  // start of every turn.
  const int h = NubraneHealth(GetPropertyValue(PLAYERPROP_DIFFICULTY));
  SetPropertyRange(PLAYERPROP_HEALTH, 0, h, h, h);
  SetPropertyRange(PLAYERPROP_WATER, 0, kMaxWater, kMaxWater, kMaxWater);
  CStandardPlayer::OnActivate(active);
}
