#include "scene_fixture.h"

#include <gamekit/game_def.h>
#include <telbor/data_store.h>
#include <vt/ext.h>

#include "kvd_writer.h"
#include "title_run.h"

namespace gl = gantrell_level;

namespace gantrell_test {

namespace {

CScene* CreateRecordingScene(LPARAM) { return new RecordingScene; }

int BrickOf(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'e') return 10 + c - 'a';
  if (c == '*') return gl::kBell;
  if (c >= 'A' && c <= 'L') return gl::kFirstBrick + c - 'A';
  return gl::kEmpty;
}

}  // namespace

Bytes Level(const std::vector<std::string>& bricks, const std::vector<std::string>& items) {
  Bytes r(gl::kRecordSize, 0xFF);
  for (size_t row = 0; row < bricks.size() && row < size_t(gl::kRows); row++)
    for (size_t col = 0; col < bricks[row].size() && col < size_t(gl::kCols); col++)
      r[row * gl::kCols + col] = uint8_t(BrickOf(bricks[row][col]));
  for (size_t row = 0; row < items.size() && row < size_t(gl::kRows); row++)
    for (size_t col = 0; col < items[row].size() && col < size_t(gl::kCols); col++)
      if (items[row][col] >= '0' && items[row][col] <= '9')
        r[gl::kItemOffset + row * gl::kCols + col] = uint8_t(items[row][col] - '0');
  return r;
}

void GantrellSceneTest::SetUp() {
  ASSERT_TRUE(sandbox.Open("vt-gantrell-scene"));
  vttest::StartSceneRun();
  CGantrellScene::ResetFirstTimes();
}

void GantrellSceneTest::TearDown() {
  vttest::CloseGameTitle(&title);
  sandbox.Close();
}

void GantrellSceneTest::UsePack(const std::vector<Bytes>& records) {
  vttest::WriteLevelPack(sandbox.dir, records, kLevelGroup, u"Gantrell");
}

bool GantrellSceneTest::Open() {
  titleDef = vttest::TestTitleDef(u"Gantrell", CreateRecordingScene, 240, 320,
                                  vttest::HandheldPath(sandbox.dir) + u";" + vttest::HandheldPath(VT_BIN_DIR));
  return vttest::OpenGameTitle(titleDef, &title) && Scene() != nullptr;
}

RecordingScene* GantrellSceneTest::Scene() const {
  return pScene ? dynamic_cast<RecordingScene*>(static_cast<CScene*>(pScene)) : nullptr;
}

CGantrellPlayer* GantrellSceneTest::Player(int i) const {
  return Scene() ? static_cast<CGantrellPlayer*>(Scene()->GetPlayer(i)) : nullptr;
}

CGantrellPlayer* GantrellSceneTest::Current() const {
  return Scene() ? static_cast<CGantrellPlayer*>(Scene()->GetCurrentPlayer()) : nullptr;
}

void GantrellSceneTest::Run(DWORD ms, DWORD step) { vttest::RunClock(ms, step); }

bool GantrellSceneTest::RunUntil(const std::function<bool()>& done, DWORD maxMs, DWORD step) {
  return vttest::RunClockUntil(done, maxMs, step);
}

bool GantrellSceneTest::RunToPlay(DWORD maxMs) {
  return RunUntil([this] { return Scene() && Scene()->IsPlaying(); }, maxMs);
}

int GantrellSceneTest::Score() const {
  return Current() ? Current()->GetPropertyValue(Current()->PLAYERPROP_SCORE) : -1;
}

std::vector<UINT> GantrellSceneTest::TakeSounds() {
  std::vector<UINT> out;
  if (Scene()) out.swap(Scene()->sounds);
  return out;
}

std::vector<std::string> GantrellSceneTest::TakeMessages() { return vttest::TakeTraceMessages(); }

}  // namespace gantrell_test
