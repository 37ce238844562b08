/*
 * Turns a level record into the playing field: the cell table, the picture made of tile images,
 * the markers of open destinations and the traffic of the rows. SwitchLevel drops the old picture,
 * settles which destinations are open and calls LoadLevel, which reads the record, sizes the grid,
 * builds it and then fills the rows. That order matters, as the grid needs the size and the tiles,
 * and the rows need the world bounds. Cells, pools and markers live in gDravolet; tile codes, row
 * data and open flags are kept here.
 */
#include "dravolet_level.h"

#include <gamekit/game_scene.h>
#include <gamekit/group_images.h>
#include <gamekit/make_element.h>
#include <gamekit/path_finder.h>
#include <gamekit/player.h>
#include <gamekit/tile_grid.h>
#include <quarrin/dib_obj.h>
#include <quarrin/dib_tile.h>
#include <quarrin/res_file.h>
#include <telbor/element.h>
#include <telbor/scene.h>
#include <telbor/title.h>
#include <telbor/search_path.h>
#include <telbor/sprite.h>

#include <cstring>

#include "crossing_walker.h"
#include "destination_marker.h"
#include "lane_object.h"
#include "row_traffic.h"
#include "walker_spawner.h"
#include "traveller.h"

namespace dl = dravolet_level;

namespace {

constexpr UINT kNoId = ~0u;

// The current player of the game scene, or null.
CGamePlayer* CurrentPlayer() {
  CGameScene* scene = CGameScene::GetGameScene();
  return scene ? static_cast<CGamePlayer*>(scene->GetCurrentPlayer()) : nullptr;
}

// The current player's difficulty (0 to 2) and level (1 without a player).
int Difficulty() {
  CGamePlayer* p = CurrentPlayer();
  const int d = p ? p->GetPropertyValue(p->PLAYERPROP_DIFFICULTY) : 0;
  return d < 0 ? 0 : d > 2 ? 2 : d;
}

int PlayerLevel() {
  CGamePlayer* p = CurrentPlayer();
  return p ? p->GetPropertyValue(p->PLAYERPROP_LEVEL) : 1;
}

// The cell kind and image of a tile code that is not a destination; the
// blocked kind for a code the map does not know.
CTile* KindOf(int code) {
  if (code == TILE_GROUND) return gDravolet.groundTile;
  if (code == TILE_WALKWAY_ROW) return gDravolet.walkwayRowTile;
  if (code >= TILE_LANE_FIRST && code <= TILE_LANE_LAST) return gDravolet.laneTile;
  if (code >= TILE_WALKWAY_FIRST && code <= TILE_WALKWAY_LAST) return gDravolet.walkwayTiles[code - TILE_WALKWAY_FIRST];
  // Two code ranges share the eleven walkway tiles: code 21 gives index 2, as code 10 does.
  if (code >= TILE_WALKWAY_COPY_FIRST && code <= TILE_WALKWAY_COPY_LAST)
    return gDravolet.walkwayTiles[code - TILE_WALKWAY_COPY_FIRST];
  return gDravolet.blockedTile;
}

bool HasRowWalkers(int code) {
  return code == TILE_GROUND || (code >= TILE_WALKWAY_FIRST && code <= TILE_WALKWAY_COPY_LAST);
}

// Only free objects are reached, so this runs before the rows are filled; objects already in play
// keep the box they have.
template <class T>
void ClipFree(TObjectPool<T>* pool, RECT* box) {
  if (!pool) return;
  for (UINT i = 0; i < pool->GetFreeCount(); i++)
    if (T* obj = pool->GetFree(i)) static_cast<CDrawObj*>(obj)->SetClipBox(box);
}

}  // namespace

CDravoletLevel::CDravoletLevel() : CScrollView(MSG_SCROLL_FOLLOW) {
  tileMap = kNoId;
  imageCount = 0;
  std::memset(tiles, 0, sizeof tiles);
  std::memset(rowInfo, 0, sizeof rowInfo);
  cellCount = 0;
  for (CDibData*& image : images) image = nullptr;
  levelElement = nullptr;
  background = nullptr;
  currentLevel = kNoId;
  for (BOOL& o : open) o = FALSE;
  if (pScene && pScene->GetRoot()) levelElement = MakeElement(new CElement(pScene->GetRoot(), 0, 0));
  LoadTileImages();
}

CDravoletLevel::~CDravoletLevel() {
  // The sprite goes before the picture it draws, and the picture before the tile images it was
  // made from.
  delete levelElement;  // the background with it
  levelElement = nullptr;
  background = nullptr;
  FreeTileMap();
  FreeImages();
  if (gDravolet.map.scrollView == this) gDravolet.map.scrollView = nullptr;
}

void CDravoletLevel::FreeTileMap() {
  if (tileMap != kNoId && pScene) pScene->FreeResource(tileMap);
  tileMap = kNoId;
}

void CDravoletLevel::FreeImages() {
  FreeGroupImages(pScene, kTileGroup, images, kMaxImages);
  imageCount = 0;
}

BOOL CDravoletLevel::LoadTileImages() {
  if (!pScene) return FALSE;
  FreeImages();
  imageCount = LoadGroupImages(pScene, kTileGroup, kMaxImages, images, kMaxImages);
  if (imageCount <= 0) {
    imageCount = 0;
    return FALSE;
  }
  return TRUE;
}

BYTE* CDravoletLevel::GetTiles(int* count) {
  if (count) *count = cellCount;
  return tiles;
}

const dl::DRAVOLETROW& CDravoletLevel::GetRowInfo(int row) const {
  static const dl::DRAVOLETROW none = {0, 0, 0, 0};
  return row >= 0 && row < dl::kMaxRows ? rowInfo[row] : none;
}

BOOL CDravoletLevel::IsOpen(int destination) const {
  return destination >= 0 && destination < kTravellers ? open[destination] : FALSE;
}

int CDravoletLevel::GetOpenCount() const {
  int n = 0;
  for (BOOL o : open) n += o ? 1 : 0;
  return n;
}

int CDravoletLevel::DeliveriesNeeded(int level) {
  // Level 10 gives 9 / 10 + 1 = 1, level 11 gives 2, and level 31 would give 4 but is held at 3.
  // The cap also keeps the count below the five destinations, which the draw in SwitchLevel relies
  // on.
  const int n = (level - 1) / 10 + 1;
  return n < 1 ? 1 : n > 3 ? 3 : n;
}

void CDravoletLevel::SetViewBox(const DRAVOLETVIEW* view) {
  if (!view) return;
  viewRect = view->box;
  step = POINT{view->stepX, view->stepY};
  if (pScene) pScene->SetScrollBox(&viewRect);
  SetEdgeZone(&view->edge);
}

BOOL CDravoletLevel::SwitchLevel(UINT resId) {
  if (!levelElement) return FALSE;
  levelElement->DeleteChildren();
  background = nullptr;
  FreeTileMap();
  // A replayed level keeps its open destinations, unless they are not as
  // many as the deliveries it needs.
  const int needed = DeliveriesNeeded(PlayerLevel());
  if (resId != currentLevel || GetOpenCount() != needed) {
    // The id is remembered before loading, so another try at the same level after a failed load
    // keeps the destinations drawn here.
    currentLevel = resId;
    for (BOOL& o : open) o = FALSE;
    for (int k = 0; k < needed; k++) {
      // A taken destination passes the draw on to the next one, wrapping from 4 to 0: with 3 and 4
      // open, a draw of 3 opens 0. At most three of the five are drawn, so the search ends.
      int b = Random(0, kTravellers - 1);
      while (open[b]) b = (b + 1) % kTravellers;
      open[b] = TRUE;
    }
  }
  return LoadLevel(resId);
}

BOOL CDravoletLevel::LoadLevel(UINT resId) {
  if (!pScene || !levelElement) return FALSE;
  for (CTraveller* t : gDravolet.travellers)
    if (t) Subscribe(static_cast<CServerConnector*>(t), TRUE);
  // The whole record is read and checked before the map changes.
  dl::DRAVOLETLEVEL level;
  if (ReadDravoletLevel(pScene, resId, &level) != dl::Refusal::kNone) return FALSE;
  if (!SetGridSize(level.cols, level.rows)) return FALSE;
  // A level loaded over another (without SwitchLevel) replaces its picture.
  levelElement->DeleteChildren();
  background = nullptr;
  FreeTileMap();
  const int rows = level.rows;
  std::memcpy(tiles, level.tiles, sizeof tiles);
  for (int r = 0; r < dl::kMaxRows; r++) rowInfo[r] = r < rows ? level.rowInfo[r] : dl::DRAVOLETROW{0, 0, 0, 0};
  if (!BuildGrid()) return FALSE;
  background = MakeElement(
      new CEDrawSprite(levelElement, kNoId, 0, 0, kBackgroundLevel, 0, EF_SCROLLABLE, tileMap));
  if (!background) return FALSE;
  POINT start;
  CellToWorld(dl::StartCol(level.cols), dl::StartRow(rows), &start);
  ScrollTo(int(start.x), int(start.y));
  RECT world = gDravolet.map.bounds;
  ClipFree(gDravolet.laneTraffic, &world);
  ClipFree(gDravolet.crossingWalkers, &world);
  ClipFree(gDravolet.rowWalkers, &world);
  SetUpRows();
  StartRowTraffic(gDravolet.laneTraffic);
  StartRowTraffic(gDravolet.rowWalkers);
  return TRUE;
}

void CDravoletLevel::SetUpRows() {
  TILEMAP& map = gDravolet.map;
  const int d = Difficulty();
  // Walkway rows are paired with the one before: at rows 3, 5 and 7 the spawners get the pairs 3,
  // 5 and 5, 7. A lane row between them breaks the chain, while other rows leave it intact.
  int prev = -1;  // the last walker row, -1 for none since the last lane
  for (int r = 0; r < map.height && r < dl::kMaxRows; r++) {
    // The code in the first column decides for the whole row.
    const int code = tiles[r * map.width];
    dl::DRAVOLETROW& row = rowInfo[r];
    if (HasRowWalkers(code)) {
      // Higher difficulty gives a higher speed, 2, 3 or 4, and a wider pattern range, from 23 to
      // 24 up to 21 to 24. These values replace those of the record.
      row.speed = 2 + d;
      row.pattern = Random(23 - d, 24);
      row.direction = Random(0, 1);
      row.phase = dl::kRandomPhase;
      SpawnRowTraffic(r, &map.bounds, map.tileWidth, map.tileHeight, gDravolet.rowWalkers, row.direction, row.speed,
                      row.pattern, &row.phase);
    } else if (code == TILE_WALKWAY_ROW) {
      if (prev != -1 && gDravolet.timerParent) {
        if (CWalkerSpawner* s = MakeElement(new CWalkerSpawner(gDravolet.timerParent, prev, r))) s->Arm();
      }
      prev = r;
    } else if (dl::IsLaneCode(code)) {
      // Lanes lose 2 or 1 on the lower difficulties but stop at 0: a record speed of 5 becomes 3,
      // 4 or 5, and 1 becomes 0, 0 or 1. LoadLevel copies rowInfo afresh each time, so the
      // reductions do not add up over replays.
      if (d == 0)
        row.speed = row.speed < 2 ? 0 : row.speed - 2;
      else if (d == 1)
        row.speed = row.speed < 1 ? 0 : row.speed - 1;
      SpawnRowTraffic(r, &map.bounds, map.tileWidth, map.tileHeight, gDravolet.laneTraffic, row.direction, row.speed,
                      row.pattern, &row.phase);
      prev = -1;
    }
  }
}

BOOL CDravoletLevel::SetGridSize(int cols, int rows) {
  // Checked before anything changes: a size the map cannot hold leaves the
  // block as it was.
  if (cols <= 0 || rows <= 0 || rows > dl::kMaxRows || cols * rows > dl::kMaxCells) return FALSE;
  TILEMAP& map = gDravolet.map;
  if (map.tileWidth <= 0 || map.tileHeight <= 0) return FALSE;
  map.cells = gDravolet.cells;
  map.scrollView = this;
  map.pathFinder = gDravolet.pathFinder;
  pTileMap = &map;
  // cellCount is 0 in a new level map, so its first load goes through the full setup even when the
  // shared map already has this size.
  if (cols == map.width && rows == map.height && cellCount == cols * rows) return TRUE;
  TileMapSetSize(&map, cols, rows, map.tileWidth, map.tileHeight);
  if (map.pathFinder) map.pathFinder->SetGrid(cols, rows, 4);
  SetWorldRect(&map.bounds);
  cellCount = cols * rows;
  return TRUE;
}

BOOL CDravoletLevel::BuildGrid() {
  TILEMAP& map = gDravolet.map;
  if (!pScene || map.width <= 0 || map.height <= 0 || map.cells != gDravolet.cells) return FALSE;
  ScrollTo(0, 0);
  CDibTile* picture = NewTileGrid(map.width, map.height, map.tileWidth, map.tileHeight).release();
  if (!picture) return FALSE;
  // The whole table is cleared, not just the new grid, so that no cell past the end of a smaller
  // level keeps a tile of the last one.
  for (MAPCELL& c : gDravolet.cells) c = MAPCELL{nullptr, nullptr};
  // Every marker hidden first: only the open destinations of this level show.
  for (CDestinationMarker* m : gDravolet.markers)
    if (m) m->Show(FALSE);
  const int n = map.width * map.height;
  int house = 0;  // destination cells met so far
  for (int i = 0; i < n; i++) {
    const int code = tiles[i];
    int image = code;
    CTile* kind = nullptr;
    if (dl::HouseOf(code) >= 0) {
      image = code + 1;
      // Destinations are numbered in reading order, not by their code: the first house cell met
      // uses open[0] and markers[0] even if its code is 34.
      const int k = house++;
      CDestinationMarker* m = k < kTravellers ? gDravolet.markers[k] : nullptr;
      if (k < kTravellers && open[k] && m) {
        kind = m->GetTile();
        m->Place(i % map.width, i / map.width);
      } else {
        kind = gDravolet.blockedTile;
      }
    } else {
      kind = KindOf(code);
    }
    gDravolet.cells[i].tile = kind;
    // A code without a loaded image leaves its cell of the picture unset and is no failure; only a
    // refused SetDib is.
    if (image < kMaxImages && images[image] && !picture->SetDib(images[image], UINT(i))) {
      delete picture;
      return FALSE;
    }
  }
  if (gDravolet.rowWalkers) gDravolet.rowWalkers->ShuffleFree();
  if (gDravolet.crossingWalkers) gDravolet.crossingWalkers->ShuffleFree();
  if (gDravolet.laneTraffic) gDravolet.laneTraffic->ShuffleFree();
  // The picture belongs to this method until the scene accepts it; from then on FreeTileMap
  // releases it through its id.
  tileMap = pScene->AddResource(picture);
  if (tileMap == kNoId) {
    delete picture;
    return FALSE;
  }
  return TRUE;
}
