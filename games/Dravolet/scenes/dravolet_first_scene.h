// The first program's scene: a stand-in until the game's own scene, its flow
// and its pieces are built. It binds the game's five resource keys, checks
// every level of the pack with the level reader, and shows the first level
// as the map will: the tile picture of its grid, the travellers' start, the
// five destination markers on their houses, the drop-off vehicle below the
// start and one vehicle on each lane row. It plays nothing; the window's
// close ends it.
//
// CreateScene makes it; the program's title names it and exports it.
#pragma once

#include <telbor/scene.h>
#include <windows.h>

#include "dravolet_game.h"

class CDibTile;
class CElement;

class CDravoletFirstScene : public CScene {
 public:
  CDravoletFirstScene();
  ~CDravoletFirstScene() override;

  BOOL OnSetupResKeys() override;
  BOOL OnCreateScene() override;
  void OnCloseScene() override;

  // The level shown (the pack's first), as the reader left it.
  const dravolet_level::DRAVOLETLEVEL& GetShownLevel() const { return shown; }

 private:
  BOOL CheckPack();
  BOOL BuildMap();
  BOOL Show(UINT set, UINT cell, int col, int row, int yOffset, int level, BOOL mirror);
  void FreeMap();

  dravolet_level::DRAVOLETLEVEL shown;
  void* images[TILE_CODE_COUNT];  // the tile images, loaded while the map shows
  UINT mapId;                     // the tile picture (AddResource), ~0 when none
  CElement* levelElement;         // parent of the map's sprites
};

extern "C" CScene* CreateScene(LPARAM param);
