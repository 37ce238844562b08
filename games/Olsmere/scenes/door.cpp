/*
 * Runs the entrance door as a sprite driven by scripts. SetRequest stores a worker index and
 * starts the caller's script; when that script reaches its release record, DoorAnimCallback calls
 * PerformRequest, which spawns the worker and starts the close script. Within the class only
 * PerformRequest and Reset clear busy, so a request script needs the release record for the door
 * to take another request.
 */
#include "door.h"

#include <gamekit/game_def.h>
#include <telbor/scene.h>
#include <telbor/title.h>

#include "olsmere_game.h"
#include "olsmere_level.h"
#include "worker.h"

namespace {

using script_records::Callback;
using script_records::Notify;
using script_records::SetIds;
using script_records::Speed;

constexpr UINT kNoImage = ~0u;
constexpr UINT F = CDoor::kFrame;
constexpr UINT D = CDoor::kCabin;
constexpr UINT W = CDoor::kWorkerInside;
constexpr UINT ms = CDoor::kFrameMs;

// Like the two below, a local static: built on the first call and shared by every door, so the
// records must not be changed for one of them.
CScriptRecords<1>& PlacedRecords() {
  static CScriptRecords<1> s{SetIds(CDoor::kPlacedMs, {F, CDoor::kPanelClosed})};
  return s;
}

// The release record follows the last picture with the worker inside, so the drawn worker stays
// until the real one spawns.
CScriptRecords<8>& ReleaseRecords() {
  static CScriptRecords<8> s{Notify(GC_PLAY_SOUND_AT, CDoor::kOpenSound, 0),
                             Speed(ms, ms),
                             SetIds(ms, {F, D, W, CDoor::kPanelClosed}),
                             SetIds(ms, {F, D, W, CDoor::kPanelHalf}),
                             SetIds(ms, {F, D, W, CDoor::kPanelOpen}),
                             SetIds(ms, {F, D, W}),
                             Callback(DoorAnimCallback, DOOR_EV_RELEASE),
                             SetIds(ms, {F, D})};
  return s;
}

CScriptRecords<5>& CloseRecords() {
  static CScriptRecords<5> s{Speed(ms, ms), SetIds(ms, {F, D, CDoor::kPanelOpen}),
                             SetIds(ms, {F, D, CDoor::kPanelHalf}), SetIds(ms, {F, D, CDoor::kPanelClosed}),
                             SetIds(ms, {F, CDoor::kPanelClosed})};
  return s;
}

}  // namespace

CDoor::CDoor()
    : CESprite(pScene ? pScene->GetRoot() : nullptr, kNoImage, 0, 0, kLevel, 0, EF_SCROLLABLE | EF_HIDDEN) {}

CDoor::~CDoor() = default;

void CDoor::OnAdvise(CServerConnector*, int, WPARAM, LPARAM) {}

BOOL CDoor::IsFree() { return !busy; }

void CDoor::PerformRequest() {
  const int index = workerIndex;
  // An index out of range or an empty slot spawns nobody, yet the door still closes and becomes
  // free. With 20-pixel tiles and y at 110, the middle of a cell, the worker starts at 119, the
  // cell's bottom row.
  if (index >= 0 && index < kMaxWorkers && gOlsmere.workers[index])
    gOlsmere.workers[index]->Spawn(x, y + gOlsmere.tileHeight / 2 - 1);
  const SCRIPTREF close = CloseScript();
  CAnimObj::Start(close.script, close.count);
  busy = FALSE;
}

BOOL CDoor::SetRequest(int worker, QUEUEMSG** s, UINT n) {
  if (busy) return FALSE;
  workerIndex = worker;
  script = s;
  count = n;
  busy = TRUE;
  if (s && n) CAnimObj::Start(s, n);
  return TRUE;
}

void CDoor::Reset() {
  active = FALSE;
  busy = FALSE;
  // Has to run before cell and bits are cleared, as both say what to undo. A door that was never
  // placed has cell -1 and skips it.
  if (gOlsmere.level && cell >= 0) gOlsmere.level->ChangeCellFlags(cell, bits | CELL_DOOR, FALSE);
  cell = -1;
  bits = 0;
  workerIndex = -1;
  script = nullptr;
  count = 0;
  CAnimObj::Stop(FALSE);
  Show(FALSE);
}

BOOL CDoor::Place(int c, int px, int py, UINT b, QUEUEMSG** s, UINT n) {
  x = px;
  y = py;
  active = TRUE;
  // Only this copy is converted to view coordinates; x and y stay in world coordinates, which
  // PerformRequest needs for the spawn point.
  POINT at{px, py};
  if (gOlsmere.level) gOlsmere.level->WorldToView(&at);
  CDrawObj::SetPosition(at.x, at.y, 0);
  cell = c;
  bits = b;
  if (gOlsmere.level) gOlsmere.level->ChangeCellFlags(c, b, TRUE);
  if (s && n) CAnimObj::Start(s, n);
  return TRUE;
}

SCRIPTREF CDoor::PlacedScript() { return PlacedRecords().Ref(); }
SCRIPTREF CDoor::ReleaseScript() { return ReleaseRecords().Ref(); }
SCRIPTREF CDoor::CloseScript() { return CloseRecords().Ref(); }

void DoorAnimCallback(CAnimObj* obj, UINT code, UINT) {
  if (code != DOOR_EV_RELEASE) return;
  if (CDoor* door = dynamic_cast<CDoor*>(ViewElementFromAnimObj(obj))) door->PerformRequest();
}
