// COlsmereLevel, the building of a level (gOlsmere.level): made once with
// the world and reused for every level. For each level it reads the tile map
// and the collision mask of the level pack (level_format.h), draws the tile
// picture, keeps one record per cell with the cell's class, place,
// neighbours and flags, keeps the mask of 200 x 150 cells that the workers
// walk on (and that digging and building change), places the door, the
// exit, the elevators and the level objects by tile kind, and lends out the
// 64 overlay sprites that show dug holes and built steps. As a CScrollView2
// (no follow message, limits on both axes) it is the view the stylus drags.
#pragma once

#include <gamekit/scroll_view2.h>
#include <windows.h>

#include "bit_mask.h"
#include "level_format.h"
#include "olsmere_game.h"

class CDibData;
class CDibTile;
class CEDrawSprite;
class CElement;
class CScene;
class CWorker;

// A cell record, one per cell, row-major.
struct OLSMERECELL {
  int32_t cls;            // the class of the cell's code
  short col;            // cell % cols
  short row;            // cell / cols
  short neighbour[4];   // up, right, down, left; -1 at the grid's edge
  int32_t flags;          // CELL_* (olsmere_game.h)
};

// Reads level member of the pack through the scene's resources (key 4): the
// tile map mapId and the mask maskId, loaded, checked by the one reader and
// freed. A missing map reads as empty (refused as a map under 80 bytes); a
// missing mask is refused as such. TRUE when both are taken (level and
// mask, when given, then hold them).
bool ReadOlsmereLevel(CScene* scene, UINT mapId, UINT maskId, int member, olsmere_level::OLSMERELEVELDATA* level,
                      olsmere_level::OLSMEREMASK* mask, olsmere_level::REFUSAL* why);

class COlsmereLevel : public CScrollView2 {
 public:
  static constexpr int kMaxImages = 64;
  static constexpr int kOverlays = kMaxOverlays;

  // The scroll view (no follow message, limits on both axes); everything
  // cleared; ids ~0; the level element and the 64 overlay sprites (hidden)
  // made under the scene's root.
  COlsmereLevel();
  // Frees the codes, the cell records, the images and the mask.
  ~COlsmereLevel() override;
  COlsmereLevel(const COlsmereLevel&) = delete;
  COlsmereLevel& operator=(const COlsmereLevel&) = delete;

  // ---- the level ----
  // Loads one level: both records checked first (refused: nothing placed,
  // FALSE, the reason to debug output); then the old pictures go, the level
  // is cleared, the grid, background, images, tile map (its header into
  // *header), tile picture and mask are set up and the objects placed. FALSE
  // at the first failing step (a zero grid, no image group, a missing
  // record, out of memory).
  BOOL Load(UINT mapId, UINT maskId, int cols, int rows, int imageCount, UINT imageGroup, UINT backgroundId,
            olsmere_level::OLSMERELEVEL* header);
  // Every worker, elevator, the door and every level object reset; every
  // overlay hidden and free; the placement counts 0; not started.
  void ClearLevel();
  // The theme member used for code 2 by the next Load.
  void SetTheme(int theme) { this->theme = theme; }
  int GetTheme() const { return theme; }
  POINT GetDoorPos() const { return doorPos; }
  // Only when started: with won, sound 0x0B850003; the scene's EndPlay (won).
  void LevelDone(BOOL won);
  BOOL IsStarted() const { return started; }
  void SetStarted(BOOL on) { started = on; }
  // The scroll offset (0, 0) without scrolling the scene (a level's start:
  // Load places every scrolled piece at its world point).
  void ClearScrollOffset() { offset = POINT{0, 0}; }

  // ---- the mask ----
  // TRUE inside the mask and clear.
  BOOL IsFree(int mx, int my) const;
  // FALSE outside the mask, or when asked to make solid a cell already
  // solid; otherwise sets (solid) or clears the cell and answers TRUE.
  BOOL SetMaskBit(int mx, int my, BOOL solid);
  void GetMaskSize(int* width, int* height) const;
  const CBitMask* GetMask() const { return mask; }

  // ---- cells ----
  // The flags of the cell's record (an empty cell's too); 0 for a cell
  // outside the grid (such as -1).
  DWORD GetCellFlags(int cell) const;
  // The flags of the cell at a world point (0 outside the world).
  DWORD GetFlagsAt(int x, int y) const;
  // Sets (on) or clears bits; nothing for a cell outside the grid.
  void ChangeCellFlags(int cell, DWORD bits, BOOL on);
  // The world centre of a cell.
  POINT CellCentre(int cell) const;
  // The neighbour in direction 0 up, 1 right, 2 down, 3 left; -1 at the
  // grid's edge, for a cell outside the grid or a direction outside 0 ... 3.
  int Neighbour(int cell, int direction) const;
  // The class of a tile code (0 for a code outside 0 ... 27).
  static int ClassOf(int code);
  // The cell's record, nullptr outside the grid.
  const OLSMERECELL* GetCell(int cell) const;
  // The cell's tile code (0 outside the grid).
  int GetCode(int cell) const;
  int GetCellCount() const { return cellCount; }

  // ---- the exit ----
  // Whether the world point lies in the exit rectangle {x - tile width / 4,
  // y, x + tile width / 4, y + tile height / 2} of the exit cell's centre
  // (left and top included, right and bottom not).
  BOOL IsAtExit(int x, int y) const;

  // ---- overlays ----
  // The first free overlay, mirrored when mirror is set, moved to the view
  // point (x, y), showing image frame when show is set; -1 when all 64 are
  // in use. Released only by ClearLevel.
  int CreateHole(int x, int y, int frame, BOOL show, BOOL mirror);
  // Shows image frame on overlay index (nothing for -1 or an index out of
  // range).
  void SetHoleFrame(int index, int frame);
  CEDrawSprite* GetOverlay(int index) const;
  BOOL IsOverlayInUse(int index) const;

  // ---- the pieces on the tiles ----
  // The door's step of the placement: door position (x, y); the door placed
  // on the cell with the door flag and its place script.
  void PlaceDoor(int cell, int x, int y);
  // The elevator's stop: from the cell one row up (up) or down, row by row,
  // the first cell of kind 10; then the elevator (index) is placed between
  // them. No stop: it stays unplaced.
  void PlaceElevator(int index, int cell, int x, int y, BOOL up);
  // The elevator waiting at the cell (call flag) whose floor the world point
  // (a worker's feet) stands on: the first elevator whose call cell is the
  // cell, when |x - its x| < 4 and |y + 1 - (its y + tile height / 2)| < 4.
  BOOL FindElevator(int x, int y, int cell, int* index) const;
  // The first object kind whose flag the cell has (G, A, B, C, E): the first
  // placed object of it hit at (x, y) is engaged by the worker; the kind's
  // number (G 1, B 2, A 3, C 4, E 5), or 0.
  int CheckObjects(int x, int y, int cell, CWorker* worker);

  // ---- what was placed ----
  int GetElevatorCount() const { return elevatorCount; }
  // Placed objects of a tile kind (KIND_OBJECT_*), 0 for other kinds.
  int GetObjectCount(int kind) const;
  CElement* GetLevelElement() const { return levelElement; }
  CEDrawSprite* GetTileMapSprite() const { return tileMapSprite; }
  UINT GetTileMapId() const { return tileMapId; }
  // The loaded image of member index, nullptr when none.
  CDibData* GetImage(int index) const;
  int GetImageCount() const { return imageCount; }

 private:
  BOOL SetUpGrid(int cols, int rows);
  void SetUpBackground(UINT id);
  BOOL SetUpImages(UINT group, int count);
  void FreeImages();
  BOOL BuildTilePicture();
  void FreeTilePicture();
  BOOL SetUpMask(const BYTE* bytes, size_t size);
  void PlaceObjects();
  // The next object of kind (0 G, 1 A, 2 B, 3 C, 4 E) placed on the cell.
  void PlaceObject(int kind, int* placed, int cell, POINT at);
  void DeletePictures();
  BOOL InGrid(int cell) const { return cells && cell >= 0 && cell < cellCount; }

  int cols;
  int rows;
  UINT backgroundId;  // ~0 none
  UINT imageGroup;    // ~0 at first
  int imageCount;
  BYTE* codes;        // cols x rows
  int cellCount;
  OLSMERECELL* cells; // one per cell
  CDibData* images[kMaxImages];
  UINT tileMapId;     // ~0 none
  CElement* levelElement;  // parent of the level's pictures
  CEDrawSprite* tileMapSprite;
  CEDrawSprite* overlays[kOverlays];
  BOOL overlayInUse[kOverlays];
  BOOL started;
  int elevatorCount;
  int objectCountG;
  int objectCountA;
  int objectCountB;
  int objectCountC;
  int objectCountE;
  CBitMask* mask;
  size_t maskRecordSize;
  RECT exitRect;
  POINT doorPos;
  int theme;
};
