// The capsules a broken brick drops: they fall to the drop line with their
// frames animating and act when they touch the paddle: on the paddle, on the
// balls, with a sound and 100 points. Ten in a pool, used in turn.
#pragma once

#include <gamekit/script_records.h>
#include <telbor/sprite.h>
#include <windows.h>

constexpr int kPowerUps = 10;
constexpr int kPowerUpTypes = 9;
constexpr int kPowerUpPoints = 100;

// A capsule type's sound and frames (group in the high 16 bits, index in
// the low).
struct POWERUPTYPE {
  UINT sound;
  UINT firstFrame, lastFrame;
};
// Type 0-8; NULL for any other.
const POWERUPTYPE* PowerUpType(UINT type);

class CPowerUp : public CESprite {
 public:
  static constexpr int kNone = -1;

  // No image until it drops (its frames come from the capsule type).
  explicit CPowerUp(CElement* parent);

  // A capsule of type falls from (x, y); types above 8 do nothing.
  void Drop(UINT type, int x, int y);
  // Stops and hides; no type.
  void Hide();
  // Caught when it touches the paddle; the hook goes off once it is hidden.
  void OnDisplay() override;

  int GetType() const { return type; }

 private:
  int type = kNone;
  CScriptRecords<5> script;
};

// The ten capsules; FALSE when one cannot be made.
BOOL CreatePowerUps();
// The next capsule of the pool, in turn, dropped with that type (the pool
// moves on whatever the type).
void DropPowerUp(UINT type, int x, int y);
