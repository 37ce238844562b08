// The balls: up to three fly through the field in straight legs, each leg
// driven by the ball's own move script and ended at a wall, the top or the
// paddle line; bricks are tested from the ball's display hook while it moves.
// Angles are tenths of a degree, 0 right, 900 up, 1800 left, 2700 down.
//
// The ball set (one per game) holds the three balls, the limits of a ball's
// centre, the count of balls in play, the through mode and the ball-effect
// timer (id 101).
#pragma once

#include <quarrin/anim_script.h>
#include <telbor/sprite.h>
#include <windows.h>

class CETimer;

constexpr int kBalls = 3;

class CBall : public CESprite {
 public:
  static constexpr UINT kSpriteSet = 0x008B0011;
  static constexpr int kNoCell = 999;
  // The row of every cell below the bricks.
  static constexpr int kBelowBricks = 10;

  explicit CBall(CElement* parent);

  // Starts moving from where it is, with the image of the through mode.
  void Launch();
  // Stops its animation; lost: it was missed (and leaves the balls in play).
  void Stop(BOOL lost);
  void SetAngle(int a);
  // The ball's bottom centre at (x, y), shown with the image of the through
  // mode.
  void Place(int x, int y);
  // The next straight path from where the ball is, started at once.
  void NextLeg();
  // The end of a leg: bounce, judge at the paddle line or fall out; then the
  // next leg.
  void Step();
  // Bounces off a surface of the given axis, unless it already moves away.
  void Reflect(int axis);
  // The ball hit the brick cell (row, visible column): it bounces off it.
  void BounceOffBrick(int row, int col);
  // Brick detection while it moves (the display hook).
  void OnDisplay() override;

  BOOL IsMoving() const { return moving; }
  BOOL IsMissed() const { return missed; }
  UINT GetAngle() const { return angle; }
  UINT GetImage() const { return image; }
  // The cell it was last in without bouncing off a brick (row 10: below the
  // bricks).
  int GetOriginRow() const { return originRow; }
  int GetOriginCol() const { return originCol; }
  // Shows member i of the set (0 normal, 1 through).
  void ShowImage(UINT i);

 private:
  // The cell of a point: its visible column and its row (10 below the bricks).
  static void CellOf(int x, int y, int& row, int& col);

  BOOL moving = FALSE;
  BOOL missed = FALSE;
  UINT image = 0;
  UINT shown = ~0u;  // the member the drawing shows
  UINT angle = 0;
  QUEUEMSG move{};
  QUEUEMSG* script[3] = {};
  int testedRow = kNoCell, testedCol = kNoCell;
  int originRow = kBelowBricks, originCol = 0;
  int savedX = 0, savedY = 0;
};

// The set's values every ball shares.
struct BALLSET {
  int radius;                 // half the width of the set's first image
  int left, right, top;       // the limits of a ball's centre
  int lower;                  // paddle line - radius: where the paddle judges
  int lost;                   // paddle line + ch - radius: where a missed ball is lost
  int inPlay;                 // balls moving and not missed
  BOOL through;
  UINT speed;                 // ms per move step
  CETimer* effectTimer;       // id 101
};

// The ball set (zero until CreateBalls).
const BALLSET& BallSet();

// Milliseconds per move step at a difficulty (0-2): index 0 slow, 1 normal,
// 2 fast.
UINT BallSpeedOf(int difficulty, int index);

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
// A message that arrives late (play ended or the board was cleared
// meanwhile, or the ball was relaunched) does nothing.
void OnBallLost(CBall* ball);
// Balls moving and not missed.
int BallsInPlay();
