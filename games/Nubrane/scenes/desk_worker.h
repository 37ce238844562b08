// CDeskWorker: the person at a Nubrane desk. It sits on the desk's cell and
// keeps choosing random little idle animations (never the same one twice
// running) while the desk does not burn, and panics while it burns. A desk
// with nobody at it has a worker of kind 0, which shows nothing.
//
// Every idle script ends with a callback to WorkerIdleDone, which chooses
// the next idle; the panic script loops until replaced.
#pragma once

#include <gamekit/script_records.h>
#include <telbor/sprite.h>
#include <windows.h>

class CAnimObj;

// Worker kinds.
enum : int {
  WORKER_NONE = 0,
  WORKER_FIRST = 1,
  WORKER_SECOND = 2,
};

class CDeskWorker : public CESprite {
 public:
  static constexpr UINT kSpriteSet = 0x008B013B;
  static constexpr int kLevel = 900;
  static constexpr UINT kFlags = EF_SCROLLABLE | EF_NOTIFYPARENT | EF_HIDDEN;
  static constexpr int kIdles = 4;
  static constexpr int kNoIdle = 999;  // no idle chosen yet

  // A hidden child of its desk; kind 0 (nobody), 1 or 2.
  CDeskWorker(CElement* desk, int kind);
  ~CDeskWorker() override;

  // Stores the orientation and starts idling.
  void SetOrientation(int o);
  // Nothing for kind 0; otherwise a random idle other than the last one.
  void WorkerIdle();
  // Nothing for kind 0; otherwise the endless panic script.
  void WorkerPanic();

  int GetKind() const { return kind; }
  int GetOrientation() const { return orientation; }
  int GetLastIdle() const { return lastIdle; }

  // The idle script a (0 to 3) and the panic script of a kind (1 or 2) and an
  // orientation (read at o & 3); a null script for kind 0 or a value out of
  // range.
  static SCRIPTREF IdleScript(int kind, int orientation, int a);
  static SCRIPTREF PanicScript(int kind, int orientation);

  // The kind a new desk's worker gets: Random(0, 5) = 0 nobody; otherwise
  // Random(0, 1000) even kind 2, odd kind 1.
  static int ChooseKind();

  using CESprite::operator new;
  using CESprite::operator delete;

 private:
  void Play(const SCRIPTREF& s);

  int orientation;
  int kind;
  int lastIdle;
};

// The callback at the end of every idle script: WorkerIdle of the worker
// whose animation ended.
void WorkerIdleDone(CAnimObj* obj, UINT a, UINT b);
