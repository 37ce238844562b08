// Nubrane's level reader and the cells it builds: arbitrary bytes as a level
// record, loaded by the level map of a scene with the game's content, every
// pool full, the real hero and jet. The first input byte picks the
// difficulty; the rest is the record. After each load every cell answers
// every query of a roaming actor and the level is reset as the controller
// resets it. Nothing may crash, leak or read out of bounds; a refused record
// must place nothing.
//
// With NUBRANE_LEVEL_SEEDS=<dir> the target writes the game's own levels
// there as seeds (difficulty 2) and ends.
#include <windows.h>

#include <gamekit/game_def.h>
#include <gamekit/game_scene.h>
#include <gamekit/game_title.h>
#include <gamekit/object_pool.h>
#include <gamekit/path_finder.h>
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

#include "decoration.h"
#include "flame.h"
#include "furniture.h"
#include "hero.h"
#include "kvd_writer.h"
#include "nubrane_game.h"
#include "nubrane_level.h"
#include "nubrane_player.h"
#include "pickups.h"
#include "scratch_file.h"
#include "spray.h"

namespace {

constexpr BYTE kKeyRecord = 5;

GAMEDEF MakeDef() {
  GAMEDEF d = {};
  d.maxPlayers = 1;
  d.defaultInputMethod = 2;
  d.inputMode = 4;
  d.background = d.pauseImage = d.soundGroup = d.musicGroup = d.preload = kNoResource;
  d.bestPanelDigits = d.player1PanelDigits = d.player2PanelDigits = kNoResource;
  d.tallyLevelDigits = d.tallyLevelLabel = d.tallyPlayer1Label = d.tallyPlayer2Label = kNoResource;
  d.tallyBonusDigits = d.tallyBonusLabel = d.tallyBonusImage = kNoResource;
  d.backgroundTile = kNoResource;
  return d;
}

const GAMEDEF gDef = MakeDef();

BOOL Bind(CScene* scene, BYTE key, const char* file) {
  WCHAR path[MAX_PATH];
  if (!VtHandheldPath((std::string(VT_BIN_DIR) + "/" + file).c_str(), path, MAX_PATH)) return FALSE;
  return scene->SetResKey(key, path, NULL);
}

class FuzzScene : public CGameScene {
 public:
  FuzzScene() : CGameScene(u"Nubrane", &gDef) {}
  CPlayer* CreatePlayer(int index) override { return new CNubranePlayer(index, this); }
  BOOL OnSetupResKeys() override {
    return Bind(this, 0, "Nubrane.kvd") && Bind(this, 1, "NubraneFX.kvd") && Bind(this, 4, "Nubrane.LVL") &&
           Bind(this, 10, "Zumbrell.kvd") && Bind(this, 11, "ZumbrellFX.kvd");
  }
  void RunIntroSequence() override {}
};

CScene* CreateFuzzScene(LPARAM) { return new FuzzScene; }

// A roaming actor that asks the cells.
class Roamer : public CTileActor {
 public:
  Roamer() : CTileActor(pScene->GetRoot(), CFlame::kSpriteSet, 600, 0, 0, FALSE, DIRMODE_EIGHT) {}
  BOOL IsKind(int k) override { return k == ACTOR_KIND_ENEMY; }
};

template <class T>
T* Made(T* e) {
  return static_cast<T*>(CElement::Create(e));
}

CGameTitle* gTitle = nullptr;
Roamer* gRoamer = nullptr;
ScratchFile* gScratch = nullptr;

template <class T>
bool Fill(CObjectPool* pool, UINT n, CElement* parent) {
  for (UINT i = 0; i < n; i++) {
    T* o = Made(new T(parent));
    if (!o || !pool->AddFree(o)) return false;
  }
  return true;
}

bool Setup() {
  char tmpl[] = "/tmp/fuzz-nubrane-XXXXXX";
  if (!mkdtemp(tmpl)) return false;
  setenv("VANTOREL_REGISTRY", (std::string(tmpl) + "/registry.reg").c_str(), 1);
  VtRegistryReload();
  vt::headless::SetAutoClose(false);
  vt::headless::ClearScript();
  QuarrinInitLibrary();
  static CTitle::TITLEDEF def = {};
  def.cbSize = CTitle::TITLEDEF_SIZE;
  const char16_t name[] = u"NubraneFuzz";
  for (size_t i = 0; i < sizeof(name) / sizeof(name[0]); ++i) def.szTitle[i] = name[i];
  def.pfnCreateScene = CreateFuzzScene;
  const char16_t store[] = u"Software\\Quenlow\\Vantorel";
  for (size_t i = 0; i < sizeof(store) / sizeof(store[0]); ++i) def.szDataStore[i] = store[i];
  def.nIcon = 1;
  def.nDisplayWidth = 240;
  def.nDisplayHeight = 320;
  gTitle = new CGameTitle(def);
  if (!gTitle->InitTitle(NULL, FALSE) || !CGameScene::GetGameScene()) return false;
  CGameScene* scene = CGameScene::GetGameScene();

  ClearNubraneGame();
  gNubrane.player = static_cast<CNubranePlayer*>(scene->GetPlayer(0));
  SIZE s = {0, 0};
  scene->GetDibSize(kFloorSubTile, s);
  if (s.cx <= 0 || s.cy <= 0) return false;
  gNubrane.tileWidth = 2 * int(s.cx);
  gNubrane.tileHeight = 2 * int(s.cy);
  gNubrane.reach = 5 * int(s.cx);
  gNubrane.pathFinder = new CPathFinder;
  gNubrane.floorTile = new CFloorTile;
  gNubrane.deskSideTile = new CDeskSideTile;
  gNubrane.wallTile = new CWallTile;
  gNubrane.spray = Made(new CSpray);
  gNubrane.hero = Made(new CHero);
  CElement* level = Made(new CElement(scene->GetRoot(), 0, 0));
  if (!gNubrane.spray || !gNubrane.hero || !level) return false;
  gNubrane.flames = new TObjectPool<CFlame>(POOL_FLAMES);
  gNubrane.desks = new TObjectPool<CDesk>(POOL_DESKS);
  gNubrane.cabinets = new TObjectPool<CFileCabinet>(POOL_CABINETS);
  gNubrane.baskets = new TObjectPool<CWasteBasket>(POOL_BASKETS);
  gNubrane.decorations = new TObjectPool<CDecoration>(POOL_DECORATIONS);
  gNubrane.extinguishers = new TObjectPool<CExtinguisher>(POOL_EXTINGUISHERS);
  gNubrane.medikits = new TObjectPool<CMedikit>(POOL_MEDIKITS);
  gNubrane.coolers = new TObjectPool<CWaterCooler>(POOL_COOLERS);
  gNubrane.autoShoots = new TObjectPool<CAutoShoot>(POOL_AUTOSHOOTS);
  for (UINT i = 0; i < POOL_FLAMES; i++) {
    CFlame* f = Made(new CFlame);
    if (!f || !gNubrane.flames->AddFree(f)) return false;
  }
  if (!Fill<CDesk>(gNubrane.desks, POOL_DESKS, level) || !Fill<CFileCabinet>(gNubrane.cabinets, POOL_CABINETS, level) ||
      !Fill<CWasteBasket>(gNubrane.baskets, POOL_BASKETS, level) ||
      !Fill<CDecoration>(gNubrane.decorations, POOL_DECORATIONS, scene->GetRoot()) ||
      !Fill<CExtinguisher>(gNubrane.extinguishers, POOL_EXTINGUISHERS, level) ||
      !Fill<CMedikit>(gNubrane.medikits, POOL_MEDIKITS, level) ||
      !Fill<CWaterCooler>(gNubrane.coolers, POOL_COOLERS, level) ||
      !Fill<CAutoShoot>(gNubrane.autoShoots, POOL_AUTOSHOOTS, level))
    return false;
  gNubrane.level = CNubraneLevel::Create();
  if (!gNubrane.level) return false;
  gNubrane.level->ConfigureView(int(CTitle::GetScreenWidth()), int(CTitle::GetScreenHeight()));
  gRoamer = Made(new Roamer);
  gScratch = new ScratchFile("fuzz_nubrane_level");
  return gRoamer != nullptr;
}

UINT Used() {
  CObjectPool* pools[] = {gNubrane.desks,         gNubrane.cabinets, gNubrane.baskets, gNubrane.decorations,
                          gNubrane.extinguishers, gNubrane.medikits, gNubrane.coolers, gNubrane.autoShoots};
  UINT n = 0;
  for (CObjectPool* p : pools) n += p->GetUsedCount();
  return n;
}

// What the controller does between levels.
void Reset() {
  gNubrane.burning = 0;
  while (gNubrane.flames->GetUsedCount())
    static_cast<CFlame*>(gNubrane.flames->GetUsed(0))->OnTileEvent(TILE_EV_REMOVE), gNubrane.flames->ReleaseAt(0);
  CObjectPool* pickups[] = {gNubrane.extinguishers, gNubrane.medikits, gNubrane.autoShoots};
  for (CObjectPool* p : pickups) {
    for (UINT i = 0; i < p->GetUsedCount(); i++) static_cast<CPickup*>(p->GetUsed(i))->Show(FALSE);
    p->ReleaseAll();
  }
  for (UINT i = 0; i < gNubrane.coolers->GetUsedCount(); i++)
    static_cast<CWaterCooler*>(gNubrane.coolers->GetUsed(i))->Show(FALSE);
  gNubrane.coolers->ReleaseAll();
  CObjectPool* furniture[] = {gNubrane.desks, gNubrane.cabinets, gNubrane.baskets};
  for (CObjectPool* p : furniture) {
    for (UINT i = 0; i < p->GetUsedCount(); i++) {
      CFurniture* f = static_cast<CFurniture*>(p->GetUsed(i));
      f->OnEvent(TILE_EV_REMOVE);
      f->Show(FALSE);
    }
    p->ReleaseAll();
  }
  for (UINT i = 0; i < gNubrane.decorations->GetUsedCount(); i++)
    static_cast<CDecoration*>(gNubrane.decorations->GetUsed(i))->Show(FALSE);
  gNubrane.decorations->ReleaseAll();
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
    const std::string path = std::string(dir) + "/level" + std::to_string(i + 1);
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fputc(2, f);
      std::fwrite(rec, 1, size, f);
      std::fclose(f);
    }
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
  if (!loaded && (Used() != 0 || gNubrane.burning != 0)) std::abort();  // a refused record placed something
  if (loaded) {
    const int n = gNubrane.map.width * gNubrane.map.height;
    for (int cell = 0; cell < n; cell++) {
      MAPCELL* c = GetMapCellAt(cell);
      if (!c || !c->tile) std::abort();  // every cell of a loaded map has a behaviour
      for (int q = 1; q <= 5; q++) c->tile->CanEnter(gRoamer, q, cell, cell, 0);
    }
  }
  Reset();
  vt::headless::ClearTrace();
  return 0;
}
