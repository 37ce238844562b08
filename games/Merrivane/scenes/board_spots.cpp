// The board's hide spot and spawn point queries.
#include <cstdlib>

#include "hide_spot.h"
#include "merrivane_level.h"
#include "runner.h"
#include "spawn_point.h"

int CMerrivaneLevel::FindHideSpot(int cell) {
  if (cell < 0) return -1;
  for (int i = 0; i < kMaxHideSpots; i++) {
    CHideSpot* spot = gWorld.hideSpots[i];
    if (spot && spot->IsPlaced() && spot->GetCell() == cell) return i;
  }
  return -1;
}

BOOL CMerrivaneLevel::CanHide(int cell) {
  if (!(GetFlags(cell) & CELL_HIDE_SPOT)) return FALSE;
  const int i = FindHideSpot(cell);
  if (i < 0 || !gWorld.hideSpots[i]->IsFree()) return FALSE;
  return IsRunnerAtCentre(cell);
}

BOOL CMerrivaneLevel::IsRunnerAtCentre(int cell) {
  if (!gWorld.runner || cell < 0) return FALSE;
  POINT at{};
  gWorld.runner->GetWorldPosition(&at);
  const POINT centre = CellCentre(cell);
  // Both distances must be strictly under a quarter tile: with a tile 40 wide, 9 off centre passes
  // and 10 does not.
  return std::abs(at.x - centre.x) < gWorld.tileWidth / 4 && std::abs(at.y - centre.y) < gWorld.tileHeight / 4;
}

BOOL CMerrivaneLevel::EnterHideSpot(int cell) {
  const int i = FindHideSpot(cell);
  if (i < 0) return FALSE;
  gWorld.hideSpots[i]->Open();
  return TRUE;
}

int CMerrivaneLevel::PickSpawnPoint(int* cell, POINT* pos) {
  if (cell) *cell = -1;
  if (pos) *pos = POINT{0, 0};
  const int n = enemiesPlaced;
  if (n <= 0) return -1;
  auto freeAt = [](int i) { return gWorld.spawnPoints[i] && gWorld.spawnPoints[i]->IsFree(); };
  // A free one always exists while every dead enemy holds at most one
  // request; the draws are bounded all the same, then the first free one.
  int pick = -1;
  for (int tries = 0; tries < 64 && pick < 0; tries++) {
    int i = rand() % n;
    // A repeat of the last pick moves on to the next index and wraps: with n = 4 and 3 drawn twice
    // running, 0 is tried. A single point can only repeat itself.
    if (i == lastSpawnPoint) i = (i + 1 >= n || n == 1) ? 0 : i + 1;
    if (freeAt(i)) pick = i;
  }
  // This pass does not exclude lastSpawnPoint, so the same point may be picked twice running when
  // no draw found a free one.
  for (int i = 0; i < n && pick < 0; i++)
    if (freeAt(i)) pick = i;
  if (pick < 0) return -1;
  lastSpawnPoint = pick;
  if (cell) *cell = enemyStartCell[pick];
  if (pos) *pos = enemyStartPos[pick];
  return pick;
}
