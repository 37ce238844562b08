#include "power_up.h"

#include <gamekit/make_element.h>

#include "gantrell_game.h"

void CPowerUp::Drop(UINT t, int x, int y) {
  type = int(t);
  CDrawObj::SetPosition(x, y, 0);
}

void CPowerUp::Hide() {
  type = -1;
  Show(FALSE);
}

BOOL CreatePowerUps() {
  for (CPowerUp*& p : gGantrell.powerUps) {
    p = MakeElement(new CPowerUp(gGantrell.world));
    if (!p) return FALSE;
  }
  return TRUE;
}

void DropPowerUp(UINT type, int x, int y) {
  CPowerUp* p = gGantrell.powerUps[gGantrell.nextPowerUp];
  gGantrell.nextPowerUp = (gGantrell.nextPowerUp + 1) % kPowerUps;
  gGantrell.droppedItems++;
  // Item codes past the capsules there are drop nothing; the pool moves on
  // all the same.
  if (type >= UINT(kPowerUpTypes)) return;
  gGantrell.powerUpDrops[type]++;
  if (p) p->Drop(type, x, y);
}
