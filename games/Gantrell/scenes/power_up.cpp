/*
 * Drives the falling capsules with a five-record script that the constructor builds once; a drop
 * patches the frame range and the move in it, then starts it. While a capsule falls, its display
 * hook watches for the paddle, and a catch hides the capsule before its effects run. gGantrell
 * holds the pool and the index of the next capsule.
 */
#include "power_up.h"

#include <gamekit/game_sound.h>
#include <gamekit/make_element.h>

#include "ball.h"
#include "gantrell_game.h"
#include "gantrell_player.h"
#include "paddle.h"

namespace {

namespace sr = script_records;

constexpr UINT kFrameMs = 83;

constexpr POWERUPTYPE kTypes[kPowerUpTypes] = {
    {0x01850006, 0x00800054, 0x00800057},  // large paddle, balls normal
    {0x01850008, 0x00800059, 0x0080005C},  // split into three
    {0x01850006, 0x0080005E, 0x00800062},  // through, 20 s
    {0x01850009, 0x00800064, 0x00800067},  // slow, 20 s
    {0x01850007, 0x00800069, 0x0080006C},  // mirrored steering, 10 s
    {0x0185000A, 0x0080006E, 0x00800071},  // fast, 20 s
    {0x0185000B, 0x00800073, 0x00800076},  // catching, 20 s
    {0x0185000C, 0x00800078, 0x0080007B},  // laser, 10 shootings, 10 s
    {0x01850007, 0x0080007D, 0x00800080},  // small paddle, balls normal
};

}  // namespace

const POWERUPTYPE* PowerUpType(UINT type) { return type < UINT(kPowerUpTypes) ? &kTypes[type] : nullptr; }

CPowerUp::CPowerUp(CElement* parent) : CESprite(parent, ~0u, 0, 0, 900, 0, EF_HIDDEN) {
  // Drop overwrites records 0 and 3 by index, so the order of these five must stay.
  script.Add(sr::Range(0, 0, 0, 0));
  script.Add(sr::Speed(kFrameMs, kFrameMs));
  script.Add(sr::Visible(1));
  script.Add(sr::Move(0, 0, 1, FALSE, TRUE));
  script.Add(sr::Visible(0));
}

void CPowerUp::Drop(UINT t, int x, int y) {
  const POWERUPTYPE* kind = PowerUpType(t);
  if (!kind) return;
  type = int(t);
  const GANTRELLFIELD& f = gGantrell.field;
  // 0x00800054 splits into group 0x0080 and index 0x54. Only the low word of lastFrame is used, so
  // both frames must share a group.
  script[0] = sr::Range(WORD(kind->firstFrame >> 16), WORD(kind->firstFrame), WORD(kind->firstFrame),
                        WORD(kind->lastFrame));
  script[3].move.x = x;
  script[3].move.y = f.dropLine;
  script[3].move.n = UINT(f.cw / 3);
  CDrawObj::SetPosition(x, y, 0);
  CAnimObj::Start(script.Script(), script.Count());
  SetDisplayHook(1);
}

void CPowerUp::Hide() {
  type = kNone;
  Show(FALSE);
  SetDisplayHook(0);
}

void CPowerUp::OnDisplay() {
  if (!IsVisible()) {
    SetDisplayHook(0);
    return;
  }
  CPaddle* paddle = gGantrell.paddle;
  if (!paddle || type == kNone || !IsContacting(paddle)) return;
  // Hide resets type to kNone, so the effects below need this copy.
  const UINT t = UINT(type);
  Hide();
  paddle->SetMode(int(t));
  ApplyBallEffect(t);
  PlayGameSound(kTypes[t].sound);
  if (CGantrellPlayer* player = gGantrell.player) player->AddPropertyValue(player->PLAYERPROP_SCORE, kPowerUpPoints);
}

BOOL CreatePowerUps() {
  for (CPowerUp*& p : gGantrell.powerUps) {
    p = MakeElement(new CPowerUp(gGantrell.world));
    if (!p) return FALSE;
  }
  return TRUE;
}

void DropPowerUp(UINT type, int x, int y) {
  // After index 9 the turn returns to 0: an eleventh drop takes the first capsule again, even if
  // it is still falling.
  CPowerUp* p = gGantrell.powerUps[gGantrell.nextPowerUp];
  gGantrell.nextPowerUp = (gGantrell.nextPowerUp + 1) % kPowerUps;
  if (p) p->Drop(type, x, y);
}
