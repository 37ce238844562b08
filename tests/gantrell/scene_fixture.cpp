/*
 * Builds level records from text grids and runs the recording scene under a title on a 240 by 320
 * screen; a test that brings its own pack calls UsePack after SetUp has opened the sandbox and
 * before Open starts the title.
 */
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

// Any character outside the legend, not just '.', gives an empty cell; 'c' gives 12.
int BrickOf(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'e') return 10 + c - 'a';
  if (c == '*') return gl::kBell;
  if (c >= 'A' && c <= 'L') return gl::kFirstBrick + c - 'A';
  return gl::kEmpty;
}

}  // namespace

Bytes Level(const std::vector<std::string>& bricks, const std::vector<std::string>& items) {
  // Cells that a short grid leaves out keep 0xFF, and rows or columns beyond the record's size are
  // ignored.
  Bytes r(gl::kRecordSize, 0xFF);
  for (size_t row = 0; row < bricks.size() && row < size_t(gl::kRows); row++)
    for (size_t col = 0; col < bricks[row].size() && col < size_t(gl::kCols); col++)
      r[row * gl::kCols + col] = uint8_t(BrickOf(bricks[row][col]));
  // Only digits are written, so '.' leaves the item cell at 0xFF.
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

void GantrellSceneTest::UsePack(const std::vector<Bytes>& records) {
  vttest::WriteLevelPack(sandbox.dir, records, kLevelGroup, u"Gantrell");
}

bool GantrellSceneTest::Open() { return OpenTitle(u"Gantrell", CreateRecordingScene, VT_BIN_DIR, 240, 320); }

}  // namespace gantrell_test

// The game's scene for the table of the shared rules.
const vttest::GAMEUNDERTEST& vttest::GameUnderTest() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const GAMEUNDERTEST game = GameOf<gantrell_test::RecordingScene>("Gantrell", CGantrellScene::ResetFirstTimes);
  return game;
}
