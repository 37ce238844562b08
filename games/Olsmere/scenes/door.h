// CDoor: the entrance door of an Olsmere level, where the controller releases
// workers. It stands on the level's door cell (placed by the level when it
// loads) and marks the cell with the door flag. A release request opens it
// with a worker inside; at the release event the worker is handed to the
// building (CWorker::Spawn on the cell's bottom) and the door closes. The
// door is busy from the request to the release event, so the next request
// may already start while it closes.
#pragma once

#include <gamekit/script_records.h>
#include <quarrin/anim_script.h>
#include <telbor/handlers.h>
#include <telbor/sprite.h>
#include <windows.h>

// The door scripts' events (DoorAnimCallback).
enum : UINT {
  DOOR_EV_RELEASE = 1000,  // the worker leaves the door
};

class CDoor : public CESprite, public CHandler {
 public:
  static constexpr int kLevel = 2;
  static constexpr UINT kFrameMs = 83;
  static constexpr UINT kPlacedMs = 41;
  // The pictures (the game's file): the door's frame, the cabin inside it,
  // the worker inside and the panels from closed to open.
  static constexpr UINT kFrame = 0x0082000F;
  static constexpr UINT kCabin = 0x0082000D;
  static constexpr UINT kWorkerInside = 0x0087000E;
  static constexpr UINT kPanelClosed = 0x0082000A;
  static constexpr UINT kPanelHalf = 0x0082000B;
  static constexpr UINT kPanelOpen = 0x0082000C;
  static constexpr UINT kOpenSound = 0x01850007;

  // Hidden and scrollable under the scene's root, no picture, level 2.
  CDoor();
  ~CDoor() override;
  CDoor(const CDoor&) = delete;
  CDoor& operator=(const CDoor&) = delete;

  // The sprite's allocation (the handler part has its own).
  using CESprite::operator new;
  using CESprite::operator delete;

  // Nothing advises the door.
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;

  // ---- virtual operations, after the sprite's, in slot order ----
  // Not busy.
  virtual BOOL IsFree();
  // The release event: the requested worker spawns at the cell's bottom
  // (x, y + tile height / 2 - 1), the close script starts, not busy.
  virtual void PerformRequest();
  // FALSE while busy; otherwise the worker index, script and count are
  // stored, busy, the script started; TRUE.
  virtual BOOL SetRequest(int worker, QUEUEMSG** script, UINT count);
  // Not placed, not busy, the door flag cleared on its cell, cell -1, the
  // animation stopped, hidden.
  virtual void Reset();

  // Placed on cell at the world point (x, y): the point stored, active, the
  // sprite there, bits set on the cell, the script started when given. TRUE.
  BOOL Place(int cell, int x, int y, UINT bits, QUEUEMSG** script, UINT count);

  BOOL IsActive() const { return active; }
  BOOL IsBusy() const { return busy; }
  int GetCell() const { return cell; }
  int GetWorkerIndex() const { return workerIndex; }
  POINT GetWorldPoint() const { return POINT{x, y}; }
  UINT GetBits() const { return bits; }

  // The shared scripts.
  static SCRIPTREF PlacedScript();   // closed (1 record)
  static SCRIPTREF ReleaseScript();  // open with a worker, release, empty (8)
  static SCRIPTREF CloseScript();    // closing (5)

 private:
  BOOL active = FALSE;
  int cell = -1;
  BOOL busy = FALSE;
  int workerIndex = -1;
  int x = 0;
  int y = 0;
  QUEUEMSG** script = nullptr;
  UINT count = 0;
  UINT bits = 0;  // what Place set on the cell, cleared again by Reset
};

// The door scripts' callback: DOOR_EV_RELEASE runs the door's
// PerformRequest; nothing for another object or code.
void DoorAnimCallback(CAnimObj* obj, UINT code, UINT unused);
