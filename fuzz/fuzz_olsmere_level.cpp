// Olsmere's level reader and the level it fills: arbitrary bytes as the two
// records of a level. The first input byte is free (the seeds give 2), the
// next two the map's size (little-endian, cut to what follows); then the
// map, and the rest is the mask. The reader must give the same verdict with
// and without a level to fill, leave the level alone when it refuses, name a
// cell inside the codes for the rules that have one, and take only what the
// level can hold; what it takes, written again by the writer, reads back the
// same. Both records are then loaded by the level of a world the game makes
// itself (CreateOlsmereWorld) on a scene with the game's content: a refused
// level changes nothing; a loaded one has every cell's class, flags, place
// and neighbours as its code gives them (besides the door's, elevators' and
// objects' marks), the mask as the record gives it (the rest clear), and no
// more pieces than the level places. Every cell and every mask cell of a
// loaded level then answers every query, the mask is dug and built on, and
// every overlay is lent out. The level is then loaded again and workers are
// released on it (from the door and at points the input picks) and walked
// tick by tick with skills the input picks, their skill steps given as
// their scripts would give them: a worker released inside the mask keeps to
// it. Nothing may crash, leak or read out of bounds.
//
// With OLSMERE_LEVEL_SEEDS=<dir> the target writes the game's own levels
// (Olsmere.lvl beside the programs) there as seeds and ends.
#include <windows.h>

#include <gamekit/game_def.h>
#include <gamekit/game_scene.h>
#include <gamekit/game_title.h>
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
#include "olsmere_controller.h"
#include "olsmere_game.h"
#include "olsmere_level.h"
#include "olsmere_world.h"
#include "scratch_file.h"
#include "worker.h"

namespace {

namespace ol = olsmere_level;

// Map i and mask i of the game's file, each pair as a seed.
int WriteSeeds(const char* dir) {
  return level_fuzz::WritePairSeeds(dir, "fuzz_olsmere_level", "Olsmere.lvl", kLevelGroup, kMaskGroup);
}

constexpr BYTE kKeyRecords = 5;

const GAMEDEF gDef = level_fuzz::PlainDef(1);
const PLAYERDEF gPlayerDef = {0, 3, 10, 25000};

CPlayer* MakePlayer(int index, CGameScene* scene) { return new CStandardPlayer(index, scene, &gPlayerDef); }

CScene* CreateFuzzScene(LPARAM) {
  return new level_fuzz::GameFuzzScene(u"Quillisk", &gDef,
                                       "Olsmere.kvd", "OlsmeFX.kvd", "Olsmere.lvl", MakePlayer);
}

CGameTitle* gTitle = nullptr;
ScratchFile* gScratch = nullptr;

bool Setup() {
  if (!level_fuzz::PrepareHost("fuzz-olsmere")) return false;
  CTitle::TITLEDEF& def = level_fuzz::TitleDef(u"OlsmereFuzz", CreateFuzzScene);
  gTitle = level_fuzz::OpenTitle(def);
  if (!gTitle) return false;
  if (!CreateOlsmereWorld(CGameScene::GetGameScene()) || !gOlsmere.level) return false;
  gScratch = new ScratchFile("fuzz_olsmere_level");
  return true;
}

bool InGrid(int cell) { return cell >= 0 && cell < kOlsmereCells; }

// What the door, an elevator waiting and the objects may add to a cell.
constexpr DWORD kPlacedMarks =
    CELL_DOOR | CELL_ELEVATOR_CALL | CELL_OBJECT_A | CELL_OBJECT_G | CELL_OBJECT_B | CELL_OBJECT_C | CELL_OBJECT_E;

// Every cell query at every cell (and past the grid), every mask cell
// tested, then digging and building over the mask, the objects asked at
// every cell, every overlay lent out.
void AskEverything(COlsmereLevel* level, const uint8_t* input, size_t size) {
  for (int cell = -2; cell <= kOlsmereCells + 1; cell++) {
    const DWORD flags = level->GetCellFlags(cell);
    if (!InGrid(cell) && flags != 0) std::abort();
    const POINT c = level->CellCentre(InGrid(cell) ? cell : 0);
    if (level->GetFlagsAt(c.x, c.y) != level->GetCellFlags(InGrid(cell) ? cell : 0)) std::abort();
    for (int d = -1; d <= 4; d++) {
      const int n = level->Neighbour(cell, d);
      if (n != -1 && !InGrid(n)) std::abort();
    }
    int lift = -5;
    if (level->FindElevator(c.x, c.y + gOlsmere.tileHeight / 2 - 1, cell, &lift) &&
        (lift < 0 || lift >= kMaxElevators))
      std::abort();
    const int hit = level->CheckObjects(c.x - gOlsmere.tileWidth / 2, c.y + gOlsmere.tileHeight / 3, cell,
                                        gOlsmere.workers[0]);
    if (hit < 0 || hit > 5) std::abort();
    level->IsAtExit(c.x, c.y + 1);
    level->ChangeCellFlags(cell, 0x40000000u, TRUE);
    level->ChangeCellFlags(cell, 0x40000000u, FALSE);
  }
  for (int y : {-1000000, -151 * gOlsmere.tileHeight, 0, 149, 150 * gOlsmere.tileHeight, 1000000})
    for (int x : {-1000000, -201 * gOlsmere.tileWidth, 0, 199, 1000000})
      if (!InGrid(CellOfPoint(x, y)) && level->GetFlagsAt(x, y) != 0) std::abort();
  for (int my = -1; my <= kMaskHeight; my++)
    for (int mx = -1; mx <= kMaskWidth; mx++) {
      const BOOL free = level->IsFree(mx, my);
      const bool inside = mx >= 0 && mx < kMaskWidth && my >= 0 && my < kMaskHeight;
      if (!inside && free) std::abort();
      if (!inside && (level->SetMaskBit(mx, my, TRUE) || level->SetMaskBit(mx, my, FALSE))) std::abort();
    }
  // Digging and building where the input says.
  for (size_t i = 0; i + 2 < size && i < 96; i += 3) {
    const int mx = input[i] % (kMaskWidth + 4) - 2, my = input[i + 1] % (kMaskHeight + 4) - 2;
    const BOOL solid = input[i + 2] & 1;
    const BOOL wasFree = level->IsFree(mx, my);
    const BOOL set = level->SetMaskBit(mx, my, solid);
    if (set && level->IsFree(mx, my) == solid) std::abort();
    if (solid && set && !wasFree) std::abort();
  }
  for (int i = 0; i < kMaxOverlays; i++)
    if (level->CreateHole(i * 3, -i, i % 20, i & 1, i & 2) != i) std::abort();
  if (level->CreateHole(0, 0, 0, TRUE, FALSE) != -1) std::abort();
  level->SetHoleFrame(-1, 3);
  level->SetHoleFrame(kMaxOverlays, 3);
}

// Workers released on the level and walked for a while: each input byte from
// the end backwards picks a release point (the door or a mask cell, some
// outside the mask), or a worker and a skill to tap it with. A worker
// released inside the mask stays inside it while it walks.
void WalkWorkers(COlsmereLevel* level, const uint8_t* input, size_t size) {
  COlsmereController* controller = gOlsmere.controller;
  for (int i = 0; i < kSkillCount; i++) controller->SetCount(i, 99);
  bool inside[kMaxWorkers] = {};
  const POINT door = level->GetDoorPos();
  int released = 0;
  size_t at = size;
  auto next = [&]() -> int { return at > 3 ? input[--at] : -1; };
  for (int tick = 0; tick < 240; tick++) {
    const int pick = tick % 4 == 0 ? next() : -1;
    if (pick >= 0 && pick < 64 && released < kMaxWorkers) {
      CWorker* w = gOlsmere.workers[released];
      const int mx = next(), my = next();
      if (pick < 16 || mx < 0 || my < 0) {
        w->Spawn(door.x, door.y + gOlsmere.tileHeight / 2 - 1);
      } else {
        const POINT p = MaskPointOf(mx - 28, my - 53);  // -28 ... 227, -53 ... 202
        w->Spawn(p.x, p.y);
      }
      inside[released] = w->GetMaskX() >= 0 && w->GetMaskX() < kMaskWidth && w->GetMaskY() >= 0 &&
                         w->GetMaskY() < kMaskHeight;
      released++;
    } else if (pick >= 64 && released > 0) {
      CWorker* w = gOlsmere.workers[pick % released];
      controller->OnToolbarCommand(UINT(1000 + (pick >> 2) % kSkillCount));
      w->OnClick();
    }
    for (int i = 0; i < released; i++) {
      CWorker* w = gOlsmere.workers[i];
      if (w->IsActive()) w->WalkStep();
      if (w->IsBusy() && tick % 8 == i % 8) {
        // The step a skill's script would call back with.
        switch (w->GetSkill()) {
          case SKILL_BUILD: WorkerAnimCallback(w, WORKER_EV_BUILD, 0); break;
          case SKILL_DIG_DOWN: WorkerAnimCallback(w, WORKER_EV_DIG_DOWN, 0); break;
          case SKILL_DIG_ACROSS: WorkerAnimCallback(w, WORKER_EV_DIG_ACROSS, 0); break;
          case SKILL_DISMISS: WorkerAnimCallback(w, WORKER_EV_DIE, 0); break;
          default: break;
        }
      }
      if (inside[i] && w->IsSpawned() &&
          (w->GetMaskX() < 0 || w->GetMaskX() >= kMaskWidth || w->GetMaskY() < 0 || w->GetMaskY() >= kMaskHeight))
        std::abort();
      if (!InGrid(w->GetCell()) && w->GetCell() != -1) std::abort();
    }
  }
}

// Both records loaded into the level: a refused level changes nothing, a
// loaded one keeps to what its codes and the level's tables give, and
// answers every query.
void LoadIntoLevel(const uint8_t* map, size_t mapSize, const uint8_t* mask, size_t maskSize, bool taken,
                   const ol::OLSMERELEVELDATA& data, const uint8_t* input, size_t inputSize) {
  CGameScene* scene = CGameScene::GetGameScene();
  COlsmereLevel* level = gOlsmere.level;
  kvd::Writer w(16);
  const UINT mapId = MakeResId(kKeyRecords, RESTYPE_DATA, w.AddData(kvd::Bytes(map, map + mapSize)));
  const UINT maskId = MakeResId(kKeyRecords, RESTYPE_DATA, w.AddData(kvd::Bytes(mask, mask + maskSize)));
  kvd::Bytes file;
  if (!w.Build(&file) || !gScratch->Write(file.data(), file.size())) return;
  scene->SetResKey(kKeyRecords, NULL, NULL);
  if (!scene->SetResKey(kKeyRecords, gScratch->Path(), NULL)) return;
  const UINT pictureBefore = level->GetTileMapId();
  const int childrenBefore = level_fuzz::ChildCount(level->GetLevelElement());
  ol::OLSMERELEVEL header;
  std::memset(&header, 0xA5, sizeof header);
  const ol::OLSMERELEVEL untouched = header;
  const BOOL loaded =
      level->Load(mapId, maskId, kOlsmereCols, kOlsmereRows, kTileImages, kTileGroup, ~0u, &header);
  if (loaded != (taken ? TRUE : FALSE)) std::abort();  // the level takes what the reader takes
  if (!loaded) {
    if (std::memcmp(&header, &untouched, sizeof header) != 0 || level->GetTileMapId() != pictureBefore ||
        level_fuzz::ChildCount(level->GetLevelElement()) != childrenBefore)
      std::abort();
    return;
  }
  if (std::memcmp(&header, &data.header, sizeof header) != 0 || !level->GetTileMapSprite()) std::abort();
  int objects[ol::kCodeCount] = {}, lifts = 0;
  for (int cell = 0; cell < kOlsmereCells; cell++) {
    const int code = data.codes[cell];
    const ol::TILECODE& t = ol::kTileCodes[code];
    const OLSMERECELL* c = level->GetCell(cell);
    if (!c || c->col != cell % kOlsmereCols || c->row != cell / kOlsmereCols || c->cls != t.cls) std::abort();
    if ((DWORD(c->flags) & ~kPlacedMarks) != (ol::kClassFlags[t.cls] & ~kPlacedMarks)) std::abort();
    const int col = cell % kOlsmereCols, row = cell / kOlsmereCols;
    const int expect[4] = {row > 0 ? cell - kOlsmereCols : -1, col + 1 < kOlsmereCols ? cell + 1 : -1,
                           row + 1 < kOlsmereRows ? cell + kOlsmereCols : -1, col > 0 ? cell - 1 : -1};
    for (int d = 0; d < 4; d++)
      if (c->neighbour[d] != expect[d]) std::abort();
    objects[t.kind]++;
    lifts += t.kind == ol::KIND_LIFT_UP || t.kind == ol::KIND_LIFT_DOWN;
  }
  for (int kind : {ol::KIND_OBJECT_A, ol::KIND_OBJECT_B, ol::KIND_OBJECT_E, ol::KIND_OBJECT_G, ol::KIND_OBJECT_C})
    if (level->GetObjectCount(kind) != (objects[kind] < kMaxObjectsPerKind ? objects[kind] : kMaxObjectsPerKind))
      std::abort();
  if (level->GetElevatorCount() != (lifts < kMaxElevators ? lifts : kMaxElevators)) std::abort();
  // The mask: the record's bytes, the rest clear.
  std::vector<uint8_t> bits(mask, mask + maskSize);
  for (int my = 0; my < kMaskHeight; my++)
    for (int mx = 0; mx < kMaskWidth; mx++)
      if (!level->IsFree(mx, my) != ol::MaskBit(bits, mx, my)) std::abort();
  AskEverything(level, input, inputSize);
  level->ClearLevel();
  for (int i = 0; i < kMaxOverlays; i++)
    if (level->IsOverlayInUse(i)) std::abort();
  if (!level->Load(mapId, maskId, kOlsmereCols, kOlsmereRows, kTileImages, kTileGroup, ~0u, &header)) std::abort();
  WalkWorkers(level, input, inputSize);
  level->ClearLevel();
  for (CWorker* w : gOlsmere.workers)
    if (w->IsSpawned()) std::abort();
  vt::headless::ClearTrace();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* dir = std::getenv("OLSMERE_LEVEL_SEEDS")) std::exit(WriteSeeds(dir));
  if (!Setup()) {
    std::fprintf(stderr, "fuzz_olsmere_level: the scene could not be set up (content in %s?)\n", VT_BIN_DIR);
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize) {
  if (inputSize < 3) return 0;
  size_t mapSize = size_t(input[1] | input[2] << 8);
  const uint8_t* map = input + 3;
  if (mapSize > inputSize - 3) mapSize = inputSize - 3;
  const uint8_t* mask = map + mapSize;
  const size_t maskSize = inputSize - 3 - mapSize;
  static ol::OLSMERELEVELDATA level;
  std::memset(&level, 0xA5, sizeof level);
  const ol::OLSMERELEVELDATA untouched = level;
  ol::REFUSAL why;
  const bool taken = ol::ReadLevel(7, map, mapSize, mask, maskSize, &level, &why);
  ol::REFUSAL bare;
  if (ol::ReadLevel(7, map, mapSize, mask, maskSize, nullptr, &bare) != taken || bare.why != why.why ||
      bare.at != why.at || bare.value != why.value)
    std::abort();  // one verdict
  if (why.member != 7 || ol::DescribeRefusal(why).empty()) std::abort();
  ol::ReadPlan(map, mapSize);
  if (!taken) {
    if (why.why == ol::Refusal::kNone || std::memcmp(&level, &untouched, sizeof level) != 0) std::abort();
    if (why.why == ol::Refusal::kBadCode ? (why.at < 0 || why.at >= ol::kCells) : why.at != -1) std::abort();
    LoadIntoLevel(map, mapSize, mask, maskSize, false, level, input, inputSize);
    return 0;
  }
  // Taken: what the level holds, and the same level read back from the
  // writer's record.
  const ol::OLSMERELEVEL& h = level.header;
  if (why.why != ol::Refusal::kNone || h.time < ol::kMinTime || h.time > ol::kMaxTime ||
      h.releaseInterval < ol::kMinInterval || h.workers < ol::kMinWorkers || h.workers > ol::kMaxWorkers ||
      h.codeCount < 0 || h.codeCount > ol::kCells || maskSize > ol::kMaskBytes)
    std::abort();
  int doors = 0, exits = 0;
  for (int i = 0; i < ol::kCells; i++) {
    const int c = level.codes[i];
    if (c >= ol::kCodeCount || (i >= h.codeCount && c != 0)) std::abort();
    doors += ol::kTileCodes[c].kind == ol::KIND_DOOR;
    exits += ol::kTileCodes[c].kind == ol::KIND_EXIT;
  }
  if (doors != 1 || exits != 1) std::abort();
  const std::vector<uint8_t> mapAgain =
      ol::WriteMap(h, std::vector<uint8_t>(level.codes, level.codes + h.codeCount), ol::ReadPlan(map, mapSize));
  static ol::OLSMERELEVELDATA again;
  if (!ol::ReadLevel(7, mapAgain.data(), mapAgain.size(), mask, maskSize, &again, nullptr) ||
      std::memcmp(again.codes, level.codes, sizeof level.codes) != 0 ||
      std::memcmp(again.header.skills, h.skills, sizeof h.skills) != 0 || again.header.time != h.time ||
      again.header.workers != h.workers || again.header.releaseInterval != h.releaseInterval ||
      ol::ReadPlan(mapAgain.data(), mapAgain.size()).size() != ol::ReadPlan(map, mapSize).size())
    std::abort();
  LoadIntoLevel(map, mapSize, mask, maskSize, true, level, input, inputSize);
  return 0;
}
