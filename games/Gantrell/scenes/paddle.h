// The paddle: the player's piece on the paddle line. It follows the pointer
// or the direction keys, serves and returns the ball at an angle by where the
// ball meets it, and takes the modes the power-ups give it (large or small,
// mirrored steering, catching, laser). The paddle-mode timer is id 102.
//
// Its values every piece shares (the half widths, the paddle's y, the shots
// left, the timer) are the paddle set, made by CreatePaddleAndShots.
#pragma once

#include <telbor/sprite.h>
#include <windows.h>

class CBall;
class CETimer;

// The modes of the power-up types that change the paddle's steering or
// buttons (the others only change its size).
enum : int {
  PADDLE_MODE_LARGE = 0,
  PADDLE_MODE_MIRROR = 4,
  PADDLE_MODE_CATCH = 6,
  PADDLE_MODE_LASER = 7,
  PADDLE_MODE_SMALL = 8,
  PADDLE_MODE_END = 256,  // the paddle-mode timer ended
};

// The paddle's sizes: members of its sprite set.
enum : UINT {
  PADDLE_SMALL = 0,
  PADDLE_SMALL_CATCH = 1,
  PADDLE_SMALL_LASER = 2,
  PADDLE_LARGE = 3,
  PADDLE_LARGE_CATCH = 4,
  PADDLE_LARGE_LASER = 5,
};

class CPaddle : public CESprite {
 public:
  static constexpr UINT kSpriteSet = 0x008B000F;
  static constexpr int kServeAngle = 700;

  explicit CPaddle(CElement* parent);

  // Member s of the set: 0 small, 1 small catching, 2 small laser, 3 large,
  // 4 large catching, 5 large laser. Shows the paddle; its limits follow the
  // size and a centre past them moves to the nearer one.
  void SetSize(UINT s);
  // A caught power-up's type (256: the paddle-mode timer ended).
  void SetMode(int type);
  // The ball waits on the paddle: served (at the serve angle, beside the
  // centre) or caught (at the centre).
  void HoldBall(CBall* ball, BOOL caught);
  // The held ball leaves.
  void ReleaseBall();
  // The held ball follows the paddle.
  void PlaceHeldBall();
  // A ball reached the paddle line: returned by where it met the paddle,
  // caught, or missed.
  void HitBall(CBall* ball);
  // End of play: shots and paddle hidden, timer killed, default mode, no
  // ball held.
  void Reset();
  // A command of the player's input control.
  virtual void OnInput(UINT command, int x, int y);
  // The held ball follows the paddle.
  void OnDisplay() override;

  UINT GetSize() const { return size; }
  int GetMode() const { return mode; }
  BOOL IsMirrored() const { return mode == PADDLE_MODE_MIRROR; }
  CBall* GetHeldBall() const { return heldBall; }
  BOOL IsCaught() const { return caught; }
  int GetServeAngle() const { return serveAngle; }
  int GetServeOffset() const { return serveOffset; }
  int GetMinX() const { return minX; }
  int GetMaxX() const { return maxX; }

 private:
  // Stops a key move; the image of the current size stays (when shown).
  void StopMoving();
  void MoveTo(int x);

  UINT size = PADDLE_SMALL;
  int mode = 0;
  int minX = 0, maxX = 0;
  CBall* heldBall = nullptr;
  int serveAngle = kServeAngle;
  int serveOffset = 0;
  BOOL caught = FALSE;
};

// The paddle's values every piece shares.
struct PADDLESET {
  int smallHalf;    // half the width of the small paddle (image 0x00820010)
  int largeHalf;    // half the width of the large one (list 0x00880005)
  int y;            // the paddle's centre: paddle line + half its height
  int halfWidth;    // the current size's
  int lasersLeft;   // shootings left in laser mode
  int shotOffset;   // the shots leave this far left and right of the centre
  CETimer* modeTimer;  // id 102
};

// The paddle set (zero until CreatePaddleAndShots).
const PADDLESET& PaddleSet();

// The mode and sizes a difficulty (0-2) gives the paddle.
struct PADDLEDEFAULTS {
  int mode;
  UINT normal, catching, laser;
};
const PADDLEDEFAULTS& PaddleDefaults(int difficulty);

// The ten shots, the paddle-mode timer and the paddle; FALSE without a paddle.
BOOL CreatePaddleAndShots();
