// Gantrell's level reader and the board it builds: arbitrary bytes as the one
// level of a pack, loaded and drawn by the field of a scene with the game's
// content (the world, the board and wall tiles, the brick images and break
// sprites as the game makes them). The first input byte picks the order of
// the hits; the rest is the record. After each load every cell is hit by a
// ball, a ball in through mode and a shot until nothing is left. Nothing may
// crash, leak or read out of bounds; a refused record must leave no board,
// and a board hit everywhere has no hits left.
//
// With GANTRELL_LEVEL_SEEDS=<dir> the target writes the game's own levels
// there as seeds and ends.
#include <windows.h>

#include <gamekit/game_def.h>
#include <gamekit/game_scene.h>
#include <telbor/scene.h>
#include <telbor/timer.h>
#include <vt/headless.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "game_level_fuzz.h"
#include "gantrell_board.h"
#include "gantrell_game.h"
#include "gantrell_player.h"
#include "kvd_writer.h"
#include "level_format.h"
#include "scratch_file.h"

namespace {

namespace gl = gantrell_level;

constexpr BYTE kKeyPack = 4;

GAMEDEF MakeDef() { return level_fuzz::PlainDef(1); }

const GAMEDEF gDef = MakeDef();

CPlayer* MakePlayer(int index, CGameScene* scene) { return new CGantrellPlayer(index, scene); }

CScene* CreateFuzzScene(LPARAM) {
  return new level_fuzz::GameFuzzScene(u"Gantrell", &gDef, "Gantrell.kvd", "GantrFX.kvd", "Gantrell.Lvl", MakePlayer);
}

CGameTitle* gTitle = nullptr;
ScratchFile* gScratch = nullptr;
CGantrellPlayer* gPlayer = nullptr;

bool Setup() {
  if (!level_fuzz::PrepareHost("fuzz-gantrell")) return false;
  gTitle = level_fuzz::OpenTitle(level_fuzz::TitleDef(u"GantrellFuzz", CreateFuzzScene));
  if (!gTitle) return false;
  CGameScene* scene = CGameScene::GetGameScene();
  // The field as the game's scene makes it.
  if (!CreateWorld(scene) || !LoadBoardImages()) return false;
  gPlayer = static_cast<CGantrellPlayer*>(scene->GetPlayer(0));
  gGantrell.player = gPlayer;
  gScratch = new ScratchFile("fuzz_gantrell_level");
  return gPlayer != nullptr;
}

void WriteSeeds(const char* dir) {
  CGameScene* scene = CGameScene::GetGameScene();
  const UINT n = scene->GetNumGroupResources(kLevelGroup);
  for (UINT i = 0; i < n; i++) {
    const UINT id = scene->GetIndexedResourceID(kLevelGroup, WORD(i));
    const BYTE* rec = static_cast<const BYTE*>(scene->LoadResourcePtr(id));
    if (!rec) continue;
    level_fuzz::WriteSeed(dir, i + 1, rec, scene->GetResourceSize(id));
    scene->FreeResource(id);
  }
  std::printf("%u level seeds in %s\n", n, dir);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!Setup()) {
    std::fprintf(stderr, "fuzz_gantrell_level: the scene could not be set up (content in %s?)\n", VT_BIN_DIR);
    std::abort();
  }
  if (const char* dir = std::getenv("GANTRELL_LEVEL_SEEDS")) {
    WriteSeeds(dir);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize) {
  // The first byte picks the order of the hits (odd: shots first), the rest
  // is the record (the seeds' first byte is 2).
  if (inputSize < 1) return 0;
  const bool shotsFirst = (input[0] & 1) != 0;
  const uint8_t* data = input + 1;
  const size_t size = inputSize - 1;
  CGameScene* scene = CGameScene::GetGameScene();
  // The last board goes before its file does.
  if (gPlayer->record) scene->FreeResource(gPlayer->recordId);
  gPlayer->record = nullptr;
  gPlayer->loadedIndex = CGantrellPlayer::kNoLevel;
  // A pack of one level: two unused records, the level group, the record.
  kvd::Writer w(16);
  w.AddData(kvd::Bytes{0});
  w.AddData(kvd::Bytes{0});
  if (MakeResId(kKeyPack, RESTYPE_GROUP, w.AddGroup({MakeResId(kKeyPack, RESTYPE_DATA, 3)})) != kLevelGroup) std::abort();
  w.AddData(kvd::Bytes(data, data + size));
  kvd::Bytes file;
  if (!w.Build(&file) || !gScratch->Write(file.data(), file.size())) return 0;
  scene->SetResKey(kKeyPack, NULL, NULL);
  if (!scene->SetResKey(kKeyPack, gScratch->Path(), NULL)) return 0;
  gGantrell.levelCount = 1;
  gPlayer->SetPropertyValue(gPlayer->PLAYERPROP_LEVEL, 1);
  vt::headless::ClearTrace();
  const bool accepted = gl::CheckRecord(data, size).why == gl::Refusal::kNone;
  LoadLevel();
  DrawBoard();
  if (!accepted && (gPlayer->record || gPlayer->hitsLeft != 0)) std::abort();  // a refused record made a board
  if (accepted && !gPlayer->record) std::abort();
  for (int pass = 0; pass < 4; pass++)
    for (int row = -1; row <= gl::kRows; row++)
      for (int col = -1; col <= gGantrell.field.n; col++) {
        if (shotsFirst) ShotHitsBrick(row, col, 0, 0);
        TestBrick(row, col, 0, 0, pass == 1);
        if (!shotsFirst) ShotHitsBrick(row, col, 0, 0);
      }
  if (gPlayer->hitsLeft != 0) std::abort();  // hit everywhere, a brick is left
  if (gGantrell.clearedTimer) gGantrell.clearedTimer->Kill();
  vt::headless::ClearTrace();
  return 0;
}
