/*
 * Steers the paddle and decides what becomes of a ball that meets it. Input moves the paddle,
 * fires the laser or launches a held ball, and HitBall turns the meeting point into an angle or
 * holds the ball. A mode picks the size, the size sets the half width and with it the limits minX
 * and maxX, and one shared timer ends the timed modes. The shared values in gSet must be filled
 * before a paddle is constructed, which CreatePaddleAndShots sees to.
 */
#include "paddle.h"

#include <gamekit/game_sound.h>
#include <gamekit/make_element.h>
#include <gamekit/script_records.h>
#include <telbor/cursor.h>
#include <telbor/handlers.h>
#include <telbor/input_control.h>
#include <telbor/scene.h>
#include <telbor/timer.h>

#include "ball.h"
#include "gantrell_game.h"
#include "gantrell_player.h"
#include "laser_shot.h"

namespace {

constexpr UINT kSmallImage = 0x00820010;
constexpr UINT kLargeList = 0x00880005;
constexpr UINT kSoundReturn = 0x01850002;
constexpr UINT kSoundCatch = 0x01850005;
constexpr UINT kMirrorMs = 10000;
constexpr UINT kCatchMs = 20000;
constexpr UINT kLaserMs = 10000;
// Each shooting sends two shots, so a full laser mode fires 20 from the pool of ten.
constexpr int kLaserShootings = 10;
constexpr int kMoveStep = 8;     // pixels per step of a key move
constexpr UINT kMoveMs = 10;     // ms per step

// By difficulty: the default mode, then the normal, catching and laser sizes.
constexpr PADDLEDEFAULTS kDefaults[3] = {
    {PADDLE_MODE_LARGE, PADDLE_LARGE, PADDLE_LARGE_CATCH, PADDLE_LARGE_LASER},
    {PADDLE_MODE_LARGE, PADDLE_LARGE, PADDLE_LARGE_CATCH, PADDLE_LARGE_LASER},
    {PADDLE_MODE_SMALL, PADDLE_SMALL, PADDLE_SMALL_CATCH, PADDLE_SMALL_LASER},
};

PADDLESET gSet;

// The key move, shared: 8 pixels every 10 ms to the target on the paddle's y.
CScriptRecords<2> gMove{script_records::Speed(kMoveMs, kMoveMs), script_records::Move(0, 0, kMoveStep, FALSE, TRUE)};

const PADDLEDEFAULTS& Defaults() { return kDefaults[CurrentDifficulty()]; }

CCursorHandler* Cursor() { return gGantrell.scene ? gGantrell.scene->GetCursorHandler() : nullptr; }

POINT MousePos() {
  POINT p = {0, 0};
  CMouseHandler::GetPos(p);
  return p;
}

int HalfWidthOf(CScene* scene, UINT id) {
  SIZE size = {0, 0};
  if (scene) scene->GetDibSize(id, size);
  return int(size.cx) / 2;
}

}  // namespace

const PADDLESET& PaddleSet() { return gSet; }

const PADDLEDEFAULTS& PaddleDefaults(int difficulty) {
  return kDefaults[DifficultyRow(difficulty)];
}

// The serve offset is a quarter of the small paddle's width: a width of 32 gives a half of 16 and
// an offset of 8.
CPaddle::CPaddle(CElement* parent)
    : CESprite(parent, kSpriteSet, 0, 0, 1000, 0, EF_HIDDEN, 0), serveOffset(gSet.smallHalf / 2) {}

void CPaddle::StopMoving() {
  CAnimObj::Stop();
  if (IsVisible()) CDrawDib::Animate(size, nullptr);
}

void CPaddle::MoveTo(int x) {
  CAnimObj::Stop();
  CDrawObj::SetPosition(x, gSet.y, 0);
}

void CPaddle::SetSize(UINT s) {
  size = s;
  CESprite::Show(TRUE);
  CDrawDib::Animate(size, nullptr);
  // This comparison relies on the order of the sizes: the three small ones are numbered below
  // PADDLE_LARGE.
  gSet.halfWidth = s < PADDLE_LARGE ? gSet.smallHalf : gSet.largeHalf;
  const GANTRELLFIELD& f = gGantrell.field;
  // The limits keep the whole paddle inside the field. With the right edge at 90, growing from a
  // half width of 16 to 24 lowers maxX from 74 to 66, so a paddle at 72 moves to 66.
  minX = f.left + gSet.halfWidth;
  maxX = f.right - gSet.halfWidth;
  const int x = GetPosition()->x;
  if (x < minX) MoveTo(minX);
  else if (x > maxX) MoveTo(maxX);
}

void CPaddle::SetMode(int type) {
  StopMoving();
  const POINT mouse = MousePos();
  if (mode == PADDLE_MODE_MIRROR && type != PADDLE_MODE_MIRROR) {
    if (CCursorHandler* cursor = Cursor()) cursor->SetCursorPos(mouse.x, mouse.y);
  }
  // A second mirror does not prolong the first: its timer runs on.
  if (type == PADDLE_MODE_MIRROR && mode == PADDLE_MODE_MIRROR) return;
  // The old mode's timer is stopped first, or its end would cut the new mode short. Large and
  // small set no timer and last until another mode replaces them.
  if (gSet.modeTimer) gSet.modeTimer->Kill();
  const PADDLEDEFAULTS& d = Defaults();
  switch (type) {
    case PADDLE_MODE_LARGE:
      SetSize(PADDLE_LARGE);
      break;
    case PADDLE_MODE_MIRROR:
      // Mirrored input negates x, so the pointer jumps to the opposite side to keep the paddle in
      // place: from 40 it goes to -40, which OnInput turns back into 40.
      if (CCursorHandler* cursor = Cursor()) cursor->SetCursorPos(-mouse.x, mouse.y);
      SetSize(d.normal);
      if (gSet.modeTimer) gSet.modeTimer->Set(kMirrorMs, 1);
      break;
    case PADDLE_MODE_CATCH:
      SetSize(d.catching);
      if (gSet.modeTimer) gSet.modeTimer->Set(kCatchMs, 1);
      break;
    case PADDLE_MODE_LASER:
      SetSize(d.laser);
      if (gSet.modeTimer) gSet.modeTimer->Set(kLaserMs, 1);
      gSet.lasersLeft = kLaserShootings;
      break;
    case PADDLE_MODE_SMALL:
      SetSize(PADDLE_SMALL);
      break;
    case PADDLE_MODE_END:
      // The default mode replaces 256 here, so the mode stored below is a real one.
      type = d.mode;
      SetSize(d.normal);
      break;
    default:
      // Other types only bring the normal size, but they are stored as the mode too and so end
      // mirroring, catching or laser.
      SetSize(d.normal);
      break;
  }
  mode = type;
  // A held ball leaves on every mode change that gets this far, including a second catching mode.
  ReleaseBall();
}

void CPaddle::HoldBall(CBall* ball, BOOL isCaught) {
  const POINT mouse = MousePos();
  // The paddle is first brought to the pointer, so that the ball is placed where the paddle really
  // is.
  OnInput(INPUT_POSITION, mouse.x, mouse.y);
  heldBall = ball;
  caught = isCaught;
  // A caught ball keeps the angle HitBall has just given it; only a served one takes the serve
  // angle.
  if (ball && !caught) ball->SetAngle(serveAngle);
  PlaceHeldBall();
  const PADDLEDEFAULTS& d = Defaults();
  if (caught) {
    SetSize(d.catching);
  } else {
    SetSize(d.normal);
    // A serve starts in the difficulty's default mode, while a caught ball leaves the catching
    // mode running.
    mode = d.mode;
  }
  SetDisplayHook(1);
}

void CPaddle::PlaceHeldBall() {
  if (heldBall) heldBall->Place(GetPosition()->x + (caught ? 0 : serveOffset), gGantrell.field.paddleLine);
}

void CPaddle::ReleaseBall() {
  if (!heldBall) return;
  SetDisplayHook(0);
  CBall* ball = heldBall;
  // The paddle's state is cleared before the launch, so a call back into the paddle would find no
  // held ball.
  caught = FALSE;
  heldBall = nullptr;
  ball->Launch();
}

void CPaddle::HitBall(CBall* ball) {
  if (!ball) return;
  const RECT p = *GetBounds();
  const RECT b = *ball->GetBounds();
  // Edges that just touch still count as a hit.
  if (b.right < p.left || b.left > p.right) {
    ball->Stop(TRUE);
    return;
  }
  const int pc = (p.left + p.right) / 2, bc = (b.left + b.right) / 2;
  const int half = gSet.halfWidth > 0 ? gSet.halfWidth : 1;
  // v is the distance from the paddle's centre in percent of its half width, and the next line
  // caps it at 100 for a ball that overlaps only the edge.
  int v = 100 * (bc > pc ? bc - pc : pc - bc) / half;
  v = v < 0 ? 0 : v > 100 ? 100 : v;
  // With a half width of 20, a ball 10 to the right has v = 50 and gets 500, and one 10 to the
  // left gets 1300. The right side spans 700 down to 300 and the left side 1100 up to 1500,
  // mirrored about 900; a dead-centre ball counts as left.
  ball->SetAngle(bc > pc ? 4 * (175 - v) : 4 * (275 + v));
  // While one ball is held, a second one is returned in the normal way.
  if (mode == PADDLE_MODE_CATCH && !heldBall) {
    ball->Stop(FALSE);
    HoldBall(ball, TRUE);
    PlayGameSound(kSoundCatch);
  } else {
    PlayGameSound(kSoundReturn);
  }
}

void CPaddle::Reset() {
  for (CLaserShot* shot : gGantrell.shots)
    if (shot) shot->Hide();
  Show(FALSE);
  if (gSet.modeTimer) gSet.modeTimer->Kill();
  // The mode is set directly because SetMode would show the paddle again and launch a held ball.
  mode = Defaults().mode;
  // A ball held when play ended is let go of: StopBalls hid it, and a tap
  // must not launch it.
  heldBall = nullptr;
  caught = FALSE;
  SetDisplayHook(0);
}

void CPaddle::OnInput(UINT command, int x, int y) {
  const BOOL mirrored = IsMirrored();
  switch (command) {
    case INPUT_NONE:
      StopMoving();
      return;
    case INPUT_RIGHT:
    case INPUT_LEFT: {
      const int target = command == INPUT_RIGHT ? maxX : minX;
      gMove[1].move.x = mirrored ? -target : target;
      gMove[1].move.y = gSet.y;
      CAnimObj::Start(gMove.Script(), gMove.Count());
      return;
    }
    case INPUT_A | INPUT_RELEASED:
      // A release above the field's top edge is no tap on the field and does nothing.
      if (y < gGantrell.field.top) return;
      [[fallthrough]];
    case INPUT_B | INPUT_RELEASED:
    case INPUT_START | INPUT_RELEASED: {
      const int px = GetPosition()->x;
      if (mode == PADDLE_MODE_LASER) {
        for (int side : {1, -1}) {
          CLaserShot* shot = NextShot();
          if (shot) shot->Shoot(px + side * gSet.shotOffset);
        }
        // The last shooting ends the mode early, which also stops its timer.
        if (--gSet.lasersLeft <= 0) SetMode(PADDLE_MODE_END);
      } else if (heldBall && !caught && command != (INPUT_A | INPUT_RELEASED)) {
        // B and Start switch a served ball to the other side, from angle 700 to 1100 with the
        // offset's sign reversed. A tap launches it, and a caught ball leaves on any of the three.
        serveAngle = 1800 - serveAngle;
        serveOffset = -serveOffset;
        heldBall->SetAngle(serveAngle);
        PlaceHeldBall();
      } else {
        ReleaseBall();
      }
      return;
    }
    case INPUT_POSITION: {
      // x is limited before it is negated, so the mirrored paddle stays within the same span about
      // 0.
      int px = x < minX ? minX : x > maxX ? maxX : x;
      if (mirrored) px = -px;
      MoveTo(px);
      return;
    }
    case INPUT_ENABLED:
      if (x != 0) {
        if (CCursorHandler* cursor = Cursor()) cursor->Refresh();
      }
      return;
    default:
      return;
  }
}

void CPaddle::OnDisplay() { PlaceHeldBall(); }

BOOL CreatePaddleAndShots() {
  gSet = PADDLESET{};
  CScene* scene = gGantrell.scene;
  gSet.smallHalf = HalfWidthOf(scene, kSmallImage);
  gSet.largeHalf = HalfWidthOf(scene, kLargeList);
  SIZE large = {0, 0};
  if (scene) scene->GetDibSize(kLargeList, large);
  // The large paddle's height sets y for both sizes, so a change of size never moves the centre up
  // or down.
  gSet.y = gGantrell.field.paddleLine + int(large.cy) / 2;
  gSet.halfWidth = gSet.smallHalf;
  gSet.shotOffset = gSet.smallHalf;
  if (!CreateLaserShots()) return FALSE;
  // The timer may be missing, since each use tests it; only the shots and the paddle are required.
  gSet.modeTimer = MakeElement(new CETimer(gGantrell.world, CMD_PADDLE_MODE_END, 0, 0, ~0u));
  gGantrell.paddle = MakeElement(new CPaddle(gGantrell.world));
  if (!gGantrell.paddle) return FALSE;
  gGantrell.paddle->CDrawObj::SetPosition(0, gSet.y, 0);
  return TRUE;
}
