// CEnemy: one of the eight chasers (gWorld.enemies). A CActor that makes its
// own decisions: after every move it searches a path to the runner over the
// enemies' route net and takes the first stretch of it; without one it walks
// toward the runner's column or looks for a ladder. Enemies fall into open
// holes, sit there three seconds, climb out or die when the hole closes, and
// come back through a free spawn point three seconds after dying. They carry
// level items off, drop them now and then, and throw them at a runner beside
// them; they kill the runner by touching it.
//
// A cell that holds CELL_ENEMY has an enemy in it; no other enemy enters it.
#pragma once

#include <windows.h>

#include "actor.h"

class CCollectible;
class CSpawnPoint;

class CEnemy : public CActor {
 public:
  static constexpr UINT kImages = 0x008B0030;
  static constexpr int kStepBase = 80;  // GetStepTime's base of the enemies
  static constexpr int kMaxWaypoints = 20;
  static constexpr UINT kInHoleSound = 0x0185000A;
  static constexpr UINT kDieSound = 0x01850009;
  static constexpr UINT kThrowSound = 0x0185000C;
  // An item is asked for when rand() % 100 is below this.
  static constexpr int kAskBelow = 41;
  // A carried item is dropped when rand() % 100 is below this.
  static constexpr int kDropBelow = 3;
  // A throw at difficulty 1 or 2 when rand() % 100 is at most this.
  static constexpr int kThrowAtMost[2] = {30, 60};
  // The least level number modulo the map count that throws.
  static constexpr int kThrowFromLevel = 4;

  CEnemy();
  ~CEnemy() override;

  // ---- the figure's ----
  // TRUE (climbed out): stopped cleared. FALSE (three seconds in the hole
  // over): out toward the runner's side unless the cell above is a brick or
  // an open hole.
  void OnHoleTimer(BOOL climbedOut) override;
  // The cell under the figure: a brick (the hole it fell toward closed on
  // the way) kills it and another enemy's cell turns it back, a falling one
  // landing in its own cell (TRUE both);
  // else a carried item may be dropped on the cell it leaves, and the enemy
  // mark moves with it.
  BOOL SetCell(int newCell) override;
  // Back through a free spawn point.
  void Respawn() override;
  BOOL IsEnemy() override { return TRUE; }
  // ChooseMove.
  void NextStep(UINT code) override;
  // The end of a fall: trapped in an open hole, dead in a brick, falling on,
  // or the next decision.
  void OnLanded() override;
  // The actor's; subscribed to the runner; the enemies' step time; the
  // runner's position and cell noted now.
  void PlaceAt(int newCell, int x, int y, QUEUEMSG** script, UINT count) override;
  // The actor's; the runner's position, cell and the item forgotten;
  // unsubscribed from the runner.
  void Remove() override;

  // ---- the draw part's and the client connector's ----
  // The actor's; then a touch on the runner's cell kills it, else on an
  // item's cell the enemy may ask for it.
  void OnDisplay() override;
  // A hole closing on it; the runner's position (and contact); the runner's
  // exit or death freezes it.
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;

  // ---- its own ----
  // The next move after every move: along the path to the target (the
  // runner, or home while the runner hides), else toward its side.
  void ChooseMove();
  // Not alive, off the board, sound, +100, the respawn wait.
  void Die();
  // The answer to MSG_ENEMY_WANTS_ITEM: blinking on; the item taken when it
  // carries none. TRUE when taken.
  BOOL TakeItem(CCollectible* item);
  // A carried item onto the cell above the enemy's (above at, when named:
  // the cell it dies in); blinking off; a living enemy shown.
  void DropItem(int at = -1);
  // The carried item thrown toward cell; blinking off; a living enemy
  // shown; sound; the throw animation.
  void ThrowItem(int target);
  BOOL IsCarrying() const { return alive && item ? TRUE : FALSE; }
  void SetHome(CSpawnPoint* spawnPoint) { home = spawnPoint; }

  CSpawnPoint* GetHome() const { return home; }
  CCollectible* GetItem() const { return item; }
  int GetRunnerCell() const { return runnerCell; }
  // Its place among gWorld.enemies, -1 when it is none of them.
  int GetIndex() const;
  // The cells of the last path found (kMaxWaypoints).
  const int* GetWaypoints() const { return waypoints; }

  using CActor::operator new;
  using CActor::operator delete;

 private:
  // Notes the runner's cell and packed position.
  void NoteRunner(int runnerCellNow, LPARAM packed);
  // The sprite back at its cell's centre.
  void BackToCentre();
  // The carried item is gone: blinking off, a living enemy shown.
  void LetGoOfItem();
  // The throw's conditions after a one-stretch path toward the target.
  BOOL WantsToThrow(int n, int targetRow);

  int runnerX = 0;
  int runnerY = 0;
  int runnerCell = -1;
  CCollectible* item = nullptr;
  CSpawnPoint* home = nullptr;
};
