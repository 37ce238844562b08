// The game's files and set-up: the five standard resource keys, the level
// pack's check, and the standard scene's set-up from the game's definition
// (its objects, F3, the pack and the level code).
#include <gamekit/game_scene_ex.h>

#include <gamekit/game_strings.h>
#include <gamekit/game_title.h>
#include <gamekit/level_code.h>

#include <telbor/data_store.h>
#include <telbor/res_key.h>
#include <telbor/title.h>

BOOL CGameSceneEx::SetGameResKeys(LPCWSTR gameFile, LPCWSTR gameFxFile, LPCWSTR levelPackFile, ResKeyOrder order) {
  const auto BindPack = [&]() -> BOOL {
    if (!levelPackFile) return TRUE;
    CGameTitle* title = GetGameTitle();
    return title ? title->SetLevelPackResKey(SCENEKEY_LEVELPACK, levelPackFile)
                 : SetResKey(SCENEKEY_LEVELPACK, levelPackFile, nullptr);
  };
  const BOOL packSecond = order == ResKeyOrder::kPackBeforeSounds;
  if (gameFile && !SetResKey(SCENEKEY_GAME, gameFile, nullptr)) return FALSE;
  if (packSecond && !BindPack()) return FALSE;
  if (gameFxFile && !SetResKey(SCENEKEY_GAMEFX, gameFxFile, nullptr)) return FALSE;
  if (!packSecond && !BindPack()) return FALSE;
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

// ---- the standard scene's set-up ----

BOOL CStandardScene::OnSetupResKeys() {
  const GAMEDEF& def = GetFullDef();
  if (!def.gameFile) return CGameSceneEx::OnSetupResKeys();
  return SetGameResKeys(def.gameFile, def.gameFxFile, def.levelPackFile, def.resKeyOrder);
}

CStandardScene::~CStandardScene() { DeleteObjects(); }

BOOL CStandardScene::CreateObjects() {
  OBJECTSMAKER make = GetFullDef().createObjects;
  if (!make || make(this)) return TRUE;
  DeleteObjects();
  return FALSE;
}

void CStandardScene::DeleteObjects() {
  if (OBJECTSDELETER remove = GetFullDef().deleteObjects) remove(this);
}

void CStandardScene::OnCloseScene() {
  DeleteObjects();
  CGameSceneEx::OnCloseScene();
}

BOOL CStandardScene::OnCreateScene() {
  const GAMEDEF& def = GetFullDef();
  const BOOL objectsFirst = def.objectsOrder == ObjectsOrder::kBeforeFlow;
  if (objectsFirst && !CreateObjects()) return FALSE;
  if (!CGameSceneEx::OnCreateScene()) return FALSE;
  if (!objectsFirst && !CreateObjects()) return FALSE;
  BOOL bindF3 = def.extraLifeKey == ExtraLifeKey::kAlways;
  if (def.extraLifeKey == ExtraLifeKey::kWithFKeys) {
    CDataStore* store = pTitle ? pTitle->GetSystemDataStore() : nullptr;
    bindF3 = store && store->GetDataInt(u"FKeys", 0) != 0;
  }
  if (bindF3) SetAccelCommand(kExtraLifeKey, def.extraLifeCommand, 0, 0);
  // A pack the game cannot play ends the title here.
  return def.levelPackCheck != PackCheck::kOnCreate || CheckLevelPack();
}

void CStandardScene::BeforeSceneStart() {
  // Reported when the intro is over; until the window closes no level is
  // counted, so none loads.
  if (GetFullDef().levelPackCheck == PackCheck::kOnSceneStart) CheckLevelPack();
}

BOOL CStandardScene::CheckLevelPack() {
  const GAMEDEF& def = GetFullDef();
  if (def.levelGroup == 0) return TRUE;
  const BOOL usable = UseLevelPack(def.levelGroup, def.levelCodes);
  playableLevels = usable ? int(GetLevelPackCount()) : 0;
  return usable;
}

void CStandardScene::AfterNewGame() {
  if (GetFullDef().levelCodes) ApplyLevelCode();
}
