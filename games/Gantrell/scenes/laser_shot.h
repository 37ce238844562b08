// A laser shot: rises from the drop line to the field's top and hits the
// first brick in its column. Ten in a pool, used in turn.
#pragma once

#include <gamekit/script_records.h>
#include <telbor/sprite.h>
#include <windows.h>

constexpr int kShots = 10;

class CLaserShot : public CESprite {
 public:
  static constexpr UINT kSpriteSet = 0x008B0014;
  static constexpr int kNoColumn = -1;

  explicit CLaserShot(CElement* parent);

  // Leaves the drop line at x, upwards.
  void Shoot(int x);
  // Stops and hides.
  void Hide();
  // Every brick row the shot passed since its last test, nearest first:
  // the first brick hit ends the shot.
  void OnDisplay() override;

  // The last row tested (10: below the bricks) and the shot's visible
  // column (kNoColumn outside the visible columns).
  int GetRow() const { return row; }
  int GetColumn() const { return column; }

 private:
  int row = 10, column = kNoColumn;
  CScriptRecords<5> script;
};

// The ten shots; FALSE when one cannot be made.
BOOL CreateLaserShots();
// The next shot of the pool, in turn.
CLaserShot* NextShot();
