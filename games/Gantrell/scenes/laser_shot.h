// A laser shot: rises from the paddle to the field's top and hits the first
// brick in its column. Ten in a pool, used in turn.
#pragma once

#include <telbor/sprite.h>
#include <windows.h>

constexpr int kShots = 10;

class CLaserShot : public CESprite {
 public:
  static constexpr UINT kSpriteSet = 0x008B0014;

  explicit CLaserShot(CElement* parent) : CESprite(parent, kSpriteSet, 0, 0, 925, 0, EF_HIDDEN) {}

  // Leaves the drop line at x, upwards.
  void Shoot(int x);

  int row = 0, column = 0;
};
