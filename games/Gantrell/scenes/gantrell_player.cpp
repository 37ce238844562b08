#include "gantrell_player.h"

#include <gamekit/game_sound.h>

#include "gantrell_game.h"

const PLAYERDEF gGantrellPlayerDef = {0, 5, 10, 25000};

void CGantrellPlayer::OnActivate(BOOL active) {
  if (!active) return;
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
