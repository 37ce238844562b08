/*
 * Finds a resource's index within its group, or -1, and sends text to the debugger.
 */
#include <gamekit/level_member.h>

#include <telbor/scene.h>

int GroupMemberOf(CScene* scene, UINT group, UINT id) {
  if (!scene) return -1;
  const UINT n = scene->GetNumGroupResources(group);
  for (UINT i = 0; i < n; i++)
    if (scene->GetIndexedResourceID(group, WORD(i)) == id) return int(i);
  return -1;
}

void DebugOutText(const std::string& text) {
  // Widens char by char, which is right for ASCII text only.
  const std::u16string wide(text.begin(), text.end());
  OutputDebugStringW(reinterpret_cast<LPCWSTR>(wide.c_str()));
}
