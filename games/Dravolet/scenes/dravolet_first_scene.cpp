// First program: this scene stands in for the game's scene, which replaces
// it with the game's flow, level controller and pieces.
#include "dravolet_first_scene.h"

#include <gamekit/game_def.h>
#include <gamekit/game_title.h>
#include <gamekit/make_element.h>
#include <quarrin/dib_tile.h>
#include <quarrin/draw_obj.h>
#include <quarrin/res_file.h>
#include <telbor/element.h>
#include <telbor/sprite.h>

#include <cstring>

namespace dl = dravolet_level;

namespace {

// Frames of the sets shown: a traveller standing facing up, a vehicle's first.
constexpr UINT kStandingUp = 12;
constexpr int kMapLevel = 100;
constexpr int kMarkerLevel = 200;
constexpr int kActorLevel = 400;
constexpr int kVehicleLevel = 500;

}  // namespace

CDravoletFirstScene::CDravoletFirstScene() : CScene(u"Dravolet"), mapId(kNoResource), levelElement(nullptr) {
  std::memset(&shown, 0, sizeof shown);
  for (void*& image : images) image = nullptr;
}

// What a scene that failed to open made goes with its tree and its resources.
CDravoletFirstScene::~CDravoletFirstScene() = default;

BOOL CDravoletFirstScene::OnSetupResKeys() {
  CGameTitle* title = GetGameTitle();
  return SetResKey(SCENEKEY_GAME, u"Dravolet.kvd", nullptr) && SetResKey(SCENEKEY_GAMEFX, u"DravoletFX.kvd", nullptr) &&
         title && title->SetLevelPackResKey(SCENEKEY_LEVELPACK, u"Dravolet.LVL") &&
         SetResKey(SCENEKEY_SHARED, kSharedResFile, nullptr) && SetResKey(SCENEKEY_SHAREDFX, kSharedFxResFile, nullptr);
}

BOOL CDravoletFirstScene::OnCreateScene() {
  if (!CScene::OnCreateScene()) return FALSE;
  ClearDravoletGame();
  SetPalette(kPalette);
  SIZE tile = {0, 0};
  GetDibSize(kFirstTileImage, tile);
  if (tile.cx <= 0 || tile.cy <= 0) return FALSE;
  gDravolet.map.tileWidth = int(tile.cx);
  gDravolet.map.tileHeight = int(tile.cy);
  return CheckPack() && BuildMap();
}

void CDravoletFirstScene::OnCloseScene() {
  FreeMap();
  ClearDravoletGame();
  CScene::OnCloseScene();
}

// Every member of the level group through the one reader; the first is kept.
BOOL CDravoletFirstScene::CheckPack() {
  const UINT n = GetNumGroupResources(kLevelGroup);
  gDravolet.levelCount = int(n);
  if (n == 0) return FALSE;
  for (UINT i = 0; i < n; i++)
    if (ReadDravoletLevel(this, GetIndexedResourceID(kLevelGroup, WORD(i)), i == 0 ? &shown : nullptr) !=
        dl::Refusal::kNone)
      return FALSE;
  return TRUE;
}

BOOL CDravoletFirstScene::BuildMap() {
  const int cols = shown.cols, rows = shown.rows;
  TILEMAP& map = gDravolet.map;
  TileMapSetSize(&map, cols, rows, map.tileWidth, map.tileHeight);
  const UINT imageCount = GetNumGroupResources(kTileGroup);
  for (UINT k = 0; k < imageCount && k < UINT(TILE_CODE_COUNT); k++) {
    images[k] = LoadResourcePtr(GetIndexedResourceID(kTileGroup, WORD(k)));
    if (!images[k]) return FALSE;
  }
  CDibTile* picture = new CDibTile;
  DIBTILEHDR h;
  h.cols = uint16_t(cols);
  h.rows = uint16_t(rows);
  h.tileWidth = uint16_t(map.tileWidth);
  h.tileHeight = uint16_t(map.tileHeight);
  h.x = 0;
  h.y = 0;
  if (!picture || !picture->Init(&h)) {
    delete picture;
    return FALSE;
  }
  // A house's door cell shows the house (code + 1); its marker tells it open.
  for (int i = 0; i < cols * rows; i++) {
    const int code = shown.tiles[i];
    const int image = dl::HouseOf(code) >= 0 ? code + 1 : code;
    if (image < TILE_CODE_COUNT && images[image] && !picture->SetDib(static_cast<CDibData*>(images[image]), UINT(i))) {
      delete picture;
      return FALSE;
    }
  }
  mapId = AddResource(picture);
  if (mapId == kNoResource) {
    delete picture;
    return FALSE;
  }
  levelElement = MakeElement(new CElement(GetRoot(), 0, 0));
  if (!levelElement || !MakeElement(new CEDrawSprite(levelElement, kNoResource, 0, 0, kMapLevel, 0, EF_SCROLLABLE, mapId)))
    return FALSE;

  // The markers on their houses, the first traveller on the start, the
  // vehicle below it, and a vehicle of each lane row one tile above its row
  // (their pictures hang a tile below their point).
  BOOL ok = TRUE;
  for (int i = 0; i < cols * rows && ok; i++) {
    const int house = dl::HouseOf(shown.tiles[i]);
    if (house >= 0)
      ok = Show(kFirstMarkerSet + 3 * UINT(house), 0, i % cols, i / cols, 0, kMarkerLevel, FALSE);
  }
  ok = ok && Show(kFirstTravellerSet, kStandingUp, dl::StartCol(cols), dl::StartRow(rows), 0, kActorLevel, FALSE) &&
       Show(kVehicleSet, 0, dl::StartCol(cols), rows - 1, 0, kVehicleLevel, TRUE);
  int lanes = 0;
  for (int r = 0; r < rows && ok; r++) {
    if (!dl::IsLaneCode(shown.tiles[r * cols])) continue;
    const dl::DRAVOLETROW& row = shown.rowInfo[r];
    const int col = (3 + 5 * r) % cols;
    ok = Show(kTrafficSets[lanes++ % 7], 0, col, r, -map.tileHeight, kVehicleLevel, row.direction == 0);
  }
  return ok;
}

BOOL CDravoletFirstScene::Show(UINT set, UINT cell, int col, int row, int yOffset, int level, BOOL mirror) {
  POINT p;
  CellToWorld(col, row, &p);
  CESprite* s = MakeElement(new CESprite(levelElement, set, int(p.x), int(p.y) + yOffset, level, 0, EF_SCROLLABLE, cell));
  if (!s) return FALSE;
  s->SetFlip(mirror ? FLIP_ON : FLIP_OFF, FLIP_OFF);
  return TRUE;
}

void CDravoletFirstScene::FreeMap() {
  if (levelElement) levelElement->DeleteChildren();
  if (mapId != kNoResource) FreeResource(mapId);
  mapId = kNoResource;
  for (int k = 0; k < TILE_CODE_COUNT; k++)
    if (images[k]) FreeResource(GetIndexedResourceID(kTileGroup, WORD(k)));
  for (void*& image : images) image = nullptr;
}

extern "C" __attribute__((visibility("default"))) CScene* CreateScene(LPARAM) { return new CDravoletFirstScene; }
