// The level pack's records read through the scene's resources.
#include <quarrin/res_file.h>
#include <telbor/scene.h>

#include "merrivane_level.h"

namespace ml = merrivane_level;

bool ReadMerrivaneLevel(CScene* scene, UINT mapId, UINT spotId, int member, ml::MERRIVANELEVEL* level,
                        ml::MERRIVANESPOT* spots, int* spotCount, ml::REFUSAL* why) {
  auto present = [scene](UINT id) { return scene && scene->GetTargetType(id) == RESTYPE_DATA; };
  auto load = [&](UINT id) { return present(id) ? static_cast<const BYTE*>(scene->LoadResourcePtr(id)) : nullptr; };
  const BYTE* map = load(mapId);
  const size_t mapSize = map ? scene->GetResourceSize(mapId) : 0;
  const BYTE* list = load(spotId);
  const size_t listSize = list ? scene->GetResourceSize(spotId) : 0;
  bool ok;
  if (present(spotId)) {
    ok = ml::ReadLevel(member, map, mapSize, list, listSize, level, spots, spotCount, why);
  } else {
    // A level without its spot list (nothing for the enemies' routes and
    // the bonuses): refused after what the map itself may be refused for.
    ok = ml::ReadLevel(member, map, mapSize, nullptr, 0, nullptr, nullptr, nullptr, why);
    if (ok && why) *why = ml::REFUSAL{ml::Refusal::kNoSpotList, member, "spot list", -1, 0};
    ok = false;
  }
  if (map) scene->FreeResource(mapId);
  if (list) scene->FreeResource(spotId);
  return ok;
}
