// The cell kinds of a Dravolet level: one object per kind (the walkway
// shapes one each), kept in the game block; the level map points every cell
// at one. They answer whether an actor may step in (TILE_QUERY_WALK) and
// what kind of cell it is (TILE_QUERY_KIND).
#pragma once

#include <gamekit/tile_map.h>
#include <windows.h>

class CGroundTile : public CTile {
 public:
  BOOL CanEnter(CTileActor* actor, int query, int cell, int fromCell, int reserved) override;
};

class CWalkwayRowTile : public CTile {
 public:
  BOOL CanEnter(CTileActor* actor, int query, int cell, int fromCell, int reserved) override;
};

class CLaneTile : public CTile {
 public:
  BOOL CanEnter(CTileActor* actor, int query, int cell, int fromCell, int reserved) override;
};

class CWalkwayTile : public CTile {
 public:
  explicit CWalkwayTile(int code) : code(code) {}
  BOOL CanEnter(CTileActor* actor, int query, int cell, int fromCell, int reserved) override;
  int GetCode() const { return code; }

 private:
  int code;
};

class CBlockedTile : public CTile {
 public:
  BOOL CanEnter(CTileActor* actor, int query, int cell, int fromCell, int reserved) override;
};

// The open destination of one traveller: only that traveller may enter.
class CDestinationTile : public CTile {
 public:
  explicit CDestinationTile(int index) : index(index) {}
  BOOL CanEnter(CTileActor* actor, int query, int cell, int fromCell, int reserved) override;
  int GetIndex() const { return index; }

 private:
  int index;
};
