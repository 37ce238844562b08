// The level objects: fixed pieces on tiles of the level that catch, hold or
// kill workers, or give points. Each has one or two hot rectangles beside it
// and marks the cells under them with its kind's cell flag; a walking worker
// whose feet enter a rectangle engages the object (the level's CheckObjects,
// from the worker's walk step), and the object's script then decides at its
// done event what becomes of the worker.
//
//   G  CHazard15  catches a worker walking in from its left; the worker is
//                 held and dies at the done event
//   A  CHazard11  turns to the worker and kills it; later workers pass while
//                 it is busy
//   B  CHazard12  springs once a level, then lies behind the workers
//   C  CHazard16  kills every worker in its two rectangles below it; the
//                 worker that set it off walks on
//   E  CBonus14   500 points, once; then it is gone with its flag
#pragma once

#include <gamekit/script_records.h>
#include <quarrin/anim_script.h>
#include <telbor/handlers.h>
#include <telbor/sprite.h>
#include <windows.h>

#include "olsmere_game.h"

class CWorker;

// The callback codes of the objects' scripts.
enum enumOBJECTEVENT : UINT {
  OBJECT_EV_DONE = 1000,   // OnDone: the engagement acts
  OBJECT_EV_FLIP = 2000,   // Flip
  OBJECT_EV_RESET = 6000,  // Reset: the object may be engaged again
};

// The objects' callback: the events above go to the object of the animation
// object; nothing when there is none.
void LevelObjectAnimCallback(CAnimObj* obj, UINT event, UINT unused);

// What COlsmereLevel::CheckObjects answers for an engagement of each kind.
enum : int {
  OBJECT_HIT_NONE = 0,
  OBJECT_HIT_G = 1,  // the worker is held
  OBJECT_HIT_B = 2,  // the worker leaves play; the object's script goes on
  OBJECT_HIT_A = 3,  // as B
  OBJECT_HIT_C = 4,  // the worker walks on
  OBJECT_HIT_E = 5,  // the worker walks on
};

class CLevelObject : public CESprite, public CHandler {
 public:
  static constexpr int kLevel = 3;
  static constexpr UINT kFlags = 0x801;  // hidden, scrollable
  static constexpr UINT kFrameMs = 83;

  // Under the scene's root with the kind's sprite set, level 3, hidden.
  explicit CLevelObject(UINT resid);
  ~CLevelObject() override;

  // ---- virtual operations, in slot order ----
  // OBJECT_EV_FLIP: nothing here; A and B turn round.
  virtual void Flip();
  // The hot rectangles from {l, t, r, b} (halved below 40-pixel tiles):
  // rect1 {x - l, y + t, x - r, y + b} marking cellA, rect2 {x + r, y + t,
  // x + l, y + b} marking cellB; a cell of -1 has no rectangle.
  virtual void SetHotRects(const RECT& values, int cellA, int cellB);
  // OBJECT_EV_RESET: not engaged, no worker.
  virtual void Reset();
  // OBJECT_EV_DONE: the engaging worker dies.
  virtual void OnDone();
  // The world point (x, y) lies in a rectangle (left and top inside, right
  // and bottom outside); FALSE while engaged.
  virtual BOOL HitTest(int x, int y);
  // Not engaged.
  virtual BOOL IsFree();
  // Engaged by worker; the script started when given.
  virtual void Engage(CWorker* worker, QUEUEMSG** script, UINT count);
  // Placed on cell at the world point (x, y), its centre, with the kind's
  // cell flag: active, level 3, the sprite there, the script started when
  // given; TRUE. The cells are marked by SetHotRects.
  virtual BOOL Place(int cell, int x, int y, UINT bits, QUEUEMSG** script, UINT count);
  // Inactive, not engaged, the marked cells cleared, no cells, the animation
  // stopped, hidden.
  virtual void Clear();

  // The client side listens to nothing.
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;

  // ---- state ----
  BOOL IsActive() const { return active; }
  BOOL IsEngaged() const { return engaged; }
  int GetCell() const { return cell; }
  CWorker* GetWorker() const { return worker; }
  POINT GetCentre() const { return POINT{x, y}; }
  UINT GetBits() const { return bits; }
  int GetCellA() const { return cellA; }
  int GetCellB() const { return cellB; }
  QUEUEMSG** GetScript() const { return script; }

  using CESprite::operator new;
  using CESprite::operator delete;

 protected:
  // Faces the worker: mirrored when its x is left of the object's.
  void FaceWorker(CWorker* w);

  BOOL active = FALSE;
  int cell = -1;
  BOOL engaged = FALSE;
  CWorker* worker = nullptr;
  int x = 0;
  int y = 0;
  QUEUEMSG** script = nullptr;
  UINT count = 0;
  RECT rect1{};
  RECT rect2{};
  UINT bits = 0;
  int cellA = -1;
  int cellB = -1;
};

// G: a strip left of the object, 26 to 34 pixels from its centre and 16 to
// 22 below it, on the left neighbour.
class CHazard15 : public CLevelObject {
 public:
  static constexpr UINT kImages = kHazardGImages;
  static constexpr UINT kCellFlag = CELL_OBJECT_G;
  static constexpr int kResult = OBJECT_HIT_G;
  static constexpr int kDrawLevel = 2;
  static constexpr UINT kSound = kSoundHazardG;

  CHazard15();
  BOOL Place(int cell, int x, int y, UINT bits, QUEUEMSG** script, UINT count) override;

  static SCRIPTREF PlacedScript();  // 1 record
  static SCRIPTREF EngageScript();  // 7
};

// A: both neighbours; faces the engaging worker and kills it.
class CHazard11 : public CLevelObject {
 public:
  static constexpr UINT kImages = kHazardAImages;
  static constexpr UINT kCellFlag = CELL_OBJECT_A;
  static constexpr int kResult = OBJECT_HIT_A;
  static constexpr int kDrawLevel = 5;
  static constexpr UINT kDeathSound = kSoundHazardADeath;

  CHazard11();
  void Flip() override;
  void OnDone() override;
  void Engage(CWorker* worker, QUEUEMSG** script, UINT count) override;
  BOOL Place(int cell, int x, int y, UINT bits, QUEUEMSG** script, UINT count) override;

  static SCRIPTREF PlacedScript();  // 1
  static SCRIPTREF EngageScript();  // 7
  static SCRIPTREF DeathScript();   // 3, on the worker
};

// B: both neighbours; springs once a level and then stays engaged, drawn
// behind the workers.
class CHazard12 : public CLevelObject {
 public:
  static constexpr UINT kImages = kHazardBImages;
  static constexpr UINT kCellFlag = CELL_OBJECT_B;
  static constexpr int kResult = OBJECT_HIT_B;
  static constexpr int kDrawLevel = 5;
  static constexpr int kSprungLevel = 3;
  static constexpr UINT kSound = kSoundHazardB;
  static constexpr UINT kDeathSound = kSoundFallDeath;

  CHazard12();
  void Flip() override;
  void Reset() override;
  void OnDone() override;
  void Engage(CWorker* worker, QUEUEMSG** script, UINT count) override;
  BOOL Place(int cell, int x, int y, UINT bits, QUEUEMSG** script, UINT count) override;

  static SCRIPTREF PlacedScript();  // 1
  static SCRIPTREF EngageScript();  // 16
  static SCRIPTREF DeathScript();   // 5, on the worker
};

// C: the two neighbours of the cell below; at its done event every active
// worker in its rectangles dies.
class CHazard16 : public CLevelObject {
 public:
  static constexpr UINT kImages = kHazardCImages;
  static constexpr UINT kCellFlag = CELL_OBJECT_C;
  static constexpr int kResult = OBJECT_HIT_C;
  static constexpr UINT kDeathSound = kSoundHazardCDeath;

  CHazard16();
  void OnDone() override;
  BOOL Place(int cell, int x, int y, UINT bits, QUEUEMSG** script, UINT count) override;

  static SCRIPTREF PlacedScript();  // 1
  static SCRIPTREF EngageScript();  // 15
  static SCRIPTREF DeathScript();   // 4, on the worker
};

// E: its own cell; 500 points to the current player, once.
class CBonus14 : public CLevelObject {
 public:
  static constexpr UINT kImages = kBonusImages;
  static constexpr UINT kCellFlag = CELL_OBJECT_E;
  static constexpr int kResult = OBJECT_HIT_E;
  static constexpr UINT kSound = kSoundBonus;
  static constexpr int kPoints = kPointsBonus;

  CBonus14();
  void OnDone() override;
  BOOL Place(int cell, int x, int y, UINT bits, QUEUEMSG** script, UINT count) override;

  static SCRIPTREF PlacedScript();  // 1
  static SCRIPTREF EngageScript();  // 1
};
