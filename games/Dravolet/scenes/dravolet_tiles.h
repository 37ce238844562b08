// Dravolet's cell kinds: the behaviour of every cell of the level map, one
// object per kind (the destinations' behaviour lives in their markers). Only
// CanEnter differs from CTile: every kind answers OnEvent FALSE, does nothing
// on OnEnter and clears the cell's occupant on OnLeave.
//
// TILE_QUERY_KIND answers the cell's kind: 0 ground or blocked, 1 a walker
// row, 3 a lane, a walkway's code (8 to 18), 30 an open destination.
// TILE_QUERY_WALK decides who steps in; every other query answers FALSE.
//
// The walkways tell on which sides they are open; the crossing walkers (the
// enemies) follow them by two rules:
// - into a walkway, from a cell of kind 0 always, else only through a side
//   of the walkway that is open towards the cell it comes from;
// - into a walker row, never along the row (from another walker-row cell),
//   from a walkway only through a side of that walkway that is open towards
//   the row, from anything else always.
// Steps between cells that are not side by side are allowed by both.
#pragma once

#include <gamekit/tile_map.h>
#include <windows.h>

// Sides of a walkway, one bit per direction (DIR_UP to DIR_LEFT).
enum : int {
  SIDE_TOP = 1 << DIR_UP,
  SIDE_RIGHT = 1 << DIR_RIGHT,
  SIDE_BOTTOM = 1 << DIR_DOWN,
  SIDE_LEFT = 1 << DIR_LEFT,
};

// The open sides of a walkway code (8 to 18, or 19 to 29 as code - 11); 0 for
// any other code.
int WalkwaySides(int code);
// The walkway shape a code stands for: 8 to 18 as they are, 19 to 29 as
// code - 11; -1 for any other code.
int WalkwayShape(int code);

// Code 0: the hero walks, nobody else.
class CGroundTile : public CTile {
 public:
  BOOL CanEnter(CTileActor* actor, int query, int cell, int fromCell, int reserved) override;
};

// Code 1, a walker row: everybody but an enemy; an enemy by the row-entry rule.
class CWalkwayRowTile : public CTile {
 public:
  BOOL CanEnter(CTileActor* actor, int query, int cell, int fromCell, int reserved) override;
};

// Codes 2 to 4, a lane: the hero walks, nobody else.
class CLaneTile : public CTile {
 public:
  BOOL CanEnter(CTileActor* actor, int query, int cell, int fromCell, int reserved) override;
};

// Codes 8 to 18 (19 to 29 share them): everybody but an enemy; an enemy by the
// walkway rule.
class CWalkwayTile : public CTile {
 public:
  explicit CWalkwayTile(int code);
  BOOL CanEnter(CTileActor* actor, int query, int cell, int fromCell, int reserved) override;
  int GetCode() const { return code; }

 private:
  int code;  // 8 to 18
};

// An open destination: only the traveller of its index walks in (the block's
// travellers[index]).
class CDestinationTile : public CTile {
 public:
  explicit CDestinationTile(int index);
  BOOL CanEnter(CTileActor* actor, int query, int cell, int fromCell, int reserved) override;
  int GetIndex() const { return index; }

 private:
  int index;  // 0 to 4
};

// Codes 5 to 7, the houses' cells and closed destinations: nobody.
class CBlockedTile : public CTile {
 public:
  BOOL CanEnter(CTileActor* actor, int query, int cell, int fromCell, int reserved) override;
};
