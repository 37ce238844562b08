#include "ball.h"

#include <gamekit/make_element.h>

#include "gantrell_game.h"

void CBall::Launch() { moving = TRUE; missed = FALSE; }

void CBall::Stop(BOOL lost) {
  missed = lost;
  moving = FALSE;
}

void CBall::SetAngle(int a) { angle = UINT((a % 3600 + 3600) % 3600); }

void CBall::Place(int x, int y) { CDrawObj::SetPosition(x, y, 0); }

void CBall::Step() {}

void CBall::Reflect(int) {}

void CBall::BounceOffBrick(int row, int col) {
  bounces++;
  lastRow = row;
  lastCol = col;
}

BOOL CreateBalls() {
  for (CBall*& ball : gGantrell.balls) {
    ball = MakeElement(new CBall(gGantrell.world));
    if (!ball) return FALSE;
  }
  return TRUE;
}

void ServeBall() {}

void SplitBalls() {}

void StopBalls() {
  for (CBall* ball : gGantrell.balls)
    if (ball) {
      ball->Stop(FALSE);
      ball->Show(FALSE);
    }
}

void SetBallSpeed(int) {}

void SetThroughBalls() {}

void ApplyBallEffect(UINT) {}

void OnBallLost(CBall* ball) {
  if (ball) ball->Show(FALSE);
}

int BallsInPlay() {
  int n = 0;
  for (CBall* ball : gGantrell.balls)
    if (ball && ball->moving && !ball->missed) n++;
  return n;
}
