// CElevator: a cabin that shuttles between its home cell and a stop cell of
// the same column. While it waits at home it marks its cell with the call
// flag; a worker standing on that cell boards it (CWorker's walk step, through
// the level's FindElevator). It then closes, rides to the stop, lets the
// workers out one every 800 ms (the last aboard first) and rides back. An idle
// elevator keeps shuttling on its own: six seconds at home, two at the stop.
//
// The ride is one move script shared by every elevator as a template; each
// elevator keeps its own copy (a CScriptArray) in which the move record is the
// elevator's own, so that every elevator rides its own leg.
#pragma once

#include <gamekit/script_records.h>
#include <quarrin/anim_script.h>
#include <telbor/handlers.h>
#include <telbor/sprite.h>
#include <windows.h>

#include "olsmere_game.h"

class CScriptArray;
class CWorker;

// The callback codes of the elevator's scripts.
enum enumLIFTEVENT : UINT {
  LIFT_EV_REVERSE = 1000,  // Reverse: the next leg
  LIFT_EV_ARRIVE = 2000,   // Arrive: the doors are open
  LIFT_EV_IDLE = 3000,     // OpenDoors: the ride is over
  LIFT_EV_LEAVE = 4000,    // Leave: close and ride
  LIFT_EV_UNLOAD = 5000,   // Unload: one worker out
};

// The elevators' callback: the events above go to the elevator of the
// animation object; nothing when there is none.
void ElevatorAnimCallback(CAnimObj* obj, UINT event, UINT unused);

class CElevator : public CESprite, public CHandler {
 public:
  static constexpr UINT kImages = kElevatorImages;
  static constexpr int kLevel = 1;
  static constexpr UINT kFlags = 0x821;  // hidden, picked by its bounds, scrollable
  static constexpr UINT kCallFlag = CELL_ELEVATOR_CALL;
  static constexpr int kMaxPassengers = 6;

  // The pictures (the game's file): the cabin, its door panels from closed to
  // open, a worker inside.
  static constexpr UINT kCabin = kLiftCabin;
  static constexpr UINT kDoorClosed = kLiftPanelClosed;
  static constexpr UINT kDoorHalf = kLiftPanelHalf;
  static constexpr UINT kDoorOpen = kLiftPanelOpen;
  static constexpr UINT kWorkerInside = kLiftWorkerInside;
  static constexpr UINT kOpenSound = kSoundDoorOpen;  // opening with workers aboard

  static constexpr UINT kFrameMs = 83;
  static constexpr UINT kHomeWaitMs = 6000;
  static constexpr UINT kAwayWaitMs = 2000;
  static constexpr UINT kBoardedWaitMs = 4000;
  static constexpr UINT kUnloadMs = 800;
  // Move steps of a leg, whatever its length: 8 with 40-pixel tiles, else 4.
  static constexpr UINT kStepsLarge = 8;
  static constexpr UINT kStepsSmall = 4;

  // The scripts (Script answers each).
  enum class Anim {
    Placed,         // 4: 6 s at home, then off
    CloseEmpty,     // 6: doors shut, then the next leg
    CloseCarrying,  // 6
    OpenEmpty,      // 6: doors open, then Arrive
    OpenCarrying,   // 7: with the opening sound
    UnloadLast,     // 5
    Unload,         // 4: one out, 800 ms, Arrive again
    WaitAway,       // 3: 2 s at the stop, then home
    WaitHome,       // 3: 6 s at home, then off
    Boarded,        // 3: off 4 s after the last boarding
  };
  static constexpr int kAnimCount = 10;

  // Under the scene's root, sprite set 0x008B0009, level 1, hidden.
  CElevator();
  ~CElevator() override;

  // The sprite's; then the elevator's own move script (MakeScript). FALSE
  // when either could not be made.
  BOOL OnInit() override;

  // The move-script template copied into a new array whose move record is
  // this elevator's own; FALSE when the array could not be made.
  BOOL MakeScript();

  // Placed at home cell (the world point (x, y) its centre) with stop as the
  // other end of its leg: active, the leg and the first phase set, the sprite
  // at (x, y), the call flag on home, the placed script.
  void Place(int home, int stop, int x, int y);
  // The next leg (the other way than the last), then the move script.
  void Reverse();
  // The open script (carrying when workers are aboard).
  void OpenDoors();
  // Doors open: workers aboard are let out one by one; empty at home it waits
  // there with the call flag on, empty at the stop it waits 2 s.
  void Arrive();
  // The last worker aboard leaves the cabin on its floor; the elevator leaves
  // when it was the last.
  void Unload();
  // The close script (carrying when workers are aboard); the call flag off.
  void Leave();
  // A worker boards: FALSE (and off) when six are aboard; otherwise aboard,
  // the boarded script, off at once when it made six; TRUE.
  BOOL Board(CWorker* worker);
  // On: the call cell becomes the elevator's cell, its call flag set, and the
  // home cell that cell. Off: the flag cleared on the call cell, no call cell.
  void SetCallCell(BOOL on);
  // The call cell when active, else -1; out (when given) gets the elevator's
  // world point.
  int GetCallCell(POINT* out) const;
  // A tap: off when it waits at home, otherwise nothing.
  void OnClick() override;
  // Inactive, the call flag cleared, no call cell, nobody aboard, the
  // animation stopped, hidden.
  void Reset();

  // The client side listens to nothing.
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;

  // ---- state ----
  BOOL IsActive() const { return active; }
  int GetPhase() const { return phase; }
  int GetCount() const { return count; }
  int GetHomeCell() const { return homeCell; }
  POINT GetLeg() const { return POINT{legX, legY}; }
  CWorker* GetPassenger(int i) const { return i >= 0 && i < kMaxPassengers ? passengers[i] : nullptr; }
  // The elevator's own move record and its copy of the move script.
  const QUEUEMSG& GetMoveRecord() const { return move; }
  const CScriptArray* GetMoveScript() const { return moveScript; }
  // The cell of the elevator's position (-1 without a level).
  int CurrentCell() const;

  // ---- the shared scripts ----
  static SCRIPTREF Script(Anim anim);
  // The four-record template of the move script (its move record is a
  // stand-in for each elevator's own).
  static SCRIPTREF MoveTemplate();

  using CESprite::operator new;
  using CESprite::operator delete;

 private:
  void Play(Anim anim);

  BOOL active = FALSE;
  int callCell = -1;
  int phase = 0;
  QUEUEMSG move{};
  CScriptArray* moveScript = nullptr;  // owned
  int legX = 0;
  int legY = 0;
  CWorker* passengers[kMaxPassengers] = {};
  int count = 0;
  int homeCell = -1;
};
