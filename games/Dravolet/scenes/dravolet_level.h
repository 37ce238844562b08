// CDravoletLevel, Dravolet's level map: it reads a level of the level group
// (level_format.h), sizes the block's tile map, path finder and world to it,
// draws the tile picture, gives every cell its kind (dravolet_tiles.h),
// chooses which destinations are open and places their markers, lays out the
// rows' traffic and the walker spawners, and as a CScrollView follows the
// current traveller (MSG_SCROLL_FOLLOW).
//
// A record the reader refuses changes nothing of the map and places nothing.
// The tile images stay loaded for the map's whole life.
#pragma once

#include <gamekit/scroll_view.h>
#include <windows.h>

#include "dravolet_game.h"

class CDibData;
class CEDrawSprite;
class CElement;

// What SetViewBox takes: the view box, the edge zone's half size and the
// scroll steps.
struct DRAVOLETVIEW {
  RECT box;
  POINT edge;
  int stepX;
  int stepY;
};

class CDravoletLevel : public CScrollView {
 public:
  static constexpr int kMaxImages = TILE_CODE_COUNT;
  static constexpr int kBackgroundLevel = 100;

  // Fields cleared (tileMap and currentLevel ~0), the level element made
  // under the scene's root, the tile images loaded.
  CDravoletLevel();
  // Deletes the level element, frees the tile picture and every image.
  ~CDravoletLevel() override;
  CDravoletLevel(const CDravoletLevel&) = delete;
  CDravoletLevel& operator=(const CDravoletLevel&) = delete;

  // The tile codes of the present level and their count (cols x rows).
  BYTE* GetTiles(int* count);
  // The view box (for the scroll view and the scene's scroll box), the edge
  // zone and the steps.
  void SetViewBox(const DRAVOLETVIEW* view);
  // Starts the level resId: the old background and tile picture go; for
  // another level than the present one, or when the open destinations are
  // not as many as the level's deliveries, they are drawn anew; then
  // LoadLevel. FALSE without a level element or when LoadLevel fails.
  BOOL SwitchLevel(UINT resId);
  // Reads the level, sizes the grid, builds it, shows it, scrolls to the
  // start cell and sets up the rows. FALSE when the record is refused (then
  // nothing changes) or a step fails.
  BOOL LoadLevel(UINT resId);
  // Sizes the block's tile map, the path finder and the world to cols x rows;
  // FALSE, nothing changed, for a size the map cannot hold.
  BOOL SetGridSize(int cols, int rows);
  // The tile picture and the cell table from the tile codes; the open
  // destinations' markers placed, the others hidden; the pools' free lists
  // shuffled.
  BOOL BuildGrid();
  // Loads the first 40 images of the tile group; FALSE when it has none.
  BOOL LoadTileImages();

  // ---- state (the controller, the tests) ----
  UINT GetTileMapId() const { return tileMap; }
  int GetImageCount() const { return imageCount; }
  CDibData* GetImage(int code) const { return code >= 0 && code < kMaxImages ? images[code] : nullptr; }
  const dravolet_level::DRAVOLETROW& GetRowInfo(int row) const;
  int GetCellCount() const { return cellCount; }
  CElement* GetLevelElement() const { return levelElement; }
  CEDrawSprite* GetBackground() const { return background; }
  BOOL IsOpen(int destination) const;
  // How many destinations are open.
  int GetOpenCount() const;

  // Deliveries a level needs: 1 for levels 1 to 10, 2 for 11 to 20, 3 from 21.
  static int DeliveriesNeeded(int level);

 private:
  void FreeTileMap();
  void FreeImages();
  // The row set-up (traffic and walker spawners), top row first.
  void SetUpRows();

  UINT tileMap;  // the tile picture's resource id, ~0 when none
  int imageCount;
  BYTE tiles[dravolet_level::kMaxCells];
  dravolet_level::DRAVOLETROW rowInfo[dravolet_level::kMaxRows];
  int cellCount;
  CDibData* images[kMaxImages];
  CElement* levelElement;   // parent of the background, owned
  CEDrawSprite* background;
  UINT currentLevel;  // ~0 before the first
  BOOL open[kTravellers];
};
