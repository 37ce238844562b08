// The moving pieces of the field as they stand until their rules come: the
// balls, the paddle, the laser shots and the capsules are made with their
// sprite sets, hidden, stopped and reset; a capsule's drop and a ball's
// bounce off a brick are counted, so the field's rules can be seen at work.
#pragma once

#include <telbor/sprite.h>
#include <windows.h>

constexpr int kBalls = 3;
constexpr int kShots = 10;
constexpr int kPowerUps = 10;
constexpr int kPowerUpTypes = 9;

class CBall : public CESprite {
 public:
  static constexpr UINT kSpriteSet = 0x008B0011;
  explicit CBall(CElement* parent) : CESprite(parent, kSpriteSet, 0, 0, 950, 0, EF_HIDDEN) {}
  // Out of play, hidden.
  void Stop();
  // The ball bounced off the brick cell (row, visible column).
  void BounceOffBrick(int row, int col);
  BOOL inPlay = FALSE;
  int bounces = 0;
  int lastRow = -1, lastCol = -1;
};

class CPaddle : public CESprite {
 public:
  static constexpr UINT kSpriteSet = 0x008B000F;
  explicit CPaddle(CElement* parent) : CESprite(parent, kSpriteSet, 0, 0, 1000, 0, EF_HIDDEN, 0) {}
  // Back to the small paddle, hidden.
  void Reset();
  UINT size = 0;
};

class CLaserShot : public CESprite {
 public:
  static constexpr UINT kSpriteSet = 0x008B0014;
  explicit CLaserShot(CElement* parent) : CESprite(parent, kSpriteSet, 0, 0, 925, 0, EF_HIDDEN) {}
};

class CPowerUp : public CESprite {
 public:
  // No image until it drops (its frames come from the capsule type).
  explicit CPowerUp(CElement* parent) : CESprite(parent, ~0u, 0, 0, 900, 0, EF_HIDDEN) {}
  // A capsule of type drops from (x, y).
  void Drop(int type, int x, int y);
  void Hide();
  int type = -1;
};

// The balls (CreateBalls), the paddle and the shots (CreatePaddleAndShots)
// and the capsules (CreatePowerUps), children of the world element; FALSE
// when one cannot be made.
BOOL CreateBalls();
BOOL CreatePaddleAndShots();
BOOL CreatePowerUps();
// Every ball out of play.
void StopBalls();
// The next capsule of the pool, in turn, dropped with that type.
void DropPowerUp(int type, int x, int y);
