// The balls: up to three fly through the field in straight legs, each leg
// driven by the ball's own move script and ended at a wall, the top or the
// paddle line; bricks are tested from the ball's display hook while it moves.
// Angles are tenths of a degree, 0 right, 900 up, 1800 left, 2700 down.
//
// The ball set (one per game) holds the three balls, the limits of a ball's
// centre, the count of balls in play, the through mode and the ball-effect
// timer (id 101).
#pragma once

#include <telbor/sprite.h>
#include <windows.h>

constexpr int kBalls = 3;

class CBall : public CESprite {
 public:
  static constexpr UINT kSpriteSet = 0x008B0011;
  static constexpr int kNoCell = 999;

  explicit CBall(CElement* parent) : CESprite(parent, kSpriteSet, 0, 0, 950, 0, EF_HIDDEN) {}

  // Starts moving from where it is, with the image of the through mode.
  void Launch();
  // Stops its animation; lost: it was missed (and leaves the balls in play).
  void Stop(BOOL lost);
  void SetAngle(int a);
  // The ball's bottom centre at (x, y).
  void Place(int x, int y);
  // The end of a leg: bounce, judge at the paddle line or fall out; then the
  // next leg.
  void Step();
  // Bounces off a surface of the given axis, unless it already moves away.
  void Reflect(int axis);
  // The ball hit the brick cell (row, visible column): it bounces off it.
  void BounceOffBrick(int row, int col);

  BOOL IsMoving() const { return moving; }
  BOOL IsMissed() const { return missed; }
  UINT GetAngle() const { return angle; }

  BOOL moving = FALSE;
  BOOL missed = FALSE;
  UINT angle = 0;
  // Until the balls fly: the bounces off bricks counted, and the last one.
  int bounces = 0;
  int lastRow = -1, lastCol = -1;
};

// The three balls, the limits and the effect timer; FALSE when a ball cannot
// be made.
BOOL CreateBalls();
// One ball served on the paddle at normal speed.
void ServeBall();
// Power-up type 1: the balls not moving leave from the first moving one.
void SplitBalls();
// Every ball stopped and hidden, none in play, the effect timer killed.
void StopBalls();
// Speed 0 slow, 1 normal, 2 fast, by the current player's difficulty.
void SetBallSpeed(int index);
void SetThroughBalls();
// A caught power-up's effect on the balls (256: the effect timer ended).
void ApplyBallEffect(UINT type);
// MSG_BALL_LOST: the ball is hidden; the last one costs a life and the turn.
void OnBallLost(CBall* ball);
// Balls moving and not missed.
int BallsInPlay();
