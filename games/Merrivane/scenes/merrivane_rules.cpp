// The board's movement rules: stub bodies until the rules are built.
#include "merrivane_level.h"

BOOL CMerrivaneLevel::CanMove(int, int, int, int, POINT* delta, DWORD*, BOOL) {
  if (delta) *delta = POINT{0, 0};
  return FALSE;
}

BOOL CMerrivaneLevel::CanFall(int) { return FALSE; }

void CMerrivaneLevel::GetFallRun(int, int, int, POINT* toCentre, POINT* run, BOOL) {
  if (toCentre) *toCentre = POINT{0, 0};
  if (run) *run = POINT{0, 0};
}

void CMerrivaneLevel::GetDropRun(int, int, int, POINT* toCentre, POINT* run) {
  if (toCentre) *toCentre = POINT{0, 0};
  if (run) *run = POINT{0, 0};
}

BOOL CMerrivaneLevel::CanDig(int, int, int* target) {
  if (target) *target = -1;
  return FALSE;
}

BOOL CMerrivaneLevel::DigHole(int, int, int, int, POINT* delta) {
  if (delta) *delta = POINT{0, 0};
  return FALSE;
}

int CMerrivaneLevel::FindWayDown(int) { return 0; }

int CMerrivaneLevel::FindWayUp(int) { return 0; }
