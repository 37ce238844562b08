// The game's files: the five standard resource keys, and the level pack's
// check when the game scene opens.
#include <gamekit/game_scene_ex.h>

#include <gamekit/game_strings.h>
#include <gamekit/game_title.h>
#include <gamekit/level_code.h>

#include <telbor/res_key.h>
#include <telbor/title.h>

BOOL CGameSceneEx::SetGameResKeys(LPCWSTR gameFile, LPCWSTR gameFxFile, LPCWSTR levelPackFile) {
  if (gameFile && !SetResKey(SCENEKEY_GAME, gameFile, nullptr)) return FALSE;
  if (gameFxFile && !SetResKey(SCENEKEY_GAMEFX, gameFxFile, nullptr)) return FALSE;
  if (levelPackFile) {
    CGameTitle* title = GetGameTitle();
    const BOOL bound = title ? title->SetLevelPackResKey(SCENEKEY_LEVELPACK, levelPackFile)
                             : SetResKey(SCENEKEY_LEVELPACK, levelPackFile, nullptr);
    if (!bound) return FALSE;
  }
  if (!SetResKey(SCENEKEY_SHARED, kSharedResFile, nullptr)) return FALSE;
  return SetResKey(SCENEKEY_SHAREDFX, kSharedFxResFile, nullptr);
}

BOOL CGameSceneEx::CheckLevel(UINT index, UINT resId) {
  (void)index;
  return resId != kNoResource && GetResourceSize(resId) > 0;
}

BOOL CGameSceneEx::UseLevelPack(UINT group, const UINT* codes) {
  levelPackCount = GetNumGroupResources(group);
  // The first level that cannot be played; an empty pack names level 0.
  BOOL bad = levelPackCount == 0;
  UINT refused = 0;
  for (UINT i = 0; i < levelPackCount && !bad; ++i) {
    if (!CheckLevel(i, GetIndexedResourceID(group, WORD(i)))) {
      bad = TRUE;
      refused = i + 1;
    }
  }
  if (!bad) {
    SetLevelCodes(codes, levelPackCount);
    return TRUE;
  }
  SetLevelCodes(codes, 0);
  ReportBadLevel(group, refused);
  return FALSE;
}

void CGameSceneEx::ReportBadLevel(UINT group, UINT level) {
  // The file is the one the pack's key is bound to (the title's choice).
  LPCWSTR file = u"";
  if (CResKeyMap* keys = GetResKeyMap()) {
    if (CResKey* key = keys->GetKey(BYTE(group >> 24))) file = key->GetPath();
  }
  if (pTitle) pTitle->OnError(IDS_BAD_LEVEL_PACK, level, reinterpret_cast<LPARAM>(file), FALSE);
}
