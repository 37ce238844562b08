/*
 * Runs a gate's cycle from a stored request to an enemy on the board. A request set by SetRequest
 * waits until an animation script reaches its final callback record, which leads through
 * SpawnPointAnimCallback to PerformRequest. That step places the enemy and closes the gate, holds
 * the request for another try, or drops it. The request has to be set before Release, which does
 * nothing without one.
 */
#include "spawn_point.h"

#include <gamekit/game_def.h>
#include <telbor/scene.h>
#include <telbor/title.h>

#include "enemy.h"
#include "merrivane_game.h"
#include "merrivane_level.h"
#include "runner.h"

namespace {

using script_records::Callback;
using script_records::EndLoop;
using script_records::Frames;
using script_records::Loop;
using script_records::Notify;
using script_records::Wait;

QUEUEMSG SoundAtObject(UINT sound) { return Notify(GC_PLAY_SOUND_AT, sound, 1); }

CScriptRecords<3>& IdleRecords() {
  static CScriptRecords<3> s{Loop(0), Frames(CSpawnPoint::kIdleFirst, CSpawnPoint::kIdleLast, CSpawnPoint::kIdleMs),
                             EndLoop()};
  return s;
}

// The callback record comes last, so the enemy appears only once the opening pictures have run.
CScriptRecords<3>& ReleaseRecords() {
  static CScriptRecords<3> s{SoundAtObject(CSpawnPoint::kOpenSound),
                             Frames(CSpawnPoint::kOpenFirst, CSpawnPoint::kOpenLast, CSpawnPoint::kOpenMs),
                             Callback(SpawnPointAnimCallback, CSpawnPoint::kEventAction)};
  return s;
}

// About five seconds pass before the action: 4 loops of 2 pictures at 500 ms, a 500 ms wait, then
// 3 pictures at 166 ms, 4998 ms in all.
CScriptRecords<8>& RespawnRecords() {
  static CScriptRecords<8> s{SoundAtObject(CSpawnPoint::kRespawnSound),
                             Loop(CSpawnPoint::kRespawnLoops),
                             Frames(CSpawnPoint::kIdleFirst, CSpawnPoint::kIdleLast, CSpawnPoint::kIdleMs),
                             EndLoop(),
                             Wait(CSpawnPoint::kRespawnWaitMs),
                             SoundAtObject(CSpawnPoint::kOpenSound),
                             Frames(CSpawnPoint::kOpenFirst, CSpawnPoint::kOpenLast, CSpawnPoint::kOpenMs),
                             Callback(SpawnPointAnimCallback, CSpawnPoint::kEventAction)};
  return s;
}

CScriptRecords<2>& HoldRecords() {
  static CScriptRecords<2> s{Wait(CSpawnPoint::kHoldMs), Callback(SpawnPointAnimCallback, CSpawnPoint::kEventAction)};
  return s;
}

// The picture range runs downwards, from 0x00820027 to 0x00820023, so the opening is played in
// reverse.
CScriptRecords<1>& CloseRecords() {
  static CScriptRecords<1> s{Frames(CSpawnPoint::kOpenLast, CSpawnPoint::kIdleFirst, CSpawnPoint::kCloseMs)};
  return s;
}

}  // namespace

CSpawnPoint::CSpawnPoint()
    : CESprite(pScene ? pScene->GetRoot() : nullptr, 0, 0, 0, kLevel, 0, EF_SCROLLABLE | EF_HIDDEN) {}

CSpawnPoint::~CSpawnPoint() = default;

BOOL CSpawnPoint::IsFree() { return !pending; }

// The cell's mark counts whoever set it; only the search through the living enemies leaves out the
// given index.
BOOL CSpawnPoint::IsCellTaken(int enemy, int c) {
  if (gWorld.board && (gWorld.board->GetFlags(c) & CELL_ENEMY)) return TRUE;
  for (int i = 0; i < kMaxEnemies; i++) {
    CEnemy* e = gWorld.enemies[i];
    if (i != enemy && e && e->IsAlive() && e->GetCell() == c) return TRUE;
  }
  return FALSE;
}

// With the cell taken, the hold script calls back here every 83 ms until the cell is free or the
// runner is dead. A dead runner or an enemy index without an object drops the request and starts
// no close script.
void CSpawnPoint::PerformRequest() {
  const Request r = request;
  const BOOL runnerAlive = gWorld.runner && gWorld.runner->IsAlive();
  if (runnerAlive && IsCellTaken(r.enemy, r.cell)) {
    // Another enemy stands in the gate's cell: the gate stays open and
    // tries again shortly, the request kept.
    Play(HoldScript());
    return;
  }
  // The request is emptied before the enemy is placed, so the placing below works from the copy r.
  pending = FALSE;
  request = Request{};
  if (!runnerAlive) return;
  if (r.enemy < 0 || r.enemy >= kMaxEnemies || !gWorld.enemies[r.enemy]) return;
  gWorld.enemies[r.enemy]->PlaceAt(r.cell, r.x, r.y, r.script, r.count);
  Play(CloseScript());
}

// A second request replaces one still pending. The script is kept as a pointer, so it must stay
// valid until the enemy is placed.
void CSpawnPoint::SetRequest(int enemy, int c, int x, int y, QUEUEMSG** script, UINT count) {
  request = Request{enemy, c, x, y, script, count};
  pending = TRUE;
}

void CSpawnPoint::Reset() {
  // The flag goes first, while cell still names the place; the test for -1 lets Reset run on a
  // gate never placed.
  if (gWorld.board && cell >= 0) gWorld.board->ChangeFlags(cell, CSpawnPoint::kCellFlag, FALSE);
  placed = FALSE;
  pending = FALSE;
  request = Request{};
  cell = -1;
  CAnimObj::Stop(TRUE);
}

// The flag of an earlier cell is not cleared here, so a gate that moves needs Reset first.
void CSpawnPoint::Place(int c, int x, int y, UINT flag, QUEUEMSG** script, UINT count) {
  placed = TRUE;
  POINT at{x, y};
  if (gWorld.board) gWorld.board->WorldToView(&at);
  CDrawObj::SetPosition(at.x, at.y, 0);
  cell = c;
  if (gWorld.board) gWorld.board->ChangeFlags(c, flag, TRUE);
  if (script && count) CAnimObj::Start(script, count);
}

void CSpawnPoint::Release() {
  if (placed && pending) Play(ReleaseScript());
}

void CSpawnPoint::Play(const SCRIPTREF& script) { CAnimObj::Start(script.script, script.count); }

// For an unplaced gate, cell -1 gives row 0 and column -1, since the division truncates toward
// zero.
int CSpawnPoint::GetRowCol(int* row, int* col) const {
  if (row) *row = cell / kBoardCols;
  if (col) *col = cell % kBoardCols;
  return cell;
}

void CSpawnPoint::OnAdvise(CServerConnector*, int, WPARAM, LPARAM) {}

SCRIPTREF CSpawnPoint::IdleScript() { return IdleRecords().Ref(); }
SCRIPTREF CSpawnPoint::ReleaseScript() { return ReleaseRecords().Ref(); }
SCRIPTREF CSpawnPoint::RespawnScript() { return RespawnRecords().Ref(); }
SCRIPTREF CSpawnPoint::CloseScript() { return CloseRecords().Ref(); }
SCRIPTREF CSpawnPoint::HoldScript() { return HoldRecords().Ref(); }

void SpawnPointAnimCallback(CAnimObj* obj, UINT a, UINT) {
  if (a != CSpawnPoint::kEventAction) return;
  if (CSpawnPoint* spot = dynamic_cast<CSpawnPoint*>(ViewElementFromAnimObj(obj))) spot->PerformRequest();
}
