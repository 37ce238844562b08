#include "test_scene_fixture.h"

#include <gamekit/tile_map.h>
#include <telbor/data_store.h>
#include <telbor/res_key.h>
#include <telbor/tree.h>
#include <vt/ext.h>

#include <cstdlib>

#include "flame.h"
#include "furniture.h"
#include "hero.h"
#include "kvd_writer.h"
#include "level_format.h"

namespace nubrane_scene_test {

namespace {

CScene* CreateRecordingScene(LPARAM) { return new RecordingScene; }

void Copy(WCHAR* to, size_t room, const std::u16string& from) {
  size_t i = 0;
  for (; i < from.size() && i + 1 < room; i++) to[i] = from[i];
  to[i] = 0;
}

std::u16string Handheld(const std::string& host) {
  WCHAR path[MAX_PATH];
  EXPECT_TRUE(VtHandheldPath(host.c_str(), path, MAX_PATH)) << host;
  return path;
}

CFurniture* FurnitureAt(CObjectPool* pool, UINT i) {
  void* p = pool->GetUsed(i);
  if (pool == gNubrane.desks) return static_cast<CDesk*>(p);
  if (pool == gNubrane.cabinets) return static_cast<CFileCabinet*>(p);
  return static_cast<CWasteBasket*>(p);
}

UINT CountNodes(CTreeNode* node) {
  UINT n = 0;
  for (CTreeNode* c = node ? node->GetFirstChild() : nullptr; c; c = c->GetNext()) n += 1 + CountNodes(c);
  return n;
}

}  // namespace

void SceneTest::SetUp() {
  ASSERT_TRUE(sandbox.Open("vt-nubrane-scene"));
  std::srand(1);
  CGameSceneEx::ResetFirstPrompt();
  vt::headless::ClearTrace();
}

void SceneTest::TearDown() {
  if (title) {
    title->ExitTitle();
    Pump();
    delete title;
    title = nullptr;
  }
  sandbox.Close();
}

Bytes Grid(const std::vector<std::string>& rows) {
  const int h = int(rows.size()), w = h ? int(rows[0].size()) : 0;
  std::vector<uint16_t> codes;
  for (const std::string& row : rows) {
    for (char c : row) {
      int type = TILE_TYPE_FLOOR;
      switch (c) {
        case 'H': type = TILE_TYPE_HERO; break;
        case '#': type = TILE_TYPE_WALL_FIRST; break;
        case 'D': type = TILE_TYPE_DESK_FIRST; break;
        case 'F': type = TILE_TYPE_CABINET_FIRST; break;
        case 'B': type = TILE_TYPE_BASKET_FIRST; break;
        case 'E': type = TILE_TYPE_EXTINGUISHER; break;
        case 'a': type = TILE_TYPE_DECORATION_FIRST; break;
        default: break;
      }
      codes.push_back(nubrane_level::MakeTileCode(type, 0));
    }
  }
  std::vector<uint8_t> floor(size_t(w) * h * 4, 0);
  return nubrane_level::WriteRecord(w, h, codes, floor);
}

void SceneTest::UseLevelPack(const std::vector<Bytes>& records) {
  kvd::Writer w(16);
  // The level group is record 2 of key 4; its members follow it.
  w.AddData(Bytes{0});
  w.AddData(Bytes{0});
  std::vector<uint32_t> ids;
  for (size_t i = 0; i < records.size(); i++) ids.push_back(MakeResId(4, RESTYPE_DATA, UINT(3 + i)));
  ASSERT_EQ(MakeResId(4, RESTYPE_GROUP, w.AddGroup(ids)), kLevelGroup);
  for (const Bytes& r : records) w.AddData(r);
  std::string error;
  ASSERT_TRUE(w.WriteFile(sandbox.dir + "/Test.LVL", &error)) << error;
  CDataStore* store = new CDataStore(u"Software\\Quenlow\\Vantorel\\Nubrane", CDataStore::KEY_MACHINE);
  store->SetDataString(u"LevelPack", u"Test.LVL");
  store->Release();
  ownPack = true;
}

bool SceneTest::Open() {
  titleDef = {};
  titleDef.cbSize = CTitle::TITLEDEF_SIZE;
  Copy(titleDef.szTitle, 128, u"Nubrane");
  titleDef.pfnCreateScene = CreateRecordingScene;
  Copy(titleDef.szDataStore, 255, u"Software\\Quenlow\\Vantorel");
  // The sandbox (a level pack of the test) first, then the game's files.
  Copy(titleDef.szSearchPath, 261, Handheld(sandbox.dir) + u";" + Handheld(VT_BIN_DIR));
  titleDef.nIcon = 1;
  titleDef.nDisplayWidth = 800;
  titleDef.nDisplayHeight = 600;
  title = new CGameTitle(titleDef);
  if (!title->InitTitle(NULL, FALSE) || !pScene) return false;
  Pump();
  return Scene() != nullptr;
}

RecordingScene* SceneTest::Scene() const {
  return pScene ? dynamic_cast<RecordingScene*>(static_cast<CScene*>(pScene)) : nullptr;
}

CNubranePlayer* SceneTest::Player(int i) const {
  return Scene() ? static_cast<CNubranePlayer*>(Scene()->GetPlayer(i)) : nullptr;
}

int SceneTest::Pump() {
  int n = 0;
  MSG msg;
  for (int guard = 0; guard < 10000 && PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE); guard++) {
    if (msg.message == WM_QUIT) break;
    n++;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return n;
}

void SceneTest::Run(DWORD ms, DWORD step) {
  // By the clock itself: waiting for messages moves it on too.
  const DWORD end = vt::headless::Now() + ms;
  for (DWORD now = vt::headless::Now(); int(end - now) > 0; now = vt::headless::Now()) {
    const DWORD left = end - now;
    vt::headless::Advance(step < left ? step : left);
    Pump();
    if (pScene) pScene->Service();
  }
  Pump();
}

bool SceneTest::RunUntil(const std::function<bool()>& done, DWORD maxMs, DWORD step) {
  const DWORD end = vt::headless::Now() + maxMs;
  while (!done() && int(end - vt::headless::Now()) > 0) Run(step, step);
  return done();
}

void SceneTest::Key(UINT vk) {
  vt::headless::KeyPress(vk);
  Run(50);
}

bool SceneTest::NothingPlaced() {
  CObjectPool* pools[] = {gNubrane.flames,        gNubrane.desks,    gNubrane.cabinets, gNubrane.baskets,
                          gNubrane.decorations,   gNubrane.extinguishers, gNubrane.medikits,
                          gNubrane.coolers,       gNubrane.autoShoots};
  for (CObjectPool* p : pools)
    if (InPlay(p)) return false;
  return gNubrane.burning == 0;
}

void SceneTest::PutOutEverything() {
  for (CObjectPool* pool : std::initializer_list<CObjectPool*>{gNubrane.desks, gNubrane.cabinets, gNubrane.baskets}) {
    for (UINT i = 0; i < InPlay(pool); i++) {
      CFurniture* f = FurnitureAt(pool, i);
      if (f->IsBurning()) {
        f->SetBurnState(BURN_NONE);
        gNubrane.burning--;
        if (Controller()) Controller()->CheckLevelEnd();
      }
    }
  }
  while (InPlay(gNubrane.flames)) {
    static_cast<CFlame*>(gNubrane.flames->GetUsed(InPlay(gNubrane.flames) - 1))->OnTileEvent(TILE_EV_REMOVE);
    if (Controller()) Controller()->CheckLevelEnd();
  }
}

CFlame* SceneTest::PlaceFlame(int col, int row) {
  CFlame* flame = static_cast<CFlame*>(gNubrane.flames->Take());
  if (flame && !flame->PlaceAt(col, row, DIR_SAME)) {
    gNubrane.flames->Release(flame);
    return nullptr;
  }
  return flame;
}

void SceneTest::KillHero() {
  CNubranePlayer* p = Current();
  ASSERT_NE(p, nullptr);
  ASSERT_NE(gNubrane.hero, nullptr);
  p->SetPropertyValue(PLAYERPROP_HEALTH, 1);
  ASSERT_NE(PlaceFlame(gNubrane.hero->GetCol(), gNubrane.hero->GetRow()), nullptr);
}

std::vector<UINT> SceneTest::TakeSounds() {
  std::vector<UINT> out;
  if (Scene()) out.swap(Scene()->sounds);
  return out;
}

std::vector<std::string> SceneTest::TakeMessages() {
  std::vector<std::string> out;
  for (const std::string& line : vt::headless::Trace()) {
    const std::string mark = "msgbox ";
    if (line.rfind(mark, 0) == 0 && line.rfind("msgbox answer", 0) != 0) {
      const size_t colon = line.find(": ");
      out.push_back(colon == std::string::npos ? line.substr(mark.size()) : line.substr(colon + 2));
    }
  }
  vt::headless::ClearTrace();
  return out;
}

UINT SceneTest::ElementCount() { return pScene && pScene->GetRoot() ? CountNodes(pScene->GetRoot()) : 0; }

}  // namespace nubrane_scene_test
