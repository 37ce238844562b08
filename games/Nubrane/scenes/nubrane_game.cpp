#include "nubrane_game.h"

#include <gamekit/object_pool.h>
#include <gamekit/path_finder.h>
#include <telbor/scene.h>
#include <telbor/title.h>

#include <cstring>
#include <new>

#include "nubrane_controller.h"
#include "nubrane_level.h"
#include "nubrane_player.h"

NUBRANEGAME gNubrane;

namespace {

int Clamped(int difficulty) { return difficulty < 0 ? 0 : difficulty > 2 ? 2 : difficulty; }

}  // namespace

int NubraneHealth(int difficulty) { return 7 - Clamped(difficulty); }
DWORD NubraneBurnPeriod(int difficulty) { return 10000 - 1000 * DWORD(Clamped(difficulty)); }
int NubraneStartFires(int difficulty) { return 4 + 3 * Clamped(difficulty); }
int NubraneBigChance(int difficulty) { return 15 + 15 * Clamped(difficulty); }

void ClearNubraneGame() {
  std::memset(&gNubrane, 0, sizeof gNubrane);
  pTileMap = &gNubrane.map;
}

int NubraneDifficulty() {
  CNubranePlayer* player = gNubrane.player;
  return player ? player->GetPropertyValue(player->PLAYERPROP_DIFFICULTY) : 0;
}

void MeasureNubraneTiles() {
  SIZE s = {0, 0};
  if (pScene) pScene->GetDibSize(kFloorSubTile, s);
  gNubrane.tileWidth = 2 * int(s.cx);
  gNubrane.tileHeight = 2 * int(s.cy);
  gNubrane.reach = 5 * int(s.cx);
}

BOOL CreateNubraneObjects(CNubraneScene* scene) {
  ClearNubraneGame();
  gNubrane.scene = scene;
  MeasureNubraneTiles();
  gNubrane.pathFinder = new (std::nothrow) CPathFinder;
  if (!gNubrane.pathFinder) return FALSE;
  struct Pool {
    CObjectPool** pool;
    UINT capacity;
  };
  const Pool pools[] = {
      {&gNubrane.flames, POOL_FLAMES},           {&gNubrane.desks, POOL_DESKS},
      {&gNubrane.cabinets, POOL_CABINETS},       {&gNubrane.baskets, POOL_BASKETS},
      {&gNubrane.decorations, POOL_DECORATIONS}, {&gNubrane.extinguishers, POOL_EXTINGUISHERS},
      {&gNubrane.medikits, POOL_MEDIKITS},       {&gNubrane.coolers, POOL_COOLERS},
      {&gNubrane.autoShoots, POOL_AUTOSHOOTS},
  };
  for (const Pool& p : pools) {
    *p.pool = new (std::nothrow) CObjectPool(p.capacity);
    if (!*p.pool) return FALSE;
  }
  gNubrane.level = CNubraneLevel::Create();
  if (!gNubrane.level) return FALSE;
  gNubrane.controller = new (std::nothrow) CNubraneController;
  return gNubrane.controller && gNubrane.controller->CreateObjects();
}

void DestroyNubraneObjects() {
  delete gNubrane.controller;  // the hero, the jet and the cell behaviours with it
  gNubrane.controller = nullptr;
  delete gNubrane.level;
  gNubrane.level = nullptr;
  delete gNubrane.pathFinder;
  gNubrane.pathFinder = nullptr;
  gNubrane.map.pathFinder = nullptr;
  CObjectPool** pools[] = {&gNubrane.flames,   &gNubrane.desks,         &gNubrane.cabinets,
                           &gNubrane.baskets,  &gNubrane.decorations,   &gNubrane.extinguishers,
                           &gNubrane.medikits, &gNubrane.coolers,       &gNubrane.autoShoots};
  for (CObjectPool** pool : pools) {
    delete *pool;
    *pool = nullptr;
  }
  // The pieces go with the scene's tree; nothing in the block names them now.
  ClearNubraneGame();
}
