/*
 * Turns written levels into a level pack in a sandbox, opens the title on it and steers the
 * running game. Rows of characters become tile codes, then map and mask records, which UsePack
 * writes to a file and names in the registry. The pack has to be written after SetUp has opened
 * the sandbox and before Open starts the title. From there the helpers work on the scene, the
 * current player and the controller.
 */
#include "scene_fixture.h"

#include <gamekit/game_def.h>
#include <telbor/data_store.h>
#include <telbor/dialog.h>
#include <telbor/tree.h>
#include <vt/ext.h>

#include "kvd_writer.h"
#include "title_run.h"
#include "worker.h"

namespace ol = olsmere_level;

namespace olsmere_scene_test {

namespace {

CScene* CreateRecordingScene(LPARAM) { return new RecordingScene; }

}  // namespace

std::vector<std::string> Floor(int doorCol, int exitCol) {
  std::vector<std::string> rows(size_t(ol::kRows), std::string(size_t(ol::kCols), '.'));
  rows[size_t(ol::kRows - 1)] = std::string(size_t(ol::kCols), '#');
  rows[size_t(ol::kRows - 2)][size_t(doorCol)] = ol::CharOfCode(ol::CODE_DOOR);
  rows[size_t(ol::kRows - 2)][size_t(exitCol)] = ol::CharOfCode(ol::CODE_EXIT);
  return rows;
}

Bytes CodesOf(const std::vector<std::string>& rows) {
  Bytes codes;
  for (const std::string& row : rows)
    for (char c : row) {
      const int code = ol::CodeOfChar(c);
      // A negative code is replaced before the cast, because uint8_t would turn -1 into 255.
      codes.push_back(uint8_t(code < 0 ? ol::CODE_EMPTY : code));
    }
  return codes;
}

Bytes MapOf(const WrittenLevel& level) {
  return ol::WriteMap(ol::MakeHeader(level.time, level.interval, level.workers, level.skills), CodesOf(level.rows));
}

Bytes MaskOf(const WrittenLevel& level) { return ol::MaskFromCodes(CodesOf(level.rows)); }

void OlsmereSceneTest::SetUp() {
  ASSERT_TRUE(sandbox.Open("vt-olsmere-scene"));
  vttest::StartSceneRun();
}

void OlsmereSceneTest::UsePack(const std::vector<Bytes>& maps, const std::vector<Bytes>& masks) {
  // Records 0 and 1 unused, 2 the maps' group, 3 the masks' group, then the
  // maps and the masks.
  kvd::Writer w(16);
  // These two fillers take up indexes 0 and 1, so that the groups added next land on the indexes
  // in kLevelGroup and kMaskGroup.
  w.AddData(Bytes{0});
  w.AddData(Bytes{0});
  // The groups name records that are not added yet, so the ids are worked out ahead: with two maps
  // and two masks, the maps are records 4 and 5 and the masks 6 and 7. The AddData calls below
  // have to keep that order, maps first.
  const UINT first = 4;
  std::vector<uint32_t> mapIds, maskIds;
  for (size_t i = 0; i < maps.size(); i++) mapIds.push_back(MakeResId(4, RESTYPE_DATA, UINT(first + i)));
  for (size_t i = 0; i < masks.size(); i++) maskIds.push_back(MakeResId(4, RESTYPE_DATA, UINT(first + maps.size() + i)));
  ASSERT_EQ(MakeResId(4, RESTYPE_GROUP, w.AddGroup(mapIds)), kLevelGroup);
  ASSERT_EQ(MakeResId(4, RESTYPE_GROUP, w.AddGroup(maskIds)), kMaskGroup);
  for (const Bytes& m : maps) w.AddData(m);
  for (const Bytes& m : masks) w.AddData(m);
  std::string error;
  ASSERT_TRUE(w.WriteFile(sandbox.dir + "/Test.lvl", &error)) << error;
  CDataStore* store = new CDataStore(u"Software\\Quenlow\\Vantorel\\Quillisk", CDataStore::KEY_MACHINE);
  store->SetDataString(u"LevelPack", u"Test.lvl");
  store->Release();
}

void OlsmereSceneTest::UseLevels(const std::vector<WrittenLevel>& levels) {
  std::vector<Bytes> maps, masks;
  for (const WrittenLevel& l : levels) {
    maps.push_back(MapOf(l));
    masks.push_back(MaskOf(l));
  }
  UsePack(maps, masks);
}

bool OlsmereSceneTest::Open() { return OpenTitle(u"Olsmere", CreateRecordingScene, VT_BIN_DIR); }

bool OlsmereSceneTest::RunToPlay(DWORD maxMs) {
  // The scene and the controller are tested for null first, since this is polled while the title
  // is still starting.
  return RunUntil([this] { return Scene() && Scene()->IsPlaying() && Controller() && Controller()->IsRunning(); },
                  maxMs);
}

void OlsmereSceneTest::StylusDown(int x, int y) {
  const POINT p = ScreenOf(x, y);
  vt::headless::PointerDown(int(p.x), int(p.y));
  Run(5, 1);
}

void OlsmereSceneTest::StylusMove(int x, int y) {
  const POINT p = ScreenOf(x, y);
  vt::headless::PointerMove(int(p.x), int(p.y));
  Run(5, 1);
}

void OlsmereSceneTest::StylusUp(int x, int y) {
  const POINT p = ScreenOf(x, y);
  vt::headless::PointerUp(int(p.x), int(p.y));
  Run(5, 1);
}

int OlsmereSceneTest::LevelNumber() const {
  return Current() ? Current()->GetPropertyValue(Current()->PLAYERPROP_LEVEL) : -1;
}

void OlsmereSceneTest::Restart(int level) {
  COlsmerePlayer* p = Current();
  ASSERT_NE(p, nullptr);
  Controller()->StopLevel();
  // The level is set between the stop and the start, so the new run begins with the number already
  // in the player's properties.
  p->SetPropertyValue(p->PLAYERPROP_LEVEL, level);
  Controller()->StartLevel();
  Controller()->RunLevel();
}

int OlsmereSceneTest::ActiveWorkers() const {
  int n = 0;
  // The && yields a bool, so an active worker adds exactly 1 and an empty slot adds 0.
  for (CWorker* w : gOlsmere.workers) n += w && w->IsActive();
  return n;
}

}  // namespace olsmere_scene_test

// The game's scene for the table of the shared rules.
const vttest::GAMEUNDERTEST& vttest::GameUnderTest() {
  static const GAMEUNDERTEST game = GameOf<olsmere_scene_test::RecordingScene>("Olsmere");
  return game;
}
