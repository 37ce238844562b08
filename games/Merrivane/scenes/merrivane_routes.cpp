// The board's route net and paths: stub bodies until the routes are built.
#include "merrivane_level.h"

BOOL MazeBlockingCallback(int x0, int y0, int x1, int y1, int direction) {
  return gWorld.board ? gWorld.board->IsStepBlocked(x0, y0, x1, y1, direction) : TRUE;
}

BOOL CMerrivaneLevel::SetUpPaths() { return TRUE; }

void CMerrivaneLevel::FreePaths() {}

void CMerrivaneLevel::BuildRouteNet() {}

BOOL CMerrivaneLevel::IsStepBlocked(int, int, int, int, int) { return TRUE; }

int CMerrivaneLevel::FindRouteSpot(int, int) { return -1; }

int CMerrivaneLevel::GetSpotCell(int, POINT* centre) {
  if (centre) *centre = POINT{0, 0};
  return -1;
}

int CMerrivaneLevel::FindPath(int, int, int, int) { return -10; }

BOOL CMerrivaneLevel::GetPathCells(int*, int) { return FALSE; }

int CMerrivaneLevel::GetRouteByte(int) const { return -100; }
