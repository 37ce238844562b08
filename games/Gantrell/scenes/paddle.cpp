#include "paddle.h"

#include <gamekit/make_element.h>

#include "gantrell_game.h"
#include "laser_shot.h"

void CPaddle::SetSize(UINT s) { size = s; }

void CPaddle::SetMode(int type) { mode = type; }

void CPaddle::HoldBall(CBall* ball, BOOL) { heldBall = ball; }

void CPaddle::ReleaseBall() { heldBall = nullptr; }

void CPaddle::PlaceHeldBall() {}

void CPaddle::HitBall(CBall*) {}

void CPaddle::Reset() {
  size = 0;
  heldBall = nullptr;
  Show(FALSE);
}

void CPaddle::OnInput(UINT, int, int) {}

BOOL CreatePaddleAndShots() {
  for (CLaserShot*& shot : gGantrell.shots) shot = MakeElement(new CLaserShot(gGantrell.world));
  gGantrell.paddle = MakeElement(new CPaddle(gGantrell.world));
  return gGantrell.paddle != nullptr;
}
