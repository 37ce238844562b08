/*
 * Loads the images of a resource group into an array and releases them again, with slot i standing
 * for member i in both directions, so both calls need the same group and array.
 */
#include <gamekit/group_images.h>

#include <quarrin/dib_obj.h>
#include <quarrin/res_file.h>
#include <telbor/res_key.h>
#include <telbor/scene.h>

int LoadGroupImages(CScene* scene, UINT group, int count, CDibData** images, int room) {
  // LoadResource only checks the group; the members hold the references.
  if (!scene || !scene->LoadResource(group)) return -1;
  const int members = int(scene->GetNumGroupResources(group));
  for (int i = 0; i < count && i < room && i < members; i++) {
    const UINT id = scene->GetIndexedResourceID(group, WORD(i));
    const UINT type = scene->GetTargetType(id);
    // A skipped member leaves its slot as it was. The array must start out null, since
    // FreeGroupImages releases a resource for every slot that is not.
    if (type != RESTYPE_DIB && type != RESTYPE_DIBREF) continue;
    images[i] = static_cast<CDibData*>(static_cast<CDibObj*>(scene->LoadResourcePtr(id)));
  }
  return members;
}

void FreeGroupImages(CScene* scene, UINT group, CDibData** images, int room) {
  for (int i = 0; i < room; i++) {
    if (images[i] && scene && group != RESID_NONE) scene->FreeResource(scene->GetIndexedResourceID(group, WORD(i)));
    images[i] = nullptr;
  }
}
