// The board: the level's records, its cells and tile layer, the placing of
// the figures and board objects, the items left and the exit's reveal, the
// level's start and end, the carriers' blinking.
#include "merrivane_level.h"

#include <gamekit/game_scene.h>
#include <gamekit/game_sound.h>
#include <gamekit/group_images.h>
#include <gamekit/level_member.h>
#include <gamekit/make_element.h>
#include <gamekit/script_array.h>
#include <gamekit/tile_grid.h>
#include <quarrin/dib_obj.h>
#include <quarrin/dib_tile.h>
#include <quarrin/res_file.h>
#include <telbor/element.h>
#include <telbor/scene.h>
#include <telbor/search_path.h>
#include <telbor/sprite.h>
#include <telbor/timer.h>
#include <telbor/title.h>

#include <cstring>
#include <string>

#include "collectible.h"
#include "enemy.h"
#include "hide_spot.h"
#include "hole.h"
#include "merrivane_controller.h"
#include "runner.h"
#include "spawn_point.h"

namespace ml = merrivane_level;

namespace {

// Marks a resource id as "none"; 0 is not used for this.
constexpr UINT kNoId = ~0u;
constexpr int kBackgroundLevel = int(0x80000000u);
constexpr UINT kBlinkTimerFlags = 8;
// What a reveal keeps of a cell's flags: an item or an enemy standing there.
constexpr DWORD kRevealKeeps = CELL_ITEM | CELL_ENEMY;

}  // namespace

// A type outside the table reads as entry 0, so a stray cell byte cannot index past the end.
const MERRIVANETILETYPE& TileType(int type) { return ml::kTileTypes[type >= 0 && type < ml::kTypeCount ? type : 0]; }

// The second modulo brings negative indices back into 0 to 5: -1 gives -1 + 6 = 5, style 16, while
// 7 gives 1, style 12.
int BrickStyleOf(int mapIndex) {
  static constexpr int kStyles[6] = {2, 12, 13, 14, 15, 16};
  return kStyles[((mapIndex % 6) + 6) % 6];
}

CMerrivaneLevel::CMerrivaneLevel()
    : CScrollView2(MSG_SCROLL_FOLLOW, LimitAxes::X),
      width(0),
      height(0),
      backgroundId(kNoId),
      tileGroup(kNoId),
      tileCount(0),
      cellBytes(nullptr),
      cellByteCount(0),
      cells(nullptr),
      images{},
      tileLayerId(kNoId),
      tileLayer(nullptr),
      elementGroup(nullptr),
      tileLayerSprite(nullptr),
      runnerPlaced(FALSE),
      enemiesPlaced(0),
      itemsLeft(0),
      enemyStartPos{},
      enemyStartCell{},
      running(FALSE),
      routeBytes(nullptr),
      pathFinder(nullptr),
      lastSpawnPoint(-1),
      spotCount(0),
      spots{},
      hideSpotsPlaced(0),
      blinkOn(FALSE),
      blinkPhase(0),
      blinkTimer(nullptr),
      itemsPlaced(0),
      brickStyle(2),
      following(FALSE) {
  // Cell 0 is a real cell, so -1 has to stand for "no start cell".
  for (int& c : enemyStartCell) c = -1;
  CElement* root = pScene ? pScene->GetRoot() : nullptr;
  // Without a scene root the group and the timer stay null, which is why later uses test both
  // pointers.
  if (!root) return;
  elementGroup = MakeElement(new CElement(root, 0, 0));
  blinkTimer = MakeElement(new CETimer(root, int(CMD_BLINK_TICK), 0, kBlinkTimerFlags, 0));
}

// The element group, the blink timer and the scene's resources go with the
// scene.
CMerrivaneLevel::~CMerrivaneLevel() {
  if (following && gWorld.runner) Subscribe(gWorld.runner, FALSE);
  delete[] cellBytes;
  delete[] cells;
  FreePaths();
}

// ---- the level ----

BOOL CMerrivaneLevel::LoadLevel(UINT mapId, UINT spotId, int w, int h, int count, UINT group, UINT background,
                                DWORD* timeLimit) {
  // Both records whole first: a level the reader refuses places nothing.
  ml::MERRIVANELEVEL level;
  ml::MERRIVANESPOT read[ml::kMaxSpots];
  int readCount = 0;
  ml::REFUSAL why;
  if (!ReadMerrivaneLevel(pScene, mapId, spotId, GroupMemberOf(pScene, kLevelGroup, mapId), &level, read, &readCount, &why)) {
    DebugOutText("Merrivane: level refused: " + ml::DescribeRefusal(why) + "\n");
    return FALSE;
  }
  // The old sprites go before the background and tile layer they draw can be freed below;
  // tileLayerSprite pointed at one of them, so it is cleared too.
  if (elementGroup) elementGroup->DeleteChildren();
  tileLayerSprite = nullptr;
  ResetObjects();
  // The tile group must be set up before the layer and the placing, because it sets the tile size
  // both use. A failure from here on leaves the board already emptied of the previous level.
  if (!SetUpGrid(w, h) || !SetUpBackground(background) || !SetUpTileGroup(group, count)) return FALSE;
  if (timeLimit) *timeLimit = level.timeLimit;
  const int n = width * height;
  // The count is capped at the board size, but the copy takes the full n bytes: a record counting
  // 280 cells on a 20 x 15 board reports 280 while 300 bytes are copied.
  cellByteCount = level.cellCount < n ? level.cellCount : n;
  std::memcpy(cellBytes, level.cells, size_t(n));
  if (!BuildTileLayer()) return FALSE;
  if (backgroundId != kNoId && elementGroup &&
      !MakeElement(new CEDrawSprite(elementGroup, kNoId, 0, 0, kBackgroundLevel, 0, EF_SCROLLABLE, backgroundId)))
    return FALSE;
  tileLayerSprite = elementGroup ? MakeElement(new CEDrawSprite(elementGroup, kNoId, 0, 0, 0, 0, EF_SCROLLABLE, tileLayerId)) : nullptr;
  if (!tileLayerSprite) return FALSE;
  // Entries past readCount keep cell -1, so they cannot pass for spots of the previous level.
  for (ml::MERRIVANESPOT& s : spots) s = ml::MERRIVANESPOT{-1, -1, -1, -1, -1};
  spotCount = readCount;
  for (int i = 0; i < readCount; i++) spots[i] = read[i];
  // Placing follows BuildTileLayer, which assigns the flags of the whole grid afresh and would
  // wipe the bits set for placed objects.
  PlaceObjects();
  return SetUpPaths();
}

// Takes the previous level's objects off the board without deleting them, since they are reused
// from the world table. The counters return to zero because PlaceObjects uses them as the next
// free index.
void CMerrivaneLevel::ResetObjects() {
  if (following && gWorld.runner) Subscribe(gWorld.runner, FALSE);
  following = FALSE;
  if (gWorld.runner) gWorld.runner->Remove();
  for (CEnemy* e : gWorld.enemies)
    if (e) e->Remove();
  for (CSpawnPoint* s : gWorld.spawnPoints)
    if (s) s->Reset();
  for (CHideSpot* s : gWorld.hideSpots)
    if (s) s->Reset();
  for (CCollectible* c : gWorld.items)
    if (c) c->Reset();
  if (gWorld.scoreBonus) gWorld.scoreBonus->Reset();
  if (gWorld.speedBonus) gWorld.speedBonus->Reset();
  for (CHole* hole : gWorld.holes)
    if (hole) hole->Stop();
  runnerPlaced = FALSE;
  enemiesPlaced = 0;
  itemsPlaced = 0;
  itemsLeft = 0;
  hideSpotsPlaced = 0;
  running = FALSE;
  lastSpawnPoint = -1;
  for (int i = 0; i < kMaxEnemies; i++) {
    enemyStartCell[i] = -1;
    enemyStartPos[i] = POINT{0, 0};
  }
}

BOOL CMerrivaneLevel::SetUpGrid(int w, int h) {
  // The level records hold 20 cells a row and the board's tables 300 cells.
  if (w <= 0 || h <= 0 || w != ml::kCols || h > ml::kRows) return FALSE;
  const int n = w * h;
  // The arrays are kept when the size is unchanged and are just cleared below. Otherwise both are
  // replaced together, and width and height change after both allocations succeed, so the size
  // matches the arrays.
  if (!cells || w != width || h != height) {
    delete[] cellBytes;
    delete[] cells;
    cellBytes = new (std::nothrow) BYTE[size_t(n)];
    cells = new (std::nothrow) MERRIVANECELL[size_t(n)];
    if (!cellBytes || !cells) {
      delete[] cellBytes;
      delete[] cells;
      cellBytes = nullptr;
      cells = nullptr;
      // A size of 0 x 0 makes the range tests of the cell accessors reject whatever cell they are
      // given.
      width = height = 0;
      return FALSE;
    }
    width = w;
    height = h;
  }
  std::memset(cellBytes, 0, size_t(n));
  std::memset(cells, 0, sizeof(MERRIVANECELL) * size_t(n));
  cellByteCount = 0;
  return TRUE;
}

// Keeps a background that is already loaded. The old one is freed before the new one loads, so
// after a failed load backgroundId is kNoId and the next call tries again. An id of kNoId means a
// level without a background and succeeds.
BOOL CMerrivaneLevel::SetUpBackground(UINT id) {
  if (id == backgroundId) return TRUE;
  FreeBackground();
  if (id == kNoId) return TRUE;
  if (!pScene || !pScene->LoadResource(id)) return FALSE;
  backgroundId = id;
  return TRUE;
}

void CMerrivaneLevel::FreeBackground() {
  if (backgroundId != kNoId && pScene) pScene->FreeResource(backgroundId);
  backgroundId = kNoId;
}

BOOL CMerrivaneLevel::SetUpTileGroup(UINT group, int count) {
  if (group == kNoId || count <= 0) return FALSE;
  // The same group and count keep the loaded images and the tile metrics they set.
  if (group == tileGroup && count == tileCount) return TRUE;
  FreeTileGroup();
  const int members = LoadGroupImages(pScene, group, count, images, kMaxImages);
  if (members < 0) return FALSE;
  tileGroup = group;
  tileCount = count;
  // The tile size comes from member 1, so the group needs at least two members; otherwise, or with
  // an empty size, the current metrics stay.
  if (members > 1) {
    SIZE size = {0, 0};
    pScene->GetDibSize(pScene->GetIndexedResourceID(group, 1), size);
    if (size.cx > 0 && size.cy > 0) SetTileMetrics(int(size.cx), int(size.cy));
  }
  return TRUE;
}

void CMerrivaneLevel::FreeTileGroup() {
  FreeGroupImages(pScene, tileGroup, images, kMaxImages);
  tileGroup = kNoId;
  tileCount = 0;
}

// The scene owns the layer once it is added as a resource, so it is freed by its id and the plain
// pointer is just dropped.
void CMerrivaneLevel::FreeTileLayer() {
  if (tileLayerId != kNoId && pScene) pScene->FreeResource(tileLayerId);
  tileLayerId = kNoId;
  tileLayer = nullptr;
}

// A type marked rowLower has its picture one row down in the layer: on a board 20 wide, cell 45
// uses index 65. From the bottom row this runs past the grid (285 gives 305 of 300), so callers
// must check the result.
int CMerrivaneLevel::LayerIndex(int cell) const {
  const int type = cellBytes[cell];
  return TileType(type).rowLower ? cell + width : cell;
}

// Fills the cell records and the tile pictures together from cellBytes. Everything in a record is
// derived here, so changes made to flags or kinds during play are lost when it runs again.
BOOL CMerrivaneLevel::BuildTileLayer() {
  FreeTileLayer();
  if (!pScene) return FALSE;
  CDibTile* layer = NewTileGrid(width, height, gWorld.tileWidth, gWorld.tileHeight).release();
  if (!layer) return FALSE;
  const int n = width * height;
  for (int i = 0; i < n; i++) {
    const int type = cellBytes[i];
    const MERRIVANETILETYPE& t = TileType(type);
    MERRIVANECELL& c = cells[i];
    // A hidden tile passes for an empty cell, with kind 0 and the flags of type 0, until
    // RevealCell gives it its own. Types above TILE_EXIT_ROPE also get kind 0 but keep their own
    // flags.
    c.kind = DWORD(!t.hidden && type <= ml::TILE_EXIT_ROPE ? type : 0);
    c.flags = t.hidden ? TileType(0).flags : t.flags;
    c.col = WORD(i % width);
    c.row = WORD(i / width);
    // Neighbours follow the direction order up, right, down, left, with -1 at the board's edge. On
    // a 20 x 15 board, cell 19 gets -1, -1, 39 and 18.
    c.neighbour[0] = short(c.row > 0 ? i - width : -1);
    c.neighbour[1] = short(c.col < width - 1 ? i + 1 : -1);
    c.neighbour[2] = short(c.row < height - 1 ? i + width : -1);
    c.neighbour[3] = short(c.col > 0 ? i - 1 : -1);
    if (type == 0 || !t.drawn || t.hidden) continue;
    const int at = LayerIndex(i);
    if (at < n && GetTileImage(type)) layer->SetDib(GetTileImage(type), UINT(at));
  }
  tileLayerId = pScene->AddResource(layer);
  if (tileLayerId == kNoId) {
    // The scene did not take the layer, so it still belongs to this method.
    delete layer;
    return FALSE;
  }
  tileLayer = layer;
  return TRUE;
}

// Walks the cells in rising order and gives the next free object of the matching kind to each
// object tile. Tiles beyond an object array's size are ignored, as are runner tiles after the
// first.
void CMerrivaneLevel::PlaceObjects() {
  UINT stillCount = 0;
  QUEUEMSG** still = CCollectible::StillScript(&stillCount);
  const int n = width * height;
  for (int i = 0; i < n; i++) {
    const POINT at = CellCentre(i);
    switch (cellBytes[i]) {
      case ml::TILE_ITEM:
        if (itemsPlaced >= kMaxItems) break;
        if (CCollectible* item = gWorld.items[itemsPlaced]) item->PlaceItem(i, at.x, at.y, still, stillCount);
        itemsLeft = ++itemsPlaced;
        break;
      case ml::TILE_RUNNER:
        if (runnerPlaced) break;
        runnerPlaced = TRUE;
        if (CRunner* runner = gWorld.runner) {
          // Placing sets both speed operands to the runner's step time.
          runner->PlaceAt(i, at.x, at.y, still, stillCount);
          // The view follows the runner when the frame and world widths differ. The following flag
          // records the subscription so that it can be undone later.
          if (gWorld.frameWidth != gWorld.worldWidth) {
            Subscribe(runner, TRUE);
            following = TRUE;
          }
        }
        break;
      case ml::TILE_ENEMY: {
        if (enemiesPlaced >= kMaxEnemies) break;
        // The same index ties together the start cell, the spawn point and the enemy. The enemy
        // itself is not placed here: its spawn point holds the request, with the enemy's waiting
        // script, until StartLevel releases it.
        const int e = enemiesPlaced++;
        enemyStartPos[e] = at;
        enemyStartCell[e] = i;
        CSpawnPoint* spawn = gWorld.spawnPoints[e];
        CEnemy* enemy = gWorld.enemies[e];
        if (spawn) {
          const SCRIPTREF idle = CSpawnPoint::IdleScript();
          spawn->Place(i, at.x, at.y, CELL_SPAWN_POINT, idle.script, idle.count);
          CScriptArray* wait = enemy ? enemy->GetScript(ActorAnim::Wait) : nullptr;
          spawn->SetRequest(e, i, at.x, at.y, wait ? wait->GetScript() : nullptr, wait ? wait->GetCount() : 0);
        }
        if (enemy) enemy->SetHome(spawn);
        break;
      }
      case ml::TILE_HIDE_SPOT:
      case ml::TILE_HIDE_REFUSING:
        if (hideSpotsPlaced >= kMaxHideSpots) break;
        if (CHideSpot* spot = gWorld.hideSpots[hideSpotsPlaced])
          spot->Place(i, at.x, at.y, CELL_HIDE_SPOT, cellBytes[i] == ml::TILE_HIDE_REFUSING);
        hideSpotsPlaced++;
        break;
      default:
        break;
    }
  }
  // The score bonus stores its spot in lastRandomSpot, so the tested draws for the speed bonus
  // avoid that spot.
  PlaceAtRandomSpot(gWorld.scoreBonus);
  PlaceAtRandomSpot(gWorld.speedBonus);
}

void CMerrivaneLevel::GetSize(int* w, int* h) const {
  if (w) *w = width;
  if (h) *h = height;
}

// Sets running first, as EndLevel does nothing without it, then releases the spawn points that
// hold a request from PlaceObjects.
void CMerrivaneLevel::StartLevel() {
  running = TRUE;
  for (CSpawnPoint* s : gWorld.spawnPoints)
    if (s && s->IsPending()) s->Release();
  if (gWorld.runner) gWorld.runner->OnDisplay();
}

void CMerrivaneLevel::EndLevel(BOOL won) {
  if (!running) return;
  if (won) PlayGameSound(kSoundExit);
  // The runner's messages stop before the scene ends play; clearing following keeps ResetObjects
  // and the destructor from unsubscribing a second time.
  if (following && gWorld.runner) Subscribe(gWorld.runner, FALSE);
  following = FALSE;
  // Blinking off whoever still carries: their drawings shown again.
  if (blinkOn) {
    blinkOn = FALSE;
    if (blinkTimer) blinkTimer->Set(0, 0);
    for (CEnemy* e : gWorld.enemies)
      if (e && e->IsCarrying()) e->DrawObjShow(TRUE);
  }
  if (CGameScene* scene = CGameScene::GetGameScene()) scene->EndPlay(won);
}

// ---- cells ----

void CMerrivaneLevel::GetCellCentre(int cell, POINT* out) const {
  if (out) *out = CellCentre(cell);
}

// A cell off the board gives 0, which has no enter or leave bits, so it reads as closed in every
// direction.
DWORD CMerrivaneLevel::GetFlags(int cell) const {
  return cells && cell >= 0 && cell < width * height ? cells[cell].flags : 0;
}

void CMerrivaneLevel::SetFlags(int cell, DWORD flags) {
  if (cells && cell >= 0 && cell < width * height) cells[cell].flags = flags;
}

void CMerrivaneLevel::ChangeFlags(int cell, DWORD bits, BOOL set) {
  if (!cells || cell < 0 || cell >= width * height) return;
  if (set)
    cells[cell].flags |= bits;
  else
    cells[cell].flags &= ~bits;
}

// The pointer leads into the live array and goes stale when SetUpGrid replaces the arrays, so it
// should not be kept across levels.
const MERRIVANECELL* CMerrivaneLevel::GetCell(int cell) const {
  return cells && cell >= 0 && cell < width * height ? &cells[cell] : nullptr;
}

const BYTE* CMerrivaneLevel::GetCellBytes(int* count) const {
  if (count) *count = cellByteCount;
  return cellBytes;
}

CDibData* CMerrivaneLevel::GetTileImage(int type) const {
  // Bricks take the member chosen by brickStyle, other types the member of their own number. The
  // layer is given the image when a tile is set, so a changed style does not alter tiles already
  // set.
  const int member = type == ml::TILE_BRICK ? brickStyle : type;
  return member >= 0 && member < kMaxImages ? images[member] : nullptr;
}

// Hiding a tile empties its place in the layer but leaves cellBytes alone, so a later call with
// show TRUE brings back the same picture. Flags are not touched; callers change them separately.
void CMerrivaneLevel::SetTileImage(int cell, BOOL show, BOOL redraw) {
  if (!tileLayer || !cellBytes || cell < 0 || cell >= width * height) return;
  const int at = LayerIndex(cell);
  if (at >= width * height) return;
  tileLayer->SetDib(show ? GetTileImage(cellBytes[cell]) : nullptr, UINT(at));
  if (redraw) RedrawCell(cell);
}

// The tile pictures show in their own cell (a rope's, placed a row lower in
// the layer, is drawn a tile up), so a cell's repaint covers its picture.
void CMerrivaneLevel::RedrawCell(int cell) {
  if (!pScene || cell < 0 || cell >= width * height) return;
  POINT c = CellCentre(cell);
  WorldToView(&c);
  const int hw = gWorld.tileWidth / 2, hh = gWorld.tileHeight / 2;
  const RECT r = {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
  pScene->Display(r);
}

// ---- items ----

void CMerrivaneLevel::OnItemTaken(BOOL taken) {
  if (!taken) return;
  // With three items the first two calls leave 2 and 1 and return; the third reaches 0 and goes on
  // to reveal the hidden tiles.
  if (--itemsLeft >= 1) return;
  if (gWorld.controller) gWorld.controller->ShowExitSignal();
  PlayGameSound(kSoundLastItem);
  const int n = width * height;
  for (int i = 0; i < n; i++)
    if (TileType(cellBytes[i]).hidden) RevealCell(i);
}

void CMerrivaneLevel::RevealCell(int cell) {
  const int type = cellBytes[cell];
  SetTileImage(cell, TRUE, TRUE);
  MERRIVANECELL& c = cells[cell];
  c.kind = DWORD(type);
  // The tile's own flags replace those of the empty cell, while the item and enemy bits stay,
  // since they describe what is in the cell now.
  c.flags = TileType(type).flags | (c.flags & kRevealKeeps);
}

// Clears the cell's item bit once nothing there can be taken. An item carried by an enemy is not
// counted, even if its cell number still matches.
void CMerrivaneLevel::ClearItemFlag(int cell, const CCollectible* leaving) {
  if (cell == -1) return;
  auto carried = [](const CCollectible* item) {
    for (CEnemy* e : gWorld.enemies)
      if (e && e->IsCarrying() && e->GetItem() == item) return true;
    return false;
  };
  int takeable = 0;
  for (CCollectible* item : gWorld.items)
    if (item && item != leaving && item->GetCell() == cell && !carried(item)) takeable++;
  for (CCollectible* bonus : {gWorld.scoreBonus, gWorld.speedBonus})
    if (bonus && bonus != leaving && bonus->GetCell() == cell) takeable++;
  // Without the leaving item the caller is among the takeable ones.
  if (takeable > (leaving ? 0 : 1)) return;
  ChangeFlags(cell, CELL_ITEM, FALSE);
}

void CMerrivaneLevel::PlaceAtRandomSpot(CCollectible* item) {
  if (!item || spotCount <= 0) return;
  auto draw = [this] { return spotCount == 1 ? 0 : Random(0, spotCount - 1); };
  int pick = -1;
  // Up to ten draws look for a spot that differs from the last one used, has a cell and holds no
  // item. If the one spot there is was also the last used, all ten fail and the draw below accepts
  // it.
  for (int tries = 0; tries < 10 && pick < 0; tries++) {
    const int i = draw();
    const int cell = spots[i].cell;
    if (i != gWorld.lastRandomSpot && cell != -1 && !(GetFlags(cell) & CELL_ITEM)) pick = i;
  }
  if (pick < 0) {
    // The eleventh draw untested; one without a cell takes the first spot
    // with one, and with none the item stays off the level.
    pick = draw();
    if (spots[pick].cell == -1) {
      pick = -1;
      for (int i = 0; i < spotCount && pick < 0; i++)
        if (spots[i].cell != -1) pick = i;
    }
    if (pick < 0) return;
  }
  // Stored just when an item is really placed, so a call that finds no usable spot leaves the
  // earlier choice in force.
  gWorld.lastRandomSpot = pick;
  const int cell = spots[pick].cell;
  const POINT at = CellCentre(cell);
  item->PlaceForBonus(cell, at.x, at.y);
}

// ---- blinking ----

void CMerrivaneLevel::SetBlink(BOOL on) {
  if (on) {
    // A second carrier must not restart the timer or the phase, or the blinking would jump.
    if (blinkOn) return;
    blinkOn = TRUE;
    // Phase 1 means the drawings are showing, so the first tick hides them.
    blinkPhase = 1;
    if (blinkTimer) blinkTimer->Set(kBlinkOnPeriod, TIMER_ENDLESS);
    return;
  }
  // One timer serves all carriers, so it runs on while another enemy still carries. An enemy must
  // have given up its item before it asks for the blinking to stop, or it counts itself here.
  for (CEnemy* e : gWorld.enemies)
    if (e && e->IsCarrying()) return;
  blinkOn = FALSE;
  if (blinkTimer) blinkTimer->Set(0, 0);
}

void CMerrivaneLevel::OnBlinkTick() {
  if (!blinkOn) {
    if (blinkTimer) blinkTimer->Set(0, 0);
    return;
  }
  // Starting from phase 1, the first tick hides the carriers and sets phase 0; the second shows
  // them and sets phase 1 again.
  const BOOL show = blinkPhase == 0;
  blinkPhase = show ? 1 : 0;
  for (CEnemy* e : gWorld.enemies)
    // The drawing only (not the sprite's Show, which stops the script): the
    // enemy keeps moving while it blinks.
    if (e && e->IsAlive() && e->IsCarrying()) e->DrawObjShow(show);
  // The timer is set again at each tick because the shown and hidden phases have their own
  // periods.
  if (blinkTimer) blinkTimer->Set(show ? kBlinkOnPeriod : kBlinkOffPeriod, TIMER_ENDLESS);
}

// ---- state ----

const ml::MERRIVANESPOT* CMerrivaneLevel::GetSpot(int index) const {
  return index >= 0 && index < spotCount ? &spots[index] : nullptr;
}

int CMerrivaneLevel::GetEnemyStartCell(int i) const { return i >= 0 && i < kMaxEnemies ? enemyStartCell[i] : -1; }

// The fallback (0, 0) is also the world's centre, so use GetEnemyStartCell, which gives -1, to
// tell whether an enemy has a start.
POINT CMerrivaneLevel::GetEnemyStartPos(int i) const {
  return i >= 0 && i < kMaxEnemies ? enemyStartPos[i] : POINT{0, 0};
}
