// The tile map of the grid games: one behaviour object (CTile) and at most
// one standing actor per cell, and the conversions between cells and world
// coordinates and view coordinates.
//
// TILEMAP is the one map record of a program: the game owns it and sets
// pTileMap to it; everything here reads the map through that pointer (and
// answers FALSE, or changes nothing, while it is not set). The map is
// centred on the world origin. A cell's index is row * width + col; rows grow
// downward.
//
// Directions: 0 up (row - 1), 1 right, 2 down, 3 left, 4 up-right,
// 5 down-right, 6 down-left, 7 up-left; 8 is the same cell.
#pragma once

#include <windows.h>

class CPathFinder;
class CScrollView;
class CTile;
class CTileActor;

enum : int {
  DIR_UP = 0,
  DIR_RIGHT = 1,
  DIR_DOWN = 2,
  DIR_LEFT = 3,
  DIR_UPRIGHT = 4,
  DIR_DOWNRIGHT = 5,
  DIR_DOWNLEFT = 6,
  DIR_UPLEFT = 7,
  DIR_SAME = 8,
};

// Direction modes of the actors: eight directions; anything else is four.
constexpr int DIRMODE_EIGHT = 2;

// Game events of CTile::OnEvent and CTileActor::OnTileEvent; the games number
// their own from 2.
enum : int { TILE_EV_REMOVE = 1 };
// Queries of CTile::CanEnter; the games add their own from 3.
enum : int {
  TILE_QUERY_WALK = 1,      // may the actor step from fromCell into this cell
  TILE_QUERY_APPROACH = 2,  // may the actor act on this cell from fromCell
};
// Kinds of CTileActor::IsKind.
enum : int {
  ACTOR_KIND_HERO = 1,
  ACTOR_KIND_ENEMY = 2,
};

// One cell of the map.
struct MAPCELL {
  CTile* tile;           // the cell's behaviour (never null on a loaded map)
  CTileActor* occupant;  // the actor standing in the cell, or null
};

// The map state the game owns.
struct TILEMAP {
  MAPCELL* cells;  // width * height, row-major
  int width;       // in cells
  int height;
  int tileWidth;   // in pixels
  int tileHeight;
  RECT bounds;     // in world coordinates (TileMapSetSize)
  CPathFinder* pathFinder;  // sized to the map
  CScrollView* scrollView;  // view <-> world
  CTileActor* player;       // walks to a tapped tile object
};

// The program's map; the game sets it.
extern TILEMAP* pTileMap;

// The behaviour of a cell: one shared object per cell kind, or a part of a
// placed object.
class CTile {
 public:
  CTile() = default;
  virtual ~CTile();
  // A game event for the thing in this cell; FALSE by default.
  virtual BOOL OnEvent(int event);
  // May actor enter (TILE_QUERY_WALK) or act on (TILE_QUERY_APPROACH) this
  // cell from fromCell; FALSE by default. reserved is always 0.
  virtual BOOL CanEnter(CTileActor* actor, int query, int cell, int fromCell, int reserved);
  // actor has finished moving into this cell; nothing by default.
  virtual void OnEnter(CTileActor* actor);
  // actor is leaving its cell; by default the occupant of actor's current
  // cell becomes null.
  virtual void OnLeave(CTileActor* actor);
};

// Sets the size of map and its bounds:
// (-(width * tileWidth) / 2, -(height * tileHeight) / 2) to
// ((width * tileWidth) / 2, (height * tileHeight) / 2).
void TileMapSetSize(TILEMAP* map, int width, int height, int tileWidth, int tileHeight);

// The direction from cell 0 toward cell 1: 8 for the same cell, 0 or 2 in the
// same column, 1 or 3 in the same row; otherwise the diagonal in eight-
// direction mode, or in four-direction mode the axis with the larger
// difference, a tie going to the vertical one.
int GetDirection(int col0, int row0, int col1, int row1, int dirMode);
// The cell under a world point, clamped into the map.
void WorldToCell(int x, int y, int* col, int* row);
// The centre of a cell (clamped into the map) in world coordinates.
void CellToWorld(int col, int row, POINT* out);
// The same in view coordinates, through the map's scroll view (world and
// view are one while the map has none): the centre of a cell (clamped into
// the map), and the cell under a view point (clamped into the map).
void CellToView(int col, int row, POINT* out);
void ViewToCell(POINT view, int* col, int* row);
// World to map coordinates (from the map's top-left corner) and back.
void WorldToMap(POINT* pt);
void MapToWorld(POINT* pt);
// left <= x <= right and top <= y <= bottom.
BOOL IsInsideMap(int x, int y);

// TRUE when the cell (col, row) lies in the map.
BOOL IsCellInMap(int col, int row);
// The cell of map at (col, row), or null outside it.
MAPCELL* GetMapCell(int col, int row);
MAPCELL* GetMapCellAt(int cell);
// The offset of a direction (0 to 7) in columns and rows; FALSE for another.
BOOL GetDirectionOffset(int dir, int* dc, int* dr);
