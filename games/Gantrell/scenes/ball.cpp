/*
 * Moves the balls in straight legs and bounces them off walls, paddle and bricks. NextLeg aims at
 * the limit the ball's course meets and queues a script of speed, move and callback; at the leg's
 * end the callback runs Step, which turns the ball and starts another leg. In between, OnDisplay
 * tests the cells the ball enters and may replace the leg. Angles are tenths of a degree, 0 to the
 * right and 900 up. The balls share gSet for speed, limits, through state and count, so
 * CreateBalls has to run first.
 */
#include "ball.h"

#include <gamekit/game_scene.h>
#include <gamekit/game_sound.h>
#include <gamekit/make_element.h>
#include <gamekit/script_records.h>
#include <quarrin/trig.h>
#include <telbor/scene.h>
#include <telbor/search_path.h>
#include <telbor/timer.h>

#include "gantrell_board.h"
#include "gantrell_game.h"
#include "gantrell_player.h"
#include "paddle.h"

namespace {

constexpr UINT kSoundLaunch = 0x01850001;
constexpr UINT kSoundLost = 0x0185000E;
constexpr UINT kEffectMs = 20000;

// Milliseconds, so smaller is faster: a row for each difficulty row, then slow, normal and fast.
// ServeBall and the end of an effect use the middle column.
constexpr UINT kSpeeds[3][3] = {{36, 28, 20}, {28, 20, 16}, {28, 20, 16}};

BALLSET gSet;

// The records every ball's move script shares: the speed of the set and the
// end of a leg.
void BallStepCallback(CAnimObj* obj, UINT, UINT);
QUEUEMSG gSpeedRecord = script_records::Speed(kSpeeds[0][1], QM_KEEP_INTERVAL);
QUEUEMSG gStepRecord = script_records::Callback(BallStepCallback);

// Unlike %, gives no negative result for a positive m: Mod(-450, 3600) is 3150.
int Mod(int a, int m) { return (a % m + m) % m; }

CBall* BallOf(CAnimObj* obj) {
  for (CBall* ball : gGantrell.balls)
    if (ball && static_cast<CAnimObj*>(ball) == obj) return ball;
  return nullptr;
}

void BallStepCallback(CAnimObj* obj, UINT, UINT) {
  if (CBall* ball = BallOf(obj)) ball->Step();
}

void SetSpeedRecord(UINT ms) {
  gSet.speed = ms;
  gSpeedRecord.speed.speed = ms;
}

// A value outside its quadrant's band takes the band's nearer end.
int Band(int a) {
  // Keeps courses 20 degrees or more off the vertical and 30 or more off the horizontal, so that a
  // ball neither creeps sideways nor bounces straight up and down. 2770 lies in the last quadrant
  // and becomes 2900; 2660 becomes 2500.
  const int low = a <= 900 ? 300 : a <= 1800 ? 1100 : a <= 2700 ? 2100 : 2900;
  const int high = low + 400;
  return a < low ? low : a > high ? high : a;
}

}  // namespace

const BALLSET& BallSet() { return gSet; }

UINT BallSpeedOf(int difficulty, int index) {
  const int i = index < 0 ? 0 : index > 2 ? 2 : index;
  return kSpeeds[DifficultyRow(difficulty)][i];
}

CBall::CBall(CElement* parent) : CESprite(parent, kSpriteSet, 0, 0, 950, 0, EF_HIDDEN) {
  // The script points into this ball for its move and to the shared records for the rest; NextLeg
  // rewrites the move in place.
  script[0] = &gSpeedRecord;
  script[1] = &move;
  script[2] = &gStepRecord;
}

void CBall::ShowImage(UINT i) {
  image = i;
  if (shown == i || !gGantrell.scene) return;
  // Noted as shown only on success, so a failed change is tried again at the next call.
  if (Animate(gGantrell.scene->GetIndexedResourceID(kSpriteSet, WORD(i)), nullptr)) shown = i;
}

void CBall::CellOf(int x, int y, int& row, int& col) {
  const GANTRELLFIELD& f = gGantrell.field;
  col = f.cw > 0 ? (x - f.left) / f.cw : 0;
  row = y >= f.brickBottom || f.ch <= 0 ? kBelowBricks : (y - f.top) / f.ch;
}

// Position and angle must be set before, as NextLeg reads both. The caller counts the ball in
// gSet.inPlay; Launch does not.
void CBall::Launch() {
  const POINT p = *GetPosition();
  move.move.x = p.x;
  move.move.y = p.y;
  ShowImage(gSet.through ? 1 : 0);
  Show(TRUE);
  testedRow = testedCol = kNoCell;
  // It leaves from a cell it is in without a bounce.
  CellOf(p.x, p.y, originRow, originCol);
  // Set before NextLeg, which would otherwise aim below the paddle as for a missed ball.
  moving = TRUE;
  missed = FALSE;
  PlayGameSound(kSoundLaunch);
  NextLeg();
}

void CBall::Stop(BOOL lost) {
  CAnimObj::Stop();
  // A ball leaves the count at its miss, once: a repeated call finds it no longer moving.
  // Stop(FALSE) leaves the count alone.
  if (lost && moving && !missed && gSet.inPlay > 0) gSet.inPlay--;
  missed = lost;
  moving = FALSE;
}

void CBall::SetAngle(int a) { angle = UINT(Mod(a, 3600)); }

void CBall::Place(int x, int y) {
  ShowImage(gSet.through ? 1 : 0);
  CDrawObj::SetPosition(x, y - gSet.radius, 0);
  Show(TRUE);
}

void CBall::NextLeg() {
  const POINT p = *GetPosition();
  const int x = p.x, y = p.y;
  const int a = int(angle);
  const int sine = Sine(a), cosine = Cosine(a);
  const int side = (a <= 900 || a >= 2700) ? gSet.right : gSet.left;
  const int lower = moving ? gSet.lower : gSet.lost;
  int tx = x, ty = y;
  // Where the course meets the side wall. From (100, 200) at 450 with the wall at x = 200, y1 is
  // 100; if the top limit is 120, that lies beyond it and the leg ends at (180, 120) instead. A
  // vertical course has no cosine and takes the second branch.
  const int y1 = cosine ? y - int((long long)(side - x) * sine / cosine) : 0;
  if (cosine && gSet.top <= y1 && y1 <= lower) {
    tx = side;
    ty = y1;
  } else {
    const int y2 = a > 1800 ? lower : gSet.top;
    tx = sine ? x - int((long long)(y2 - y) * cosine / sine) : x;
    ty = y2;
  }
  move = script_records::Move(tx, ty, UINT(gGantrell.field.cw / 5 > 0 ? gGantrell.field.cw / 5 : 1), FALSE, TRUE);
  if (CAnimView* view = GetAnimView()) view->QStart(this, script, 3);
}

void CBall::Step() {
  // Forgotten so that OnDisplay tests the ball's cell again on the new leg.
  testedRow = testedCol = kNoCell;
  const POINT p = *GetPosition();
  if (p.y <= gSet.top) {
    Reflect(0);
  } else if (p.y >= gSet.lower) {
    if (!missed) {
      if (gGantrell.paddle) gGantrell.paddle->HitBall(this);
      // HitBall answers through the ball's flags: neither moving nor missed means held. A missed
      // ball goes on falling until gSet.lost.
      if (!moving && !missed) return;  // caught
    }
    if (missed && p.y >= gSet.lost) {
      if (gGantrell.scene) gGantrell.scene->Post(MSG_BALL_LOST, 0, reinterpret_cast<LPARAM>(this));
      PlayGameSound(kSoundLost);
      return;
    }
  }
  // Tested apart from the top and the paddle line, so a ball in a corner turns on both axes.
  if (p.x <= gSet.left) Reflect(900);
  if (p.x >= gSet.right) Reflect(2700);
  ShowImage(gSet.through ? 1 : 0);
  NextLeg();
}

// The axis is the direction of the surface; courses up to 1800 past it run into the surface. At
// the top (axis 0), 450 mirrors to 3150, then shifts by up to 50 at random and is held to its
// band.
void CBall::Reflect(int axis) {
  const int a = int(angle);
  if (Mod(a - axis, 3600) > 1800) return;  // already moving away
  angle = UINT(Band(Mod(2 * axis - a + Random(-50, 50), 3600)));
}

void CBall::BounceOffBrick(int row, int col) {
  const GANTRELLFIELD& f = gGantrell.field;
  // A ball from the brick's right meets it like a left wall (900), one from above like a floor
  // (1800).
  const int rowAxis = originCol >= col ? 900 : 2700;
  const int colAxis = originRow < row ? 1800 : 0;
  int axis;
  if (row == originRow)
    axis = rowAxis;
  else if (col == originCol)
    axis = colAxis;
  else
    // Entered at a corner: the smaller offset in the cell names the edge
    // crossed last.
    axis = Mod(savedY - f.top, f.ch) < Mod(savedX - f.left, f.cw) ? colAxis : rowAxis;
  Reflect(axis);
}

void CBall::OnDisplay() {
  if (!moving) return;
  const POINT p = *GetPosition();
  // Saved before the tests because BounceOffBrick reads it to settle corner hits.
  savedX = p.x;
  savedY = p.y;
  int r, c;
  CellOf(p.x, p.y, r, c);
  if (r >= kBelowBricks) {
    // Makes the next brick cell count as entered from below.
    originRow = testedRow = kBelowBricks;
    originCol = testedCol = c;
    return;
  }
  if (r == testedRow && c == testedCol) return;
  const BOOL through = gSet.through;
  BOOL horizontalClear = TRUE, verticalClear = TRUE;
  if (originRow < kBelowBricks && r == originRow) {
    horizontalClear = !TestBrick(r, c, p.x, p.y, through, this);
  } else if (originRow >= kBelowBricks || c == originCol) {
    verticalClear = !TestBrick(r, c, p.x, p.y, through, this);
  } else {
    // A diagonal cell in line with the last tested one is only noted; the origin stays.
    if (r == testedRow || c == testedCol) {
      testedRow = r;
      testedCol = c;
      return;
    }
    // A diagonal step tries both neighbours first: from (5, 4) to (4, 5) it tests (5, 5) and (4,
    // 4), and (4, 5) only if both are clear. This keeps the ball from slipping between two bricks
    // that touch at a corner.
    horizontalClear = !TestBrick(originRow, c, p.x, p.y, through, this);
    if (!moving) return;
    verticalClear = !TestBrick(r, originCol, p.x, p.y, through, this);
    if (!moving) return;
    if (horizontalClear && verticalClear) horizontalClear = verticalClear = !TestBrick(r, c, p.x, p.y, through, this);
  }
  if (!moving) return;
  // The origin advances only along a clear axis and only after the tests, since BounceOffBrick
  // takes the side of entry from it.
  if (verticalClear) originRow = r;
  if (horizontalClear) originCol = c;
  testedRow = r;
  testedCol = c;
  if (horizontalClear && verticalClear) {
    ShowImage(gSet.through ? 1 : 0);
  } else {
    move.move.x = savedX;
    move.move.y = savedY;
    NextLeg();
  }
}

BOOL CreateBalls() {
  gSet = BALLSET{};
  SetSpeedRecord(kSpeeds[0][1]);
  for (CBall*& ball : gGantrell.balls) {
    ball = MakeElement(new CBall(gGantrell.world));
    if (!ball) return FALSE;
    ball->SetDisplayHook(1);
  }
  SIZE size = {0, 0};
  if (CScene* scene = gGantrell.scene) scene->GetDibSize(scene->GetIndexedResourceID(CBall::kSpriteSet, 0), size);
  const GANTRELLFIELD& f = gGantrell.field;
  gSet.radius = int(size.cx) / 2;
  // Limits hold for the ball's centre, hence the radius: with a radius of 3, a field edge at 12
  // gives 15. The lost line lies one cell height under the paddle limit.
  gSet.left = f.left + gSet.radius;
  gSet.right = f.right - gSet.radius;
  gSet.top = f.top + gSet.radius;
  gSet.lower = f.paddleLine - gSet.radius;
  gSet.lost = f.paddleLine + f.ch - gSet.radius;
  gSet.effectTimer = MakeElement(new CETimer(gGantrell.world, CMD_EFFECT_END, 0, 0, ~0u));
  return gSet.effectTimer != nullptr;
}

void ServeBall() {
  gSet.through = FALSE;
  SetSpeedRecord(BallSpeedOf(CurrentDifficulty(), 1));
  gSet.inPlay = 1;
  if (gGantrell.paddle && gGantrell.balls[0]) gGantrell.paddle->HoldBall(gGantrell.balls[0], FALSE);
}

void SplitBalls() {
  CBall* from = nullptr;
  for (CBall* ball : gGantrell.balls)
    if (ball && ball->IsMoving()) {
      from = ball;
      break;
    }
  if (!from) return;
  const POINT p = *from->GetPosition();
  BOOL side = Random(0, 1);
  for (CBall* ball : gGantrell.balls) {
    // A ball missed but still falling is sent off again too; its miss had already lowered the
    // count, so adding one is right. New balls leave upwards, right and left in turn: 400 for one,
    // 1400 for the other at v = 400.
    if (!ball || ball->IsMoving()) continue;
    ball->CDrawObj::SetPosition(p.x, p.y, 0);
    const int v = Random(300, 700);
    ball->SetAngle(side ? v : 1800 - v);
    gSet.inPlay++;
    ball->Launch();
    side = !side;
  }
}

void StopBalls() {
  for (CBall* ball : gGantrell.balls)
    if (ball) {
      ball->Stop(FALSE);
      ball->Show(FALSE);
    }
  // Cleared here because Stop(FALSE) does not count down.
  gSet.inPlay = 0;
  if (gSet.effectTimer) gSet.effectTimer->Kill();
}

void SetBallSpeed(int index) {
  SetSpeedRecord(BallSpeedOf(CurrentDifficulty(), index));
  // The record reaches a ball at its next leg; this call changes the leg under way.
  for (CBall* ball : gGantrell.balls)
    if (ball && ball->IsMoving()) ball->CAnimObj::SetSpeed(gSet.speed);
}

void SetThroughBalls() {
  gSet.through = TRUE;
  for (CBall* ball : gGantrell.balls)
    if (ball && ball->IsMoving()) ball->ShowImage(1);
}

// The timed effects share one timer: a new one sets the 20 seconds afresh, and the end clears both
// through and speed. A split leaves running effects alone; a type not listed ends them and the
// timer.
void ApplyBallEffect(UINT type) {
  CETimer* timer = gSet.effectTimer;
  switch (type) {
    case 1:
      SplitBalls();
      break;
    case 2:
      SetThroughBalls();
      if (timer) timer->Set(kEffectMs, 1);
      break;
    case 3:
      SetBallSpeed(0);
      if (timer) timer->Set(kEffectMs, 1);
      break;
    case 5:
      SetBallSpeed(2);
      if (timer) timer->Set(kEffectMs, 1);
      break;
    case 256:
      gSet.through = FALSE;
      SetBallSpeed(1);
      break;
    default:
      gSet.through = FALSE;
      SetBallSpeed(1);
      if (timer) timer->Kill();
      break;
  }
}

void OnBallLost(CBall* ball) {
  BOOL known = FALSE;
  // Compared by address before the ball is used, as the pointer comes from a posted message.
  for (CBall* b : gGantrell.balls) known = known || (b && b == ball);
  // Only a ball still falling out, while play runs on a board with bricks
  // left: a message handled after the turn ended, or after a split sent the
  // ball off again, is late.
  if (!known || !ball->IsMissed() || !PlayOnUnclearedBoard()) return;
  ball->Stop(FALSE);
  ball->Show(FALSE);
  // The count fell at the miss, so anything left means other balls play on; only the last one
  // costs a life.
  if (gSet.inPlay > 0) return;
  if (CGantrellPlayer* player = gGantrell.player) player->AddPropertyValue(player->PLAYERPROP_LIVES, -1);
  if (CGameScene* scene = dynamic_cast<CGameScene*>(gGantrell.scene)) scene->EndPlay(FALSE);
}

int BallsInPlay() { return gSet.inPlay; }
