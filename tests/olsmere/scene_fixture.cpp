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

CConfirmDialog* FindDialog(CTreeNode* node) {
  for (CTreeNode* c = node ? node->GetFirstChild() : nullptr; c; c = c->GetNext()) {
    if (CConfirmDialog* d = dynamic_cast<CConfirmDialog*>(c)) return d;
    if (CConfirmDialog* d = FindDialog(c)) return d;
  }
  return nullptr;
}

POINT ScreenOf(int x, int y) {
  POINT size = {0, 0};
  if (pTitle) pTitle->GetSize(size);
  return POINT{int(size.x) / 2 + x, int(size.y) / 2 + y};
}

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

void OlsmereSceneTest::TearDown() {
  vttest::CloseGameTitle(&title);
  sandbox.Close();
}

void OlsmereSceneTest::UsePack(const std::vector<Bytes>& maps, const std::vector<Bytes>& masks) {
  // Records 0 and 1 unused, 2 the maps' group, 3 the masks' group, then the
  // maps and the masks.
  kvd::Writer w(16);
  w.AddData(Bytes{0});
  w.AddData(Bytes{0});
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

void OlsmereSceneTest::SetFKeys(int value) {
  CDataStore* store = new CDataStore(u"Software\\Quenlow\\Vantorel", CDataStore::KEY_MACHINE);
  if (value < 0)
    store->DeleteData(u"FKeys");
  else
    store->SetDataInt(u"FKeys", value);
  store->Release();
}

bool OlsmereSceneTest::Open() {
  titleDef = vttest::TestTitleDef(u"Olsmere", CreateRecordingScene, 800, 600,
                                  vttest::HandheldPath(sandbox.dir) + u";" + vttest::HandheldPath(VT_BIN_DIR));
  return vttest::OpenGameTitle(titleDef, &title) && Scene() != nullptr;
}

RecordingScene* OlsmereSceneTest::Scene() const {
  return pScene ? dynamic_cast<RecordingScene*>(static_cast<CScene*>(pScene)) : nullptr;
}

COlsmerePlayer* OlsmereSceneTest::Player(int i) const {
  return Scene() ? static_cast<COlsmerePlayer*>(Scene()->GetPlayer(i)) : nullptr;
}

COlsmerePlayer* OlsmereSceneTest::Current() const {
  return Scene() ? static_cast<COlsmerePlayer*>(Scene()->GetCurrentPlayer()) : nullptr;
}

int OlsmereSceneTest::Pump() { return vttest::PumpMessages(); }

void OlsmereSceneTest::Run(DWORD ms, DWORD step) { vttest::RunClock(ms, step); }

bool OlsmereSceneTest::RunUntil(const std::function<bool()>& done, DWORD maxMs, DWORD step) {
  return vttest::RunClockUntil(done, maxMs, step);
}

bool OlsmereSceneTest::RunToPlay(DWORD maxMs) {
  return RunUntil([this] { return Scene() && Scene()->IsPlaying() && Controller() && Controller()->IsRunning(); },
                  maxMs);
}

bool OlsmereSceneTest::RunToStop(DWORD maxMs) {
  return RunUntil([this] { return Scene() && !Scene()->IsPlaying(); }, maxMs);
}

void OlsmereSceneTest::Key(UINT vk) {
  vt::headless::KeyPress(vk);
  Run(10, 1);
}

void OlsmereSceneTest::Tap(int x, int y) {
  const POINT p = ScreenOf(x, y);
  vt::headless::Tap(int(p.x), int(p.y));
  Run(10, 1);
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

int OlsmereSceneTest::Score() const {
  return Current() ? Current()->GetPropertyValue(Current()->PLAYERPROP_SCORE) : -1;
}
int OlsmereSceneTest::Lives() const {
  return Current() ? Current()->GetPropertyValue(Current()->PLAYERPROP_LIVES) : -1;
}
int OlsmereSceneTest::LevelNumber() const {
  return Current() ? Current()->GetPropertyValue(Current()->PLAYERPROP_LEVEL) : -1;
}

void OlsmereSceneTest::Restart(int level) {
  COlsmerePlayer* p = Current();
  ASSERT_NE(p, nullptr);
  Controller()->StopLevel();
  p->SetPropertyValue(p->PLAYERPROP_LEVEL, level);
  Controller()->StartLevel();
  Controller()->RunLevel();
}

CConfirmDialog* OlsmereSceneTest::OpenDialog() const { return FindDialog(pScene ? pScene->GetRoot() : nullptr); }

CConfirmDialog* OlsmereSceneTest::AskGiveUp() {
  Scene()->OnCommand(CMD_GAME_MENU, 0);
  Run(50);
  return OpenDialog();
}

void OlsmereSceneTest::Confirm(CConfirmDialog* dialog) {
  ASSERT_NE(dialog, nullptr);
  dialog->OnCommand(CConfirmDialog::ID_YES, 0);
  Run(CConfirmDialog::kAnswerMs + 100);
}

std::vector<UINT> OlsmereSceneTest::TakeSounds() {
  std::vector<UINT> out;
  if (Scene()) out.swap(Scene()->sounds);
  return out;
}

std::vector<std::string> OlsmereSceneTest::TakeMessages() { return vttest::TakeTraceMessages(); }

int OlsmereSceneTest::ActiveWorkers() const {
  int n = 0;
  for (CWorker* w : gOlsmere.workers) n += w && w->IsActive();
  return n;
}

}  // namespace olsmere_scene_test
