/*
 * Makes the active player the one the game block points to, with its input control, and plays the
 * player's sounds.
 */
#include "gantrell_player.h"

#include <gamekit/game_sound.h>

#include "gantrell_game.h"

const PLAYERDEF gGantrellPlayerDef = {0, 5, 10, 25000};

int CurrentDifficulty() {
  CGantrellPlayer* player = gGantrell.player;
  // Without a current player, row 0 is used.
  return player ? DifficultyRow(player->GetPropertyValue(player->PLAYERPROP_DIFFICULTY)) : 0;
}

BOOL CGantrellPlayer::OnCreate() {
  if (!CStandardPlayer::OnCreate()) return FALSE;
  keySteering.reset(new CKeySteering(GetInputControl()));
  return keySteering != nullptr;
}

void CGantrellPlayer::OnActivate(BOOL active) {
  if (!active) return;
  // Saved before the next line overwrites it; activating the same player twice makes both pointers
  // equal.
  gGantrell.previousPlayer = gGantrell.player;
  gGantrell.player = this;
  gGantrell.inputControl = GetInputControl();
  CStandardPlayer::OnActivate(active);
}

void CGantrellPlayer::OnExtraLife() {
  PlayGameSound(kSoundExtraLife);
}

void CGantrellPlayer::OnNewHighScore() {
  PlayGameSound(kSoundHighScore);
}
