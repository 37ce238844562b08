// Nubrane's level reader and the cells it builds: arbitrary bytes as a level
// record, loaded by the level map of a scene with the game's content and the
// game's own objects (CreateNubraneObjects: every pool full, the real hero
// and jet, the controller without its HUD). The first input byte picks the
// difficulty; the rest is the record. After each load every cell answers
// every query of a roaming actor and the controller resets the level. Nothing
// may crash, leak or read out of bounds; a refused record must place nothing,
// and after a reset nothing is in play.
//
// With NUBRANE_LEVEL_SEEDS=<dir> the target writes the game's own levels
// there as seeds (difficulty 2) and ends.
#include <windows.h>

#include <gamekit/game_def.h>
#include <gamekit/game_scene.h>
#include <gamekit/game_title.h>
#include <gamekit/object_pool.h>
#include <gamekit/tile_actor.h>
#include <quarrin/quarrin.h>
#include <telbor/element.h>
#include <telbor/res_key.h>
#include <telbor/scene.h>
#include <vt/ext.h>
#include <vt/headless.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "flame.h"
#include "game_level_fuzz.h"
#include "kvd_writer.h"
#include "nubrane_controller.h"
#include "nubrane_game.h"
#include "nubrane_level.h"
#include "nubrane_player.h"
#include "scratch_file.h"

namespace {

constexpr BYTE kKeyRecord = 5;

GAMEDEF MakeDef() { return level_fuzz::PlainDef(1); }

const GAMEDEF gDef = MakeDef();

CPlayer* MakePlayer(int index, CGameScene* scene) { return new CNubranePlayer(index, scene); }

CScene* CreateFuzzScene(LPARAM) {
  return new level_fuzz::GameFuzzScene(u"Nubrane", &gDef,
                                       "Nubrane.kvd", "NubraneFX.kvd", "Nubrane.LVL", MakePlayer);
}

// A roaming actor that asks the cells.
class Roamer : public CTileActor {
 public:
  Roamer() : CTileActor(pScene->GetRoot(), CFlame::kSpriteSet, 600, 0, 0, FALSE, DIRMODE_EIGHT) {}
  BOOL IsKind(int k) override { return k == ACTOR_KIND_ENEMY; }
};

CGameTitle* gTitle = nullptr;
Roamer* gRoamer = nullptr;
ScratchFile* gScratch = nullptr;

bool Setup() {
  if (!level_fuzz::PrepareHost("fuzz-nubrane")) return false;
  gTitle = level_fuzz::OpenTitle(level_fuzz::TitleDef(u"NubraneFuzz", CreateFuzzScene));
  if (!gTitle) return false;
  CGameScene* scene = CGameScene::GetGameScene();

  // The game's own objects, as its scene makes them.
  if (!CreateNubraneObjects(nullptr) || gNubrane.tileWidth <= 0) return false;
  gNubrane.player = static_cast<CNubranePlayer*>(scene->GetPlayer(0));
  gNubrane.level->ConfigureView(int(CTitle::GetScreenWidth()), int(CTitle::GetScreenHeight()));
  gRoamer = static_cast<Roamer*>(CElement::Create(new Roamer));
  gScratch = new ScratchFile("fuzz_nubrane_level");
  return gRoamer != nullptr;
}

// The pieces in play (with the flames when asked).
UINT Used(bool flames) {
  CObjectPool* pools[] = {gNubrane.desks,         gNubrane.cabinets, gNubrane.baskets, gNubrane.decorations,
                          gNubrane.extinguishers, gNubrane.medikits, gNubrane.coolers, gNubrane.autoShoots};
  UINT n = flames ? gNubrane.flames->GetUsedCount() : 0;
  for (CObjectPool* p : pools) n += p->GetUsedCount();
  return n;
}

// The levels of the game's file, each as a seed.
void WriteSeeds(const char* dir) {
  CGameScene* scene = CGameScene::GetGameScene();
  const UINT n = scene->GetNumGroupResources(kLevelGroup);
  for (UINT i = 0; i < n; i++) {
    const UINT id = scene->GetIndexedResourceID(kLevelGroup, WORD(i));
    const BYTE* rec = static_cast<const BYTE*>(scene->LoadResourcePtr(id));
    if (!rec) continue;
    const UINT size = scene->GetResourceSize(id);
    level_fuzz::WriteSeed(dir, i + 1, rec, size);
    scene->FreeResource(id);
  }
  std::printf("%u level seeds in %s\n", n, dir);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!Setup()) {
    std::fprintf(stderr, "fuzz_nubrane_level: the scene could not be set up (content in %s?)\n", VT_BIN_DIR);
    std::abort();
  }
  if (const char* dir = std::getenv("NUBRANE_LEVEL_SEEDS")) {
    WriteSeeds(dir);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  CGameScene* scene = CGameScene::GetGameScene();
  gNubrane.player->SetPropertyValue(gNubrane.player->PLAYERPROP_DIFFICULTY, data[0] % 3);
  kvd::Bytes record(data + 1, data + size);
  kvd::Writer w(16);
  const UINT id = MakeResId(kKeyRecord, RESTYPE_DATA, w.AddData(record));
  kvd::Bytes file;
  if (!w.Build(&file) || !gScratch->Write(file.data(), file.size())) return 0;
  scene->SetResKey(kKeyRecord, NULL, NULL);
  if (!scene->SetResKey(kKeyRecord, gScratch->Path(), NULL)) return 0;
  std::srand(unsigned(size));
  vt::headless::ClearTrace();
  const BOOL loaded = gNubrane.level->LoadLevel(id);
  if (!loaded && (Used(false) != 0 || gNubrane.burning != 0)) std::abort();  // a refused record placed something
  if (loaded) {
    const int n = gNubrane.map.width * gNubrane.map.height;
    for (int cell = 0; cell < n; cell++) {
      MAPCELL* c = GetMapCellAt(cell);
      if (!c || !c->tile) std::abort();  // every cell of a loaded map has a behaviour
      for (int q = 1; q <= 5; q++) c->tile->CanEnter(gRoamer, q, cell, cell, 0);
    }
  }
  gNubrane.controller->ResetLevel();
  if (Used(true) != 0 || gNubrane.burning != 0) std::abort();  // the reset left something in play
  vt::headless::ClearTrace();
  return 0;
}
