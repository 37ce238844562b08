// The runner: exit test, position report, death, exit, speed bonus, hiding.
#include "runner.h"

#include <gamekit/game_sound.h>

#include <cstdlib>

#include "merrivane_game.h"
#include "merrivane_level.h"
#include "merrivane_player.h"

CRunner::CRunner() : CActor(kImages) {}

CRunner::~CRunner() = default;

BOOL CRunner::OnInit() {
  if (!CActor::OnInit()) return FALSE;
  CDrawObj::SetLevel(kLevel);
  return TRUE;
}

void CRunner::OnLanded() {
  CActor::OnLanded();
  CMerrivaneLevel* board = gWorld.board;
  if (board && (board->GetFlags(cell) & CELL_BRICK)) Die();
  else if (command) InputStep(command, -1, -1);
}

void CRunner::OnDisplay() {
  if (!alive) return;
  CMerrivaneLevel* board = gWorld.board;
  POINT p;
  GetWorldPosition(&p);
  if (board && cell >= 0 && cell < kBoardCols && (board->GetFlags(cell) & CELL_EXIT)) {
    POINT centre = {};
    board->GetCellCentre(cell, &centre);
    if (std::abs(p.x - centre.x) < kExitReach && std::abs(p.y - centre.y) < kExitReach) {
      Exit();
      return;
    }
  }
  CActor::OnDisplay();
  if (!alive) return;
  GetWorldPosition(&p);
  Advise(MSG_SCROLL_FOLLOW, WPARAM(cell), PackWorldPoint(p.x, p.y));
}

void CRunner::Die() {
  if (!alive) return;
  POINT p;
  GetWorldPosition(&p);
  Advise(MSG_RUNNER_DIED, WPARAM(-1), PackWorldPoint(p.x, p.y));
  cell = -1;
  stopped = TRUE;
  alive = FALSE;
  CAnimObj::Stop();
  if (CMerrivanePlayer* player = gWorld.player) player->AddPropertyValue(player->PLAYERPROP_LIVES, -1);
  PlayGameSound(kSoundRunnerDies);
  PlayAnimation(ActorAnim::Die);
}

void CRunner::Exit() {
  POINT p;
  GetWorldPosition(&p);
  Advise(MSG_RUNNER_EXIT, WPARAM(-1), PackWorldPoint(p.x, p.y));
  alive = FALSE;
  if (CMerrivaneLevel* board = gWorld.board) board->EndLevel(TRUE);
}

void CRunner::SetSpeedBonus(BOOL on) {
  SetStepTime(on ? UINT(double(GetStepMs()) * 0.75) : UINT(GetStepTime(72)));
}

void CRunner::Hide() {
  PlayAnimation(ActorAnim::Hide);
  hidden = TRUE;
}

void CRunner::Unhide() {
  if (CMerrivaneLevel* board = gWorld.board) {
    POINT centre = {};
    board->GetCellCentre(cell, &centre);
    board->WorldToView(&centre);
    CDrawObj::SetPosition(centre.x, GetPosition()->y, 0);
  }
  // Seen again from the first picture of coming out: the hide left the
  // sprite invisible, and a walk started at once (a key held) would keep it
  // so, the display hook never run and the runner stuck in its cell.
  DrawObjShow(TRUE);
  PlayAnimation(ActorAnim::Unhide);
  hidden = FALSE;
  // The key the player holds now, pressed or let go while inside.
  if (command) InputStep(command, -1, -1);
}
