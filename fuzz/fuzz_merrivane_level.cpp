// Merrivane's level reader and the board it fills: arbitrary bytes as the
// two records of a level. The first input byte is free (the seeds give 2),
// the next two the map's size (little-endian, cut to what follows); then the
// map, and the rest is the spot list. The reader must give the same verdict
// with and without a level to fill, leave the level alone when it refuses,
// name a cell or spot inside the records for the rules that have one, and
// take only what the board can hold; what it takes, written again by the
// writers, reads back the same. Both records are then loaded by the board of
// a world the game makes itself (CreateWorld) on a scene with the game's
// content: a refused level changes nothing of the board; a loaded one has
// every cell's kind, flags and neighbours as its type gives them, and no
// more figures and board objects than the board places. Every cell of a
// loaded level then answers every movement and route query, and paths are
// searched between cells picked from the input's bytes; answers stay on the
// board. Nothing may crash, leak or read out of bounds.
//
// With MERRIVANE_LEVEL_SEEDS=<dir> the target writes the game's own levels
// (Merrivane.LVL beside the programs) there as seeds and ends.
#include <windows.h>

#include <gamekit/game_def.h>
#include <gamekit/game_scene.h>
#include <gamekit/game_title.h>
#include <gamekit/path_finder.h>
#include <gamekit/player.h>
#include <quarrin/quarrin.h>
#include <telbor/element.h>
#include <telbor/res_key.h>
#include <telbor/scene.h>
#include <telbor/title.h>
#include <vt/ext.h>
#include <vt/headless.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game_level_fuzz.h"
#include "kvd_writer.h"
#include "level_format.h"
#include "merrivane_game.h"
#include "merrivane_level.h"
#include "merrivane_world.h"
#include "scratch_file.h"

namespace {

namespace ml = merrivane_level;

// Map i and spot list i of the game's file, each pair as a seed.
int WriteSeeds(const char* dir) {
  return level_fuzz::WritePairSeeds(dir, "fuzz_merrivane_level", "Merrivane.LVL", kLevelGroup, kSpotGroup);
}

constexpr BYTE kKeyRecords = 5;

GAMEDEF MakeDef() { return level_fuzz::PlainDef(1); }

const GAMEDEF gDef = MakeDef();
const PLAYERDEF gPlayerDef = {0, 3, 10, 25000};

CPlayer* MakePlayer(int index, CGameScene* scene) { return new CStandardPlayer(index, scene, &gPlayerDef); }

CScene* CreateFuzzScene(LPARAM) {
  return new level_fuzz::GameFuzzScene(u"Merrivane", &gDef,
                                       "Merrivane.kvd", "MerrivaneFX.kvd", "Merrivane.LVL", MakePlayer);
}

CGameTitle* gTitle = nullptr;
ScratchFile* gScratch = nullptr;

bool Setup() {
  if (!level_fuzz::PrepareHost("fuzz-merrivane")) return false;
  CTitle::TITLEDEF& def = level_fuzz::TitleDef(u"MerrivaneFuzz", CreateFuzzScene);
  gTitle = level_fuzz::OpenTitle(def);
  if (!gTitle) return false;
  if (!CreateWorld(CGameScene::GetGameScene()) || !gWorld.board) return false;
  gScratch = new ScratchFile("fuzz_merrivane_level");
  return true;
}

bool OnBoard(int cell) { return cell >= 0 && cell < kBoardCells; }

// A run of whole cells straight down from a cell on the board.
bool DownRun(int cell, POINT run) {
  return run.x == 0 && run.y >= 0 && run.y % gWorld.tileHeight == 0 &&
         OnBoard(cell + run.y / gWorld.tileHeight * kBoardCols);
}

// Every query from every cell (at its centre and beside it), then paths
// between cell pairs read from the input, each path checked step by step
// against the net; the digs last, since they open holes.
void AskEveryCell(CMerrivaneLevel* board, const uint8_t* input, size_t size) {
  const int offsets[][2] = {{0, 0}, {1, 0}, {-9, 0}, {0, 3}, {8, -2}};
  const int spots = board->GetSpotCount();
  for (int cell = -1; cell <= kBoardCells; cell++) {
    POINT centre{0, 0};
    if (OnBoard(cell)) board->GetCellCentre(cell, &centre);
    for (const auto& o : offsets)
      for (int d = -1; d <= 4; d++) {
        POINT delta{0, 0};
        DWORD flags = 0;
        board->CanMove(centre.x + o[0], centre.y + o[1], cell, d, &delta, &flags, d & 1);
        if (std::abs(delta.x) > 2 * gWorld.tileWidth || std::abs(delta.y) > 2 * gWorld.tileHeight) std::abort();
      }
    board->CanFall(cell);
    POINT toCentre, run;
    for (BOOL stop : {FALSE, TRUE}) {
      board->GetFallRun(centre.x + 3, centre.y, cell, &toCentre, &run, stop);
      if (OnBoard(cell) && !DownRun(cell, run)) std::abort();
    }
    board->GetDropRun(centre.x, centre.y - 5, cell, &toCentre, &run);
    if (OnBoard(cell) && !DownRun(cell, run)) std::abort();
    for (int d = -1; d <= 4; d++) {
      int target = -7;
      if (board->CanDig(cell, d, &target) && (!OnBoard(target) || !(board->GetFlags(target) & CELL_BRICK)))
        std::abort();
    }
    for (int way : {board->FindWayDown(cell), board->FindWayUp(cell)})
      if (way != 0 && way != 1 && way != 2 && way != 4 && way != 8) std::abort();
    for (int target : {cell, 0, kBoardCells - 1, (cell * 7 + 13) % kBoardCells, -1}) {
      const int spot = board->FindRouteSpot(cell, target);
      if (spot < -1 || spot >= spots) std::abort();
    }
    const int col = OnBoard(cell) ? cell % kBoardCols : -1, row = OnBoard(cell) ? cell / kBoardCols : -1;
    const int step[5][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, 1}};
    for (int d = 0; d < 5; d++) board->IsStepBlocked(col, row, col + step[d][0], row + step[d][1], d);
    board->GetRouteByte(cell);
  }
  for (int i = -1; i <= spots; i++) {
    POINT centre;
    const int cell = board->GetSpotCell(i, &centre);
    if (cell != -1 && !OnBoard(cell)) std::abort();
  }
  int cells[CPathFinder::kMaxEntries];
  for (size_t i = 0; i + 3 < size && i < 64; i += 4) {
    const int from = (input[i] | input[i + 1] << 8) % kBoardCells, to = (input[i + 2] | input[i + 3] << 8) % kBoardCells;
    const int n = board->FindPath(from % kBoardCols, from / kBoardCols, to % kBoardCols, to / kBoardCols);
    if (n == CPathFinder::kNoBuffers || n > CPathFinder::kMaxEntries) std::abort();
    if (n <= 0) continue;
    if (!board->GetPathCells(cells, n) || cells[n - 1] != to) std::abort();
    for (int k = 0, at = from; k < n; k++) {
      if (!OnBoard(cells[k]) || board->GetRouteByte(cells[k]) == -100) std::abort();
      if (cells[k] % kBoardCols != at % kBoardCols && cells[k] / kBoardCols != at / kBoardCols) std::abort();
      at = cells[k];
    }
  }
  for (int cell = 0; cell < kBoardCells; cell++) {
    POINT centre, delta;
    board->GetCellCentre(cell, &centre);
    board->DigHole(centre.x, centre.y, cell, cell & 1 ? 1 : 3, &delta);
  }
}

// Both records loaded into the board: a refused level changes nothing, a
// loaded one keeps to what its types and the board's tables give, and
// answers every query.
void LoadIntoBoard(const uint8_t* map, size_t mapSize, const uint8_t* list, size_t listSize, bool taken,
                   const ml::MERRIVANELEVEL& level, const uint8_t* input, size_t inputSize) {
  CGameScene* scene = CGameScene::GetGameScene();
  CMerrivaneLevel* board = gWorld.board;
  kvd::Writer w(16);
  const UINT mapId = MakeResId(kKeyRecords, RESTYPE_DATA, w.AddData(kvd::Bytes(map, map + mapSize)));
  const UINT listId = MakeResId(kKeyRecords, RESTYPE_DATA, w.AddData(kvd::Bytes(list, list + listSize)));
  kvd::Bytes file;
  if (!w.Build(&file) || !gScratch->Write(file.data(), file.size())) return;
  scene->SetResKey(kKeyRecords, NULL, NULL);
  if (!scene->SetResKey(kKeyRecords, gScratch->Path(), NULL)) return;
  const UINT layerBefore = board->GetTileLayerId();
  const int childrenBefore = level_fuzz::ChildCount(board->GetElementGroup());
  DWORD limit = 0xA5A5A5A5;
  const BOOL loaded = board->LoadLevel(mapId, listId, kBoardCols, kBoardRows, kTileImages, kTileGroup, ~0u, &limit);
  if (loaded != (taken ? TRUE : FALSE)) std::abort();  // the board takes what the reader takes
  if (!loaded) {
    if (limit != 0xA5A5A5A5 || board->GetTileLayerId() != layerBefore ||
        level_fuzz::ChildCount(board->GetElementGroup()) != childrenBefore)
      std::abort();
    return;
  }
  if (limit != level.timeLimit || !board->GetTileLayerSprite()) std::abort();
  int items = 0, enemies = 0, hides = 0;
  for (int cell = 0; cell < kBoardCells; cell++) {
    const int type = level.cells[cell];
    const MERRIVANECELL* c = board->GetCell(cell);
    const MERRIVANETILETYPE& t = TileType(type);
    if (!c || c->col != cell % kBoardCols || c->row != cell / kBoardCols) std::abort();
    const DWORD own = t.hidden ? TileType(0).flags : t.flags;
    // What placing adds: the spawn point's and the hide spot's mark, an item.
    if ((c->flags & ~DWORD(CELL_SPAWN_POINT | CELL_HIDE_SPOT | CELL_ITEM)) != (own & ~DWORD(CELL_HIDE_SPOT)))
      std::abort();
    if (c->kind != DWORD(!t.hidden && type <= 7 ? type : 0)) std::abort();
    const int col = cell % kBoardCols, row = cell / kBoardCols;
    const int expect[4] = {row > 0 ? cell - kBoardCols : -1, col + 1 < kBoardCols ? cell + 1 : -1,
                           row + 1 < kBoardRows ? cell + kBoardCols : -1, col > 0 ? cell - 1 : -1};
    for (int d = 0; d < 4; d++)
      if (c->neighbour[d] != expect[d]) std::abort();
    items += type == ml::TILE_ITEM;
    enemies += type == ml::TILE_ENEMY;
    hides += type == ml::TILE_HIDE_SPOT || type == ml::TILE_HIDE_REFUSING;
  }
  if (board->GetItemsTotal() != (items < kMaxItems ? items : kMaxItems) ||
      board->GetEnemiesPlaced() != (enemies < kMaxEnemies ? enemies : kMaxEnemies) ||
      board->GetHideSpotsPlaced() != (hides < kMaxHideSpots ? hides : kMaxHideSpots) || !board->IsRunnerPlaced())
    std::abort();
  AskEveryCell(board, input, inputSize);
  vt::headless::ClearTrace();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* dir = std::getenv("MERRIVANE_LEVEL_SEEDS")) std::exit(WriteSeeds(dir));
  if (!Setup()) {
    std::fprintf(stderr, "fuzz_merrivane_level: the scene could not be set up (content in %s?)\n", VT_BIN_DIR);
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize) {
  if (inputSize < 3) return 0;
  size_t mapSize = size_t(input[1] | input[2] << 8);
  const uint8_t* map = input + 3;
  if (mapSize > inputSize - 3) mapSize = inputSize - 3;
  const uint8_t* list = map + mapSize;
  const size_t listSize = inputSize - 3 - mapSize;
  static ml::MERRIVANELEVEL level;
  static ml::MERRIVANESPOT spots[ml::kMaxSpots];
  std::memset(&level, 0xA5, sizeof level);
  std::memset(spots, 0xA5, sizeof spots);
  const ml::MERRIVANELEVEL untouched = level;
  int count = -2;
  ml::REFUSAL why;
  const bool taken = ml::ReadLevel(7, map, mapSize, list, listSize, &level, spots, &count, &why);
  ml::REFUSAL bare;
  if (ml::ReadLevel(7, map, mapSize, list, listSize, nullptr, nullptr, nullptr, &bare) != taken || bare.why != why.why ||
      bare.at != why.at || bare.value != why.value)
    std::abort();  // one verdict
  if (why.member != 7 || ml::DescribeRefusal(why).empty()) std::abort();
  if (!taken) {
    if (why.why == ml::Refusal::kNone || std::memcmp(&level, &untouched, sizeof level) != 0 || count != -2)
      std::abort();  // a refused level filled the outputs
    switch (why.why) {
      case ml::Refusal::kBadType:
      case ml::Refusal::kRopeInBottomRow:
        if (why.at < 0 || why.at >= ml::kCells) std::abort();
        break;
      case ml::Refusal::kSpotCell:
      case ml::Refusal::kRunEndOffGrid:
      case ml::Refusal::kRunEndOffLine:
        if (why.at < 0 || why.at >= ml::kMaxSpots || size_t(why.at) >= listSize / ml::kSpotSize) std::abort();
        break;
      default:
        if (why.at != -1) std::abort();
        break;
    }
    LoadIntoBoard(map, mapSize, list, listSize, false, level, input, inputSize);
    return 0;
  }
  // Taken: what the board holds, and the same level read back from the
  // writers' records.
  if (why.why != ml::Refusal::kNone || count < 0 || count > ml::kMaxSpots || level.cellCount < 0 ||
      level.cellCount > ml::kCells || level.timeLimit > ml::kMaxTimeLimit)
    std::abort();
  bool runner = false;
  for (int i = 0; i < ml::kCells; i++) {
    const int t = level.cells[i];
    if (t >= ml::kTypeCount || (i >= level.cellCount && t != 0)) std::abort();
    if ((t == ml::TILE_ROPE || t == ml::TILE_EXIT_ROPE) && i / ml::kCols == ml::kRows - 1) std::abort();
    runner = runner || t == ml::TILE_RUNNER;
  }
  if (!runner) std::abort();
  for (int i = 0; i < count; i++) {
    const ml::MERRIVANESPOT& s = spots[i];
    if (s.cell < -1 || s.cell >= ml::kCells) std::abort();
    if (s.runEndH != -1 && (s.runEndH < 0 || s.runEndH >= ml::kCells ||
                            (s.cell >= 0 && s.runEndH / ml::kCols != s.cell / ml::kCols)))
      std::abort();
    if (s.runEndV != -1 && (s.runEndV < 0 || s.runEndV >= ml::kCells ||
                            (s.cell >= 0 && s.runEndV % ml::kCols != s.cell % ml::kCols)))
      std::abort();
  }
  const std::vector<uint8_t> mapAgain =
      ml::WriteMap(level.timeLimit, std::vector<uint8_t>(level.cells, level.cells + level.cellCount));
  const std::vector<uint8_t> listAgain = ml::WriteSpots(std::vector<ml::MERRIVANESPOT>(spots, spots + count));
  static ml::MERRIVANELEVEL again;
  static ml::MERRIVANESPOT spotsAgain[ml::kMaxSpots];
  int countAgain = -1;
  if (!ml::ReadLevel(7, mapAgain.data(), mapAgain.size(), listAgain.data(), listAgain.size(), &again, spotsAgain,
                     &countAgain, nullptr) ||
      std::memcmp(&again, &level, sizeof level) != 0 || countAgain != count ||
      std::memcmp(spotsAgain, spots, sizeof(ml::MERRIVANESPOT) * size_t(count)) != 0)
    std::abort();
  LoadIntoBoard(map, mapSize, list, listSize, true, level, input, inputSize);
  return 0;
}
