/*
 * Holds the shared world table and the step sizes, and derives the board's pixel measures from the
 * tile size. SetTileMetrics must run before CellCentre, which reads the tile size and world halves
 * it stores; GetStepTime likewise multiplies by the factors that SetSpeedFactors stores.
 */
#include "merrivane_game.h"

#include "merrivane_player.h"

#include <cstring>

MERRIVANEWORLD gWorld;
MERRIVANESTEPS gSteps = {8, 12, 8, 8, 16};

static_assert(offsetof(MERRIVANEWORLD, lastRandomSpot) > offsetof(MERRIVANEWORLD, unused90),
              "the kept word comes last");

void ClearWorld() { std::memset(&gWorld, 0, offsetof(MERRIVANEWORLD, lastRandomSpot)); }

void SetSpeedFactors(int mode) {
  static constexpr float kEnemy[3] = {1.5f, 1.25f, 1.0f};
  if (mode < 1 || mode > 3) return;
  gWorld.runnerSpeed = 1.0f;
  gWorld.enemySpeed = kEnemy[mode - 1];
}

int GetStepTime(int base) {
  if (base == 72) return static_cast<int>(72.0f * gWorld.runnerSpeed);
  if (base == 80) return static_cast<int>(80.0f * gWorld.enemySpeed);
  return 72;
}

void SetTileMetrics(int width, int height) {
  gWorld.tileWidth = width;
  gWorld.tileHeight = height;
  gWorld.worldWidth = kBoardCols * width;
  gWorld.worldHeight = kBoardRows * height;
  gWorld.halfWorldWidth = gWorld.worldWidth / 2;
  gWorld.halfWorldHeight = gWorld.worldHeight / 2;
  gWorld.contactDistance = width < 40 ? 10 : 16;
  const int d = width > 20 ? 1 : 2;
  gSteps = MERRIVANESTEPS{8 / d, 12 / d, 8 / d, 8 / d, 16 / d};
}

POINT CellCentre(int cell) {
  const int c = cell % kBoardCols, r = cell / kBoardCols;
  // With 32 x 32 tiles, cell 21 is column 1, row 1: x = 32 + 16 - 320 = -272 and y = 32 + 16 - 240
  // = -192.
  return POINT{c * gWorld.tileWidth + gWorld.tileWidth / 2 - gWorld.halfWorldWidth,
               r * gWorld.tileHeight + gWorld.tileHeight / 2 - gWorld.halfWorldHeight};
}

void AddScore(int points) {
  if (CMerrivanePlayer* p = gWorld.player) p->AddPropertyValue(p->PLAYERPROP_SCORE, points);
}
