// Dravolet's level reader and the level map it fills: arbitrary bytes as a
// level record. The first input byte picks the difficulty (and the player's
// level, so that one to three destinations open); the rest is the record.
// The reader must give the same verdict with and without a level to fill,
// leave the level alone when it refuses, name a cell or row inside the record
// for the rules that have one, and take only what the map can hold: then the
// writer, given what it read, writes the record's bytes back as they were.
// The record is then loaded by the level map of a scene with the game's
// content and the game's own objects (CreateDravoletObjects: full pools, the
// travellers, the markers, the controller without its HUD);
// every cell of a loaded map answers every query of a hero and an enemy
// coming from each side. Nothing may crash, leak or read out of bounds; a
// refused record places nothing.
//
// With DRAVOLET_LEVEL_SEEDS=<dir> the target writes the game's own levels
// (Dravolet.LVL beside the programs) there as seeds (difficulty 2) and ends.
#include <windows.h>

#include <gamekit/game_def.h>
#include <gamekit/game_scene.h>
#include <gamekit/game_title.h>
#include <gamekit/make_element.h>
#include <gamekit/player.h>
#include <gamekit/tile_actor.h>
#include <quarrin/quarrin.h>
#include <quarrin/res_file.h>
#include <quarrin/res_mgr.h>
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

#include "dravolet_game.h"
#include "dravolet_level.h"
#include "dravolet_objects.h"
#include "game_level_fuzz.h"
#include "kvd_writer.h"
#include "level_format.h"
#include "dravolet_controller.h"
#include "lane_object.h"
#include "scratch_file.h"

namespace {

namespace dl = dravolet_level;

// The levels of the game's file, each as a seed.
int WriteSeeds(const char* dir) {
  WCHAR path[MAX_PATH];
  const std::string file = std::string(VT_BIN_DIR) + "/Dravolet.LVL";
  QuarrinInitLibrary();
  CResMgr levels(NULL);
  CResfile sizes;
  if (!VtHandheldPath(file.c_str(), path, MAX_PATH) || !levels.Open(path) || !sizes.OpenFile(path, 0)) {
    std::fprintf(stderr, "fuzz_dravolet_level: %s cannot be read\n", file.c_str());
    return 1;
  }
  constexpr UINT kLevelGroup = 0x04860002;
  UINT id = 0, n = 0;
  for (; levels.GetIndexedResId(&id, kLevelGroup, n); ++n) {
    const uint8_t* rec = static_cast<const uint8_t*>(levels.Load(id, NULL));
    if (!rec) return 1;
    level_fuzz::WriteSeed(dir, n + 1, rec, sizes.GetRecSize(id));
    levels.Free(id, NULL);
  }
  std::printf("%u level seeds in %s\n", n, dir);
  return n ? 0 : 1;
}

constexpr BYTE kKeyRecord = 5;

GAMEDEF MakeDef() { return level_fuzz::PlainDef(1); }

const GAMEDEF gDef = MakeDef();
const PLAYERDEF gPlayerDef = {0, 5, 10, 25000};

CPlayer* MakePlayer(int index, CGameScene* scene) { return new CStandardPlayer(index, scene, &gPlayerDef); }

CScene* CreateFuzzScene(LPARAM) {
  return new level_fuzz::GameFuzzScene(u"Dravolet", &gDef,
                                       "Dravolet.kvd", "DravoletFX.kvd", "Dravolet.LVL", MakePlayer);
}

// An actor of one kind that asks the cells.
class Asker : public CTileActor {
 public:
  explicit Asker(int k) : CTileActor(pScene->GetRoot(), kWalkerSetA, 400, 0, 0), kind(k) {}
  BOOL IsKind(int k) override { return k == kind; }
  int kind;
};

CGameTitle* gTitle = nullptr;
Asker* gHero = nullptr;
Asker* gEnemy = nullptr;
ScratchFile* gScratch = nullptr;

bool Setup() {
  if (!level_fuzz::PrepareHost("fuzz-dravolet")) return false;
  CTitle::TITLEDEF& def = level_fuzz::TitleDef(u"DravoletFuzz", CreateFuzzScene);
  ClearDravoletGame();
  gTitle = level_fuzz::OpenTitle(def);
  if (!gTitle) return false;
  // The game's own objects, as its scene makes them (full pools, the
  // controller's actors and the play view).
  if (!CreateDravoletObjects(CGameScene::GetGameScene()) || !gDravolet.level) return false;
  gHero = MakeElement(new Asker(ACTOR_KIND_HERO));
  gEnemy = MakeElement(new Asker(ACTOR_KIND_ENEMY));
  gScratch = new ScratchFile("fuzz_dravolet_level");
  return gHero && gEnemy;
}

CGamePlayer* Player() { return static_cast<CGamePlayer*>(CGameScene::GetGameScene()->GetCurrentPlayer()); }

// The record loaded into the map: every cell of a loaded map has a kind and
// answers every query of both askers from each side; a refused one places
// nothing.
void LoadIntoMap(uint8_t pick, const uint8_t* rec, size_t size, bool taken) {
  CGameScene* scene = CGameScene::GetGameScene();
  CGamePlayer* player = Player();
  player->SetPropertyValue(player->PLAYERPROP_DIFFICULTY, pick % 3);
  player->SetPropertyValue(player->PLAYERPROP_LEVEL, 1 + (pick / 3) % 30);
  kvd::Bytes record(rec, rec + size);
  kvd::Writer w(16);
  const UINT id = MakeResId(kKeyRecord, RESTYPE_DATA, w.AddData(record));
  kvd::Bytes file;
  if (!w.Build(&file) || !gScratch->Write(file.data(), file.size())) return;
  scene->SetResKey(kKeyRecord, NULL, NULL);
  if (!scene->SetResKey(kKeyRecord, gScratch->Path(), NULL)) return;
  std::srand(unsigned(size));
  const BOOL loaded = gDravolet.level->SwitchLevel(id);
  if (loaded != (taken ? TRUE : FALSE)) std::abort();  // the map takes what the reader takes
  if (!loaded) {
    // Nothing placed: no picture, no background, no traffic, no spawner.
    if (gDravolet.level->GetTileMapId() != ~0u || gDravolet.level->GetBackground() ||
        gDravolet.level->GetLevelElement()->GetFirstChild() || gDravolet.laneTraffic->GetUsedCount() ||
        gDravolet.rowWalkers->GetUsedCount() || gDravolet.timerParent->GetFirstChild())
      std::abort();
    return;
  }
  const TILEMAP& map = gDravolet.map;
  const int n = map.width * map.height;
  if (n != gDravolet.level->GetCellCount()) std::abort();
  for (int cell = 0; cell < n; cell++) {
    MAPCELL* c = GetMapCellAt(cell);
    if (!c || !c->tile) std::abort();  // every cell of a loaded map has a kind
    const int col = cell % map.width, row = cell / map.width;
    const int from[5] = {cell, row > 0 ? cell - map.width : -1, col + 1 < map.width ? cell + 1 : -1,
                         row + 1 < map.height ? cell + map.width : -1, col > 0 ? cell - 1 : -1};
    for (int f : from)
      for (int q = 0; q <= 4; q++) {
        c->tile->CanEnter(gHero, q, cell, f, 0);
        c->tile->CanEnter(gEnemy, q, cell, f, 0);
      }
  }
  // Every laid-out object drives on a row of the map.
  for (TObjectPool<CLaneObject>* pool : {gDravolet.laneTraffic, gDravolet.rowWalkers})
    for (UINT i = 0; i < pool->GetUsedCount(); i++) {
      CLaneObject* o = pool->GetUsed(i);
      if (o->GetRow() < 0 || o->GetRow() >= map.height || !o->InQueue()) std::abort();
    }
  // As a level's end: the spawners go, the rows are given back.
  gDravolet.controller->StopLevel();
  gDravolet.controller->ClearActors();
  vt::headless::ClearTrace();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* dir = std::getenv("DRAVOLET_LEVEL_SEEDS")) std::exit(WriteSeeds(dir));
  if (!Setup()) {
    std::fprintf(stderr, "fuzz_dravolet_level: the scene could not be set up (content in %s?)\n", VT_BIN_DIR);
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize) {
  if (inputSize < 1) return 0;
  const uint8_t pick = input[0];
  const uint8_t* data = input + 1;
  const size_t size = inputSize - 1;
  static dl::DRAVOLETLEVEL level;
  std::memset(&level, 0xA5, sizeof level);
  const dl::DRAVOLETLEVEL untouched = level;
  int at = -2;
  const dl::Refusal why = dl::ReadLevel(data, size, &level, &at);
  if (dl::ReadLevel(data, size, nullptr) != why) std::abort();  // one verdict
  if (why != dl::Refusal::kNone) {
    if (std::memcmp(&level, &untouched, sizeof level) != 0) std::abort();  // a refused record filled the level
    const int cols = size >= 4 ? int16_t(data[0] | data[1] << 8) : 0;
    const int rows = size >= 4 ? int16_t(data[2] | data[3] << 8) : 0;
    switch (why) {
      case dl::Refusal::kCodeAbove39:
      case dl::Refusal::kSecondHouse:
        if (at < 0 || at >= cols * rows) std::abort();
        break;
      case dl::Refusal::kLaneDirection:
      case dl::Refusal::kLaneSpeed:
      case dl::Refusal::kLanePhase:
        if (at < 0 || at >= rows) std::abort();
        break;
      default:
        if (at != -1) std::abort();
        break;
    }
    LoadIntoMap(pick, data, size, false);
    return 0;
  }
  // Taken: what the map can hold, and the same bytes written back.
  if (at != -1 || level.cols < 2 || level.rows < 2 || level.rows > dl::kMaxRows ||
      level.cols * level.rows > dl::kMaxCells)
    std::abort();
  const int cells = level.cols * level.rows;
  int houses[dl::kHouses] = {};
  for (int i = 0; i < cells; i++) {
    if (level.tiles[i] > dl::kMaxCode) std::abort();
    const int h = dl::HouseOf(level.tiles[i]);
    if (h >= 0 && ++houses[h] > 1) std::abort();
  }
  std::vector<uint8_t> tiles(level.tiles, level.tiles + cells);
  std::vector<dl::DRAVOLETROW> rowInfo(level.rowInfo, level.rowInfo + level.rows);
  for (int r = 0; r < level.rows; r++) {
    const dl::DRAVOLETROW& row = level.rowInfo[r];
    if (row.direction < 0 || row.direction > 15 || row.speed < 0 || row.speed > 15 || row.pattern < 0 ||
        row.pattern > 255)
      std::abort();
    if (dl::IsLaneCode(level.tiles[r * level.cols]) && (row.direction > 1 || row.speed > 9 || row.phase < 0))
      std::abort();
  }
  const std::vector<uint8_t> again = dl::WriteLevel(level.cols, level.rows, tiles, rowInfo);
  if (again.size() != dl::RecordSize(level.cols, level.rows) || again.size() > size ||
      std::memcmp(again.data(), data, again.size()) != 0)
    std::abort();
  LoadIntoMap(pick, data, size, true);
  return 0;
}
