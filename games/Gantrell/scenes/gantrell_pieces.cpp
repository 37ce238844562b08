/*
 * Makes the balls, paddle, shots and capsules as children of the world element, which must exist
 * first, and keeps their simple state. The board code stops, resets and hides them, reports
 * bounces to the balls and asks for drops from the capsule pool.
 */
#include "gantrell_pieces.h"

#include <gamekit/make_element.h>

#include "gantrell_game.h"

void CBall::Stop() {
  inPlay = FALSE;
  Show(FALSE);
}

// Only notes the bounce; the ball's position stays as it is.
void CBall::BounceOffBrick(int row, int col) {
  bounces++;
  lastRow = row;
  lastCol = col;
}

void CPaddle::Reset() {
  size = 0;
  Show(FALSE);
}

void CPowerUp::Drop(int t, int x, int y) {
  type = t;
  CDrawObj::SetPosition(x, y, 0);
}

// Type -1 marks a capsule that carries nothing.
void CPowerUp::Hide() {
  type = -1;
  Show(FALSE);
}

BOOL CreateBalls() {
  for (CBall*& ball : gGantrell.balls) {
    ball = MakeElement(new CBall(gGantrell.world));
    if (!ball) return FALSE;
  }
  return TRUE;
}

BOOL CreatePaddleAndShots() {
  gGantrell.paddle = MakeElement(new CPaddle(gGantrell.world));
  if (!gGantrell.paddle) return FALSE;
  for (CLaserShot*& shot : gGantrell.shots) {
    shot = MakeElement(new CLaserShot(gGantrell.world));
    if (!shot) return FALSE;
  }
  return TRUE;
}

BOOL CreatePowerUps() {
  for (CPowerUp*& p : gGantrell.powerUps) {
    p = MakeElement(new CPowerUp(gGantrell.world));
    if (!p) return FALSE;
  }
  return TRUE;
}

void StopBalls() {
  for (CBall* ball : gGantrell.balls)
    if (ball) ball->Stop();
}

void DropPowerUp(int type, int x, int y) {
  // The oldest slot is reused even if its capsule is still out: after slot 9 comes slot 0.
  CPowerUp* p = gGantrell.powerUps[gGantrell.nextPowerUp];
  gGantrell.nextPowerUp = (gGantrell.nextPowerUp + 1) % kPowerUps;
  gGantrell.droppedItems++;
  // Item codes past the capsules there are drop nothing; the pool moves on
  // all the same.
  if (type < 0 || type >= kPowerUpTypes) return;
  gGantrell.powerUpDrops[type]++;
  if (p) p->Drop(type, x, y);
}
