/*
 * Builds levels from rows of characters, opens the title on a scene that records its sounds, and
 * then changes the running level directly through the pools, hero and controller held in gNubrane.
 * SetUp opens the sandbox first; UseLevelPack must write its pack there before Open starts the
 * title. The helpers that act during play do by hand what the game's own events would, so they
 * also keep the burning count and the controller's end check up to date.
 */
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
#include "level_format.h"
#include "title_run.h"

namespace nubrane_scene_test {

namespace {

CScene* CreateRecordingScene(LPARAM) { return new RecordingScene; }

// The pool hands out void pointers, so each is cast to its own class first and only then converted
// to CFurniture; a direct cast would skip any base adjustment. A pool that is neither desks nor
// cabinets is taken for the baskets.
CFurniture* FurnitureAt(CObjectPool* pool, UINT i) {
  void* p = pool->GetUsed(i);
  if (pool == gNubrane.desks) return static_cast<CDesk*>(p);
  if (pool == gNubrane.cabinets) return static_cast<CFileCabinet*>(p);
  return static_cast<CWasteBasket*>(p);
}

}  // namespace

void SceneTest::SetUp() {
  ASSERT_TRUE(sandbox.Open("vt-nubrane-scene"));
  vttest::StartSceneRun();
}

// The first row sets the width, so all rows must be as long as it. {"#H#", "#.#"} gives w = 3, h =
// 2, six codes and 24 zero floor bytes. An unknown character becomes floor.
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
  vttest::WriteLevelPack(sandbox.dir, records, kLevelGroup, u"Nubrane");
  ownPack = true;
}

bool SceneTest::Open() {
  // The sandbox (a level pack of the test) first, then the game's files.
  return OpenTitle(u"Nubrane", CreateRecordingScene, VT_BIN_DIR);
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
        // The count is lowered here, next to the state change, so that the check below sees one
        // fire fewer each time.
        gNubrane.burning--;
        if (Controller()) Controller()->CheckLevelEnd();
      }
    }
  }
  // Ends only because the remove event takes the flame out of the used list.
  while (InPlay(gNubrane.flames)) {
    static_cast<CFlame*>(gNubrane.flames->GetUsed(InPlay(gNubrane.flames) - 1))->OnTileEvent(TILE_EV_REMOVE);
    if (Controller()) Controller()->CheckLevelEnd();
  }
}

CFlame* SceneTest::PlaceFlame(int col, int row) {
  CFlame* flame = static_cast<CFlame*>(gNubrane.flames->Take());
  // A refused cell gives the flame back to the pool, so a null result leaves nothing taken.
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

}  // namespace nubrane_scene_test

// The game's scene for the table of the shared rules.
const vttest::GAMEUNDERTEST& vttest::GameUnderTest() {
  static const GAMEUNDERTEST game = GameOf<nubrane_scene_test::RecordingScene>("Nubrane");
  return game;
}
