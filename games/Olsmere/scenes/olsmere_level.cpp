// The building of a level: its records, cells, tile picture and mask, the
// placing of the door, the exit, the elevators and the level objects, the
// overlays of dug holes and built steps, and the level's end.
#include "olsmere_level.h"

#include <gamekit/game_scene.h>
#include <gamekit/game_sound.h>
#include <gamekit/group_images.h>
#include <gamekit/level_member.h>
#include <gamekit/make_element.h>
#include <gamekit/tile_grid.h>
#include <quarrin/dib_obj.h>
#include <quarrin/dib_tile.h>
#include <quarrin/res_file.h>
#include <telbor/element.h>
#include <telbor/scene.h>
#include <telbor/sprite.h>
#include <telbor/title.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "door.h"
#include "elevator.h"
#include "level_object.h"
#include "worker.h"

namespace ol = olsmere_level;

namespace {

constexpr UINT kNoId = ~0u;
// The smallest int, so no other level can lie below the background; the tile picture sits at 0 and
// the overlays at 3.
constexpr int kBackgroundLevel = int(0x80000000u);
constexpr int kOverlayLevel = 3;

// A code outside the table takes entry 0, the empty cell's, so raw bytes from a level record can
// be passed in unchecked.
const ol::TILECODE& CodeInfo(int code) { return ol::kTileCodes[code >= 0 && code < ol::kCodeCount ? code : 0]; }

// What the level knows of each object kind: the block's slots, the cell
// flag, the placed and engage scripts, the result of an engagement.
struct ObjectKind {
  // Points into gOlsmere's own arrays, so each use reads the objects as they are at that moment.
  CLevelObject* const* slots;
  DWORD flag;
  SCRIPTREF (*placed)();
  SCRIPTREF (*engage)();
  int result;
};

// In the order CheckObjects asks them: G, A, B, C, E.
const ObjectKind* ObjectKinds() {
  // The index is a contract: PlaceObjects passes 0 to 4 for G, A, B, C and E, and CheckObjects
  // lines its counts up the same way. Reordering one means reordering all three.
  static const ObjectKind kKinds[5] = {
      {gOlsmere.objectsG, CHazard15::kCellFlag, CHazard15::PlacedScript, CHazard15::EngageScript, CHazard15::kResult},
      {gOlsmere.objectsA, CHazard11::kCellFlag, CHazard11::PlacedScript, CHazard11::EngageScript, CHazard11::kResult},
      {gOlsmere.objectsB, CHazard12::kCellFlag, CHazard12::PlacedScript, CHazard12::EngageScript, CHazard12::kResult},
      {gOlsmere.objectsC, CHazard16::kCellFlag, CHazard16::PlacedScript, CHazard16::EngageScript, CHazard16::kResult},
      {gOlsmere.objectsE, CBonus14::kCellFlag, CBonus14::PlacedScript, CBonus14::EngageScript, CBonus14::kResult},
  };
  return kKinds;
}

}  // namespace

bool ReadOlsmereLevel(CScene* scene, UINT mapId, UINT maskId, int member, ol::OLSMERELEVELDATA* level,
                      ol::OLSMEREMASK* mask, ol::REFUSAL* why) {
  // A resource of another type counts as absent: load then gives null with size 0, and ReadLevel
  // gets to judge that.
  auto present = [scene](UINT id) { return scene && scene->GetTargetType(id) == RESTYPE_DATA; };
  auto load = [&](UINT id) { return present(id) ? static_cast<const BYTE*>(scene->LoadResourcePtr(id)) : nullptr; };
  const BYTE* map = load(mapId);
  const size_t mapSize = map ? scene->GetResourceSize(mapId) : 0;
  const BYTE* bits = load(maskId);
  const size_t maskSize = bits ? scene->GetResourceSize(maskId) : 0;
  const bool ok = ol::ReadLevel(member, map, mapSize, bits, maskSize, level, why);
  // Only an accepted level reaches the mask buffer. Clearing it first leaves zeros behind a record
  // shorter than the buffer.
  if (ok && mask) {
    std::memset(mask->bytes, 0, sizeof(mask->bytes));
    std::memcpy(mask->bytes, bits, maskSize);
    mask->size = maskSize;
  }
  // Both pointers refer to loaded resource data, so they are released only after the parsing and
  // the copy, and only where the load succeeded.
  if (map) scene->FreeResource(mapId);
  if (bits) scene->FreeResource(maskId);
  return ok;
}

COlsmereLevel::COlsmereLevel()
    : CScrollView2(0, LimitAxes::XY),
      cols(0),
      rows(0),
      backgroundId(kNoId),
      imageGroup(kNoId),
      imageCount(0),
      codes(nullptr),
      cellCount(0),
      cells(nullptr),
      images{},
      tileMapId(kNoId),
      levelElement(nullptr),
      tileMapSprite(nullptr),
      overlays{},
      overlayInUse{},
      started(FALSE),
      elevatorCount(0),
      objectCountG(0),
      objectCountA(0),
      objectCountB(0),
      objectCountC(0),
      objectCountE(0),
      mask(nullptr),
      maskRecordSize(0),
      exitRect{},
      doorPos{},
      theme(2) {
  // Without a root there is no parent element and no overlay; the methods that use them test for
  // null.
  CElement* root = pScene ? pScene->GetRoot() : nullptr;
  if (!root) return;
  levelElement = MakeElement(new CElement(root, 0, 0));
  // The overlays hang under the root, not under levelElement, so DeletePictures leaves them alone.
  // They are made once, hidden, and reused by every level.
  for (CEDrawSprite*& overlay : overlays) {
    overlay = MakeElement(new CEDrawSprite(root, kOverlayImages, 0, 0, kOverlayLevel, 0, EF_SCROLLABLE));
    if (overlay) overlay->Show(FALSE);
  }
}

// The elements and the tile picture go with the scene.
COlsmereLevel::~COlsmereLevel() {
  FreeImages();
  delete[] codes;
  delete[] cells;
  delete mask;
}

// ---- the level ----

BOOL COlsmereLevel::Load(UINT mapId, UINT maskId, int newCols, int newRows, int count, UINT group, UINT background,
                         ol::OLSMERELEVEL* header) {
  // Both records whole first: a level the reader refuses places nothing.
  ol::OLSMERELEVELDATA level;
  ol::OLSMEREMASK* bits = new (std::nothrow) ol::OLSMEREMASK;
  if (!bits) return FALSE;
  ol::REFUSAL why;
  // Nothing of the current level has been touched yet, so a refusal returns FALSE with that level
  // still standing.
  if (!ReadOlsmereLevel(pScene, mapId, maskId, GroupMemberOf(pScene, kLevelGroup, mapId), &level, bits, &why)) {
    DebugOutText("Olsmere: level refused: " + ol::DescribeRefusal(why) + "\n");
    delete bits;
    return FALSE;
  }
  // From here on the old level is gone, and a later failure returns FALSE with no objects placed.
  // The sprites go first because BuildTilePicture frees the tile picture they show.
  DeletePictures();
  ClearLevel();
  // The order matters: the grid gives the arrays, SetUpImages loads the pictures and sets the tile
  // size, and BuildTilePicture needs both of these and the codes copied in between.
  BOOL ok = SetUpGrid(newCols, newRows);
  if (ok) {
    SetUpBackground(background);
    ok = SetUpImages(group, count);
  }
  if (ok) {
    if (header) *header = level.header;
    std::memcpy(codes, level.codes, size_t(cellCount < ol::kCells ? cellCount : ol::kCells));
    ok = BuildTilePicture();
  }
  if (ok && backgroundId != kNoId && levelElement)
    ok = MakeElement(new CEDrawSprite(levelElement, kNoId, 0, 0, kBackgroundLevel, 0, EF_SCROLLABLE, backgroundId)) !=
         nullptr;
  if (ok) {
    // Made after BuildTilePicture because it needs the new tileMapId. Its parent is levelElement,
    // so the next DeletePictures removes it together with the background.
    tileMapSprite =
        levelElement ? MakeElement(new CEDrawSprite(levelElement, kNoId, 0, 0, 0, 0, EF_SCROLLABLE, tileMapId)) : nullptr;
    ok = tileMapSprite != nullptr;
  }
  if (ok) ok = SetUpMask(bits->bytes, bits->size);
  delete bits;
  if (!ok) return FALSE;
  // Placing comes last: it reads the codes and the tile size, and BuildTilePicture would overwrite
  // any flags that objects had marked on cells.
  PlaceObjects();
  return TRUE;
}

// Deleting the children also deletes the tile sprite, so its pointer must be cleared here.
void COlsmereLevel::DeletePictures() {
  if (levelElement) levelElement->DeleteChildren();
  tileMapSprite = nullptr;
}

// The workers, elevators, door and objects are borrowed from the game block: they are reset for
// reuse, not deleted. Zero counts make PlaceObjects fill the slots from the start again.
void COlsmereLevel::ClearLevel() {
  for (CWorker* w : gOlsmere.workers)
    if (w) w->Reset();
  for (CElevator* e : gOlsmere.elevators)
    if (e) e->Reset();
  for (int i = 0; i < kOverlays; i++) {
    if (overlays[i]) overlays[i]->Show(FALSE);
    overlayInUse[i] = FALSE;
  }
  if (gOlsmere.door) gOlsmere.door->Reset();
  for (CLevelObject* const* kind : {gOlsmere.objectsG, gOlsmere.objectsA, gOlsmere.objectsB, gOlsmere.objectsC,
                                    gOlsmere.objectsE})
    for (int i = 0; i < kMaxObjectsPerKind; i++)
      if (kind[i]) kind[i]->Clear();
  elevatorCount = 0;
  objectCountG = objectCountA = objectCountB = objectCountC = objectCountE = 0;
  // Until the level is marked started again, LevelDone does nothing.
  started = FALSE;
}

BOOL COlsmereLevel::SetUpGrid(int newCols, int newRows) {
  // The level records hold 20 codes a row and at most 300.
  if (newCols <= 0 || newRows <= 0 || newCols * newRows > ol::kCells) return FALSE;
  const int n = newCols * newRows;
  // Arrays of the same shape are kept; any change of columns or rows makes both anew. Either way
  // both are zeroed below, so no code or flag of the last level survives.
  if (!cells || !codes || newCols != cols || newRows != rows) {
    delete[] codes;
    delete[] cells;
    codes = new (std::nothrow) BYTE[size_t(n)];
    cells = new (std::nothrow) OLSMERECELL[size_t(n)];
    if (!codes || !cells) {
      delete[] codes;
      delete[] cells;
      codes = nullptr;
      cells = nullptr;
      // With cellCount at 0 the loops over the cells do nothing, and the null arrays force a new
      // allocation on the next call.
      cols = rows = cellCount = 0;
      return FALSE;
    }
    cols = newCols;
    rows = newRows;
    cellCount = n;
  }
  std::memset(codes, 0, size_t(n));
  std::memset(cells, 0, sizeof(OLSMERECELL) * size_t(n));
  return TRUE;
}

void COlsmereLevel::SetUpBackground(UINT id) {
  // An unchanged background stays loaded from level to level; a different one frees the old
  // resource first.
  if (id == backgroundId) return;
  if (backgroundId != kNoId && pScene) pScene->FreeResource(backgroundId);
  backgroundId = id;
}

BOOL COlsmereLevel::SetUpImages(UINT group, int count) {
  if (group == kNoId || count <= 0) return FALSE;
  // FreeImages resets imageGroup and imageCount, so after a failed load the next call for the same
  // group tries again instead of taking the images as present.
  if (group != imageGroup || count != imageCount) {
    FreeImages();
    if (LoadGroupImages(pScene, group, count, images, kMaxImages) < 0) return FALSE;
    imageGroup = group;
    imageCount = count;
  }
  // Index 1 exists only in a group of two or more members. The size is read even when the images
  // were kept; if it is not positive, the earlier tile size stays in force.
  if (pScene && pScene->GetNumGroupResources(group) > 1) {
    SIZE size = {0, 0};
    pScene->GetDibSize(pScene->GetIndexedResourceID(group, 1), size);
    if (size.cx > 0 && size.cy > 0) SetTileSize(int(size.cx), int(size.cy));
  }
  return TRUE;
}

void COlsmereLevel::FreeImages() {
  FreeGroupImages(pScene, imageGroup, images, kMaxImages);
  if (imageGroup != kNoId && pScene) pScene->FreeResource(imageGroup);
  imageGroup = kNoId;
  imageCount = 0;
}

void COlsmereLevel::FreeTilePicture() {
  if (tileMapId != kNoId && pScene) pScene->FreeResource(tileMapId);
  tileMapId = kNoId;
}

BOOL COlsmereLevel::BuildTilePicture() {
  FreeTilePicture();
  if (!pScene) return FALSE;
  // The picture is a plain pointer from here: AddResource takes it over on success, and the
  // failure branch below must delete it.
  CDibTile* picture = NewTileGrid(cols, rows, gOlsmere.tileWidth, gOlsmere.tileHeight).release();
  if (!picture) return FALSE;
  // Every cell record is filled, the empty cells' too.
  for (int i = 0; i < cellCount; i++) {
    const int code = codes[i];
    const int cls = CodeInfo(code).cls;
    OLSMERECELL& c = cells[i];
    c.cls = cls;
    // Starts again from the class's flags, which drops whatever had been marked on the cell.
    c.flags = int32_t(ol::kClassFlags[cls]);
    c.col = short(i % cols);
    c.row = short(i / cols);
    // The directions are 0 up, 1 right, 2 down and 3 left, with -1 at an edge. In a grid of 20
    // columns and 15 rows, cell 19 gets -1, 39, -1 for up, down and right in turn, and 18 for
    // left.
    c.neighbour[0] = short(c.row > 0 ? i - cols : -1);
    c.neighbour[1] = short(c.col < cols - 1 ? i + 1 : -1);
    c.neighbour[2] = short(c.row < rows - 1 ? i + cols : -1);
    c.neighbour[3] = short(c.col > 0 ? i - 1 : -1);
    // An empty cell has its record by now but puts no image into the picture.
    if (code == 0) continue;
    // A code marked IMAGE_THEME takes the image whose index is in theme, so one code can look
    // different from level to level. An image that is not loaded leaves its place in the picture
    // unset.
    const int image = CodeInfo(code).image == ol::IMAGE_THEME ? theme : CodeInfo(code).image;
    if (CDibData* dib = GetImage(image)) picture->SetDib(dib, UINT(i));
  }
  tileMapId = pScene->AddResource(picture);
  if (tileMapId == kNoId) {
    delete picture;
    return FALSE;
  }
  return TRUE;
}

BOOL COlsmereLevel::SetUpMask(const BYTE* bytes, size_t size) {
  // A record of another size than the last one makes the mask anew; the
  // bytes past a shorter record are cleared either way (the last level's
  // digging and building stay out of this one).
  if (!mask || size != maskRecordSize) {
    // On failure the mask is null and the recorded size 0, so IsFree answers FALSE everywhere and
    // the next call creates the mask again.
    delete mask;
    mask = new (std::nothrow) CBitMask;
    if (!mask || !mask->Create(kMaskWidth, kMaskHeight)) {
      delete mask;
      mask = nullptr;
      maskRecordSize = 0;
      return FALSE;
    }
    maskRecordSize = size;
  }
  const size_t n = size_t(mask->GetSize());
  // Copies no more than the mask holds, so a longer record is cut off and a shorter one is
  // followed by zeros, which IsFree reads as free.
  const size_t copied = size < n ? size : n;
  std::memcpy(mask->GetData(), bytes, copied);
  std::memset(mask->GetData() + copied, 0, n - copied);
  return TRUE;
}

void COlsmereLevel::PlaceObjects() {
  for (int i = 0; i < cellCount; i++) {
    // Cells are visited row by row from the top left, so slots and elevator indexes follow that
    // order. With several doors or exits, the last one visited sets the position.
    const POINT at = CellCentre(i);
    switch (CodeInfo(codes[i]).kind) {
      case ol::KIND_DOOR:
        PlaceDoor(i, at.x, at.y);
        break;
      case ol::KIND_EXIT:
        // The exit is the middle half of the tile's width and its lower half: with 32 x 32 tiles
        // it runs from 8 left to 8 right of the centre and from the centre down 16.
        exitRect = RECT{at.x - gOlsmere.tileWidth / 4, at.y, at.x + gOlsmere.tileWidth / 4,
                        at.y + gOlsmere.tileHeight / 2};
        break;
      case ol::KIND_LIFT_UP:
      case ol::KIND_LIFT_DOWN:
        // The index is used up even when PlaceElevator finds no stop for it; elevators beyond
        // kMaxElevators are passed over.
        if (elevatorCount < kMaxElevators)
          PlaceElevator(elevatorCount++, i, at.x, at.y, CodeInfo(codes[i]).kind == ol::KIND_LIFT_UP);
        break;
      case ol::KIND_OBJECT_G: PlaceObject(0, &objectCountG, i, at); break;
      case ol::KIND_OBJECT_A: PlaceObject(1, &objectCountA, i, at); break;
      case ol::KIND_OBJECT_B: PlaceObject(2, &objectCountB, i, at); break;
      case ol::KIND_OBJECT_C: PlaceObject(3, &objectCountC, i, at); break;
      case ol::KIND_OBJECT_E: PlaceObject(4, &objectCountE, i, at); break;
      default:
        break;
    }
  }
}

void COlsmereLevel::PlaceObject(int kind, int* placed, int cell, POINT at) {
  // A fifth object of a kind is drawn with the tiles but gets no object.
  if (*placed >= kMaxObjectsPerKind) return;
  const ObjectKind& k = ObjectKinds()[kind];
  // An empty slot still counts as placed, which is why CheckObjects tests each pointer.
  if (CLevelObject* object = k.slots[*placed]) {
    const SCRIPTREF placedScript = k.placed();
    object->Place(cell, at.x, at.y, k.flag, placedScript.script, placedScript.count);
  }
  (*placed)++;
}

void COlsmereLevel::LevelDone(BOOL won) {
  // An end reported before the level is marked started plays no sound and does not reach the
  // scene.
  if (!started) return;
  if (won) PlayGameSound(kSoundLevelWon);
  if (CGameScene* scene = CGameScene::GetGameScene()) scene->EndPlay(won);
}

// ---- the mask ----

BOOL COlsmereLevel::IsFree(int mx, int my) const {
  // Positions outside the mask count as solid, and so does everything while there is no mask, so
  // the world's edge acts as a wall.
  if (!mask || mx < 0 || mx >= kMaskWidth || my < 0 || my >= kMaskHeight) return FALSE;
  return !mask->GetBit(mx, my);
}

BOOL COlsmereLevel::SetMaskBit(int mx, int my, BOOL solid) {
  if (!mask || mx < 0 || mx >= kMaskWidth || my < 0 || my >= kMaskHeight) return FALSE;
  // Setting a solid bit again answers FALSE, so a caller can tell that nothing was added. Clearing
  // answers TRUE even where the bit was already free.
  if (solid && mask->GetBit(mx, my)) return FALSE;
  mask->SetBit(mx, my, solid);
  return TRUE;
}

void COlsmereLevel::GetMaskSize(int* width, int* height) const {
  if (width) *width = kMaskWidth;
  if (height) *height = kMaskHeight;
}

// ---- cells ----

// Every cell answers its record's flags, an empty cell's too (0x6FE and
// whatever an object marked on it): workers dig from empty cells and objects
// mark their empty neighbours.
DWORD COlsmereLevel::GetCellFlags(int cell) const { return InGrid(cell) ? DWORD(cells[cell].flags) : 0; }

// CellOfPoint divides by the block's cols and rows, so these must match the grid given to Load, or
// the index names another cell.
DWORD COlsmereLevel::GetFlagsAt(int x, int y) const { return GetCellFlags(CellOfPoint(x, y)); }

void COlsmereLevel::ChangeCellFlags(int cell, DWORD bits, BOOL on) {
  if (!InGrid(cell)) return;
  if (on)
    cells[cell].flags = int32_t(DWORD(cells[cell].flags) | bits);
  else
    cells[cell].flags = int32_t(DWORD(cells[cell].flags) & ~bits);
}

POINT COlsmereLevel::CellCentre(int cell) const {
  // Falls back to the block's columns while no grid is set up. For example, cell 21 of a 20 x 15
  // grid with 32-pixel tiles is column 1, row 1, centred at (32 + 16 - 320, 32 + 16 - 240) =
  // (-272, -192).
  const int c = cols > 0 ? cols : gOlsmere.cols;
  if (c <= 0) return POINT{0, 0};
  const int col = cell % c, row = cell / c;
  return POINT{col * gOlsmere.tileWidth + gOlsmere.tileWidth / 2 - gOlsmere.halfWorldWidth,
               row * gOlsmere.tileHeight + gOlsmere.tileHeight / 2 - gOlsmere.halfWorldHeight};
}

int COlsmereLevel::Neighbour(int cell, int direction) const {
  if (!InGrid(cell) || direction < 0 || direction > 3) return -1;
  return cells[cell].neighbour[direction];
}

int COlsmereLevel::ClassOf(int code) { return CodeInfo(code).cls; }

const OLSMERECELL* COlsmereLevel::GetCell(int cell) const { return InGrid(cell) ? &cells[cell] : nullptr; }

int COlsmereLevel::GetCode(int cell) const { return InGrid(cell) && codes ? codes[cell] : 0; }

// ---- the exit ----

BOOL COlsmereLevel::IsAtExit(int x, int y) const {
  // Left and top belong to the exit, right and bottom do not; an exit rectangle that was never set
  // contains no point.
  return x >= exitRect.left && x < exitRect.right && y >= exitRect.top && y < exitRect.bottom;
}

// ---- overlays ----

int COlsmereLevel::CreateHole(int x, int y, int frame, BOOL show, BOOL mirror) {
  // Takes the first free overlay and answers its index, the handle for SetHoleFrame. An overlay
  // stays taken until ClearLevel; -1 means none is left.
  for (int i = 0; i < kOverlays; i++) {
    if (overlayInUse[i] || !overlays[i]) continue;
    overlayInUse[i] = TRUE;
    CEDrawSprite* overlay = overlays[i];
    // Set on every use, because a reused overlay may still be mirrored from its last one.
    overlay->SetFlip(mirror ? FLIP_ON : FLIP_OFF, FLIP_KEEP);
    overlay->MoveTo(x, y, 0, FALSE);
    // With show off the overlay is reserved and positioned but stays hidden until SetHoleFrame
    // gives it a frame.
    if (show) {
      overlay->CDrawDib::Animate(UINT(frame), nullptr);
      overlay->Show(TRUE);
    }
    return i;
  }
  return -1;
}

void COlsmereLevel::SetHoleFrame(int index, int frame) {
  if (index < 0 || index >= kOverlays || !overlays[index]) return;
  overlays[index]->CDrawDib::Animate(UINT(frame), nullptr);
  overlays[index]->Show(TRUE);
}

CEDrawSprite* COlsmereLevel::GetOverlay(int index) const {
  return index >= 0 && index < kOverlays ? overlays[index] : nullptr;
}

BOOL COlsmereLevel::IsOverlayInUse(int index) const {
  return index >= 0 && index < kOverlays ? overlayInUse[index] : FALSE;
}

// ---- the pieces on the tiles ----

void COlsmereLevel::PlaceDoor(int cell, int x, int y) {
  // Kept even when there is no door object to place.
  doorPos = POINT{x, y};
  if (!gOlsmere.door) return;
  const SCRIPTREF placed = CDoor::PlacedScript();
  gOlsmere.door->Place(cell, x, y, CELL_DOOR, placed.script, placed.count);
}

void COlsmereLevel::PlaceElevator(int index, int cell, int x, int y, BOOL up) {
  if (!InGrid(cell) || index < 0 || index >= kMaxElevators) return;
  // Walks one row at a time in the same column to the nearest stop. With 20 columns, going up from
  // cell 65 tries 45, 25 and 5, then ends at -15. Without a stop the elevator is not placed.
  const int step = up ? -cols : cols;
  for (int stop = cell + step; stop >= 0 && stop < cellCount; stop += step) {
    if (CodeInfo(codes[stop]).kind != ol::KIND_LIFT_STOP) continue;
    if (CElevator* elevator = gOlsmere.elevators[index]) elevator->Place(cell, stop, x, y);
    return;
  }
}

// The flag test rules out cells where no elevator waits before any elevator is asked. Both
// distances must be under 4: with 32-pixel tiles and a call point at y = 0 the floor is at 16, so
// y from 12 to 18 fits. On failure *index is -1.
BOOL COlsmereLevel::FindElevator(int x, int y, int cell, int* index) const {
  if (index) *index = -1;
  if (cell == -1 || !(GetCellFlags(cell) & CELL_ELEVATOR_CALL)) return FALSE;
  for (int i = 0; i < kMaxElevators; i++) {
    const CElevator* elevator = gOlsmere.elevators[i];
    POINT at = {0, 0};
    if (!elevator || elevator->GetCallCell(&at) != cell) continue;
    // The first elevator waiting at the cell decides: the worker's feet on
    // its cabin's floor.
    if (std::abs(x - at.x) < 4 && std::abs(y + 1 - (at.y + gOlsmere.tileHeight / 2)) < 4) {
      if (index) *index = i;
      return TRUE;
    }
    return FALSE;
  }
  return FALSE;
}

int COlsmereLevel::CheckObjects(int x, int y, int cell, CWorker* worker) {
  const DWORD flags = GetCellFlags(cell);
  // Must keep the order of ObjectKinds, since one index reads both.
  const int counts[5] = {objectCountG, objectCountA, objectCountB, objectCountC, objectCountE};
  for (int kind = 0; kind < 5; kind++) {
    const ObjectKind& k = ObjectKinds()[kind];
    if (!(flags & k.flag)) continue;
    // Only the first kind the cell is marked for is asked.
    for (int i = 0; i < counts[kind] && i < kMaxObjectsPerKind; i++) {
      // The first object hit takes the worker, and its kind's result goes back to the caller. 0
      // means that nothing was engaged, also when the cell is marked but no object is hit.
      CLevelObject* object = k.slots[i];
      if (!object || !object->HitTest(x, y)) continue;
      const SCRIPTREF engage = k.engage();
      object->Engage(worker, engage.script, engage.count);
      return k.result;
    }
    return 0;
  }
  return 0;
}

// Takes the KIND_ values of the tile codes, not the 0 to 4 index that PlaceObject uses.
int COlsmereLevel::GetObjectCount(int kind) const {
  switch (kind) {
    case ol::KIND_OBJECT_A: return objectCountA;
    case ol::KIND_OBJECT_B: return objectCountB;
    case ol::KIND_OBJECT_E: return objectCountE;
    case ol::KIND_OBJECT_G: return objectCountG;
    case ol::KIND_OBJECT_C: return objectCountC;
    default: return 0;
  }
}

CDibData* COlsmereLevel::GetImage(int index) const {
  return index >= 0 && index < kMaxImages ? images[index] : nullptr;
}
