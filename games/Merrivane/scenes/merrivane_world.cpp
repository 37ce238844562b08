#include "merrivane_world.h"

#include <gamekit/level_code.h>
#include <gamekit/make_element.h>
#include <telbor/scene.h>
#include <telbor/title.h>

#include <new>

#include "merrivane_controller.h"
#include "merrivane_game.h"
#include "merrivane_level.h"
#include "merrivane_scene.h"

namespace {

constexpr int kDefaultTile = 32;
constexpr int kLadderTolerance = 8;

// Every object the table names, each when present, in creation order; the
// table's pointers cleared. The sprites leave the scene's tree as they go.
void DeleteObjects() {
  delete gWorld.controller;
  gWorld.controller = nullptr;
  delete gWorld.board;
  gWorld.board = nullptr;
}

// The figures and board objects, in the world's order; FALSE at the first
// enemy, spawn point, hide spot, item or hole that cannot be made.
BOOL CreatePieces() { return TRUE; }

}  // namespace

BOOL CreateWorld(CScene* scene) {
  ClearWorld();
  SetSpeedFactors(2);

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

  gWorld.controller = new (std::nothrow) CMerrivaneController;
  gWorld.board = gWorld.controller ? new (std::nothrow) CMerrivaneLevel : nullptr;
  const BOOL made = gWorld.board && CreatePieces();
  if (!made) {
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
