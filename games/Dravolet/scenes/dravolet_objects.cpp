/*
 * Fills the global block gDravolet with the objects the levels share and takes them down again.
 * Creation runs in one set order and returns FALSE at the first failure, leaving what was already
 * made in the block. Deletion therefore has to cope with a half-filled block: creation clears it
 * first, so what was not reached is null, and deleting null does nothing.
 */
#include "dravolet_objects.h"

#include <gamekit/make_element.h>
#include <gamekit/object_pool.h>
#include <gamekit/path_finder.h>
#include <telbor/element.h>
#include <telbor/scene.h>
#include <telbor/title.h>

#include <new>

#include "crossing_walker.h"
#include "destination_marker.h"
#include "dravolet_controller.h"
#include "dravolet_game.h"
#include "dravolet_level.h"
#include "dravolet_scene.h"
#include "dravolet_tiles.h"
#include "lane_object.h"

namespace {

template <class T, class... A>
BOOL Make(T*& to, A... args) {
  to = new (std::nothrow) T(args...);
  return to != nullptr;
}

// Make would take T from the block's CTile pointer and build a plain CTile, so the caller builds
// the kind and only the converted pointer is tested here.
template <class T>
BOOL MakeTile(CTile*& to, T* made) {
  to = made;
  return to != nullptr;
}

}  // namespace

BOOL CreateDravoletObjects(CScene* scene) {
  ClearDravoletGame();
  if (!scene || !scene->GetRoot()) return FALSE;
  gDravolet.scene = dynamic_cast<CDravoletScene*>(scene);  // null on another scene (tests)
  if (!Make(gDravolet.pathFinder, 16, 10, 4)) return FALSE;
  gDravolet.map.pathFinder = gDravolet.pathFinder;
  gDravolet.timerParent = MakeElement(new CElement(scene->GetRoot(), 0, 0));
  if (!gDravolet.timerParent) return FALSE;
  if (!MakeTile(gDravolet.groundTile, new (std::nothrow) CGroundTile)) return FALSE;
  // One object per shape: walkwayTiles[0] answers code 8, walkwayTiles[10] code 18.
  for (int k = 0; k < 11; k++)
    if (!MakeTile(gDravolet.walkwayTiles[k], new (std::nothrow) CWalkwayTile(TILE_WALKWAY_FIRST + k))) return FALSE;
  if (!MakeTile(gDravolet.walkwayRowTile, new (std::nothrow) CWalkwayRowTile)) return FALSE;
  if (!MakeTile(gDravolet.laneTile, new (std::nothrow) CLaneTile)) return FALSE;
  if (!MakeTile(gDravolet.blockedTile, new (std::nothrow) CBlockedTile)) return FALSE;
  for (int i = 0; i < kTravellers; i++) {
    // The markers' sets lie 3 apart, so marker 2 gets kFirstMarkerSet + 6.
    gDravolet.markers[i] = MakeElement(new CDestinationMarker(scene->GetRoot(), kFirstMarkerSet + 3 * UINT(i), i));
    if (!gDravolet.markers[i]) return FALSE;
  }
  if (!Make(gDravolet.laneTraffic, UINT(POOL_LANE_TRAFFIC)) || !Make(gDravolet.rowWalkers, UINT(POOL_ROW_WALKERS)) ||
      !Make(gDravolet.crossingWalkers, UINT(POOL_CROSSING_WALKERS)))
    return FALSE;
  if (!Make(gDravolet.level)) return FALSE;
  gDravolet.map.scrollView = gDravolet.level;
  if (!Make(gDravolet.controller)) return FALSE;
  return gDravolet.controller->BuildActors();
}

void DeleteDravoletObjects() {
  // The controller, level and path finder pointers are emptied right after each delete, so a later
  // destructor that looks into the block finds null instead of a freed object.
  delete gDravolet.controller;
  gDravolet.controller = nullptr;
  delete gDravolet.level;
  gDravolet.level = nullptr;
  gDravolet.map.scrollView = nullptr;
  delete gDravolet.pathFinder;
  gDravolet.pathFinder = nullptr;
  gDravolet.map.pathFinder = nullptr;
  delete gDravolet.groundTile;
  for (CTile*& t : gDravolet.walkwayTiles) {
    delete t;
    t = nullptr;
  }
  delete gDravolet.walkwayRowTile;
  delete gDravolet.laneTile;
  delete gDravolet.blockedTile;
  for (CDestinationMarker*& m : gDravolet.markers) {
    CDestinationMarker* marker = m;
    // Emptied before the delete, so code run by the marker's removal cannot reach it through the
    // block.
    m = nullptr;
    delete marker;  // an element: it leaves the scene's tree
  }
  delete gDravolet.laneTraffic;
  delete gDravolet.rowWalkers;
  delete gDravolet.crossingWalkers;
  // The travellers, the vehicle, the pools' objects and the spawners' parent
  // go with the scene's tree; nothing in the block names them now.
  ClearDravoletGame();
}
