#include "nubrane_game.h"

#include <cstring>

#include "nubrane_player.h"

NUBRANEGAME gNubrane;

namespace {

int Clamped(int difficulty) { return difficulty < 0 ? 0 : difficulty > 2 ? 2 : difficulty; }

}  // namespace

int NubraneHealth(int difficulty) { return 7 - Clamped(difficulty); }
DWORD NubraneBurnPeriod(int difficulty) { return 10000 - 1000 * DWORD(Clamped(difficulty)); }
int NubraneStartFires(int difficulty) { return 4 + 3 * Clamped(difficulty); }
int NubraneBigChance(int difficulty) { return 15 + 15 * Clamped(difficulty); }

void ClearNubraneGame() {
  std::memset(&gNubrane, 0, sizeof gNubrane);
  pTileMap = &gNubrane.map;
}

int NubraneDifficulty() {
  CNubranePlayer* player = gNubrane.player;
  return player ? player->GetPropertyValue(player->PLAYERPROP_DIFFICULTY) : 0;
}
