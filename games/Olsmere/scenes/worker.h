// CWorker: one of the forty figures of a level. The entrance door releases
// it (Spawn); from then on the game tick moves it one mask cell at a time on
// the level's collision mask (WalkStep): it walks ahead, climbs steps of one
// or two mask rows, turns at walls and at the mask's side edges, falls,
// boards elevators, is caught by level objects and is saved at the exit.
//
// A tap with a skill selected in the tool bar (OnClick) gives it that skill:
// build a staircase, dig down, dig across, dismiss, block or float. Building
// and digging change the mask through the level (COlsmereLevel::SetMaskBit),
// so the other workers walk on what was built and fall through what was dug.
//
// Positions. mx, my is the worker's mask cell, the point of its feet; the
// sprite's position is the view point of that cell (the level's scroll view
// converts), mirrored while the worker faces right.
//
// Scripts. The seven scripts (held, fall death, build, dig down, dig across,
// block, dismiss) are tables of record pointers that every worker shares and
// none writes; their sounds are GC_PLAY_SOUND_AT notifications without pan,
// their callbacks go to WorkerAnimCallback with a WORKER_EV_ code. A skill
// advances one step per pass of its script, on animation time.
#pragma once

#include <gamekit/script_records.h>
#include <telbor/handlers.h>
#include <telbor/sprite.h>
#include <windows.h>

#include "olsmere_game.h"

// The callback codes of the worker's scripts (and of the death scripts the
// level objects start on a worker): the first of a callback record's values.
enum enumWORKEREVENT : UINT {
  WORKER_EV_WALK = 1000,        // WalkStep
  WORKER_EV_DIG_DOWN = 2000,    // DigDownStep
  WORKER_EV_DIG_ACROSS = 3000,  // DigAcrossStep
  WORKER_EV_BUILD = 4000,       // BuildStep
  WORKER_EV_DIE = 5000,         // Die
  WORKER_EV_TURN = 6000,        // TurnAndWalk
};

// The worker's own scripts.
enum class WorkerScript : UINT { Held, FallDeath, Build, DigDown, DigAcross, Block, Dismiss };
constexpr UINT kWorkerScriptCount = 7;

// The shared script (never written); an empty one for a value out of range.
SCRIPTREF GetWorkerScript(WorkerScript which);

// The animation ranges: first and last image id of each index.
struct WORKERRANGE {
  UINT first;
  UINT last;
};
constexpr UINT kWorkerRangeCount = 19;
extern const WORKERRANGE kWorkerRanges[kWorkerRangeCount];

// The callback of every worker script: the worker of obj (nothing for
// another object), the event code, a value not read.
void WorkerAnimCallback(CAnimObj* obj, UINT code, UINT unused);

class CWorker : public CESprite, public CHandler {
 public:
  static constexpr UINT kImages = 0x008B004F;
  static constexpr int kLevel = 4;       // drawing level while walking
  static constexpr int kBusyLevel = 10;  // while a skill runs
  static constexpr UINT kFlags = 0x801;  // hidden, scrollable

  static constexpr int kFloats = 0x20;  // skillFlags: the float skill was given

  // Directions.
  static constexpr int kRight = 1;
  static constexpr int kLeft = 3;

  // Under the scene's root element: sprite set 0x008B004F at (0, 0), level 4,
  // id 0, hidden and scrollable; every field cleared.
  CWorker();
  ~CWorker() override;

  // ---- the view element's ----
  // The tap with the selected skill: StartBuild, StartDig (down, across),
  // Dismiss, StartBlock, StartFloat; nothing with none.
  void OnClick() override;
  // Empty.
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;

  // ---- the worker's life ----
  // Released at the world point (x, y): active, on its mask cell, facing left
  // on the right half of the world, else right; hidden until its first walk
  // step; sound 0x0185000C.
  void Spawn(int x, int y);
  // One game tick (also WORKER_EV_WALK).
  void WalkStep();
  // Out of the elevator at the world point (x, y), facing the other way.
  void LeaveElevator(int x, int y);
  // Caught by an object: out of play and busy.
  void Hold();
  // Lost: the block freed, WorkerDone(FALSE), Reset.
  void Die();
  // Not in the level: every state but busyTicks cleared, stopped, hidden.
  void Reset();
  // Active and not out of play.
  BOOL IsActive() const;

  // ---- the mask around the worker ----
  // (mx + dx, my + dy) inside the mask and clear.
  BOOL IsFreeAt(int dx, int dy) const;
  // (mx + dx, my + dy) made solid or clear; FALSE outside the mask, and for
  // a solid one when made solid.
  BOOL SetSolidAt(int dx, int dy);
  BOOL SetClearAt(int dx, int dy);
  // FALSE when the cell below is free, or with both when the one below that
  // is free too.
  BOOL IsOnGround(BOOL both) const;
  // Shows range index, continuing from the image now shown (one further with
  // advance); Show when show.
  void SetAnim(int index, BOOL advance, BOOL show);

  // ---- skills ----
  void StartBuild();
  void BuildStep();
  // kind SKILL_DIG_DOWN or SKILL_DIG_ACROSS (olsmere_game.h).
  void StartDig(int kind);
  void DigDownStep();
  void DigAcrossStep();
  void StartBlock();
  // While blocking: the mask cells the block made solid are cleared again.
  void EndBlock();
  void StartFloat();
  void Dismiss();
  // The skill ends: the refusal sound with sound; the block freed; not busy,
  // no skill, stopped, level 4; the direction flips with reverse.
  void EndSkill(BOOL reverse, BOOL sound);
  // WORKER_EV_TURN: the skill dropped, the direction flipped, then WalkStep.
  void TurnAndWalk();

  // ---- state ----
  // The world point of the sprite (the worker's feet).
  POINT GetWorldPoint() const;
  BOOL IsSpawned() const { return active; }
  BOOL IsBusy() const { return busy; }
  BOOL IsOutOfPlay() const { return outOfPlay; }
  BOOL IsFloating() const { return (skillFlags & kFloats) != 0; }
  int GetCell() const { return cell; }
  int GetMaskX() const { return mx; }
  int GetMaskY() const { return my; }
  int GetDirection() const { return direction; }
  int GetFallSteps() const { return fallSteps; }
  int GetFallDistance() const { return fallDistance; }
  int GetHole() const { return hole; }
  int GetStep() const { return step; }
  int GetSkill() const { return skill; }
  int GetBusyTicks() const { return busyTicks; }

  using CESprite::operator new;
  using CESprite::operator delete;

 private:
  // The sprite to the view point of the mask cell, mirrored while facing right.
  void PlaceAtMask();
  // The mask cell of the sprite's position into mx, my.
  void TakeMaskCell();
  // Starts one of the shared scripts.
  void Play(WorkerScript which);
  // The count of a skill taken (TRUE), or the refusal sound (FALSE).
  BOOL GrantSkill(int index);
  // The common guard of build, dig, block and float: active and on ground.
  BOOL CanStartOnGround() const;
  // A tap with the skill the worker performs: TRUE when it was such a tap
  // (ended after twelve busy ticks, else nothing).
  BOOL RepeatTap(int index);
  void TurnAround() { direction = direction == kRight ? kLeft : kRight; }
  int Side() const { return direction == kRight ? 1 : -1; }

  BOOL active = FALSE;
  int cell = 0;
  int mx = 0;
  int my = 0;
  int direction = 0;
  BOOL busy = FALSE;
  BOOL outOfPlay = FALSE;
  int fallSteps = 0;
  int fallDistance = 0;
  int skillFlags = 0;
  int hole = 0;
  int step = 0;
  int skill = 0;
  int busyTicks = 0;
  BOOL floatSoundPlayed = FALSE;
  // The block's mask cells: (blockX, blockY - i) was made solid by the block
  // for bit i of blockCells (a cell that was solid before stays).
  int blockX = 0;
  int blockY = 0;
  UINT blockCells = 0;
};

// The worker a script's object belongs to (NULL for any other object).
CWorker* WorkerFromAnimObj(CAnimObj* obj);
