/*
 * Builds and tears down the object set in gOlsmere, using the block itself as the record of what
 * exists. The block is zeroed before anything is made, so a make that fails halfway leaves null in
 * the later slots and DeleteOlsmereWorld can run on the partial set. Ownership is split: some
 * pointers are deleted here, while those the scene's tree owns are only forgotten.
 */
#include "olsmere_world.h"

#include <gamekit/make_limit.h>
#include <telbor/scene.h>
#include <telbor/title.h>

#include <cstring>
#include <new>

#include "door.h"
#include "elevator.h"
#include "level_object.h"
#include "olsmere_controller.h"
#include "olsmere_game.h"
#include "olsmere_level.h"
#include "olsmere_scene.h"
#include "worker.h"

namespace {

constexpr int kStartTile = 32;
constexpr int kStartReleaseInterval = 80;

// The tests' limit on what the world makes.
CMakeLimit gMakeLimit;

// Each slot of the table made in order; FALSE at the first that cannot be.
template <class T, class Slot, size_t N>
BOOL MakeAll(Slot* (&slots)[N]) {
  // The result is stored before it is tested, so the failing slot holds null, like the untouched
  // ones after it.
  for (Slot*& s : slots)
    if (!(s = gMakeLimit.Element<T>())) return FALSE;
  return TRUE;
}

template <class T, size_t N>
void DeleteAll(T* (&objects)[N]) {
  // Deleting null does nothing, so a partly filled table needs no test.
  for (T*& o : objects) {
    delete o;
    o = nullptr;
  }
}

template <class T, size_t N>
void ForgetAll(T* (&objects)[N]) {
  for (T*& o : objects) o = nullptr;
}

}  // namespace

void SetOlsmereWorldMakeLimit(int n) { gMakeLimit.Set(n); }

BOOL CreateOlsmereWorld(CScene* scene) {
  // This wipes pointers without deleting their objects, so an earlier world has to go through
  // DeleteOlsmereWorld first.
  std::memset(&gOlsmere, 0, sizeof(gOlsmere));
  POINT window = {0, 0};
  if (pTitle) pTitle->GetSize(window);
  gOlsmere.windowWidth = int(window.x);
  gOlsmere.windowHeight = int(window.y);
  gOlsmere.halfWindowWidth = gOlsmere.windowWidth / 2;
  gOlsmere.halfWindowHeight = gOlsmere.windowHeight / 2;
  gOlsmere.cols = kOlsmereCols;
  gOlsmere.rows = kOlsmereRows;
  SetTileSize(kStartTile, kStartTile);
  gOlsmere.releaseInterval = kStartReleaseInterval;
  gOlsmere.scene = dynamic_cast<COlsmereScene*>(scene);  // null on another scene (tests)
  // The level hangs its element and overlays under the root, so nothing can be made without one;
  // the sizes above are set even when this fails.
  if (!scene || !scene->GetRoot()) return FALSE;

  gOlsmere.controller = gMakeLimit.Object<COlsmereController>();
  gOlsmere.level = gMakeLimit.Object<COlsmereLevel>();
  if (!gOlsmere.controller || !gOlsmere.level) return FALSE;
  if (!MakeAll<CWorker>(gOlsmere.workers) || !MakeAll<CElevator>(gOlsmere.elevators)) return FALSE;
  if (!(gOlsmere.door = gMakeLimit.Element<CDoor>())) return FALSE;
  if (!MakeAll<CHazard15>(gOlsmere.objectsG) || !MakeAll<CHazard11>(gOlsmere.objectsA) ||
      !MakeAll<CHazard12>(gOlsmere.objectsB) || !MakeAll<CHazard16>(gOlsmere.objectsC) ||
      !MakeAll<CBonus14>(gOlsmere.objectsE))
    return FALSE;
  return gOlsmere.level && gOlsmere.controller;
}

void DeleteOlsmereWorld() {
  delete gOlsmere.controller;
  gOlsmere.controller = nullptr;
  delete gOlsmere.level;
  gOlsmere.level = nullptr;
  DeleteAll(gOlsmere.workers);
  DeleteAll(gOlsmere.objectsG);
  DeleteAll(gOlsmere.objectsA);
  DeleteAll(gOlsmere.objectsB);
  DeleteAll(gOlsmere.objectsC);
  DeleteAll(gOlsmere.objectsE);
  // The elevators and the door are the tree's.
  ForgetAll(gOlsmere.elevators);
  gOlsmere.door = nullptr;
  gOlsmere.scene = nullptr;
  gOlsmere.player = gOlsmere.previousPlayer = nullptr;
  gOlsmere.inputControl = nullptr;
}
