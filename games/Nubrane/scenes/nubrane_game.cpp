/*
 * Holds the game's one shared state block, gNubrane, and builds and tears down what it points to.
 * CreateNubraneObjects clears the block, measures the tiles, then makes the pools and the level
 * before the controller that fills and uses them. DestroyNubraneObjects takes the controller down
 * first. The difficulty functions turn a setting into starting values.
 */
#include "nubrane_game.h"

#include <gamekit/object_pool.h>
#include <gamekit/path_finder.h>
#include <telbor/scene.h>
#include <telbor/title.h>

#include <cstring>
#include <new>
#include <type_traits>

#include "nubrane_controller.h"
#include "nubrane_level.h"
#include "nubrane_player.h"

NUBRANEGAME gNubrane;

namespace {

// Keeps the formulas below within three steps. Difficulties 0, 1 and 2 give health 7, 6, 5; burn
// periods 10000, 9000, 8000; start fires 4, 7, 10; and big chances 15, 30, 45.
int Clamped(int difficulty) { return difficulty < 0 ? 0 : difficulty > 2 ? 2 : difficulty; }

}  // namespace

int NubraneHealth(int difficulty) { return 7 - Clamped(difficulty); }
DWORD NubraneBurnPeriod(int difficulty) { return 10000 - 1000 * DWORD(Clamped(difficulty)); }
int NubraneStartFires(int difficulty) { return 4 + 3 * Clamped(difficulty); }
int NubraneBigChance(int difficulty) { return 15 + 15 * Clamped(difficulty); }

void ClearNubraneGame() {
  // Only forgets the pointers and deletes nothing, so owned objects must be gone before this.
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
  // A sub-tile of 20 x 20 gives cells of 40 x 40 and a reach of 100.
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
  // Each kind's pool holds its own class; FALSE at the first that cannot be made.
  auto make = [](auto*& pool, UINT capacity) {
    pool = new (std::nothrow) std::remove_reference_t<decltype(*pool)>(capacity);
    return pool != nullptr;
  };
  if (!make(gNubrane.flames, POOL_FLAMES) || !make(gNubrane.desks, POOL_DESKS) ||
      !make(gNubrane.cabinets, POOL_CABINETS) || !make(gNubrane.baskets, POOL_BASKETS) ||
      !make(gNubrane.decorations, POOL_DECORATIONS) || !make(gNubrane.extinguishers, POOL_EXTINGUISHERS) ||
      !make(gNubrane.medikits, POOL_MEDIKITS) || !make(gNubrane.coolers, POOL_COOLERS) ||
      !make(gNubrane.autoShoots, POOL_AUTOSHOOTS))
    return FALSE;
  gNubrane.level = CNubraneLevel::Create();
  if (!gNubrane.level) return FALSE;
  gNubrane.controller = new (std::nothrow) CNubraneController;
  // On FALSE the objects already made stay in the block for DestroyNubraneObjects.
  return gNubrane.controller && gNubrane.controller->CreateObjects();
}

void DestroyNubraneObjects() {
  // Goes first because its destructor still reads the block.
  delete gNubrane.controller;  // the hero, the jet and the cell behaviours with it
  gNubrane.controller = nullptr;
  delete gNubrane.level;
  gNubrane.level = nullptr;
  delete gNubrane.pathFinder;
  gNubrane.pathFinder = nullptr;
  gNubrane.map.pathFinder = nullptr;
  auto drop = [](auto*& pool) {
    delete pool;
    pool = nullptr;
  };
  drop(gNubrane.flames);
  drop(gNubrane.desks);
  drop(gNubrane.cabinets);
  drop(gNubrane.baskets);
  drop(gNubrane.decorations);
  drop(gNubrane.extinguishers);
  drop(gNubrane.medikits);
  drop(gNubrane.coolers);
  drop(gNubrane.autoShoots);
  // The pieces go with the scene's tree; nothing in the block names them now.
  ClearNubraneGame();
}
