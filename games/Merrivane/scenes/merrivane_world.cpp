#include "merrivane_world.h"

#include <gamekit/level_code.h>
#include <gamekit/make_limit.h>
#include <telbor/scene.h>
#include <telbor/title.h>

#include <new>

#include "actor.h"
#include "collectible.h"
#include "enemy.h"
#include "hide_spot.h"
#include "hole.h"
#include "merrivane_controller.h"
#include "merrivane_game.h"
#include "merrivane_level.h"
#include "merrivane_scene.h"
#include "runner.h"
#include "spawn_point.h"

namespace {

constexpr int kDefaultTile = 32;
constexpr int kLadderTolerance = 8;

// The tests' limit on what the world makes.
CMakeLimit gMakeLimit;

template <class T, size_t N>
void DeleteAll(T* (&objects)[N]) {
  for (T*& o : objects) {
    delete o;
    o = nullptr;
  }
}

template <class T>
void DeleteOne(T*& object) {
  delete object;
  object = nullptr;
}

// Every object the table names, each when present, in creation order; the
// table's pointers cleared. The sprites leave the scene's tree as they go.
void DeleteObjects() {
  DeleteOne(gWorld.controller);
  DeleteOne(gWorld.board);
  DeleteOne(gWorld.runner);
  DeleteAll(gWorld.enemies);
  DeleteAll(gWorld.spawnPoints);
  DeleteAll(gWorld.hideSpots);
  DeleteAll(gWorld.items);
  DeleteAll(gWorld.holes);
  DeleteOne(gWorld.scoreBonus);
  DeleteOne(gWorld.speedBonus);
}

// The enemies, spawn points, hide spots, level items and holes, in that
// order; FALSE at the first that cannot be made.
template <class T, size_t N>
BOOL MakeAll(T* (&objects)[N]) {
  for (T*& o : objects)
    if (!(o = gMakeLimit.Element<T>())) return FALSE;
  return TRUE;
}

BOOL MakeObjects() {
  gWorld.controller = gMakeLimit.Object<CMerrivaneController>();
  gWorld.board = gMakeLimit.Object<CMerrivaneLevel>();
  gWorld.runner = gMakeLimit.Element<CRunner>();
  if (!MakeAll(gWorld.enemies) || !MakeAll(gWorld.spawnPoints) || !MakeAll(gWorld.hideSpots) || !MakeAll(gWorld.items) ||
      !MakeAll(gWorld.holes))
    return FALSE;
  gWorld.scoreBonus = gMakeLimit.Element<CCollectible>(kScoreBonusImages, UINT(CCollectible::KIND_SCORE_BONUS));
  gWorld.speedBonus = gMakeLimit.Element<CCollectible>(kSpeedBonusImages, UINT(CCollectible::KIND_SPEED_BONUS));
  return gWorld.controller && gWorld.board && gWorld.runner && gWorld.scoreBonus && gWorld.speedBonus;
}

}  // namespace

void SetWorldMakeLimit(int n) { gMakeLimit.Set(n); }

BOOL CreateWorld(CScene* scene) {
  ClearWorld();
  SetSpeedFactors(2);
  ResetActorTemplates();

  POINT frame = {0, 0};
  if (pTitle) pTitle->GetSize(frame);
  gWorld.frameWidth = int(frame.x);
  gWorld.frameHeight = int(frame.y);
  gWorld.halfFrameWidth = gWorld.frameWidth / 2;
  gWorld.halfFrameHeight = gWorld.frameHeight / 2;
  gWorld.rows = kBoardRows;
  gWorld.cols = kBoardCols;
  SetTileMetrics(kDefaultTile, kDefaultTile);
  gWorld.ladderTolerance = kLadderTolerance;
  gWorld.scene = dynamic_cast<CMerrivaneScene*>(scene);  // null on another scene (tests)
  if (!scene || !scene->GetRoot()) return FALSE;

  if (!MakeObjects()) {
    // A world that stops half way is deleted here: DeleteWorld only deletes
    // a complete one.
    DeleteObjects();
    ClearWorld();
    return FALSE;
  }
  gWorld.created = 1;
  return TRUE;
}

void DeleteWorld() {
  if (!gWorld.created) return;
  DeleteObjects();
  gWorld.created = 0;
}

int ChooseLevelMap(int level) {
  const int count = gWorld.mapCount;
  if (count <= 0) return -1;
  gWorld.levelInPack = level % count;
  return LevelPackIndex(level, UINT(count));
}
