// CDravoletLevel: the level map of Dravolet, a scroll view over the tile
// grid. It reads a level of the pack, builds the tile picture and the cell
// table the actors walk on, chooses the open destinations, places their
// markers and scrolls the view to the start cell.
#pragma once

#include <gamekit/game_def.h>
#include <gamekit/scroll_view.h>
#include <windows.h>

#include "dravolet_game.h"

class CDibTile;
class CElement;

// The view set-up: the box the view shows the map in (the top tile-high
// strip of the window stays out), the edge zone's half size and the steps.
struct DRAVOLETVIEW {
  RECT box;
  POINT edge;
  int stepX;
  int stepY;
};

class CDravoletLevel : public CScrollView {
 public:
  CDravoletLevel();
  ~CDravoletLevel() override;

  // The view box (to the scroll view and the scene), the edge zone and the steps.
  void SetViewBox(const DRAVOLETVIEW* view);
  // The previous level's picture goes; a level other than the one loaded
  // draws its open destinations anew; then LoadLevel.
  BOOL SwitchLevel(UINT resId);
  BOOL LoadLevel(UINT resId);
  // The tile codes of the level loaded and their count.
  BYTE* GetTiles(int* count);
  BOOL IsOpen(int destination) const { return destination >= 0 && destination < kTravellers && open[destination]; }

 private:
  BOOL BuildGrid();
  void FreeGrid();

  UINT tileMap = kNoResource;
  UINT currentLevel = kNoResource;
  int cellCount = 0;
  BYTE tiles[dravolet_level::kMaxCells] = {};
  void* images[TILE_CODE_COUNT] = {};
  CElement* levelElement = nullptr;
  BOOL open[kTravellers] = {};
};
