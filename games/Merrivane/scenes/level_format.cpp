// The level pack's records read through the scene's resources.
#include <quarrin/res_file.h>
#include <telbor/scene.h>

#include "merrivane_level.h"

namespace ml = merrivane_level;

bool ReadMerrivaneLevel(CScene* scene, UINT mapId, UINT spotId, int member, ml::MERRIVANELEVEL* level,
                        ml::MERRIVANESPOT* spots, int* spotCount, ml::REFUSAL* why) {
  const BYTE* map = scene ? static_cast<const BYTE*>(scene->LoadResourcePtr(mapId)) : nullptr;
  const size_t mapSize = map ? scene->GetResourceSize(mapId) : 0;
  const BYTE* list = scene ? static_cast<const BYTE*>(scene->LoadResourcePtr(spotId)) : nullptr;
  const size_t listSize = list ? scene->GetResourceSize(spotId) : 0;
  const bool ok = ml::ReadLevel(member, map, mapSize, list, listSize, level, spots, spotCount, why);
  if (map) scene->FreeResource(mapId);
  if (list) scene->FreeResource(spotId);
  return ok;
}
