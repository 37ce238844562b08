// The paddle: the player's piece on the paddle line. It follows the pointer
// or the direction keys, serves and returns the ball at an angle by where the
// ball meets it, and takes the modes the power-ups give it (large or small,
// mirrored steering, catching, laser). The paddle-mode timer is id 102.
#pragma once

#include <telbor/sprite.h>
#include <windows.h>

class CBall;

class CPaddle : public CESprite {
 public:
  static constexpr UINT kSpriteSet = 0x008B000F;

  explicit CPaddle(CElement* parent) : CESprite(parent, kSpriteSet, 0, 0, 1000, 0, EF_HIDDEN, 0) {}

  // Member s of the set: 0 small, 1 small catching, 2 small laser, 3 large,
  // 4 large catching, 5 large laser.
  void SetSize(UINT s);
  // A caught power-up's type (256: the paddle-mode timer ended).
  void SetMode(int type);
  void HoldBall(CBall* ball, BOOL caught);
  void ReleaseBall();
  void PlaceHeldBall();
  // A ball reached the paddle line: returned, caught or missed.
  void HitBall(CBall* ball);
  // End of play: shots and paddle hidden, timer killed, default mode.
  void Reset();
  // A command of the player's input control.
  virtual void OnInput(UINT command, int x, int y);

  UINT size = 0;
  int mode = 0;
  CBall* heldBall = nullptr;
};

// The ten shots, the paddle-mode timer and the paddle; FALSE without a paddle.
BOOL CreatePaddleAndShots();
