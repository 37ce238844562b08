/*
 * Resets the shared game block to an empty but usable state, and turns a level resource into a
 * checked level, freeing the raw record again afterwards.
 */
#include "dravolet_game.h"

#include <quarrin/res_file.h>
#include <telbor/scene.h>

#include <cstring>

DRAVOLETBLOCK gDravolet;

void ClearDravoletGame() {
  std::memset(&gDravolet, 0, sizeof gDravolet);
  // The memset nulled this pointer, so it is set afterwards.
  gDravolet.map.cells = gDravolet.cells;
  pTileMap = &gDravolet.map;
}

dravolet_level::Refusal ReadDravoletLevel(CScene* scene, UINT resId, dravolet_level::DRAVOLETLEVEL* out) {
  if (!scene || scene->GetTargetType(resId) != RESTYPE_DATA) return dravolet_level::Refusal::kNoHead;
  const BYTE* rec = static_cast<const BYTE*>(scene->LoadResourcePtr(resId));
  if (!rec) return dravolet_level::Refusal::kNoHead;
  const dravolet_level::Refusal why = dravolet_level::ReadLevel(rec, scene->GetResourceSize(resId), out);
  scene->FreeResource(resId);
  return why;
}
