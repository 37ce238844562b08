#include "dravolet_level.h"

#include <gamekit/game_def.h>
#include <gamekit/make_element.h>
#include <gamekit/path_finder.h>
#include <quarrin/dib_tile.h>
#include <telbor/element.h>
#include <telbor/scene.h>
#include <telbor/title.h>
#include <telbor/sprite.h>

#include <cstdlib>
#include <cstring>

#include "destination_marker.h"
#include "dravolet_player.h"
#include "traveller.h"

namespace dl = dravolet_level;

namespace {

int RandomIn(int lo, int hi) { return lo + std::rand() % (hi - lo + 1); }

int CurrentLevel() {
  CDravoletPlayer* p = gDravolet.player;
  return p ? p->GetPropertyValue(p->PLAYERPROP_LEVEL) : 1;
}

}  // namespace

CDravoletLevel::CDravoletLevel() : CScrollView(MSG_SCROLL_FOLLOW) {
  if (!pScene) return;
  levelElement = MakeElement(new CElement(pScene->GetRoot(), 0, 0));
  const UINT n = pScene->GetNumGroupResources(kTileGroup);
  for (UINT k = 0; k < n && k < UINT(TILE_CODE_COUNT); k++)
    images[k] = pScene->LoadResourcePtr(pScene->GetIndexedResourceID(kTileGroup, WORD(k)));
}

CDravoletLevel::~CDravoletLevel() {
  FreeGrid();
  if (pScene) {
    for (int k = 0; k < TILE_CODE_COUNT; k++)
      if (images[k]) pScene->FreeResource(pScene->GetIndexedResourceID(kTileGroup, WORD(k)));
  }
  if (pTileMap && pTileMap->scrollView == this) pTileMap->scrollView = nullptr;
}

void CDravoletLevel::SetViewBox(const DRAVOLETVIEW* view) {
  if (!view) return;
  SCROLLSETUP s;
  s.width = view->box.right - view->box.left;
  s.height = view->box.bottom - view->box.top;
  s.edgeX = view->edge.x;
  s.edgeY = view->edge.y;
  s.stepX = view->stepX;
  s.stepY = view->stepY;
  Configure(&s);
  viewRect = view->box;
  POINT half = view->edge;
  SetEdgeZone(&half);
}

BYTE* CDravoletLevel::GetTiles(int* count) {
  if (count) *count = cellCount;
  return tiles;
}

void CDravoletLevel::FreeGrid() {
  if (levelElement) levelElement->DeleteChildren();
  if (tileMap != kNoResource && pScene) pScene->FreeResource(tileMap);
  tileMap = kNoResource;
}

BOOL CDravoletLevel::SwitchLevel(UINT resId) {
  if (!levelElement) return FALSE;
  FreeGrid();
  const int level = CurrentLevel();
  const int n = level < 1 ? 1 : ((level - 1) / 10 + 1 > 3 ? 3 : (level - 1) / 10 + 1);
  int shown = 0;
  for (BOOL f : open) shown += f ? 1 : 0;
  if (resId != currentLevel || shown != n) {
    currentLevel = resId;
    for (BOOL& f : open) f = FALSE;
    for (int i = 0; i < n; i++) {
      int b = RandomIn(0, kTravellers - 1);
      while (open[b]) b = (b + 1) % kTravellers;
      open[b] = TRUE;
    }
  }
  return LoadLevel(resId);
}

BOOL CDravoletLevel::LoadLevel(UINT resId) {
  for (CTraveller* t : gDravolet.travellers)
    if (t) Subscribe(t, TRUE);
  dl::DRAVOLETLEVEL level;
  if (ReadDravoletLevel(pScene, resId, &level) != dl::Refusal::kNone) return FALSE;
  TILEMAP& map = gDravolet.map;
  TileMapSetSize(&map, level.cols, level.rows, map.tileWidth, map.tileHeight);
  map.scrollView = this;
  map.pathFinder = gDravolet.pathFinder;
  if (gDravolet.pathFinder) gDravolet.pathFinder->SetGrid(level.cols, level.rows, 4);
  SetWorldRect(&map.bounds);
  cellCount = level.cols * level.rows;
  std::memcpy(tiles, level.tiles, sizeof tiles);
  if (!BuildGrid()) return FALSE;
  CEDrawSprite* background =
      MakeElement(new CEDrawSprite(levelElement, kNoResource, 0, 0, 100, 0, EF_SCROLLABLE, tileMap));
  if (!background) return FALSE;
  POINT start;
  CellToWorld(dl::StartCol(level.cols), dl::StartRow(level.rows), &start);
  ScrollTo(start.x, start.y);
  return TRUE;
}

BOOL CDravoletLevel::BuildGrid() {
  ScrollTo(0, 0);
  TILEMAP& map = gDravolet.map;
  CDibTile* picture = new CDibTile;
  DIBTILEHDR h;
  h.cols = uint16_t(map.width);
  h.rows = uint16_t(map.height);
  h.tileWidth = uint16_t(map.tileWidth);
  h.tileHeight = uint16_t(map.tileHeight);
  h.x = 0;
  h.y = 0;
  if (!picture || !picture->Init(&h)) {
    delete picture;
    return FALSE;
  }
  for (int i = 0; i < dl::kMaxCells; i++) gDravolet.cells[i] = MAPCELL{nullptr, nullptr};
  for (CDestinationMarker* m : gDravolet.markers)
    if (m) m->Show(FALSE);
  for (int i = 0; i < cellCount; i++) {
    const int code = tiles[i];
    int image = code;
    CTile* tile = gDravolet.blockedTile;
    if (code == TILE_GROUND) tile = gDravolet.groundTile;
    else if (code == TILE_WALKWAY_ROW) tile = gDravolet.walkwayRowTile;
    else if (dl::IsLaneCode(code)) tile = gDravolet.laneTile;
    else if (code >= TILE_WALKWAY_FIRST && code <= TILE_WALKWAY_LAST) tile = gDravolet.walkwayTiles[code - TILE_WALKWAY_FIRST];
    else if (code >= TILE_WALKWAY_COPY_FIRST && code <= TILE_WALKWAY_COPY_LAST)
      tile = gDravolet.walkwayTiles[code - TILE_WALKWAY_COPY_FIRST];
    const int house = dl::HouseOf(code);
    if (house >= 0) {
      image = code + 1;
      CDestinationMarker* m = gDravolet.markers[house];
      if (open[house] && m) {
        tile = m->GetTile();
        m->Place(i % map.width, i / map.width);
      }
    }
    gDravolet.cells[i].tile = tile;
    if (image < TILE_CODE_COUNT && images[image]) picture->SetDib(static_cast<CDibData*>(images[image]), UINT(i));
  }
  tileMap = pScene->AddResource(picture);
  if (tileMap == kNoResource) {
    delete picture;
    return FALSE;
  }
  return TRUE;
}
