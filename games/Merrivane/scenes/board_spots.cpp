// The board's hide spot and spawn point queries: stub bodies until the spots
// are built.
#include "merrivane_level.h"

int CMerrivaneLevel::FindHideSpot(int) { return -1; }

BOOL CMerrivaneLevel::CanHide(int) { return FALSE; }

BOOL CMerrivaneLevel::EnterHideSpot(int) { return FALSE; }

int CMerrivaneLevel::PickSpawnPoint(int* cell, POINT* pos) {
  if (cell) *cell = -1;
  if (pos) *pos = POINT{0, 0};
  return -1;
}
