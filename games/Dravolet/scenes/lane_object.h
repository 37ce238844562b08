// CLaneObject: a sprite that moves along a level row, traffic on the lane
// rows and walkers on the ground and walkway rows, drawn from one of the
// block's pools. Place puts it at its row's start, two tiles beyond one side
// of the map, and aims its drive at two tiles beyond the other side; the
// drive script hides it at the end and hands its place on to a free object
// of its pool (LaneObjectDriveDone), so that a row's objects form an endless
// chain.
//
// The path is kept in world terms. The drive's move runs by the distance from
// where the object stands to its end point, taken when the drive starts: a
// scroll of the view moves the object and leaves that distance as it is, so
// the object keeps to its row whenever the view moves, also while its
// synchronised first frame waits for the shared frame tick before the move
// begins.
#pragma once

#include <gamekit/script_records.h>
#include <quarrin/anim_script.h>
#include <telbor/sprite.h>
#include <windows.h>

class CObjectPool;

class CLaneObject : public CESprite {
 public:
  static constexpr int kLevel = 500;
  static constexpr UINT kStepMs = 83;  // one move step of every speed

  // The two drive scripts: lane traffic (frames 0-1, synchronised) and row
  // walkers (frames 0-2).
  enum class Drive { kTraffic, kWalker };

  // Hidden and scrollable under the scene's root, set as its sprite set;
  // pool is the pool it goes back to (none: it goes back to none).
  CLaneObject(CObjectPool* pool, UINT set, Drive drive);
  CLaneObject(CObjectPool* pool, UINT set) : CLaneObject(pool, set, Drive::kTraffic) {}
  explicit CLaneObject(UINT set) : CLaneObject(nullptr, set) {}
  ~CLaneObject() override;

  // Builds the drive script on the set's first frame.
  BOOL OnInit() override;

  // At the start of row's path (world rectangle left..bottom, the tile size)
  // for the speed step, direction (1 right to left, 0 left to right) and
  // pattern over the path length L, its drive aimed at the end; stores the
  // rectangle and the tile size as the block's last placement. FALSE
  // without a drive script.
  virtual BOOL Place(int left, int top, int right, int bottom, int tileWidth, int tileHeight, int row, int speed,
                     int direction, int pattern, int length);
  // Aims its drive at the end point from where it stands now (a layout may
  // have moved it along its path since Place) and starts its drive script.
  void StartDrive();

  CObjectPool* GetPool() const { return pool; }
  // The level row it runs on; -1 while it is on none.
  int GetRow() const { return row; }
  int GetSpeedStep() const { return speed; }
  int GetLength() const { return length; }
  int GetDirection() const { return direction; }
  int GetPattern() const { return pattern; }
  // The end point of its path, two tiles beyond the map's side, in the view's
  // terms of this moment.
  POINT GetEnd() const;
  // Its drive: the records are its own (its frames, mirror, speed, target).
  const CScriptRecords<8>& GetScript() const { return script; }

 private:
  CObjectPool* pool;
  UINT set;
  Drive drive;
  int row = -1;
  int speed = 0;
  int length = 0;
  int direction = 0;
  int pattern = 0;
  POINT end = {0, 0};  // of its path, in world terms
  UINT step = 1;       // pixels per move step
  // Indices of its mirror, speed and move records in script.
  UINT mirrorAt = 0, speedAt = 0, moveAt = 0;
  CScriptRecords<8> script;

  // Its move record: by the distance from where it stands to its end point.
  void Aim();
};

// The drive script's last record: the object goes back to its pool and the
// first free object of that pool enters the same row at its near side.
void LaneObjectDriveDone(CAnimObj* obj, UINT a, UINT b);
