// CCollectible: a thing the runner takes. Twenty level items (kind 1) lie on
// the map's item cells; taking them all reveals the exit. Enemies pick level
// items up, drop them and throw them. The score bonus (kind 2) and the speed
// bonus (kind 4) share the class: each appears at a random spot 16 to 28
// seconds after it was placed, stays ten seconds and is placed again when
// taken or when its time is over.
//
// Each item owns a move, a wait and a callback record and a copy of its
// script pointing at them (the flight of a level item, the two-record timer
// of a bonus item); the other records are shared.
#pragma once

#include <quarrin/anim_script.h>
#include <telbor/connector.h>
#include <telbor/sprite.h>
#include <windows.h>

class CScriptArray;

// The callback codes of the items' scripts.
enum enumITEMEVENT : UINT {
  ITEM_EV_LANDED = 1000,   // a thrown item came down
  ITEM_EV_TAKEN = 2000,    // a bonus taken or not taken in time: placed again
  ITEM_EV_SHOWN = 3000,    // a bonus appears
  ITEM_EV_EXPIRED = 4000,  // the speed bonus is over
};

// The items' callback: the events above.
void CollectibleAnimCallback(CAnimObj* obj, UINT event, UINT unused);

class CCollectible : public CESprite, public CServerConnector, public CClientConnector {
 public:
  enum : UINT {
    KIND_LEVEL_ITEM = 1,
    KIND_SCORE_BONUS = 2,
    KIND_SPEED_BONUS = 4,
  };
  static constexpr int kLevel = 19;
  static constexpr UINT kFlags = 0x801;  // hidden, scrollable
  static constexpr UINT kItemImages = 0x008B0007;
  static constexpr UINT kScoreBonusImages = 0x008B000C;
  static constexpr UINT kSpeedBonusImages = 0x008B000E;
  static constexpr UINT kTakeSound = 0x01850005;
  static constexpr UINT kThrowSound = 0x0185000C;
  static constexpr UINT kScoreBonusSound = 0x0185000E;
  static constexpr UINT kSpeedBonusSound = 0x0185000F;
  static constexpr UINT kBonusShownSound = 0x01850010;
  static constexpr int kScoreBonusPoints = 200;
  static constexpr int kLevelItemPoints = 1500;  // shared by the items placed
  static constexpr UINT kBonusFirstMs = 16000;
  static constexpr UINT kBonusLastMs = 28000;
  static constexpr UINT kBonusShownMs = 10000;
  static constexpr UINT kSpeedBonusMs = 10000;

  // A level item: the item images, kind 1.
  CCollectible();
  // A bonus item: its images and kind.
  CCollectible(UINT resid, UINT itemKind);
  ~CCollectible() override;

  // The sprite's; then the item's script. FALSE when it could not be made.
  BOOL OnInit() override;

  // ---- the item's virtual operations ----
  // Display hook off, inactive, no cell, animation stopped, hidden.
  virtual void Reset();
  // On cell at the world point (x, y), active, the cell's item flag set,
  // subscribed to the runner and every enemy; script started when given.
  virtual void PlaceItem(int newCell, int x, int y, QUEUEMSG** script, UINT count);

  // At the cell's centre with the still script.
  void PlaceAtCell(int newCell);
  // Flies from the centre of from toward the target's column (display hook on).
  void ThrowTo(int target, int from);
  // A bonus at a random spot: hidden and inactive, shown 16 to 28 s later.
  void PlaceForBonus(int newCell, int x, int y);
  // Subscribes to (on) or unsubscribes from the runner, and the eight enemies
  // when withEnemies.
  void Subscribe(BOOL on, BOOL withEnemies);
  // Taken by the runner (cell -1: caught in flight): sound, flag, count, score.
  void CollectLevelItem(int atCell);
  // The position plus the scroll offset; answers the cell when active, else -1.
  int GetWorldPosition(POINT* out);
  int GetCell() const { return active ? cell : -1; }

  // ---- the draw part's and the client connector's ----
  // A thrown item in flight: caught, deadly or passing the runner.
  void OnDisplay() override;
  // MSG_RUNNER_ON_ITEM and MSG_ENEMY_WANTS_ITEM on the item's cell.
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;

  // ---- the script's events ----
  void OnLanded();
  void OnShown();
  void OnTaken();
  void OnExpired();

  BOOL IsActive() const { return active; }
  UINT GetKind() const { return kind; }
  int GetStoredCell() const { return cell; }
  const QUEUEMSG& GetMoveRecord() const { return moveRecord; }
  const QUEUEMSG& GetWaitRecord() const { return waitRecord; }
  const QUEUEMSG& GetCallbackRecord() const { return callbackRecord; }
  // The item's own script (the flight of a level item, the wait of a bonus).
  const CScriptArray* GetScript() const { return script; }

  // The one-record still script of a placed level item (image 0).
  static QUEUEMSG** StillScript(UINT* count);

  using CESprite::operator new;
  using CESprite::operator delete;

 private:
  // The item's own script started.
  void Play();

  BOOL active = FALSE;
  int cell = -1;
  UINT kind;
  QUEUEMSG moveRecord{};
  QUEUEMSG waitRecord{};
  QUEUEMSG callbackRecord{};
  CScriptArray* script = nullptr;  // owned
};
