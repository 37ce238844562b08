// CMerrivaneLevel, the board of the maze (gWorld.board): made once with the
// world and reused for every level. For each level it reads the map and the
// spot list of the level pack (level_format.h), builds the tile layer that
// draws the maze, keeps one record per cell with its kind, movement flags and
// neighbours, places the runner, the enemies with their spawn points, the
// hide spots and the items, counts the items left and reveals the hidden
// exit tiles when none is, starts and ends the level, makes the enemies that
// carry an item blink, and as a CScrollView2 follows the runner.
//
// Its movement queries and the enemies' route net live in
// merrivane_rules.cpp and merrivane_routes.cpp; the hide spot and spawn point
// queries in board_spots.cpp.
#pragma once

#include <gamekit/scroll_view2.h>
#include <windows.h>

#include "level_format.h"
#include "merrivane_game.h"

class CDibData;
class CDibTile;
class CEDrawSprite;
class CElement;
class CETimer;
class CMerrivanePathFinder;
class CScene;

// A cell record, one per cell, row-major.
struct MERRIVANECELL {
  DWORD kind;          // the tile type for visible types 0-7, else 0
  WORD col;            // cell % 20
  WORD row;            // cell / 20
  short neighbour[4];  // above, right, below, left; -1 at the border
  DWORD flags;         // CELL_*
};

// What a tile type is (level_format.h).
using MERRIVANETILETYPE = merrivane_level::TILETYPEINFO;

// The table of tile types 0 to 17.
const MERRIVANETILETYPE& TileType(int type);

// Brick style of a map index: entry (index mod 6) of {2, 12, 13, 14, 15, 16}.
int BrickStyleOf(int mapIndex);

// Reads level map member of the pack through the scene's resources (key 4):
// the map mapId and the spot list spotId, loaded, checked by the one reader
// and freed. A missing map reads as empty (refused as a map under 32
// bytes), a missing spot list is refused as such. TRUE when both are taken.
bool ReadMerrivaneLevel(CScene* scene, UINT mapId, UINT spotId, int member, merrivane_level::MERRIVANELEVEL* level,
                        merrivane_level::MERRIVANESPOT* spots, int* spotCount, merrivane_level::REFUSAL* why);

// The path finder's blocking callback: IsStepBlocked of the board in gWorld.
BOOL MazeBlockingCallback(int x0, int y0, int x1, int y1, int direction);

class CMerrivaneLevel : public CScrollView2 {
 public:
  static constexpr int kMaxImages = 64;
  static constexpr int kMaxCellBytes = merrivane_level::kCells;
  static constexpr int kBlinkOnPeriod = 600;   // ms shown
  static constexpr int kBlinkOffPeriod = 150;  // ms hidden

  // The scroll view (MSG_SCROLL_FOLLOW, limits on x); everything cleared;
  // image ids -1; the element group and the blink timer made under the
  // scene's root; brick style 2.
  CMerrivaneLevel();
  // Frees the cell bytes, the cell records and the route bytes, deletes the
  // path finder, then the scroll view.
  ~CMerrivaneLevel() override;
  CMerrivaneLevel(const CMerrivaneLevel&) = delete;
  CMerrivaneLevel& operator=(const CMerrivaneLevel&) = delete;

  // ---- the level ----
  // Loads one level: both records checked first (refused: nothing placed,
  // FALSE, the reason to debug output); then the previous level's sprites
  // go, the objects are reset, the grid, background, tile group, map (its
  // time limit into *timeLimit), tile layer and spot list are set up, the
  // objects placed and the paths built. FALSE at the first failing step.
  BOOL LoadLevel(UINT mapId, UINT spotId, int width, int height, int tileCount, UINT tileGroup, UINT background,
                 DWORD* timeLimit);
  // The style used by the next tile layer (tile-group member of type 2).
  void SetBrickStyle(int style) { brickStyle = style; }
  int GetBrickStyle() const { return brickStyle; }
  void GetSize(int* w, int* h) const;
  BOOL IsRunning() const { return running; }
  // Subscribed to the runner (the world is wider than the window).
  BOOL IsFollowing() const { return following; }
  int GetItemsTotal() const { return itemsPlaced; }
  int GetItemsLeft() const { return itemsLeft; }
  // Sets running, lets the spawn points release their enemies, runs the
  // runner's per-frame hook once.
  void StartLevel();
  // Only while running: when won, sound 0x0B850003; following off; blinking
  // off; the scene's EndPlay with won.
  void EndLevel(BOOL won);

  // ---- cells ----
  void GetCellCentre(int cell, POINT* out) const;
  // 0 for a cell outside the grid (such as -1).
  DWORD GetFlags(int cell) const;
  // Nothing for a cell outside the grid.
  void SetFlags(int cell, DWORD flags);
  void ChangeFlags(int cell, DWORD bits, BOOL set);
  // The cell's record, nullptr outside the grid.
  const MERRIVANECELL* GetCell(int cell) const;
  // The cell bytes of the level (width x height) and their number.
  const BYTE* GetCellBytes(int* count) const;
  // The loaded image of a tile type: member t for type t, member (brick
  // style) for type 2; nullptr when not loaded.
  CDibData* GetTileImage(int type) const;
  // While a tile layer exists: the image of the cell's type (show) or none
  // at the cell's place in the layer; redraw repaints the cell.
  void SetTileImage(int cell, BOOL show, BOOL redraw);
  // Repaints the cell's rectangle at once.
  void RedrawCell(int cell);

  // ---- items ----
  // TRUE: one item fewer; at none left the exit signal, sound 0x01850006
  // and every hidden cell revealed (keeping its 0x1000 and 0x10000).
  void OnItemTaken(BOOL taken);
  // The item flag of a cell goes unless another item lies takeable there (a
  // level item no enemy carries, a shown bonus). leaving, when given, is the
  // item that leaves the cell and is not counted; without it the calling
  // item is taken to be one of the takeable ones still there.
  void ClearItemFlag(int cell, const CCollectible* leaving = nullptr);
  // The item at a spot drawn at random (Telbor's Random).
  void PlaceAtRandomSpot(CCollectible* item);

  // ---- blinking of the enemies that carry an item ----
  void SetBlink(BOOL on);
  void OnBlinkTick();
  BOOL IsBlinkOn() const { return blinkOn; }
  int GetBlinkPhase() const { return blinkPhase; }
  CETimer* GetBlinkTimer() const { return blinkTimer; }

  // ---- movement rules (merrivane_rules.cpp) ----
  BOOL CanMove(int x, int y, int cell, int direction, POINT* delta, DWORD* targetFlags, BOOL allowEnemy);
  BOOL CanFall(int cell);
  void GetFallRun(int x, int y, int cell, POINT* toCentre, POINT* run, BOOL stopAtHole);
  void GetDropRun(int x, int y, int cell, POINT* toCentre, POINT* run);
  BOOL CanDig(int cell, int direction, int* target);
  BOOL DigHole(int x, int y, int cell, int direction, POINT* delta);
  // An input command: 2 down (1 up) here, 4 right or 8 left toward the
  // nearest cell of the row where the move is possible, 0 when none.
  int FindWayDown(int cell);
  int FindWayUp(int cell);

  // ---- the route net and paths (merrivane_routes.cpp) ----
  void BuildRouteNet();
  BOOL IsStepBlocked(int x0, int y0, int x1, int y1, int direction);
  int FindRouteSpot(int fromCell, int targetCell);
  // The spot's cell and centre; -1 for an index out of range or a spot
  // without a cell.
  int GetSpotCell(int index, POINT* centre);
  int FindPath(int col0, int row0, int col1, int row1);
  BOOL GetPathCells(int* cells, int capacity);
  // Route byte of a cell: -100 off the net, -1 on a run, the spot index.
  int GetRouteByte(int cell) const;
  CMerrivanePathFinder* GetPathFinder() const { return pathFinder; }

  // ---- hide spots and spawn points (board_spots.cpp) ----
  // The hide spot (0-5) standing on a cell, -1 when none.
  int FindHideSpot(int cell);
  BOOL CanHide(int cell);
  // The runner's world position less than a quarter tile from the cell's
  // centre in both x and y (where it may hide on a spot).
  BOOL IsRunnerAtCentre(int cell);
  // The spot's open script plays and it is busy.
  BOOL EnterHideSpot(int cell);
  // A free spawn point for a respawn: its index, the enemy start's cell and
  // position.
  int PickSpawnPoint(int* cell, POINT* pos);

  // ---- state (the controller, the figures, the tests) ----
  int GetSpotCount() const { return spotCount; }
  const merrivane_level::MERRIVANESPOT* GetSpot(int index) const;
  int GetEnemiesPlaced() const { return enemiesPlaced; }
  int GetHideSpotsPlaced() const { return hideSpotsPlaced; }
  BOOL IsRunnerPlaced() const { return runnerPlaced; }
  int GetEnemyStartCell(int i) const;
  POINT GetEnemyStartPos(int i) const;
  UINT GetTileLayerId() const { return tileLayerId; }
  int GetTileCount() const { return tileCount; }
  UINT GetBackgroundId() const { return backgroundId; }
  CElement* GetElementGroup() const { return elementGroup; }
  CEDrawSprite* GetTileLayerSprite() const { return tileLayerSprite; }

 private:
  // LoadLevel's steps.
  void ResetObjects();
  BOOL SetUpGrid(int w, int h);
  BOOL SetUpBackground(UINT id);
  BOOL SetUpTileGroup(UINT group, int count);
  BOOL BuildTileLayer();
  void PlaceObjects();
  // Step 9 (merrivane_routes.cpp): the path finder and the route bytes on
  // the first load, merging on, the blocking callback, the route net.
  BOOL SetUpPaths();
  // The path finder and the route bytes go (merrivane_routes.cpp).
  void FreePaths();
  // The search's callback answers from the route bytes and cells itself.
  friend BOOL MazeBlockingCallback(int x0, int y0, int x1, int y1, int direction);
  void FreeTileGroup();
  void FreeTileLayer();
  void FreeBackground();
  // Reveals a hidden cell: its image, repainted, its own kind and flags.
  void RevealCell(int cell);
  // The layer index a type's image goes to: the cell, or a row lower.
  int LayerIndex(int cell) const;

  int width;   // 20
  int height;  // 15
  UINT backgroundId;  // -1 none
  UINT tileGroup;     // -1 none
  int tileCount;
  BYTE* cellBytes;  // width x height
  int cellByteCount;
  MERRIVANECELL* cells;  // width x height
  CDibData* images[kMaxImages];
  UINT tileLayerId;  // -1 none
  CDibTile* tileLayer;  // the layer's object (the scene's resource)
  CElement* elementGroup;  // the level's sprites
  CEDrawSprite* tileLayerSprite;
  BOOL runnerPlaced;
  int enemiesPlaced;
  int itemsLeft;
  POINT enemyStartPos[kMaxEnemies];
  int enemyStartCell[kMaxEnemies];
  BOOL running;
  signed char* routeBytes;  // width x height
  CMerrivanePathFinder* pathFinder;
  int lastSpawnPoint;  // -1
  int spotCount;
  merrivane_level::MERRIVANESPOT spots[kMaxSpots];
  int hideSpotsPlaced;
  BOOL blinkOn;
  int blinkPhase;
  CETimer* blinkTimer;
  int itemsPlaced;
  int brickStyle;  // 2
  BOOL following;  // subscribed to the runner
};
