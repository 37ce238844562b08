/*
 * Turns a level record into the map in play and decides which actors may enter its floor and
 * desk-side cells. LoadLevel clears the old picture; ReadLevel then checks the record, sizes the
 * map, fills the buffers and lets BuildCells make the cells and the two bitmaps, which two sprites
 * show. The game block is the shared state: its tile map points at this object's cell array, its
 * pools give the pieces, and its burning count rises with the first fires. Tile images have to be
 * loaded first, because codes are checked against the image counts.
 */
#include "nubrane_level.h"

#include <gamekit/make_element.h>
#include <gamekit/object_pool.h>
#include <gamekit/path_finder.h>
#include <gamekit/tile_actor.h>
#include <gamekit/tile_grid.h>
#include <quarrin/dib_obj.h>
#include <quarrin/dib_tile.h>
#include <telbor/element.h>
#include <telbor/scene.h>
#include <telbor/search_path.h>
#include <telbor/sprite.h>
#include <telbor/title.h>

#include <cstring>
#include <memory>

#include "decoration.h"
#include "furniture.h"
#include "hero.h"
#include "nubrane_game.h"
#include "pickups.h"


namespace nl = nubrane_level;

namespace {

// Marks an id slot that holds nothing; FreeLayers tests for it, so a layer that was not registered
// is not released.
constexpr UINT kNoId = ~0u;

// The hero as the map's actor and as the server the view follows.
CTileActor* HeroActor() { return gNubrane.hero; }
CServerConnector* HeroServer() { return gNubrane.hero; }

bool IsHero(CTileActor* actor) { return actor && actor->IsKind(ACTOR_KIND_HERO); }

// The cell index of a view position on the present map.
int CellOfView(const POINT* view) {
  // The -1 can equal no real cell index, so a comparison with a cell simply fails when there is no
  // map.
  if (!pTileMap || !view) return -1;
  POINT p = *view;
  if (pTileMap->scrollView) pTileMap->scrollView->ViewToWorld(&p);
  int c = 0, r = 0;
  WorldToCell(p.x, p.y, &c, &r);
  // Cells are numbered row by row: on a map 20 cells wide, column 3 of row 2 is cell 43.
  return r * pTileMap->width + c;
}

// What a tile type places, and the pool it takes from.
enum class Piece { None, Cooler, Extinguisher, Medikit, AutoShoot, Desk, Cabinet, Basket, Decoration, Count };

// Floors, walls and the solid type give None just as unassigned codes such as 100 do, so callers
// sort those types out before asking.
Piece PieceOf(int type) {
  if (type == TILE_TYPE_COOLER) return Piece::Cooler;
  if (type == TILE_TYPE_EXTINGUISHER) return Piece::Extinguisher;
  if (type == TILE_TYPE_MEDIKIT) return Piece::Medikit;
  if (type == TILE_TYPE_AUTOSHOOT) return Piece::AutoShoot;
  if (type >= TILE_TYPE_DESK_FIRST && type <= TILE_TYPE_DESK_LAST) return Piece::Desk;
  if (type >= TILE_TYPE_CABINET_FIRST && type <= TILE_TYPE_CABINET_LAST) return Piece::Cabinet;
  if (type >= TILE_TYPE_BASKET_FIRST && type <= TILE_TYPE_BASKET_LAST) return Piece::Basket;
  if (type >= TILE_TYPE_DECORATION_FIRST && type <= TILE_TYPE_DECORATION_LAST) return Piece::Decoration;
  return Piece::None;
}

// A null result covers both a kind without a pool and a pool not yet made; callers treat either as
// nothing to take.
CObjectPool* PoolOf(Piece p) {
  switch (p) {
    case Piece::Cooler: return gNubrane.coolers;
    case Piece::Extinguisher: return gNubrane.extinguishers;
    case Piece::Medikit: return gNubrane.medikits;
    case Piece::AutoShoot: return gNubrane.autoShoots;
    case Piece::Desk: return gNubrane.desks;
    case Piece::Cabinet: return gNubrane.cabinets;
    case Piece::Basket: return gNubrane.baskets;
    case Piece::Decoration: return gNubrane.decorations;
    default: return nullptr;
  }
}

const char16_t* FailedToGet(Piece p) {
  switch (p) {
    case Piece::Cooler: return u"Failed to get Water Cooler";
    case Piece::Extinguisher: return u"Failed to get Extinguisher";
    case Piece::Medikit: return u"Failed to get Medikit";
    case Piece::AutoShoot: return u"Failed to get AutoShoot";
    case Piece::Desk: return u"Failed to get Desk";
    case Piece::Cabinet: return u"Failed to get File Cabinet";
    case Piece::Basket: return u"Failed to get Waste Basket";
    default: return u"Failed to get Object";
  }
}

bool IsFloorType(int type) { return type == TILE_TYPE_FLOOR || type == TILE_TYPE_FLOOR_ALT || type == TILE_TYPE_HERO; }
bool IsWallType(int type) { return type >= TILE_TYPE_WALL_FIRST && type <= TILE_TYPE_WALL_LAST; }

}  // namespace

// ---- the shared cell behaviours ----

BOOL CFloorTile::CanEnter(CTileActor* actor, int query, int cell, int, int) {
  if (query == TILE_QUERY_APPROACH) return TRUE;
  if (query != TILE_QUERY_WALK) return FALSE;
  if (IsHero(actor)) return TRUE;
  // A missing cell, an empty one and the actor's own cell all let it in; otherwise the occupant
  // decides.
  MAPCELL* c = GetMapCellAt(cell);
  if (!c || !c->occupant || c->occupant == actor) return TRUE;
  return c->occupant->CanShareCell(actor);
}

BOOL CDeskSideTile::CanEnter(CTileActor* actor, int query, int cell, int fromCell, int reserved) {
  // Other queries get the floor's answer, so a desk side says no to TILE_QUERY_BURNING and does
  // not itself count as a burning neighbour in the loop below.
  if (query != TILE_QUERY_WALK) return CFloorTile::CanEnter(actor, query, cell, fromCell, reserved);
  if (!IsHero(actor)) return TRUE;
  // The width divides just below, so a map without one is turned away first.
  if (!pTileMap || pTileMap->width <= 0) return FALSE;
  const int col = cell % pTileMap->width, row = cell / pTileMap->width;
  for (int dir = DIR_UP; dir <= DIR_LEFT; dir++) {
    int dc = 0, dr = 0;
    GetDirectionOffset(dir, &dc, &dr);
    // A cell at the map's edge has neighbours outside it, hence the test of n before its tile is
    // used.
    MAPCELL* n = GetMapCell(col + dc, row + dr);
    // The neighbour's own tile answers whether it burns; it is given its own index as the cell and
    // this cell as the origin.
    if (n && n->tile && n->tile->CanEnter(actor, TILE_QUERY_BURNING, (row + dr) * pTileMap->width + col + dc, cell, 0))
      return TRUE;
  }
  CDrawObj* target = actor->GetTargetObject();
  // The target's position is in view coordinates, so it goes through the present scroll before it
  // is compared with the cell.
  return target && CellOfView(target->GetPosition()) == cell;
}

// ---- the level map ----

CNubraneLevel* CNubraneLevel::Create() {
  CNubraneLevel* level = new (std::nothrow) CNubraneLevel;
  // A constructor cannot return failure, so the valid flag carries it and a half-made map is
  // deleted here.
  if (level && !level->IsValid()) {
    delete level;
    level = nullptr;
  }
  return level;
}

CNubraneLevel::CNubraneLevel() : CScrollView(MSG_SCROLL_FOLLOW) {
  valid = FALSE;
  wallLayerId = floorLayerId = kNoId;
  wallLayer = floorLayer = nullptr;
  wallCount = floorCount = 0;
  // The slots must be empty before LoadTileImages runs, because it starts with FreeImages, which
  // releases whatever they name.
  for (int i = 0; i < kMaxImages; i++) {
    wallIds[i] = floorIds[i] = kNoId;
    wallImages[i] = floorImages[i] = nullptr;
  }
  width = height = 0;
  std::memset(floorData, 0, sizeof floorData);
  std::memset(tileCodes, 0, sizeof tileCodes);
  floorBytes = tileBytes = 0;
  std::memset(cells, 0, sizeof cells);
  levelElement = nullptr;
  wallSprite = floorSprite = nullptr;
  if (pScene && pScene->GetRoot())
    levelElement = MakeElement(new CElement(pScene->GetRoot(), 0, 0));
  // Without a level element the images are not even tried.
  valid = levelElement && LoadTileImages();
}

CNubraneLevel::~CNubraneLevel() {
  // The link to the hero goes with the connectors (the hero may be gone).
  delete levelElement;  // the layer sprites with it
  levelElement = nullptr;
  wallSprite = floorSprite = nullptr;
  // The layers go only after the element's sprites, which were made with the layers' ids.
  FreeLayers();
  FreeImages();
  // The tile map is detached only while it still points at this object's cells; a map that has
  // since been given other cells is left alone.
  if (pTileMap && pTileMap->cells == cells) {
    pTileMap->cells = nullptr;
    pTileMap->width = pTileMap->height = 0;
    pTileMap->scrollView = nullptr;
  }
}

void CNubraneLevel::FreeImages() {
  for (int i = 0; i < kMaxImages; i++) {
    // Each slot with an image gives back one load by its id. The slots are emptied afterwards, so
    // a second call releases nothing.
    if (wallImages[i] && pScene) pScene->FreeResource(wallIds[i]);
    if (floorImages[i] && pScene) pScene->FreeResource(floorIds[i]);
    wallImages[i] = floorImages[i] = nullptr;
    wallIds[i] = floorIds[i] = kNoId;
  }
  wallCount = floorCount = 0;
}

void CNubraneLevel::FreeLayers() {
  if (pScene) {
    if (wallLayerId != kNoId) pScene->FreeResource(wallLayerId);
    if (floorLayerId != kNoId) pScene->FreeResource(floorLayerId);
  }
  wallLayerId = floorLayerId = kNoId;
  wallLayer = floorLayer = nullptr;
}

BOOL CNubraneLevel::LoadTileImages() {
  if (!pScene) return FALSE;
  // A repeated call first gives back the earlier images, so no id is held twice.
  FreeImages();
  const UINT groups[2] = {kWallGroup, kFloorGroup};
  UINT* ids[2] = {wallIds, floorIds};
  CDibData** images[2] = {wallImages, floorImages};
  int* counts[2] = {&wallCount, &floorCount};
  for (int g = 0; g < 2; g++) {
    if (!pScene->LoadResource(groups[g])) return FALSE;
    const UINT n = pScene->GetNumGroupResources(groups[g]);
    if (n == 0) return FALSE;
    int loaded = 0;
    for (UINT i = 0; i < n && i < UINT(kMaxImages); i++) {
      const UINT id = pScene->GetIndexedResourceID(groups[g], WORD(i));
      const UINT type = pScene->GetTargetType(id);
      // The type is checked before the casts, which verify nothing themselves. Stopping at the
      // first misfit keeps the images in slots 0 to count - 1 without gaps, and CheckCells relies
      // on that when it compares an index with the count alone.
      if (type != RESTYPE_DIB && type != RESTYPE_DIBREF) break;
      CDibData* dib = static_cast<CDibData*>(static_cast<CDibObj*>(pScene->LoadResourcePtr(id)));
      if (!dib) break;
      ids[g][i] = id;
      images[g][i] = dib;
      loaded++;
    }
    // The images are counted up to the first one that is not there.
    *counts[g] = loaded;
    // Wall images already loaded stay when the floor group fails; the destructor or the next call
    // releases them.
    if (loaded == 0) return FALSE;
  }
  return TRUE;
}

void CNubraneLevel::Refuse(const char16_t* text) {
  if (pTitle) pTitle->MsgBox(text, 0);
}

void CNubraneLevel::TileSize(int* w, int* h) const {
  *w = gNubrane.tileWidth;
  *h = gNubrane.tileHeight;
  // The block's measures win when both are positive. Otherwise a sub-tile of 16 x 12 gives a cell
  // of 32 x 24, and a missing scene gives 0 x 0, which SetSize refuses.
  if (*w > 0 && *h > 0) return;
  SIZE s = {0, 0};
  if (pScene) pScene->GetDibSize(kFloorSubTile, s);
  *w = 2 * int(s.cx);
  *h = 2 * int(s.cy);
}

WORD CNubraneLevel::GetTileCode(int cell) const {
  // An index outside the map reads as 0, the same value as a plain floor code.
  return cell >= 0 && cell < width * height ? tileCodes[cell] : 0;
}

BYTE CNubraneLevel::GetFloorByte(int i) const {
  return i >= 0 && UINT(i) < floorBytes ? floorData[i] : 0;
}

BOOL CNubraneLevel::LoadLevel(UINT resId) {
  if (!levelElement) return FALSE;
  // The sprites must go before the layers they were made with. This happens before the new record
  // is looked at, so a refused record leaves no layer on show.
  levelElement->DeleteChildren();
  wallSprite = floorSprite = nullptr;
  FreeLayers();
  return ReadLevel(resId);
}

BOOL CNubraneLevel::ReadLevel(UINT resId) {
  if (!pScene || !levelElement) return FALSE;
  if (HeroServer()) Subscribe(HeroServer(), TRUE);
  const BYTE* rec = nullptr;
  UINT size = 0;
  // A resource of another type is not loaded; rec stays null and size 0 for the tests below.
  if (pScene->GetTargetType(resId) == RESTYPE_DATA) {
    rec = static_cast<const BYTE*>(pScene->LoadResourcePtr(resId));
    size = rec ? pScene->GetResourceSize(resId) : 0;
  }
  int w = 0, h = 0;
  BOOL ok = TRUE;
  // The order matters: the measures are read, then held to the limits, and only then used to work
  // out how long the record must be.
  if (!nl::ReadSize(rec, size, &w, &h)) {
    Refuse(u"Level record too short");
    ok = FALSE;
  } else if (!nl::IsValidSize(w, h)) {
    Refuse(u"Bad level size");
    ok = FALSE;
  } else if (size < nl::RecordSize(w, h)) {
    Refuse(u"Level record too short");
    ok = FALSE;
  }
  // The whole record is checked before the map changes: a refused level
  // leaves the map as it was and takes nothing from the pools.
  const int n = ok ? w * h : 0;
  WORD codes[nl::kMaxCells];
  // After a refusal n is 0, so nothing is read from the record.
  for (int i = 0; i < n; i++) codes[i] = nl::ReadTileCode(rec, i);
  const BYTE* floor = ok ? rec + nl::FloorOffset(w, h) : nullptr;
  // SetSize comes last because it alters the map; a failed check stops before it.
  ok = ok && CheckCells(codes, floor, n) && SetSize(w, h);
  if (ok) {
    // The copy has to follow SetSize, which zeroes both buffers.
    std::memcpy(tileCodes, codes, sizeof(WORD) * size_t(n));
    std::memcpy(floorData, floor, nl::kFloorPerCell * size_t(n));
  }
  // The floor pointer leads into the record, so the release waits until both copies are made; it
  // also happens on refusal.
  if (rec) pScene->FreeResource(resId);
  if (!ok || !BuildCells()) return FALSE;
  // The sprites can be made only now, since BuildCells registers the layers and sets their ids. As
  // children of the level element they are deleted with the next LoadLevel.
  wallSprite = MakeElement(new CEDrawSprite(levelElement, kNoId, 0, 0, kWallLevel, 0, EF_SCROLLABLE, wallLayerId));
  floorSprite = MakeElement(new CEDrawSprite(levelElement, kNoId, 0, 0, kFloorLevel, 0, EF_SCROLLABLE, floorLayerId));
  return wallSprite && floorSprite;
}

BOOL CNubraneLevel::CheckCells(const WORD* codes, const BYTE* floor, int n) {
  // Counts how many of each kind the level asks for; nothing is taken from a pool here.
  int taken[int(Piece::Count)] = {};
  for (int i = 0; i < n; i++) {
    const int type = nl::TileType(codes[i]);
    if (IsFloorType(type) || type == TILE_TYPE_SOLID) continue;
    if (IsWallType(type)) {
      // Wall type 5 uses image 4, so at least 5 wall images must be loaded.
      if (type - TILE_TYPE_WALL_FIRST >= wallCount) {
        Refuse(u"Unknown tile image");
        return FALSE;
      }
      continue;
    }
    const Piece p = PieceOf(type);
    if (p == Piece::None) {
      Refuse(u"Unknown tile type");
      return FALSE;
    }
    CObjectPool* pool = PoolOf(p);
    // The piece at hand is counted before the comparison: with 10 coolers free the tenth passes
    // and the eleventh, 11 > 10, is refused.
    if (!pool || UINT(++taken[int(p)]) > pool->GetFreeCount()) {
      Refuse(FailedToGet(p));
      return FALSE;
    }
  }
  // Every floor byte is an image index, four to a cell, and must lie below the number loaded;
  // BuildCells uses it without another test.
  for (size_t i = 0; i < nl::kFloorPerCell * size_t(n); i++) {
    if (floor[i] >= floorCount) {
      Refuse(u"Unknown tile image");
      return FALSE;
    }
  }
  return TRUE;
}

BOOL CNubraneLevel::SetSize(int w, int h) {
  if (!nl::IsValidSize(w, h)) return FALSE;
  // With the size unchanged and the map still on these cells, the grid, bounds and byte counts
  // remain right. The cells keep their old contents until BuildCells resets them.
  if (w == width && h == height && pTileMap == &gNubrane.map && gNubrane.map.cells == cells) {
    std::memset(floorData, 0, sizeof floorData);
    std::memset(tileCodes, 0, sizeof tileCodes);
    return TRUE;
  }
  int tw = 0, th = 0;
  TileSize(&tw, &th);
  if (tw <= 0 || th <= 0) return FALSE;
  pTileMap = &gNubrane.map;
  // A cell's index depends on the map's width, so the old contents mean nothing under a new size.
  std::memset(cells, 0, sizeof cells);
  gNubrane.map.cells = cells;
  gNubrane.map.scrollView = this;
  gNubrane.map.pathFinder = gNubrane.pathFinder;
  TileMapSetSize(&gNubrane.map, w, h, tw, th);
  // A game without a path finder is accepted; one that cannot take the grid fails the sizing.
  if (gNubrane.pathFinder && !gNubrane.pathFinder->SetGrid(w, h, 8)) return FALSE;
  SetWorldRect(&gNubrane.map.bounds);
  width = w;
  height = h;
  std::memset(floorData, 0, sizeof floorData);
  std::memset(tileCodes, 0, sizeof tileCodes);
  // A map of 20 x 15 has 300 cells, hence 600 bytes of tile codes and 1200 floor bytes.
  tileBytes = UINT(nl::kTileCodeSize) * UINT(w * h);
  floorBytes = UINT(nl::kFloorPerCell) * UINT(w * h);
  return TRUE;
}

// The cells in index order: each gets its behaviour (the shared floor, desk
// side or wall, or the placed piece's own tile), walls their picture in the
// wall layer, pieces come from their pools and are placed, the hero's start
// takes the hero; then every floor byte its sub-tile. Of the furniture
// placed, the first {4, 7, 10} by difficulty in shuffled order start burning,
// each big by the difficulty's chance. The two layers are registered last.
BOOL CNubraneLevel::BuildCells() {
  // SetSize must have attached these cells to the game block's map first.
  if (!pScene || width <= 0 || height <= 0 || gNubrane.map.cells != cells) return FALSE;
  const int n = width * height;
  // A map built from buffers filled otherwise is checked as a record is.
  if (!CheckCells(tileCodes, floorData, n)) return FALSE;

  ScrollTo(0, 0);
  const int tw = gNubrane.map.tileWidth, th = gNubrane.map.tileHeight;
  // The floor layer has a sub-tile grid: twice the cells, half their size.
  std::unique_ptr<CDibTile> wallGrid = NewTileGrid(width, height, tw, th);
  // Both grids cover the same pixels: 20 x 15 cells of 32 x 24 become 40 x 30 sub-tiles of 16 x
  // 12.
  std::unique_ptr<CDibTile> floorGrid = NewTileGrid(2 * width, 2 * height, tw / 2, th / 2);
  if (!wallGrid || !floorGrid) return FALSE;
  // From here the bitmaps are held by plain pointers, so each way out must delete those not yet
  // registered as resources.
  CDibTile* walls = wallGrid.release();
  CDibTile* floors = floorGrid.release();

  for (int i = 0; i < n; i++) cells[i] = MAPCELL{nullptr, nullptr};
  CObjectPool furniture(100);
  gNubrane.map.player = HeroActor();

  BOOL ok = TRUE;
  for (int i = 0; i < n && ok; i++) {
    const int col = i % width, row = i / width;
    const int type = nl::TileType(tileCodes[i]);
    const int param = nl::TileParam(tileCodes[i]);
    MAPCELL& cell = cells[i];
    if (IsFloorType(type)) {
      cell.tile = gNubrane.floorTile;
      if (type == TILE_TYPE_HERO && HeroActor()) {
        // One start: a later one wins, as the hero can stand in one cell.
        for (int j = 0; j < i; j++)
          if (cells[j].occupant == HeroActor()) cells[j].occupant = nullptr;
        // The hero is the cell's occupant, not its tile, so the start cell goes on behaving as
        // floor.
        cell.occupant = HeroActor();
      }
      continue;
    }
    if (type == TILE_TYPE_SOLID) {
      // Solid cells block like walls but put no picture in the wall layer.
      cell.tile = gNubrane.wallTile;
      continue;
    }
    if (IsWallType(type)) {
      cell.tile = gNubrane.wallTile;
      ok = walls->SetDib(wallImages[type - TILE_TYPE_WALL_FIRST], UINT(i));
      continue;
    }
    const Piece p = PieceOf(type);
    // CheckCells has already counted the pools; the result is still tested, as a null object would
    // be used below.
    void* obj = PoolOf(p) ? PoolOf(p)->Take() : nullptr;
    if (!obj) {
      Refuse(FailedToGet(p));
      ok = FALSE;
      break;
    }
    switch (p) {
      case Piece::Cooler:
      case Piece::Extinguisher:
      case Piece::Medikit:
      case Piece::AutoShoot: {
        // A void pointer must go back to its exact class before it is raised to CTileObject,
        // because a cast straight from void* makes no adjustment for the base's place in the
        // object.
        CTileObject* o = p == Piece::Cooler ? static_cast<CTileObject*>(static_cast<CWaterCooler*>(obj))
                         : p == Piece::Extinguisher ? static_cast<CTileObject*>(static_cast<CExtinguisher*>(obj))
                         : p == Piece::Medikit ? static_cast<CTileObject*>(static_cast<CMedikit*>(obj))
                                               : static_cast<CTileObject*>(static_cast<CAutoShoot*>(obj));
        cell.tile = o;
        ok = o->PlaceAt(col, row);
        break;
      }
      case Piece::Decoration: {
        CDecoration* d = static_cast<CDecoration*>(obj);
        cell.tile = d;
        // Type 145 is kind 3. Place gives no result here, so a decoration cannot stop the build.
        d->Place(col, row, param, type - TILE_TYPE_DECORATION_FIRST);
        break;
      }
      case Piece::Desk: {
        CDesk* d = static_cast<CDesk*>(obj);
        cell.tile = d;
        d->SetVariant(type - TILE_TYPE_DESK_FIRST);
        // The desk is stored as a CFurniture pointer because the first fires cast what they take
        // straight back to that type.
        ok = d->PlaceOnCell(col, row, param, 0) && furniture.AddFree(static_cast<CFurniture*>(d));
        // The chair sides: before the desk in index order they stay marked,
        // after it their own codes set them again. Only a floor cell takes
        // the mark: a wall or a piece beside a desk keeps its own behaviour.
        auto chairSide = [this](int j) {
          if (IsFloorType(nl::TileType(tileCodes[j]))) cells[j].tile = gNubrane.deskSideTile;
        };
        // On a map 20 wide, a desk in cell 43 with param 1 marks 23 and 63. Cell 63 is reached
        // later and becomes plain floor again, so 23 alone keeps the mark.
        if (param == 1 || param == 3) {
          if (row > 0) chairSide(i - width);
          if (row + 1 < height) chairSide(i + width);
        } else if (param == 0 || param == 2) {
          // The column tests keep the mark in the desk's own row; without them cell 40 would mark
          // cell 39, the end of the row above.
          if (col > 0) chairSide(i - 1);
          if (col + 1 < width) chairSide(i + 1);
        }
        break;
      }
      case Piece::Cabinet: {
        CFileCabinet* c = static_cast<CFileCabinet*>(obj);
        cell.tile = c;
        c->SetVariant(type - TILE_TYPE_CABINET_FIRST);
        ok = c->PlaceOnCell(col, row, param, 0) && furniture.AddFree(static_cast<CFurniture*>(c));
        break;
      }
      case Piece::Basket: {
        CWasteBasket* b = static_cast<CWasteBasket*>(obj);
        cell.tile = b;
        // Both basket types are built alike; no variant is set.
        ok = b->PlaceOnCell(col, row, param, 0) && furniture.AddFree(static_cast<CFurniture*>(b));
        break;
      }
      default:
        cell.tile = gNubrane.floorTile;
        break;
    }
  }
  // Byte i fills sub-tile i, so the floor bytes run row by row across the doubled grid, not cell
  // by cell.
  for (UINT i = 0; ok && i < floorBytes; i++) ok = floors->SetDib(floorImages[floorData[i]], i);

  if (ok) {
    // The first fires.
    const int d = NubraneDifficulty();
    // Shuffling makes the following takes a random choice in which no piece comes up twice.
    furniture.ShuffleFree();
    const int fires = NubraneStartFires(d);
    for (int k = 0; k < fires; k++) {
      void* obj = furniture.Take();
      // A level with less furniture than fires lights all it has.
      if (!obj) break;
      const int r = Random(1, 100);
      // At difficulty 0 a draw of 15 or less gives state 2, a big fire, and 16 or more gives state
      // 1.
      static_cast<CFurniture*>(obj)->SetBurnState(r <= NubraneBigChance(d) ? 2 : 1);
      gNubrane.burning++;
    }
  }
  if (ok) {
    wallLayerId = pScene->AddResource(walls);
    // Neither bitmap is registered at this point, so both are deleted.
    if (wallLayerId == kNoId) {
      delete walls;
      delete floors;
      return FALSE;
    }
    wallLayer = walls;
    floorLayerId = pScene->AddResource(floors);
    // The walls already belong to their registration; FreeLayers releases them by id, and deleting
    // them here would free them twice.
    if (floorLayerId == kNoId) {
      delete floors;
      return FALSE;
    }
    floorLayer = floors;
    return TRUE;
  }
  delete walls;
  delete floors;
  return FALSE;
}

SCROLLSETUP CNubraneLevel::MakeScrollSetup(int windowWidth, int windowHeight, int tileWidth, int tileHeight) {
  SCROLLSETUP s;
  s.width = windowWidth;
  // A 240 x 320 window with 32 x 24 tiles gives a view of 240 x 272, with edge zones of 32 and 24.
  s.height = windowHeight - 2 * tileHeight;
  s.edgeX = tileWidth;
  s.edgeY = tileHeight;
  s.stepX = 4;
  s.stepY = 4;
  return s;
}

void CNubraneLevel::ConfigureView(int windowWidth, int windowHeight) {
  int tw = 0, th = 0;
  // TileSize also works before the block has its measures, by falling back on the floor sub-tile.
  TileSize(&tw, &th);
  const SCROLLSETUP s = MakeScrollSetup(windowWidth, windowHeight, tw, th);
  Configure(&s);
}
