// The capsules a broken brick drops: they fall to the drop line with their
// frames animating and act when they touch the paddle. Ten in a pool, used in
// turn.
#pragma once

#include <telbor/sprite.h>
#include <windows.h>

constexpr int kPowerUps = 10;
constexpr int kPowerUpTypes = 9;

class CPowerUp : public CESprite {
 public:
  // No image until it drops (its frames come from the capsule type).
  explicit CPowerUp(CElement* parent) : CESprite(parent, ~0u, 0, 0, 900, 0, EF_HIDDEN) {}

  // A capsule of type falls from (x, y); types above 8 do nothing.
  void Drop(UINT type, int x, int y);
  void Hide();

  int type = -1;
};

// The ten capsules; FALSE when one cannot be made.
BOOL CreatePowerUps();
// The next capsule of the pool, in turn, dropped with that type.
void DropPowerUp(UINT type, int x, int y);
