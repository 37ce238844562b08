// The elevators: placement, the ride, boarding and unloading.
#include "elevator.h"

#include <gamekit/game_def.h>
#include <gamekit/script_array.h>
#include <gamekit/script_records.h>
#include <telbor/scene.h>
#include <telbor/title.h>

#include <new>

#include "olsmere_game.h"
#include "olsmere_level.h"
#include "worker.h"

namespace {

namespace sr = script_records;

// Runs an elevator as a loop of timed animation scripts: a script ends in a callback code,
// ElevatorAnimCallback turns the code into a method call, and that method starts the next script.
// The usual circle is Leave, Reverse, OpenDoors, Arrive and, after a wait or the unloading, Leave
// again. The scripts are common to the elevators, while the leg, the passengers and the move
// record belong to one elevator. OnInit has to succeed before Place, since without a move script
// the loop stops at Reverse.
constexpr UINT kMs = CElevator::kFrameMs;
constexpr UINT kCabin = CElevator::kCabin;
constexpr UINT kClosed = CElevator::kDoorClosed;
constexpr UINT kHalf = CElevator::kDoorHalf;
constexpr UINT kOpen = CElevator::kDoorOpen;
constexpr UINT kInside = CElevator::kWorkerInside;

QUEUEMSG Event(UINT code) { return sr::Callback(&ElevatorAnimCallback, code); }
QUEUEMSG Speed() { return sr::Speed(kMs, kMs); }

CElevator* ElevatorFromAnimObj(CAnimObj* obj) { return dynamic_cast<CElevator*>(ViewElementFromAnimObj(obj)); }

// The ten scripts, shared by every elevator and written by none.
struct LiftScripts {
  CScriptRecords<4> placed{Speed(), sr::Frame(kCabin, kMs), sr::Wait(CElevator::kHomeWaitMs), Event(LIFT_EV_LEAVE)};
  CScriptRecords<6> closeEmpty{Speed(),
                               sr::SetIds(kMs, {kCabin, kOpen}),
                               sr::SetIds(kMs, {kCabin, kHalf}),
                               sr::SetIds(kMs, {kCabin, kClosed}),
                               sr::Frame(kClosed, kMs),
                               Event(LIFT_EV_REVERSE)};
  CScriptRecords<6> closeCarrying{Speed(),
                                  sr::SetIds(kMs, {kCabin, kInside, kOpen}),
                                  sr::SetIds(kMs, {kCabin, kInside, kHalf}),
                                  sr::SetIds(kMs, {kCabin, kInside, kClosed}),
                                  sr::Frame(kClosed, kMs),
                                  Event(LIFT_EV_REVERSE)};
  CScriptRecords<6> openEmpty{Speed(),
                              sr::SetIds(kMs, {kCabin, kClosed}),
                              sr::SetIds(kMs, {kCabin, kHalf}),
                              sr::SetIds(kMs, {kCabin, kOpen}),
                              sr::Frame(kCabin, kMs),
                              Event(LIFT_EV_ARRIVE)};
  CScriptRecords<7> openCarrying{sr::Notify(GC_PLAY_SOUND_AT, CElevator::kOpenSound, 0),
                                 Speed(),
                                 sr::SetIds(kMs, {kCabin, kInside, kClosed}),
                                 sr::SetIds(kMs, {kCabin, kInside, kHalf}),
                                 sr::SetIds(kMs, {kCabin, kInside, kOpen}),
                                 sr::SetIds(kMs, {kCabin, kInside}),
                                 Event(LIFT_EV_ARRIVE)};
  CScriptRecords<5> unloadLast{sr::SetIds(kMs, {kCabin, kInside}), Event(LIFT_EV_UNLOAD), sr::Frame(kCabin, 41),
                               sr::Wait(CElevator::kUnloadMs), Event(LIFT_EV_ARRIVE)};
  // The unload event precedes the wait, so the worker is out before the 800 ms run; the closing
  // event then makes Arrive look at count again.
  CScriptRecords<4> unload{sr::SetIds(kMs, {kCabin, kInside}), Event(LIFT_EV_UNLOAD), sr::Wait(CElevator::kUnloadMs),
                           Event(LIFT_EV_ARRIVE)};
  CScriptRecords<3> waitAway{sr::Frame(kCabin, kMs), sr::Wait(CElevator::kAwayWaitMs), Event(LIFT_EV_LEAVE)};
  CScriptRecords<3> waitHome{sr::Frame(kCabin, kMs), sr::Wait(CElevator::kHomeWaitMs), Event(LIFT_EV_LEAVE)};
  CScriptRecords<3> boarded{sr::SetIds(kMs, {kCabin, kInside}), sr::Wait(CElevator::kBoardedWaitMs),
                            Event(LIFT_EV_LEAVE)};
  // The move template: its move record stands in for each elevator's own.
  CScriptRecords<4> move{Speed(), sr::Range(0x0082, 10, 10, 10), sr::Move(0, 0, CElevator::kStepsSmall, TRUE, FALSE),
                         Event(LIFT_EV_IDLE)};
  // Index of sr::Move in the template above (Speed 0, Range 1, Move 2, Event 3); it must follow
  // any reordering of those records.
  static constexpr UINT kMoveRecord = 2;
};

// Built on the first call and kept until the program ends, so the record pointers handed out by
// Script and copied by MakeScript outlive the elevators' animations.
LiftScripts& Shared() {
  static LiftScripts s;
  return s;
}

COlsmereLevel* Level() { return gOlsmere.level; }

}  // namespace

void ElevatorAnimCallback(CAnimObj* obj, UINT event, UINT) {
  CElevator* lift = ElevatorFromAnimObj(obj);
  // The cast gives null for an element of another class, and its event is dropped.
  if (!lift) return;
  switch (event) {
    case LIFT_EV_REVERSE: lift->Reverse(); break;
    case LIFT_EV_ARRIVE: lift->Arrive(); break;
    case LIFT_EV_IDLE: lift->OpenDoors(); break;
    case LIFT_EV_LEAVE: lift->Leave(); break;
    case LIFT_EV_UNLOAD: lift->Unload(); break;
    default: break;
  }
}

SCRIPTREF CElevator::Script(Anim anim) {
  LiftScripts& s = Shared();
  switch (anim) {
    case Anim::Placed: return s.placed.Ref();
    case Anim::CloseEmpty: return s.closeEmpty.Ref();
    case Anim::CloseCarrying: return s.closeCarrying.Ref();
    case Anim::OpenEmpty: return s.openEmpty.Ref();
    case Anim::OpenCarrying: return s.openCarrying.Ref();
    case Anim::UnloadLast: return s.unloadLast.Ref();
    case Anim::Unload: return s.unload.Ref();
    case Anim::WaitAway: return s.waitAway.Ref();
    case Anim::WaitHome: return s.waitHome.Ref();
    case Anim::Boarded: return s.boarded.Ref();
  }
  return SCRIPTREF{nullptr, 0};
}

SCRIPTREF CElevator::MoveTemplate() { return Shared().move.Ref(); }

CElevator::CElevator() : CESprite(pScene ? pScene->GetRoot() : nullptr, kImages, 0, 0, kLevel, 0, kFlags) {
  move = Shared().move[LiftScripts::kMoveRecord];
}

CElevator::~CElevator() {
  // The animation may still be playing moveScript, so it stops before the array goes.
  CAnimObj::Stop();
  delete moveScript;
}

void CElevator::OnAdvise(CServerConnector*, int, WPARAM, LPARAM) {}

BOOL CElevator::OnInit() {
  if (!CESprite::OnInit()) return FALSE;
  return MakeScript();
}

BOOL CElevator::MakeScript() {
  LiftScripts& s = Shared();
  const UINT n = s.move.Count();
  // Sized for the four records of the template; a longer template needs a larger array here.
  void* items[4];
  for (UINT i = 0; i < n; i++) items[i] = s.move.Script()[i];
  // The script refers to the member itself, so what Place and Reverse write into move takes effect
  // without building the array again.
  items[LiftScripts::kMoveRecord] = &move;
  delete moveScript;
  moveScript = new (std::nothrow) CScriptArray(n, items, n);
  if (moveScript && moveScript->GetCount() == n) return TRUE;
  delete moveScript;
  moveScript = nullptr;
  return FALSE;
}

void CElevator::Play(Anim anim) {
  const SCRIPTREF r = Script(anim);
  CAnimObj::Start(r.script, r.count);
}

// The sprite's position is in view coordinates, which differ from the world's when the level is
// scrolled, hence the conversion before the cell is looked up.
int CElevator::CurrentCell() const {
  COlsmereLevel* level = Level();
  if (!level) return -1;
  POINT p = *CDrawObj::GetPosition();
  level->ViewToWorld(&p);
  return CellOfPoint(p.x, p.y);
}

void CElevator::Place(int home, int stop, int x, int y) {
  COlsmereLevel* level = Level();
  active = TRUE;
  move = Shared().move[LiftScripts::kMoveRecord];
  move.move.relative = 1;
  move.move.bySpeed = 0;
  POINT s = {x, y};
  if (level) s = level->CellCentre(stop);
  // The leg is stored pointing from the lower end to the upper one, whichever is home. With home
  // at y 300 and the stop at y 100, legY is -200 and phase 0 makes Reverse ride +leg, up. With the
  // two swapped, legY is again -200, but phase 2 makes the first ride -leg, down.
  if (stop < home) {
    legX = s.x - x;
    legY = s.y - y;
    phase = 0;
  } else {
    legX = x - s.x;
    legY = y - s.y;
    phase = 2;
  }
  move.move.x = legX;
  move.move.y = legY;
  move.move.n = gOlsmere.tileWidth == 40 ? kStepsLarge : kStepsSmall;
  POINT v = {x, y};
  if (level) level->WorldToView(&v);
  CDrawObj::SetPosition(v.x, v.y, 0);
  // Comes after SetPosition, because the call cell and home cell are worked out from where the
  // sprite stands.
  SetCallCell(TRUE);
  Play(Anim::Placed);
}

// Phase names the end the cabin is at: 0 the lower, 2 the upper. It flips before the ride starts,
// so it already describes the end being ridden to.
void CElevator::Reverse() {
  if (phase != 0) {
    move.move.x = -legX;
    move.move.y = -legY;
    phase = 0;
  } else {
    move.move.x = legX;
    move.move.y = legY;
    phase = 2;
  }
  if (moveScript) CAnimObj::Start(moveScript->GetScript(), moveScript->GetCount());
}

void CElevator::OpenDoors() { Play(count > 0 ? Anim::OpenCarrying : Anim::OpenEmpty); }

// With three aboard, Unload plays twice and UnloadLast once, each pass coming back here through
// the script's event until Unload empties the cabin and leaves by itself, without the two-second
// wait.
void CElevator::Arrive() {
  if (count > 0) {
    Play(count == 1 ? Anim::UnloadLast : Anim::Unload);
    return;
  }
  // homeCell survives the ride because SetCallCell(FALSE) clears callCell alone.
  if (CurrentCell() == homeCell) {
    Play(Anim::WaitHome);
    SetCallCell(TRUE);
  } else {
    Play(Anim::WaitAway);
  }
}

void CElevator::Unload() {
  if (count <= 0) return;
  count--;
  CWorker* w = passengers[count];
  passengers[count] = nullptr;
  if (w) {
    POINT p = {};
    GetCallCell(&p);
    // The point is the cell's centre, so this is the bottom pixel row of the cell: with tiles 40
    // high and a centre at y 100, 119.
    w->LeaveElevator(p.x, p.y + gOlsmere.tileHeight / 2 - 1);
  }
  // count is already 0 here, so Leave picks the empty closing script.
  if (count == 0) Leave();
}

void CElevator::Leave() {
  Play(count > 0 ? Anim::CloseCarrying : Anim::CloseEmpty);
  SetCallCell(FALSE);
}

BOOL CElevator::Board(CWorker* worker) {
  if (count >= kMaxPassengers) {
    Leave();
    return FALSE;
  }
  // Restarts the four-second wait: boardings at 0 s and 3 s make the elevator leave at 7 s.
  Play(Anim::Boarded);
  passengers[count++] = worker;
  // Follows the increment, so that Leave sees passengers and closes with the carrying script.
  if (count == kMaxPassengers) Leave();
  return TRUE;
}

void CElevator::SetCallCell(BOOL on) {
  COlsmereLevel* level = Level();
  if (on) {
    callCell = CurrentCell();
    if (level && callCell >= 0) level->ChangeCellFlags(callCell, kCallFlag, TRUE);
    homeCell = callCell;
    return;
  }
  // Makes a second Leave harmless to the level's flags.
  if (callCell == -1) return;
  if (level) level->ChangeCellFlags(callCell, kCallFlag, FALSE);
  callCell = -1;
}

int CElevator::GetCallCell(POINT* out) const {
  if (out) {
    POINT p = *CDrawObj::GetPosition();
    if (COlsmereLevel* level = Level()) level->ViewToWorld(&p);
    *out = p;
  }
  return active ? callCell : -1;
}

void CElevator::OnClick() {
  COlsmereLevel* level = Level();
  // callCell is -1 from Leave until the next stop at home, so a tap during a ride ends here.
  if (!active || callCell < 0 || !level) return;
  if (CurrentCell() != homeCell) return;
  if (!(level->GetCellFlags(callCell) & kCallFlag)) return;
  Leave();
}

void CElevator::Reset() {
  active = FALSE;
  SetCallCell(FALSE);
  // The workers are not owned; the pointers are dropped without deleting anything or calling
  // LeaveElevator.
  for (CWorker*& w : passengers) w = nullptr;
  count = 0;
  CAnimObj::Stop(1);
}
