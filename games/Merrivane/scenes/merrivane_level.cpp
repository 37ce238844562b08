// The board: stub bodies until the board is built.
#include "merrivane_level.h"

#include <cstring>

namespace ml = merrivane_level;

namespace {

constexpr UINT kNoId = ~0u;

constexpr MERRIVANETILETYPE kTypes[ml::kTypeCount] = {
    {0x6FE, false, false, false, false},   {0, true, false, false, false},
    {0x100, true, false, false, true},     {0x4055, true, false, false, false},
    {0x40FF, true, false, false, false},   {0xC0FF, true, true, false, false},
    {0x22FE, true, false, true, false},    {0xA2FE, true, true, true, false},
    {0x6FE, true, false, false, false},    {0x6FE, false, false, false, false},
    {0x6FE, false, false, false, false},   {0x6FE, false, false, false, false},
    {0x6FE, false, false, false, false},   {0x6FE, false, false, false, false},
    {0x6FE, false, false, false, false},   {0x406FE, false, false, false, false},
    {0x406FE, false, false, false, false}, {0, false, false, false, false},
};

}  // namespace

const MERRIVANETILETYPE& TileType(int type) { return kTypes[type >= 0 && type < ml::kTypeCount ? type : 0]; }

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
      following(FALSE) {}

CMerrivaneLevel::~CMerrivaneLevel() {
  FreePaths();
  delete[] cellBytes;
  delete[] cells;
}

BOOL CMerrivaneLevel::LoadLevel(UINT, UINT, int, int, int, UINT, UINT, DWORD*) { return FALSE; }

void CMerrivaneLevel::GetSize(int* w, int* h) const {
  if (w) *w = width;
  if (h) *h = height;
}

void CMerrivaneLevel::StartLevel() {}

void CMerrivaneLevel::EndLevel(BOOL) {}

void CMerrivaneLevel::GetCellCentre(int cell, POINT* out) const {
  if (out) *out = CellCentre(cell);
}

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

const MERRIVANECELL* CMerrivaneLevel::GetCell(int cell) const {
  return cells && cell >= 0 && cell < width * height ? &cells[cell] : nullptr;
}

const BYTE* CMerrivaneLevel::GetCellBytes(int* count) const {
  if (count) *count = cellByteCount;
  return cellBytes;
}

CDibData* CMerrivaneLevel::GetTileImage(int type) const {
  const int member = type == ml::TILE_BRICK ? brickStyle : type;
  return member >= 0 && member < kMaxImages ? images[member] : nullptr;
}

void CMerrivaneLevel::SetTileImage(int, BOOL, BOOL) {}

void CMerrivaneLevel::RedrawCell(int) {}

void CMerrivaneLevel::OnItemTaken(BOOL) {}

void CMerrivaneLevel::ClearItemFlag(int) {}

void CMerrivaneLevel::PlaceAtRandomSpot(CCollectible*) {}

void CMerrivaneLevel::SetBlink(BOOL) {}

void CMerrivaneLevel::OnBlinkTick() {}

const ml::MERRIVANESPOT* CMerrivaneLevel::GetSpot(int index) const {
  return index >= 0 && index < spotCount ? &spots[index] : nullptr;
}

int CMerrivaneLevel::GetEnemyStartCell(int i) const { return i >= 0 && i < kMaxEnemies ? enemyStartCell[i] : -1; }

POINT CMerrivaneLevel::GetEnemyStartPos(int i) const {
  return i >= 0 && i < kMaxEnemies ? enemyStartPos[i] : POINT{0, 0};
}

void CMerrivaneLevel::ResetObjects() {}
BOOL CMerrivaneLevel::SetUpGrid(int, int) { return FALSE; }
BOOL CMerrivaneLevel::SetUpBackground(UINT) { return TRUE; }
BOOL CMerrivaneLevel::SetUpTileGroup(UINT, int) { return FALSE; }
BOOL CMerrivaneLevel::BuildTileLayer() { return FALSE; }
void CMerrivaneLevel::PlaceObjects() {}
void CMerrivaneLevel::FreeTileGroup() {}
void CMerrivaneLevel::FreeTileLayer() {}
void CMerrivaneLevel::FreeBackground() {}
void CMerrivaneLevel::RevealCell(int) {}
int CMerrivaneLevel::LayerIndex(int cell) const { return cell; }
