/*
 * Sends laser shots up the field and tests the brick rows they cross. Shoot completes the stored
 * script, starts it and turns the display hook on; OnDisplay then tests rows until a brick is hit
 * or the script has hidden the shot.
 */
#include "laser_shot.h"

#include <gamekit/game_sound.h>
#include <gamekit/make_element.h>

#include "gantrell_board.h"
#include "gantrell_game.h"

namespace {

namespace sr = script_records;

constexpr UINT kSoundShot = 0x0185000F;
constexpr WORD kShotBase = 0x0082;
constexpr WORD kShotImage = 0x0015;
constexpr UINT kShotMs = 41;

int nextShot = 0;

// Rounds towards minus infinity, so a point left of or above the field
// never falls into column or row 0.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

CLaserShot::CLaserShot(CElement* parent) : CESprite(parent, kSpriteSet, 0, 0, 925, 0, EF_HIDDEN) {
  script.Add(sr::Range(kShotBase, kShotImage, kShotImage, kShotImage));
  script.Add(sr::Speed(kShotMs, kShotMs));
  script.Add(sr::Visible(1));
  script.Add(sr::Move(0, 0, 1, FALSE, TRUE));
  script.Add(sr::Visible(0));
}

void CLaserShot::Shoot(int x) {
  const GANTRELLFIELD& f = gGantrell.field;
  // Index 3 is the Move record, the fourth one the constructor adds, so the order there must stay.
  script[3].move.x = x;
  script[3].move.y = f.top;
  // The step is two thirds of a cell's width: 8 pixels for a cell of 12.
  script[3].move.n = UINT(2 * f.cw / 3);
  column = x >= f.left && x < f.right ? FloorDiv(x - f.left, f.cw) : kNoColumn;
  if (column >= f.n) column = kNoColumn;
  row = gantrell_level::kRows;
  CDrawObj::SetPosition(x, f.dropLine, 0);
  CAnimObj::Start(script.Script(), script.Count());
  PlayGameSound(kSoundShot);
  SetDisplayHook(1);
}

void CLaserShot::Hide() {
  Show(FALSE);
  SetDisplayHook(0);
}

void CLaserShot::OnDisplay() {
  if (!IsVisible()) {
    SetDisplayHook(0);
    return;
  }
  const GANTRELLFIELD& f = gGantrell.field;
  const POINT p = *GetPosition();
  const int r = FloorDiv(p.y - f.top, f.ch);
  if (r >= row) return;
  const int from = row;
  row = r < 0 ? 0 : r;
  if (column == kNoColumn) return;
  // From row 10 to row 7 this tests 9, 8 and 7, so a step across several rows skips no brick.
  for (int k = from - 1; k >= row; k--)
    if (k < gantrell_level::kRows && ShotHitsBrick(k, column, p.x, p.y)) {
      Hide();
      return;
    }
}

BOOL CreateLaserShots() {
  nextShot = 0;
  for (CLaserShot*& shot : gGantrell.shots) {
    shot = MakeElement(new CLaserShot(gGantrell.world));
    if (!shot) return FALSE;
  }
  return TRUE;
}

CLaserShot* NextShot() {
  // The eleventh call returns the first shot again, even if it is still flying.
  CLaserShot* shot = gGantrell.shots[nextShot];
  nextShot = (nextShot + 1) % kShots;
  return shot;
}
