#include "nubrane_player.h"

#include "nubrane_game.h"

// Filled in with the scene; until then the standard player's.
BOOL CNubranePlayer::OnCreate() { return CStandardPlayer::OnCreate(); }
void CNubranePlayer::OnActivate(BOOL active) { CStandardPlayer::OnActivate(active); }
