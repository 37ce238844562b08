// CTileActor: an animated sprite that stands in one cell of the tile map and
// moves one cell at a time, along a path from the map's path finder or step
// by step toward a target cell, and toward a target object that it then acts
// on from a neighbouring cell.
//
// Moving is a chain: OnMove starts the game's one-cell walk animation, whose
// last record is a callback to ActorStepDone (OnArrive decides the next
// step); OnTargetReached starts the act animation, whose last record calls
// ActorActionDone (OnActionDone decides). Nothing polls. The actor is busy
// while one of these animations runs.
//
// The actor's sprite stands in view coordinates; its cell is placed through
// the map's scroll view (world = view + scroll offset).
#pragma once

#include <gamekit/tile_map.h>
#include <quarrin/anim_script.h>
#include <telbor/sprite.h>

class CDrawObj;

class CTileActor : public CESprite {
 public:
  // The most path entries an actor keeps.
  static constexpr int kPathSize = 260;

  // A sprite (EF_SCROLLABLE added to flags); with usePath the actor walks by
  // paths and gets its path buffer. dirMode DIRMODE_EIGHT: eight directions,
  // anything else four.
  CTileActor(CElement* parent, UINT resId, int level, int id, UINT flags, BOOL usePath, int dirMode);
  // Without path, four directions.
  CTileActor(CElement* parent, UINT resId, int level, int id, UINT flags);
  // Frees the path buffer; a map cell or the map's player naming this actor
  // forgets it.
  ~CTileActor() override;

  // ---- new virtual operations, in slot order ----
  // TILE_EV_REMOVE: clears the busy mark and leaves the cell (TRUE); other
  // events FALSE.
  virtual BOOL OnTileEvent(int event);
  virtual BOOL CanShareCell(CTileActor* other);
  virtual BOOL OnPlaced(int col, int row, int dir);
  virtual BOOL IsKind(int kind);
  // FALSE for a cell outside the map; a path actor walks a path from the path
  // finder, a direct actor steps toward the cell.
  virtual BOOL WalkTo(int col, int row);
  virtual BOOL WalkToCell(int cell);
  // Acts on target from a neighbouring cell, walking there first.
  virtual BOOL Approach(CDrawObj* target);
  virtual BOOL CanApproach(CDrawObj* target);
  // The walk animation ended.
  virtual BOOL OnArrive();
  virtual void ShowStanding(int dir);
  // Starts the one-cell walk animation in dir.
  virtual void OnMove(int dir);
  // Starts the act animation toward dir.
  virtual void OnTargetReached(int dir);
  // One step of the present walk; TRUE when the actor moved.
  virtual BOOL Step();
  // The act animation ended.
  virtual BOOL OnActionDone();
  virtual BOOL IsNear(CDrawObj* target);

  // ---- operations ----
  // Records the cell and makes the actor its occupant (nothing for a cell
  // outside the map).
  void SetCell(int col, int row);
  // row * width + col of the current cell (the map cell, not the sprite's
  // picture, which CESprite::GetCellIndex names).
  int GetCellIndex() const;
  // Puts the actor on a cell facing dir (the level loader makes it the cell's
  // occupant); FALSE for a path actor without its buffer or a cell outside
  // the map, else OnPlaced.
  BOOL PlaceAt(int col, int row, int dir);
  // A path from (col0, row0) to (col1, row1), which becomes the target; FALSE
  // when there is none or it is longer than 259 entries.
  BOOL FindPath(int col0, int row0, int col1, int row1);
  BOOL FindPathTo(int col1, int row1);

  int GetCol() const { return col; }
  int GetRow() const { return row; }
  int GetTargetCol() const { return targetCol; }
  int GetTargetRow() const { return targetRow; }
  // targetRow * width + targetCol.
  int GetTargetCell() const;
  int GetFacing() const { return facing; }
  void SetFacing(int dir) { facing = dir; }
  BOOL IsBusy() const { return busy; }
  void SetBusy(BOOL on) { busy = on; }
  BOOL UsesPath() const { return usePath; }
  int GetDirMode() const { return dirMode; }
  int GetPathLength() const { return pathLength; }
  int GetPathCursor() const { return pathCursor; }
  const int* GetPathCells() const { return pathCells; }
  CDrawObj* GetTargetObject() const { return targetObj; }

 protected:
  // May the actor step into (TILE_QUERY_WALK) or act on the neighbour in dir.
  BOOL NeighbourAllows(int dir, int query);

  int cellIndex;
  int row;
  int col;
  int targetRow;
  int targetCol;
  int pathCursor;
  int pathLength;
  int dirMode;
  int* pathCells;  // kPathSize entries, owned; null without path
  BOOL busy;
  BOOL usePath;
  CDrawObj* targetObj;
  int facing;
};

// Leaves from's cell into the neighbour in dir and starts the walk animation
// (no entry test); FALSE for a dir outside 0 to 7 or a neighbour outside the
// map.
BOOL MoveActor(CTile* from, CTileActor* actor, int dir);
// The path finder's blocking test for an actor (user): a step is blocked
// unless the cell allows TILE_QUERY_WALK, a diagonal also unless both side
// cells allow it.
BOOL TileBlockingCallback(int x0, int y0, int x1, int y1, int dir, void* user);
// Script callbacks: the last record of every one-cell walk script calls
// ActorStepDone (the actor's OnArrive), of every act script ActorActionDone
// (its OnActionDone).
void ActorStepDone(CAnimObj* obj, UINT a, UINT b);
void ActorActionDone(CAnimObj* obj, UINT a, UINT b);
