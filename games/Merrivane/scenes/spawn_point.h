// CSpawnPoint: a fixed board object on a cell that plays its own animations
// and, when one of them reaches its action event, carries out a stored
// request. The eight spawn points stand on the enemy starts: each releases
// its enemy when the level starts and lets an enemy in again after one died
// (the respawn script). CHideSpot (hide_spot.h) is the same object without a
// request.
#pragma once

#include <gamekit/script_records.h>
#include <quarrin/anim_script.h>
#include <telbor/connector.h>
#include <telbor/sprite.h>
#include <windows.h>

class CSpawnPoint : public CESprite, public CServerConnector, public CClientConnector {
 public:
  static constexpr int kLevel = 19;
  // The action event of the release and respawn scripts.
  static constexpr UINT kEventAction = 1000;

  // The cell flag a spawn point marks its cell with.
  static constexpr UINT kCellFlag = 0x20000;

  // The pictures of the gate (the game's file).
  static constexpr UINT kIdleFirst = 0x00820023;
  static constexpr UINT kIdleLast = 0x00820024;
  static constexpr UINT kOpenFirst = 0x00820025;
  static constexpr UINT kOpenLast = 0x00820027;
  static constexpr UINT kIdleMs = 500;
  static constexpr UINT kOpenMs = 166;
  static constexpr UINT kCloseMs = 83;
  static constexpr UINT kRespawnWaitMs = 500;
  // A gate whose cell is taken acts again after this long.
  static constexpr UINT kHoldMs = 83;
  static constexpr UINT kRespawnLoops = 4;
  static constexpr UINT kRespawnSound = 0x01850001;
  static constexpr UINT kOpenSound = 0x01850002;

  // Hidden and scrollable under the scene's root, no picture yet.
  CSpawnPoint();
  ~CSpawnPoint() override;

  // ---- virtual operations, in slot order ----
  // No request pending.
  virtual BOOL IsFree();
  // The release or respawn script reached its action: while the runner is
  // alive the requested enemy is placed and the close script plays; the
  // request is dropped in any case. While another enemy stands in the cell
  // (no enemy enters a cell that holds one) the gate holds the request and
  // acts again after the hold script.
  virtual void PerformRequest();
  // Stores the request to place enemy `enemy` (0-7) on cell at the world
  // point (x, y) with the script given; pending.
  virtual void SetRequest(int enemy, int cell, int x, int y, QUEUEMSG** script, UINT count);
  // Not placed, no request, the cell's flag cleared, cell -1, the animation
  // stopped, hidden.
  virtual void Reset();

  // Placed on cell at the world point (x, y); flag set on the cell; the
  // script started when given.
  void Place(int cell, int x, int y, UINT flag, QUEUEMSG** script, UINT count);
  // When placed and a request is pending: the release script.
  void Release();
  // Starts a script on the gate (the respawn script, for one).
  void Play(const SCRIPTREF& script);

  int GetCell() const { return cell; }
  // Row and column of the cell; answers the cell.
  int GetRowCol(int* row, int* col) const;
  BOOL IsPlaced() const { return placed; }
  BOOL IsPending() const { return pending; }
  int GetRequestEnemy() const { return request.enemy; }

  // The client side listens to nothing.
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;

  // The shared scripts.
  static SCRIPTREF IdleScript();     // endless idle loop (3 records)
  static SCRIPTREF ReleaseScript();  // open and act (3)
  static SCRIPTREF RespawnScript();  // four idle loops, open and act (8)
  static SCRIPTREF CloseScript();    // back to the first idle picture (1)
  static SCRIPTREF HoldScript();     // a wait, then the action again (2)

 protected:
  struct Request {
    int enemy = -1;
    int cell = -1;
    int x = 0;
    int y = 0;
    QUEUEMSG** script = nullptr;
    UINT count = 0;
  };

  // Whether an enemy other than enemy (its index) stands in cell c: the
  // cell's enemy mark, or a living enemy's cell.
  static BOOL IsCellTaken(int enemy, int c);

  BOOL placed = FALSE;
  int cell = -1;
  BOOL pending = FALSE;  // a hide spot: busy
  Request request;
};

// The scripts' callback of both classes: the action event runs the
// object's PerformRequest.
void SpawnPointAnimCallback(CAnimObj* obj, UINT a, UINT b);
